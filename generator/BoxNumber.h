#pragma once
// Box numbers of production labels: drawn from the plant-wide sequence SQ_NUMERO_CAIXA and
// written with the numbering pattern of the company that owns the production line, optionally
// followed by the line's three-digit factory code.
//
// Thread contract: any thread; the statements run on the job's alias and on Data_Base (the
// database layer serialises each connection). Uniqueness comes from the sequence alone.
#include <QString>

struct TEtiqueta;

// The number written with a number pattern: '0' is a digit always written (zero-padded), '#' a
// digit written only when significant, '.' the decimal point (written as the module's decimal
// separator when a decimal digit follows), text in single or double quotes and every other
// character copied as it stands. Digits the pattern has no room for are written in full in
// front of the first digit position. An empty pattern writes the number as it is.
QString FormatNumberPattern(double value, const QString& pattern);

// The next box number for the job's production line, or the empty text when it cannot be made
// (any database error, a missing sequence, a factory code that is not a number when the company
// appends it). Always refreshes job.codigoFabricaCodBar with the line's factory code first
// (an error there keeps the old code). alias: the job's database alias.
QString NextBoxNumber(const QString& alias, TEtiqueta& job);
