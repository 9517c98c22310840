#pragma once
// Raw SQL on one given connection. The session-parameter rows and the key list are visible to
// their own session only, so fixtures and checks must use the module's connection.
#include <QString>
#include <QStringList>

#include <libpq-fe.h>
#include <stdexcept>
#include <string>

namespace sessionsql {

inline void exec(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const auto st = PQresultStatus(r);
    const std::string msg = PQresultErrorMessage(r);
    PQclear(r);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw std::runtime_error("SQL failed: " + msg + "\n" + sql.toStdString());
}

// Rows of the first column as text ("<null>" for null).
inline QStringList column(PGconn* c, const QString& sql)
{
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string msg = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error("SQL failed: " + msg + "\n" + sql.toStdString());
    }
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i)
        out << (PQgetisnull(r, i, 0) ? QStringLiteral("<null>") : QString::fromUtf8(PQgetvalue(r, i, 0)));
    PQclear(r);
    return out;
}

inline QString scalar(PGconn* c, const QString& sql)
{
    const QStringList rows = column(c, sql);
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first();
}

} // namespace sessionsql
