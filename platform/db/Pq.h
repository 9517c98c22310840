#pragma once
// libpq, wrapped: one owner type for every C handle it hands out, and one small function per
// libpq call we make. Internal to platform/db; the rest of the module sees Database.h only.
//
// Thread contract: a Result is immutable once built and may be read from any thread. The call
// wrappers take a PGconn*; the caller holds the owning Database's mutex around them.
#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace db::pq {

// Releases a C handle with the library's own function. Null is allowed, so a handle can be
// wrapped before anyone looks at it.
template <typename T, auto Release> struct Releaser {
    void operator()(T* p) const noexcept
    {
        if (p)
            Release(p);
    }
};
template <typename T, auto Release> using Owned = std::unique_ptr<T, Releaser<T, Release>>;

using ConnHandle = Owned<PGconn, PQfinish>;
using ResultHandle = Owned<PGresult, PQclear>;
using OptionsHandle = Owned<PQconninfoOption, PQconninfoFree>;
template <typename T> using Buffer = Owned<T, PQfreemem>;

// One server result. Move-only; wraps the PGresult before anything inspects it.
class Result {
public:
    Result() = default;
    explicit Result(PGresult* r) noexcept
        : h_(r)
    {
    }

    bool ok() const; // command or rows (an empty statement counts as a command)
    ExecStatusType status() const { return h_ ? PQresultStatus(h_.get()) : PGRES_FATAL_ERROR; }
    bool hasRows() const { return status() == PGRES_TUPLES_OK; }

    int rows() const { return h_ ? PQntuples(h_.get()) : 0; }
    int columns() const { return h_ ? PQnfields(h_.get()) : 0; }
    QString columnName(int c) const { return QString::fromUtf8(PQfname(h_.get(), c)); }
    Oid columnType(int c) const { return PQftype(h_.get(), c); }
    bool isNull(int r, int c) const { return PQgetisnull(h_.get(), r, c) != 0; }
    const char* text(int r, int c) const { return PQgetvalue(h_.get(), r, c); }
    int length(int r, int c) const { return PQgetlength(h_.get(), r, c); }
    int affectedRows() const;

    // The server's error report as libpq composes it (severity, message, detail, hint...).
    QString errorMessage() const;
    QString sqlState() const;
    // One field of the error report (PG_DIAG_...); empty when absent.
    QByteArray errorField(int field) const;

private:
    ResultHandle h_;
};

// Statement parameters in libpq's parallel-array form.
struct Params {
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    std::vector<Oid> types;
    std::vector<int> formats; // 0 text, 1 binary
    int size() const { return int(values.size()); }
};

// PQconnectdbParams over keyword/value pairs (no expansion of dbname).
ConnHandle connect(const std::vector<QByteArray>& keys, const std::vector<QByteArray>& values);
// PQconninfoParse; null with *error set when the string is malformed.
OptionsHandle parseConninfo(const QByteArray& conninfo, QString* error);
// PQexec: one or more statements, no parameters.
Result exec(PGconn* c, const QByteArray& sql);
// PQexecParams: one statement, $n parameters, results in text format.
Result execParams(PGconn* c, const QByteArray& sql, const Params& params);
// PQprepare with the parameters' types; PQexecPrepared with their values, results in text format.
Result prepare(PGconn* c, const QByteArray& name, const QByteArray& sql, const Params& params);
Result execPrepared(PGconn* c, const QByteArray& name, const Params& params);

// Requests sent together in one pipeline and answered in one round trip. A request is one
// PQsend... call (1 when sent). BEGIN goes first when begin, COMMIT last when commit. Returns one
// result per request in order (a request after a failed one is answered PGRES_PIPELINE_ABORTED,
// one never sent has an empty, failed result) and the COMMIT's in *commitResult.
using Request = std::function<int(PGconn*)>;
std::vector<Result> pipeline(
    PGconn* c, bool begin, const std::vector<Request>& requests, bool commit, Result* commitResult);
Request sendParams(const QByteArray& sql, const Params& params);
Request sendPrepare(const QByteArray& name, const QByteArray& sql, const Params& params);
Request sendPrepared(const QByteArray& name, const Params& params);

bool isBad(PGconn* c); // null, or libpq says the connection is broken
QString connectionError(PGconn* c);
QString parameterStatus(PGconn* c, const char* name);

// Throws the DbError that describes a failed result (ConnectionLost when the connection broke).
[[noreturn]] void raise(const Result& r, PGconn* c, const QString& statement);
// Returns when r succeeded, else raise().
void check(const Result& r, PGconn* c, const QString& statement);

} // namespace db::pq
