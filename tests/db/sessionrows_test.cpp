// Rows and settings that belong to one database session, seen from two real sessions of the
// demo login: key lists and hand-over rows are private to their session, survive no session,
// and the current company and the lot-cancellation variables are per connection.
#include "support/TestDb.h"

#include <QtTest>

#include <libpq-fe.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Runs one statement; fails the test with the server's message when it does not succeed.
QString scalar(PGconn* c, const char* sql)
{
    // Any status other than tuples or command OK aborts the whole test program through qFatal, not
    // only the current test. Commands and empty results give an empty string; otherwise the first
    // column of the first row is returned.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql), &PQclear);
    const auto st = PQresultStatus(r.get());
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK)
        qFatal("SQL failed: %s\n%s", PQresultErrorMessage(r.get()), sql);
    if (st != PGRES_TUPLES_OK || PQntuples(r.get()) == 0)
        return QString();
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

} // namespace

class SessionRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One test database serves every test; its statements run in a third session alongside the
    // tests' own connections.
    void initTestCase() { db_ = std::make_unique<TestDb>(); }
    void cleanupTestCase() { db_.reset(); }

    void ownRowsOnly_data();
    void ownRowsOnly();
    void endedSessionRowsGone();
    void settingsPerConnection();

private:
    std::unique_ptr<TestDb> db_;
};

void SessionRowsTest::ownRowsOnly_data()
{
    QTest::addColumn<QByteArray>("insertA");
    QTest::addColumn<QByteArray>("insertB");
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<QByteArray>("remove");

    // Session A adds two rows and B one under the same key 99, so the counts are 2 and 1 only if
    // each session sees just its own rows.
    QTest::newRow("key list") << QByteArray("INSERT INTO velox.clausula_in (chave, numero) VALUES (99, 1), (99, 2)")
                              << QByteArray("INSERT INTO velox.clausula_in (chave, numero) VALUES (99, 3)")
                              << QByteArray("SELECT count(*) FROM velox.clausula_in WHERE chave = 99")
                              << QByteArray("DELETE FROM velox.clausula_in WHERE chave = 99");
    // Both sessions use the name '*BDE*LANGUAGE', so the same hand-over name must be accepted once
    // per session.
    QTest::newRow("hand-over rows")
        << QByteArray("INSERT INTO velox.velox_session (name, c_value, n_value) VALUES "
                      "('*BDE*LANGUAGE', '2', 1), ('*BDE*DEFAULT COMPANY', '1', 2)")
        << QByteArray("INSERT INTO velox.velox_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '3', 1)")
        << QByteArray("SELECT count(*) FROM velox.velox_session WHERE name LIKE '*BDE*%'")
        << QByteArray("DELETE FROM velox.velox_session WHERE name LIKE '*BDE*%'");
}

void SessionRowsTest::ownRowsOnly()
{
    QFETCH(QByteArray, insertA);
    QFETCH(QByteArray, insertB);
    QFETCH(QByteArray, count);
    QFETCH(QByteArray, remove);

    PGconn* a = db_->connect(QStringLiteral("operador"));
    PGconn* b = db_->connect(QStringLiteral("operador"));
    scalar(a, insertA);
    // A's insert is already committed (no transaction is open), so this zero shows the scoping is
    // by session, not by transaction.
    QCOMPARE(scalar(b, count), QStringLiteral("0"));
    scalar(b, insertB);
    QCOMPARE(scalar(a, count), QStringLiteral("2"));
    QCOMPARE(scalar(b, count), QStringLiteral("1"));

    // B runs the same WHERE as A would, yet A's two rows survive it.
    scalar(b, remove);
    QCOMPARE(scalar(b, count), QStringLiteral("0"));
    QCOMPARE(scalar(a, count), QStringLiteral("2"));
    // Clears A's rows too, so the next data row starts from empty tables.
    scalar(a, remove);
}

