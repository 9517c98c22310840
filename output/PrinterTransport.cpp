#include "output/PrinterTransport.h"

#include "output/PrinterStatus.h"
#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "platform/Settings.h"
#include "platform/Spooler.h"
#include "platform/SystemPrinter.h"
#include "shell/Text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace output {
namespace {

    using Clock = std::chrono::steady_clock;

    // ---- code page ----------------------------------------------------------------------------

    // Windows-1252 0x80..0x9F; the five unassigned bytes map to the C1 control of the same value,
    // so every byte survives a round trip.
    constexpr std::array<char16_t, 32> cp1252High = {
        0x20AC,
        0x0081,
        0x201A,
        0x0192,
        0x201E,
        0x2026,
        0x2020,
        0x2021,
        0x02C6,
        0x2030,
        0x0160,
        0x2039,
        0x0152,
        0x008D,
        0x017D,
        0x008F,
        0x0090,
        0x2018,
        0x2019,
        0x201C,
        0x201D,
        0x2022,
        0x2013,
        0x2014,
        0x02DC,
        0x2122,
        0x0161,
        0x203A,
        0x0153,
        0x009D,
        0x017E,
        0x0178,
    };

    char ansiByte(char16_t c)
    {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            return static_cast<char>(c);
        for (std::size_t i = 0; i < cp1252High.size(); ++i)
            if (cp1252High[i] == c)
                return static_cast<char>(0x80 + i);
        return '?';
    }

    enum class Encoding { Utf8, Ansi };

    QByteArray encode(const QString& text, Encoding e)
    {
        return e == Encoding::Utf8 ? text.toUtf8() : toAnsi(text);
    }

    QString decode(const QByteArray& bytes, Encoding e)
    {
        return e == Encoding::Utf8 ? QString::fromUtf8(bytes) : fromAnsi(bytes);
    }

    Encoding encodingFor(PortUse use)
    {
        switch (use) {
        case PortUse::FileToPort:
        case PortUse::PrintRunLines:
            return Encoding::Ansi;
        case PortUse::TextToPort:
        case PortUse::CopyFile:
        case PortUse::ImageUpload:
            break;
        }
        return Encoding::Utf8;
    }

    // ---- settings -----------------------------------------------------------------------------

    int timeoutMs(const char* key, double defaultSeconds)
    {
        bool ok = false;
        const double s = app::setting(QString::fromLatin1(key), defaultSeconds).toDouble(&ok);
        if (!ok || s <= 0)
            return static_cast<int>(defaultSeconds * 1000);
        return static_cast<int>(qMin(s * 1000.0, double(INT_MAX)));
    }

    int connectTimeoutMs() { return timeoutMs("ports/connect_timeout", 5); }
    int writeTimeoutMs() { return timeoutMs("ports/write_timeout", 10); }
    // The whole send of one label, however steadily the target takes its bytes.
    int sendDeadlineMs() { return timeoutMs("ports/send_deadline", 120); }

    std::atomic<bool> waitsAborted { false };

    // Milliseconds left until deadline, at least 0.
    int msLeft(Clock::time_point deadline)
    {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return left <= 0 ? 0 : int(std::min<long long>(left, INT_MAX));
    }

    QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

    // ---- file descriptors ---------------------------------------------------------------------

    // A write to a pipe whose reader is gone raises SIGPIPE, which would end the host process.
    // The signal is blocked on this thread during the write, and one the write caused is taken.
    class SigpipeBlock {
    public:
        SigpipeBlock()
        {
            sigemptyset(&pipe_);
            sigaddset(&pipe_, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
            sigset_t pending;
            sigemptyset(&pending);
            sigpending(&pending);
            wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        }
        ~SigpipeBlock()
        {
            if (!wasPending_) {
                sigset_t pending;
                sigemptyset(&pending);
                sigpending(&pending);
                if (sigismember(&pending, SIGPIPE) == 1) {
                    const timespec zero {};
                    while (sigtimedwait(&pipe_, nullptr, &zero) < 0 && errno == EINTR) { }
                }
            }
            pthread_sigmask(SIG_SETMASK, &old_, nullptr);
        }
        SigpipeBlock(const SigpipeBlock&) = delete;
        SigpipeBlock& operator=(const SigpipeBlock&) = delete;

    private:
        sigset_t pipe_, old_;
        bool wasPending_ = false;
    };

