#include "platform/Settings.h"

#include <QSettings>

namespace app {

QString settingsPath()
{
    const QByteArray env = qgetenv("ETIQUETA_SETTINGS");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStringLiteral("/etc/etiqueta_interna/etiqueta_interna.ini");
}

QVariant setting(const QString& key, const QVariant& def)
{
    QSettings s(settingsPath(), QSettings::IniFormat);
    return s.value(key, def);
}

} // namespace app
