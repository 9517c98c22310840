#pragma once
// Values between Qt and the server's text format: parameters out, column values in.
// Internal to platform/db. Pure functions, any thread.
#include "platform/db/Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariant>

#include <string_view>
#include <unordered_map>

namespace db::detail {

// Type OIDs of the built-in types we convert (pg_type.h).
enum Oid : unsigned {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    Float4Oid = 700,
    Float8Oid = 701,
    UnknownOid = 705,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700,
};

// The layer's kind of a column of the given type.
Type typeOfOid(unsigned oid);
// A null of the Qt type that the column's values have (so callers can still see the type).
QVariant nullOf(Type type);

// How the server writes dates: the session's DateStyle ("ISO, MDY", "SQL, DMY", ...).
struct DateStyle {
    enum Style { Iso, Sql, Postgres, German } style = Iso;
    bool dayFirst = false;
    static DateStyle fromSetting(const QString& setting);
};

// Time stamps already read from one result, by their text (views into the result, so the cache
// must not outlive it). Building a local QDateTime makes Qt and the C library look up the zone
// offset, and with TZ unset the C library checks /etc/localtime on each look-up: that was most
// of the time of loading a list. A value that occurs again in the result is copied instead.
struct StampCache {
    std::unordered_map<std::string_view, QDateTime> values;
    static constexpr size_t limit = 65536;
};

// A non-null column value from its text form. text[length] is '\0', as libpq guarantees. Text
// that does not read as the type (a time stamp 'infinity', garbage) gives a null of the type.
QVariant decode(unsigned oid, const char* text, int length, const DateStyle& style,
                StampCache* cache = nullptr);

// One parameter, ready for PQexecParams.
struct Encoded {
    bool null = false;
    QByteArray bytes;
    unsigned oid = 0;
    int format = 0; // 1: binary (bytea)
};
// Converts v for a parameter of the given type; false when v cannot be read as that type or
// would not reach the server unchanged (a text holding NUL, invalid UTF-8 or a lone surrogate;
// a number that is not finite). Then *why, when given, says what is wrong in words fit for the
// operator, or stays empty when the value simply does not read as the type.
// A null value (also a null QDate or QDateTime), or an empty text, becomes NULL (as the plant's
// Oracle statements expect).
bool encode(const QVariant& v, Type type, Encoded* out, QString* why = nullptr);

// Why a text cannot go to the server as it is (NUL, lone UTF-16 surrogate), as the end of a
// sentence ("contém o caractere nulo (U+0000) na posição 3"); empty when it can.
QString textFault(QStringView s);
// The same for bytes meant as UTF-8 text (NUL, malformed or overlong sequences, surrogates).
QString utf8Fault(QByteArrayView s);

} // namespace db::detail
