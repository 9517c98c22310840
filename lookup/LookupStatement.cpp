/*
 * Builds SQL text for the lookup dialogs from plain strings. It wraps a caller's statement in a
 * derived table with marker comment lines, builds a search predicate whose typed value travels as
 * a bind value, and rewrites ORDER BY parts. Statements are QStringList lines: WrapStatement or
 * ReportBaseStatement produce them, and PutWhereLine and PutOrderByLine then find the markers with
 * LastLineContaining and splice lines at them. BuildSearchCondition takes the operator's SQL from
 * Predicado and, for numbers and dates, uses ShownTextExpression (built on ToCharPattern and the
 * shell format settings) and ServerValueText. ValueText formats values on the client with the same
 * decimal separator and short date format.
 */
#include "lookup/LookupStatement.h"

#include "platform/Errors.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <cmath>

namespace lookup {

namespace {

    // SortStatement drops this many characters from the end of its input as the last line's
    // ending.
    const QString kCrLf = QStringLiteral("\r\n");

    // The caller's columns renamed to the shown names, so that quoted shown names work.
    QString renamed(const QStringList& shownNames)
    {
        // With no names there is no column list, so the derived table keeps the caller's own
        // column names.
        if (shownNames.isEmpty())
            return {};
        QStringList quoted;
        quoted.reserve(shownNames.size());
        for (const QString& n : shownNames)
            quoted << QuoteIdentifier(n);
        // Example: {"CODIGO", "NOME"} gives ("CODIGO", "NOME").
        return QLatin1Char('(') + quoted.join(QLatin1String(", ")) + QLatin1Char(')');
    }

    bool isLike(const QString& operador)
    {
        // Only these three operators become LIKE patterns; the others compare the value as it is.
        return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado")
            || operador == QLatin1String("Finalizado");
    }

