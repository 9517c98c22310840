// Prepared statements per connection: a text that runs again is prepared once and reused by
// every Query with that text, and the cache follows the session it belongs to.
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <libpq-fe.h>

#include <QtTest>

#include <memory>

using db::Database;
using db::DbError;
using db::Query;

class DbStatementsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void preparedOnceAndSharedByQueries();
    void plannedEachRunIsNeverPrepared();
    void bindTypesAreNotMixed();
    void untypedTextStillInferred();
    void errorsOfPreparedStatementsKeepTheirKind();
    void boundedPerSession();
    void hostDroppedOurStatements();
    void tableChangedUnderAStatement();
    void adoptedAnewOrAnotherSession();
    void ownConnectionClosedAndReopened();
    void lostConnection();

private:
    // Our statements in the session of `conn`, as the server lists them.
    static int onServer(PGconn* conn, const QString& text = {})
    {
        QByteArray sql = "select count(*) from pg_prepared_statements where name like 'etiqueta\\_stmt\\_%'";
        if (!text.isEmpty())
            sql += " and statement = $1";
        const QByteArray t = text.toUtf8();
        const char* values[] = {t.constData()};
        PGresult* r = PQexecParams(conn, sql.constData(), text.isEmpty() ? 0 : 1, nullptr, values, nullptr,
                                   nullptr, 0);
        const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : -1;
        PQclear(r);
        return n;
    }
    qlonglong twice(Database& database, qlonglong n)
    {
        Query q(database, QStringLiteral("select :n::int8 * 2 as r"));
        q.bindInt(QStringLiteral("n"), n);
        q.open();
        return q.field("r").toLongLong();
    }
    std::unique_ptr<TestDb> testDb_;
    PGconn* host_ = nullptr;
    std::unique_ptr<Database> database_;
};

void DbStatementsTest::initTestCase()
{
    testDb_ = std::make_unique<TestDb>();
    testDb_->exec(QStringLiteral("create table uniq (n int primary key)"));
}

void DbStatementsTest::cleanupTestCase()
{
    database_.reset();
    testDb_.reset();
}

void DbStatementsTest::init()
{
    // A fresh host session per test.
    database_ = std::make_unique<Database>(QStringLiteral("statements_test"));
    host_ = testDb_->connect();
    database_->adopt(host_);
}

void DbStatementsTest::preparedOnceAndSharedByQueries()
{
    QCOMPARE(twice(*database_, 1), 2LL);
    QCOMPARE(onServer(host_), 0); // a text that runs once costs no extra round trip
    QCOMPARE(twice(*database_, 2), 4LL);
    QCOMPARE(onServer(host_, QStringLiteral("select $1::int8 * 2 as r")), 1);
    for (qlonglong n = 3; n < 10; ++n)
        QCOMPARE(twice(*database_, n), 2 * n);
    QCOMPARE(onServer(host_), 1);
    QCOMPARE(database_->preparedStatements(), 1);
}

void DbStatementsTest::plannedEachRunIsNeverPrepared()
{
    // Ten runs of a text marked to be planned on every run: nothing prepared; the same text
    // unmarked is prepared as usual.
    const QString sql = QStringLiteral("select :n::int8 * 3 as r");
    for (qlonglong n = 1; n <= 10; ++n) {
        Query q(*database_, sql);
        q.setPlannedEachRun(true);
        q.bindInt(QStringLiteral("n"), n);
        q.open();
        QCOMPARE(q.field("r").toLongLong(), 3 * n);
    }
    QCOMPARE(onServer(host_), 0);
    for (qlonglong n = 1; n <= 2; ++n) {
        Query q(*database_, sql);
        q.bindInt(QStringLiteral("n"), n);
        q.open();
        QCOMPARE(q.field("r").toLongLong(), 3 * n);
    }
    QCOMPARE(onServer(host_), 1);
}

void DbStatementsTest::bindTypesAreNotMixed()
{
    // One text, bound as a number and as text: each keeps its own meaning ("07" read as a
    // number would come back as "7").
    const QString sql = QStringLiteral("select :v::text as s");
    for (int round = 0; round < 3; ++round) {
        Query number(*database_, sql);
        number.bindInt(QStringLiteral("v"), 7);
        number.open();
        QCOMPARE(number.field("s").toString(), QStringLiteral("7"));
        Query text(*database_, sql);
        text.bindText(QStringLiteral("v"), QStringLiteral("07"));
        text.open();
        QCOMPARE(text.field("s").toString(), QStringLiteral("07"));
    }
    QCOMPARE(onServer(host_), 2);
}

void DbStatementsTest::untypedTextStillInferred()
{
    const QVariant values[] = {QVariant(), QVariant("a"), QVariant(), QVariant("b")};
    for (const QVariant& v : values) {
        Query q(*database_, QStringLiteral("select case when :x is null then 'n' else 'v' end as r"));
        q.bind(QStringLiteral("x"), v, db::Type::Text);
        q.open();
        QCOMPARE(q.field("r").toString(), v.isNull() ? QStringLiteral("n") : QStringLiteral("v"));
    }
    QCOMPARE(onServer(host_), 1);
}

