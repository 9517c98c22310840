#pragma once
// Printed labels read back as a scanner reads them: the ZPL is rendered to one PNG per label by
// zpl-renderer-js under Node.js (tests/zpl_render/render.mjs) and each PNG's Code 128 bar code
// is read with zbarimg. ./test.sh installs both tools.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace labelscan {

// Empty when node, zbarimg and the renderer are installed; else what is missing.
QString missingTools();

// Renders every label (^XA ... ^XZ) of zpl at the given size and printer resolution (dots per
// millimetre) into folder, and reads each label's bar code in order. A label without a readable
// bar code, or a renderer failure, is reported in *error and ends the reading.
QStringList scan(const QByteArray& zpl, const QString& folder, int widthMm, int heightMm, int dpmm,
    QString* error);

} // namespace labelscan