    // Waits for fd to accept more bytes, at most timeout ms and not past deadline. Returns 0, or
    // the errno of the failure (ETIMEDOUT; ECANCELED when the waits are aborted).
    int waitWritable(int fd, int timeout, Clock::time_point deadline)
    {
        const auto until = std::min(deadline, Clock::now() + std::chrono::milliseconds(timeout));
        for (;;) {
            if (waitsAborted.load())
                return ECANCELED;
            const int left = msLeft(until);
            pollfd p { fd, POLLOUT, 0 };
            const int r = ::poll(&p, 1, std::min(left, 100));
            if (r > 0)
                return 0; // the next write tells what happened
            if (r == 0 && left <= 100)
                return ETIMEDOUT;
            if (r < 0 && errno != EINTR)
                return errno;
        }
    }

    // Writes every byte; a target that takes nothing for the write time-out, or not everything
    // before deadline, fails with ETIMEDOUT.
    int writeAll(
        int fd, const char* data, std::size_t size, bool socket, int timeout, Clock::time_point deadline)
    {
        std::size_t done = 0;
        while (done < size) {
            if (Clock::now() >= deadline)
                return ETIMEDOUT;
            const ssize_t n = socket ? ::send(fd, data + done, size - done, MSG_NOSIGNAL)
                                     : ::write(fd, data + done, size - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                continue;
            }
            if (n == 0)
                return EIO;
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return errno;
            if (const int e = waitWritable(fd, timeout, deadline))
                return e;
        }
        return 0;
    }

    class TargetBase : public PortTarget {
    public:
        explicit TargetBase(Encoding e)
            : encoding_(e)
        {
        }
        bool writeText(const QString& text) override { return writeBytes(encode(text, encoding_)); }

    protected:
        bool fail(const QString& what, int e)
        {
            error_ = what + QStringLiteral(": ") + errnoText(e);
            return false;
        }
        Encoding encoding_;
    };

    // A file, a device or a pipe.
    class FileTarget final : public TargetBase {
    public:
        FileTarget(QString path, bool create, Encoding e)
            : TargetBase(e)
            , path_(std::move(path))
            , create_(create)
        {
        }
        ~FileTarget() override
        {
            if (fd_ >= 0)
                ::close(fd_);
        }

        bool open() override
        {
            if (fd_ >= 0)
                return true;
            const QByteArray p = QFile::encodeName(path_);
            // Non-blocking: a pipe without reader or a serial line without carrier fails or
            // waits through poll instead of blocking for ever. Devices are never created.
            int flags = O_WRONLY | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
            if (create_)
                flags |= O_CREAT;
            int fd;
            do
                fd = ::open(p.constData(), flags, 0666);
            while (fd < 0 && errno == EINTR);
            if (fd < 0)
                return fail(path_, errno);
            // A serial line would turn LF into CR LF; label bytes go out unchanged.
            termios t {};
            if (::isatty(fd) && ::tcgetattr(fd, &t) == 0 && (t.c_oflag & OPOST)) {
                t.c_oflag &= ~OPOST;
                ::tcsetattr(fd, TCSANOW, &t);
            }
            fd_ = fd;
            return true;
        }

        bool writeBytes(const QByteArray& bytes) override
        {
            if (fd_ < 0)
                return fail(path_, EBADF);
            SigpipeBlock block;
            const auto deadline = Clock::now() + std::chrono::milliseconds(sendDeadlineMs());
            if (const int e = writeAll(
                    fd_, bytes.constData(), std::size_t(bytes.size()), false, writeTimeoutMs(), deadline))
                return fail(path_, e);
            return true;
        }

        bool close() override
        {
            if (fd_ < 0)
                return fail(path_, EBADF);
            const int fd = fd_;
            fd_ = -1;
            // Linux releases the descriptor even when close reports EINTR.
            if (::close(fd) != 0 && errno != EINTR)
                return fail(path_, errno);
            return true;
        }

    private:
        QString path_;
        bool create_;
        int fd_ = -1;
    };

