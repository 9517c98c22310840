#include "generator/GeneratorPool.h"
#include "platform/db/Database.h"

#include "output/PrinterTransport.h"

#include "platform/Log.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <thread>
#include <vector>

// ---- port lock ------------------------------------------------------------------------------

TFixCriticalSection::Ticket TFixCriticalSection::TakeTicket()
{
    std::lock_guard lk(mutex_);
    return next_++;
}

void TFixCriticalSection::Acquire() { Acquire(TakeTicket()); }

void TFixCriticalSection::Acquire(Ticket ticket)
{
    std::unique_lock lk(mutex_);
    turn_.wait(lk, [&] { return serving_ == ticket && !held_; });
    held_ = true;
}

bool TFixCriticalSection::TryAcquireFor(Ticket ticket, std::chrono::milliseconds timeout)
{
    std::unique_lock lk(mutex_);
    if (!turn_.wait_for(lk, timeout, [&] { return serving_ == ticket && !held_; }))
        return false;
    held_ = true;
    return true;
}

void TFixCriticalSection::advanceLocked()
{
    ++serving_;
    for (auto it = abandoned_.begin(); it != abandoned_.end() && *it <= serving_;) {
        if (*it == serving_)
            ++serving_;
        it = abandoned_.erase(it);
    }
}

void TFixCriticalSection::Release()
{
    std::function<void()> listener;
    {
        std::lock_guard lk(mutex_);
        if (!held_)
            return;
        held_ = false;
        advanceLocked();
        listener = listener_;
    }
    turn_.notify_all();
    if (listener)
        listener();
}

void TFixCriticalSection::Abandon(Ticket ticket)
{
    std::function<void()> listener;
    {
        std::lock_guard lk(mutex_);
        if (ticket < serving_ || ticket >= next_)
            return; // already served (or never issued)
        if (ticket > serving_) {
            abandoned_.insert(ticket);
            return;
        }
        if (held_)
            return; // its holder is inside; Release() moves the line on
        advanceLocked();
        listener = listener_;
    }
    turn_.notify_all();
    if (listener)
        listener();
}

TFixCriticalSection::Ticket TFixCriticalSection::NowServing() const
{
    std::lock_guard lk(mutex_);
    return serving_;
}

bool TFixCriticalSection::IsHeld() const
{
    std::lock_guard lk(mutex_);
    return held_;
}

void TFixCriticalSection::setTurnListener(std::function<void()> listener)
{
    std::lock_guard lk(mutex_);
    listener_ = std::move(listener);
}

namespace {

// The port lock and the job pool live until LibExit lets them go (ReleaseGeneratorPool), not until
// static destruction: a job still running while the process ends never sees them destroyed, and a
// library that is unloaded and loaded again leaves nothing behind.
std::mutex lifetimeMutex;
std::atomic<TFixCriticalSection*> portLockObject { nullptr };

} // namespace

TFixCriticalSection& PortLock()
{
    if (TFixCriticalSection* lock = portLockObject.load(std::memory_order_acquire))
        return *lock;
    std::lock_guard guard(lifetimeMutex);
    if (!portLockObject.load(std::memory_order_relaxed))
        portLockObject.store(new TFixCriticalSection, std::memory_order_release);
    return *portLockObject.load(std::memory_order_relaxed);
}

// ---- job pool -------------------------------------------------------------------------------

namespace {

struct Pool {
    std::mutex m;
    std::condition_variable work; // workers wait here for a runnable job
    std::condition_variable idle; // WaitForGenerators waits here
    std::deque<PooledJob*> portQueue; // in ticket order
    std::deque<PooledJob*> otherQueue; // in creation order
    std::vector<PooledJob*> running;
    std::vector<std::thread> threads;
    int idleThreads = 0;
    int startingThreads = 0; // created, not yet looking for work
    int limit = 8;
    bool stopThreads = false;
    std::atomic<bool> shuttingDown { false };
    int notPrintedAtExit = 0; // labels of the jobs ended or dropped by ShutdownGenerators
    std::mutex shutdownMutex; // one ShutdownGenerators at a time

    bool emptyLocked() const { return portQueue.empty() && otherQueue.empty() && running.empty(); }

