// The fair port lock and the bounded pool that runs label jobs.
#include "generator/GeneratorPool.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records what the pool did with it; port jobs hold the lock like a generator does.
struct Log {
    std::mutex m;
    std::vector<int> order;
    QSet<Qt::HANDLE> threads;
    std::atomic<int> insidePort { 0 };
    std::atomic<int> maxInsidePort { 0 };
    std::atomic<int> deleted { 0 };

    void record(int id)
    {
        std::lock_guard lk(m);
        order.push_back(id);
        threads.insert(QThread::currentThreadId());
    }
};

class TestJob : public PooledJob {
public:
    TestJob(Log& log, int id, bool port, std::function<void(TestJob&)> body = {})
        : log_(log)
        , id_(id)
        , port_(port)
        , body_(std::move(body))
    {
    }
    ~TestJob() override { ++log_.deleted; }

    void run() override
    {
        if (port_) {
            PortLock().Acquire(portTicket);
            const int inside = ++log_.insidePort;
            int seen = log_.maxInsidePort.load();
            while (inside > seen && !log_.maxInsidePort.compare_exchange_weak(seen, inside)) { }
        }
        log_.record(id_);
        if (body_)
            body_(*this);
        if (port_) {
            --log_.insidePort;
            PortLock().Release();
        }
    }
    bool usesPortLock() const override { return port_; }
    void requestTermination() override { terminated = true; }

    std::atomic<bool> terminated { false };

private:
    Log& log_;
    int id_;
    bool port_;
    std::function<void(TestJob&)> body_;
};

