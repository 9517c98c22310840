#pragma once
// User-interface seams: every message box of the module, the silent abort, the guard that
// sends unhandled errors of event handlers to the installed handler, the shell "open", and
// the blocking call onto the UI thread.
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>

class QWidget;

namespace ui {

enum class Kind { Error, Warning, Information, Confirmation };
enum class Buttons { Ok, YesNo, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

// Shows a message box (UI thread). Title empty: the application's name.
Answer message(Kind kind, const QString& text, Buttons buttons = Buttons::Ok,
               const QString& title = {}, QWidget* parent = nullptr);

// Replaces the presenter (tests answer boxes and read their texts). nullptr restores the real one.
using Presenter = std::function<Answer(Kind, const QString& title, const QString& text, Buttons)>;
void setPresenter(Presenter presenter);

// Ends the current action silently (throws app::SilentAbort).
[[noreturn]] void abortSilently();

// The handler of unhandled errors (the error dialog once DBSync installed it).
using ErrorHandler = std::function<void(const std::exception&)>;
void setErrorHandler(ErrorHandler handler);
// Sends e to the installed handler, or to standard error when none is installed.
void reportError(const std::exception& e);

// Runs an event handler: a silent abort ends it quietly, any other error goes to reportError.
// Errors thrown by the handler itself are written to standard error; nothing escapes.
void guard(const std::function<void()>& handler);

// Runs f on the UI thread and waits for it; runs it at once when already there.
// An exception thrown by f is rethrown to the caller.
void runOnUiThread(const std::function<void()>& f);

// Shell "open" of a file or URL; tests replace it to observe the call.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener); // nullptr restores QDesktopServices::openUrl
bool openUrl(const QUrl& url);

} // namespace ui