    // A network label printer on a raw TCP port.
    class TcpTarget final : public TargetBase {
    public:
        TcpTarget(QString host, quint16 port, Encoding e)
            : TargetBase(e)
            , host_(std::move(host))
            , port_(port)
        {
        }
        ~TcpTarget() override
        {
            if (fd_ >= 0)
                ::close(fd_);
        }

        bool open() override
        {
            if (fd_ >= 0)
                return true;
            // The name is resolved within the connect time-out.
            const auto deadline = Clock::now() + std::chrono::milliseconds(connectTimeoutMs());
            addrinfo* list = nullptr;
            if (const int r = resolveWithin(host_.toUtf8(), QByteArray::number(port_), deadline, &list);
                r != 0) {
                error_ = where() + QStringLiteral(": ") + QString::fromLocal8Bit(::gai_strerror(r));
                return false;
            }
            int lastError = ECONNREFUSED;
            for (addrinfo* a = list; a && fd_ < 0; a = a->ai_next) {
                const int fd
                    = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
                if (fd < 0) {
                    lastError = errno;
                    continue;
                }
                if (const int e = connectWithin(fd, a, deadline)) {
                    lastError = e;
                    ::close(fd);
                    continue;
                }
                fd_ = fd;
            }
            ::freeaddrinfo(list);
            if (fd_ < 0)
                return fail(where(), lastError);
            return true;
        }

        // Done when the printer has acknowledged every byte: a peer that went away resets the
        // connection instead, and that is a failed write, not a label silently lost.
        bool writeBytes(const QByteArray& bytes) override
        {
            if (fd_ < 0)
                return fail(where(), EBADF);
            const int timeout = writeTimeoutMs();
            const auto deadline = Clock::now() + std::chrono::milliseconds(sendDeadlineMs());
            int e = writeAll(fd_, bytes.constData(), std::size_t(bytes.size()), true, timeout, deadline);
            if (e == 0)
                e = waitAcknowledged(timeout, deadline);
            if (e != 0) {
                discardUnsent();
                writeFailed_ = true; // told by the write; the close does not ask the printer again
                return fail(where(), e);
            }
            return true;
        }

        bool close() override
        {
            if (fd_ < 0)
                return fail(where(), EBADF);
            const int fd = fd_;
            fd_ = -1;
            const int e = writeFailed_ ? 0 : endInOrder(fd);
            if (::close(fd) != 0 && errno != EINTR && e == 0)
                return fail(where(), errno);
            if (e != 0)
                return fail(where(), e);
            return true;
        }

    private:
        QString where() const { return QStringLiteral("tcp://%1:%2").arg(host_).arg(port_); }

        // Our end closed, then up to a second for the printer's: a printer that resets the
        // connection (it closed in the middle of a label) did not take it; one that keeps it open
        // took the bytes.
        static int endInOrder(int fd)
        {
            if (::shutdown(fd, SHUT_WR) != 0)
                return errno == ENOTCONN ? ECONNRESET : errno;
            const auto deadline = Clock::now() + std::chrono::seconds(1);
            char sink[512];
            for (;;) {
                if (waitsAborted.load())
                    return 0;
                const int left = msLeft(deadline);
                if (left <= 0)
                    return 0;
                pollfd p { fd, POLLIN, 0 };
                const int r = ::poll(&p, 1, std::min(left, 100));
                if (r < 0 && errno == EINTR)
                    continue;
                if (r < 0)
                    return 0;
                if (r == 0)
                    continue;
                const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
                if (n == 0)
                    return 0;
                if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
                    return errno;
            }
        }

        // After a failed send the close resets the connection: what the printer did not take yet
        // is dropped, not delivered later to a run that counts the label as not printed.
        void discardUnsent() const
        {
            const linger reset { 1, 0 };
            ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }

        static int connectWithin(int fd, const addrinfo* a, Clock::time_point deadline)
        {
            if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0)
                return 0;
            if (errno != EINPROGRESS && errno != EINTR)
                return errno;
            for (;;) {
                if (waitsAborted.load())
                    return ECANCELED;
                const int left = msLeft(deadline);
                if (left <= 0)
                    return ETIMEDOUT;
                pollfd p { fd, POLLOUT, 0 };
                const int r = ::poll(&p, 1, std::min(left, 100));
                if (r < 0 && errno == EINTR)
                    continue;
                if (r < 0)
                    return errno;
                if (r == 0)
                    continue;
                int err = 0;
                socklen_t len = sizeof err;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                    return errno;
                return err;
            }
        }

