#pragma once
// The module's log: one line per event, with date and time, appended to the file named by the
// setting log/file (default etiqueta_interna.log in the working folder). A log that cannot be
// written is skipped: logging never fails the caller.
//
// Thread contract: any thread.
#include <QString>

namespace app {

QString logPath();
void logLine(const QString& text);

} // namespace app
