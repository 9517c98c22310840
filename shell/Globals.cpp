/*
 * Keeps the module's process-wide state in function-local statics: the format settings, an
 * optional replacement clock and a mutex-guarded list of exit hooks. The text conversions read the
 * format settings on every call. localNow falls back to the system clock when no clock is set.
 * runExitHooks works on a snapshot of the list, newest hook first.
 */
#include "shell/Globals.h"

#include <QMutex>
#include <QtNumeric>

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace shell {

FormatSettings& formatSettings()
{
    static FormatSettings settings;
    return settings;
}

QString dateTimeToText(const QDateTime& value)
{
    const FormatSettings& f = formatSettings();
    QString text = value.date().toString(f.shortDateFormat);
    // A time of exactly 00:00:00 is dropped, so a date-only value and midnight give the same text.
    if (value.time().isValid() && value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + value.time().toString(f.longTimeFormat);
    return text;
}

double textToFloat(const QString& text, double def)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return def;
    const QChar sep = formatSettings().decimalSeparator;
    // With ',' as separator, "12,5" becomes "12.5" before the C-locale parse; a '.' already there
    // is left as it is, so both forms read.
    if (sep != QLatin1Char('.'))
        t.replace(sep, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok); // C locale: no group separators
    return ok && qIsFinite(v) ? v : def;
}

int textToInt(const QString& text, int def)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : def;
}

namespace {

Clock& clockSeam()
{
    static Clock clock;
    return clock;
}

struct Hook {
    int id;
    std::function<void()> run;
};

struct HookList {
    QMutex mutex;
    std::vector<Hook> hooks;
    int nextId = 1;
};

HookList& hookList()
{
    static HookList list;
    return list;
}

} // namespace

void setLocalClock(Clock clock) { clockSeam() = std::move(clock); }

QDateTime localNow()
{
    const Clock& c = clockSeam();
    return c ? c() : QDateTime::currentDateTime();
}

int addExitHook(std::function<void()> hook)
{
    HookList& l = hookList();
    QMutexLocker lock(&l.mutex);
    // Ids start at 1 and are never reused, so removing an unknown id, or the same id twice, does
    // nothing.
    const int id = l.nextId++;
    l.hooks.push_back({id, std::move(hook)});
    return id;
}

void removeExitHook(int id)
{
    HookList& l = hookList();
    QMutexLocker lock(&l.mutex);
    std::erase_if(l.hooks, [id](const Hook& h) { return h.id == id; });
}

void runExitHooks()
{
    std::vector<Hook> copy;
    {
        HookList& l = hookList();
        QMutexLocker lock(&l.mutex);
        copy = l.hooks; // a hook may add or remove hooks
    }
    // Hooks removed by an earlier hook in this pass still run, because they are in the copy.
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        try {
            it->run();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "etiqueta_interna: exit hook failed: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "etiqueta_interna: exit hook failed\n");
        }
    }
}

} // namespace shell
