#pragma once
// The module log's account of the boxes a generator records for printing, so that the plant can
// find every box whose lot was recorded and whose label was not confirmed printed, and print its
// second copy. Per box, in this order:
//   "Caixa N: a registrar e imprimir (...)"  written before the lot is recorded, so that a
//                                             process that dies at any later point leaves the
//                                             box named;
//   then one of
//   "Caixa N: impressa (lote L)"              the label was sent (for the print queue: the
//                                             queue's job completed);
//   "Caixa N: lote L cancelado: REASON"       the lot was taken back;
//   "Caixa N: lote L registrado e não impresso, imprima a segunda via: REASON".
// A box with the first line and no later line for it was left by a process that ended in the
// middle of it: its lot, when it exists, was not confirmed printed.
//
// Thread contract: any thread.
#include <QString>
#include <QVariant>

struct TEtiqueta;

namespace boxlog {

// Before the lot of the job's current box (numeroCaixa) is recorded.
void recording(const TEtiqueta& job);
void printed(const QString& box, const QVariant& lot);
void cancelled(const QString& box, const QVariant& lot, const QString& reason);
void notPrinted(const QString& box, const QVariant& lot, const QString& reason);

} // namespace boxlog
