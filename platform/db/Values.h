#pragma once
// Values between Qt and the server's text format: parameters out, column values in.
// Internal to platform/db. Pure functions, any thread.
#include "platform/db/Database.h"

#include <QByteArray>
#include <QVariant>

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

// A non-null column value from its text form.
QVariant decode(unsigned oid, const char* text, int length, const DateStyle& style);

// One parameter, ready for PQexecParams.
struct Encoded {
    bool null = false;
    QByteArray bytes;
    unsigned oid = 0;
    int format = 0; // 1: binary (bytea)
};
// Converts v for a parameter of the given type; false when v cannot be read as that type.
// A null value (also a null QDate or QDateTime), or an empty text, becomes NULL (as the plant's
// Oracle statements expect).
bool encode(const QVariant& v, Type type, Encoded* out);

} // namespace db::detail
