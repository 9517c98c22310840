#pragma once
// The label a print run would print, filled with the schedule row's values and the typed
// parameters and drawn as the printer draws it (output/ZplRenderer.h). New-kind layouts are
// filled from their statement's first row as the generator fills them; classic layouts are
// formatted record by record as the run formats them, and their lines shown and drawn. Items with
// individually identified labels show the next bar code as a sample. The images of the layout's
// GRF packages (and the item's label image) count as loaded in the printer.
//
// Reads the database only: nothing is recorded, locked or sent.
//
// Thread contract: UI thread (statements on Data_Base).
#include "labels/InternalLabelPrintRun.h"
#include "output/ZplRenderer.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace preview {

struct LabelPreview {
    bool classic = false;
    QString label; // the filled label text (classic: the lines, CR LF after each)
    QStringList lines; // classic layouts: the formatted lines
    QString sampleBarCode; // individually identified labels: the next label's bar code
    zpl::RenderResult picture;
    QString error; // why there is no label (the layout or its statement failed)
};

LabelPreview BuildLabelPreview(
    const printrun::InternalLabelPrintRun& run, int quantity, const QList<TParametroAdicional>& parametros);

// The print run of a schedule item printing the given layout, read from the database as the
// schedule shows it (for previews outside the window). Nullopt when there is no such item.
std::optional<printrun::InternalLabelPrintRun> ReadItemRun(double idItemTabelaPcp, double idLayoutExp);

// The next bar code of the item, as the run would record it (read only).
QString NextInternalBarCode(const QVariant& idItemTabelaPcp, const QString& codigoProduto);

// Loads the GRF images of the layout's packages into store.
void LoadLayoutImages(double idLayoutExp, zpl::ZplImageStore& store);

// What the picture leaves out or could not draw, one line each, in the module's language.
QStringList PreviewNotes(const LabelPreview& preview);

} // namespace preview
