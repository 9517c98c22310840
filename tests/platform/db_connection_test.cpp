// Connections: the alias registry, the host's adopted handle, connections of our own and atomic
// blocks.
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <libpq-fe.h>

#include <QtTest>

#include <functional>
#include <memory>
#include <unistd.h>

using db::Database;
using db::DbError;
using db::Query;

// Every test shares one scratch database and its single table tx. initTestCase creates the table
// once and init empties it before each test, so every count starts from zero.
class DbConnectionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void aliasRegistry();
    void adoptLeavesTheHostsConnectionOpen();
    void adoptKeepsTheHostsClientEncoding();
    void ownConnectionRunsAfterConnect();
    void failedAfterConnectDropsTheConnection();
    void userNameAndPasswordAreKeywords();
    void conninfoSources_data();
    void conninfoSources();
    void atomicallyCommits_data() { pipelinedOrNot(); }
    void atomicallyCommits();
    void atomicallyRollsBackOnException_data() { pipelinedOrNot(); }
    void atomicallyRollsBackOnException();
    void nestedFailureUndoesOnlyItsOwnPart();
    void swallowedStatementErrorIsNotReportedAsSuccess_data() { pipelinedOrNot(); }
    void swallowedStatementErrorIsNotReportedAsSuccess();
    void atomicallyInsideTheHostsTransaction_data() { pipelinedOrNot(); }
    void atomicallyInsideTheHostsTransaction();
    void commitGoesWithTheLastStatement();

private:
    // atomically() and atomicallyPipelined() keep the same promises.
    void pipelinedOrNot()
    {
        QTest::addColumn<bool>("pipelined");
        QTest::newRow("atomically") << false;
        QTest::newRow("pipelined") << true;
    }
    // Reads the current row's pipelined column. It may only be called from a test whose _data slot
    // calls pipelinedOrNot, since QFETCH needs that column in the row.
    void atomic(Database& database, const std::function<void()>& f)
    {
        QFETCH(bool, pipelined);
        if (pipelined)
            database.atomicallyPipelined(f);
        else
            database.atomically(f);
    }
    // Counts through the TestDb's own connection, not the Database under test, so uncommitted rows
    // stay invisible. The where text is pasted in unquoted: "n in (1, 3)" yields "select count(*)
    // from tx where n in (1, 3)". The result is a string, hence comparisons with "0" or "2".
    QString count(const QString& where = QStringLiteral("true"))
    {
        return testDb_->scalar(QStringLiteral("select count(*) from tx where ") + where);
    }
    // Binds n to the named parameter :n. Inserting the same n twice breaks tx's primary key, which
    // is how several tests provoke db::UniqueViolation.
    void insert(Database& database, int n)
    {
        Query q(database, QStringLiteral("insert into tx (n) values (:n)"));
        q.bindInt(QStringLiteral("n"), n);
        q.exec();
    }
    std::unique_ptr<TestDb> testDb_;
    // Holds the settings files that conninfoSources writes. It is also the parent of the none.ini
    // that init points the settings variable at, a file that is never created.
    QTemporaryDir dir_;
};

void DbConnectionTest::initTestCase()
{
    testDb_ = std::make_unique<TestDb>();
    testDb_->exec(QStringLiteral("create table tx (n int primary key)"));
    QVERIFY(dir_.isValid());
}

void DbConnectionTest::cleanupTestCase() { testDb_.reset(); }

void DbConnectionTest::init()
{
    // Runs on the TestDb's connection before every test, so rows left by one test never reach the
    // next test's counts.
    testDb_->exec(QStringLiteral("truncate tx"));
    // No settings file and no environment: only what a test passes is used.
    qputenv("ETIQUETA_SETTINGS", (dir_.path() + QStringLiteral("/none.ini")).toLocal8Bit());
    // conninfoSources sets ETIQUETA_DB for some rows, so it must be cleared again or a later test
    // could connect through it.
    qunsetenv("ETIQUETA_DB");
}