void SessionRowsTest::endedSessionRowsGone()
{
    // Opened with libpq directly so the test can close it itself with PQfinish.
    PGconn* gone = PQconnectdb(db_->conninfo(QStringLiteral("operador")).toUtf8().constData());
    QCOMPARE(PQstatus(gone), CONNECTION_OK);
    // The backend's pid is kept to look for leftover rows by sessao_pid later.
    const QString pid = QString::number(PQbackendPID(gone));
    scalar(gone, "INSERT INTO velox.clausula_in (chave, numero) VALUES (1, 10)");
    scalar(gone, "INSERT INTO velox.velox_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '2', 1)");
    PQfinish(gone);

    // The backend of the closed connection ends shortly after.
    const QString alive = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ") + pid;
    // Polls at most 100 times, 50 ms apart, so it waits about 5 seconds for the backend to
    // disappear.
    for (int i = 0; i < 100 && db_->scalar(alive) != QLatin1String("0"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QCOMPARE(db_->scalar(alive), QStringLiteral("0"));

    PGconn* next = db_->connect(QStringLiteral("operador"));
    // Nothing from the ended session is visible, even before the new session writes anything.
    QCOMPARE(scalar(next, "SELECT count(*) FROM velox.clausula_in"), QStringLiteral("0"));
    QCOMPARE(scalar(next, "SELECT count(*) FROM velox.velox_session"), QStringLiteral("0"));

    // The first rows of the new session clear what ended sessions left behind.
    scalar(next, "INSERT INTO velox.clausula_in (chave, numero) VALUES (1, 20)");
    scalar(next, "INSERT INTO velox.velox_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '1', 1)");
    // Checks the _dados tables through the fixture's own connection, filtered by the ended
    // backend's pid: after the new session's inserts, none of its rows remain.
    QCOMPARE(db_->scalar(QStringLiteral("SELECT count(*) FROM velox.clausula_in_dados WHERE sessao_pid = ") + pid),
             QStringLiteral("0"));
    QCOMPARE(db_->scalar(QStringLiteral("SELECT count(*) FROM velox.velox_session_dados WHERE sessao_pid = ") + pid),
             QStringLiteral("0"));
}

void SessionRowsTest::settingsPerConnection()
{
    PGconn* a = db_->connect(QStringLiteral("operador"));
    PGconn* b = db_->connect(QStringLiteral("operador"));
    // Only a switches role; b keeps the login's own role.
    scalar(a, "SET ROLE velox_user");

    scalar(a, "SELECT velox.pkg_velox_set_empresa(2)");
    QCOMPARE(scalar(a, "SELECT velox.pkg_velox_get_empresa()"), QStringLiteral("2"));
    // b never set a company and reads 1, so a's choice of 2 stays with a's connection.
    QCOMPARE(scalar(b, "SELECT velox.pkg_velox_get_empresa()"), QStringLiteral("1"));

    // A cancellation flag left on in one session does not log the other session's deletes.
    scalar(a, "SELECT velox_pcp.pkg_lote_entrada_set_cancelando_impressao(1)");
    scalar(a, "SELECT velox_pcp.pkg_lote_entrada_set_motivo_nao_impressao('02-sem linhas')");
    // Inserted through the fixture's connection, a third session, so neither a's nor b's flags
    // apply to the inserts.
    db_->exec(QStringLiteral(
        "INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto) "
        "VALUES (910001, 'A', 101), (910002, 'B', 101)"));
    scalar(b, "DELETE FROM velox_pcp.lote_entrada WHERE id_lote_entrada = 910001");
    scalar(a, "DELETE FROM velox_pcp.lote_entrada WHERE id_lote_entrada = 910002");
    // The aggregate lists only rows whose reason is not null, because || with NULL yields NULL and
    // string_agg skips NULLs. The expected value therefore means that 910002, deleted by a, is the
    // only logged row with a reason.
    QCOMPARE(db_->scalar(QStringLiteral(
                 "SELECT string_agg(id_lote_entrada || ':' || motivo_nao_impressao, ',') "
                 "FROM velox_pcp.lote_entrada_excluido WHERE id_lote_entrada IN (910001, 910002)")),
             QStringLiteral("910002:02-sem linhas"));
    // b still reads 0 after a set its flag to 1, so the flag is per connection.
    QCOMPARE(scalar(b, "SELECT velox_pcp.pkg_lote_entrada_get_cancelando_impressao()"), QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(SessionRowsTest)
#include "sessionrows_test.moc"
