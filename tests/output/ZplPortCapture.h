#pragma once
// A printer stand-in for tests: a named pipe used as the port name, read by a thread of its own
// for as long as the capture lives. Every label sent to the port (each one opens, writes and
// closes the port) lands in bytes() in the order it was written.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class ZplPortCapture {
public:
    ZplPortCapture()
    {
        path_ = dir_.filePath(QStringLiteral("impressora"));
        if (::mkfifo(QFile::encodeName(path_).constData(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        // Read and write end in one: the pipe never reports end-of-file between two labels.
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0)
            throw std::runtime_error("cannot open the capture pipe");
        reader_ = std::thread([this] { readLoop(); });
    }
    ~ZplPortCapture()
    {
        stop_ = true;
        reader_.join();
        ::close(fd_);
    }
    ZplPortCapture(const ZplPortCapture&) = delete;
    ZplPortCapture& operator=(const ZplPortCapture&) = delete;

    // The port name to print to.
    const QString& port() const { return path_; }

    // Everything read so far, after waiting until nothing more arrived for a short while.
    QByteArray bytes()
    {
        QByteArray last;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::lock_guard lk(m_);
            if (data_ == last)
                return data_;
            last = data_;
        }
    }
    void clear()
    {
        bytes();
        std::lock_guard lk(m_);
        data_.clear();
    }

private:
    void readLoop()
    {
        char buf[65536];
        while (!stop_) {
            pollfd p { fd_, POLLIN, 0 };
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                std::lock_guard lk(m_);
                data_.append(buf, n);
            }
        }
    }

    QTemporaryDir dir_;
    QString path_;
    int fd_ = -1;
    std::atomic<bool> stop_ { false };
    std::mutex m_;
    QByteArray data_;
    std::thread reader_;
};