void DbConnectionTest::aliasRegistry()
{
    // Before any Database with the default alias exists, the lookup finds nothing.
    QCOMPARE(Database::byAlias(QStringLiteral("Data_Base")), nullptr);
    // A default-constructed Database registers itself under "Data_Base".
    auto first = std::make_unique<Database>();
    QCOMPARE(first->alias(), QStringLiteral("Data_Base"));
    QCOMPARE(Database::byAlias(QStringLiteral("Data_Base")), first.get());
    // Alias lookups ignore case, as this line and the next show.
    QCOMPARE(Database::byAlias(QStringLiteral("data_base")), first.get());
    QCOMPARE(Database::byAlias(QStringLiteral("DATA_BASE")), first.get());
    {
        Database other(QStringLiteral("Outra"));
        QCOMPARE(Database::byAlias(QStringLiteral("outra")), &other);
        // This alias differs only in case from the first one, and it takes over the lookup while
        // it lives. When the scope ends, both inner objects unregister and the outer one is found
        // again.
        Database shadow(QStringLiteral("DATA_base"));
        QCOMPARE(Database::byAlias(QStringLiteral("Data_Base")), &shadow);
    }
    QCOMPARE(Database::byAlias(QStringLiteral("Data_Base")), first.get());
    QCOMPARE(Database::byAlias(QStringLiteral("outra")), nullptr);

    first->adopt(testDb_->connect());
    // Building a Query from an alias string resolves the Database through the registry,
    // case-insensitively.
    Query q(QStringLiteral("data_base"), QStringLiteral("select current_database() as d"));
    q.open();
    QCOMPARE(q.field("d").toString(), testDb_->name());
    // Destroying the Database removes its alias from the registry.
    first.reset();
    QCOMPARE(Database::byAlias(QStringLiteral("Data_Base")), nullptr);
}

void DbConnectionTest::adoptLeavesTheHostsConnectionOpen()
{
    PGconn* host = testDb_->connect();
    {
        Database database(QStringLiteral("adopt_test"));
        int calls = 0;
        // Counts hook calls. An adopted handle never triggers afterConnect, as checked below.
        database.afterConnect = [&](Database&) { ++calls; };
        database.adopt(host);
        QVERIFY(database.connected());
        QCOMPARE(database.handle(), host);
        insert(database, 1);
        // close detaches from the host's handle without ending it, so the same handle can be
        // adopted again straight away.
        database.close();
        QVERIFY(!database.connected());
        database.adopt(host);
        insert(database, 2);
        QCOMPARE(calls, 0); // the host set its session up itself
    } // destroyed while attached
    // The host's connection survives both close and destruction. It sees both rows because each
    // insert ran in autocommit.
    QCOMPARE(PQstatus(host), CONNECTION_OK);
    PGresult* r = PQexec(host, "select count(*) from tx");
    QCOMPARE(PQresultStatus(r), PGRES_TUPLES_OK);
    QCOMPARE(QByteArray(PQgetvalue(r, 0, 0)), QByteArray("2"));
    PQclear(r);
}

void DbConnectionTest::adoptKeepsTheHostsClientEncoding()
{
    PGconn* host = testDb_->connect();
    // PQsetClientEncoding returns 0 on success.
    QCOMPARE(PQsetClientEncoding(host, "LATIN1"), 0);
    Database database(QStringLiteral("encoding_test"));
    database.adopt(host);
    QCOMPARE(QByteArray(PQparameterStatus(host, "client_encoding")), QByteArray("LATIN1"));
    Query q(database, QStringLiteral("select :t as t, length(:t) as n"));
    // The round trip and the length of 5 characters show that the text reached the server intact,
    // even though the host's connection is set to LATIN1.
    q.bindText(QStringLiteral("t"), QStringLiteral("Ação€"));
    q.open();
    QCOMPARE(q.field("t").toString(), QStringLiteral("Ação€"));
    QCOMPARE(q.field("n").toInt(), 5);
    // The host's encoding is back once the module's statement is over.
    QCOMPARE(QByteArray(PQparameterStatus(host, "client_encoding")), QByteArray("LATIN1"));
}