        int socketError() const
        {
            int err = 0;
            socklen_t len = sizeof err;
            if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                return errno;
            if (err)
                return err;
            tcp_info info {};
            len = sizeof info;
            if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &len) == 0 && info.tcpi_state == TCP_CLOSE)
                return ECONNRESET;
            return 0;
        }

        // Waits until the send queue is empty; fails when the connection breaks, when the queue
        // does not shrink for the write time-out, or when it is not empty by deadline.
        int waitAcknowledged(int timeout, Clock::time_point deadline) const
        {
            int last = -1;
            auto progress = Clock::now();
            for (;;) {
                if (const int e = socketError())
                    return e;
                int queued = 0;
                if (::ioctl(fd_, SIOCOUTQ, &queued) != 0)
                    return errno;
                if (queued == 0)
                    return socketError();
                const auto now = Clock::now();
                if (now >= deadline)
                    return ETIMEDOUT;
                if (waitsAborted.load())
                    return ECANCELED;
                if (queued != last) {
                    last = queued;
                    progress = now;
                } else if (now - progress >= std::chrono::milliseconds(timeout)) {
                    return ETIMEDOUT;
                }
                pollfd p { fd_, 0, 0 }; // wakes on error or hang-up only
                ::poll(&p, 1, 5);
            }
        }

        QString host_;
        quint16 port_;
        int fd_ = -1;
        bool writeFailed_ = false;
    };

} // namespace
} // namespace output

class SharedSystemPrinter {
public:
    ~SharedSystemPrinter()
    {
        if (printer_.isOpen())
            printer_.close();
    }
    bool select()
    {
        std::lock_guard lock(m_);
        if (!selected_)
            selected_ = printer_.select();
        return selected_;
    }
    bool open(const QString& title)
    {
        std::lock_guard lock(m_);
        return printer_.isOpen() || printer_.open(title);
    }
    bool write(const QString& text)
    {
        std::lock_guard lock(m_);
        return printer_.write(text);
    }

private:
    std::mutex m_;
    SystemPrinter printer_;
    bool selected_ = false;
};

namespace output {
namespace {

    // The scope's own pointer: a thread-local without a destructor, so that using it does not keep
    // the library loaded for the rest of the thread's life (the host unloads and loads it again).
    thread_local const std::shared_ptr<SharedSystemPrinter>* scopePrinter = nullptr;

    // The system printer as a text printer: a job of its own, or the job of the run in scope.
    class PrinterTarget final : public TargetBase {
    public:
        using TargetBase::TargetBase;

        bool select()
        {
            shared_ = scopePrinter ? *scopePrinter : nullptr;
            return shared_ ? shared_->select() : printer_.select();
        }

        bool open() override
        {
            if (shared_ ? shared_->open(QStringLiteral("Etiqueta"))
                        : printer_.isOpen() || printer_.open(QStringLiteral("Etiqueta")))
                return true;
            error_ = QStringLiteral("the system printer cannot start a job");
            return false;
        }
        bool writeText(const QString& text) override
        {
            if (shared_ ? shared_->write(text) : printer_.write(text))
                return true;
            error_ = QStringLiteral("the system printer job is not open");
            return false;
        }
        bool writeBytes(const QByteArray& bytes) override { return writeText(decode(bytes, encoding_)); }
        bool close() override
        {
            if (shared_ || printer_.close()) // the run's job ends with the run
                return true;
            error_ = QStringLiteral("the system printer job did not end well");
            return false;
        }

    private:
        std::shared_ptr<SharedSystemPrinter> shared_;
        SystemPrinter printer_;
    };

    // ---- files --------------------------------------------------------------------------------

    // Reads a whole regular file by name (app::readOpenFile's limits); on a failure returns what
    // was read before it and sets error. Non-blocking open: a FIFO planted under the name does not
    // hold the caller.
    QByteArray readFile(const QString& name, int& error)
    {
        QByteArray out;
        error = 0;
        int fd;
        do
            fd = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error = errno;
            return out;
        }
        error = app::readOpenFile(fd, out);
        ::close(fd);
        return out;
    }