    // Queued jobs that need a thread of their own: every other job, and the first port job
    // unless a port job runs (its thread takes the next one).
    int jobsWaitingForAThreadLocked() const
    {
        const bool portRunning = std::any_of(
            running.begin(), running.end(), [](const PooledJob* j) { return j->usesPortLock(); });
        return static_cast<int>(otherQueue.size()) + (!portQueue.empty() && !portRunning ? 1 : 0);
    }
};

std::atomic<Pool*> poolObject { nullptr };

Pool& pool()
{
    if (Pool* p = poolObject.load(std::memory_order_acquire))
        return *p;
    TFixCriticalSection& lock = PortLock();
    std::lock_guard guard(lifetimeMutex);
    if (!poolObject.load(std::memory_order_relaxed)) {
        auto* created = new Pool;
        lock.setTurnListener([created] {
            std::lock_guard lk(created->m);
            created->work.notify_all();
        });
        poolObject.store(created, std::memory_order_release);
    }
    return *poolObject.load(std::memory_order_relaxed);
}

// The next job whose turn has come; nullptr when none.
PooledJob* takeRunnableLocked(Pool& p)
{
    if (!p.portQueue.empty()) {
        TFixCriticalSection& lock = PortLock();
        if (lock.NowServing() == p.portQueue.front()->portTicket && !lock.IsHeld()) {
            PooledJob* job = p.portQueue.front();
            p.portQueue.pop_front();
            return job;
        }
    }
    if (!p.otherQueue.empty()) {
        PooledJob* job = p.otherQueue.front();
        p.otherQueue.pop_front();
        return job;
    }
    return nullptr;
}

void finishJob(PooledJob* job)
{
    Pool& p = pool();
    if (p.shuttingDown.load()) {
        const int left = job->labelsNotPrinted();
        std::lock_guard lk(p.m);
        p.notPrintedAtExit += left;
    }
    const bool port = job->usesPortLock();
    const auto ticket = job->portTicket;
    delete job;
    // A job that ended without taking its turn must not hold up the line.
    if (port)
        PortLock().Abandon(ticket);
}

void workerMain()
{
    Pool& p = pool();
    std::unique_lock lk(p.m);
    --p.startingThreads;
    while (!p.stopThreads) {
        PooledJob* job = takeRunnableLocked(p);
        if (!job) {
            ++p.idleThreads;
            p.work.wait(lk);
            --p.idleThreads;
            continue;
        }
        p.running.push_back(job);
        lk.unlock();
        try {
            job->run();
        } catch (...) {
            // run() reports its own failures; nothing may end the pool's thread
        }
        lk.lock();
        p.running.erase(std::find(p.running.begin(), p.running.end(), job));
        lk.unlock();
        finishJob(job);
        lk.lock();
        if (p.emptyLocked())
            p.idle.notify_all();
    }
}

bool onUiThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

namespace generator_pool {

bool start(PooledJob* job)
{
    Pool& p = pool();
    if (p.shuttingDown.load()) {
        delete job;
        return false;
    }
    std::lock_guard lk(p.m);
    if (job->usesPortLock()) {
        // Ticket and queue position are taken together, so the queue stays in ticket order.
        job->portTicket = PortLock().TakeTicket();
        p.portQueue.push_back(job);
    } else {
        p.otherQueue.push_back(job);
    }
    // Every waiting job has an idle or starting thread to take it, or a new thread is made
    // (up to the limit): a job never waits behind another one that happens to be running.
    if (p.jobsWaitingForAThreadLocked() > p.idleThreads + p.startingThreads
        && static_cast<int>(p.threads.size()) < p.limit) {
        ++p.startingThreads;
        p.threads.emplace_back(workerMain);
    } else {
        p.work.notify_all();
    }
    return true;
}

void setThreadLimit(int limit)
{
    Pool& p = pool();
    std::lock_guard lk(p.m);
    p.limit = std::max(1, limit);
}

int threadLimit()
{
    Pool& p = pool();
    std::lock_guard lk(p.m);
    return p.limit;
}

int threadCount()
{
    Pool& p = pool();
    std::lock_guard lk(p.m);
    return static_cast<int>(p.threads.size());
}

int idleThreadCount()
{
    Pool& p = pool();
    std::lock_guard lk(p.m);
    return p.idleThreads;
}

bool shuttingDown() { return pool().shuttingDown.load(); }

} // namespace generator_pool

void RequestGeneratorsTermination()
{
    Pool& p = pool();
    std::vector<PooledJob*> dropped;
    {
        std::lock_guard lk(p.m);
        dropped.assign(p.portQueue.begin(), p.portQueue.end());
        dropped.insert(dropped.end(), p.otherQueue.begin(), p.otherQueue.end());
        p.portQueue.clear();
        p.otherQueue.clear();
        for (PooledJob* job : p.running)
            job->requestTermination();
    }
    for (PooledJob* job : dropped)
        finishJob(job);
    std::lock_guard lk(p.m);
    if (p.emptyLocked())
        p.idle.notify_all();
}

bool WaitForGenerators(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    Pool& p = pool();
    const bool ui = onUiThread();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        if (ui)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::unique_lock lk(p.m);
        // On the UI thread wake up often to serve the jobs' user-interface steps.
        const auto slice = ui ? std::chrono::milliseconds(5) : std::chrono::milliseconds(200);
        auto until = Clock::now() + slice;
        if (timeoutMs >= 0 && deadline < until)
            until = deadline;
        if (p.idle.wait_until(lk, until, [&] { return p.emptyLocked(); }))
            return true;
        if (timeoutMs >= 0 && Clock::now() >= deadline)
            return false;
    }
}

