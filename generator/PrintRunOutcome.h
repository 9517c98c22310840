#pragma once
// What the label jobs of one print run share: after the first job that cannot print (a printer
// that is gone, a lost connection), the run's later jobs are not sent into the same failure; the
// labels they stood for are taken back when possible; and the operator gets one message for the
// whole run, saying how many labels were not printed and which recorded ones to reverse or print
// again.
//
// Thread contract: any thread (the print run records on the UI thread, its jobs end on generator
// threads); every member locks.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class SharedSystemPrinter;

class PrintRunOutcome {
public:
    // quantity: the labels the run was asked for. show: how the one message is shown (any thread).
    PrintRunOutcome(int quantity, std::function<void(const QString& text)> show);

    // The run: one more job started; no more jobs (labelsNotRecorded: labels of the quantity the
    // run stopped recording once it had failed).
    void jobStarted();
    void close(int labelsNotRecorded);

    // A job: the run failed already, the job is not to be sent.
    bool failed() const;
    // The job could not print its label (the first reason is the one told).
    void labelFailed(const QString& reason, const QString& barCode);
    // The job was not sent; its label row was taken back (removed) or is still recorded.
    void labelNotTried(const QString& barCode, bool removed);
    // Labels written to the printer whose sent state could not be recorded (the connection was
    // lost): the database shows them pending; the message names them apart.
    void sentNotMarked(const QStringList& barCodes);
    // The run itself could not go on (its own connection was lost): the reason told, unless a job
    // failed first.
    void runFailed(const QString& reason);
    // The job ended (after one of the above, or after printing).
    void jobEnded();

    // Why the run failed (empty while it has not), and the recorded labels it did not print.
    QString reason() const;
    QStringList recordedNotPrinted() const;

    // The one message, or empty while the run is not over or printed everything.
    QString message() const;

    // The run's one job on the system printer, shared by its label jobs; it ends when the run
    // and all its jobs have let go of it.
    const std::shared_ptr<SharedSystemPrinter>& systemPrinter() const { return systemPrinter_; }

private:
    void showWhenOverLocked(std::unique_lock<std::mutex>& lk);

    mutable std::mutex m_;
    const int quantity_;
    std::function<void(const QString&)> show_;
    int started_ = 0;
    int ended_ = 0;
    bool closed_ = false;
    bool shown_ = false;
    int notRecorded_ = 0;
    int notPrinted_ = 0;
    QString reason_;
    QStringList recordedNotPrinted_; // bar codes the operator must reverse or print again
    QStringList sentNotMarked_;
    const std::shared_ptr<SharedSystemPrinter> systemPrinter_;
};
