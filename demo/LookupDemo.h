#pragma once
// The lookup dialogs on the demo data, for a person to try them: no window of the module opens
// them. The demo program (demo/lookup_demo.cpp) opens one, named 1, 2, 5 or 5R, on the lookup
// dialogs it created. UI thread only.
#include <QString>
#include <QStringList>

#include <optional>

namespace lookup {

// What a demo dialog returned, as written to standard output: one line "pesquisa: " + text per
// value, or "pesquisa: cancelada".
QStringList DemoOutput(const std::optional<QStringList>& values);

} // namespace lookup

// Opens the dialog named by which ("1", "2", "5" or "5R") on the demo's products (1, 5) or
// production lines (2, 5R) and writes what it returned to standard output. Throws app::Error
// for another name.
void OpenLookupDemo(const QString& which);
