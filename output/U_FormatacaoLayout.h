#pragma once
// Classic label layouts (NOVO_LAYOUT not 1): a layout is a list of records (label lines), each
// made of fields. The fields become select-list expressions wrapped around the layout's data
// statement, so that the database does all formatting (number and date masks, widths,
// trimming) through velox.to_char, velox.rpad and velox.trim (db/schema/55_formatacao.sql);
// each row of the built statement then becomes label lines.
//
// The print run builds one statement per record:
//
//     const QList<classic::ClassicRecord> records = classic::LayoutRecords(db, layout.id);
//     for (const classic::ClassicRecord& record : records) {
//         // bound twice and opened; a failing open shows "Erro ao formatar campo do arquivo!"
//         // and aborts silently (app::SilentAbort)
//         db::Query q = classic::BuildRecordStatement(db, layout, record, bindings);
//         if (unicodeMode) label += classic::RecordUnicodeText(q, record.firstRowOnly());
//         else for (const QString& line : classic::RecordLines(q, record.firstRowOnly()))
//                  write(line + "\r\n");
//     }
//
// The generator builds one statement per label around its data statement, already bound and
// opened (its rows are not used, its column types are):
//
//     const classic::FormattingStatement f = classic::BuildLayoutStatement(db, layoutId, data);
//     data.setSql(f.sql, true);  // keeps the data statement's parameter values
//     data.open();
//     f.unicode ? classic::LabelUnicodeText(data) : classic::LabelLines(data) (each line trimmed)
//
// Column names: the database layer shows an all-lower-case server name in upper case ("LOTE"),
// as Oracle names unquoted columns. A field's CONTEUDO is written as a quoted identifier and
// must match that name exactly; the built statement renames the data statement's columns to
// the names as shown, so "LOTE" works and "Lote" or "lote" fail, as they do on Oracle.
//
// Thread contract: any thread. The functions that read the database run their statements on
// the Database given (its lock serialises the connection); a Query belongs to one thread.
#include "platform/Errors.h"
#include "platform/db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace classic {

// The two callers differ in a few expressions, in the alias key and in the statement's layout.
enum class Variant { PrintRun, Generator };

// One field of a record (VELOX_VEN.LAYOUT_EXP_CAMPO) with what it needs of its record.
// Numbers are kept as read (null when missing).
struct LayoutField {
    QString tipo; // "V": CONTEUDO names a column; "U": the same, with hexadecimal Unicode text; else literal
    QString conteudo; // the column name or the literal text
    QString formato; // number or date format model; empty when missing
    QVariant tamanho; // width in characters
    QVariant eliminaEspacoVazio; // 1: remove leading and trailing blanks
    QVariant ordem; // the field's order: alias key of the print run
    QVariant ordemRegistro; // the record's order: alias key of the generator
    QVariant fixo; // the record's FIXO; 1: fixed-width record

    bool isColumn() const { return tipo == QLatin1String("V") || tipo == QLatin1String("U"); }
    bool isUnicode() const { return tipo == QLatin1String("U"); }
};

// One record of a layout (VELOX_VEN.LAYOUT_EXP_REGISTRO).
struct ClassicRecord {
    QVariant id; // ID_LAYOUT_EXP_REGISTRO
    QVariant ordem;
    QString nome;
    QString registro; // "N": printed from the first data row only (print run)
    QVariant fixo;

    bool firstRowOnly() const { return registro == QLatin1String("N"); }
};

// How a field is formatted, decided in this order: literal; numeric column (integer or
// floating-point); date-time column; text column. Other column types (date only, binary) are
// Unsupported: the field gives no expression and is left out of the line.
enum class FieldKind { Literal, Numeric, DateTime, Text, Unsupported };

// What the building reads of the data statement: its text and its columns as the database
// layer shows them (names, types). The overloads taking it are pure functions of their arguments
// (no open query needed); those taking the opened db::Query read it through DataShapeOf.
struct DataShape {
    QString sql;
    QStringList names; // presented names, unique ignoring case (as db::Query makes them)
    QList<db::Type> types; // one per name
};
// data: opened.
DataShape DataShapeOf(const db::Query& data);

// The field's kind; column types are read from data (opened) by name, ignoring case (the
// names' upper case, as db::Query::field compares them). Throws db::DbError when a column field
// names no column of data.
FieldKind KindOf(const LayoutField& field, const db::Query& data);
FieldKind KindOf(const LayoutField& field, const DataShape& data);

// The field's select-list expression with " AS X" + alias key (+ "UNICODE" for a field of
// TIPO "U"), or nothing for an unsupported column type. data: opened, for the column types.
std::optional<QString> FieldExpression(const LayoutField& field, const db::Query& data, Variant variant);
std::optional<QString> FieldExpression(const LayoutField& field, const DataShape& data, Variant variant);

