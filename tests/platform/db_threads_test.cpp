// Several threads on one Database: statements take turns on the shared session, and an atomic
// block keeps the session to itself until it ends.
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using db::Database;
using db::DbError;
using db::Query;

class DbThreadsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void twoThreadsShareOneConnection();
    void firstStatementsRaceToConnect();

private:
    std::unique_ptr<TestDb> testDb_;
};

void DbThreadsTest::initTestCase()
{
    testDb_ = std::make_unique<TestDb>();
    // The primary key on (worker, n) means that if one row were ever inserted twice, the insert
    // would fail and show up as a failure, not as an extra row.
    testDb_->exec(QStringLiteral("create table hits (worker int, n int, primary key (worker, n))"));
}

void DbThreadsTest::cleanupTestCase()
{
    testDb_.reset();
}

void DbThreadsTest::twoThreadsShareOneConnection()
{
    Database database(QStringLiteral("threads_test"));
    database.adopt(testDb_->connect());
    // With 150 rounds, worker 1 gives up on i = 0, 5, …, 145, which is 30 rows, so 120 of its rows
    // should remain.
    constexpr int rounds = 150;
    std::atomic<int> wrong{0};
    std::atomic<int> failures{0};
    QString firstFailure;
    // The mutex guards firstFailure, which only the thread that records the first failure writes.
    // The atomic counter lets both threads count failures without the lock.
    std::mutex failureMutex;

    // Worker 1 writes each row inside an atomic block and gives every fifth one up; worker 2
    // writes in autocommit. Had worker 2's inserts slipped into worker 1's open transaction,
    // the rollbacks would take some of them away.
    const auto work = [&](int worker) {
        for (int i = 0; i < rounds; ++i) {
            try {
                Query q(database, QStringLiteral("select :n::int8 * 2 as twice, :w as w"));
                // Each worker uses its own range of values. For example, worker 2 in round 7 binds
                // 200007 and expects 400014, so a reply that reached the wrong thread would show
                // as a mismatch.
                q.bindInt(QStringLiteral("n"), worker * 100000 + i);
                q.bindInt(QStringLiteral("w"), worker);
                q.open();
                if (q.field("twice").toLongLong() != 2LL * (worker * 100000 + i) || q.field("w").toInt() != worker)
                    ++wrong;

                const auto insert = [&] {
                    Query ins(database, QStringLiteral("insert into hits (worker, n) values (:w, :n)"));
                    ins.bindInt(QStringLiteral("w"), worker);
                    ins.bindInt(QStringLiteral("n"), i);
                    ins.exec();
                };
                if (worker == 1) {
                    try {
                        database.atomically([&] {
                            insert();
                            // The throw comes after the insert, inside the atomic block, so that
                            // row's insert must be rolled back along with the block.
                            if (i % 5 == 0)
                                throw std::runtime_error("given up");
                        });
                    } catch (const std::runtime_error& e) {
                        // Only the test's own exception is swallowed here. Any other error is
                        // rethrown and counted as a failure by the outer catch.
                        if (QByteArray(e.what()) != "given up")
                            throw;
                    }
                } else {
                    insert();
                }
            } catch (const std::exception& e) {
                std::lock_guard lock(failureMutex);
                // failures++ returns the old count, so only the first failure stores its message.
                if (failures++ == 0)
                    firstFailure = QString::fromUtf8(e.what());
            }
        }
    };
    std::thread a(work, 1), b(work, 2);
    a.join();
    b.join();

    QVERIFY2(failures == 0, qPrintable(firstFailure));
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(testDb_->scalar(QStringLiteral("select count(*) from hits where worker = 2")),
             QString::number(rounds));
    // 150 − 150 / 5 = 120. Every row worker 2 inserted in autocommit must survive worker 1's
    // rollbacks.
    QCOMPARE(testDb_->scalar(QStringLiteral("select count(*) from hits where worker = 1")),
             QString::number(rounds - rounds / 5));
    QCOMPARE(testDb_->scalar(QStringLiteral("select count(*) from hits where worker = 1 and n % 5 = 0")),
             QStringLiteral("0"));
}

// This Database has no adopted session. It connects on its own from CONNINFO when its first
// statement runs, so four threads that start together all race for that first connect.
void DbThreadsTest::firstStatementsRaceToConnect()
{
    Database database(QStringLiteral("threads_own"));
    database.setParams({QStringLiteral("CONNINFO=") + testDb_->conninfo()});
    std::atomic<int> calls{0};
    // The 50 ms sleep in afterConnect keeps the connect in progress long enough for the other
    // threads to arrive while it runs.
    database.afterConnect = [&](Database&) {
        ++calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(50)); // widen the window
    };
    // Each thread writes only its own slot, so the array needs no lock.
    std::atomic<int> pids[4] = {};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            try {
                Query q(database, QStringLiteral("select pg_backend_pid() as p"));
                q.open();
                pids[t] = q.field("p").toInt();
            } catch (const std::exception&) {
                ++failures;
            }
        });
    for (std::thread& t : threads)
        t.join();
    QCOMPARE(failures.load(), 0);
    // One afterConnect call and four equal backend pids show that all four threads ran on the
    // single session that was opened.
    QCOMPARE(calls.load(), 1);
    for (int t = 1; t < 4; ++t)
        QCOMPARE(pids[t].load(), pids[0].load());
}

QTEST_GUILESS_MAIN(DbThreadsTest)
#include "db_threads_test.moc"