int ShutdownGenerators()
{
    Pool& p = pool();
    std::lock_guard once(p.shutdownMutex);
    {
        std::lock_guard lk(p.m);
        p.notPrintedAtExit = 0;
    }
    p.shuttingDown.store(true);
    bool ok = false;
    const double seconds = app::setting(QStringLiteral("generator/exit_wait"), 10).toDouble(&ok);
    const int waitMs = ok && seconds >= 0 ? int(std::min(seconds, 3600.0) * 1000) : 10000;
    if (waitMs > 0)
        WaitForGenerators(waitMs);
    RequestGeneratorsTermination();
    // What is still running ends its waits on printers at once; a job held up by the database
    // (a lock, a slow statement) has its statement cancelled, again while it runs more of them.
    output::abortPortWaits(true);
    while (!WaitForGenerators(250))
        db::Database::cancelAllRunning();
    std::vector<std::thread> threads;
    {
        std::lock_guard lk(p.m);
        p.stopThreads = true;
        p.work.notify_all();
        threads.swap(p.threads);
    }
    for (std::thread& t : threads)
        t.join();
    {
        std::lock_guard lk(p.m);
        p.stopThreads = false;
    }
    int notPrinted = 0;
    {
        std::lock_guard lk(p.m);
        notPrinted = std::exchange(p.notPrintedAtExit, 0);
    }
    output::abortPortWaits(false);
    p.shuttingDown.store(false);
    if (notPrinted > 0) {
        const QString text
            = QStringLiteral("Encerramento do módulo: %1 etiqueta(s) na fila não foram impressas.")
                  .arg(notPrinted);
        std::fprintf(stderr, "etiqueta_interna: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        app::logLine(text);
    }
    return notPrinted;
}

void ReleaseGeneratorPool()
{
    std::lock_guard guard(lifetimeMutex);
    Pool* p = poolObject.load(std::memory_order_relaxed);
    TFixCriticalSection* lock = portLockObject.load(std::memory_order_relaxed);
    if (lock && lock->IsHeld())
        return; // a port is in use: both stay
    if (p) {
        std::lock_guard lk(p->m);
        if (!p->threads.empty() || !p->emptyLocked())
            return; // ShutdownGenerators has not run: whatever runs keeps both
    }
    poolObject.store(nullptr, std::memory_order_relaxed);
    portLockObject.store(nullptr, std::memory_order_relaxed);
    delete p;
    delete lock;
}

PortLockHolder::PortLockHolder()
{
    TFixCriticalSection& lock = PortLock();
    const TFixCriticalSection::Ticket ticket = lock.TakeTicket();
    if (!onUiThread()) {
        lock.Acquire(ticket);
        return;
    }
    while (!lock.TryAcquireFor(ticket, std::chrono::milliseconds(5)))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

PortLockHolder::~PortLockHolder() { PortLock().Release(); }
