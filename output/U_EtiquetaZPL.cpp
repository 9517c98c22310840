/*
 * Fills a label layout's ZPL template from the rows of the layout's statement, then prints the
 * labels or returns them. PrepareLayout reads the workstation's resolution code and the layout's
 * statement and templates once. BindLayoutStatement binds every parameter of that statement, or of
 * a fixed one, from a TParametrosEtiquetaList after convertForBinding has converted each value.
 * For each row, ColumnText turns every column into text, and FillLabelTemplate puts that text in
 * place of the placeholders; its LabelWriter tracks ^FD/^FV ... ^FS field data so that a value
 * cannot start a ZPL command. FillAndPrintLayout sends each label that is not blank to the port
 * and marks the layout used for every row; RenderLayoutLabels and FillFirstLabel only fill.
 */
#include "output/U_EtiquetaZPL.h"

#include <functional>

#include "output/PrinterTransport.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "shell/Globals.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Connection alias that every query in this file opens on.
const QString kAlias = QStringLiteral("Data_Base");

// An invalid (unset) date-time gives empty text, the same as a NULL column.
QString formatDateTime(const QDateTime& dt) { return dt.isValid() ? shell::dateTimeToText(dt) : QString(); }

// The value converted for binding as the given type code; false when it cannot be.
bool convertForBinding(const QVariant& value, quint8 code, QVariant& out, db::Type& type)
{
    // Cleared first, so every early true return for a null input leaves out as a null QVariant,
    // which binds NULL of the chosen type.
    out = QVariant();
    // Each case sets type before it tests for null, so even a NULL binds with its declared type.
    switch (code) {
    case TIPO_DADOS_TEXTO:
        type = db::Type::Text;
        // A QString is kept as it is; any other type goes through ColumnText, so 2.5 or a date
        // binds as its label text.
        if (!value.isNull())
            out = value.typeId() == QMetaType::QString ? value.toString() : ColumnText(value);
        return true;
    case TIPO_DADOS_INTEIRO: {
        type = db::Type::Integer;
        if (value.isNull())
            return true;
        bool ok = false;
        qlonglong v = 0;
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            // NaN or infinity has no integer value, so the binding fails instead of rounding.
            if (!std::isfinite(value.toDouble()))
                return false;
            // Rounds half away from zero: 2.5 binds 3 and -2.5 binds -3.
            v = std::llround(value.toDouble());
            ok = true;
            break;
        case QMetaType::QString:
            // Surrounding blanks are dropped, so " 42 " binds 42; "4.2" fails toLongLong and so
            // fails the binding.
            v = value.toString().trimmed().toLongLong(&ok);
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            // A date is refused as an integer rather than converted.
            return false;
        default:
            // Integers, bools and other types use QVariant's own conversion, and ok stays false
            // when it cannot convert.
            v = value.toLongLong(&ok);
        }
        if (!ok)
            return false;
        out = v;
        return true;
    }
    case TIPO_DADOS_REAL: {
        type = db::Type::Float;
        if (value.isNull())
            return true;
        bool ok = false;
        double v = 0;
        switch (value.typeId()) {
        case QMetaType::QString: {
            // textToFloat falls back to NaN when the text is not a number, so NaN marks a failed
            // parse here.
            v = shell::textToFloat(value.toString(), std::numeric_limits<double>::quiet_NaN());
            ok = !std::isnan(v);
            break;
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return false;
        default:
            v = value.toDouble(&ok);
        }
        if (!ok)
            return false;
        out = v;
        return true;
    }
    case TIPO_DADOS_DATA_HORA: {
        type = db::Type::DateTime;
        if (value.isNull())
            return true;
        QDateTime dt;
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            dt = value.toDateTime();
            if (!dt.isValid())
                return true; // an unset date-time binds NULL
            break;
        case QMetaType::QDate:
            // A plain date binds at the start of that day in local time.
            dt = value.toDate().startOfDay();
            break;
        case QMetaType::QString: {
            const QString s = value.toString().trimmed();
            const shell::FormatSettings& f = shell::formatSettings();
            // Text is tried in the module's short date plus long time format, then in the short
            // date format alone, then as ISO 8601; the first valid parse wins.
            dt = QDateTime::fromString(s, f.shortDateFormat + QLatin1Char(' ') + f.longTimeFormat);
            if (!dt.isValid())
                dt = QDate::fromString(s, f.shortDateFormat).startOfDay();
            if (!dt.isValid())
                dt = QDateTime::fromString(s, Qt::ISODate);
            break;
        }
        default: {
            // a number counts days since 30 December 1899, the fraction being the time of day
            bool ok = false;
            const double days = value.toDouble(&ok);
            if (!ok || !std::isfinite(days))
                return false;
            // Example: 1.25 is 108000000 ms, which is 30 hours, giving 31 December 1899 06:00; the
            // milliseconds are rounded before they are added.
            dt = QDateTime(QDate(1899, 12, 30), QTime(0, 0))
                     .addMSecs(static_cast<qint64>(std::llround(days * 86400000.0)));
        }
        }
        // Catches text that none of the three formats accepts and day counts outside QDateTime's
        // range.
        if (!dt.isValid())
            return false;
        out = dt;
        return true;
    }
    // An unknown type code refuses the value.
    default:
        return false;
    }
}

} // namespace

