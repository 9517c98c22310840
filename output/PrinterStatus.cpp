/*
 * Asks a network label printer for its ZPL host status and turns the answer into a condition,
 * buffer counts and operator messages. askPrinter resolves the port, skips ports that are not
 * network printers or are listed in status_check_off, then connects, sends ~HS and reads the
 * reply, all under one deadline taken from status_timeout. framedStrings cuts the reply into its
 * STX/ETX frames, and flags reads 0/1 fields from them. parseHostStatus picks one condition by
 * priority, and parseHostStatusDetail adds the two counts. waitPrinterDrained polls
 * queryHostStatus in a loop, while checkPrinterStatus and portFailureReason turn a non-Ready
 * condition into a message.
 */
#include "output/PrinterStatus.h"

#include "output/PrinterTransport.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <climits>

#include <thread>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace output {
namespace {

    using Clock = std::chrono::steady_clock;

    constexpr char kStx = '\x02';
    constexpr char kEtx = '\x03';

    // The framed strings of an answer, in order; bytes outside the frames are ignored.
    QList<QByteArray> framedStrings(const QByteArray& answer)
    {
        QList<QByteArray> out;
        qsizetype at = 0;
        for (;;) {
            // The search for ETX starts after the STX, so an STX inside a frame becomes frame
            // content: "\x02a\x02b\x03" yields one frame "a\x02b". A trailing STX with no ETX ends
            // the scan.
            const qsizetype start = answer.indexOf(kStx, at);
            if (start < 0)
                break;
            const qsizetype end = answer.indexOf(kEtx, start + 1);
            if (end < 0)
                break;
            out << answer.mid(start + 1, end - start - 1);
            at = end + 1;
        }
        return out;
    }

    // The flags of one string at the given fields; nullopt when a field is missing or not 0 or 1.
    std::optional<QList<bool>> flags(const QByteArray& string, std::initializer_list<int> fields)
    {
        // For string 1 "030,1,0,..." with fields {1,2,5}, the values read are the paper out, pause
        // and buffer full flags. Any field index past the end of the string rejects the whole
        // string.
        const QList<QByteArray> values = string.split(',');
        QList<bool> out;
        for (const int f : fields) {
            if (f >= values.size())
                return std::nullopt;
            // Surrounding blanks are tolerated, but only exactly "0" or "1" counts as a flag.
            const QByteArray v = values[f].trimmed();
            if (v != "0" && v != "1")
                return std::nullopt;
            out << (v == "1");
        }
        return out;
    }

    // A missing, non-numeric or non-positive value gives 1000 ms; 0.5 gives 500 ms. The product is
    // capped at INT_MAX before the cast so it cannot overflow.
    int statusTimeoutMs()
    {
        bool ok = false;
        const double s = app::setting(QStringLiteral("ports/status_timeout"), 1).toDouble(&ok);
        if (!ok || s <= 0)
            return 1000;
        return static_cast<int>(qMin(s * 1000.0, double(INT_MAX)));
    }

