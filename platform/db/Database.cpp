#include "platform/db/Database.h"

#include "platform/Settings.h"
#include "platform/db/Pq.h"
#include "platform/db/Statements.h"
#include "platform/db/Values.h"

#include <QCoreApplication>

#include <algorithm>

namespace db {

// ---- errors -------------------------------------------------------------------------------

DbError::DbError(const QString& message, const QString& sqlState, const QString& statement)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , sqlState_(sqlState)
    , statement_(statement)
{
}

QString ConnectionLost::sentence()
{
    return QCoreApplication::translate("db",
        "A conexão com o banco de dados foi perdida. O trabalho em andamento foi interrompido; "
        "feche a janela e abra o módulo novamente.");
}

ConnectionLost::ConnectionLost(const QString& detail, const QString& sqlState, const QString& statement)
    : DbError(detail.startsWith(sentence()) || detail.isEmpty()
            ? (detail.isEmpty() ? sentence() : detail)
            : sentence() + QStringLiteral("\n\n") + detail,
        sqlState, statement)
{
}

void throwError(const QString& message, const QString& sqlState, const QString& statement)
{
    if (sqlState == QLatin1String("23505"))
        throw UniqueViolation(message, sqlState, statement);
    if (sqlState == QLatin1String("23503"))
        throw ForeignKeyViolation(message, sqlState, statement);
    if (sqlState.startsWith(QLatin1String("08")))
        throw ConnectionLost(message, sqlState, statement);
    throw DbError(message, sqlState, statement);
}

// ---- alias registry -----------------------------------------------------------------------

namespace {

