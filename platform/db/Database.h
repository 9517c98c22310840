#pragma once
// Thin layer over libpq: one Database per alias, queries with named binds, typed fields.
//
// Thread contract: any thread. Every call that talks to the server takes the connection's
// recursive mutex, so the UI thread and generator threads can share one session, one
// statement at a time. A Query object itself belongs to one thread.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;
typedef struct pg_cancel PGcancel;

namespace db::pq {
class Statements;
}

namespace db {

// ---- errors -------------------------------------------------------------------------------

// A database error: message() is the server's text, whole (primary, detail and hint lines),
// as the error dialog must show and copy it.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sqlState, const QString& statement);
    const QString& message() const noexcept { return message_; }
    const QString& sqlState() const noexcept { return sqlState_; }
    const QString& statement() const noexcept { return statement_; }

private:
    QString message_, sqlState_, statement_;
};
class UniqueViolation : public DbError {
    using DbError::DbError;
}; // 23505
class ForeignKeyViolation : public DbError {
    using DbError::DbError;
}; // 23503
// Class 08, or no connection. message() begins with the module's own sentence ("A conexão com o
// banco de dados foi perdida. ...") and keeps the client library's text after a blank line.
class ConnectionLost : public DbError {
public:
    ConnectionLost(const QString& detail, const QString& sqlState, const QString& statement);
    // The sentence the operator reads.
    static QString sentence();
};

// Builds the matching subclass from a SQLSTATE and throws it.
[[noreturn]] void throwError(const QString& message, const QString& sqlState, const QString& statement);

// ---- connection ---------------------------------------------------------------------------

class Database {
public:
    explicit Database(const QString& alias = QStringLiteral("Data_Base"));
    ~Database(); // closes a connection of its own; never closes an adopted one
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& alias() const { return alias_; }

    // Finds a registered database by alias (case-insensitive); nullptr when none.
    static Database* byAlias(const QString& alias);
    // The database of an alias; DbError "Banco de dados <alias> não encontrado." when none.
    static Database& require(const QString& alias);

    // Adopts a connection owned by someone else (the host). The after-connect handler does not run.
    // The host's client encoding stays as it is: when it is not UTF8, the module's statements
    // switch the session to UTF8 for their time and give the host's back afterwards. Until
    // close(), statements use this handle only: a null or broken one gives ConnectionLost (no
    // connection of our own instead).
    void adopt(PGconn* handle);
    // Forgets the connection (closing it only when it is our own). A handle that is not ours is
    // never touched again: statements prepared on the host's session stay there, and are used
    // again if the same session is adopted anew.
    void close();
    bool connected() const;

    // NAME=VALUE connection parameters. For a connection of its own the layer reads
    // "CONNINFO" (a libpq connection string; else the settings file's database/conninfo,
    // else $ETIQUETA_DB), "USER NAME" and "PASSWORD".
    void setParams(const QStringList& nameValueLines);
    QStringList params() const;
    QString param(const QString& name) const; // empty when absent

    // Runs after each connection of its own is opened, on the opening thread, with the mutex
    // held. If it throws, the new connection is closed again and the error goes to the caller.
    std::function<void(Database&)> afterConnect;

    // The live connection, opening one of its own when none is attached.
    // Call with the mutex held.
    PGconn* handle();
    std::recursive_mutex& mutex() { return *mutex_; }

    // Runs f inside one transaction under the connection's lock: all or nothing.
    // Rethrows f's exception after ROLLBACK. Nested calls join the outer transaction (each
    // behind a savepoint, so a nested failure that the outer block catches undoes only its own
    // work). Inside a transaction someone else opened on the session, the block is a savepoint.
    void atomically(const std::function<void()>& f);
    // The same in fewer round trips, for a block that runs a few statements of its own: BEGIN
    // travels with the block's first statement, and COMMIT with the statement that follows
    // commitWithNext() when the block calls it (that statement must be its last). Inside a
    // transaction already open it is atomically().
    void atomicallyPipelined(const std::function<void()>& f);
    // Inside atomicallyPipelined(): the next statement is the block's last, and the transaction
    // commits with it. Elsewhere it does nothing.
    void commitWithNext();

