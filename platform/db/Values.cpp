/*
 * Converts between the server's text-format column values and QVariants, and turns QVariant
 * parameters into text to send. decode chooses by type OID: booleans and integers become
 * qlonglong, numeric and float types become double, and timestamps and dates are read in any of
 * the server's DateStyle layouts through parseStamp. bytea is unescaped and every other type
 * becomes a UTF-8 QString; timestamps can be memoized in a StampCache the caller supplies. encode
 * works the other way: it refuses NUL characters, lone surrogates, invalid UTF-8 and non-finite
 * numbers, then formats the value for its Type. oidOf picks the OID sent with each parameter, and
 * typeOfOid and nullOf map server types onto Type and a typed null.
 */
#include "platform/db/Values.h"

#include "platform/db/Pq.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace db::detail {

// Groups server OIDs into the coarse Type used elsewhere in this module. bool counts as Integer
// because decode yields 0 or 1 for it, and any OID not listed, 0 included, falls to Text.
Type typeOfOid(unsigned oid)
{
    switch (oid) {
    case BoolOid:
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        return Type::Integer;
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return Type::Float;
    case TimestampOid:
    case TimestamptzOid:
        return Type::DateTime;
    case DateOid:
        return Type::Date;
    case ByteaOid:
        return Type::Bytes;
    default:
        return Type::Text;
    }
}

// Returns a null QVariant that still carries a metatype, so a NULL integer column can be told
// apart from a NULL text one. Type::Null gives an invalid QVariant.
QVariant nullOf(Type type)
{
    switch (type) {
    case Type::Integer:
        return QVariant(QMetaType(QMetaType::LongLong));
    case Type::Float:
        return QVariant(QMetaType(QMetaType::Double));
    case Type::DateTime:
        return QVariant(QMetaType(QMetaType::QDateTime));
    case Type::Date:
        return QVariant(QMetaType(QMetaType::QDate));
    case Type::Bytes:
        return QVariant(QMetaType(QMetaType::QByteArray));
    case Type::Text:
        return QVariant(QMetaType(QMetaType::QString));
    case Type::Null:
        break;
    }
    return {};
}

// Parses the DateStyle setting case-insensitively, so "sql, dmy" gives Sql with dayFirst true. An
// unrecognised first word keeps the style of a default DateStyle, and only DMY sets dayFirst, so
// "ISO, YMD" leaves it false.
DateStyle DateStyle::fromSetting(const QString& setting)
{
    DateStyle ds;
    const QString s = setting.toUpper();
    if (s.startsWith(QLatin1String("SQL")))
        ds.style = Sql;
    else if (s.startsWith(QLatin1String("POSTGRES")))
        ds.style = Postgres;
    else if (s.startsWith(QLatin1String("GERMAN")))
        ds.style = German;
    ds.dayFirst = s.contains(QLatin1String("DMY"));
    return ds;
}

// ---- dates in, in any DateStyle ----------------------------------------------------------

namespace {

// One parsed date/time text. offsetSeconds is set only when the text carried a zone offset and
// keeps the sign as written: "+05:30" gives 19800.
struct Stamp {
    QDate date;
    QTime time;
    bool hasOffset = false;
    int offsetSeconds = 0;
};

// Reads digits at s[*pos]; false when there are none.
bool number(QByteArrayView s, qsizetype* pos, int* value, qsizetype* digits = nullptr)
{
    // At most nine digits are read so that v always fits an int (999999999). A longer run stops
    // there, and the digits left over make the caller's end-of-text check fail.
    qsizetype i = *pos;
    long long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - *pos < 9)
        v = v * 10 + (s[i++] - '0');
    if (i == *pos)
        return false;
    if (digits)
        *digits = i - *pos;
    *pos = i;
    *value = int(v);
    return true;
}

bool expect(QByteArrayView s, qsizetype* pos, char c)
{
    if (*pos < s.size() && s[*pos] == c) {
        ++*pos;
        return true;
    }
    return false;
}

// Matches the whole word against English abbreviations, ignoring case, so "dec" matches and
// "December" does not. 0 means the word is not a month, and parseStamp relies on that to find
// where the month stands.
int monthOf(QByteArrayView name)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int m = 0; m < 12; ++m)
        if (name.compare(QByteArrayView(names[m]), Qt::CaseInsensitive) == 0)
            return m + 1;
    return 0;
}