    // Whether the settings list the printer among those not asked.
    bool checkIsOff(const PortAddress& printer)
    {
        // Unquoted, the settings file gives a list; quoted, one text with the commas in it.
        const QStringList off = app::setting(QStringLiteral("ports/status_check_off"))
                                    .toStringList()
                                    .join(QLatin1Char(','))
                                    .split(QLatin1Char(','));
        for (QString entry : off) {
            entry = entry.trimmed();
            if (entry.isEmpty())
                continue;
            if (!entry.startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive))
                entry.prepend(QStringLiteral("tcp://"));
            const auto listed = resolvePort(entry, PortUse::TextToPort);
            // Hosts are compared as text without case, not resolved, so a name and its IP address
            // do not match each other.
            if (listed && listed->kind == PortAddress::Kind::Network && listed->port == printer.port
                && listed->host.compare(printer.host, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    int msLeft(Clock::time_point deadline)
    {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // A passed deadline gives 0, which callers treat as out of time.
        return left > 0 ? int(left) : 0;
    }

    // Waits for events on fd until the deadline; false when it passed first.
    bool waitFor(int fd, short events, Clock::time_point deadline)
    {
        for (;;) {
            const int left = msLeft(deadline);
            // Returns false before polling, so poll never gets a zero time-out here.
            if (left == 0)
                return false;
            pollfd p { fd, events, 0 };
            const int r = ::poll(&p, 1, left);
            if (r > 0)
                return true;
            // After an interrupted poll the loop recomputes the time left rather than reusing the
            // old value.
            if (r == 0 || errno != EINTR)
                return false;
        }
    }

    // A connected socket to the printer, or -1.
    int connectBefore(const PortAddress& printer, Clock::time_point deadline)
    {
        addrinfo* list = nullptr;
        // Name resolution draws on the same deadline as the connect that follows.
        if (resolveWithin(printer.host.toUtf8(), QByteArray::number(printer.port), deadline, &list) != 0)
            return -1;
        int connected = -1;
        // Addresses are tried in order until one connects or the deadline passes; a failed socket
        // is closed before the next try.
        for (addrinfo* a = list; a && connected < 0 && msLeft(deadline) > 0; a = a->ai_next) {
            const int fd
                = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0)
                continue;
            bool ok = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0;
            // The socket is non-blocking, so the connect completes in the background. Writability
            // then signals the end, and SO_ERROR tells whether it succeeded.
            if (!ok && (errno == EINPROGRESS || errno == EINTR) && waitFor(fd, POLLOUT, deadline)) {
                int err = 0;
                socklen_t len = sizeof err;
                ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
            if (ok)
                connected = fd;
            else
                ::close(fd);
        }
        ::freeaddrinfo(list);
        // The caller owns the descriptor and must close it.
        return connected;
    }

    // Sends ~HS and reads until the three strings arrived, the printer closed, or the deadline.
    QByteArray askHostStatus(int fd, Clock::time_point deadline)
    {
        static const QByteArray query("~HS");
        qsizetype sent = 0;
        // Partial sends advance sent, and a full send buffer waits for writability within the
        // deadline. Any other failure returns an empty answer.
        while (sent < query.size()) {
            const ssize_t n
                = ::send(fd, query.constData() + sent, std::size_t(query.size() - sent), MSG_NOSIGNAL);
            if (n > 0)
                sent += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT, deadline))
                continue;
            else
                return {};
        }
        QByteArray answer;
        char buf[512];
        // Reading stops after three ETX bytes or 4096 bytes, which bounds the memory used for a
        // printer that never stops talking.
        while (answer.count(kEtx) < 3 && answer.size() < 4096) {
            if (!waitFor(fd, POLLIN, deadline))
                break;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n > 0)
                answer.append(buf, n);
            else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
                break;
        }
        // A partial answer is returned as is; the parsers reject it unless strings 1 and 2 are
        // complete.
        return answer;
    }

} // namespace

std::optional<HostStatus> parseHostStatusDetail(const QByteArray& answer)
{
    // Success here guarantees at least two framed strings, so strings[0] and strings[1] below are
    // in range.
    const auto condition = parseHostStatus(answer);
    if (!condition)
        return std::nullopt;
    const QList<QByteArray> strings = framedStrings(answer);
    const QList<QByteArray> first = strings[0].split(',');
    const QList<QByteArray> second = strings[1].split(',');
    // Field 4 of string 1 holds formats in the buffer, and field 8 of string 2 holds labels
    // remaining.
    if (first.size() < 5 || second.size() < 9)
        return std::nullopt;
    bool okBuffer = false;
    bool okRemaining = false;
    HostStatus status;
    status.condition = *condition;
    status.formatsInBuffer = first[4].trimmed().toInt(&okBuffer);
    status.labelsRemaining = second[8].trimmed().toLongLong(&okRemaining);
    if (!okBuffer || !okRemaining || status.formatsInBuffer < 0 || status.labelsRemaining < 0)
        return std::nullopt;
    return status;
}

// When several flags are set, HeadOpen wins, then PaperOut, RibbonOut, Paused and BufferFull.
std::optional<PrinterCondition> parseHostStatus(const QByteArray& answer)
{
    const QList<QByteArray> strings = framedStrings(answer);
    if (strings.size() < 2)
        return std::nullopt;
    const auto first = flags(strings[0], { 1, 2, 5 }); // paper out, pause, buffer full
    const auto second = flags(strings[1], { 2, 3 }); // head up, ribbon out
    if (!first || !second)
        return std::nullopt;
    const bool paperOut = (*first)[0], paused = (*first)[1], bufferFull = (*first)[2];
    const bool headOpen = (*second)[0], ribbonOut = (*second)[1];
    // An open head also shows as paper or ribbon out: closing it comes first.
    if (headOpen)
        return PrinterCondition::HeadOpen;
    if (paperOut)
        return PrinterCondition::PaperOut;
    if (ribbonOut)
        return PrinterCondition::RibbonOut;
    if (paused)
        return PrinterCondition::Paused;
    if (bufferFull)
        return PrinterCondition::BufferFull;
    return PrinterCondition::Ready;
}

