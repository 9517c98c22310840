#pragma once
// Test helper: hands every modal window that opens to a callback, which must close it, so
// code that calls exec() runs to its end in a test. The callback runs outside the polling
// timer, so a modal window opened from inside it is handled too.
#include <QApplication>
#include <QList>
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
        // Windows that were closed may be shown again (a reused dialog).
        busy_.removeIf([](const QPointer<QWidget>& w) { return !w || !w->isVisible(); });
        QWidget* w = QApplication::activeModalWidget();
        if (!w || busy_.contains(w))
            return;
        busy_.append(w);
        ++seen_;
        QPointer<QWidget> target(w);
        QTimer::singleShot(0, this, [this, target] {
            if (!target)
                return;
            handle_(target);
            if (target && !target->isVisible())
                busy_.removeAll(target);
        });
    }

    std::function<void(QWidget*)> handle_;
    QTimer timer_;
    QList<QPointer<QWidget>> busy_;
    int seen_ = 0;
};