// ---- TParametrosEtiquetaList ------------------------------------------------------------------

int TParametrosEtiquetaList::Add(PParametrosEtiqueta value)
{
    // The list takes ownership of the pointer; because records are only appended, Count() - 1 is
    // the new record's index.
    items_.emplace_back(value);
    return Count() - 1;
}

int TParametrosEtiquetaList::Add(const QString& nome, const QVariant& valor, quint8 tipoDados)
{
    // The record is built on the heap and handed to the overload that takes ownership.
    return Add(new TParametrosEtiqueta { nome, valor, tipoDados });
}

PParametrosEtiqueta TParametrosEtiquetaList::Get(int index) const
{
    // at() throws std::out_of_range outside 0..Count()-1; a negative index turns into a huge
    // size_t and throws as well.
    return items_.at(static_cast<size_t>(index)).get();
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& name) const
{
    // Both sides are upper-cased, so "Codigo" finds a record named "CODIGO"; when names repeat,
    // the first one added wins.
    const QString wanted = name.toUpper();
    for (const auto& item : items_)
        if (item->nome.toUpper() == wanted)
            return item.get();
    return nullptr;
}

// ---- template filling -------------------------------------------------------------------------

QString LayoutIdText(double layoutId) { return text::displayNumber(layoutId); }

