#pragma once
// Printer transport: what a port name means to each sender, and the four sending operations.
//
// Port names. "TSPRN" (and for some senders "PRN") is the system printer. "tcp://HOST[:PORT]"
// (port 9100 when omitted) is a network label printer reached over a raw TCP connection. DOS
// device names (LPTn, COMn, PRN, AUX, NUL, with or without a trailing colon, any case) are
// mapped to Linux devices by the settings group [devices], else LPTn -> /dev/usb/lp{n-1} when
// it exists, otherwise /dev/lp{n-1}; COMn -> /dev/ttyS{n-1}; PRN as LPT1; AUX as COM1. Any
// other name is a path, opened for writing, created or truncated.
//
// Waits. A network printer is resolved and connected within [ports] connect_timeout seconds
// (default 5); a write fails when the target takes nothing for [ports] write_timeout seconds
// (default 10) and when one label's send is not complete after [ports] send_deadline seconds
// (default 120), however steadily the target takes its bytes.
//
// Thread contract: every function runs on its caller's thread and may be called from any
// thread. A PortTarget belongs to one thread.
//
// Files are read whole before they are sent, and only regular files of at most
// app::kMaxSendFileSize bytes (platform/PrivateFiles.h).
#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

#include "platform/Spooler.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

struct addrinfo;

// How the generator shows a message: the text, the font size of the message window, and
// whether the error tone sounds (the generator's error flag). Called synchronously; the
// sender goes on when it returns.
using SyncMessage = std::function<void(const QString& text, int fontSize, bool errorSound)>;

// Writes one label text to a port: UTF-8 (no byte-order mark) and CR LF to a device or file;
// "TSPRN" prints it on the system printer. A text made only of blanks and control characters
// sends nothing. Throws app::Error with the transport's messages; a failed write to a network
// printer that reports a condition (output/PrinterStatus.h) is told with the condition instead.
void SendTextToPort(const QString& text, const QString& port);

// Sends a label file the generator wrote: its lines (single-byte code page) joined without
// their line ends, then CR LF. "TSPRN" and "PRN" print on the system printer. Reports failures
// through report (font 20, error tone; a failed write as SendTextToPort tells it) and never
// throws for them. Returns the error flag:
// false when sent; true, silently, when the file does not exist.
bool SendFileToPort(const QString& fileName, const QString& port, const SyncMessage& report);
// The same for a label file the caller holds open: its bytes are read from the open file, so
// what was written is what is sent.
bool SendFileToPort(const app::PrivateFile& file, const QString& port, const SyncMessage& report);

// Hands a label file unchanged to the print queue as one job on printerName (empty: the
// current printer). Reports failures through report (font 9, error tone). Returns 0 when the
// job was queued, else the code of the last failure.
int SendFileToSpooler(const QString& fileName, const QString& printerName, const SyncMessage& report);

// The label files of one run handed to the print queue as one job of one document: the first
// file opens the job on printerName (empty: the current printer) and starts its document, every
// file's bytes follow in the order sent, and finish() ends the document and the job, which the
// queue then prints (one pass of the queue's filters and back end for the whole run). Each
// failure is reported as SendFileToSpooler reports it; a transfer that breaks cancels the job,
// with the labels it held, and the next file opens a new one. The destructor finishes a job
// still open.
//
// Thread contract: one thread at a time.
class SpoolBatch {
public:
    explicit SpoolBatch(QString printerName = QString());
    ~SpoolBatch();
    SpoolBatch(const SpoolBatch&) = delete;
    SpoolBatch& operator=(const SpoolBatch&) = delete;

    // Adds the file's bytes to the job. Returns 0 when the queue took them, else the code of
    // the last failure.
    int send(const QString& fileName, const SyncMessage& report);
    // The same from a label file the caller holds open.
    int send(const app::PrivateFile& file, const SyncMessage& report);
    // Ends the job (nothing when none is open). Returns 0, or the code of the failure, reported
    // as a job the queue did not schedule; the job is then cancelled.
    int finish(const SyncMessage& report);
    // After a finish that returned 0: asks the queue for the job's state until the queue is done
    // with it or wait has passed (or stop() returns true), and returns the state last seen
    // (Unknown when no job was finished or the queue does not say). A job still waiting in the
    // queue then, or stopped there, is cancelled, so that it cannot print later: the result is
    // then the state after the cancellation. A job that is printing is left alone.
    spooler::JobState waitForFinishedJob(
        std::chrono::milliseconds wait, const std::function<bool()>& stop = {});
    // Label files in the job now open.
    int labels() const { return labels_; }

private:
    int sendBytes(const QByteArray& bytes, int readError, const QString& fileName, const SyncMessage& report);

