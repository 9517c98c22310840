#include "lookup/LookupStatement.h"

#include "platform/Errors.h"
#include "shell/Globals.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <cmath>

namespace lookup {

namespace {

    const QString kCrLf = QStringLiteral("\r\n");

    // The caller's columns renamed to the shown names, so that quoted shown names work.
    QString renamed(const QStringList& shownNames)
    {
        if (shownNames.isEmpty())
            return {};
        QStringList quoted;
        quoted.reserve(shownNames.size());
        for (const QString& n : shownNames)
            quoted << QuoteIdentifier(n);
        return QLatin1Char('(') + quoted.join(QLatin1String(", ")) + QLatin1Char(')');
    }

    bool isLike(const QString& operador)
    {
        return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado")
            || operador == QLatin1String("Finalizado");
    }

    // Copy of s from the 0-based index from, up to (not including) to; empty when to <= from.
    QString span(const QString& s, qsizetype from, qsizetype to)
    {
        from = std::max<qsizetype>(from, 0);
        to = std::min(to, s.size());
        return to > from ? s.mid(from, to - from) : QString();
    }

} // namespace

const QStringList& Operators2()
{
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
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

Comparison Predicado(const QString& operador, const QString& valor)
{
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
    if (plain.contains(operador))
        return { operador + QLatin1Char(' ') + bind, v };
    throw app::Error(QCoreApplication::translate("lookup", "Operador de pesquisa desconhecido: %1").arg(operador));
}

SearchCondition BuildSearchCondition(
    const QString& column, db::Type columnType, CaseMode mode, const QString& operador, const QString& typed)
{
    const bool asText = mode != CaseMode::Identical || isLike(operador);
    QString col = QuoteIdentifier(column);
    if (asText && columnType != db::Type::Text)
        col = QLatin1String("CAST(") + col + QLatin1String(" AS text)");
    QString expression, value;
    switch (mode) {
    case CaseMode::Upper:
        expression = QLatin1String("Upper(") + col + QLatin1Char(')');
        value = typed.toUpper();
        break;
    case CaseMode::Lower:
        expression = QLatin1String("Lower(") + col + QLatin1Char(')');
        value = typed.toLower();
        break;
    case CaseMode::Identical:
        expression = col;
        value = typed;
        break;
    }
    const Comparison c = Predicado(operador, value);
    return { QLatin1String("WHERE ") + expression + QLatin1Char(' ') + c.sql, c.value };
}

int LastLineContaining(const QStringList& lines, const QString& text)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (lines.at(i).contains(text))
            return int(i);
    return 0;
}

void PutWhereLine(QStringList& lines, const QString& whereLine)
{
    const int w = LastLineContaining(lines, WhereMarker);
    const int o = LastLineContaining(lines, OrderByMarker);
    if (o > w)
        lines.remove(w, o - w);
    lines.insert(w, WhereMarker);
    lines.insert(w + 1, whereLine);
}

void PutOrderByLine(QStringList& lines, const QString& orderByLine)
{
    const int o = LastLineContaining(lines, OrderByMarker);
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
    return { QStringLiteral("SELECT T.*  FROM ("), sql, QLatin1String(") T") + renamed(shownNames) + QLatin1Char(' '),
        WhereMarker, OrderByMarker };
}

QString DescribeStatement(const QString& sql)
{
    return QLatin1String("SELECT * FROM (\n") + sql + QLatin1String("\n) PESQUISA LIMIT 0");
}

QString SortStatement(const QString& s, const QString& column)
{
    // Positions are 0-based here; the search ignores case and looks anywhere in the text.
    const qsizetype w = s.indexOf(QLatin1String("where"), 0, Qt::CaseInsensitive);
    const qsizetype o = s.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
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
    const QString direction = s.contains(QLatin1String(" order by ") + column + ascending)
        ? QStringLiteral(" DESC /* ORDER DESC */")
        : ascending;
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
        return value.toString();
    }
}

} // namespace lookup