    // The live Databases, in order of construction. The list exists while any Database does, so
    // nothing is left behind when the module is unloaded; the mutex is constant-initialised and
    // needs no destruction, so a Database that outlives static destruction still unregisters.
    constinit std::mutex registryMutex;
    constinit std::vector<Database*>* registryAll = nullptr;

} // namespace

Database* Database::byAlias(const QString& alias)
{
    std::lock_guard lock(registryMutex);
    if (!registryAll)
        return nullptr;
    // The latest one wins, so a test or a reload can shadow an alias for a while.
    for (auto it = registryAll->rbegin(); it != registryAll->rend(); ++it)
        if ((*it)->alias().compare(alias, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

Database& Database::require(const QString& alias)
{
    if (Database* database = byAlias(alias))
        return *database;
    throw DbError(QCoreApplication::translate("db", "Banco de dados %1 não encontrado.").arg(alias),
        QString(), QString());
}

// ---- connection ---------------------------------------------------------------------------

Database::Database(const QString& alias)
    : alias_(alias)
    , mutex_(std::make_unique<std::recursive_mutex>())
    , statements_(std::make_unique<pq::Statements>())
{
    std::lock_guard lock(registryMutex);
    if (!registryAll)
        registryAll = new std::vector<Database*>;
    registryAll->push_back(this);
}

Database::~Database()
{
    {
        std::lock_guard lock(registryMutex);
        std::erase(*registryAll, this);
        if (registryAll->empty()) {
            delete registryAll;
            registryAll = nullptr;
        }
    }
    close();
}

void Database::adopt(PGconn* handle)
{
    std::lock_guard lock(*mutex_);
    close();
    conn_ = handle;
    adopted_ = true;
    setCancelKey(conn_);
    // The host normally talks UTF-8 already; our texts are UTF-8 either way (see Use).
    hostEncoding_.clear();
    if (!pq::isBad(conn_)) {
        const QString encoding = pq::parameterStatus(conn_, "client_encoding");
        if (!encoding.isEmpty() && encoding != QLatin1String("UTF8"))
            hostEncoding_ = encoding.toLatin1();
    }
}

void Database::setCancelKey(PGconn* c)
{
    PGcancel* key = c && !pq::isBad(c) ? PQgetCancel(c) : nullptr;
    std::lock_guard lock(cancelMutex_);
    if (cancel_)
        PQfreeCancel(cancel_);
    cancel_ = key;
}

bool Database::cancelRunning()
{
    if (!inUse_.load())
        return false;
    std::lock_guard lock(cancelMutex_);
    char why[256];
    return cancel_ && PQcancel(cancel_, why, int(sizeof why)) == 1;
}

int Database::cancelAllRunning()
{
    std::lock_guard lock(registryMutex);
    int sent = 0;
    if (registryAll)
        for (Database* database : *registryAll)
            sent += database->cancelRunning() ? 1 : 0;
    return sent;
}

Database::Use::Use(Database& db)
    : db_(db)
    , lock_(*db.mutex_)
    , conn_(db.handle())
{
    db_.inUse_.store(true);
    if (db_.useDepth_++ == 0 && db_.adopted_ && !db_.hostEncoding_.isEmpty()
        && pq::parameterStatus(conn_, "client_encoding") != QLatin1String("UTF8")
        && PQsetClientEncoding(conn_, "UTF8") != 0) {
        if (--db_.useDepth_ == 0)
            db_.inUse_.store(false);
        throw ConnectionLost(
            QString::fromUtf8(PQerrorMessage(conn_)).trimmed(), QStringLiteral("08006"), QString());
    }
}

Database::Use::~Use()
{
    const int depth = --db_.useDepth_;
    if (depth == 0)
        db_.inUse_.store(false);
    if (depth > 0 || !db_.adopted_ || db_.hostEncoding_.isEmpty() || db_.conn_ != conn_ || pq::isBad(conn_))
        return;
    // Inside a transaction that failed the server refuses the change; its rollback brings the
    // host's encoding back then.
    if (pq::parameterStatus(conn_, "client_encoding") != QString::fromLatin1(db_.hostEncoding_))
        PQsetClientEncoding(conn_, db_.hostEncoding_.constData());
}

void Database::close()
{
    std::lock_guard lock(*mutex_);
    if (own_) {
        PQfinish(conn_);
        statements_->clear();
    }
    // An adopted session keeps what we prepared on it; the cache notices another session
    // (Statements::follow) before it uses anything.
    conn_ = nullptr;
    own_ = false;
    adopted_ = false;
    setCancelKey(nullptr);
    txDepth_ = 0;
}

bool Database::connected() const
{
    std::lock_guard lock(*mutex_);
    return !pq::isBad(conn_);
}

void Database::setParams(const QStringList& nameValueLines)
{
    std::lock_guard lock(*mutex_);
    params_ = nameValueLines;
}

QStringList Database::params() const
{
    std::lock_guard lock(*mutex_);
    return params_;
}

QString Database::param(const QString& name) const
{
    std::lock_guard lock(*mutex_);
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

PGconn* Database::handle()
{
    std::lock_guard lock(*mutex_);
    if (!conn_ && !adopted_)
        openOwn();
    if (!conn_)
        throw ConnectionLost(
            QCoreApplication::translate("db", "Sem conexão com o banco de dados (%1).").arg(alias_),
            QStringLiteral("08003"), QString());
    if (pq::isBad(conn_)) {
        QString why = pq::connectionError(conn_);
        if (why.isEmpty())
            why = QCoreApplication::translate("db", "Conexão com o banco de dados perdida (%1).").arg(alias_);
        throw ConnectionLost(why, QStringLiteral("08006"), QString());
    }
    return conn_;
}

void Database::openOwn()
{
    // Where the connection string comes from: the parameter list, the settings file, the
    // environment. Values travel as libpq keyword/value pairs, never pasted into a string.
    QString conninfo = param(QStringLiteral("CONNINFO"));
    if (conninfo.isEmpty())
        conninfo = app::setting(QStringLiteral("database/conninfo")).toString();
    if (conninfo.isEmpty())
        conninfo = QString::fromLocal8Bit(qgetenv("ETIQUETA_DB"));

    QString parseError;
    pq::OptionsHandle options = pq::parseConninfo(conninfo.toUtf8(), &parseError);
    if (!options) // libpq's text may quote a piece of the string, which can hold a password
        throw ConnectionLost(
            QCoreApplication::translate("db", "Parâmetros de conexão inválidos (%1).").arg(alias_),
            QStringLiteral("08001"), QString());

    const QString user = param(QStringLiteral("USER NAME"));
    const QString password = param(QStringLiteral("PASSWORD"));
    std::vector<QByteArray> keys, values;
    for (PQconninfoOption* o = options.get(); o->keyword; ++o) {
        const QByteArray key(o->keyword);
        if (!o->val || key == "client_encoding" || (key == "user" && !user.isEmpty())
            || (key == "password" && !password.isEmpty()))
            continue;
        keys.push_back(key);
        values.push_back(QByteArray(o->val));
    }
    if (!user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.toUtf8());
    }
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.toUtf8());
    }
    keys.push_back("client_encoding");
    values.push_back("UTF8");
    keys.push_back("fallback_application_name");
    values.push_back("etiqueta_interna");

    pq::ConnHandle c = pq::connect(keys, values);
    if (pq::isBad(c.get()))
        throw ConnectionLost(
            QCoreApplication::translate("db", "Não foi possível conectar ao banco de dados (%1): %2")
                .arg(alias_, pq::connectionError(c.get())),
            QStringLiteral("08001"), QString());

    conn_ = c.release();
    own_ = true;
    setCancelKey(conn_);
    if (!afterConnect)
        return;
    try {
        afterConnect(*this);
    } catch (...) {
        // A session without its role or company would run later statements wrongly; drop it so
        // the next statement connects and sets it up again.
        close();
        throw;
    }
}

void Database::execute(const QString& sql)
{
    const QString fault = detail::textFault(sql);
    if (!fault.isEmpty())
        throw DbError(QCoreApplication::translate("db", "O comando %1.").arg(fault), QString(), sql);
    const Use use(*this);
    PGconn* c = use.handle();
    if (committed_)
        throw DbError(
            QCoreApplication::translate("db", "Comando depois do fim da transação."), QString(), sql);
    // The pending BEGIN of a pipelined block goes in the same text.
    const QByteArray text = beginWithNext_ ? "BEGIN; " + sql.toUtf8() : sql.toUtf8();
    beginWithNext_ = false;
    pq::Result r = pq::exec(c, text);
    pq::check(r, c, sql);
}

void Database::deallocatePrepared()
{
    std::lock_guard lock(*mutex_);
    if (!pq::isBad(conn_))
        statements_->deallocateAll(conn_);
    else
        statements_->clear();
}

int Database::preparedStatements() const
{
    std::lock_guard lock(*mutex_);
    return statements_->prepared();
}

void Database::commitWithNext()
{
    if (pipelined_ && txDepth_ == 1)
        commitWithNext_ = true;
}

void Database::atomicallyPipelined(const std::function<void()>& f)
{
    const Use use(*this);
    PGconn* c = use.handle();
    if (pipelined_ || txDepth_ != 0 || PQtransactionStatus(c) != PQTRANS_IDLE) {
        atomically(f);
        return;
    }
    pipelined_ = beginWithNext_ = true;
    commitWithNext_ = committed_ = false;
    ++txDepth_;
    // What the block left to do: nothing when nothing was sent or it committed already.
    const auto finish = [&](bool failed) {
        --txDepth_;
        const bool begun = !beginWithNext_ && !committed_;
        pipelined_ = beginWithNext_ = commitWithNext_ = committed_ = false;
        if (!begun)
            return;
        if (failed || PQtransactionStatus(c) == PQTRANS_INERROR) {
            try {
                execute(QStringLiteral("ROLLBACK"));
            } catch (...) {
                // the original error is the one worth reporting
            }
            if (!failed)
                throw DbError(
                    QCoreApplication::translate("db", "Transação desfeita: um comando dentro dela falhou."),
                    QStringLiteral("25P02"), QString());
            return;
        }
        execute(QStringLiteral("COMMIT"));
    };
    try {
        f();
    } catch (...) {
        finish(true);
        throw;
    }
    finish(false);
}

void Database::atomically(const std::function<void()>& f)
{
    const Use use(*this);
    PGconn* c = use.handle();
    // Our own transaction only when the session has none; otherwise a savepoint inside it, so
    // we never commit or roll back work that is not ours.
    const bool outermost = txDepth_ == 0 && PQtransactionStatus(c) == PQTRANS_IDLE;
    const QString savepoint = QStringLiteral("etiqueta_atomic_%1").arg(txDepth_);
    execute(outermost ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + savepoint);
    ++txDepth_;
    try {
        f();
    } catch (...) {
        --txDepth_;
        try {
            if (outermost)
                execute(QStringLiteral("ROLLBACK"));
            else
                execute(QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(savepoint));
        } catch (...) {
            // the original error is the one worth reporting
        }
        throw;
    }
    --txDepth_;
    // A statement failed inside f and f went on: the server has already given up the
    // transaction, and COMMIT would quietly roll it back.
    if (PQtransactionStatus(c) == PQTRANS_INERROR) {
        try {
            execute(outermost
                    ? QStringLiteral("ROLLBACK")
                    : QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(savepoint));
        } catch (...) {
        }
        throw DbError(QCoreApplication::translate("db", "Transação desfeita: um comando dentro dela falhou."),
            QStringLiteral("25P02"), QString());
    }
    execute(outermost ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + savepoint);
}

} // namespace db