bool waitFor(const std::function<bool()>& condition, int ms = 10000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

class GeneratorPoolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        ShutdownGenerators();
        generator_pool::setThreadLimit(8);
        QVERIFY(!PortLock().IsHeld());
    }

    // Threads that reserved their places in order acquire in that order, whatever order they
    // arrive in.
    void portLockServesTicketsInOrder()
    {
        constexpr int n = 16;
        std::vector<TFixCriticalSection::Ticket> tickets;
        for (int i = 0; i < n; ++i)
            tickets.push_back(PortLock().TakeTicket());
        std::mutex m;
        std::vector<int> order;
        std::vector<std::thread> threads;
        for (int i = n - 1; i >= 0; --i)
            threads.emplace_back([&, i] {
                PortLock().Acquire(tickets[i]);
                {
                    std::lock_guard lk(m);
                    order.push_back(i);
                }
                PortLock().Release();
            });
        for (auto& t : threads)
            t.join();
        std::vector<int> expected(n);
        for (int i = 0; i < n; ++i)
            expected[i] = i;
        QCOMPARE(order, expected);
    }

    // A reserved place that is given up does not hold up the ones behind it, whether it is
    // given up before or when its turn comes.
    void abandonedTicketsAreSkipped()
    {
        TFixCriticalSection& lock = PortLock();
        lock.Acquire();
        const auto a = lock.TakeTicket();
        const auto b = lock.TakeTicket();
        const auto c = lock.TakeTicket();
        lock.Abandon(b);
        std::atomic<bool> cIn { false };
        std::thread tc([&] {
            lock.Acquire(c);
            cIn = true;
            lock.Release();
        });
        lock.Release(); // a's turn
        lock.Abandon(a); // a gives up at its turn; b was given up before: c goes in
        QVERIFY(waitFor([&] { return cIn.load(); }));
        tc.join();
        QVERIFY(!lock.IsHeld());
        const auto d = lock.TakeTicket();
        QCOMPARE(lock.NowServing(), d); // the next ticket is served at once
        lock.Abandon(d);
    }

    // Many port jobs created at once run one at a time, in creation order, on a bounded
    // number of threads.
    void portJobsRunOneAtATimeInCreationOrder()
    {
        generator_pool::setThreadLimit(4);
        Log log;
        constexpr int n = 2000;
        for (int i = 0; i < n; ++i)
            QVERIFY(generator_pool::start(new TestJob(log, i, true)));
        QVERIFY(generator_pool::threadCount() <= 4);
        QVERIFY(WaitForGenerators(60000));
        QCOMPARE(int(log.order.size()), n);
        for (int i = 0; i < n; ++i)
            QCOMPARE(log.order[i], i);
        QCOMPARE(log.maxInsidePort.load(), 1);
        QVERIFY(log.threads.size() <= 4);
        QCOMPARE(log.deleted.load(), n);
        QVERIFY(!PortLock().IsHeld());
    }

    // Print-queue jobs run side by side and do not wait behind port jobs whose lock is taken,
    // also when a thread is already idle, waiting for the port's turn, as they arrive.
    void spoolJobsDoNotWaitForThePortLock()
    {
        generator_pool::setThreadLimit(3);
        Log log;
        PortLock().Acquire(); // someone prints to the port for a long time
        for (int i = 0; i < 50; ++i)
            generator_pool::start(new TestJob(log, i, true));
        QVERIFY(waitFor([] { return generator_pool::idleThreadCount() == 1; }));
        std::atomic<int> together { 0 };
        std::atomic<bool> release { false };
        const auto letGo = qScopeGuard([&] {
            release = true;
            if (PortLock().IsHeld())
                PortLock().Release();
        });
        for (int i = 0; i < 2; ++i)
            generator_pool::start(new TestJob(log, 100 + i, false, [&](TestJob&) {
                ++together;
                waitFor([&] { return release.load(); }, 60000);
            }));
        QVERIFY(waitFor([&] { return together.load() == 2; }));
        release = true;
        QVERIFY(!WaitForGenerators(200)); // the port jobs still wait for the lock
        {
            std::lock_guard lk(log.m);
            QCOMPARE(int(log.order.size()), 2);
        }
        PortLock().Release();
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(int(log.order.size()), 52);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(log.order[2 + i], i);
    }

    // Termination: running jobs are asked to stop, queued ones never start, the line moves on.
    void terminationDropsQueuedJobsAndFreesTheLock()
    {
        generator_pool::setThreadLimit(2);
        Log log;
        std::atomic<bool> running { false };
        generator_pool::start(new TestJob(log, 0, true, [&](TestJob& self) {
            running = true;
            waitFor([&] { return self.terminated.load(); });
        }));
        for (int i = 1; i < 100; ++i)
            generator_pool::start(new TestJob(log, i, true));
        QVERIFY(waitFor([&] { return running.load(); }));
        RequestGeneratorsTermination();
        QVERIFY(WaitForGenerators(10000));
        QCOMPARE(int(log.order.size()), 1);
        QCOMPARE(log.deleted.load(), 100);
        QVERIFY(!PortLock().IsHeld());
        // A job created afterwards runs at once.
        generator_pool::start(new TestJob(log, 200, true));
        QVERIFY(WaitForGenerators(10000));
        QCOMPARE(log.order.back(), 200);
    }

    // A job that ends without taking its turn does not hold up the jobs behind it.
    void jobThatNeverTakesItsTurnDoesNotBlockTheLine()
    {
        struct Careless : PooledJob {
            void run() override { }
            bool usesPortLock() const override { return true; }
            void requestTermination() override { }
        };
        Log log;
        generator_pool::start(new Careless);
        generator_pool::start(new TestJob(log, 1, true));
        QVERIFY(WaitForGenerators(10000));
        QCOMPARE(int(log.order.size()), 1);
    }

    // Waiting on the UI thread keeps serving the jobs' calls onto the UI thread, and shutting
    // down joins every thread of the pool.
    void waitingOnTheUiThreadServesUiCallsAndShutdownJoins()
    {
        Log log;
        std::atomic<int> onUi { 0 };
        for (int i = 0; i < 10; ++i)
            generator_pool::start(new TestJob(log, i, true, [&](TestJob&) {
                ui::runOnUiThread([&] {
                    if (QThread::currentThread() == qApp->thread())
                        ++onUi;
                });
            }));
        QVERIFY(WaitForGenerators(10000));
        QCOMPARE(onUi.load(), 10);
        QVERIFY(generator_pool::threadCount() > 0);
        ShutdownGenerators();
        QCOMPARE(generator_pool::threadCount(), 0);
        QVERIFY(!generator_pool::shuttingDown());
    }
};

QTEST_MAIN(GeneratorPoolTest)
#include "generator_pool_test.moc"
