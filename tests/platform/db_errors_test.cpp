// Server errors as exceptions: whole message, SQLSTATE, statement, and the subclass callers test.
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <libpq-fe.h>

#include <QtTest>

#include <memory>

using db::Database;
using db::DbError;
using db::Query;

namespace {

enum Kind { Plain, Unique, ForeignKey, Lost };

// Tests the subclasses in a fixed order with dynamic_cast and returns Plain when none matches.
Kind kindOf(const DbError& e)
{
    if (dynamic_cast<const db::UniqueViolation*>(&e))
        return Unique;
    if (dynamic_cast<const db::ForeignKeyViolation*>(&e))
        return ForeignKey;
    if (dynamic_cast<const db::ConnectionLost*>(&e))
        return Lost;
    return Plain;
}

} // namespace

class DbErrorsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void serverErrors_data();
    void serverErrors();
    void sessionUsableAfterAnError();
    void killedAdoptedConnection();
    void nullAdoptedHandle();
    void unknownAlias();

private:
    std::unique_ptr<TestDb> testDb_;
    // One adopted connection shared by the tests. sessionUsableAfterAnError relies on the earlier
    // failures having left it usable.
    std::unique_ptr<Database> database_;
};

void DbErrorsTest::initTestCase()
{
    testDb_ = std::make_unique<TestDb>();
    // parent holds id 1. Inserting id 1 into parent is therefore a duplicate, and a child pointing
    // at 2 breaks the foreign key.
    testDb_->exec(QStringLiteral(
        "create table parent (id int primary key);"
        "create table child (id int primary key, parent_id int references parent(id));"
        "insert into parent values (1);"));
    database_ = std::make_unique<Database>(QStringLiteral("errors_test"));
    database_->adopt(testDb_->connect());
}

void DbErrorsTest::cleanupTestCase()
{
    database_.reset();
    testDb_.reset();
}

void DbErrorsTest::serverErrors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<QString>("message"); // the whole text, as the error dialog gets it

    QTest::newRow("unique violation")
        << "insert into parent (id) values (:id)" << int(Unique) << "23505"
        << "ERROR:  duplicate key value violates unique constraint \"parent_pkey\"\n"
           "DETAIL:  Key (id)=(1) already exists.";
    // With id bound to 1, parent_id becomes 2, which parent lacks.
    QTest::newRow("foreign key violation")
        << "insert into child (id, parent_id) values (:id, :id + 1)" << int(ForeignKey) << "23503"
        << "ERROR:  insert or update on table \"child\" violates foreign key constraint \"child_parent_id_fkey\"\n"
           "DETAIL:  Key (parent_id)=(2) is not present in table \"parent\".";
    QTest::newRow("raised with detail and hint")
        << "do $$ begin raise exception 'CTB_ONLINE: lançamento % inconsistente', 7"
           " using detail = 'conta 3.1', hint = 'verifique'; end $$"
        << int(Plain) << "P0001"
        << "ERROR:  CTB_ONLINE: lançamento 7 inconsistente\nDETAIL:  conta 3.1\nHINT:  verifique\n"
           "CONTEXT:  PL/pgSQL function inline_code_block line 1 at RAISE";
    // The LINE text shows $1, so the named parameter is sent as a positional one. The statement
    // still compares equal to the :id form below.
    QTest::newRow("unknown table") << "select * from nao_existe where id = :id" << int(Plain) << "42P01"
                                   << "ERROR:  relation \"nao_existe\" does not exist\n"
                                      "LINE 1: select * from nao_existe where id = $1\n"
                                      "                      ^";
}

void DbErrorsTest::serverErrors()
{
    QFETCH(QString, sql);
    QFETCH(int, kind);
    QFETCH(QString, sqlState);
    QFETCH(QString, message);
    Query q(*database_, sql);
    // Binds only when the statement declares :id. The raise row declares none.
    if (q.paramNames().contains(QLatin1String("id")))
        q.bindInt(QStringLiteral("id"), 1);
    try {
        q.exec();
        QFAIL("the statement succeeded");
    } catch (const DbError& e) {
        QCOMPARE(int(kindOf(e)), kind);
        QCOMPARE(e.sqlState(), sqlState);
        // message carries the whole server text, including DETAIL, HINT, CONTEXT and LINE parts.
        // messageOf and what() give the same text.
        QCOMPARE(e.message(), message);
        QCOMPARE(e.statement(), sql);
        QCOMPARE(app::messageOf(e), message);
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
}

void DbErrorsTest::sessionUsableAfterAnError()
{
    // Division by zero fails on the server. The Query is not left open, and the next statement on
    // the same session succeeds.
    Query bad(*database_, QStringLiteral("select 1/0"));
    QVERIFY_THROWS_EXCEPTION(DbError, bad.open());
    QVERIFY(!bad.isOpen());
    Query good(*database_, QStringLiteral("select 2 as n"));
    good.open();
    QCOMPARE(good.field("n").toInt(), 2);
}

void DbErrorsTest::killedAdoptedConnection()
{
    PGconn* host = testDb_->connect();
    Database database(QStringLiteral("errors_killed"));
    database.adopt(host);
    Query pid(database, QStringLiteral("select pg_backend_pid() as p"));
    pid.open();
    // Terminates the adopted connection's backend from the TestDb's connection, waiting up to 5000
    // ms for it to end.
    testDb_->scalar(QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid.field("p").toInt()));

    for (int attempt = 0; attempt < 2; ++attempt) { // the first finds it dead, the second knows it
        Query q(database, QStringLiteral("select 1"));
        try {
            q.open();
            QFAIL("a statement ran on a terminated connection");
        } catch (const db::ConnectionLost& e) {
            QVERIFY(!e.message().isEmpty());
        }
    }
    // Once lost, the adopted handle is not replaced, and direct execute also fails with
    // ConnectionLost.
    QVERIFY(!database.connected());
    QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, database.execute(QStringLiteral("select 1")));
    QCOMPARE(PQstatus(host), CONNECTION_BAD); // still the host's object to free
}

void DbErrorsTest::nullAdoptedHandle()
{
    Database database(QStringLiteral("errors_null"));
    database.setParams({QStringLiteral("CONNINFO=") + testDb_->conninfo()});
    // Adopting nullptr leaves the Database unconnected even with CONNINFO set. Every entry point
    // below then throws ConnectionLost instead of connecting on its own.
    database.adopt(nullptr);
    QVERIFY(!database.connected());
    Query q(database, QStringLiteral("select 1"));
    QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, q.open());
    QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, database.execute(QStringLiteral("select 1")));
    QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, database.atomically([] {}));
    QVERIFY(!database.connected()); // no connection of its own behind the host's back
}

void DbErrorsTest::unknownAlias()
{
    try {
        // The constructor throws for an alias that is not registered, and the message names the
        // alias.
        Query q(QStringLiteral("nao_registrado"), QStringLiteral("select 1"));
        QFAIL("a query was created on an unknown alias");
    } catch (const DbError& e) {
        QVERIFY(e.message().contains(QLatin1String("nao_registrado")));
    }
}

QTEST_GUILESS_MAIN(DbErrorsTest)
#include "db_errors_test.moc"
