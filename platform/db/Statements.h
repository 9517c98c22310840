#pragma once
// Prepared statements of one connection: a statement text that runs again on the same session
// is neither sent nor parsed again. Internal to platform/db.
//
// A text is prepared the second time it runs (one that runs once costs no extra round trip),
// under a name unique in the process and in this load of the library, so names never clash in
// a session the host shares with us, also after the host loads the module again. The most recently used texts
// are remembered, up to a bound; the least recent one is deallocated when the bound is passed.
//
// Thread contract: the owning Database's mutex is held around every call.
#include "platform/db/Pq.h"

#include <QByteArray>
#include <QHash>

#include <list>

namespace db::pq {

// A statement that opens its transaction (BEGIN sent with it) or closes it (COMMIT sent after
// it), in the same round trip.
struct Wrap {
    bool begin = false;
    bool commit = false;
    bool any() const { return begin || commit; }
};

class Statements {
public:
    explicit Statements(int capacity = 128, int prepareAt = 2);

    // Runs one statement with parameters on c and returns its result, failed or not. p.types
    // may change: a parameter whose type the server cannot infer goes as text.
    Result run(PGconn* c, const QByteArray& sql, Params& p);
    // The same without preparing: the server plans the text for these values.
    Result runUnprepared(PGconn* c, const QByteArray& sql, Params& p);
    // Either of them wrapped in BEGIN and/or COMMIT, sent together; the COMMIT's result in
    // *commitResult. A wrapped statement runs inside its transaction: nothing is tried twice.
    Result run(
        PGconn* c, const QByteArray& sql, Params& p, bool prepared, const Wrap& wrap, Result* commitResult);

    // Forgets every statement without telling the server: its session is gone, or it is a
    // session the connection no longer uses.
    void clear();
    // Deallocates on c what was prepared there (outside a transaction only) and forgets
    // everything: for a session the host keeps after we let it go.
    void deallocateAll(PGconn* c);
    int prepared() const;

private:
    struct Entry {
        QByteArray key; // text and parameter types as the caller gave them
        QByteArray name; // empty until prepared
        int uses = 0;
    };
    using Iterator = std::list<Entry>::iterator;

    void follow(PGconn* c);
    Result runUnnamed(PGconn* c, const QByteArray& sql, Params& p);
    Result prepareAndRun(PGconn* c, Entry& e, const QByteArray& sql, Params& p);
    Result runPrepared(PGconn* c, const QByteArray& name, const Params& p);
    void forget(Iterator it, PGconn* c);
    void deallocatePending(PGconn* c);

    const int capacity_, prepareAt_;
    std::list<Entry> entries_; // most recently used first
    QHash<QByteArray, Iterator> byKey_;
    QByteArrayList pending_; // prepared names to deallocate when the session allows it
    PGconn* conn_ = nullptr;
    int backend_ = 0;
    Wrap wrap_; // of the statement being run
    Result* commitResult_ = nullptr;
};

} // namespace db::pq
