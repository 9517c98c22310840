#pragma once
// A private CUPS scheduler for tests and benchmarks: its own configuration, spool, logs, port
// and socket in a temporary folder, and one queue whose device is a file there. The queue hands
// documents through unchanged: a raw queue writes nothing to a file device (the scheduler only
// opens it for a filter), so the queue has a small PPD whose one filter copies its input; the
// scheduler's own gziptoany filter (package cups, not installed) is the same copy.
// The constructor points this process's libcups at the scheduler (CUPS_SERVER) and makes the
// queue the default printer; the destructor stops the scheduler.
//
// Needs cupsd and lpadmin (Debian's cups-daemon and cups-client). Runs as root (the filter then
// runs as the scheduler's user lp) or as any other user.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QProcess;

class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool started() const { return error_.isEmpty(); }
    // Why it did not start.
    QString error() const { return error_; }
    // cupsd or lpadmin is not installed.
    bool absent() const { return absent_; }

    QString queue() const { return QStringLiteral("etiquetas"); }
    QString socketPath() const;
    // What the queue's device received: the output of the latest job (the scheduler truncates
    // the file at the start of each job).
    QByteArray output() const;
    // Jobs of the queue, by state.
    int completedJobs() const;
    int activeJobs() const;
    // Lets the queue take new jobs, or refuse them (cupsaccept, cupsreject); true when done.
    bool acceptJobs(bool accept);
    // Points the queue at a device that fails every job, under the policy that aborts a job whose
    // device failed (the queue goes on with the next one); false points it back at its file.
    // True when done.
    bool setDeviceFails(bool fails);
    // Waits until the queue has no job that is pending, held or printing; true when so.
    bool waitUntilIdle(int timeoutMs) const;

private:
    bool start();
    bool run(const QString& program, const QStringList& arguments);

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> cupsd_;
    QString error_;
    bool absent_ = false;
};
