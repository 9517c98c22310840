/*
 * Reads settings from one INI file, ETIQUETA_SETTINGS or the path under /etc. Every setting call
 * opens the file again, and the first call for a path checks once whether that file shows a
 * database password to other users and logs a warning.
 */
#include "platform/Settings.h"

#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <mutex>

#include <sys/stat.h>

namespace app {

QString settingsPath()
{
    const QByteArray env = qgetenv("ETIQUETA_SETTINGS");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral("/etc/etiqueta_interna/etiqueta_interna.ini");
}

QString settingsFileProblem()
{
    const QString path = settingsPath();
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("settings file %1 not found (set ETIQUETA_SETTINGS or install it there); "
                              "built-in defaults are in use")
            .arg(path);
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("settings file %1 cannot be read; built-in defaults are in use").arg(path);
    return {};
}

bool settingsExposePassword(const QString& path)
{
    struct stat st { };
    // Only a file that others can read is opened to look for a password in database/conninfo.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || (st.st_mode & (S_IRGRP | S_IROTH)) == 0)
        return false;
    QSettings s(path, QSettings::IniFormat);
    return s.value(QStringLiteral("database/conninfo"))
        .toString()
        .contains(QLatin1String("password"), Qt::CaseInsensitive);
}

QVariant setting(const QString& key, const QVariant& def)
{
    const QString path = settingsPath();
    // Told once per process and file.
    static std::mutex m;
    // Keeps the last path checked, so a new ETIQUETA_SETTINGS value is checked again.
    static QString checked;
    bool warn = false;
    {
        std::lock_guard lock(m);
        if (checked != path) {
            checked = path;
            warn = settingsExposePassword(path);
        }
    }
    // The warning is logged after the lock is released: logLine reads log/file through setting,
    // which takes the same mutex again.
    if (warn)
        logLine(QStringLiteral(
            "Aviso: o arquivo de configuração %1 tem uma senha e pode ser lido por outros usuários "
            "(permita a leitura só ao usuário da estação: chmod 600).")
                    .arg(path));
    // A missing or unreadable file gives def.
    QSettings s(path, QSettings::IniFormat);
    return s.value(key, def);
}

} // namespace app
