#include "platform/Spooler.h"

#include <cups/cups.h>

#include <mutex>

namespace spooler {
namespace {

class CupsSession final : public Session {
public:
    ~CupsSession() override
    {
        if (jobId_ > 0 && !finished_)
            cancelJob();
        release();
    }

    QString defaultDestination() override
    {
        cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!d)
            return {};
        QString name = QString::fromUtf8(d->name);
        cupsFreeDests(1, d);
        return name;
    }

    bool openDestination(const QString& name) override
    {
        release();
        const QByteArray n = name.toUtf8();
        dest_ = cupsGetNamedDest(CUPS_HTTP_DEFAULT, n.constData(), nullptr);
        if (!dest_)
            return fail(IPP_STATUS_ERROR_NOT_FOUND);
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
        if (cupsCreateDestJob(http_, dest_, info_, &id, t.constData(), 0, nullptr) != IPP_STATUS_OK || id <= 0)
            return fail(cupsLastError());
        jobId_ = id;
        finished_ = false;
        return true;
    }

    bool startDocument(const QString& documentName) override
    {
        if (jobId_ <= 0)
            return fail(IPP_STATUS_ERROR_NOT_FOUND);
        const QByteArray d = documentName.toUtf8();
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
        documentStarted_ = false;
        if (cupsFinishDestDocument(http_, dest_, info_) != IPP_STATUS_OK)
            return fail(cupsLastError());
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
        if (jobId_ > 0 && http_ && dest_)
            cupsCancelDestJob(http_, dest_, jobId_);
        jobId_ = 0;
    }

    int lastError() const override { return lastError_; }

private:
    bool fail(int code)
    {
        lastError_ = code != IPP_STATUS_OK ? code : IPP_STATUS_ERROR_INTERNAL;
        return false;
    }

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
    bool documentStarted_ = false;
    bool finished_ = false;
    int lastError_ = 0;
};

std::mutex factoryMutex;
SessionFactory factory;

} // namespace

void setSessionFactory(SessionFactory f)
{
    std::lock_guard lock(factoryMutex);
    factory = std::move(f);
}

std::unique_ptr<Session> openSession()
{
    SessionFactory f;
    {
        std::lock_guard lock(factoryMutex);
        f = factory;
    }
    if (f)
        return f();
    return std::make_unique<CupsSession>();
}

} // namespace spooler
