#pragma once
// What a production box records around its label: the production lot (one row of
// velox_pcp.lote_entrada per box) with the reprocessing of an earlier lot, the internal labels it
// is made of and the automatic-production row; the links to the slaughter lots its pieces come
// from; its shelf slot; the slaughter records of its carcass tag marked printed; and the marks of
// a second copy. The generator calls these steps and takes a label back when one fails.
//
// Thread contract: any thread (the generator's own); statements run on the given alias, the
// sequences on Data_Base. Every function passes database errors on to its caller.
#include <QList>
#include <QString>
#include <QVariant>

struct TEtiqueta;

namespace production {

// Inserts the job's lot (its id drawn from SQ_LOTE_ENTRADA and kept in job.idLoteEntradaGerado
// before the insert runs), records the reprocessing of job.idLoteAnteriorRep when the job asks
// for it, links the rows of job.Q_EtiquetaInterna to the lot and writes the automatic-production
// row. reprocessingRecorded becomes true once the earlier lot's reprocessing took effect.
void CreateProductionLot(const QString& alias, TEtiqueta& job, bool& reprocessingRecorded);

// Links job.idLoteEntradaGerado to the slaughter lots of job.listaLoteAbate (pieces of entries
// of one slaughter lot are summed into one row) and consumes the list, also when a link fails.
void LinkSlaughterLots(const QString& alias, TEtiqueta& job);

// Puts the box (the lot of job.numeroCaixa) in a free slot of the job's shelf family: product
// shelves (kind "P") or loose shelves (kind "A"); other kinds place nothing. Placements of one
// family are serialised on the server and a slot is only ever taken while it is free, so boxes
// placed at once on several workstations get different slots.
void AssignShelfSlot(const QString& alias, const TEtiqueta& job);

// Marks the slaughter records of the job's carcass tag (its first four characters), slaughter
// date and company as printed; for a second copy, the already printed ones as second copies
// (the others as printed when none was printed yet).
void MarkSlaughterRecordPrinted(const QString& alias, const TEtiqueta& job);

// A second copy's marks, to be taken back when the copy is not printed.
struct SecondCopyMark {
    QList<double> lots; // lots of the box number that were not marked before
    QVariant record; // the VELOX_PCP.SEGUNDA_VIA row written
};
// Marks the box's lots as second copies and records the reason and the workstation.
SecondCopyMark MarkSecondCopy(const QString& alias, const TEtiqueta& job);
// Leaves the box as it was before MarkSecondCopy: the marks it set and its record are removed.
void UndoSecondCopy(const QString& alias, const SecondCopyMark& mark);

// The automatic-production text of a scale or PLC reading: the reading, the pieces (two digits
// at least) and the net weight in grams ("R%05%12500g").
QString AutomaticProductionText(const TEtiqueta& job);

} // namespace production