    QByteArray readFile(const app::PrivateFile& file, int& error)
    {
        QByteArray out;
        error = file.readAll(out);
        return out;
    }

    QString technicalCode(int code)
    {
        return QCoreApplication::translate("PrinterTransport", "\n\nCódigo Técnico do Erro => %1").arg(code);
    }

} // namespace

// ---- public helpers -----------------------------------------------------------------------

QByteArray toAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text)
        out.append(ansiByte(c.unicode()));
    return out;
}

QString fromAnsi(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append(u >= 0x80 && u < 0xA0 ? QChar(cp1252High[u - 0x80]) : QChar(u));
    }
    return out;
}

QString selectFailedMessage(const QString& port)
{
    return QCoreApplication::translate(
        "PrinterTransport", "Problemas ao abrir conexão com a porta %1 da impressora !")
        .arg(port);
}

QString openFailedMessage(const QString& port)
{
    return QCoreApplication::translate("PrinterTransport", "Problemas ao abrir a porta %1 da impressora !")
        .arg(port);
}

QString writeFailedMessage()
{
    return QCoreApplication::translate("PrinterTransport", "Problemas ao enviar dados para a impressora !");
}

QString closeFailedMessage()
{
    return QCoreApplication::translate(
        "PrinterTransport", "Problemas ao fechar a conexão com a impressora !");
}

void abortPortWaits(bool abort) { waitsAborted.store(abort); }

// Resolves host within deadline (glibc's asynchronous getaddrinfo, whose worker is not code of
// this library): a name server that does not answer cannot hold the caller beyond its
// time-outs. A request still in progress when the caller gives up is left to finish and its
// small record is not freed.
int resolveWithin(const QByteArray& host, const QByteArray& service,
    std::chrono::steady_clock::time_point deadline, addrinfo** out)
{
    struct Request {
        gaicb cb {};
        addrinfo hints {};
        QByteArray host, service;
    };
    *out = nullptr;
    // A numeric address needs no lookup: converted at once, without the resolver's thread.
    addrinfo numeric {};
    numeric.ai_family = AF_UNSPEC;
    numeric.ai_socktype = SOCK_STREAM;
    numeric.ai_flags = AI_NUMERICHOST;
    if (::getaddrinfo(host.constData(), service.constData(), &numeric, out) == 0)
        return 0;
    *out = nullptr;
    auto* r = new Request;
    r->host = host;
    r->service = service;
    r->hints.ai_family = AF_UNSPEC;
    r->hints.ai_socktype = SOCK_STREAM;
    r->cb.ar_name = r->host.constData();
    r->cb.ar_service = r->service.constData();
    r->cb.ar_request = &r->hints;
    gaicb* list[1] = { &r->cb };
    if (const int e = ::getaddrinfo_a(GAI_NOWAIT, list, 1, nullptr); e != 0) {
        delete r;
        return e;
    }
    for (;;) {
        const int e = ::gai_error(&r->cb);
        if (e != EAI_INPROGRESS) {
            *out = r->cb.ar_result;
            delete r;
            return e;
        }
        const int left = msLeft(deadline);
        if (left <= 0 || waitsAborted.load())
            break;
        const int slice = std::min(left, 100);
        const timespec wait { slice / 1000, long(slice % 1000) * 1000000L };
        ::gai_suspend(list, 1, &wait);
    }
    const int cancelled = ::gai_cancel(&r->cb);
    if (cancelled == EAI_ALLDONE) {
        if (r->cb.ar_result)
            ::freeaddrinfo(r->cb.ar_result);
        delete r;
    } else if (cancelled == EAI_CANCELED) {
        delete r;
    }
    return EAI_AGAIN;
}

