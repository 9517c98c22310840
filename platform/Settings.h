#pragma once
// The module's deployment settings: one INI file read with QSettings.
// Path: $ETIQUETA_SETTINGS, else /etc/etiqueta_interna/etiqueta_interna.ini.
// Any thread (reads only).
#include <QString>
#include <QVariant>

namespace app {

QString settingsPath();
// A line naming the settings file when it cannot be read (the defaults are then in use), else
// empty. Start-up reports it.
QString settingsFileProblem();
// Whether the file at path holds a password (database/conninfo) and others than its owner may
// read it. The first setting read from such a file writes a warning to the module's log.
bool settingsExposePassword(const QString& path);
// Value of "group/key" in the settings file, or def when absent.
QVariant setting(const QString& key, const QVariant& def = {});

} // namespace app
