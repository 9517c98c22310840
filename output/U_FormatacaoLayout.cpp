/*
 * Builds, for classic export layouts, the SQL that formats each layout field on the server, and
 * reads the formatted rows back as lines. Layout fields read from the layout tables are classified
 * against the data statement's column names and types (DataShape). fieldPiece turns each field
 * into a padded, trimmed or formatted expression with an alias. BuildFormattingStatement selects
 * those expressions from the data statement used as a subquery; when literals open ZPL fields, it
 * adds server-side conditions that escape '^' and '~' in text columns. The print run binds the
 * data statement and opens it for its types, then rebuilds it and binds again; RecordLines,
 * LabelLines and the Unicode readers then concatenate the formatted columns.
 */
#include "output/U_FormatacaoLayout.h"

#include "shell/SharedRoutines.h"
#include "shell/Text.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <functional>

namespace classic {

namespace {

    // Passed to numeric TO_CHAR so that the decimal separator is ',' and the group separator is
    // '.', whatever the session's settings.
    const QString kNls = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");

    QString quoteLiteral(const QString& text)
    {
        QString t = text;
        // Doubles each single quote and wraps the text: it's becomes 'it''s'.
        return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    }

    QString quoteIdentifier(const QString& name)
    {
        QString n = name;
        // Doubles each double quote and wraps the name, keeping its case as written.
        return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    }

    bool isOne(const QVariant& v)
    {
        bool ok = false;
        // True only for a non-null value numerically equal to 1, such as 1 or "1"; NULL, 0 and
        // text that is not a number give false.
        return !v.isNull() && v.toDouble(&ok) == 1.0 && ok;
    }

    QString call(const char* function, const QString& args)
    {
        return QLatin1String(function) + QLatin1Char('(') + args + QLatin1Char(')');
    }

    QString columnText(const db::Query& q, int row, int col) { return q.value(row, col).toString(); }

    bool isUnicodeColumn(const db::Query& q, int col)
    {
        // Case-sensitive: only an upper-case UNICODE in the column name marks it.
        return q.fieldName(col).contains(QLatin1String("UNICODE"));
    }

    // A hexadecimal column's text is read as single-byte characters.
    QString decodedText(const db::Query& q, int row, int col)
    {
        const QString text = columnText(q, row, col);
        // toLatin1 maps each character to one byte for DecodeUnicodeHex.
        return isUnicodeColumn(q, col) ? DecodeUnicodeHex(text.toLatin1()) : text;
    }