// Ready, the only condition with no message, yields an empty string.
QString printerConditionMessage(PrinterCondition condition, const QString& printer)
{
    switch (condition) {
    case PrinterCondition::HeadOpen:
        return QCoreApplication::translate("PrinterStatus", "Impressora %1 com a cabeça aberta").arg(printer);
    case PrinterCondition::PaperOut:
        return QCoreApplication::translate("PrinterStatus", "Impressora %1 sem papel").arg(printer);
    case PrinterCondition::RibbonOut:
        return QCoreApplication::translate("PrinterStatus", "Impressora %1 sem ribbon").arg(printer);
    case PrinterCondition::Paused:
        return QCoreApplication::translate("PrinterStatus", "Impressora %1 em pausa").arg(printer);
    case PrinterCondition::BufferFull:
        return QCoreApplication::translate("PrinterStatus", "Impressora %1 com o buffer de recepção cheio")
            .arg(printer);
    case PrinterCondition::Ready:
        break;
    }
    return {};
}

// The printer's answer to ~HS within the status time-out; nullopt for ports that are not asked
// (not a network printer, or listed in status_check_off) and printers that cannot be reached.
static std::optional<QByteArray> askPrinter(const QString& port)
{
    const auto printer = resolvePort(port, PortUse::TextToPort);
    if (!printer || printer->kind != PortAddress::Kind::Network || checkIsOff(*printer))
        return std::nullopt;
    // One deadline covers resolution, connect, send and receive; status_timeout 1 bounds the whole
    // exchange at about 1000 ms.
    const auto deadline = Clock::now() + std::chrono::milliseconds(statusTimeoutMs());
    const int fd = connectBefore(*printer, deadline);
    if (fd < 0)
        return std::nullopt;
    const QByteArray answer = askHostStatus(fd, deadline);
    ::close(fd);
    // The answer may be empty or partial; the caller's parser decides whether it is well formed.
    return answer;
}

std::optional<PrinterCondition> queryPrinterCondition(const QString& port)
{
    const auto answer = askPrinter(port);
    // "Not asked", "unreachable" and "malformed answer" all collapse to nullopt.
    return answer ? parseHostStatus(*answer) : std::nullopt;
}

std::optional<HostStatus> queryHostStatus(const QString& port)
{
    const auto answer = askPrinter(port);
    return answer ? parseHostStatusDetail(*answer) : std::nullopt;
}

// Seconds of a setting as milliseconds (fallback when missing, not a number or not positive).
static int secondsSettingMs(const QString& key, double fallback)
{
    bool ok = false;
    const double s = app::setting(key, fallback).toDouble(&ok);
    // The fallback is used as given, so 0.2 yields 200 ms. A valid setting is capped at one hour.
    if (!ok || s <= 0)
        return int(fallback * 1000);
    return static_cast<int>(qMin(s * 1000.0, 3600000.0));
}

DrainResult waitPrinterDrained(const QString& port)
{
    const auto deadline = Clock::now()
        + std::chrono::milliseconds(secondsSettingMs(QStringLiteral("ports/confirm_timeout"), 10));
    const auto interval
        = std::chrono::milliseconds(secondsSettingMs(QStringLiteral("ports/confirm_interval"), 0.2));
    DrainResult result;
    bool answered = false;
    for (;;) {
        const auto status = queryHostStatus(port);
        if (!status) {
            // Silent from the start; a printer that answered and then stops is out of time.
            result.outcome = answered ? DrainResult::Outcome::Timeout : DrainResult::Outcome::Silent;
            // Once the printer has answered, a silent query does not end the wait: polling
            // continues until the deadline, then reports Timeout.
            if (!answered || Clock::now() >= deadline)
                return result;
        } else {
            answered = true;
            result.status = *status;
            // BufferFull counts as still working and keeps the wait going; any other non-Ready
            // condition stops it at once.
            if (status->condition != PrinterCondition::Ready
                && status->condition != PrinterCondition::BufferFull) {
                result.outcome = DrainResult::Outcome::Stopped;
                return result;
            }
            // Drained needs both counts at zero; with 3 formats buffered and 0 labels left, the
            // loop asks again.
            if (status->formatsInBuffer == 0 && status->labelsRemaining == 0) {
                result.outcome = DrainResult::Outcome::Drained;
                return result;
            }
        }
        // No sleep starts that would end past the deadline. Each query can itself take up to
        // status_timeout, so the total wait can exceed confirm_timeout by one query.
        if (Clock::now() + interval >= deadline) {
            result.outcome = DrainResult::Outcome::Timeout;
            return result;
        }
        std::this_thread::sleep_for(interval);
    }
}

void checkPrinterStatus(const QString& port)
{
    const auto condition = queryPrinterCondition(port);
    // A printer that is not asked or does not answer never throws here, so the labels are sent as
    // usual.
    if (condition && *condition != PrinterCondition::Ready)
        throw PortError(printerConditionMessage(*condition, port));
}

QString portFailureReason(const QString& port, const QString& failure)
{
    const auto condition = queryPrinterCondition(port);
    // With no answer, or a Ready answer, the caller's failure text is returned unchanged.
    if (condition && *condition != PrinterCondition::Ready)
        return printerConditionMessage(*condition, port);
    return failure;
}

} // namespace output
