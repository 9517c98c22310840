#include "platform/Settings.h"

#include <QFileInfo>
#include <QSettings>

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

QVariant setting(const QString& key, const QVariant& def)
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    return s.value(key, def);
}

} // namespace app
