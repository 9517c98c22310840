/*
 * Text and number helpers. plainNumber writes numbers with a point for statements and stored
 * texts, displayNumber uses the module's decimal separator for display, and fileNamePart reduces a
 * stored name to a bare file name.
 */
#include "shell/Text.h"

#include "shell/Globals.h"

#include <QFileInfo>
#include <QLocale>

#include <charconv>
#include <cmath>

namespace text {

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    // Only code units at or below U+0020 count as blanks, so a non-breaking space (U+00A0) is
    // kept.
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

QString plainNumber(double v)
{
    // 9.0e15 is below 2^53, so the cast is exact: 3.0 gives "3", while 2.5 falls through to the
    // shortest form.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        return QString::number(qlonglong(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString plainNumber(float v)
{
    // 1.0e7 is below 2^24, within the float's range of exact whole numbers.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1.0e7f)
        return QString::number(qlonglong(v));
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString plainNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::Float)
        return plainNumber(v.toFloat());
    bool ok = false;
    const double d = v.toDouble(&ok);
    // A non-numeric text such as " abc " comes back trimmed as "abc".
    if (!ok)
        return v.toString().trimmed();
    return plainNumber(d);
}

QString displayNumber(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qlonglong>(v));
    QString s = QString::number(v, 'g', 15);
    const QChar point = shell::formatSettings().decimalSeparator;
    if (point != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), point);
    return s;
}

QString fileNamePart(const QString& name)
{
    QString n = name.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    n = QFileInfo(n).fileName();
    if (n == QLatin1String(".") || n == QLatin1String(".."))
        n.clear();
    return n;
}

} // namespace text
