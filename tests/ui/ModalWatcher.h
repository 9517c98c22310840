#pragma once
// Test helper: hands every modal window that opens to a callback, which must close it, so
// code that calls exec() runs to its end in a test.
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalWatcher : public QObject {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> handle)
        : handle_(std::move(handle))
    {
        connect(&timer_, &QTimer::timeout, this, &ModalWatcher::poll);
        timer_.start(10);
    }
    int seen() const { return seen_; }

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || handled_ == w)
            return;
        handled_ = w;
        ++seen_;
        handle_(w);
        if (!w->isVisible())
            handled_ = nullptr; // the same window may be shown again (a reused dialog)
    }

    std::function<void(QWidget*)> handle_;
    QTimer timer_;
    QPointer<QWidget> handled_;
    int seen_ = 0;
};