    // Runs statements without binds or results (SET ROLE, BEGIN ... END blocks); the text may
    // hold several statements separated by semicolons.
    void execute(const QString& sql);

    // From any thread: asks the server to cancel what the module runs on this connection now (a
    // statement fails on its own thread with the server's cancel error). Nothing happens when
    // the module is not using the connection. True when a request went to the server.
    bool cancelRunning();
    // cancelRunning() for every database; how many requests went.
    static int cancelAllRunning();

    // How many statements are prepared on the current session (a Query's text is prepared the
    // second time it runs on a session and reused from then on; the least recently used are
    // deallocated past a bound).
    int preparedStatements() const;
    // Deallocates on the session what the module prepared there (outside a transaction) and
    // forgets it: for the host's session when the module is unloaded.
    void deallocatePrepared();

private:
    friend class Query;
    // The module's use of the connection, with the mutex held: the live handle, in UTF8 for the
    // time of the outermost use (see adopt()).
    class Use {
    public:
        explicit Use(Database& db);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        PGconn* handle() const { return conn_; }

    private:
        Database& db_;
        std::lock_guard<std::recursive_mutex> lock_;
        PGconn* conn_;
    };
    void openOwn();
    QString alias_;
    QStringList params_;
    PGconn* conn_ = nullptr;
    bool own_ = false;
    bool adopted_ = false;
    int txDepth_ = 0;
    int useDepth_ = 0;
    // atomicallyPipelined(): BEGIN still to go with the next statement, COMMIT to go with it, and
    // whether it went
    bool pipelined_ = false;
    bool beginWithNext_ = false;
    bool commitWithNext_ = false;
    bool committed_ = false;
    QByteArray hostEncoding_; // of the adopted session, when it is not UTF8
    // What cancelRunning() needs, readable without the connection's mutex: the session's cancel
    // key (guarded by cancelMutex_) and whether a use of the connection is under way.
    void setCancelKey(PGconn* c);
    std::mutex cancelMutex_;
    PGcancel* cancel_ = nullptr;
    std::atomic<bool> inUse_ { false };
    std::unique_ptr<std::recursive_mutex> mutex_;
    std::unique_ptr<pq::Statements> statements_;
};

// ---- results ------------------------------------------------------------------------------

enum class Type { Null, Text, Integer, Float, DateTime, Date, Bytes };

class Field {
public:
    Field() = default;
    Field(QString name, QVariant value)
        : name_(std::move(name))
        , value_(std::move(value))
    {
    }
    const QString& name() const { return name_; }
    bool isNull() const { return value_.isNull(); }
    // typed: QString, qlonglong, double, QDateTime, QDate, QByteArray; a null keeps its column's type
    const QVariant& value() const { return value_; }
    QString toString() const; // empty when null
    int toInt() const; // 0 when null
    qlonglong toLongLong() const;
    double toDouble() const;
    QDateTime toDateTime() const;
    QDate toDate() const;
    QByteArray toByteArray() const;

private:
    QString name_;
    QVariant value_;
};

// The rows of a query kept after it: the result stays as the server sent it and each value is
// read when asked for, so a long list costs little until it is shown. Copies share the rows.
// Not for use from two threads at once (reading time stamps fills a cache).
class Rows {
public:
    Rows();
    int rowCount() const;
    int fieldCount() const;
    const QStringList& fieldNames() const; // as Query::fieldName presents them
    bool isNull(int row, int col) const;
    // Typed as Query::cell gives it (a null keeps its column's type). Row and column must be
    // in range.
    QVariant cell(int row, int col) const;
    // The value as the server wrote it (UTF-8); empty for null. Valid while a copy lives.
    QByteArrayView text(int row, int col) const;
    Type fieldType(int col) const;

private:
    friend class Query;
    struct State;
    std::shared_ptr<State> d_;
};

