// The parameter encoder: byte 0 picks the parameter type, byte 1 the kind of value the caller
// holds, the rest makes the value. Whatever it accepts reaches the server unchanged.
#include "platform/db/Values.h"
#include "FuzzSupport.h"

#include <QDate>
#include <QDateTime>

#include <charconv>
#include <cmath>
#include <cstring>

using namespace db::detail;

namespace {

// Copies at most sizeof(T) input bytes into a zeroed T. For example, with 3 bytes and a double,
// the first 3 bytes come from the input and the other 5 stay zero.
template <typename T>
T raw(const char* p, qsizetype n)
{
    T v{};
    std::memcpy(&v, p, std::min<size_t>(sizeof v, size_t(n)));
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The modulo picks one of 7 parameter types from byte 0 and, below, one of 9 value kinds from
    // byte 1.
    const db::Type type = db::Type(data[0] % 7);
    const char* p = reinterpret_cast<const char*>(data + 2);
    const qsizetype n = qsizetype(size - 2);
    QVariant v;
    switch (data[1] % 9) {
    case 0: v = QString::fromUtf8(p, n); break;
    case 1: v = QString(reinterpret_cast<const QChar*>(p), n / 2); break;
    case 2: v = QByteArray(p, n); break;
    case 3: v = raw<double>(p, n); break;
    case 4: v = raw<qlonglong>(p, n); break;
    case 5: v = QDate::fromJulianDay(raw<qint32>(p, n)); break;
    // The remainder keeps the millisecond count below 2^50 in magnitude, with its sign kept.
    case 6: v = QDateTime::fromMSecsSinceEpoch(raw<qint64>(p, n) % (qint64(1) << 50), Qt::UTC); break;
    case 7: v = n > 0 && (p[0] & 1); break;
    default: v = QChar(raw<char16_t>(p, n)); break;
    }

    Encoded e;
    QString why;
    const bool ok = encode(v, type, &e, &why);
    // A refused value or a NULL result has no bytes to check. On success, why must stay empty.
    if (!ok || e.null)
        return 0;
    FUZZ_CHECK(why.isEmpty());
    const QByteArrayView bytes(e.bytes);
    const char* end = bytes.data() + bytes.size();
    // Text must be exactly the UTF-8 of the value. Integer and float text must parse to its last
    // byte, and a float must be finite. Dates must be non-empty valid UTF-8. The other types are
    // not checked.
    switch (type) {
    case db::Type::Text:
        FUZZ_CHECK(utf8Fault(bytes).isEmpty()); // no NUL, valid UTF-8: stored as it was given
        FUZZ_CHECK(e.bytes == v.toString().toUtf8());
        break;
    case db::Type::Integer: {
        qlonglong i = 0;
        FUZZ_CHECK(std::from_chars(bytes.data(), end, i).ptr == end);
        break;
    }
    case db::Type::Float: {
        double d = 0;
        const auto r = std::from_chars(bytes.data(), end, d);
        FUZZ_CHECK(r.ptr == end && std::isfinite(d));
        break;
    }
    case db::Type::Date:
    case db::Type::DateTime:
        FUZZ_CHECK(utf8Fault(bytes).isEmpty() && !bytes.isEmpty());
        break;
    default:
        break;
    }
    return 0;
}