std::optional<QString> dosDevicePath(const QString& name)
{
    static const QRegularExpression dos(QStringLiteral("^(LPT|COM)([1-9][0-9]{0,2})$|^(PRN|AUX|NUL)$"),
        QRegularExpression::CaseInsensitiveOption);
    QString key = name.toUpper();
    if (key.endsWith(u':'))
        key.chop(1);
    const auto m = dos.match(key);
    if (!m.hasMatch())
        return std::nullopt;
    const QString mapped = app::setting(QStringLiteral("devices/") + key).toString();
    if (!mapped.isEmpty())
        return mapped;
    if (key == u"PRN")
        return dosDevicePath(QStringLiteral("LPT1"));
    if (key == u"AUX")
        return dosDevicePath(QStringLiteral("COM1"));
    if (key == u"NUL")
        return QStringLiteral("/dev/null");
    const int n = m.captured(2).toInt() - 1;
    if (m.captured(1) == u"COM")
        return QStringLiteral("/dev/ttyS%1").arg(n);
    const QString usb = QStringLiteral("/dev/usb/lp%1").arg(n);
    if (QFileInfo::exists(usb))
        return usb;
    return QStringLiteral("/dev/lp%1").arg(n);
}

std::optional<PortAddress> resolvePort(const QString& port, PortUse use)
{
    PortAddress a;
    const bool tsprn = port == u"TSPRN";
    const bool prn = port == u"PRN";
    if ((tsprn && use != PortUse::CopyFile)
        || (prn && (use == PortUse::FileToPort || use == PortUse::ImageUpload))) {
        a.kind = PortAddress::Kind::SystemPrinter;
        return a;
    }
    if (port.startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive)) {
        const QUrl url(port, QUrl::StrictMode);
        const bool bare = url.path().isEmpty() || url.path() == u"/";
        if (!url.isValid() || url.host().isEmpty() || !bare || url.hasQuery() || url.hasFragment()
            || !url.userInfo().isEmpty() || url.port() == 0)
            return std::nullopt;
        a.kind = PortAddress::Kind::Network;
        a.host = url.host();
        a.port = quint16(url.port(9100));
        return a;
    }
    if (port.isEmpty() || port.contains(QChar(0)))
        return std::nullopt;
    if (auto device = dosDevicePath(port)) {
        a.kind = PortAddress::Kind::Device;
        a.path = *device;
        return a;
    }
    a.kind = PortAddress::Kind::Path;
    a.path = port;
    return a;
}

std::unique_ptr<PortTarget> selectPortTarget(const QString& port, PortUse use)
{
    const auto a = resolvePort(port, use);
    if (!a)
        return nullptr;
    const Encoding e = encodingFor(use);
    switch (a->kind) {
    case PortAddress::Kind::SystemPrinter: {
        auto t = std::make_unique<PrinterTarget>(e);
        if (!t->select())
            return nullptr;
        return t;
    }
    case PortAddress::Kind::Network:
        return std::make_unique<TcpTarget>(a->host, a->port, e);
    case PortAddress::Kind::Device:
        return std::make_unique<FileTarget>(a->path, false, e);
    case PortAddress::Kind::Path:
        break;
    }
    return std::make_unique<FileTarget>(a->path, true, e);
}

} // namespace output

using namespace output;

// ---- the sending operations ---------------------------------------------------------------

void SendTextToPort(const QString& text, const QString& port)
{
    if (text::trimBlanks(text).isEmpty())
        return;
    auto target = selectPortTarget(port, PortUse::TextToPort);
    if (!target)
        throw output::PortError(selectFailedMessage(port));
    if (!target->open())
        throw output::PortError(openFailedMessage(port));
    const bool written = target->writeText(text + QStringLiteral("\r\n"));
    const bool closed = target->close();
    if (!closed)
        throw output::PortError(closeFailedMessage());
    // A network printer that reports why it took nothing is named with its condition.
    if (!written)
        throw output::PortError(portFailureReason(port, writeFailedMessage()));
}

namespace {

// The file's bytes (read with readError) joined without their line ends, then CR LF, to port.
bool sendLabelBytes(
    QByteArray bytes, int readError, const QString& fileName, const QString& port, const SyncMessage& report)
{
    bool failed = false;
    const auto tell = [&](const QString& message) {
        failed = true;
        if (report)
            report(message, 20, true);
    };
    if (readError)
        tell(
            QCoreApplication::translate("PrinterTransport", "Problemas ao ler o arquivo de impressão \"%1\"!")
                .arg(fileName));
    bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
    if (bytes.isEmpty())
        return failed;

    // Each failure is told once; a target that was never selected or opened is not written.
    auto target = selectPortTarget(port, PortUse::FileToPort);
    if (!target) {
        tell(selectFailedMessage(port));
        return failed;
    }
    if (!target->open()) {
        tell(openFailedMessage(port));
        return failed;
    }
    const bool written = target->writeBytes(bytes + "\r\n");
    const bool closed = target->close(); // before the printer is asked why
    if (!written)
        tell(portFailureReason(port, writeFailedMessage()));
    if (!closed)
        tell(closeFailedMessage());
    return failed;
}

} // namespace

