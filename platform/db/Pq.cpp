/*
 * Implements the libpq wrappers declared in Pq.h. Each call passes its raw pointer straight into
 * an owning Result or handle. Parameter arrays are laid out from a Params on the spot, and
 * failures become DbError subclasses through raise(). pipeline() is the one stateful piece: it
 * enters pipeline mode, sends an optional BEGIN, the requests and an optional COMMIT, then one
 * sync. It reads the answers back in the same order and leaves pipeline mode again. Callers hold
 * the owning Database's mutex across every call.
 */
#include "platform/db/Pq.h"

#include "platform/db/Database.h"

#include <QCoreApplication>

namespace db::pq {

namespace {

    // libpq ends its messages with a newline; every trailing one is chopped so the text sits
    // cleanly in a dialog, e.g. "ERROR: x\n" becomes "ERROR: x".
    QString trimmedMessage(const char* text)
    {
        QString m = QString::fromUtf8(text);
        while (m.endsWith(u'\n'))
            m.chop(1);
        return m;
    }

} // namespace

bool Result::ok() const
{
    // An empty statement text counts as success, so a blank command does not raise.
    switch (status()) {
    case PGRES_COMMAND_OK:
    case PGRES_TUPLES_OK:
    case PGRES_EMPTY_QUERY:
        return true;
    default:
        return false;
    }
}

int Result::affectedRows() const
{
    if (!h_)
        return 0;
    // PQcmdTuples gives an empty string for commands that report no count, and toInt() of that is
    // 0; after "UPDATE 3" it gives "3", so 3.
    return QByteArray(PQcmdTuples(h_.get())).toInt();
}

QString Result::errorMessage() const
{
    return h_ ? trimmedMessage(PQresultErrorMessage(h_.get())) : QString();
}

QString Result::sqlState() const
{
    if (!h_)
        return {};
    const char* s = PQresultErrorField(h_.get(), PG_DIAG_SQLSTATE);
    // A SQLSTATE is five ASCII characters, so Latin-1 decoding is exact.
    return s ? QString::fromLatin1(s) : QString();
}

QByteArray Result::errorField(int field) const
{
    const char* s = h_ ? PQresultErrorField(h_.get(), field) : nullptr;
    return s ? QByteArray(s) : QByteArray();
}

ConnHandle connect(const std::vector<QByteArray>& keys, const std::vector<QByteArray>& values)
{
    // PQconnectdbParams reads the two arrays in parallel up to a null keyword, hence the null
    // pushed onto each; values needs at least as many entries as keys, and the caller's byte
    // arrays keep the pointers valid for the call.
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);
    // The final 0 keeps a dbname value literal instead of expanding it as a connection string.
    return ConnHandle(PQconnectdbParams(k.data(), v.data(), 0));
}

OptionsHandle parseConninfo(const QByteArray& conninfo, QString* error)
{
    char* err = nullptr;
    OptionsHandle opts(PQconninfoParse(conninfo.constData(), &err));
    // errHolder frees libpq's error text with PQfreemem on every path, after it has been copied.
    Buffer<char> errHolder(err);
    if (!opts && error)
        *error = err ? trimmedMessage(err) : QStringLiteral("out of memory");
    return opts;
}

Result exec(PGconn* c, const QByteArray& sql) { return Result(PQexec(c, sql.constData())); }

namespace {

    // The parameters' values and lengths as libpq's parallel arrays want them.
    struct ValueArrays {
        std::vector<const char*> values;
        std::vector<int> lengths;
        explicit ValueArrays(const Params& p)
            : values(p.size())
            , lengths(p.size())
        {
            for (int i = 0; i < p.size(); ++i) {
                // A null parameter is passed as a null pointer, which is how libpq tells NULL from
                // an empty value; lengths count only for binary-format values, text ones being
                // read up to their terminating NUL.
                values[i] = p.nulls[i] ? nullptr : p.values[i].constData();
                lengths[i] = int(p.values[i].size());
            }
        }
    };

} // namespace

Result execParams(PGconn* c, const QByteArray& sql, const Params& p)
{
    const ValueArrays a(p);
    // The trailing 0 asks for every result column in text format, which the decoders expect.
    return Result(PQexecParams(c, sql.constData(), p.size(), p.types.data(), a.values.data(),
        a.lengths.data(), p.formats.data(), 0));
}

Result prepare(PGconn* c, const QByteArray& name, const QByteArray& sql, const Params& p)
{
    // Preparing sends only the parameters' types; the values go with each execPrepared.
    return Result(PQprepare(c, name.constData(), sql.constData(), p.size(), p.types.data()));
}

Result execPrepared(PGconn* c, const QByteArray& name, const Params& p)
{
    const ValueArrays a(p);
    return Result(PQexecPrepared(
        c, name.constData(), p.size(), a.values.data(), a.lengths.data(), p.formats.data(), 0));
}