QString ColumnText(const QVariant& value)
{
    // NULL and invalid variants give empty text, so their placeholder disappears from the label.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        // Doubles and floats use displayNumber, as LayoutIdText does.
        return text::displayNumber(value.toDouble());
    case QMetaType::QDateTime:
        return formatDateTime(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(shell::formatSettings().shortDateFormat);
    case QMetaType::Bool:
        // Booleans print as True or False, not as QVariant's lower-case text.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        // Byte arrays are read as UTF-8.
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

namespace {

// A filled label past this size is refused (a template of placeholders over large columns).
constexpr qsizetype kMaxLabelSize = 8 * 1024 * 1024;

// A placeholder that occurs in the template, paired with the text that replaces it.
struct Placeholder {
    QString token; // "<<NAME>>" or "<<UNICODE NAME>>"
    QString text; // what replaces it
};

// A piece of the filled label: the template's own text, or a column's value.
struct Piece {
    QString text;
    // True for a column's value and false for the template's own text; only values are escaped or
    // stripped.
    bool value = false;
};

bool startsWithAt(const QString& s, qsizetype at, QLatin1String token)
{
    // Compares ignoring case; near the end of s, mid returns fewer characters, so a cut-off token
    // never matches.
    return s.mid(at, token.size()).compare(token, Qt::CaseInsensitive) == 0;
}

QString hexEscape(QChar c, QChar indicator)
{
    // The indicator followed by two upper-case hex digits of the low byte; for example '^' with
    // indicator '_' gives "_5E".
    return QString(indicator)
        + QStringLiteral("%1").arg(c.unicode() & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// Field data (after ^FD or ^FV up to ^FS) that holds values with the printer's prefixes is written
// with the field hexadecimal indicator (^FH): the value prints as it is and cannot end the field
// or start a command. A value outside field data loses its prefixes.
class LabelWriter {
public:
    // Template text is scanned for field boundaries, and values seen inside a field are held so
    // that endField can decide on escaping for the whole field at once.
    void add(const Piece& piece)
    {
        if (!piece.value) {
            addTemplateText(piece.text);
            return;
        }
        if (inField_) {
            // The value waits in field_ until endField knows whether the field needs ^FH.
            field_.push_back(piece);
        } else {
            // Outside field data a value stands in a command's parameters: without the
            // prefixes it cannot start a command of its own.
            QString inert = piece.text;
            inert.remove(QLatin1Char('^')).remove(QLatin1Char('~'));
            out_ += inert;
        }
        // Checked after every piece, so a fill that grows too large stops early with app::Error.
        check();
    }
    QString finish()
    {
        // A field still open at the end of the template is closed with no ^FS, so its held pieces
        // are still written.
        if (inField_)
            endField(QString());
        return out_;
    }

private:
    void addTemplateText(const QString& text)
    {
        // from marks the start of the text not yet copied to out_ or field_.
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) != QLatin1Char('^'))
                continue;
            // A field opens only when none is open: a ^FD inside field data stays part of the
            // data.
            if (!inField_
                && (startsWithAt(text, i, QLatin1String("^FD"))
                    || startsWithAt(text, i, QLatin1String("^FV")))) {
                out_ += text.mid(from, i - from);
                // fieldStart_ records where ^FD stands, so endField can insert ^FH directly before
                // it.
                fieldStart_ = out_.size();
                out_ += text.mid(i, 3);
                inField_ = true;
                from = i + 3;
                // Together with the loop's ++i, this skips the whole three-letter command.
                i += 2;
            } else if (inField_ && startsWithAt(text, i, QLatin1String("^FS"))) {
                field_.push_back({ text.mid(from, i - from), false });
                endField(text.mid(i, 3));
                from = i + 3;
                i += 2;
            }
        }
        if (inField_)
            field_.push_back({ text.mid(from), false });
        else
            out_ += text.mid(from);
        check();
    }

    void endField(const QString& closing)
    {
        // The field's own ^FH (between the previous field's end and this ^FD), if any.
        const QString header = out_.mid(headerStart_, fieldStart_ - headerStart_);
        const qsizetype fh = header.lastIndexOf(QLatin1String("^FH"), -1, Qt::CaseInsensitive);
        // The prefixes cannot be the indicator: the printer keeps its default then.
        QChar indicator = QLatin1Char('_');
        if (fh >= 0 && fh + 3 < header.size() && header.at(fh + 3) != QLatin1Char('^')
            && header.at(fh + 3) != QLatin1Char('~'))
            indicator = header.at(fh + 3);
        const auto special = [&](QChar c) {
            // Without the field's own ^FH, the indicator alone does not trigger escaping; once
            // escaping applies, every indicator in a value is escaped as well.
            return c == QLatin1Char('^') || c == QLatin1Char('~') || (fh >= 0 && c == indicator);
        };
        bool escape = false;
        for (const Piece& p : field_)
            if (p.value)
                escape = escape || std::any_of(p.text.begin(), p.text.end(), special);
        // Only a field that needs escaping and has no ^FH of its own gets one inserted, so all
        // other fields come out unchanged.
        if (escape && fh < 0) {
            out_.insert(fieldStart_, QLatin1String("^FH"));
            // Now the template's own indicator characters in this field are text too, up to a
            // prefix of the template's own (the printer ends the field data there).
            for (Piece& p : field_) {
                if (p.value)
                    continue;
                qsizetype end = 0;
                // end stops at the first prefix in this template piece; only the text before it is
                // still field data.
                while (end < p.text.size() && p.text.at(end) != QLatin1Char('^')
                    && p.text.at(end) != QLatin1Char('~'))
                    ++end;
                const bool prefixFound = end < p.text.size();
                p.text
                    = p.text.left(end).replace(indicator, hexEscape(indicator, indicator)) + p.text.mid(end);
                if (prefixFound)
                    break;
            }
        }
        // Without escaping, each piece is copied as it is; with escaping, each prefix or indicator
        // character in a value becomes its hex escape.
        for (const Piece& p : field_) {
            if (!escape || !p.value) {
                out_ += p.text;
                continue;
            }
            for (const QChar c : p.text)
                out_ += (special(c) || c == indicator) ? hexEscape(c, indicator) : QString(c);
        }
        out_ += closing;
        field_.clear();
        inField_ = false;
        // The next field's commands start after this field's closing text.
        headerStart_ = out_.size();
        check();
    }

    void check() const
    {
        // The held field pieces are counted too, since they are not yet in out_.
        qsizetype size = out_.size();
        for (const Piece& p : field_)
            size += p.text.size();
        if (size > kMaxLabelSize)
            throw app::Error(QCoreApplication::translate("EtiquetaZPL",
                "A etiqueta preenchida passou de %1 MB. Verifique o Layout de Etiqueta e os dados da "
                "etiqueta.")
                                 .arg(kMaxLabelSize / (1024 * 1024)));
    }

    // The filled label so far, not counting the pieces held for an open field.
    QString out_;
    bool inField_ = false;
    qsizetype fieldStart_ = 0; // where this field's ^FD stands in out_
    qsizetype headerStart_ = 0; // where this field's commands begin in out_
    // The pieces of the open field, in order, waiting for endField.
    std::vector<Piece> field_;
};

} // namespace

QString FillLabelTemplate(const QString& labelTemplate, const QList<QPair<QString, QString>>& columns)
{
    // Placeholders written in the column name's exact case somewhere in the template are acted
    // on, then in any case, in column order; values are data and are not searched again.
    std::vector<Placeholder> placeholders;
    // The same column can add both a plain placeholder and a UNICODE one.
    for (const auto& [name, text] : columns) {
        const QString plain = QStringLiteral("<<") + name + QStringLiteral(">>");
        // Example: column CODIGO is acted on only if "<<CODIGO>>" appears in exactly that case;
        // after that, "<<codigo>>" is replaced too.
        if (labelTemplate.contains(plain, Qt::CaseSensitive))
            placeholders.push_back({ plain, text });
        const QString unicode = QStringLiteral("<<UNICODE ") + name + QStringLiteral(">>");
        if (labelTemplate.contains(unicode, Qt::CaseSensitive))
            placeholders.push_back({ unicode, DecodeUnicodeHex(text.toLatin1()) });
    }
    LabelWriter writer;
    qsizetype from = 0;
    // Scans from each "<<" left to right; at each position the first placeholder in column order
    // that matches wins.
    qsizetype at = labelTemplate.indexOf(QLatin1String("<<"));
    while (at >= 0) {
        const Placeholder* found = nullptr;
        for (const Placeholder& p : placeholders)
            if (labelTemplate.mid(at, p.token.size()).compare(p.token, Qt::CaseInsensitive) == 0) {
                found = &p;
                break;
            }
        if (!found) {
            // With no match, the search moves on by one character, so "<<<<A>>" still finds
            // "<<A>>".
            at = labelTemplate.indexOf(QLatin1String("<<"), at + 1);
            continue;
        }
        writer.add({ labelTemplate.mid(from, at - from), false });
        writer.add({ found->text, true });
        // The search resumes after the token, so text inside a value can never form a new
        // placeholder.
        from = at + found->token.size();
        at = labelTemplate.indexOf(QLatin1String("<<"), from);
    }
    // Adds the text after the last placeholder; finish closes a field that is still open.
    writer.add({ labelTemplate.mid(from), false });
    return writer.finish();
}

// ---- FillAndPrintLayout -----------------------------------------------------------------------

QString WorkstationResolution()
{
    db::Query q(kAlias,
        QStringLiteral("SELECT /*PRG #8214*/ RESOLUCAO_IMPRESSORA_ZEBRA FROM VELOX_PCP.PARAMETRO_BALANCA "
                       "WHERE CODIGO_EMPRESA = velox.pkg_velox_get_empresa() AND ESTACAO = :estacao"));
    q.bindText(QStringLiteral("estacao"), GetTerminalName());
    q.open();
    // No row means the setting is not configured, which gives resolution code "1".
    return q.eof() ? QStringLiteral("1") : ColumnText(q.field(0).value());
}

std::shared_ptr<const PreparedLayout> PrepareLayout(double layoutId)
{
    auto prepared = std::make_shared<PreparedLayout>();
    prepared->id = layoutId;
    const QString id = LayoutIdText(layoutId);

    // 1. Printer resolution of this company and workstation ("1" when not configured).
    const QString resolution = WorkstationResolution();

    // 2. The layout.
    QString zpl203, zpl300, zpl600;
    {
        db::Query q(kAlias,
            QStringLiteral(
                "SELECT /*PRG #8214*/ SQL, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300dpi, LAYOUT_ETIQUETA_600dpi "
                "FROM VELOX_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP AND NOVO_LAYOUT = 1"));
        q.bindFloat(QStringLiteral("ID_LAYOUT_EXP"), layoutId);
        q.open();
        // Only rows with NOVO_LAYOUT = 1 are read, so a layout of the other kind is also reported
        // as not found.
        if (q.eof())
            throw app::Error(QCoreApplication::translate(
                "EtiquetaZPL", "Layout Etiqueta (%1) não localizado. Por favor verifique.")
                                 .arg(id));
        prepared->sql = q.field(QStringLiteral("SQL")).toString();
        zpl203 = q.field(QStringLiteral("LAYOUT_ETIQUETA")).toString();
        zpl300 = q.field(QStringLiteral("LAYOUT_ETIQUETA_300dpi")).toString();
        zpl600 = q.field(QStringLiteral("LAYOUT_ETIQUETA_600dpi")).toString();
    }

    // 3. Checks; the layout's own statement must be filled in even when a fixed one is given.
    if (text::trimBlanks(prepared->sql).isEmpty())
        throw app::Error(QCoreApplication::translate(
            "EtiquetaZPL", "O campo Comando SQL do Layout Etiqueta (%1) está vazio. Por favor verifique.")
                             .arg(id));
    const auto emptyTemplate = [&](const QString& dpi) {
        return app::Error(QCoreApplication::translate(
            "EtiquetaZPL", "O campo Código ZPL %1 do Layout Etiqueta (%2) está vazio. Por favor verifique.")
                              .arg(dpi, id));
    };
    if (resolution == QLatin1String("1") && text::trimBlanks(zpl203).isEmpty())
        throw emptyTemplate(QStringLiteral("203 dpi"));
    if (resolution == QLatin1String("2") && text::trimBlanks(zpl300).isEmpty())
        throw emptyTemplate(QStringLiteral("300 dpi"));
    if (resolution == QLatin1String("3") && text::trimBlanks(zpl600).isEmpty())
        throw emptyTemplate(QStringLiteral("600 dpi"));

    // 4. Template (untrimmed).
    prepared->resolution = resolution;
    // Only codes 1, 2 and 3 pick a template; any other code leaves labelTemplate empty, so every
    // filled label is blank and nothing is sent.
    if (resolution == QLatin1String("1"))
        prepared->labelTemplate = zpl203;
    else if (resolution == QLatin1String("2"))
        prepared->labelTemplate = zpl300;
    else if (resolution == QLatin1String("3"))
        prepared->labelTemplate = zpl600;
    // The parameter names are parsed once here, so each print that uses the layout's own statement
    // can reuse them.
    prepared->parameters = db::parseBinds(prepared->sql).names;
    return prepared;
}

bool FillAndPrintLayout(
    const TParametrosEtiquetaList& list, const QString& port, const QString& fixedSql, double layoutId)
{
    // Reads and checks the layout on every call; the PreparedLayout overload lets a caller reuse a
    // single read.
    return FillAndPrintLayout(list, port, fixedSql, *PrepareLayout(layoutId));
}

namespace {

// Steps 5 and 6: the statement (the layout's own or fixedSql) with every parameter bound from
// the list.
db::Query BindLayoutStatement(
    const TParametrosEtiquetaList& list, const QString& fixedSql, const PreparedLayout& layout)
{
    const QString id = LayoutIdText(layout.id);
    const QString& layoutSql = layout.sql;
    // A blank fixedSql falls back to the layout's statement.
    const QString statement = text::trimBlanks(fixedSql).isEmpty() ? layoutSql : fixedSql;

    db::Query data(kAlias, statement);
    // The cached names are used only when the statement is the layout's own; for any other
    // statement the query reports its names.
    const QStringList names = statement == layoutSql ? layout.parameters : data.paramNames();

    // 5. Every parameter of the statement must be supplied by the printing routine.
    for (const QString& name : names)
        if (!list.GetParam(name))
            throw app::Error(QCoreApplication::translate("EtiquetaZPL",
                "Parâmetro (%1) informado no SQL do Layout de Etiqueta (%2) não "
                "previsto na Rotina de Impressão")
                                 .arg(name, id));

    // 6. Binding, always as bind values.
    for (const QString& name : names) {
        // Never null here: the loop above has already thrown for any missing name.
        const TParametrosEtiqueta* p = list.GetParam(name);
        QVariant value;
        db::Type type = db::Type::Text;
        // A failed conversion and a bind that throws both end in the same app::Error, which names
        // the parameter, its value as text and its type code.
        bool ok = convertForBinding(p->valor, p->tipoDados, value, type);
        if (ok) {
            try {
                data.bind(name, value, type);
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (!ok)
            throw app::Error(QCoreApplication::translate(
                "EtiquetaZPL", "Atenção Problemas no parâmetro %1 com valor %2 e tipo de dados %3")
                                 .arg(name, ColumnText(p->valor), QString::number(p->tipoDados)));
    }

    // Returned with its values bound but not opened; every caller opens it.
    return data;
}

// The placeholders of the template filled from the statement's current row.
QString FillFromRow(const db::Query& data, const QString& labelTemplate)
{
    const int columns = data.fieldCount();
    QList<QPair<QString, QString>> values;
    values.reserve(columns);
    for (int c = 0; c < columns; ++c)
        values.append({ data.fieldName(c), ColumnText(data.field(c).value()) });
    return FillLabelTemplate(labelTemplate, values);
}

} // namespace

bool FillAndPrintLayout(const TParametrosEtiquetaList& list, const QString& port, const QString& fixedSql,
    const PreparedLayout& layout)
{
    db::Query data = BindLayoutStatement(list, fixedSql, layout);

    // 7. One label per row.
    data.open();
    // Rows are read one at a time; an error from the port or the database stops the run after the
    // labels already sent.
    for (; !data.eof(); data.next()) {
        const QString label = FillFromRow(data, layout.labelTemplate);
        // A blank label is skipped, but the layout is still marked used for its row.
        if (!text::trimBlanks(label).isEmpty())
            SendTextToPort(label, port);
        MarkLayoutUsed(kAlias, layout.id);
    }
    // Returns true whenever no exception was raised.
    return true;
}

QStringList RenderLayoutLabels(
    const TParametrosEtiquetaList& list, const QString& fixedSql, const PreparedLayout& layout)
{
    QStringList labels;
    db::Query data = BindLayoutStatement(list, fixedSql, layout);
    data.open();
    for (; !data.eof(); data.next()) {
        const QString label = FillFromRow(data, layout.labelTemplate);
        if (!text::trimBlanks(label).isEmpty())
            labels << label;
    }
    return labels;
}

QString FillFirstLabel(
    const TParametrosEtiquetaList& list, const QString& fixedSql, const PreparedLayout& layout)
{
    db::Query data = BindLayoutStatement(list, fixedSql, layout);
    data.open();
    // Only the first row is filled; when there is no row the result is empty text.
    return data.eof() ? QString() : FillFromRow(data, layout.labelTemplate);
}
