#pragma once
// A raw TCP "label printer" on 127.0.0.1 for transport tests: it receives bytes, closes at
// once, stalls, or lets its backlog fill so connections wait. In ReceiveEach mode it answers
// the host status query ~HS on a connection of its own like a ZPL printer, ready unless told
// otherwise; such a query is not a job. Its jobs go into a receive buffer that it prints at a
// set speed (at once unless told), and ~HS reports how many formats the buffer still holds; it
// can run out of paper after some labels (it then keeps the rest in its buffer), refuse
// connections after some labels, drop a label in the middle, or stop reading from some label on.
#include <QByteArray>
#include <QString>

#include <QList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class LoopbackPrinter {
public:
    enum class Mode {
        Receive, // reads until the sender closes
        ReceiveEach, // takes one connection after another (a label each), keeps each one's bytes
        CloseAtOnce, // accepts and closes without reading
        Stall, // accepts and never reads
        BacklogFull, // never accepts; one queued connection fills the backlog
        Drip, // reads 4 KiB every 100 ms: always taking a little, never stalling
    };

    // What the printer answers to ~HS.
    enum class Status { Ready, PaperOut, RibbonOut, HeadOpen, Paused, BufferFull, Silent };

    // The three strings of a ZPL printer's ~HS answer reporting status (empty for Silent).
    // buffered: formats in the receive buffer (eee); remaining: labels left in the batch
    // being printed (uuuuuuuu).
    static QByteArray hostStatus(Status status, int buffered = 0, int remaining = 0)
    {
        if (status == Status::Silent)
            return {};
        const auto flag = [status](Status s) { return status == s ? '1' : '0'; };
        QByteArray answer;
        answer += "\x02"
                  "030,"
            + QByteArray(1, flag(Status::PaperOut)) + ',' + flag(Status::Paused) + ",1245,"
            + QByteArray::number(buffered).rightJustified(3, '0') + ',' + flag(Status::BufferFull)
            + ",0,0,000,0,0,0\x03\r\n";
        answer += "\x02"
                  "001,0,"
            + QByteArray(1, flag(Status::HeadOpen)) + ',' + flag(Status::RibbonOut) + ",0,2,6,0,"
            + QByteArray::number(remaining).rightJustified(8, '0') + ",1,000\x03\r\n";
        answer += "\x02"
                  "1234,0\x03\r\n";
        return answer;
    }

    explicit LoopbackPrinter(Mode mode)
        : mode_(mode)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (mode != Mode::Receive) {
            int small = 4096; // little room on the receiving side
            ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        }
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        ::listen(listener_, mode == Mode::BacklogFull ? 0 : 4);
        if (mode == Mode::BacklogFull) {
            filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a);
            return;
        }
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackPrinter()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (const int c : held_)
            ::close(c);
        if (filler_ >= 0)
            ::close(filler_);
        if (listener_ >= 0)
            ::close(listener_);
    }

    quint16 port() const { return port_; }
    QString url() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(port_); }
    // What arrived, once the sender closed (Receive).
    QByteArray received()
    {
        if (thread_.joinable())
            thread_.join();
        return data_;
    }
    // ReceiveEach: after this many connections the printer goes away (later ones are refused).
    // Call before anything connects. While it reads the last one, at most one more connection
    // can wait in the system's queue (and count as sent for its sender): a slow printer must not
    // take several labels it never reads.
    void acceptOnly(int connections)
    {
        acceptLimit_ = connections;
        if (listener_ >= 0)
            ::listen(listener_, 0);
    }
    // What each connection brought so far, in order (ReceiveEach).
    QList<QByteArray> jobs()
    {
        std::lock_guard lk(jobsMutex_);
        return jobs_;
    }
    // ReceiveEach: what ~HS answers from now on, and how many ~HS queries came so far.
    void setStatus(Status status) { status_ = status; }
    int statusQueries() const { return statusQueries_; }
    // ReceiveEach: label connections are taken but no more is read from them (a full receive
    // buffer); they are not jobs. ~HS is still answered.
    void holdLabels() { holdLabels_ = true; }

    // ReceiveEach, each before anything connects. Labels printed per second from the buffer
    // (0: printed as they arrive).
    void setPrintSpeed(double labelsPerSecond) { speed_ = labelsPerSecond; }
    // Runs out of paper once this many labels are printed: ~HS reports paper out, the rest stay
    // in the buffer.
    void paperOutAfter(int printed) { paperOutAfter_ = printed; }
    // Refuses connections once the label with this number (from 1) has begun to arrive.
    void refuseAfter(int label) { refuseAfter_ = label; }
    // Closes the connection of this label after its first bytes (the label is not a job).
    void dropLabel(int label) { dropLabel_ = label; }
    // Stops reading from this label on (as holdLabels).
    void holdFrom(int label) { holdFrom_ = label; }
    // The jobs printed so far (the buffer's head), in order.
    QList<QByteArray> printed()
    {
        std::lock_guard lk(jobsMutex_);
        advanceLocked();
        return jobs_.mid(0, printed_);
    }
    // Labels whose bytes began to arrive (jobs, dropped and held ones).
    int labelsBegun() const { return begun_; }