    QString printerName_;
    std::unique_ptr<spooler::Session> session_;
    std::unique_ptr<spooler::Session> finished_; // the job finish() handed to the queue
    int labels_ = 0;
};

// One job on the system printer for the labels of a run. While a SystemPrinterScope holding it
// lives on a thread, the system printer targets selected there print into its job instead of
// starting one each, and their close leaves the job open; the job ends when the last holder
// lets go.
//
// Thread contract: any thread; the job's steps are serialised.
class SharedSystemPrinter;
std::shared_ptr<SharedSystemPrinter> NewSharedSystemPrinter();

class SystemPrinterScope {
public:
    explicit SystemPrinterScope(std::shared_ptr<SharedSystemPrinter> printer);
    ~SystemPrinterScope();
    SystemPrinterScope(const SystemPrinterScope&) = delete;
    SystemPrinterScope& operator=(const SystemPrinterScope&) = delete;

private:
    std::shared_ptr<SharedSystemPrinter> printer_;
    const std::shared_ptr<SharedSystemPrinter>* previous_;
};

// Copies the file's bytes unchanged to the device or file named by port (no pseudo-port) and
// returns when the copy is complete. Reports nothing; the result tells whether it worked.
bool CopyFileToPort(const QString& fileName, const QString& port);
bool CopyFileToPort(const app::PrivateFile& file, const QString& port);

namespace output {

// The senders, each with its own reading of the pseudo-ports and its own encoding.
enum class PortUse {
    TextToPort, // "TSPRN" printer; "PRN" device; UTF-8
    FileToPort, // "TSPRN", "PRN" printer; single-byte code page
    PrintRunLines, // classic labels written line by line: "TSPRN" printer; "PRN" device; code page
    CopyFile, // no pseudo-port; bytes unchanged
    ImageUpload, // "TSPRN", "PRN" printer; UTF-8
};

// Where a port name leads for one sender.
struct PortAddress {
    enum class Kind { SystemPrinter, Path, Device, Network };
    Kind kind = Kind::Path;
    QString path; // Path and Device: what is opened
    QString host; // Network
    quint16 port = 0;
};
// While set, every wait of the transport on a device or a network printer (name resolution,
// connect, write, acknowledgement) ends at once as a failure (for the module's unloading).
void abortPortWaits(bool abort);

// Resolves host and service for a TCP connection, waiting at most until deadline (and not
// while abortPortWaits is set). Returns getaddrinfo's code; free *list with freeaddrinfo.
int resolveWithin(const QByteArray& host, const QByteArray& service,
    std::chrono::steady_clock::time_point deadline, addrinfo** list);

// nullopt when the name cannot stand for any target (empty, or a malformed tcp:// address).
std::optional<PortAddress> resolvePort(const QString& port, PortUse use);

// The Linux device a DOS device name stands for; nullopt when name is not such a name.
std::optional<QString> dosDevicePath(const QString& name);

// One opened port. The steps of the transport: selectPortTarget, open, write..., close.
// The destructor closes a target still open, ignoring errors.
class PortTarget {
public:
    virtual ~PortTarget() = default;
    virtual bool open() = 0;
    // Writes text in the sender's encoding (the system printer prints the characters).
    virtual bool writeText(const QString& text) = 0;
    // Writes bytes as they are (the system printer prints them read in the sender's encoding).
    virtual bool writeBytes(const QByteArray& bytes) = 0;
    virtual bool close() = 0;
    // Why the last step failed (for logs and technical texts; the user sees the messages below).
    QString errorString() const { return error_; }

protected:
    QString error_;
};
// nullptr when the target cannot be selected.
std::unique_ptr<PortTarget> selectPortTarget(const QString& port, PortUse use);

// The system's single-byte (ANSI) code page, Windows-1252: every byte maps to one character
// and back; characters outside it become '?'.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

// A port that cannot be selected, opened, written or closed (SendTextToPort).
class PortError : public app::Error {
public:
    using app::Error::Error;
};

// The transport's messages.
QString selectFailedMessage(const QString& port);
QString openFailedMessage(const QString& port);
QString writeFailedMessage();
QString closeFailedMessage();

} // namespace output