// The whole statement around data's statement text: the expressions after "SELECT " (print
// run: ", " between them; generator: each after one blank, ", " and a carriage return
// between them) and "   FROM (" + statement + ")"; with no expression, "SELECT NULL LINHA
// FROM (" + statement + ")", one empty line per data row. The subquery is named DADOS with
// data's columns as shown (see Column names above).
QString AssembleStatement(const QStringList& expressions, const db::Query& data, Variant variant);
QString AssembleStatement(const QStringList& expressions, const DataShape& data, Variant variant);

struct FormattingStatement {
    QString sql;
    bool unicode = false; // a field of TIPO "U": the caller works in Unicode mode
};

// Expressions of the fields in the given order, assembled around data.
FormattingStatement BuildFormattingStatement(
    const QList<LayoutField>& fields, const db::Query& data, Variant variant);
FormattingStatement BuildFormattingStatement(
    const QList<LayoutField>& fields, const DataShape& data, Variant variant);

// ---- reading the layout -----------------------------------------------------------------

// The layout's records in ORDEM order.
QList<ClassicRecord> LayoutRecords(db::Database& db, double idLayoutExp);
// A record's fields in ORDEM order (print run).
QList<LayoutField> RecordFields(db::Database& db, const ClassicRecord& record);
// All fields of the layout, by record ORDEM then field ORDEM (generator).
QList<LayoutField> LayoutFields(db::Database& db, double idLayoutExp);

// ---- print run --------------------------------------------------------------------------

// The printed layout (the print run's layout row).
struct ClassicLayout {
    double id = 0; // ID_LAYOUT_EXP: its SQL is the data statement
    QString descricao; // named in the error box
};

// Values of the print run's parameters. Names are compared ignoring case; a name the
// statement does not use is skipped.
struct RecordBindings {
    QString codigoProduto; // EMPRESA and CODIGO_PRODUTO, as text
    qlonglong representante = 0; // REPRESENTANTE: the quantity, or 1 with one label per output
    QVariant idIdioma; // ID_IDIOMA, number
    QDate data; // DATA, date
    QDate dataCongelamento; // DATA_CONGELAMENTO, date
    QString rastreabilidade; // RASTREABILIDADE
    QString idTabelaPcp; // ORDEM_PRODUCAO and ID_TABELA_PCP, as text
    QVariant idItemTabelaPcp; // ID_ITEM_TABELA_PCP, number
    QString codigoBarras; // CODIGO_BARRA: the label's bar code, empty without individual labels
    QString idLayoutExp; // ID_LAYOUT_EXP (second binding only): the schedule row's, as text
    QList<std::pair<QString, QString>> adicionais; // additional parameters: name, value (text)
};

// The built statement could not be opened: message() is the box the caller shows, "Erro ao
// formatar campo do arquivo!" with the layout's description and the server's text. Raised instead
// of showing it, so that no box waits for the operator inside the caller's transaction.
class FormattingError : public app::Error {
public:
    using app::Error::Error;
};

// The record's formatted statement, bound and opened: reads the layout's data statement, binds
// it and opens it for its column types, wraps the record's fields around it, binds again what
// the second binding gives and opens it. Errors up to the wrapping reach the caller as they are;
// when the built statement cannot be opened, FormattingError.
db::Query BuildRecordStatement(db::Database& db, const ClassicLayout& layout, const ClassicRecord& record,
    const RecordBindings& bindings);

// Text mode: one line per row, the concatenation of its columns (no separator, no trimming),
// without line end; only the first row when firstRowOnly.
QStringList RecordLines(const db::Query& formatted, bool firstRowOnly);
// Unicode mode: the rows' column texts appended with no line break; columns whose name
// contains UNICODE are decoded with DecodeUnicodeHex.
QString RecordUnicodeText(const db::Query& formatted, bool firstRowOnly);

// ---- generator --------------------------------------------------------------------------

// One statement over all fields of the layout around data (the job's statement, bound and
// opened). Throws db::DbError for a field that names no column of data.
FormattingStatement BuildLayoutStatement(db::Database& db, double idLayoutExp, const db::Query& data);

// Text mode: each row gives one line per record (the columns grouped by their name up to the
// first underscore: X1, X1_1, X1_2 are record 1), each line trimmed of leading and trailing
// blanks; no line ends.
QStringList LabelLines(const db::Query& formatted);
// Unicode mode: every column of every row appended with no line break, UNICODE columns decoded.
QString LabelUnicodeText(const db::Query& formatted);

} // namespace classic
