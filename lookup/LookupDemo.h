#pragma once
// The lookup dialogs on the demo data, for a person to try them: no window of the module opens
// them. A host that leaves the session parameter DemoParameter (LOOKUP DEMO) with the value
// 1, 2, 5 or 5R gets that dialog from Ex_F_ImpressaoEtiquetaInterna instead of the main window.
// UI thread only.
#include <QString>
#include <QStringList>

#include <optional>

namespace lookup {

inline const QString DemoParameter = QStringLiteral("LOOKUP DEMO");

// What a demo dialog returned, as written to standard output: one line "pesquisa: " + text per
// value, or "pesquisa: cancelada".
QStringList DemoOutput(const std::optional<QStringList>& values);

} // namespace lookup

// Opens the dialog named by which ("1", "2", "5" or "5R") on the demo's products (1, 5) or
// production lines (2, 5R) and writes what it returned to standard output. Throws app::Error
// for another name.
void OpenLookupDemo(const QString& which);