// One statement with named binds, run through PQexecParams (so one statement per text; several
// statements without binds go through Database::execute). Rows stay in memory until close().
class Query {
public:
    explicit Query(Database& db, const QString& sql = {});
    explicit Query(const QString& alias, const QString& sql = {}); // throws when the alias is unknown
    ~Query();
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;

    // Replaces the statement and drops the results. Binds are cleared, or with keepBinds the
    // values of names that the new statement still uses are kept.
    void setSql(const QString& sql, bool keepBinds = false);
    // The server plans the statement on every run, for the values bound: for a statement whose
    // best plan depends on them (a text that runs again is otherwise prepared, and after a few
    // runs the server may keep one plan for any values).
    void setPlannedEachRun(bool on);
    const QString& sql() const { return sql_; }
    QStringList paramNames() const; // distinct names in order of first occurrence, without ':'

    // Binds by name (without ':'; case-insensitive as bindKey() folds). Every occurrence takes
    // the value. A null QVariant, a null date or an empty text binds NULL. Throws DbError when
    // the statement has no such name, the value cannot be read as the type ("abc" as Integer),
    // or it would not reach the server unchanged: text holding NUL, invalid UTF-8 or a lone
    // surrogate, a number that is not finite.
    // Text travels untyped (the server converts it where it stands, as Oracle does); Integer
    // as int8, Float as numeric, DateTime as timestamp, Date as date, Bytes as binary bytea.
    void bind(const QString& name, const QVariant& value, Type type);
    void bindText(const QString& name, const QString& v) { bind(name, v, Type::Text); }
    void bindInt(const QString& name, qlonglong v) { bind(name, v, Type::Integer); }
    void bindFloat(const QString& name, double v) { bind(name, v, Type::Float); }
    void bindDateTime(const QString& name, const QDateTime& v) { bind(name, v, Type::DateTime); }
    void bindDate(const QString& name, const QDate& v) { bind(name, v, Type::Date); }
    void bindNull(const QString& name, Type type = Type::Text) { bind(name, QVariant(), type); }

    // Runs the statement and keeps its rows; cursor on the first row. A name left unbound, or
    // a statement text holding NUL or a lone surrogate, throws DbError before anything reaches
    // the server.
    void open();
    void exec(); // runs the statement; rows, if any, are kept as with open()
    void close(); // drops the rows (binds stay)
    bool isOpen() const;

    int rowCount() const;
    int affectedRows() const;
    bool eof() const; // next() went past the last row (or no rows); the cursor stays on the last
    void first();
    void next();
    int row() const;
    void seek(int row);

    int fieldCount() const;
    // Column names as presented: an all-lower-case server name is shown in upper case, and a
    // repeated name gets _1, _2, ... (X1, X1_1, X1_2), as the plant's layouts expect.
    QString fieldName(int col) const;
    Type fieldType(int col) const; // Text, Integer, Float, DateTime, Date or Bytes
    bool hasField(const QString& name) const; // case-insensitive
    // Current row; null values when there are no rows. Throws DbError for an unknown name.
    Field field(const QString& name) const;
    Field field(int col) const;
    Field value(int row, int col) const;
    QVariant cell(int row, int col) const; // value(row, col).value() without the field's name
    // Hands the rows over and closes the query (binds stay).
    Rows takeRows();

private:
    struct Impl;
    Database* db_ = nullptr;
    QString sql_;
    std::unique_ptr<Impl> d_;
};

// Rewrites named binds to $n placeholders. Exposed for tests.
struct ParsedSql {
    QString sql; // with $1..$n
    QStringList names; // distinct names in order ($1 = names[0])
};
ParsedSql parseBinds(const QString& sql);

// The form in which bind names compare, in the parser and in Query::bind alike: Unicode simple
// case folding (":Lote" and ":LOTE" are one name, and so are ":ß" and ":ẞ").
QString bindKey(QStringView name);

} // namespace db