// "HH:MM:SS[.ffffff][+hh[:mm[:ss]]]" (the offset only in ISO output of timestamptz).
bool parseTime(QByteArrayView s, Stamp* out)
{
    // Each part must be present, and anything after the time or offset, such as a zone name, makes
    // the read fail. QTime's own check rejects values such as 25:00:00.
    qsizetype i = 0;
    int h, m, sec, ms = 0;
    if (!number(s, &i, &h) || !expect(s, &i, ':') || !number(s, &i, &m) || !expect(s, &i, ':')
        || !number(s, &i, &sec))
        return false;
    if (expect(s, &i, '.')) {
        int frac;
        qsizetype digits;
        if (!number(s, &i, &frac, &digits))
            return false;
        // The fraction is scaled to milliseconds by truncating, not rounding: ".5" becomes 500,
        // and ".1239" becomes 123.
        while (digits > 3) {
            frac /= 10;
            --digits;
        }
        while (digits < 3) {
            frac *= 10;
            ++digits;
        }
        ms = frac;
    }
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        const int sign = s[i++] == '-' ? -1 : 1;
        int oh = 0, om = 0, os = 0;
        if (!number(s, &i, &oh))
            return false;
        if (expect(s, &i, ':') && !number(s, &i, &om))
            return false;
        if (expect(s, &i, ':') && !number(s, &i, &os))
            return false;
        // The server writes offsets below 16 hours; anything else is not a time stamp of its.
        if (oh > 15 || om > 59 || os > 59)
            return false;
        out->hasOffset = true;
        out->offsetSeconds = sign * (oh * 3600 + om * 60 + os);
    }
    if (i != s.size())
        return false;
    out->time = QTime(h, m, sec, ms);
    return out->time.isValid();
}

// Splits on blanks.
QList<QByteArrayView> words(QByteArrayView s)
{
    // Only ' ' separates words. Runs of blanks collapse, and leading or trailing blanks produce no
    // empty words.
    QList<QByteArrayView> out;
    qsizetype i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        const qsizetype start = i;
        while (i < s.size() && s[i] != ' ')
            ++i;
        if (i > start)
            out.append(s.sliced(start, i - start));
    }
    return out;
}

// There is no bounds check, so the caller must make sure pos + n <= s.size(). parseIsoStamp checks
// the length first.
bool digitsAt(QByteArrayView s, qsizetype pos, qsizetype n, int* value)
{
    int v = 0;
    for (qsizetype i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    *value = v;
    return true;
}

// "YYYY-MM-DD[ HH:MM:SS...]", what the server writes in its default DateStyle; false when the
// text has another shape (then the general reader takes it).
bool parseIsoStamp(QByteArrayView s, Stamp* out, bool* shaped)
{
    *shaped = false;
    // shaped is set once the fixed layout matches, so a caller takes the result as final. An
    // impossible day such as month 02, day 30 then fails with no second try. Text ending in BC, or
    // words like "infinity", are left unshaped for the general reader.
    int y, mo, d;
    if (s.size() < 10 || s[4] != '-' || s[7] != '-' || (s.size() > 10 && s[10] != ' ') || s.endsWith("BC")
        || !digitsAt(s, 0, 4, &y) || !digitsAt(s, 5, 2, &mo) || !digitsAt(s, 8, 2, &d))
        return false;
    *shaped = true;
    out->date = QDate(y, mo, d);
    out->time = QTime(0, 0);
    if (!out->date.isValid())
        return false;
    // The time begins after the blank at index 10. A trailing "-08" becomes an offset of -28800
    // seconds.
    return s.size() == 10 || parseTime(s.sliced(11), out);
}

// Date and time as the server writes them in the given DateStyle, with an optional " BC".
bool parseStamp(QByteArrayView s, const DateStyle& ds, Stamp* out)
{
    // After an unshaped ISO attempt, out is reset so that no partial field leaks into the general
    // reader.
    if (ds.style == DateStyle::Iso) {
        bool shaped;
        const bool ok = parseIsoStamp(s, out, &shaped);
        if (shaped)
            return ok;
        *out = Stamp();
    }
    bool bc = false;
    if (s.endsWith(" BC")) {
        bc = true;
        s.chop(3);
    }
    const QList<QByteArrayView> w = words(s);
    if (w.isEmpty())
        return false;
    int y = 0, mo = 0, d = 0;
    qsizetype timeWord = -1;
    // A leading letter means Postgres style. In "Wed Dec 17 07:37:16 1997 PST", w[1] is a month,
    // so the day is w[2]. In "Wed 17 Dec ...", monthOf("17") is 0 and the month comes from w[2].
    // The time is always w[3] and the year w[4]; the zone word is not read.
    const char first = w[0][0];
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) {
        // Postgres style: "Wed Dec 17 07:37:16 1997 PST" or, day first, "Wed 17 Dec ...".
        if (w.size() < 5)
            return false;
        const bool monthFirst = monthOf(w[1]) != 0;
        mo = monthOf(monthFirst ? w[1] : w[2]);
        QByteArrayView day = monthFirst ? w[2] : w[1];
        qsizetype i = 0;
        if (!mo || !number(day, &i, &d) || i != day.size())
            return false;
        i = 0;
        if (!number(w[4], &i, &y) || i != w[4].size())
            return false;
        timeWord = 3;
    } else {
        // With '-', a first number of more than two digits means year first. '.' is always German
        // day.month.year. '/' and a short first number with '-' take the day-or-month order from
        // dayFirst: "12/17/1997" is month first unless DMY is set.
        QByteArrayView date = w[0];
        qsizetype i = 0, digits = 0;
        int a, b, c;
        if (!number(date, &i, &a, &digits) || i >= date.size())
            return false;
        const char sep = date[i++];
        if (!number(date, &i, &b) || !expect(date, &i, sep) || !number(date, &i, &c) || i != date.size())
            return false;
        if (sep == '-' && digits > 2) { // ISO: year first
            y = a, mo = b, d = c;
        } else if (sep == '.') { // German: day first always
            d = a, mo = b, y = c;
        } else if (sep == '/' || sep == '-') { // SQL, or a Postgres-style date
            y = c;
            if (ds.dayFirst)
                d = a, mo = b;
            else
                mo = a, d = b;
        } else {
            return false;
        }
        // The second word, if any, is the time; a zone word after it is ignored, so such values
        // get no offset.
        if (w.size() > 1)
            timeWord = 1;
    }
    // The year is negated for " BC". Qt has no year 0 and counts 1 BC as -1, which matches the
    // server's numbering.
    out->date = QDate(bc ? -y : y, mo, d);
    if (!out->date.isValid())
        return false;
    out->time = QTime(0, 0);
    return timeWord < 0 || parseTime(w[timeWord], out);
}

