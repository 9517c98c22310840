// The named-bind parser over any statement text. The first byte chooses how the rest becomes
// text: UTF-8 (invalid sequences replaced) or raw UTF-16 code units (lone surrogates included).
#include "platform/db/Database.h"
#include "FuzzSupport.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    const QString sql = data[0] & 1 ? QString(reinterpret_cast<const QChar*>(rest), n / 2)
                                    : QString::fromUtf8(rest, n);
    const db::ParsedSql parsed = db::parseBinds(sql);

    // Each name once, by the key bind() looks names up with; none empty.
    QSet<QString> keys;
    for (const QString& name : parsed.names) {
        FUZZ_CHECK(!name.isEmpty());
        FUZZ_CHECK(!keys.contains(db::bindKey(name)));
        keys.insert(db::bindKey(name));
    }
    // What the server gets holds no bind any more: the rewrite did not move a quote, comment or
    // bracket boundary, so the server reads the text as the parser did.
    FUZZ_CHECK(db::parseBinds(parsed.sql).names.isEmpty());
    return 0;
}
