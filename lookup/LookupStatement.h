#pragma once
// The statement work of the lookup dialogs, without widgets: wrapping a caller's statement
// between the WHERE and ORDER BY marker lines, the search condition and its bound value, the
// ORDER BY line of a title click, and the title-click rewriting of a caller's own statement.
//
// Safety: a typed value never enters the statement text; it travels as the text value of the
// bind SearchBind. Column names are only ever the statement's own (as the database layer shows
// them) and are written as quoted identifiers. The wrapped statements rename the caller's
// columns to those shown names, so a quoted "DESCRICAO" finds the server's descricao.
//
// Pure functions, any thread.
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace lookup {

// pgSingle: a plain list, no search panel. pgWordSearch: the search panel is shown.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
// The bind that carries the searched value.
inline const QString SearchBind = QStringLiteral("VALOR_PESQUISA");

// Case mode of a search: "&Maiúsculas", "Mi&núsculas", "&Idêntico".
enum class CaseMode { Upper, Lower, Identical };

// The operators of the search panel, in list order, of the second and of the fifth member (the
// multi-select lookup uses the fifth member's). DefaultOperator is a 1-based position in them.
const QStringList& Operators2();
const QStringList& Operators5();

// "name" with any double quote inside doubled.
QString QuoteIdentifier(const QString& name);

// A comparison for an operator and a value: sql is the text after the column expression
// ("LIKE :VALOR_PESQUISA ESCAPE ''", "= :VALOR_PESQUISA"); value is what to bind to SearchBind
// as text (the trimmed value, or the LIKE pattern built from it). % and _ typed by the user stay
// wildcards; nothing else in the value has a meaning (no escape character). Unknown operators
// throw app::Error.
struct Comparison {
    QString sql;
    QString value;
};
Comparison Predicado(const QString& operador, const QString& valor);

// The search line "WHERE <column expression> <comparison>" and its bound value, for a column
// of the statement's own list. Upper and lower modes compare Upper(col) or Lower(col) with the
// value cased the same way; identical mode compares the column as it is.
// Numbers and dates are searched as the grid shows them (ValueText): "Contendo", "Iniciado" and
// "Finalizado" match the shown text (1,5; 25/12/2026) or the server's own text (1.5;
// 2026-12-25), wildcards kept; the other operators compare numbers and dates as such, in any
// case mode, with the value typed in either form. Other columns that are not text are compared
// by their server text wherever text is needed.
struct SearchCondition {
    QString line;
    QString value;
};
SearchCondition BuildSearchCondition(
    const QString& column, db::Type columnType, CaseMode mode, const QString& operador, const QString& typed);

// The to_char pattern of a Qt date or time format ("dd/MM/yyyy" gives "DD/MM/YYYY").
QString ToCharPattern(const QString& qtFormat);
// An expression giving a quoted column's values as ValueText shows them (numbers with the
// module's decimal separator, dates in its short date format, the time when not midnight).
QString ShownTextExpression(const QString& quotedColumn, db::Type type);
// A typed number or date in the server's form: the module's decimal separator made a point, a
// date in the short date format (with the long time, for a date-time) made ISO. Anything else is
// returned as typed.
QString ServerValueText(const QString& typed, db::Type type);

// Index of the last line containing text; 0 when none (as the rewriting rules count).
int LastLineContaining(const QStringList& lines, const QString& text);
// Replaces the WHERE part of a marked statement: the lines from the WHERE marker up to the
// ORDER BY marker become the marker and whereLine.
void PutWhereLine(QStringList& lines, const QString& whereLine);
// Replaces everything from the ORDER BY marker on with the marker and orderByLine.
void PutOrderByLine(QStringList& lines, const QString& orderByLine);
// "ORDER BY " and the quoted column.
QString OrderByLine(const QString& column);

// The statement of the second and fifth members: "SELECT * FROM (", the caller's statement,
// ")" with the renaming, the two markers and, when orderField is not blank, "ORDER BY" and the
// trimmed orderField quoted.
QStringList WrapStatement(const QString& sql, const QStringList& shownNames, const QString& orderField = {});
// The base statement of the multi-select lookup: "SELECT T.*  FROM (", the caller's statement,
// ") T " with the renaming, and the two markers.
QStringList ReportBaseStatement(const QString& sql, const QStringList& shownNames);
// A statement that returns the caller's statement's columns and no rows (to learn their names
// and types before the statement is wrapped).
QString DescribeStatement(const QString& sql);

// The title click of the first member on a caller's statement s (its lines each followed by
// CR LF). column is what the ORDER BY names. Keeps the WHERE part, replaces the ORDER BY part:
// ascending first, then descending when s is already ascending by that column. When s's
// order was exactly column, the result has no order clause.
QString SortStatement(const QString& s, const QString& column);

// A value as text, as the lookups return and show it: numbers without needless decimals and
// with the module's decimal separator, dates in the module's short date format (with the time
// when it is not midnight), text as it is, null as empty.
QString ValueText(const QVariant& value);

} // namespace lookup