    // Copy of s from the 0-based index from, up to (not including) to; empty when to <= from.
    QString span(const QString& s, qsizetype from, qsizetype to)
    {
        // Out-of-range bounds are clamped: span("abc", -2, 10) gives "abc".
        from = std::max<qsizetype>(from, 0);
        to = std::min(to, s.size());
        return to > from ? s.mid(from, to - from) : QString();
    }

} // namespace

const QStringList& Operators2()
{
    // Same entries as Operators5 in another order, so a 1-based position names different
    // operators: 1 is "Contendo" here but "Iniciado" there.
    static const QStringList list = { QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
        QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
        QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>") };
    return list;
}

const QStringList& Operators5()
{
    static const QStringList list = { QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
        QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
        QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>") };
    return list;
}

QString QuoteIdentifier(const QString& name)
{
    QString n = name;
    // Example: a"b becomes "a""b".
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

Comparison Predicado(const QString& operador, const QString& valor)
{
    // The value is trimmed before it becomes a pattern or a bound value.
    const QString v = valor.trimmed();
    const QString bind = QLatin1Char(':') + SearchBind;
    // No escape character: a backslash is a plain character, as in the plant's Oracle LIKE.
    const QString like = QLatin1String("LIKE ") + bind + QLatin1String(" ESCAPE ''");
    if (operador == QLatin1String("Contendo"))
        return { like, QLatin1Char('%') + v + QLatin1Char('%') };
    if (operador == QLatin1String("Iniciado"))
        return { like, v + QLatin1Char('%') };
    if (operador == QLatin1String("Finalizado"))
        return { like, QLatin1Char('%') + v };
    static const QStringList plain = { QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
        QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>") };
    // Only one of these six fixed strings is written into the SQL text; the value itself stays in
    // the bind.
    if (plain.contains(operador))
        return { operador + QLatin1Char(' ') + bind, v };
    // Any other operator, including an empty one, throws instead of producing SQL.
    throw app::Error(
        QCoreApplication::translate("lookup", "Operador de pesquisa desconhecido: %1").arg(operador));
}

SearchCondition BuildSearchCondition(
    const QString& column, db::Type columnType, CaseMode mode, const QString& operador, const QString& typed)
{
    const QString col = QuoteIdentifier(column);
    const bool number = columnType == db::Type::Integer || columnType == db::Type::Float;
    const bool date = columnType == db::Type::Date || columnType == db::Type::DateTime;
    // Ordering operators on numbers and dates bind the server form: with a comma separator, typed
    // "1,5" is bound as 1.5.
    if ((number || date) && !isLike(operador)) {
        // Compared as a number or a date, whatever the case mode.
        const Comparison c = Predicado(operador, ServerValueText(typed, columnType));
        return { QLatin1String("WHERE ") + col + QLatin1Char(' ') + c.sql, c.value };
    }
    // Wraps an expression in Upper() or Lower() for those modes and leaves it unchanged for
    // Identical.
    const auto cased = [mode](const QString& expression) -> QString {
        switch (mode) {
        case CaseMode::Upper:
            return QLatin1String("Upper(") + expression + QLatin1Char(')');
        case CaseMode::Lower:
            return QLatin1String("Lower(") + expression + QLatin1Char(')');
        case CaseMode::Identical:
            break;
        }
        return expression;
    };
    // The value is cased like the expression, so Upper mode compares Upper(col) with an
    // upper-cased pattern.
    const QString value = mode == CaseMode::Upper ? typed.toUpper()
        : mode == CaseMode::Lower                 ? typed.toLower()
                                                  : typed;
    const Comparison c = Predicado(operador, value);
    // Reached here only by LIKE operators, since other operators on numbers and dates returned
    // above. The one bind is used twice, once against the shown text and once against the cast
    // server text.
    if (number || date) {
        // A pattern matches the text the grid shows or the server's own text.
        return { QLatin1String("WHERE (") + cased(ShownTextExpression(col, columnType)) + QLatin1Char(' ')
                + c.sql + QLatin1String(" OR ")
                + cased(QLatin1String("CAST(") + col + QLatin1String(" AS text)")) + QLatin1Char(' ') + c.sql
                + QLatin1Char(')'),
            c.value };
    }
    // Case folding and LIKE both need text, so a column of another non-text type is cast. A text
    // column, or any column under Identical with an ordering operator, is compared as it is.
    const bool asText = mode != CaseMode::Identical || isLike(operador);
    const QString expression = asText && columnType != db::Type::Text
        ? QLatin1String("CAST(") + col + QLatin1String(" AS text)")
        : col;
    return { QLatin1String("WHERE ") + cased(expression) + QLatin1Char(' ') + c.sql, c.value };
}

QString ToCharPattern(const QString& qtFormat)
{
    QString out;
    QString literal; // letters that are no field, quoted for to_char
    const auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            out += QLatin1Char('"') + literal + QLatin1Char('"');
            literal.clear();
        }
    };
    // Walks the format in runs of one repeated character. Example: "d 'de' MMMM" gives FMDD "de"
    // TMMonth; the space passes through and the quoted word becomes a literal.
    for (qsizetype i = 0; i < qtFormat.size();) {
        const QChar ch = qtFormat.at(i);
        // An empty quote pair ('') adds one quote to the literal. An unclosed quote takes the rest
        // of the format as text.
        if (ch == QLatin1Char('\'')) { // quoted text; '' is a quote
            const qsizetype close = qtFormat.indexOf(QLatin1Char('\''), i + 1);
            const QString quoted = close < 0 ? qtFormat.mid(i + 1) : qtFormat.mid(i + 1, close - i - 1);
            literal += quoted.isEmpty() && close >= 0 ? QStringLiteral("'") : quoted;
            i = close < 0 ? qtFormat.size() : close + 1;
            continue;
        }
        qsizetype run = 1;
        while (i + run < qtFormat.size() && qtFormat.at(i + run) == ch)
            ++run;
        QString field;
        switch (ch.unicode()) {
        case 'd':
            // In PostgreSQL to_char, FM drops padding for the one-letter Qt forms, and TM gives
            // translated day and month names.
            field = run == 1 ? QStringLiteral("FMDD")
                : run == 2   ? QStringLiteral("DD")
                : run == 3   ? QStringLiteral("TMDy")
                             : QStringLiteral("TMDay");
            break;
        case 'M':
            field = run == 1 ? QStringLiteral("FMMM")
                : run == 2   ? QStringLiteral("MM")
                : run == 3   ? QStringLiteral("TMMon")
                             : QStringLiteral("TMMonth");
            break;
        case 'y':
            // Both y and yy give a two-digit year; any longer run gives four digits.
            field = run <= 2 ? QStringLiteral("YY") : QStringLiteral("YYYY");
            break;
        case 'h':
        case 'H':
            field = run == 1 ? QStringLiteral("FMHH24") : QStringLiteral("HH24");
            break;
        case 'm':
            field = run == 1 ? QStringLiteral("FMMI") : QStringLiteral("MI");
            break;
        case 's':
            field = run == 1 ? QStringLiteral("FMSS") : QStringLiteral("SS");
            break;
        case 'z':
            // z gives milliseconds whatever the run length.
            field = QStringLiteral("MS");
            break;
        default:
            break;
        }
        if (field.isEmpty()) {
            const QString text(run, ch);
            // Unmapped letters are kept inside a quoted literal so to_char does not read them as
            // fields, and a double quote is escaped with a backslash.
            if (ch.isLetter() || ch == QLatin1Char('"')) {
                literal += ch == QLatin1Char('"') ? QStringLiteral("\\\"").repeated(run) : text;
            } else {
                // Other characters end the current literal and pass through unquoted.
                flushLiteral();
                out += text;
            }
        } else {
            flushLiteral();
            out += field;
        }
        i += run;
    }
    flushLiteral();
    return out;
}

QString ShownTextExpression(const QString& quotedColumn, db::Type type)
{
    // Turns text into an SQL string literal by doubling single quotes.
    const auto sqlText = [](const QString& text) {
        QString t = text;
        return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    };
    const shell::FormatSettings& f = shell::formatSettings();
    switch (type) {
    case db::Type::Float: {
        const QString text
            = QLatin1String("CAST(CAST(") + quotedColumn + QLatin1String(" AS double precision) AS text)");
        // Example: with a comma separator, 1.5 is shown as 1,5 by replacing the point.
        if (f.decimalSeparator == QLatin1Char('.'))
            return text;
        return QLatin1String("replace(") + text + QLatin1String(", '.', ") + sqlText(f.decimalSeparator)
            + QLatin1Char(')');
    }
    case db::Type::Date:
        return QLatin1String("to_char(") + quotedColumn + QLatin1String(", ")
            + sqlText(ToCharPattern(f.shortDateFormat)) + QLatin1Char(')');
    case db::Type::DateTime:
        // The time only when it is not midnight.
        return QLatin1String("to_char(") + quotedColumn + QLatin1String(", ")
            + sqlText(ToCharPattern(f.shortDateFormat)) + QLatin1String(") || CASE WHEN CAST(") + quotedColumn
            + QLatin1String(" AS time) = TIME '00:00' THEN '' ELSE to_char(") + quotedColumn
            + QLatin1String(", ") + sqlText(QLatin1Char(' ') + ToCharPattern(f.longTimeFormat))
            + QLatin1String(") END");
    default:
        return QLatin1String("CAST(") + quotedColumn + QLatin1String(" AS text)");
    }
}

QString ServerValueText(const QString& typed, db::Type type)
{
    const shell::FormatSettings& f = shell::formatSettings();
    // The trimmed text is used only for parsing; text that fails to parse is returned as typed,
    // untrimmed.
    const QString t = typed.trimmed();
    switch (type) {
    case db::Type::Integer:
    case db::Type::Float: {
        QString v = t;
        return f.decimalSeparator == QLatin1Char('.') ? v : v.replace(f.decimalSeparator, QLatin1Char('.'));
    }
    case db::Type::Date:
    case db::Type::DateTime: {
        // The shown form, or a day or month written with one digit.
        QString lenient = f.shortDateFormat;
        // Replacing dd with d and MM with M lets Qt's parser accept a day or month written with
        // one or two digits.
        lenient.replace(QLatin1String("dd"), QLatin1String("d"))
            .replace(QLatin1String("MM"), QLatin1String("M"));
        if (type == db::Type::DateTime) {
            // A date-time first tries the date with the long time, then falls back to a date
            // alone.
            for (const QString& date : { f.shortDateFormat, lenient }) {
                const QDateTime dt = QDateTime::fromString(t, date + QLatin1Char(' ') + f.longTimeFormat);
                if (dt.isValid())
                    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            }
        }
        for (const QString& date : { f.shortDateFormat, lenient }) {
            const QDate d = QDate::fromString(t, date);
            if (d.isValid())
                return d.toString(QStringLiteral("yyyy-MM-dd"));
        }
        return typed; // the server's own form
    }
    default:
        return typed;
    }
}

int LastLineContaining(const QStringList& lines, const QString& text)
{
    // Searches from the end. A missing text gives 0, the same as a match on the first line.
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).contains(text))
            return int(i);
    return 0;
}

void PutWhereLine(QStringList& lines, const QString& whereLine)
{
    const int w = LastLineContaining(lines, WhereMarker);
    const int o = LastLineContaining(lines, OrderByMarker);
    // Removes the lines from the WHERE marker up to the ORDER BY marker, old WHERE line included.
    // Example: with the markers at 3 and 4, only the marker is removed; it is then inserted again
    // at 3 with whereLine at 4.
    if (o > w)
        lines.remove(w, o - w);
    lines.insert(w, WhereMarker);
    lines.insert(w + 1, whereLine);
}

void PutOrderByLine(QStringList& lines, const QString& orderByLine)
{
    const int o = LastLineContaining(lines, OrderByMarker);
    // Drops everything from the ORDER BY marker on, any old order line included. Without a marker,
    // o is 0 and the whole list is replaced.
    lines.resize(o);
    lines << OrderByMarker << orderByLine;
}

QString OrderByLine(const QString& column) { return QLatin1String("ORDER BY ") + QuoteIdentifier(column); }

QStringList WrapStatement(const QString& sql, const QStringList& shownNames, const QString& orderField)
{
    QStringList lines = { QStringLiteral("SELECT * FROM ("), sql,
        QLatin1String(") PESQUISA") + renamed(shownNames), WhereMarker, OrderByMarker };
    if (!orderField.trimmed().isEmpty())
        lines << OrderByLine(orderField.trimmed());
    return lines;
}

QStringList ReportBaseStatement(const QString& sql, const QStringList& shownNames)
{
    return { QStringLiteral("SELECT T.*  FROM ("), sql,
        QLatin1String(") T") + renamed(shownNames) + QLatin1Char(' '), WhereMarker, OrderByMarker };
}

QString DescribeStatement(const QString& sql)
{
    // LIMIT 0 returns the column names and types without fetching rows.
    return QLatin1String("SELECT * FROM (\n") + sql + QLatin1String("\n) PESQUISA LIMIT 0");
}

QString SortStatement(const QString& s, const QString& column)
{
    // Positions are 0-based here; the search ignores case and looks anywhere in the text.
    const qsizetype w = s.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const qsizetype o = s.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    // The last two characters are dropped from the WHERE or ORDER text whatever they are.
    const qsizetype end = s.size() - kCrLf.size(); // without the CR LF of the last line
    QString head = s, whereText, orderText;
    // Each keyword is skipped with the one character after it.
    if (w >= 0 && o < 0) {
        whereText = span(s, w + 6, end);
        head = s.left(w);
    } else if (w < 0 && o >= 0) {
        orderText = span(s, o + 9, end);
        head = s.left(o);
    } else if (w >= 0 && o >= 0) {
        whereText = span(s, w + 6, o);
        orderText = span(s, o + 9, end);
        head = s.left(w);
    }

    QString n = head;
    if (!whereText.trimmed().isEmpty())
        n += QLatin1String(" where ") + whereText.trimmed();
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    // column is matched raw, not quoted. Repeated clicks alternate: plain order gives ASC, an ASC
    // order gives DESC, and since the DESC text does not contain the ASC marker, the next click
    // gives ASC again.
    const QString direction = s.contains(QLatin1String(" order by ") + column + ascending)
        ? QStringLiteral(" DESC /* ORDER DESC */")
        : ascending;
    // orderText keeps any direction text, so only an order clause naming exactly column, with
    // nothing after it, leaves the result without an order.
    if (orderText != column)
        n += QLatin1String(" order by ") + column + direction;
    return n;
}

QString ValueText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole values below 1e15 print as integers, so 3.0 gives "3". Otherwise 'g' with 15
        // digits is used, e.g. 1.5 gives "1,5" with a comma separator.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(qlonglong(d));
        QString t = QString::number(d, 'g', 15);
        return t.replace(QLatin1Char('.'), shell::formatSettings().decimalSeparator);
    }
    case QMetaType::QDate:
        return value.toDate().toString(shell::formatSettings().shortDateFormat);
    case QMetaType::QDateTime:
        return shell::dateTimeToText(value.toDateTime());
    default:
        // Any other type uses QVariant::toString.
        return value.toString();
    }
}

} // namespace lookup