void DbConnectionTest::ownConnectionRunsAfterConnect()
{
    Database database(QStringLiteral("own_test"));
    // Parameters are "KEY=value" strings. Keys are matched without regard to case: "DEFAULT
    // COMPANY" is read back below as "default company".
    database.setParams(
        { QStringLiteral("CONNINFO=") + testDb_->conninfo(), QStringLiteral("DEFAULT COMPANY=3") });
    int calls = 0;
    database.afterConnect = [&](Database& d) {
        ++calls;
        Query q(d, QStringLiteral("select set_config('etiqueta.empresa', :e, false)"));
        q.bindText(QStringLiteral("e"), d.param(QStringLiteral("default company")));
        q.exec();
    };
    // An own connection opens lazily, on the first statement that needs it.
    QVERIFY(!database.connected());
    Query q(database,
        QStringLiteral("select current_setting('etiqueta.empresa') as e,"
                       " current_setting('client_encoding') as enc"));
    q.open();
    QCOMPARE(calls, 1);
    QCOMPARE(q.field("e").toString(), QStringLiteral("3"));
    // A connection of the Database's own is set to UTF8.
    QCOMPARE(q.field("enc").toString(), QStringLiteral("UTF8"));
    // The second open reuses the open connection, so afterConnect does not run again.
    q.open();
    QCOMPARE(calls, 1);

    database.close();
    QVERIFY(!database.connected());
    // After close, the next statement reconnects and reruns afterConnect, which restores the
    // session setting.
    q.open();
    QCOMPARE(calls, 2);
    QCOMPARE(q.field("e").toString(), QStringLiteral("3"));
}

void DbConnectionTest::failedAfterConnectDropsTheConnection()
{
    Database database(QStringLiteral("own_failing"));
    database.setParams({ QStringLiteral("CONNINFO=") + testDb_->conninfo() });
    int calls = 0;
    database.afterConnect = [&](Database& d) {
        ++calls;
        // Setting a role that does not exist makes the hook throw, and that error reaches the
        // caller of open.
        d.execute(QStringLiteral("set role papel_que_nao_existe"));
    };
    Query q(database, QStringLiteral("select 1"));
    try {
        q.open();
        QFAIL("the statement ran without its session set-up");
    } catch (const DbError& e) {
        QVERIFY2(e.message().contains(QLatin1String("papel_que_nao_existe")), qPrintable(e.message()));
    }
    // A failed hook leaves no half-set-up connection behind.
    QVERIFY(!database.connected());
    // The next statement tries to connect again rather than reusing anything. It fails the same
    // way, which accounts for the second hook call.
    QVERIFY_THROWS_EXCEPTION(DbError, q.open());
    QCOMPARE(calls, 2); // each attempt sets the session up again
}

void DbConnectionTest::userNameAndPasswordAreKeywords()
{
    // The process id makes the role name unique per test run.
    const QString role = QStringLiteral("etq_login_%1").arg(getpid());
    testDb_->exec(QStringLiteral("drop role if exists %1; create role %1 login").arg(role));
    // Spaces, a quote, a backslash and "=" would break a naively built "key=value" conninfo
    // string. PQpass returning this exact text shows the password reached libpq intact.
    const QString password = QStringLiteral("a b' c\\ d=e");
    {
        Database database(QStringLiteral("login_test"));
        database.setParams({ QStringLiteral("CONNINFO=") + testDb_->conninfo(),
            QStringLiteral("USER NAME=") + role, QStringLiteral("PASSWORD=") + password });
        Query q(database, QStringLiteral("select session_user as u"));
        q.open();
        QCOMPARE(q.field("u").toString(), role);
        // The raw handle is touched only while the Database's mutex is held.
        std::lock_guard lock(database.mutex());
        QCOMPARE(QString::fromUtf8(PQpass(database.handle())), password);
    }
    testDb_->exec(QStringLiteral("drop role %1").arg(role));
}

void DbConnectionTest::conninfoSources_data()
{
    QTest::addColumn<QString>("param"); // CONNINFO in the parameter list
    QTest::addColumn<QString>("setting"); // database/conninfo in the settings file
    QTest::addColumn<QString>("env"); // ETIQUETA_DB
    QTest::addColumn<bool>("connects");

    // "good" reaches the test database, "bad" a database that does not exist.
    QTest::newRow("parameter first") << "good"
                                     << "bad"
                                     << "bad" << true;
    QTest::newRow("then the settings file") << ""
                                            << "good"
                                            << "bad" << true;
    QTest::newRow("then the environment") << ""
                                          << ""
                                          << "good" << true;
    QTest::newRow("a bad parameter does not fall back") << "bad"
                                                        << "good"
                                                        << "good" << false;
}

