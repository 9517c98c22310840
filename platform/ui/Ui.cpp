/*
 * Routes the module's message boxes, error reports, shell "open" and sounds through replaceable
 * function objects held at file level, and falls back to Qt widgets, QDesktopServices or an
 * external player when one is empty. Setters replace a seam under a mutex, and each use copies it
 * out first. message hands its box to runOnUiThread, which posts the work to the application
 * object's thread and blocks until it ran, was dropped or threw. guard, reportError and
 * reportUntranslated form the error chain, each step catching what the one before let through.
 */
#include "platform/ui/Ui.h"

#include "platform/Errors.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>

namespace ui {

namespace {

    // The seams are set rarely (start-up, DBSync, tests) and read from the UI thread; the mutex
    // only keeps a copy consistent when a worker reaches them through runOnUiThread.
    std::mutex seamMutex;
    Presenter currentPresenter;
    ErrorHandler currentHandler;
    Opener currentOpener;
    SoundOutput currentSound;

    // The copy is made under the lock and then called outside it, so a seam that itself calls a
    // setter does not try to relock the non-recursive mutex.
    template <typename T> T copyOf(const T& seam)
    {
        std::lock_guard<std::mutex> lock(seamMutex);
        return seam;
    }

    template <typename T> void replace(T& seam, T value)
    {
        std::lock_guard<std::mutex> lock(seamMutex);
        seam = std::move(value);
    }

    void writeToStderr(const QString& text)
    {
        const QByteArray bytes = text.toLocal8Bit();
        std::fprintf(stderr, "etiqueta_interna: %s\n", bytes.constData());
        std::fflush(stderr);
    }

    bool onUiThread()
    {
        const QCoreApplication* app = QCoreApplication::instance();
        // With no application object there is no event loop to post to, so every thread counts as
        // the UI thread and work runs inline.
        return !app || QThread::currentThread() == app->thread();
    }

    Answer showMessageBox(
        Kind kind, const QString& title, const QString& text, Buttons buttons, QWidget* parent)
    {
        QMessageBox::Icon icon = QMessageBox::Information;
        switch (kind) {
        case Kind::Error:
            icon = QMessageBox::Critical;
            break;
        case Kind::Warning:
            icon = QMessageBox::Warning;
            break;
        case Kind::Information:
            icon = QMessageBox::Information;
            break;
        case Kind::Confirmation:
            icon = QMessageBox::Question;
            break;
        }
        // NoButton leaves the box empty so that only the translated buttons added below appear.
        QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
        // Our own buttons, so the texts follow the module's language, not Qt's.
        QPushButton* ok = nullptr;
        QPushButton* yes = nullptr;
        QPushButton* no = nullptr;
        QPushButton* cancel = nullptr;
        switch (buttons) {
        case Buttons::Ok:
            ok = box.addButton(QCoreApplication::translate("ui", "OK"), QMessageBox::AcceptRole);
            box.setDefaultButton(ok);
            box.setEscapeButton(ok);
            break;
        case Buttons::YesNo:
            yes = box.addButton(QCoreApplication::translate("ui", "&Sim"), QMessageBox::YesRole);
            no = box.addButton(QCoreApplication::translate("ui", "&Não"), QMessageBox::NoRole);
            box.setDefaultButton(yes);
            box.setEscapeButton(no);
            break;
        case Buttons::OkCancel:
            ok = box.addButton(QCoreApplication::translate("ui", "OK"), QMessageBox::AcceptRole);
            cancel = box.addButton(QCoreApplication::translate("ui", "Cancelar"), QMessageBox::RejectRole);
            box.setDefaultButton(ok);
            box.setEscapeButton(cancel);
            break;
        }
        box.exec();
        const QAbstractButton* clicked = box.clickedButton();
        // The null check matters: the buttons not created for this Buttons value stay null, and a
        // box closed without a click would otherwise equal them and answer Yes.
        if (clicked && clicked == yes)
            return Answer::Yes;
        if (clicked && clicked == no)
            return Answer::No;
        if (clicked && clicked == cancel)
            return Answer::Cancel;
        if (clicked && clicked == ok)
            return Answer::Ok;
        // Closed some other way: the escape button's answer.
        switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::OkCancel:
            return Answer::Cancel;
        }
        // Reached only for a Buttons value outside the enum.
        return Answer::Ok;
    }

    bool playWithPlayer(const QString& file)
    {
        // Players are tried in this order; startDetached does not wait, so true means a player
        // started, not that the sound finished.
        for (const char* name : { "paplay", "aplay", "pw-play" }) {
            const QString player = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!player.isEmpty() && QProcess::startDetached(player, { file }))
                return true;
        }
        return false;
    }

} // namespace

