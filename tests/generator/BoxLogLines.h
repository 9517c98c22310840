#pragma once
// The module log as the tests of the generator read it: the settings point the log at a file of
// the test, and the lines about one box are read back without their time stamps.
#include <QFile>
#include <QString>
#include <QStringList>

// Writes a settings file in folder that names folder/etiqueta.log as the module's log, points
// the module at it, and returns the log's path.
inline QString UseTestLog(const QString& folder)
{
    const QString log = folder + QStringLiteral("/etiqueta.log");
    const QString ini = folder + QStringLiteral("/etiqueta.ini");
    QFile f(ini);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    f.write("[log]\nfile=" + QFile::encodeName(log) + "\n");
    f.close();
    qputenv("ETIQUETA_SETTINGS", QFile::encodeName(ini));
    return log;
}

inline QStringList BoxLogLines(const QString& log, const QString& box)
{
    QFile f(log);
    QStringList lines;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    const QString prefix = QStringLiteral("Caixa ") + box + QLatin1Char(':');
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString text = line.section(QLatin1Char(' '), 1); // after the time stamp
        if (text.startsWith(prefix))
            lines << text;
    }
    return lines;
}
