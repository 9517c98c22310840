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

// Shows a message box on the UI thread (from another thread it waits there). Title empty: the
// application's name. Buttons read "OK", "&Sim", "&Não", "Cancelar".
Answer message(Kind kind, const QString& text, Buttons buttons = Buttons::Ok, const QString& title = {},
    QWidget* parent = nullptr);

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

// When the handler could not report e (its own query failed, say): the operator still sees e's
// raw text in a plain error box, and both texts go to standard error. Nothing escapes.
void reportUntranslated(const std::exception& e, const QString& failure);

// Runs an event handler: a silent abort ends it quietly, any other error goes to reportError;
// when reporting fails, reportUntranslated. Nothing escapes.
void guard(const std::function<void()>& handler);

// Runs f on the UI thread and waits for it; runs it at once when already there.
// An exception thrown by f is rethrown to the caller.
void runOnUiThread(const std::function<void()>& f);

// Shell "open" of a file or URL; tests replace it to observe the call.
using Opener = std::function<bool(const QUrl&)>;
void setOpener(Opener opener); // nullptr restores QDesktopServices::openUrl
bool openUrl(const QUrl& url);

// Sound output: the system beep and playing a sound file with an available player.
// Tests replace it to observe which one happened. Empty members keep the real behaviour.
struct SoundOutput {
    std::function<void()> beep;
    std::function<bool(const QString& path)> playFile; // false: could not play
};
void setSoundOutput(SoundOutput output); // SoundOutput{} restores the real one
void beep();
// Starts playing a sound file (paplay, aplay or pw-play); false when the file or a player is missing.
bool playSoundFile(const QString& path);

} // namespace ui
