#pragma once
// Process-wide state of the module that is not a window or the data module: its own format
// settings (separate from the host's locale), the workstation clock seam, and the list of
// clean-up hooks LibExit runs before the start-up objects go away.
//
// Thread contract: formatSettings() is written once at start-up and read from any thread;
// the clock seam and the hook list are for the UI thread (hooks run on the thread of LibExit).
#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>

#include <functional>

namespace shell {

// Formats the module uses when it turns values into text (Qt format strings).
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd/MM/yyyy");
    QString longTimeFormat = QStringLiteral("hh:mm:ss");
    QChar decimalSeparator = QLatin1Char(',');
};
FormatSettings& formatSettings();

// A date-time as text: the short date, and " " + the long time when the time is not midnight.
QString dateTimeToText(const QDateTime& value);

// Text to number with the module's decimal separator (a '.' is accepted too); def when the text
// is empty or not a number. Blanks around the number are ignored.
double textToFloat(const QString& text, double def);
// Text to integer; def when empty or not a whole number.
int textToInt(const QString& text, int def);

// The workstation name rule of GetTerminalName, given the variable "ClientName" (nullptr when
// absent) and the computer name.
QString chooseTerminalName(const QByteArray* clientName, const QByteArray& computerName);

// The workstation's clock. Tests install their own to shift it; nullptr restores the real one.
using Clock = std::function<QDateTime()>;
void setLocalClock(Clock clock);
QDateTime localNow();

// Work that must end before the module releases its objects (generator threads stop and are
// waited for here). Hooks run in reverse order of registration; they stay registered.
int addExitHook(std::function<void()> hook);
void removeExitHook(int id);
// Runs every hook; an exception of one hook is written to standard error and the rest still run.
void runExitHooks();

} // namespace shell