void DbConnectionTest::conninfoSources()
{
    QFETCH(QString, param);
    QFETCH(QString, setting);
    QFETCH(QString, env);
    QFETCH(bool, connects);
    // bad differs from good only in the database name, so it fails at connection time, not at
    // parsing.
    const QString good = testDb_->conninfo();
    QString bad = good;
    bad.replace(testDb_->name(), QStringLiteral("etq_nao_existe"));
    // Maps a row label to a conninfo. An empty label maps to an empty string.
    const auto pick = [&](const QString& which) {
        return which == "good" ? good : which == "bad" ? bad : QString();
    };

    // The static counter gives each row a fresh settings file, so no row reads a file written by
    // an earlier one.
    static int files = 0;
    const QString ini = dir_.path() + QStringLiteral("/settings%1.ini").arg(++files);
    QFile f(ini);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is written even when setting is empty. The "then the environment" row shows that an
    // empty conninfo there counts as absent.
    f.write("[database]\nconninfo=\"" + pick(setting).toUtf8() + "\"\n");
    f.close();
    qputenv("ETIQUETA_SETTINGS", ini.toLocal8Bit());
    // The variable is set only when the row gives one. Otherwise it stays unset from init.
    if (!env.isEmpty())
        qputenv("ETIQUETA_DB", pick(env).toLocal8Bit());

    Database database(QStringLiteral("sources_test"));
    if (!param.isEmpty())
        database.setParams({ QStringLiteral("CONNINFO=") + pick(param) });
    Query q(database, QStringLiteral("select current_database() as d"));
    if (connects) {
        q.open();
        QCOMPARE(q.field("d").toString(), testDb_->name());
    } else {
        // A failing CONNINFO parameter is reported as db::ConnectionLost, without falling back to
        // the settings file or the environment.
        QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, q.open());
    }
}

void DbConnectionTest::atomicallyCommits()
{
    Database database(QStringLiteral("tx_test"));
    database.adopt(testDb_->connect());
    atomic(database, [&] {
        insert(database, 1);
        insert(database, 2);
        // count() runs on another connection, so the block's two rows are not visible yet.
        QCOMPARE(count(), QStringLiteral("0")); // not visible to others before the end
    });
    QCOMPARE(count(), QStringLiteral("2"));
}

void DbConnectionTest::atomicallyRollsBackOnException()
{
    PGconn* host = testDb_->connect();
    Database database(QStringLiteral("tx_test"));
    database.adopt(host);
    // A local type unrelated to DbError shows that any exception rolls the block back and reaches
    // the caller unchanged.
    struct Stop { };
    QVERIFY_THROWS_EXCEPTION(Stop, atomic(database, [&] {
        insert(database, 1);
        insert(database, 2);
        throw Stop {};
    }));
    QCOMPARE(count(), QStringLiteral("0"));
    // After the rollback the host's handle is idle, not left inside a transaction.
    QCOMPARE(PQtransactionStatus(host), PQTRANS_IDLE);

    // a server error inside the block: the same, and the session goes on in autocommit
    QVERIFY_THROWS_EXCEPTION(db::UniqueViolation, atomic(database, [&] {
        insert(database, 3);
        // The second insert of 3 breaks the primary key, so the server error aborts the whole
        // block.
        insert(database, 3);
    }));
    QCOMPARE(count(), QStringLiteral("0"));
    // This insert runs in autocommit, so the other connection sees it at once.
    insert(database, 4);
    QCOMPARE(count(), QStringLiteral("1"));
}

void DbConnectionTest::nestedFailureUndoesOnlyItsOwnPart()
{
    Database database(QStringLiteral("tx_test"));
    database.adopt(testDb_->connect());
    // The inner block's failure rolls back only its own inserts, 2 and the duplicate 1. The outer
    // 1 and the later 3 commit, which leaves rows 1 and 3.
    database.atomically([&] {
        insert(database, 1);
        try {
            database.atomically([&] {
                insert(database, 2);
                insert(database, 1); // duplicate
            });
            QFAIL("the inner block succeeded");
        } catch (const db::UniqueViolation&) {
        }
        database.atomically([&] { insert(database, 3); });
    });
    QCOMPARE(count(), QStringLiteral("2"));
    QCOMPARE(count(QStringLiteral("n in (1, 3)")), QStringLiteral("2"));
}