// from_chars does not depend on the locale, and the whole text must be used. The server's
// spellings NaN, Infinity and -Infinity are mapped by hand.
QVariant toDouble(QByteArrayView text)
{
    double d = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), d);
    if (error == std::errc() && end == text.end())
        return d;
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    if (error == std::errc::result_out_of_range) {
        // A numeric beyond a double: the nearest double (infinity, or zero for tiny values).
        // strtod in the C locale, whatever locale the application set; text ends in NUL.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return strtod_l(text.data(), nullptr, c);
    }
    // Any other text the parse cannot read gives 0.0, not a failure.
    return 0.0;
}

// Text that is not a whole, in-range integer, such as an overflowing value, gives 0.
qlonglong toLongLong(QByteArrayView text)
{
    qlonglong n = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), n);
    return error == std::errc() && end == text.end() ? n : 0;
}

// An offset is removed to reach UTC: 10:00:00+02 becomes 08:00 UTC, then local time. Without an
// offset, the wall time is kept as local time.
QDateTime toDateTime(QByteArrayView t, const DateStyle& style)
{
    Stamp s;
    if (!parseStamp(t, style, &s)) // 'infinity' and the like
        return QDateTime();
    if (s.hasOffset) // the same instant, in local time
        return QDateTime(s.date, s.time, Qt::UTC).addSecs(-s.offsetSeconds).toLocalTime();
    return QDateTime(s.date, s.time);
}

} // namespace

