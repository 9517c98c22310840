/*
 * Drives a print job through libcups. CupsSession holds three things it opened: the destination,
 * the HTTP connection and the destination info. release frees all three, and both openDestination
 * and the destructor call it. Each step checks that the step before it succeeded: info_ for
 * createJob, jobId_ for startDocument, documentStarted_ for writing and finishing. A failed step
 * stores its code through fail, so lastError reports the step that broke. openSession hands out a
 * CupsSession unless a factory is installed, and waitForJob polls any Session until its job ends,
 * turns Unknown, is stopped, or its time runs out.
 */
#include "platform/Spooler.h"

#include <cups/cups.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace spooler {
namespace {

// Maps the IPP job-state enum to JobState; any value outside the seven IPP states becomes Unknown.
JobState stateOf(int ippState)
{
    switch (ippState) {
    case IPP_JSTATE_PENDING:
        return JobState::Pending;
    case IPP_JSTATE_HELD:
        return JobState::Held;
    case IPP_JSTATE_PROCESSING:
        return JobState::Processing;
    case IPP_JSTATE_STOPPED:
        return JobState::Stopped;
    case IPP_JSTATE_CANCELED:
        return JobState::Canceled;
    case IPP_JSTATE_ABORTED:
        return JobState::Aborted;
    case IPP_JSTATE_COMPLETED:
        return JobState::Completed;
    default:
        return JobState::Unknown;
    }
}

class CupsSession final : public Session {
public:
    // A job that was created but not finished is cancelled before the connection it needs is
    // released.
    ~CupsSession() override
    {
        if (jobId_ > 0 && !finished_)
            cancelJob();
        release();
    }

    QString defaultDestination() override
    {
        // A null name asks the default scheduler for its default destination; the name is copied
        // into a QString before the single destination is freed.
        cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!d)
            return {};
        QString name = QString::fromUtf8(d->name);
        cupsFreeDests(1, d);
        return name;
    }

    bool openDestination(const QString& name) override
    {
        // Frees what an earlier openDestination held, so calling it again does not leak the first
        // connection.
        release();
        const QByteArray n = name.toUtf8();
        dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, n.constData(), nullptr);
        if (!dest_)
            return fail(IPP_STATUS_ERROR_NOT_FOUND);
        // 30000 is the connect timeout in milliseconds; a failed connect leaves both http_ and
        // info_ null, which leads to the fallback below.
        http_ = cupsConnectDest(dest_, CUPS_DEST_FLAGS_NONE, 30000, nullptr, nullptr, 0, nullptr, nullptr);
        if (http_)
            info_ = cupsCopyDestInfo(http_, dest_);
        if (!info_) {
            // The queue's own address names the scheduler's default port, where a scheduler that
            // listens elsewhere (only on its socket, or on another port) does not answer: ask
            // the scheduler the queue came from.
            if (http_)
                httpClose(http_);
            http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
            if (!http_)
                return fail(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
            info_ = cupsCopyDestInfo(http_, dest_);
        }
        if (!info_)
            return fail(IPP_STATUS_ERROR_NOT_FOUND);
        return true;
    }

    bool createJob(const QString& title) override
    {
        if (!info_)
            return fail(IPP_STATUS_ERROR_NOT_FOUND);
        const QByteArray t = title.toUtf8();
        int id = 0;
        // A status other than OK, or an id of zero or less, is a failure. cupsLastError is kept
        // per thread, so this must run on the session's own thread.
        if (cupsCreateDestJob(http_, dest_, info_, &id, t.constData(), 0, nullptr) != IPP_STATUS_OK || id <= 0)
            return fail(cupsLastError());
        jobId_ = id;
        // stateJobId_ keeps the id after cancelJob zeroes jobId_, so jobState can still ask about
        // the job.
        stateJobId_ = id;
        finished_ = false;
        return true;
    }

    bool startDocument(const QString& documentName) override
    {
        if (jobId_ <= 0)
            return fail(IPP_STATUS_ERROR_NOT_FOUND);
        const QByteArray d = documentName.toUtf8();
        // The final 1 marks this as the job's last document; HTTP_STATUS_CONTINUE means the
        // request is open and writeData may stream the body.
        if (cupsStartDestDocument(http_, dest_, info_, jobId_, d.constData(), CUPS_FORMAT_RAW, 0, nullptr, 1)
            != HTTP_STATUS_CONTINUE)
            return fail(cupsLastError());
        documentStarted_ = true;
        return true;
    }

    bool writeData(const char* data, std::size_t size) override
    {
        if (!documentStarted_)
            return fail(IPP_STATUS_ERROR_INTERNAL);
        if (cupsWriteRequestData(http_, data, size) != HTTP_STATUS_CONTINUE)
            return fail(cupsLastError());
        return true;
    }