private:
    // Gives up after 30 s without traffic, so a failing test cannot hang.
    bool waitReadable(int fd)
    {
        for (int waited = 0; !stop_ && waited < 30000; waited += 50) {
            pollfd p { fd, POLLIN, 0 };
            if (::poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }

    void serve()
    {
        if (mode_ == Mode::ReceiveEach) {
            serveEach();
            return;
        }
        if (!waitReadable(listener_))
            return;
        const int c = ::accept(listener_, nullptr, nullptr);
        if (c < 0)
            return;
        if (mode_ == Mode::CloseAtOnce) {
            ::close(c);
            return;
        }
        if (mode_ == Mode::Stall) {
            while (!stop_)
                ::usleep(20000);
            ::close(c);
            return;
        }
        if (mode_ == Mode::Drip) {
            char drop[4096];
            for (;;) {
                for (int slept = 0; slept < 100 && !stop_; slept += 20)
                    ::usleep(20000);
                if (stop_ || !waitReadable(c))
                    break;
                const ssize_t n = ::read(c, drop, sizeof drop);
                if (n <= 0)
                    break;
                data_.append(drop, n);
            }
            ::close(c);
            return;
        }
        char buf[65536];
        while (waitReadable(c)) {
            const ssize_t n = ::read(c, buf, sizeof buf);
            if (n <= 0)
                break;
            data_.append(buf, n);
        }
        ::close(c);
    }

    void serveEach()
    {
        while (!stop_) {
            pollfd p { listener_, POLLIN, 0 };
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0)
                continue;
            QByteArray data;
            bool query = false;
            bool held = false;
            bool dropped = false;
            int label = 0;
            char buf[65536];
            while (waitReadable(c)) {
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                data.append(buf, n);
                if (!query && data.startsWith("~HS")) {
                    query = true;
                    QByteArray answer;
                    {
                        std::lock_guard lk(jobsMutex_);
                        advanceLocked();
                        const Status now = paperOutAfter_ >= 0 && printed_ >= paperOutAfter_
                            ? Status::PaperOut
                            : status_.load();
                        answer = hostStatus(now, int(jobs_.size()) - printed_);
                    }
                    if (!answer.isEmpty())
                        (void)::write(c, answer.constData(), std::size_t(answer.size()));
                } else if (!query && !label && data.size() >= 3) {
                    label = ++begun_;
                    if (refuseAfter_ > 0 && label >= refuseAfter_ && listener_ >= 0) {
                        ::close(listener_);
                        listener_ = -1;
                    }
                    if (label == dropLabel_) {
                        dropped = true;
                        break;
                    }
                    if (holdLabels_ || (holdFrom_ > 0 && label >= holdFrom_)) {
                        held = true;
                        break;
                    }
                }
            }
            if (held) {
                held_.append(c);
                if (listener_ < 0)
                    return;
                continue;
            }
            if (dropped) {
                const linger reset { 1, 0 }; // closed with a reset, as a printer that gives up
                ::setsockopt(c, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                ::close(c);
                if (listener_ < 0)
                    return;
                continue;
            }
            ::close(c);
            if (query) {
                ++statusQueries_;
                continue;
            }
            std::lock_guard lk(jobsMutex_);
            advanceLocked();
            jobs_.append(data);
            arrived_.append(Clock::now());
            advanceLocked();
            if (acceptLimit_ > 0 && jobs_.size() >= acceptLimit_) {
                ::close(listener_);
                listener_ = -1;
                return;
            }
            if (listener_ < 0)
                return;
        }
    }

    using Clock = std::chrono::steady_clock;
    // Prints from the buffer what the speed allows by now (jobsMutex_ held).
    void advanceLocked()
    {
        const auto now = Clock::now();
        while (printed_ < jobs_.size() && (paperOutAfter_ < 0 || printed_ < paperOutAfter_)) {
            Clock::time_point done = arrived_[printed_];
            if (speed_ > 0) {
                const auto each = std::chrono::duration_cast<Clock::duration>(
                    std::chrono::duration<double>(1.0 / speed_));
                done = std::max(done, lastPrinted_) + each;
            }
            if (done > now)
                break;
            lastPrinted_ = done;
            ++printed_;
        }
    }

    Mode mode_;
    int listener_ = -1;
    int filler_ = -1;
    int acceptLimit_ = 0;
    quint16 port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_ { false };
    QByteArray data_;
    std::mutex jobsMutex_;
    QList<QByteArray> jobs_;
    std::atomic<Status> status_ { Status::Ready };
    std::atomic<int> statusQueries_ { 0 };
    std::atomic<bool> holdLabels_ { false };
    QList<int> held_; // the serving thread's until it ends
    QList<Clock::time_point> arrived_; // of each job (jobsMutex_)
    int printed_ = 0; // jobs printed from the buffer (jobsMutex_)
    Clock::time_point lastPrinted_ {};
    double speed_ = 0;
    int paperOutAfter_ = -1;
    int refuseAfter_ = 0;
    int dropLabel_ = 0;
    int holdFrom_ = 0;
    std::atomic<int> begun_ { 0 };
};