// text holds the value in text format with the given length. For bool, only "t" gives 1. The cache
// is keyed by the raw text and stops growing at StampCache::limit; after that it still answers
// hits, but new texts are parsed every time.
QVariant decode(unsigned oid, const char* text, int length, const DateStyle& style, StampCache* cache)
{
    const QByteArrayView t(text, length);
    switch (oid) {
    case BoolOid:
        return qlonglong(t == "t" ? 1 : 0);
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        return toLongLong(t);
    case NumericOid:
    case Float4Oid:
    case Float8Oid:
        return toDouble(t);
    case TimestampOid:
    case TimestamptzOid: {
        if (!cache)
            return toDateTime(t, style);
        const std::string_view key(text, size_t(length));
        if (const auto it = cache->values.find(key); it != cache->values.end())
            return it->second;
        QDateTime dt = toDateTime(t, style);
        if (cache->values.size() < StampCache::limit)
            cache->values.emplace(key, dt);
        return dt;
    }
    // Dates use the same reader. Text it cannot read, such as an infinite date, gives a null
    // QDate.
    case DateOid: {
        Stamp s;
        if (!parseStamp(t, style, &s))
            return QDate();
        return s.date;
    }
    // PQunescapeBytea decodes the server's escaped text and puts the decoded length in n. A null
    // result gives an empty QByteArray.
    case ByteaOid: {
        size_t n = 0;
        pq::Buffer<unsigned char> raw(PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &n));
        if (!raw)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char*>(raw.get()), qsizetype(n));
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

// ---- parameters out ----------------------------------------------------------------------

QString textFault(QStringView s)
{
    // Returns an empty string when the text is acceptable. Positions are 1-based in UTF-16 units,
    // so "a", NUL, "b" reports position 2. A high surrogate followed by a low one is skipped as a
    // pair.
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isNull())
            return QCoreApplication::translate("db", "contém o caractere nulo (U+0000) na posição %1").arg(i + 1);
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return QCoreApplication::translate("db", "contém um substituto UTF-16 isolado (U+%1) na posição %2")
                .arg(QString::number(c.unicode(), 16).toUpper())
                .arg(i + 1);
    }
    return {};
}

// Returns an empty string for well-formed UTF-8 with no NUL byte. Positions are 1-based byte
// offsets. A bad continuation byte is reported at its own position, but a sequence cut short by
// the end of the text is reported at its lead byte.
QString utf8Fault(QByteArrayView s)
{
    const auto bad = [&](qsizetype at) {
        return QCoreApplication::translate("db", "não é UTF-8 válido (byte 0x%1 na posição %2)")
            .arg(QString::number(uchar(s[at]), 16).toUpper().rightJustified(2, u'0'))
            .arg(at + 1);
    };
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const uchar b = uchar(s[i]);
        if (b == 0)
            return QCoreApplication::translate("db", "contém o caractere nulo (U+0000) na posição %1").arg(i + 1);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // Lead byte: sequence length and the range the second byte must fall in (this excludes
        // overlong forms, UTF-16 surrogates and code points past U+10FFFF).
        int len;
        uchar lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return bad(i);
        }
        for (int k = 1; k < len; ++k) {
            if (i + k >= n)
                return bad(i);
            const uchar c = uchar(s[i + k]);
            if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF))
                return bad(i + k);
        }
        i += len;
    }
    return {};
}

namespace {

QString notFinite(double d)
{
    return QCoreApplication::translate("db", "número não finito (%1)")
        .arg(std::isnan(d) ? QStringLiteral("NaN") : d > 0 ? QCoreApplication::translate("db", "+infinito") : QCoreApplication::translate("db", "-infinito"));
}

// QByteArray and QChar count as strings, so they also get the text checks and the rule that an
// empty value is sent as NULL.
bool isString(const QVariant& v)
{
    const int id = v.typeId();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

// Writes only the year's size, padded to four digits. Callers add " BC" for negative years.
QByteArray dateText(const QDate& d)
{
    // The server wants a positive year and " BC"; Qt counts 1 BC as year -1.
    const int y = d.year();
    QByteArray out = QByteArray::number(std::abs(y)).rightJustified(4, '0') + '-'
        + QByteArray::number(d.month()).rightJustified(2, '0') + '-'
        + QByteArray::number(d.day()).rightJustified(2, '0');
    return out;
}

// Keeps millisecond precision and writes no zone, so the text is wall time in local time
// (readDateTime converts to local first).
QByteArray stampText(const QDateTime& dt)
{
    const QDate d = dt.date();
    QByteArray out = dateText(d) + ' ' + dt.time().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    if (d.year() < 0)
        out += " BC";
    return out;
}

// A QDate becomes local midnight and a string must be ISO, with optional milliseconds. Other
// types, or a text that cannot be read, give false.
bool readDateTime(const QVariant& v, QDateTime* out)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        *out = v.toDateTime().toLocalTime();
        break;
    case QMetaType::QDate:
        *out = v.toDate().startOfDay();
        break;
    case QMetaType::QString:
        *out = QDateTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
        break;
    default:
        return false;
    }
    return out->isValid();
}

// A QDateTime gives the date of its local time.
bool readDate(const QVariant& v, QDate* out)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        *out = v.toDate();
        break;
    case QMetaType::QDateTime:
        *out = v.toDateTime().toLocalTime().date();
        break;
    case QMetaType::QString:
        *out = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
        break;
    default:
        return false;
    }
    return out->isValid();
}

