/*
 * Writes each event as one timestamped line appended to the log file, which is reopened for every
 * line under one process-wide lock so lines from different threads do not interleave.
 */
#include "platform/Log.h"

#include "platform/Settings.h"

#include <QDateTime>
#include <QFile>

#include <mutex>

namespace app {

QString logPath()
{
    const QString path = setting(QStringLiteral("log/file")).toString().trimmed();
    return path.isEmpty() ? QStringLiteral("etiqueta_interna.log") : path;
}

void logLine(const QString& text)
{
    static std::mutex m;
    std::lock_guard lk(m);
    QFile file(logPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString line = text;
    // Line breaks become spaces so that one event stays one log line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write((QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + line + QLatin1Char('\n'))
                   .toUtf8());
}

} // namespace app