bool SendFileToPort(const QString& fileName, const QString& port, const SyncMessage& report)
{
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.exists())
        return true;
    if (info.isDir()) {
        if (report)
            report(QCoreApplication::translate(
                       "PrinterTransport", "Problemas ao acessar o arquivo de impressão \"%1\"!")
                       .arg(fileName),
                20, true);
        return true;
    }
    int error = 0;
    QByteArray bytes = readFile(fileName, error);
    return sendLabelBytes(std::move(bytes), error, fileName, port, report);
}

bool SendFileToPort(const app::PrivateFile& file, const QString& port, const SyncMessage& report)
{
    int error = 0;
    QByteArray bytes = readFile(file, error);
    return sendLabelBytes(std::move(bytes), error, file.path(), port, report);
}

namespace {

// A failure always yields a nonzero code, also when the queue gave none.
int codeOf(int code) { return code != 0 ? code : 0x0500; }

void tellSpooler(const SyncMessage& report, const QString& message)
{
    if (report)
        report(message, 9, true);
}

QString printerNotFoundMessage()
{
    return QCoreApplication::translate("PrinterTransport",
        "Impressora Padrão não localizada !\nCaso não exista impressora Padrão Instale uma "
        "ou use impressão diretamente para porta da Impressora selecionando por exemplo "
        "a porta \"LPT1\"!");
}
QString jobRefusedMessage(int code)
{
    return QCoreApplication::translate(
               "PrinterTransport", "Problemas ao adicionar a impressão na fila de Impressão!")
        + technicalCode(code);
}
QString transferFailedMessage(int code)
{
    return QCoreApplication::translate(
               "PrinterTransport", "Problemas ao transferir dados da impressão para fila de Impressão!")
        + technicalCode(code);
}
QString notScheduledMessage(int code)
{
    return QCoreApplication::translate(
               "PrinterTransport", "Problemas ao escalonar impressão na fila de Impressão!")
        + technicalCode(code);
}

// Opens the printer and creates a job on it; reports and returns the code of a failure.
int openJob(
    spooler::Session& session, const QString& printerName, const QString& title, const SyncMessage& report)
{
    const QString name = printerName.isEmpty() ? session.defaultDestination() : printerName;
    if (name.isEmpty() || !session.openDestination(name)) {
        tellSpooler(report, printerNotFoundMessage());
        return codeOf(name.isEmpty() ? 0x0406 : session.lastError());
    }
    if (!session.createJob(title)) {
        const int code = codeOf(session.lastError());
        tellSpooler(report, jobRefusedMessage(code));
        return code;
    }
    return 0;
}

enum class DocumentStep { Transfer, Finish };

// Sends the file as the open job's one document. On a failure returns its code and the step
// that failed, and reports nothing.
int sendDocument(spooler::Session& session, const QString& fileName, DocumentStep& failedAt)
{
    failedAt = DocumentStep::Transfer;
    int readError = 0;
    const QByteArray bytes = readFile(fileName, readError);
    if (readError)
        return codeOf(readError);
    if (!session.startDocument(QFileInfo(fileName).fileName()))
        return codeOf(session.lastError());
    constexpr qsizetype chunk = 65536;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        if (!session.writeData(bytes.constData() + at, std::size_t(qMin(chunk, bytes.size() - at))))
            return codeOf(session.lastError());
    }
    if (!session.finishDocument()) {
        failedAt = DocumentStep::Finish;
        return codeOf(session.lastError());
    }
    return 0;
}

} // namespace

int SendFileToSpooler(const QString& fileName, const QString& printerName, const SyncMessage& report)
{
    auto session = spooler::openSession();
    if (const int code = openJob(*session, printerName, QFileInfo(fileName).fileName(), report))
        return code;
    DocumentStep failedAt;
    const int code = sendDocument(*session, fileName, failedAt);
    if (code) {
        session->cancelJob(); // a job without its document would wait in the queue for nothing
        tellSpooler(report,
            failedAt == DocumentStep::Transfer ? transferFailedMessage(code) : notScheduledMessage(code));
    }
    return code;
}

