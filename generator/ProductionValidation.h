#pragma once
// The checks a production box passes before it is recorded and printed: order, lot, product,
// pieces, tare, weights, the schedule item's state, the label language, the dates, the yield
// control and the balance of traced raw material. The first failed check ends the validation.
//
// Thread contract: any thread (the generator runs it on its own); statements run on the job's
// alias, the shared routines and the traced balance on Data_Base.
#include <QDateTime>
#include <QString>

#include <optional>

struct TEtiqueta;

// Balance of one traced receipt item.
struct TRastreioOrigem {
    double idOrdemRecebimento = 0;
    QDateTime dataRecebimento;
    double idRastreioOrigem = 0;
    double pesoRecepcionado = 0;
    double pesoProduzido = 0;
    double saldoProduzir = 0;
    QString unidadeMedida;
};

// The traced receipt item's receipt, weights received and produced, and unit; zeros and an
// empty unit when the item is unknown, ignored or has no lots. Errors go to the caller.
TRastreioOrigem LoadTracedReceiptBalance(double idRastreioOrigem);

// Why a label failed: the message (empty for a failure shown to nobody) and its font size.
struct ValidationFailure {
    QString message;
    int fontSize = 0;
};

// Runs the checks the job asks for; nothing when the label passes. A generic order whose
// quantity to produce is exceeded is concluded here although the label still passes. Errors of
// the traced balance check are not caught; every other step handles its own.
std::optional<ValidationFailure> ValidateProductionLabel(const QString& alias, const TEtiqueta& job);
