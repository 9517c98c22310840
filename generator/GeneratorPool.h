#pragma once
// The process-wide port lock and the bounded set of threads that run label jobs.
//
// Jobs are queued the moment they are created and run on a few pooled threads, so thousands of
// jobs created at once cost a queue entry each, not a thread each. Jobs that print straight to a
// port take a place in the port lock's line when they are queued; the pool hands such a job to a
// thread only when its turn has come, so waiting jobs park no thread and print in the order in
// which they were created. Jobs that use the print queue run side by side, up to the thread limit.
//
// Thread contract: every function here may be called from any thread.
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

// The port lock: a fair (first come, first served) lock. A caller either calls Acquire(), or
// reserves its place with TakeTicket() and later calls Acquire(ticket) (or Abandon(ticket) when it
// will never come). Exactly one instance exists, PortLock(); it is never released.
class alignas(128) TFixCriticalSection {
public:
    using Ticket = std::uint64_t;

    TFixCriticalSection() = default;
    TFixCriticalSection(const TFixCriticalSection&) = delete;
    TFixCriticalSection& operator=(const TFixCriticalSection&) = delete;

    Ticket TakeTicket();
    void Acquire(); // takes a ticket and waits for its turn
    void Acquire(Ticket ticket); // waits until ticket is served
    // Waits at most timeout for the ticket's turn; true when it now holds the lock.
    bool TryAcquireFor(Ticket ticket, std::chrono::milliseconds timeout);
    void Release(); // the holder leaves; the next ticket is served
    void Abandon(Ticket ticket); // a reserved place that will never acquire
    Ticket NowServing() const; // the ticket that holds the lock or may take it now
    bool IsHeld() const;

    // Called after every Release/Abandon, outside the lock (the job pool listens here).
    void setTurnListener(std::function<void()> listener);

private:
    void advanceLocked(); // serving_ + 1, skipping abandoned tickets
    mutable std::mutex mutex_;
    std::condition_variable turn_;
    Ticket next_ = 0;
    Ticket serving_ = 0;
    bool held_ = false;
    std::set<Ticket> abandoned_;
    std::function<void()> listener_;
};

TFixCriticalSection& PortLock();

// Holds the port lock for its life, for a writer to a port that is not a label job (a print
// run's classic lines, a label image, an image upload): it takes its place in the line behind
// the jobs already queued and waits for its turn. On the UI thread it serves events meanwhile,
// so that the jobs ahead can run their user-interface steps.
class PortLockHolder {
public:
    PortLockHolder();
    ~PortLockHolder();
    PortLockHolder(const PortLockHolder&) = delete;
    PortLockHolder& operator=(const PortLockHolder&) = delete;
};

// A unit of work for the pool.
class PooledJob {
public:
    virtual ~PooledJob() = default;
    // Runs the job on a pool thread. It must end on its own; the pool deletes the job afterwards.
    virtual void run() = 0;
    // A job printing straight to a port holds the port lock for its whole run.
    virtual bool usesPortLock() const = 0;
    // Ends the job before its next unit of work (it finishes what it is doing).
    virtual void requestTermination() = 0;
    // Labels the job was to print and did not (all of them before it ran).
    virtual int labelsNotPrinted() const { return 0; }

    // Place in the port lock's line, set by the pool for jobs that use it.
    TFixCriticalSection::Ticket portTicket = 0;
};

namespace generator_pool {

// Queues the job (taking ownership) and returns at once. While ShutdownGenerators() runs, the job
// is dropped (deleted) and false is returned.
bool start(PooledJob* job);

// Most threads that run jobs at once (default 8, at least 1). Takes effect for new threads.
void setThreadLimit(int limit);
int threadLimit();
// Threads currently owned by the pool (running or idle).
int threadCount();
// Threads of the pool waiting for work.
int idleThreadCount();

// True while ShutdownGenerators() is stopping the jobs: generators then skip their
// user-interface steps, since the windows are going away.
bool shuttingDown();

} // namespace generator_pool

// Requests termination of every queued and running job: running ones finish their current label,
// queued ones never start. New jobs are still accepted.
void RequestGeneratorsTermination();
// Waits until no job is queued or running; -1 waits without limit. On the user-interface thread it
// keeps serving events meanwhile (jobs wait for their user-interface steps). True when idle.
bool WaitForGenerators(int timeoutMs = -1);
// For LibExit: lets the queued and running jobs print for at most the setting generator/exit_wait
// (seconds, default 10; user-interface steps skipped, no new job accepted), then ends every job
// (as RequestGeneratorsTermination), waits for them and joins the pool's threads, so no thread
// outlives the library. After the wait, printer waits end at once and the module's statements
// still running are cancelled on the server until the jobs have ended. Returns how many labels
// of those jobs were not printed; when there are any, standard error and the module's log say so.
int ShutdownGenerators();
// For LibExit, after ShutdownGenerators: frees the job pool and the port lock (made again when
// next needed). Nothing is freed while a job thread exists or the port lock is held.
void ReleaseGeneratorPool();