void DbStatementsTest::errorsOfPreparedStatementsKeepTheirKind()
{
    testDb_->exec(QStringLiteral("truncate uniq"));
    for (int n = 1; n <= 3; ++n) {
        Query q(*database_, QStringLiteral("insert into uniq (n) values (:n)"));
        q.bindInt(QStringLiteral("n"), n);
        q.exec();
    }
    for (int round = 0; round < 2; ++round) {
        Query q(*database_, QStringLiteral("insert into uniq (n) values (:n)"));
        q.bindInt(QStringLiteral("n"), 2);
        try {
            q.exec();
            QFAIL("a duplicate was inserted");
        } catch (const db::UniqueViolation& e) {
            QCOMPARE(e.sqlState(), QStringLiteral("23505"));
            QCOMPARE(e.statement(), QStringLiteral("insert into uniq (n) values (:n)"));
        }
    }
    QCOMPARE(testDb_->scalar(QStringLiteral("select count(*) from uniq")), QStringLiteral("3"));
    QCOMPARE(onServer(host_), 1);
}

void DbStatementsTest::boundedPerSession()
{
    // 300 texts, each run twice in a row, so each one is prepared.
    for (int i = 0; i < 300; ++i)
        for (int round = 0; round < 2; ++round) {
            Query q(*database_, QStringLiteral("select %1 + :n as r").arg(i));
            q.bindInt(QStringLiteral("n"), round);
            q.open();
            QCOMPARE(q.field("r").toInt(), i + round);
        }
    const int prepared = database_->preparedStatements();
    QVERIFY2(prepared > 0 && prepared <= 128, qPrintable(QString::number(prepared)));
    QCOMPARE(onServer(host_), prepared); // the ones let go were deallocated
    QCOMPARE(onServer(host_, QStringLiteral("select 299 + $1 as r")), 1);
    QCOMPARE(onServer(host_, QStringLiteral("select 0 + $1 as r")), 0);
}

void DbStatementsTest::hostDroppedOurStatements()
{
    twice(*database_, 1);
    twice(*database_, 2);
    QCOMPARE(onServer(host_), 1);
    for (const char* drop : {"deallocate all", "discard all"}) {
        PQclear(PQexec(host_, drop));
        QCOMPARE(onServer(host_), 0);
        QCOMPARE(twice(*database_, 5), 10LL); // runs unprepared once more
        QCOMPARE(twice(*database_, 6), 12LL);
        QCOMPARE(onServer(host_), 1);
    }
}

void DbStatementsTest::tableChangedUnderAStatement()
{
    testDb_->exec(QStringLiteral("create table changing (a int); insert into changing values (1)"));
    const auto columns = [&] {
        Query q(*database_, QStringLiteral("select * from changing where a = :a"));
        q.bindInt(QStringLiteral("a"), 1);
        q.open();
        return q.fieldCount();
    };
    QCOMPARE(columns(), 1);
    QCOMPARE(columns(), 1);
    testDb_->exec(QStringLiteral("alter table changing add column b int"));
    QCOMPARE(columns(), 2); // outside a transaction the statement is prepared anew
    QCOMPARE(columns(), 2);

    // Inside a transaction the server has already given the transaction up: the error stands,
    // and the next run outside it works.
    columns();
    testDb_->exec(QStringLiteral("alter table changing add column c int"));
    QVERIFY_THROWS_EXCEPTION(DbError, database_->atomically([&] { columns(); }));
    QCOMPARE(columns(), 3);
    QCOMPARE(PQtransactionStatus(host_), PQTRANS_IDLE);
    testDb_->exec(QStringLiteral("drop table changing"));
}

void DbStatementsTest::adoptedAnewOrAnotherSession()
{
    twice(*database_, 1);
    twice(*database_, 2);
    QCOMPARE(onServer(host_), 1);

    // The host hands the same session over again (as DBSync does): nothing to prepare again.
    database_->close();
    database_->adopt(host_);
    QCOMPARE(twice(*database_, 3), 6LL);
    QCOMPARE(onServer(host_), 1);

    // Another session: its own statements, the first session's left alone.
    PGconn* other = testDb_->connect();
    database_->adopt(other);
    QCOMPARE(twice(*database_, 4), 8LL);
    QCOMPARE(twice(*database_, 5), 10LL);
    QCOMPARE(onServer(other), 1);
    QCOMPARE(onServer(host_), 1);
    QCOMPARE(database_->preparedStatements(), 1);

    // The same handle reset onto a new session by its owner.
    PQreset(other);
    QCOMPARE(twice(*database_, 6), 12LL);
    QCOMPARE(database_->preparedStatements(), 0);
    QCOMPARE(twice(*database_, 7), 14LL);
    QCOMPARE(onServer(other), 1);
}

void DbStatementsTest::ownConnectionClosedAndReopened()
{
    Database own(QStringLiteral("statements_own"));
    own.setParams({QStringLiteral("CONNINFO=") + testDb_->conninfo()});
    twice(own, 1);
    twice(own, 2);
    QCOMPARE(own.preparedStatements(), 1);
    own.close();
    QCOMPARE(own.preparedStatements(), 0);
    QCOMPARE(twice(own, 3), 6LL);
    QCOMPARE(twice(own, 4), 8LL);
    QCOMPARE(own.preparedStatements(), 1);
}

void DbStatementsTest::lostConnection()
{
    twice(*database_, 1);
    twice(*database_, 2);
    Query pid(*database_, QStringLiteral("select pg_backend_pid() as p"));
    pid.open();
    testDb_->scalar(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid.field("p").toInt()));
    for (int attempt = 0; attempt < 2; ++attempt)
        QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, twice(*database_, 3));
}

QTEST_GUILESS_MAIN(DbStatementsTest)
#include "db_statements_test.moc"