// Integers go as int8 so that any qlonglong fits. Text and Null return 0, which leaves the type
// for the server to infer.
unsigned oidOf(Type type)
{
    switch (type) {
    case Type::Integer:
        return Int8Oid;
    // Numbers travel as numeric, the server's counterpart of Oracle's NUMBER: it converts
    // implicitly to the numeric, integer and float parameters of server functions and keeps
    // indexes on numeric columns usable, which a float8 parameter does not.
    case Type::Float:
        return NumericOid;
    case Type::DateTime:
        return TimestampOid;
    case Type::Date:
        return DateOid;
    case Type::Bytes:
        return ByteaOid;
    // Text goes untyped, as a quoted literal in the statement would: the server gives it the
    // type its place needs (a number column, a date column), as Oracle converts a string bind.
    case Type::Text:
    case Type::Null:
        break;
    }
    return 0;
}

} // namespace

// out->oid is set even when the value goes as NULL. A NULL is sent for Type::Null, a null
// QVariant, or a null QDate or QDateTime. Only refuse fills *why; a failed conversion returns
// false and leaves *why as it was.
bool encode(const QVariant& v, Type type, Encoded* out, QString* why)
{
    *out = Encoded();
    out->oid = oidOf(type);
    QString fault;
    const auto refuse = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const bool nullDate = (v.typeId() == QMetaType::QDate && v.toDate().isNull())
        || (v.typeId() == QMetaType::QDateTime && v.toDateTime().isNull());
    if (type == Type::Null || v.isNull() || nullDate) {
        out->null = true;
        return true;
    }
    // Text that the server would get cut short (NUL) or with replacement characters is refused
    // whatever type it is bound as; bytes are bytes.
    if (type != Type::Bytes) {
        switch (v.typeId()) {
        case QMetaType::QString:
            fault = textFault(*static_cast<const QString*>(v.constData()));
            break;
        case QMetaType::QByteArray:
            fault = utf8Fault(*static_cast<const QByteArray*>(v.constData()));
            break;
        case QMetaType::QChar:
            fault = textFault(QString(v.toChar()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            if (!std::isfinite(v.toDouble()))
                fault = notFinite(v.toDouble());
            break;
        default:
            break;
        }
        if (!fault.isEmpty())
            return refuse(isString(v) ? QCoreApplication::translate("db", "o texto %1").arg(fault) : fault);
    }
    // An empty string goes as NULL whatever type it is bound as: "" bound as Integer becomes NULL,
    // not a conversion error.
    if (isString(v) && type != Type::Bytes && v.toString().isEmpty()) {
        out->null = true;
        return true;
    }
    bool ok = true;
    switch (type) {
    case Type::Text:
        if (!isString(v) && !v.canConvert(QMetaType(QMetaType::QString)))
            return false;
        out->bytes = v.toString().toUtf8();
        break;
    case Type::Integer: {
        qlonglong n = 0;
        // A double is rounded to the nearest integer, so 2.5 gives 3. The bound 9.2e18 stays under
        // the largest qlonglong (about 9.22e18). Strings are trimmed, so " 42 " gives 42.
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            ok = std::isfinite(d) && std::fabs(d) < 9.2e18;
            n = ok ? std::llround(d) : 0;
        } else if (v.typeId() == QMetaType::QString) {
            n = v.toString().trimmed().toLongLong(&ok);
        } else if (v.typeId() == QMetaType::Bool) {
            n = v.toBool() ? 1 : 0;
        } else {
            n = v.toLongLong(&ok);
        }
        out->bytes = QByteArray::number(n);
        break;
    }
    case Type::Float: {
        const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok)
                                                           : v.toDouble(&ok);
        // NaN and the infinities would be stored as such and later printed as "nan".
        if (ok && !std::isfinite(d))
            return refuse(notFinite(d));
        // The shortest text that reads back to the same double.
        out->bytes = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        break;
    }
    case Type::DateTime: {
        QDateTime dt;
        ok = readDateTime(v, &dt);
        out->bytes = ok ? stampText(dt) : QByteArray();
        break;
    }
    case Type::Date: {
        QDate d;
        ok = readDate(v, &d);
        if (ok) {
            out->bytes = dateText(d);
            if (d.year() < 0)
                out->bytes += " BC";
        }
        break;
    }
    // Bytes go in binary format (format 1). A null QByteArray becomes NULL, while an empty but
    // non-null one stays a value.
    case Type::Bytes:
        out->bytes = v.toByteArray();
        out->null = out->bytes.isNull();
        out->format = 1;
        break;
    case Type::Null:
        break;
    }
    return ok;
}

} // namespace db::detail