Answer message(Kind kind, const QString& text, Buttons buttons, const QString& title, QWidget* parent)
{
    // An empty title becomes the application's name, but only when an application object exists to
    // ask.
    const QString shownTitle
        = title.isEmpty() && QCoreApplication::instance() ? QCoreApplication::applicationName() : title;
    Answer answer = Answer::Ok;
    // Capturing answer and the texts by reference holds because runOnUiThread returns only after
    // the lambda has finished or will never run.
    runOnUiThread([&] {
        if (const Presenter presenter = copyOf(currentPresenter))
            answer = presenter(kind, shownTitle, text, buttons);
        else
            answer = showMessageBox(kind, shownTitle, text, buttons, parent);
    });
    return answer;
}

void setPresenter(Presenter presenter) { replace(currentPresenter, std::move(presenter)); }

void abortSilently() { throw app::SilentAbort(); }

void setErrorHandler(ErrorHandler handler) { replace(currentHandler, std::move(handler)); }

void reportError(const std::exception& e)
{
    if (dynamic_cast<const app::SilentAbort*>(&e))
        return; // its message was already shown
    if (const ErrorHandler handler = copyOf(currentHandler))
        handler(e);
    else
        writeToStderr(app::messageOf(e));
}

void reportUntranslated(const std::exception& e, const QString& failure)
{
    writeToStderr(app::messageOf(e));
    writeToStderr(failure);
    // message can itself throw (the presenter, or a failed hand-off to the UI thread); the text is
    // already on standard error.
    try {
        message(Kind::Error, app::messageOf(e));
    } catch (...) {
        // standard error has it
    }
}

void guard(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const app::SilentAbort&) {
    } catch (const std::exception& e) {
        // Reporting runs in its own try, so a handler that throws is reported by
        // reportUntranslated instead of escaping guard.
        try {
            reportError(e);
        } catch (const app::SilentAbort&) {
        } catch (const std::exception& failure) {
            reportUntranslated(e, app::messageOf(failure));
        } catch (...) {
            reportUntranslated(e, QStringLiteral("erro desconhecido ao tratar o erro anterior"));
        }
    } catch (...) {
        // An exception not derived from std::exception carries no text to show.
        writeToStderr(QStringLiteral("erro desconhecido"));
    }
}

namespace {

    // The waiting side of runOnUiThread. Waiting on a standard condition variable (rather than
    // Qt's blocking connection) keeps the hand-off visible to the thread sanitizer.
    struct Handoff {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool ran = false;
        std::exception_ptr failure;

        // The first call wins: when the posted call has run, the later call from the dropped
        // deleter finds done set and changes nothing.
        void finish(bool hasRun, std::exception_ptr error)
        {
            {
                std::lock_guard lk(mutex);
                if (done)
                    return;
                done = true;
                ran = hasRun;
                failure = std::move(error);
            }
            finished.notify_all();
        }
    };

} // namespace

void runOnUiThread(const std::function<void()>& f)
{
    if (onUiThread()) {
        f();
        return;
    }
    // Shared so that the caller and the posted call each keep the state alive, whichever lets go
    // last.
    auto handoff = std::make_shared<Handoff>();
    // Released with the last copy of the posted call: a call dropped unrun (the application
    // going away) wakes the caller instead of leaving it waiting for ever.
    std::shared_ptr<Handoff> dropped(handoff.get(), [handoff](Handoff*) { handoff->finish(false, nullptr); });
    const bool posted = QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&f, handoff, dropped] {
            try {
                f();
                handoff->finish(true, nullptr);
            } catch (...) {
                handoff->finish(true, std::current_exception());
            }
        },
        Qt::QueuedConnection);
    // Drops the caller's copy, so the posted call alone holds dropped; without this the deleter
    // could not fire before this function's wait, and an unrun call would leave the caller
    // blocked.
    dropped.reset();
    std::unique_lock lk(handoff->mutex);
    if (posted)
        handoff->finished.wait(lk, [&] { return handoff->done; });
    // ran is false when the call was destroyed without running.
    if (!posted || !handoff->ran)
        throw app::Error(
            QCoreApplication::translate("ui", "Não foi possível executar a operação na linha de execução da tela."));
    // An exception thrown by f on the UI thread is rethrown here on the caller's thread.
    if (handoff->failure)
        std::rethrow_exception(handoff->failure);
}

void setOpener(Opener opener) { replace(currentOpener, std::move(opener)); }

bool openUrl(const QUrl& url)
{
    if (const Opener opener = copyOf(currentOpener))
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void setSoundOutput(SoundOutput output) { replace(currentSound, std::move(output)); }

void beep()
{
    const SoundOutput sound = copyOf(currentSound);
    // Without a QApplication (no process application, or a plain QCoreApplication) the fallback
    // does nothing.
    if (sound.beep)
        sound.beep();
    else if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
}

bool playSoundFile(const QString& path)
{
    const SoundOutput sound = copyOf(currentSound);
    if (sound.playFile)
        return sound.playFile(path);
    // The file is checked first, so a missing file fails without starting a player.
    return QFileInfo(path).isFile() && playWithPlayer(path);
}

} // namespace ui
