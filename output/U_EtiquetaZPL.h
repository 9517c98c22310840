#pragma once
// New-kind label layouts: the named parameter values for a layout's statement and the operation
// that fills the layout's ZPL template from the statement's rows and sends one label per row.
//
// Thread contract: any thread (the generator calls FillAndPrintLayout on its own thread); a
// TParametrosEtiquetaList belongs to one thread.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace db {
class Field;
}

// Data-type codes of TParametrosEtiqueta::tipoDados.
enum : quint8 {
    TIPO_DADOS_TEXTO = 1,
    TIPO_DADOS_INTEIRO = 3,
    TIPO_DADOS_REAL = 6,
    TIPO_DADOS_DATA_HORA = 11,
};

// One named parameter value; the name is matched without regard to case.
struct TParametrosEtiqueta {
    QString nome;
    QVariant valor; // empty, number, text or date-time
    quint8 tipoDados = TIPO_DADOS_TEXTO;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// Owns its records.
class TParametrosEtiquetaList {
public:
    TParametrosEtiquetaList() = default;
    TParametrosEtiquetaList(const TParametrosEtiquetaList&) = delete;
    TParametrosEtiquetaList& operator=(const TParametrosEtiquetaList&) = delete;

    int Add(PParametrosEtiqueta value); // takes ownership; returns the index
    int Add(const QString& nome, const QVariant& valor, quint8 tipoDados);
    PParametrosEtiqueta Get(int index) const;
    PParametrosEtiqueta Items(int index) const { return Get(index); }
    PParametrosEtiqueta Params(const QString& name) const { return GetParam(name); }
    // The first record whose name equals name, both upper-cased; nullptr when none.
    PParametrosEtiqueta GetParam(const QString& name) const;
    int Count() const { return static_cast<int>(items_.size()); }

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> items_;
};

// A new-kind layout as printing reads it: its statement (and the statement's parameters) and the
// template of this workstation's printer resolution. A print run reads it once for its labels.
struct PreparedLayout {
    double id = 0;
    QString sql;
    QStringList parameters; // of sql, in order of first occurrence
    QString labelTemplate;
    QString resolution; // this workstation's code: "1" 203 dpi, "2" 300 dpi, "3" 600 dpi
};
// The printer resolution code of this company and workstation ("1" when not configured).
QString WorkstationResolution();

// Reads the layout and this workstation's resolution and checks them; raises app::Error as
// FillAndPrintLayout does (layout missing, statement or template empty).
std::shared_ptr<const PreparedLayout> PrepareLayout(double layoutId);

// Fills the layout's template for this workstation's printer resolution from every row of its
// statement (or of fixedSql when not blank), sends each filled label to port and records the
// layout's date of use per row. True when every row was printed; raises app::Error (checks),
// or passes database and port errors on unchanged.
bool FillAndPrintLayout(
    const TParametrosEtiquetaList& list, const QString& port, const QString& fixedSql, double layoutId);
// The same with the layout as read before (by PrepareLayout).
bool FillAndPrintLayout(const TParametrosEtiquetaList& list, const QString& port, const QString& fixedSql,
    const PreparedLayout& layout);

// The labels FillAndPrintLayout would send, filled and returned instead (blank ones left out);
// reads the statement's rows only: the caller sends them and records the date of use.
QStringList RenderLayoutLabels(
    const TParametrosEtiquetaList& list, const QString& fixedSql, const PreparedLayout& layout);

// The label the layout's first row would print, filled as FillAndPrintLayout fills it; nothing is
// sent or recorded. Empty when the statement returns no row.
QString FillFirstLabel(
    const TParametrosEtiquetaList& list, const QString& fixedSql, const PreparedLayout& layout);

// ---- pieces of FillAndPrintLayout, also used by tests -----------------------------------------

// The layout id as a plain number, without decimals when integral ("12", "12.5").
QString LayoutIdText(double layoutId);

// Text of a column value as placed on a label, in the module's format settings: NULL empty,
// numbers without group separators and with the module's decimal separator, dates "dd/mm/yyyy"
// followed by the time when it is not midnight.
QString ColumnText(const QVariant& value);

// A copy of the template with the placeholders of each column replaced, column by column:
// "<<NAME>>" and "<<UNICODE NAME>>" are acted on only when written in the column name's exact
// case, and then every occurrence is replaced ignoring case. Unicode columns hold hexadecimal
// UTF-16 (low byte first) and are decoded with DecodeUnicodeHex. A value inside field data that
// holds '^' or '~' is written through the field's hexadecimal indicator (^FH, added when the
// field has none); a value outside field data (a command's parameter) loses its '^' and '~'.
QString FillLabelTemplate(const QString& labelTemplate, const QList<QPair<QString, QString>>& columns);