    bool finishDocument() override
    {
        if (!documentStarted_)
            return fail(IPP_STATUS_ERROR_INTERNAL);
        // Cleared before the finish call, so a failed finish does not make cancelJob try to finish
        // the same request again.
        documentStarted_ = false;
        if (cupsFinishDestDocument(http_, dest_, info_) != IPP_STATUS_OK)
            return fail(cupsLastError());
        // finished_ keeps the destructor from cancelling; jobId_ stays set.
        finished_ = true;
        return true;
    }

    void cancelJob() override
    {
        if (documentStarted_) {
            // The request is still open; finishing it is the only way to end it.
            cupsFinishDestDocument(http_, dest_, info_);
            documentStarted_ = false;
        }
        // The cancel result is ignored. jobId_ is zeroed either way, so a second cancelJob or the
        // destructor sends no further cancel.
        if (jobId_ > 0 && http_ && dest_)
            cupsCancelDestJob(http_, dest_, jobId_);
        jobId_ = 0;
    }

    int lastError() const override { return lastError_; }

    JobState jobState() override
    {
        if (stateJobId_ <= 0 || !http_)
            return JobState::Unknown;
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        char uri[HTTP_MAX_URI];
        // The job is named by its path under /jobs/, e.g. /jobs/42 for job 42, while the request
        // itself travels over http_.
        httpAssembleURIf(
            HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", stateJobId_);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        const char* const wanted[] = { "job-state" };
        ippAddStrings(
            request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
        ipp_t* response = cupsDoRequest(http_, request, "/jobs/"); // frees the request
        JobState state = JobState::Unknown;
        if (response) {
            // Statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful range; an error
            // status or a missing job-state attribute gives Unknown.
            ipp_attribute_t* a = ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE
                ? ippFindAttribute(response, "job-state", IPP_TAG_ENUM)
                : nullptr;
            state = a ? stateOf(ippGetInteger(a, 0)) : JobState::Unknown;
            ippDelete(response);
        }
        return state;
    }

private:
    bool fail(int code)
    {
        // An OK code becomes IPP_STATUS_ERROR_INTERNAL, so a failed step never reports 0, which
        // lastError keeps for "no known failure".
        lastError_ = code != IPP_STATUS_OK ? code : IPP_STATUS_ERROR_INTERNAL;
        return false;
    }

    // Frees in reverse order of creation and nulls each pointer, so release may run any number of
    // times.
    void release()
    {
        if (info_)
            cupsFreeDestInfo(info_);
        if (http_)
            httpClose(http_);
        if (dest_)
            cupsFreeDests(1, dest_);
        info_ = nullptr;
        http_ = nullptr;
        dest_ = nullptr;
    }

    cups_dest_t* dest_ = nullptr;
    http_t* http_ = nullptr;
    cups_dinfo_t* info_ = nullptr;
    int jobId_ = 0;
    int stateJobId_ = 0; // the job created last, asked for after it was finished or cancelled
    bool documentStarted_ = false;
    bool finished_ = false;
    int lastError_ = 0;
};

// The mutex guards only copying the factory in and out; openSession calls its copy outside the
// lock.
std::mutex factoryMutex;
SessionFactory factory;

} // namespace

void setSessionFactory(SessionFactory f)
{
    std::lock_guard lock(factoryMutex);
    factory = std::move(f);
}

bool jobEnded(JobState state)
{
    switch (state) {
    case JobState::Stopped:
    case JobState::Canceled:
    case JobState::Aborted:
    case JobState::Completed:
        return true;
    default:
        return false;
    }
}

JobState waitForJob(Session& session, std::chrono::milliseconds wait, const std::function<bool()>& stop,
    std::chrono::milliseconds pollEvery)
{
    // The deadline is fixed once. Each pass sleeps pollEvery, or only what is left when less
    // remains. E.g. with wait 500 ms and pollEvery 200 ms, the state is read at about 0, 200, 400
    // and 500 ms.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const JobState state = session.jobState();
        // stop is asked only after a fresh state was read, and an empty stop is never called.
        if (state == JobState::Unknown || jobEnded(state) || (stop && stop()))
            return state;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return state;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pollEvery, deadline - now));
    }
}

std::unique_ptr<Session> openSession()
{
    SessionFactory f;
    {
        std::lock_guard lock(factoryMutex);
        f = factory;
    }
    // An empty factory, never set or reset with nullptr, yields the CUPS session.
    if (f)
        return f();
    return std::make_unique<CupsSession>();
}

} // namespace spooler
