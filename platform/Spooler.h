#pragma once
// The print queue (CUPS through libcups): find the current printer, create a job on it, send
// the job's one document and finish it, which lets the scheduler print it.
//
// Thread contract: any thread; one Session belongs to the thread that opened it (libcups keeps
// its last error per thread).
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace spooler {

// What the queue says of a job. Unknown: the queue does not say (no job, no answer, or a job
// it no longer keeps).
enum class JobState { Unknown, Pending, Held, Processing, Stopped, Canceled, Aborted, Completed };

// One conversation with the print queue, in this order: openDestination, createJob,
// startDocument, writeData..., finishDocument; cancelJob undoes a job that was not finished.
// The destructor releases whatever is still held.
class Session {
public:
    virtual ~Session() = default;

    // Name of the current (default) printer; empty when there is none.
    virtual QString defaultDestination() = 0;
    virtual bool openDestination(const QString& name) = 0;
    virtual bool createJob(const QString& title) = 0;
    // The document is sent as raw bytes: the printer gets them unchanged.
    virtual bool startDocument(const QString& documentName) = 0;
    virtual bool writeData(const char* data, std::size_t size) = 0;
    // Ends the document and the job; the job is then scheduled for printing.
    virtual bool finishDocument() = 0;
    virtual void cancelJob() = 0;
    // Code of the last failure of this session (the queue's status code), 0 when none is known.
    virtual int lastError() const = 0;
    // State of the job this session created, asked of the queue now; also after finishDocument
    // and cancelJob.
    virtual JobState jobState() { return JobState::Unknown; }
};

// Whether the queue is done with a job in this state: printed (Completed), given up (Canceled,
// Aborted), or stopped until someone restarts it (Stopped).
bool jobEnded(JobState state);

// Asks the session's job for its state every pollEvery until the queue is done with it (see
// jobEnded), the state is Unknown, stop() returns true, or wait has passed; returns the state
// last seen.
JobState waitForJob(Session& session, std::chrono::milliseconds wait, const std::function<bool()>& stop = {},
    std::chrono::milliseconds pollEvery = std::chrono::milliseconds(200));

// Tests replace the print queue; nullptr restores CUPS.
using SessionFactory = std::function<std::unique_ptr<Session>()>;
void setSessionFactory(SessionFactory factory);

std::unique_ptr<Session> openSession();

} // namespace spooler