    bool usesParam(const db::Query& q, const QString& name)
    {
        // Parameter names are compared ignoring case, so :empresa matches EMPRESA.
        const QStringList names = q.paramNames();
        return std::any_of(names.begin(), names.end(),
            [&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    }

    void bindIfUsed(db::Query& q, const QString& name, const QVariant& value, db::Type type)
    {
        // Binding only the names a statement uses lets one set of bindings serve statements with
        // different parameters.
        if (usesParam(q, name))
            q.bind(name, value, type);
    }

    // With withRecord, the record's order and FIXO come from the joined columns; without it, the
    // caller fills them in.
    LayoutField fieldFromRow(const db::Query& q, bool withRecord)
    {
        LayoutField f;
        f.tipo = q.field(QStringLiteral("TIPO")).toString();
        f.conteudo = q.field(QStringLiteral("CONTEUDO")).toString();
        f.formato = q.field(QStringLiteral("FORMATO")).toString();
        f.tamanho = q.field(QStringLiteral("TAMANHO")).value();
        f.eliminaEspacoVazio = q.field(QStringLiteral("ELIMINA_ESPACO_VAZIO")).value();
        f.ordem = q.field(QStringLiteral("ORDEM")).value();
        if (withRecord) {
            f.ordemRegistro = q.field(QStringLiteral("ORDEM_REGISTRO")).value();
            f.fixo = q.field(QStringLiteral("FIXO")).value();
        }
        return f;
    }

} // namespace

DataShape DataShapeOf(const db::Query& data)
{
    // Copies the column names, types and SQL of an opened query, so later steps can work without
    // the query.
    DataShape shape;
    shape.sql = data.sql();
    for (int c = 0; c < data.fieldCount(); ++c) {
        shape.names << data.fieldName(c);
        shape.types << data.fieldType(c);
    }
    return shape;
}

FieldKind KindOf(const LayoutField& field, const db::Query& data)
{
    if (!field.isColumn())
        return FieldKind::Literal;
    data.field(field.conteudo); // throws the layer's error for a name that is no column
    return KindOf(field, DataShapeOf(data));
}

FieldKind KindOf(const LayoutField& field, const DataShape& data)
{
    if (!field.isColumn())
        return FieldKind::Literal;
    // The column db::Query::field finds: names are unique by their upper case.
    const QString key = field.conteudo.toUpper();
    // Linear search by upper case; a name that no column has, or a types list shorter than the
    // names list, throws the layer's not-found error together with the statement.
    qsizetype col = 0;
    while (col < data.names.size() && data.names.at(col).toUpper() != key)
        ++col;
    if (col >= data.names.size() || col >= data.types.size())
        throw db::DbError(QCoreApplication::translate("db", "Campo %1 não encontrado.").arg(field.conteudo),
            QString(), data.sql);
    // Integer and Float count as numeric; any type not listed here is Unsupported, and the field
    // is left out of the statement.
    switch (data.types.at(col)) {
    case db::Type::Integer:
    case db::Type::Float:
        return FieldKind::Numeric;
    case db::Type::DateTime:
        return FieldKind::DateTime;
    case db::Type::Text:
        return FieldKind::Text;
    default:
        return FieldKind::Unsupported;
    }
}

std::optional<QString> FieldExpression(const LayoutField& field, const db::Query& data, Variant variant)
{
    if (field.isColumn())
        data.field(field.conteudo); // the layer's error for a query not open or a name that is no column
    return FieldExpression(field, DataShapeOf(data), variant);
}

namespace {

    // The field's formatted value and its alias. literalBase, when given, stands for the quoted
    // literal; valueWrap, when given, wraps the formatted value of a column.
    struct Piece {
        QString expression;
        QString alias;
    };

    // Returns nullopt for a column of unsupported type, which drops the field.
    std::optional<Piece> fieldPiece(const LayoutField& field, const DataShape& data, Variant variant,
        const QString& literalBase = QString(), const std::function<QString(const QString&)>& valueWrap = {})
    {
        const FieldKind kind = KindOf(field, data);
        if (kind == FieldKind::Unsupported)
            return std::nullopt;

        const bool fixed = isOne(field.fixo);
        const bool trim = isOne(field.eliminaEspacoVazio);
        const bool generator = variant == Variant::Generator;
        // A missing width or format leaves its place empty: the statement is then invalid and the
        // server's error reaches the user.
        const QString size = text::plainNumber(field.tamanho);
        // A non-empty format becomes a quoted literal; an empty one leaves nothing between the
        // commas.
        const QString fmt = field.formato.isEmpty() ? QString() : quoteLiteral(field.formato);
        const QString col = quoteIdentifier(field.conteudo);
        const auto rpad
            = [&size](const QString& e) { return call("VELOX.RPAD", e + QLatin1String(", ") + size); };
        const auto trimmed = [](const QString& e) { return call("VELOX.TRIM", e); };

        QString e;
        if (kind == FieldKind::Numeric) {
            const QString base
                = call("VELOX.TO_CHAR", col + QLatin1String(", ") + fmt + QLatin1String(", ") + kNls);
            // Example for the generator, fixed and not trimmed, width 10:
            // VELOX.RPAD(VELOX.TRIM(VELOX.TO_CHAR("VALOR", fmt, nls)), 10); in the print run the
            // TO_CHAR result is used unpadded.
            if (fixed && !trim)
                e = generator ? rpad(trimmed(base)) : base;
            else
                e = trim ? trimmed(base) : base;
        } else {
            QString base;
            if (kind == FieldKind::Literal)
                base = literalBase.isEmpty() ? quoteLiteral(field.conteudo) : literalBase;
            else if (kind == FieldKind::DateTime)
                base = call("VELOX.TO_CHAR", col + QLatin1String(", ") + fmt);
            else
                base = col;
            // A fixed field is padded to its width; fixed with trim pads and then trims in the
            // print run, but only trims in the generator.
            if (fixed && !trim)
                e = rpad(base);
            else if (fixed && trim)
                e = generator ? trimmed(base) : trimmed(rpad(base));
            else
                e = trim ? trimmed(base) : base;
        }

        // valueWrap is applied after padding and trimming, so the escaping works on the finished
        // text.
        if (valueWrap && kind != FieldKind::Literal)
            e = valueWrap(e);
        // The alias key is the record order in the generator and the field order in the print run;
        // for example key 2 gives X2, or X2UNICODE for a field that isUnicode reports.
        const QString key = text::plainNumber(generator ? field.ordemRegistro : field.ordem);
        QString alias = QLatin1String("X") + key;
        if (field.isUnicode())
            alias += QLatin1String("UNICODE");
        return Piece { e, alias };
    }

} // namespace

std::optional<QString> FieldExpression(const LayoutField& field, const DataShape& data, Variant variant)
{
    const std::optional<Piece> p = fieldPiece(field, data, variant);
    if (!p)
        return std::nullopt;
    return p->expression + QLatin1String(" AS ") + p->alias;
}

QString AssembleStatement(const QStringList& expressions, const db::Query& data, Variant variant)
{
    return AssembleStatement(expressions, DataShapeOf(data), variant);
}

QString AssembleStatement(const QStringList& expressions, const DataShape& data, Variant variant)
{
    QStringList names;
    for (const QString& name : data.names)
        names << quoteIdentifier(name);
    // The subquery's columns are renamed to the names as the layer shows them (upper case for
    // the server's lower-case names), so that the fields' quoted names match as on Oracle.
    const QString from = QLatin1String("(") + data.sql + QLatin1String(") DADOS(")
        + names.join(QLatin1String(", ")) + QLatin1Char(')');
    // With no expressions, the statement still returns one row per data row, each holding a single
    // NULL column LINHA.
    if (expressions.isEmpty())
        return QLatin1String("SELECT NULL LINHA FROM ") + from;

    QString sql = QStringLiteral("SELECT ");
    for (qsizetype i = 0; i < expressions.size(); ++i) {
        // The generator starts with a space and puts ", \r " between expressions; the print run
        // uses plain ", ".
        if (variant == Variant::Generator)
            sql += (i ? QLatin1String(", \r ") : QLatin1String(" ")) + expressions.at(i);
        else
            sql += (i ? QLatin1String(", ") : QLatin1String("")) + expressions.at(i);
    }
    return sql + QLatin1String("   FROM ") + from;
}

FormattingStatement BuildFormattingStatement(
    const QList<LayoutField>& fields, const db::Query& data, Variant variant)
{
    for (const LayoutField& f : fields)
        if (f.isColumn())
            data.field(f.conteudo); // the layer's error, as before
    return BuildFormattingStatement(fields, DataShapeOf(data), variant);
}

namespace {

    // Values in ZPL label fields. A literal's "^FD" (or "^FV") opens a field whose data runs to
    // the next command; a text column placed there could end the field and add commands of its
    // own. Where a field holds such a value, the value's '^', '~' and the hexadecimal indicator
    // are written as hexadecimal escapes, and a field without the layout's own "^FH" gets one
    // before its "^FD" (its literal data then escapes '_' too) - only in rows whose values need
    // it, so other rows and layouts of other printer languages come out byte for byte as before.
    // A text column outside any field of a ZPL layout loses its '^' and '~'.
    struct ZplField {
        bool layoutFH = false; // the layout's own ^FH: escapes always apply
        QChar indicator = QLatin1Char('_');
        QStringList values; // formatted text values placed in it
        // SQL that is true when any value placed in the field contains '^' or '~', with NULL
        // treated as empty; two values give two strpos tests joined by OR.
        QString condition() const
        {
            QStringList any;
            for (const QString& v : values)
                any << QStringLiteral("strpos(coalesce(%1, ''), '^') + strpos(coalesce(%1, ''), '~') > 0")
                           .arg(v);
            return any.join(QLatin1String(" OR "));
        }
    };

    // A part of a literal: fixed text, data of a field (its '_' escaped when the field needs the
    // inserted ^FH) or the place of that ^FH.
    struct LiteralPart {
        enum Kind { Fixed, FieldData, FhPlace } kind = Fixed;
        QString text;
        // Index, in the zpl list, of the field the part belongs to; -1 for fixed text.
        int field = -1;
    };

    QString hexEscaped(const QString& e, QChar indicator)
    {
        const QString c(indicator);
        // hex is the indicator followed by its own code, for example '_' gives "_5F"; the
        // indicator is replaced first, so the later escapes' indicators are not escaped again.
        const QString hex
            = c + QString::number(indicator.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        QString out = QStringLiteral("replace(%1, %2, %3)").arg(e, quoteLiteral(c), quoteLiteral(hex));
        // A prefix that is itself the indicator was already escaped by the first replace.
        if (indicator != QLatin1Char('^'))
            out = QStringLiteral("replace(%1, '^', %2)").arg(out, quoteLiteral(c + QLatin1String("5E")));
        if (indicator != QLatin1Char('~'))
            out = QStringLiteral("replace(%1, '~', %2)").arg(out, quoteLiteral(c + QLatin1String("7E")));
        return out;
    }

    // Splits the literals of fields into parts and assigns each text column to the ZPL field it
    // lies in (-1: outside). Returns false when no literal opens a ZPL field.
    bool planZplFields(const QList<LayoutField>& fields, const QList<FieldKind>& kinds, QList<ZplField>& zpl,
        QList<QList<LiteralPart>>& literals, QList<int>& valueField)
    {
        // The ZPL field that is open; it stays open from one literal into the next until a prefix
        // ends it.
        int open = -1;
        // A ^FH seen before its ^FD; ^FS clears it, and the next ^FD uses it.
        bool pendingFH = false;
        QChar pendingIndicator = QLatin1Char('_');
        const auto isPrefix = [](QChar c) { return c == QLatin1Char('^') || c == QLatin1Char('~'); };
        for (qsizetype k = 0; k < fields.size(); ++k) {
            QList<LiteralPart> parts;
            valueField << -1;
            if (kinds.at(k) != FieldKind::Literal) {
                // Only text columns that are not Unicode are assigned to the open field; every
                // other kind keeps -1.
                if (kinds.at(k) == FieldKind::Text && !fields.at(k).isUnicode())
                    valueField.last() = open;
                literals << parts;
                continue;
            }
            // Appends fixed text, merging it into a Fixed part that comes just before.
            const auto fixed = [&parts](const QString& t) {
                if (t.isEmpty())
                    return;
                if (!parts.isEmpty() && parts.last().kind == LiteralPart::Fixed)
                    parts.last().text += t;
                else
                    parts.append({ LiteralPart::Fixed, t, -1 });
            };
            const QString t = fields.at(k).conteudo;
            qsizetype i = 0;
            while (i < t.size()) {
                qsizetype j = i;
                while (j < t.size() && !isPrefix(t.at(j)))
                    ++j;
                // Inside an open field, the text up to the next prefix is field data; in a field
                // with the layout's own ^FH it needs no change, so it stays fixed text.
                if (open >= 0) {
                    // field data up to the next command, which ends it
                    if (zpl.at(open).layoutFH)
                        fixed(t.mid(i, j - i));
                    else if (j > i)
                        parts.append({ LiteralPart::FieldData, t.mid(i, j - i), open });
                    i = j;
                    // A prefix closes the field, and the next pass reads that command in the
                    // outside branch.
                    if (j < t.size())
                        open = -1;
                    continue;
                }
                fixed(t.mid(i, j - i));
                if (j >= t.size())
                    break;
                // The two letters after either prefix, upper-cased, so ^fd and ~FD both open a
                // field.
                const QString command = t.mid(j + 1, 2).toUpper();
                if (command == QLatin1String("FH")) {
                    pendingFH = true;
                    pendingIndicator
                        = j + 3 < t.size() && !isPrefix(t.at(j + 3)) ? t.at(j + 3) : QLatin1Char('_');
                } else if (command == QLatin1String("FD") || command == QLatin1String("FV")) {
                    ZplField f;
                    f.layoutFH = pendingFH;
                    f.indicator = pendingFH ? pendingIndicator : QLatin1Char('_');
                    zpl << f;
                    open = int(zpl.size() - 1);
                    if (!pendingFH)
                        parts.append({ LiteralPart::FhPlace, QString(), open });
                    pendingFH = false;
                } else if (command == QLatin1String("FS")) {
                    pendingFH = false;
                }
                // The prefix and its two letters are kept as fixed text in every case.
                fixed(t.mid(j, 3));
                i = j + 3;
            }
            literals << parts;
        }
        return !zpl.isEmpty();
    }

} // namespace

FormattingStatement BuildFormattingStatement(
    const QList<LayoutField>& fields, const DataShape& data, Variant variant)
{
    FormattingStatement s;
    QList<FieldKind> kinds;
    QList<std::optional<Piece>> plain;
    // Each field's kind and plain expression are computed first; the ZPL handling then replaces
    // some of them.
    for (const LayoutField& f : fields) {
        if (f.isUnicode())
            s.unicode = true;
        kinds << KindOf(f, data);
        plain << fieldPiece(f, data, variant);
    }

    QList<ZplField> zpl;
    QList<QList<LiteralPart>> literals;
    QList<int> valueField;
    // isZpl is false when no literal contains ^FD or ^FV, and then every expression stays plain.
    const bool isZpl = planZplFields(fields, kinds, zpl, literals, valueField);
    // Each text value's plain expression is added to the field it lies in, building that field's
    // condition.
    if (isZpl)
        for (qsizetype k = 0; k < fields.size(); ++k)
            if (valueField.at(k) >= 0 && plain.at(k))
                zpl[valueField.at(k)].values << plain.at(k)->expression;

    QStringList expressions;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        std::optional<Piece> piece = plain.at(k);
        if (isZpl && piece && kinds.at(k) == FieldKind::Literal) {
            // The literal as parts, when one of them depends on a field's values.
            bool conditional = false;
            QStringList sql;
            for (const LiteralPart& part : literals.at(k)) {
                // A part needs the condition only when some text value lies in its field.
                const bool needs = part.field >= 0 && !zpl.at(part.field).values.isEmpty();
                if (part.kind == LiteralPart::FhPlace && needs) {
                    // For example CASE WHEN strpos(...) > 0 THEN '^FH' ELSE '' END, so rows
                    // without prefixes print as before.
                    sql << QStringLiteral("CASE WHEN %1 THEN '^FH' ELSE '' END")
                               .arg(zpl.at(part.field).condition());
                    conditional = true;
                } else if (part.kind == LiteralPart::FieldData && needs
                    && part.text.contains(QLatin1Char('_'))) {
                    QString escaped = part.text;
                    // The literal's own '_' becomes "_5F" only in rows where ^FH is added.
                    escaped.replace(QLatin1Char('_'), QLatin1String("_5F"));
                    sql << QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                               .arg(zpl.at(part.field).condition(), quoteLiteral(escaped),
                                   quoteLiteral(part.text));
                    conditional = true;
                } else if (!part.text.isEmpty()) {
                    sql << quoteLiteral(part.text);
                }
            }
            // Only literals with a conditional part are rebuilt; all others keep their plain
            // expression.
            if (conditional)
                piece = fieldPiece(fields.at(k), data, variant,
                    QLatin1Char('(') + sql.join(QLatin1String(" || ")) + QLatin1Char(')'));
        } else if (isZpl && piece && kinds.at(k) == FieldKind::Text && !fields.at(k).isUnicode()) {
            const int f = valueField.at(k);
            piece = fieldPiece(fields.at(k), data, variant, QString(), [&](const QString& e) {
                if (f < 0)
                    return QStringLiteral("translate(%1, '^~', '')").arg(e);
                // A field with the layout's own ^FH is always escaped, with that field's
                // indicator.
                if (zpl.at(f).layoutFH)
                    return hexEscaped(e, zpl.at(f).indicator);
                // Otherwise the escape with '_' applies only in rows where the field's condition
                // holds.
                return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
                    .arg(zpl.at(f).condition(), hexEscaped(e, QLatin1Char('_')), e);
            });
        }
        if (piece)
            expressions << piece->expression + QLatin1String(" AS ") + piece->alias;
    }
    s.sql = AssembleStatement(expressions, data, variant);
    return s;
}

// ---- reading the layout -------------------------------------------------------------------

QList<ClassicRecord> LayoutRecords(db::Database& db, double idLayoutExp)
{
    // The layout's records, in ORDEM order.
    db::Query q(db,
        QStringLiteral("SELECT /*PRG# 7970*/ ID_LAYOUT_EXP_REGISTRO, ORDEM, NOME, REGISTRO, FIXO"
                       "  FROM VELOX_VEN.LAYOUT_EXP_REGISTRO"
                       " WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP"
                       " ORDER BY ORDEM"));
    q.bindFloat(QStringLiteral("ID_LAYOUT_EXP"), idLayoutExp);
    q.open();
    QList<ClassicRecord> records;
    for (; !q.eof(); q.next()) {
        ClassicRecord r;
        r.id = q.field(QStringLiteral("ID_LAYOUT_EXP_REGISTRO")).value();
        r.ordem = q.field(QStringLiteral("ORDEM")).value();
        r.nome = q.field(QStringLiteral("NOME")).toString();
        r.registro = q.field(QStringLiteral("REGISTRO")).toString();
        r.fixo = q.field(QStringLiteral("FIXO")).value();
        records << r;
    }
    return records;
}

QList<LayoutField> RecordFields(db::Database& db, const ClassicRecord& record)
{
    db::Query q(db,
        QStringLiteral(
            "SELECT /*PRG# 7970*/ TIPO, FORMATO, TAMANHO, CONTEUDO, NOME, ELIMINA_ESPACO_VAZIO, ORDEM"
            "  FROM VELOX_VEN.LAYOUT_EXP_CAMPO"
            " WHERE ID_LAYOUT_EXP_REGISTRO = :ID_LAYOUT_EXP_REGISTRO"
            " ORDER BY ORDEM"));
    q.bind(QStringLiteral("ID_LAYOUT_EXP_REGISTRO"), record.id, db::Type::Float);
    q.open();
    QList<LayoutField> fields;
    for (; !q.eof(); q.next()) {
        LayoutField f = fieldFromRow(q, false);
        // Every field of the record takes the record's order and FIXO, which fieldPiece uses for
        // the alias and for padding.
        f.ordemRegistro = record.ordem;
        f.fixo = record.fixo;
        fields << f;
    }
    return fields;
}

QList<LayoutField> LayoutFields(db::Database& db, double idLayoutExp)
{
    // One query over all records, ordered by record and then by field, so that the generator's
    // aliases carry the record order.
    db::Query q(db,
        QStringLiteral(
            "SELECT /*PRG #8214*/ C.TIPO, C.FORMATO, C.TAMANHO, C.CONTEUDO, C.NOME,"
            "       C.ELIMINA_ESPACO_VAZIO, C.ORDEM, R.ORDEM AS ORDEM_REGISTRO, R.FIXO"
            "  FROM VELOX_VEN.LAYOUT_EXP_CAMPO C"
            "  JOIN VELOX_VEN.LAYOUT_EXP_REGISTRO R ON R.ID_LAYOUT_EXP_REGISTRO = C.ID_LAYOUT_EXP_REGISTRO"
            " WHERE R.ID_LAYOUT_EXP = :id_layout_exp"
            " ORDER BY R.ORDEM, C.ORDEM"));
    q.bindFloat(QStringLiteral("id_layout_exp"), idLayoutExp);
    q.open();
    QList<LayoutField> fields;
    for (; !q.eof(); q.next())
        fields << fieldFromRow(q, true);
    return fields;
}

// ---- print run ----------------------------------------------------------------------------

db::Query BuildRecordStatement(
    db::Database& db, const ClassicLayout& layout, const ClassicRecord& record, const RecordBindings& b)
{
    db::Query layoutSql(db,
        QStringLiteral(
            "SELECT /*PRG# 7970*/ SQL FROM VELOX_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID_LAYOUT_EXP"));
    layoutSql.bindFloat(QStringLiteral("ID_LAYOUT_EXP"), layout.id);
    layoutSql.open();
    db::Query data(db, layoutSql.field(QStringLiteral("SQL")).toString());

    // The values both bindings give.
    const auto bindCommon = [&b](db::Query& q) {
        bindIfUsed(q, QStringLiteral("EMPRESA"), b.codigoProduto, db::Type::Text);
        bindIfUsed(q, QStringLiteral("REPRESENTANTE"), b.representante, db::Type::Integer);
        bindIfUsed(q, QStringLiteral("DATA"), b.data, db::Type::Date);
        bindIfUsed(q, QStringLiteral("DATA_CONGELAMENTO"), b.dataCongelamento, db::Type::Date);
        bindIfUsed(q, QStringLiteral("RASTREABILIDADE"), b.rastreabilidade, db::Type::Text);
        bindIfUsed(q, QStringLiteral("ORDEM_PRODUCAO"), b.idTabelaPcp, db::Type::Text);
        bindIfUsed(q, QStringLiteral("CODIGO_PRODUTO"), b.codigoProduto, db::Type::Text);
        bindIfUsed(q, QStringLiteral("ID_TABELA_PCP"), b.idTabelaPcp, db::Type::Text);
    };

    // First binding, to open the data statement for its column types.
    bindCommon(data);
    bindIfUsed(data, QStringLiteral("ID_IDIOMA"), b.idIdioma, db::Type::Float);
    bindIfUsed(data, QStringLiteral("ID_ITEM_TABELA_PCP"), b.idItemTabelaPcp, db::Type::Float);
    // An empty bar code binds NULL, as the second binding does: the statement must open here
    // for its column types also in a run without individual labels.
    bindIfUsed(data, QStringLiteral("CODIGO_BARRA"), b.codigoBarras, db::Type::Text);
    for (const auto& [name, value] : b.adicionais)
        bindIfUsed(data, name, value, db::Type::Text);
    // Opened only so that DataShapeOf can read its column names and types.
    data.open();

    const FormattingStatement built
        = BuildFormattingStatement(RecordFields(db, record), data, Variant::PrintRun);

    // Second binding: the wrapped statement keeps the values given before unless bound again.
    data.setSql(built.sql, true);
    bindCommon(data);
    bindIfUsed(data, QStringLiteral("CODIGO_BARRA"), b.codigoBarras, db::Type::Text);
    // ID_LAYOUT_EXP is bound only in this second binding, for the formatting statement.
    bindIfUsed(data, QStringLiteral("ID_LAYOUT_EXP"), b.idLayoutExp, db::Type::Text);
    try {
        data.open();
    } catch (const db::DbError& e) {
        throw FormattingError(QCoreApplication::translate("FormatacaoLayout",
            "Erro ao formatar campo do arquivo!\nVerifique Lay-Out de Exportação : %1\n\n%2")
                                  .arg(layout.descricao, e.message()));
    }
    return data;
}

QStringList RecordLines(const db::Query& formatted, bool firstRowOnly)
{
    QStringList lines;
    // Each row becomes one line of its columns' text with no separators; with firstRowOnly the
    // loop stops after the first row.
    for (int row = 0; row < formatted.rowCount(); ++row) {
        QString line;
        for (int col = 0; col < formatted.fieldCount(); ++col)
            line += columnText(formatted, row, col);
        lines << line;
        if (firstRowOnly)
            break;
    }
    return lines;
}

QString RecordUnicodeText(const db::Query& formatted, bool firstRowOnly)
{
    QString text;
    for (int row = 0; row < formatted.rowCount(); ++row) {
        for (int col = 0; col < formatted.fieldCount(); ++col)
            text += decodedText(formatted, row, col);
        if (firstRowOnly)
            break;
    }
    return text;
}

// ---- generator ----------------------------------------------------------------------------

FormattingStatement BuildLayoutStatement(db::Database& db, double idLayoutExp, const db::Query& data)
{
    return BuildFormattingStatement(LayoutFields(db, idLayoutExp), data, Variant::Generator);
}

QStringList LabelLines(const db::Query& formatted)
{
    // Repeated aliases come out as X1, X1_1, X1_2: the part before the first underscore is the record.
    QStringList groups;
    // Example: columns X1, X1_1 and X2 give groups X1, X1 and X2, so each row yields two lines.
    for (int col = 0; col < formatted.fieldCount(); ++col)
        groups << formatted.fieldName(col).section(QLatin1Char('_'), 0, 0);

    QStringList lines;
    for (int row = 0; row < formatted.rowCount(); ++row) {
        QString line;
        for (int col = 0; col < formatted.fieldCount(); ++col) {
            const QString text = columnText(formatted, row, col);
            // Where the group changes, the finished line is trimmed of blanks and a new one
            // starts.
            if (col > 0 && groups.at(col) != groups.at(col - 1)) {
                lines << text::trimBlanks(line);
                line = text;
            } else {
                line += text;
            }
        }
        lines << text::trimBlanks(line);
    }
    return lines;
}

QString LabelUnicodeText(const db::Query& formatted)
{
    QString text;
    // Every row and column is concatenated into one text, with no line breaks.
    for (int row = 0; row < formatted.rowCount(); ++row)
        for (int col = 0; col < formatted.fieldCount(); ++col)
            text += decodedText(formatted, row, col);
    return text;
}

} // namespace classic
