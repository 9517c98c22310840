// The server-text value decoder: byte 0 picks the column type, byte 1 the DateStyle, the rest
// is the value's text, NUL-terminated as libpq hands it over.
#include "platform/db/Values.h"
#include "FuzzSupport.h"

#include <vector>

using namespace db::detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const unsigned oids[] = {BoolOid, ByteaOid, Int8Oid, Int2Oid, Int4Oid, TextOid, Float4Oid,
                                    Float8Oid, UnknownOid, DateOid, TimestampOid, TimestamptzOid,
                                    NumericOid, 1043 /* varchar */};
    static const char* const styles[] = {"ISO, MDY", "ISO, DMY", "SQL, MDY", "SQL, DMY",
                                         "Postgres, MDY", "Postgres, DMY", "German, DMY"};
    if (size < 2)
        return 0;
    const unsigned oid = oids[data[0] % std::size(oids)];
    const DateStyle style = DateStyle::fromSetting(QString::fromLatin1(styles[data[1] % std::size(styles)]));
    std::vector<char> text(data + 2, data + size);
    const int length = int(text.size());
    text.push_back('\0');

    const QVariant plain = decode(oid, text.data(), length, style);
    FUZZ_CHECK(plain.metaType() == nullOf(typeOfOid(oid)).metaType());
    if (oid == TimestampOid || oid == TimestamptzOid) {
        StampCache cache;
        FUZZ_CHECK(decode(oid, text.data(), length, style, &cache) == plain);
        FUZZ_CHECK(decode(oid, text.data(), length, style, &cache) == plain); // from the cache
    }
    return 0;
}