std::shared_ptr<SharedSystemPrinter> NewSharedSystemPrinter()
{
    return std::make_shared<SharedSystemPrinter>();
}

SystemPrinterScope::SystemPrinterScope(std::shared_ptr<SharedSystemPrinter> printer)
    : printer_(std::move(printer))
    , previous_(std::exchange(scopePrinter, &printer_))
{
}

SystemPrinterScope::~SystemPrinterScope() { scopePrinter = previous_; }

SpoolBatch::SpoolBatch(QString printerName)
    : printerName_(std::move(printerName))
{
}

SpoolBatch::~SpoolBatch()
{
    try {
        finish({});
    } catch (...) {
    }
}

int SpoolBatch::send(const QString& fileName, const SyncMessage& report)
{
    int readError = 0;
    const QByteArray bytes = readFile(fileName, readError);
    return sendBytes(bytes, readError, fileName, report);
}

int SpoolBatch::send(const app::PrivateFile& file, const SyncMessage& report)
{
    int readError = 0;
    const QByteArray bytes = readFile(file, readError);
    return sendBytes(bytes, readError, file.path(), report);
}

int SpoolBatch::sendBytes(
    const QByteArray& bytes, int readError, const QString& fileName, const SyncMessage& report)
{
    if (readError) {
        // Nothing of this file reached the job, which goes on with the next one.
        const int code = codeOf(readError);
        tellSpooler(report, transferFailedMessage(code));
        return code;
    }
    const auto broken = [&] {
        const int code = codeOf(session_->lastError());
        std::unique_ptr<spooler::Session> session = std::move(session_);
        labels_ = 0;
        session->cancelJob();
        tellSpooler(report, transferFailedMessage(code));
        return code;
    };
    if (!session_) {
        auto session = spooler::openSession();
        const QString title = QFileInfo(fileName).fileName();
        if (const int code = openJob(*session, printerName_, title, report))
            return code;
        session_ = std::move(session);
        labels_ = 0;
        if (!session_->startDocument(title))
            return broken();
    }
    constexpr qsizetype chunk = 65536;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        if (!session_->writeData(bytes.constData() + at, std::size_t(qMin(chunk, bytes.size() - at))))
            return broken();
    }
    ++labels_;
    return 0;
}

int SpoolBatch::finish(const SyncMessage& report)
{
    if (!session_)
        return 0;
    std::unique_ptr<spooler::Session> session = std::move(session_);
    labels_ = 0;
    finished_.reset();
    if (session->finishDocument()) {
        finished_ = std::move(session);
        return 0;
    }
    const int code = codeOf(session->lastError());
    session->cancelJob();
    tellSpooler(report, notScheduledMessage(code));
    return code;
}

spooler::JobState SpoolBatch::waitForFinishedJob(
    std::chrono::milliseconds wait, const std::function<bool()>& stop)
{
    using spooler::JobState;
    if (!finished_)
        return JobState::Unknown;
    std::unique_ptr<spooler::Session> session = std::move(finished_);
    const JobState state = spooler::waitForJob(*session, wait, stop);
    // Left alone: a job the queue is done with, one printing, and one still waiting when the
    // module is being stopped (it may well print).
    if ((state != JobState::Pending && state != JobState::Held && state != JobState::Stopped)
        || (stop && stop()))
        return state;
    session->cancelJob();
    return session->jobState();
}

namespace {

bool copyBytesToPort(const QByteArray& bytes, const QString& port)
{
    auto target = selectPortTarget(port, PortUse::CopyFile);
    if (!target || !target->open())
        return false;
    const bool written = target->writeBytes(bytes);
    const bool closed = target->close();
    return written && closed;
}

} // namespace

bool CopyFileToPort(const QString& fileName, const QString& port)
{
    int error = 0;
    const QByteArray bytes = readFile(fileName, error);
    return !error && copyBytesToPort(bytes, port);
}

bool CopyFileToPort(const app::PrivateFile& file, const QString& port)
{
    int error = 0;
    const QByteArray bytes = readFile(file, error);
    return !error && copyBytesToPort(bytes, port);
}
