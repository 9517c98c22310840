#include "platform/db/Statements.h"

#include "platform/db/Values.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>

namespace db::pq {

namespace {

    // Names carry a token drawn when the library is loaded: a module unloaded and loaded again on
    // the host's session cannot meet a name of its earlier load still prepared there.
    QByteArray newName()
    {
        static const QByteArray load = QByteArray::number(QRandomGenerator::system()->generate64(), 36);
        static std::atomic<unsigned> last { 0 };
        return "etiqueta_stmt_" + load + "_" + QByteArray::number(++last);
    }

    // The parameter number in "could not determine data type of parameter $3" (any language).
    int indeterminateParameter(const QString& message)
    {
        static const QRegularExpression re(QStringLiteral("\\$(\\d+)"));
        const QRegularExpressionMatch m = re.match(message);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    // Text goes untyped so that the server converts it where it stands; where nothing around it
    // gives a type (":x IS NULL" alone), send it as text. Only outside a transaction, where the
    // failed attempt leaves nothing behind.
    template <typename Attempt> Result inferringText(PGconn* c, Params& p, Attempt attempt)
    {
        Result r = attempt();
        for (int tries = 0; !r.ok() && tries < p.size() && r.sqlState() == QLatin1String("42P18")
             && PQtransactionStatus(c) == PQTRANS_IDLE;
             ++tries) {
            const int n = indeterminateParameter(r.errorMessage());
            if (n < 1 || n > p.size() || p.types[n - 1] != 0)
                break;
            p.types[n - 1] = detail::TextOid;
            r = attempt();
        }
        return r;
    }

    // The session no longer has the statement: the host deallocated it or discarded its state.
    bool statementGone(const Result& r, const QByteArray& name)
    {
        return r.sqlState() == QLatin1String("26000") && r.errorMessage().contains(QLatin1String(name));
    }

    // The statement would now give other columns (a table behind it changed). The source function
    // tells this apart from other "feature not supported" errors in any server language.
    bool resultChanged(const Result& r)
    {
        return r.errorField(PG_DIAG_SOURCE_FUNCTION) == "RevalidateCachedQuery";
    }

} // namespace

Statements::Statements(int capacity, int prepareAt)
    : capacity_(std::max(capacity, 1))
    , prepareAt_(std::max(prepareAt, 1))
{
}

void Statements::clear()
{
    entries_.clear();
    byKey_.clear();
    pending_.clear();
    conn_ = nullptr;
    backend_ = 0;
}

int Statements::prepared() const
{
    int n = 0;
    for (const Entry& e : entries_)
        n += e.name.isEmpty() ? 0 : 1;
    return n;
}

void Statements::follow(PGconn* c)
{
    // Another handle, or the same handle reset onto a new session: nothing of ours is there.
    const int backend = PQbackendPID(c);
    if (c != conn_ || backend != backend_) {
        clear();
        conn_ = c;
        backend_ = backend;
    }
}

Result Statements::run(PGconn* c, const QByteArray& sql, Params& p)
{
    follow(c);
    deallocatePending(c);
    QByteArray key = sql;
    key += '\0';
    key.append(reinterpret_cast<const char*>(p.types.data()), qsizetype(p.types.size() * sizeof(Oid)));

    const auto found = byKey_.constFind(key);
    if (found == byKey_.constEnd()) {
        entries_.push_front(Entry { key, {}, 0 });
        byKey_.insert(key, entries_.begin());
        if (int(entries_.size()) > capacity_)
            forget(std::prev(entries_.end()), c);
    } else if (*found != entries_.begin()) {
        entries_.splice(entries_.begin(), entries_, *found);
    }
    Entry& e = entries_.front();

    if (e.name.isEmpty())
        return ++e.uses < prepareAt_ ? runUnnamed(c, sql, p) : prepareAndRun(c, e, sql, p);

    Result r = runPrepared(c, e.name, p);
    if (r.ok())
        return r;
    // Outside a transaction the failed statement left nothing behind, so it can run again
    // unprepared; inside one the server has given the transaction up, and the error stands.
    const bool again = PQtransactionStatus(c) == PQTRANS_IDLE;
    if (statementGone(r, e.name)) {
        clear(); // whatever removed one removed them all (DEALLOCATE ALL, DISCARD ALL)
        follow(c);
    } else if (resultChanged(r)) {
        forget(entries_.begin(), c);
    } else {
        return r;
    }
    // The text stays known as one that runs again: prepared anew on its next run.
    entries_.push_front(Entry { key, {}, prepareAt_ - 1 });
    byKey_.insert(key, entries_.begin());
    return again ? runUnnamed(c, sql, p) : std::move(r);
}

Result Statements::runUnprepared(PGconn* c, const QByteArray& sql, Params& p)
{
    follow(c);
    deallocatePending(c);
    return runUnnamed(c, sql, p);
}

Result Statements::run(
    PGconn* c, const QByteArray& sql, Params& p, bool prepared, const Wrap& wrap, Result* commitResult)
{
    wrap_ = wrap;
    commitResult_ = commitResult;
    struct Reset {
        Statements& s;
        ~Reset()
        {
            s.wrap_ = Wrap();
            s.commitResult_ = nullptr;
        }
    } reset { *this };
    return prepared ? run(c, sql, p) : runUnprepared(c, sql, p);
}

Result Statements::runUnnamed(PGconn* c, const QByteArray& sql, Params& p)
{
    if (wrap_.any())
        return std::move(pipeline(c, wrap_.begin, { sendParams(sql, p) }, wrap_.commit, commitResult_)[0]);
    return inferringText(c, p, [&] { return execParams(c, sql, p); });
}

Result Statements::runPrepared(PGconn* c, const QByteArray& name, const Params& p)
{
    if (wrap_.any())
        return std::move(pipeline(c, wrap_.begin, { sendPrepared(name, p) }, wrap_.commit, commitResult_)[0]);
    return execPrepared(c, name, p);
}

Result Statements::prepareAndRun(PGconn* c, Entry& e, const QByteArray& sql, Params& p)
{
    const QByteArray name = newName();
    if (wrap_.any()) {
        std::vector<Result> r = pipeline(c, wrap_.begin, { sendPrepare(name, sql, p), sendPrepared(name, p) },
            wrap_.commit, commitResult_);
        if (!r[0].ok())
            return std::move(r[0]);
        e.name = name;
        return std::move(r[1]);
    }
    Result r = inferringText(c, p, [&] { return prepare(c, name, sql, p); });
    if (!r.ok())
        return r; // the statement's own error, as an unprepared run reports it
    e.name = name;
    return execPrepared(c, e.name, p);
}

void Statements::forget(Iterator it, PGconn* c)
{
    if (!it->name.isEmpty())
        pending_.append(it->name);
    byKey_.remove(it->key);
    entries_.erase(it);
    deallocatePending(c);
}

void Statements::deallocateAll(PGconn* c)
{
    if (c && c == conn_ && PQbackendPID(c) == backend_)
        for (const Entry& e : entries_)
            if (!e.name.isEmpty())
                pending_.append(e.name);
    entries_.clear();
    byKey_.clear();
    if (c && c == conn_ && PQstatus(c) == CONNECTION_OK)
        deallocatePending(c);
    pending_.clear();
    conn_ = nullptr;
    backend_ = 0;
}

void Statements::deallocatePending(PGconn* c)
{
    // Only outside a transaction: a DEALLOCATE that fails (the host dropped the statement
    // already) must not abort a transaction of the host's.
    if (pending_.isEmpty() || PQtransactionStatus(c) != PQTRANS_IDLE)
        return;
    for (const QByteArray& name : std::as_const(pending_))
        Result(PQexec(c, ("DEALLOCATE " + name).constData()));
    pending_.clear();
}

} // namespace db::pq