void DbConnectionTest::swallowedStatementErrorIsNotReportedAsSuccess()
{
    Database database(QStringLiteral("tx_test"));
    database.adopt(testDb_->connect());
    try {
        atomic(database, [&] {
            insert(database, 1);
            try {
                // The duplicate aborts the server's transaction even though the error is caught
                // here. The block must then fail at its end instead of reporting a commit.
                insert(database, 1);
            } catch (const DbError&) {
                // the caller carries on regardless
            }
        });
        QFAIL("atomically reported success for a transaction the server gave up");
    } catch (const DbError& e) {
        // 25P02 is the state the server reports for statements in an already aborted transaction.
        QCOMPARE(e.sqlState(), QStringLiteral("25P02"));
    }
    QCOMPARE(count(), QStringLiteral("0"));
    insert(database, 2);
    QCOMPARE(count(), QStringLiteral("1"));
}

void DbConnectionTest::atomicallyInsideTheHostsTransaction()
{
    PGconn* host = testDb_->connect();
    Database database(QStringLiteral("tx_test"));
    database.adopt(host);
    // The host opens its own transaction first. atomically runs inside it and neither commits nor
    // ends it, so the host's rollback also undoes the insert.
    PQclear(PQexec(host, "begin"));
    atomic(database, [&] { insert(database, 1); });
    QCOMPARE(PQtransactionStatus(host), PQTRANS_INTRANS); // the host's transaction is still open
    PQclear(PQexec(host, "rollback"));
    QCOMPARE(count(), QStringLiteral("0"));
}

// COMMIT sent with the block's last statement: committed when that statement succeeds, nothing
// when it fails; the session is back in autocommit either way, also once the statement is prepared.
void DbConnectionTest::commitGoesWithTheLastStatement()
{
    PGconn* host = testDb_->connect();
    Database database(QStringLiteral("tx_test"));
    database.adopt(host);
    // The runs insert 1; then 102 and 2; then 3; then 104 and 4. That makes 6 rows. The idle
    // status right after each last insert shows the COMMIT went with it.
    for (int n = 1; n <= 4; ++n) // the second run prepares the statement, the later ones reuse it
        database.atomicallyPipelined([&] {
            if (n % 2 == 0)
                insert(database, 100 + n);
            database.commitWithNext();
            insert(database, n);
            QCOMPARE(PQtransactionStatus(host), PQTRANS_IDLE);
        });
    QCOMPARE(count(), QStringLiteral("6"));
    // The repeated last insert was prepared at least once.
    QVERIFY(database.preparedStatements() >= 1);

    // The last statement fails: the block's earlier statement is undone too.
    QVERIFY_THROWS_EXCEPTION(db::UniqueViolation, database.atomicallyPipelined([&] {
        insert(database, 10);
        database.commitWithNext();
        // The duplicate 1 fails, taking 10 with it, so the count stays at 6.
        insert(database, 1);
    }));
    QCOMPARE(PQtransactionStatus(host), PQTRANS_IDLE);
    QCOMPARE(count(), QStringLiteral("6"));

    // A statement after the commit is refused rather than run outside the transaction.
    QVERIFY_THROWS_EXCEPTION(DbError, database.atomicallyPipelined([&] {
        database.commitWithNext();
        // 11 is committed with this statement and 12 is refused, so exactly one of them exists
        // afterwards.
        insert(database, 11);
        insert(database, 12);
    }));
    QCOMPARE(count(QStringLiteral("n in (11, 12)")), QStringLiteral("1"));

    // A block that runs nothing sends nothing; one that starts with a plain command sends BEGIN
    // with it.
    database.atomicallyPipelined([] {});
    struct Stop { };
    QVERIFY_THROWS_EXCEPTION(Stop, database.atomicallyPipelined([&] {
        // A plain command opens the transaction itself, which the INTRANS status inside the block
        // confirms.
        database.execute(QStringLiteral("insert into tx (n) values (20)"));
        QCOMPARE(PQtransactionStatus(host), PQTRANS_INTRANS);
        throw Stop {};
    }));
    // The thrown Stop rolls back the insert of 20 and returns the session to idle.
    QCOMPARE(PQtransactionStatus(host), PQTRANS_IDLE);
    QCOMPARE(count(QStringLiteral("n = 20")), QStringLiteral("0"));
    // The session is back in autocommit, so 21 is committed at once.
    insert(database, 21);
    QCOMPARE(count(QStringLiteral("n = 21")), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(DbConnectionTest)
#include "db_connection_test.moc"