Request sendParams(const QByteArray& sql, const Params& p)
{
    // The request captures sql and p by reference and sends nothing until pipeline() calls it, so
    // both must outlive that call.
    return [&sql, &p](PGconn* c) {
        const ValueArrays a(p);
        return PQsendQueryParams(c, sql.constData(), p.size(), p.types.data(), a.values.data(),
            a.lengths.data(), p.formats.data(), 0);
    };
}

Request sendPrepare(const QByteArray& name, const QByteArray& sql, const Params& p)
{
    return [&name, &sql, &p](PGconn* c) {
        return PQsendPrepare(c, name.constData(), sql.constData(), p.size(), p.types.data());
    };
}

Request sendPrepared(const QByteArray& name, const Params& p)
{
    return [&name, &p](PGconn* c) {
        const ValueArrays a(p);
        return PQsendQueryPrepared(
            c, name.constData(), p.size(), a.values.data(), a.lengths.data(), p.formats.data(), 0);
    };
}

std::vector<Result> pipeline(
    PGconn* c, bool begin, const std::vector<Request>& requests, bool commit, Result* commitResult)
{
    std::vector<Result> results(requests.size());
    if (commitResult)
        *commitResult = Result();
    if (!PQenterPipelineMode(c))
        return results;
    const auto sendCommand = [c](const char* command) {
        return PQsendQueryParams(c, command, 0, nullptr, nullptr, nullptr, nullptr, 0);
    };
    // What was sent is read back in order; a request that could not be sent ends the sending.
    size_t sent = 0;
    // A BEGIN that could not be sent stops all sending after it.
    bool ok = !begin || sendCommand("BEGIN") == 1;
    const bool beganSent = begin && ok;
    for (; ok && sent < requests.size(); ++sent)
        ok = requests[sent](c) == 1;
    // The loop's increment also ran for the request that failed, so it is taken back: with three
    // requests where the second fails, sent ends at 2 and returns to 1, so only the first answer
    // is read and the rest stay empty, failed results.
    if (!ok && sent > 0 && sent <= requests.size())
        --sent; // the last one tried was not sent
    // COMMIT follows only when every request was sent.
    const bool commitSent = ok && commit && sendCommand("COMMIT") == 1;
    // The single sync makes the server answer everything sent before it; when it cannot be sent,
    // nothing is read and every result stays empty.
    const bool synced = PQpipelineSync(c) == 1;

    // Each command's results end with a null; the last result of a command is its answer.
    const auto answer = [c]() {
        Result kept;
        // Reads up to the null that ends one command's results, keeping the last.
        while (PGresult* r = PQgetResult(c))
            kept = Result(r);
        return kept;
    };
    if (synced) {
        // The BEGIN's answer is read and dropped so the requests' answers line up with their
        // indexes.
        if (beganSent)
            answer(); // a failed BEGIN aborts the requests after it, and they say so
        for (size_t i = 0; i < sent; ++i)
            results[i] = answer();
        if (commitSent) {
            Result r = answer();
            if (commitResult)
                *commitResult = std::move(r);
        }
        // The sync's own result closes the pipeline.
        for (int guard = 0; guard < 4; ++guard) {
            PGresult* r = PQgetResult(c);
            if (!r)
                continue;
            const bool isSync = PQresultStatus(r) == PGRES_PIPELINE_SYNC;
            PQclear(r);
            if (isSync)
                break;
        }
    }
    PQexitPipelineMode(c);
    return results;
}

bool isBad(PGconn* c) { return !c || PQstatus(c) == CONNECTION_BAD; }

QString connectionError(PGconn* c) { return c ? trimmedMessage(PQerrorMessage(c)) : QString(); }

QString parameterStatus(PGconn* c, const char* name)
{
    const char* v = c ? PQparameterStatus(c, name) : nullptr;
    return v ? QString::fromLatin1(v) : QString();
}

void raise(const Result& r, PGconn* c, const QString& statement)
{
    // A result that never arrived has no message of its own, so the connection's message stands in
    // for it.
    QString message = r.errorMessage();
    if (message.isEmpty())
        message = connectionError(c);
    QString state = r.sqlState();
    // A broken connection always gives ConnectionLost, with SQLSTATE 08006 when the server sent
    // none; anything else goes to throwError, which picks the subclass by SQLSTATE.
    if (isBad(c)) {
        if (message.isEmpty())
            message = QCoreApplication::translate("db", "Conexão com o banco de dados perdida.");
        throw ConnectionLost(message, state.isEmpty() ? QStringLiteral("08006") : state, statement);
    }
    if (message.isEmpty())
        message = QCoreApplication::translate("db", "Erro desconhecido do banco de dados.");
    throwError(message, state, statement);
}

void check(const Result& r, PGconn* c, const QString& statement)
{
    if (!r.ok())
        raise(r, c, statement);
}

} // namespace db::pq
