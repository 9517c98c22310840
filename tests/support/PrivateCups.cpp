/*
 * Runs a private CUPS scheduler in a temporary folder, with one queue whose output lands in
 * out.prn. The constructor calls start(), which writes the configuration, a PPD, pass-through
 * filters and a failing back end, launches cupsd, waits for its socket and creates the queue with
 * lpadmin; on failure error_ says why. libcups in this process is pointed at the same socket, so
 * job counts and the admin commands reach this scheduler.
 */
#include "support/PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// cupsd and lpadmin often live in sbin folders that may be missing from PATH; these are searched
// when PATH has no match.
const QStringList kSbin = { QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin") };

QString findProgram(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, kSbin);
    return path;
}

// A TCP port of the loopback interface that is free now.
int freePort()
{
    // Binding to port 0 makes the kernel choose a free port, read back with getsockname; returns 0
    // when the socket cannot be made or bound.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// True only when every step works; the data is flushed before the permissions are set.
bool writeFile(const QString& path, const QByteArray& text, QFile::Permissions permissions)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size() && f.flush()
        && f.setPermissions(permissions);
}

// kReadable is 0644; kOpen adds execute for everyone (0755), for folders and scripts the
// scheduler's user must enter or run.
const QFile::Permissions kReadable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
const QFile::Permissions kOpen = kReadable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

// Copies the document unchanged (unpacked, when it came compressed): from the file named by the
// sixth argument, else from standard input. The scheduler also runs it as gziptoany, which it
// puts in front of the documents of a job of several.
const char* const kFilter = "#!/bin/sh\nif [ -n \"$6\" ]; then exec gzip -dcf -- \"$6\"; fi\nexec gzip -dcf\n";

// Run with no arguments, as the scheduler does to list devices, it prints one device line for the
// falha scheme; run for a job, it discards the data, logs an error and exits 1.
const char* const kFailingBackend
    = "#!/bin/sh\n"
      "if [ $# -eq 0 ]; then echo 'direct falha \"Unknown\" \"Failing device\"'; exit 0; fi\n"
      "cat >/dev/null\necho 'ERROR: the device failed' >&2\nexit 1\n";

// Raw and PDF documents both go through the passthru filter at cost 0; the one Label page is 288
// by 432 points, 4 by 6 inches at 72 points per inch.
const char* const kPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ETIQUETA.PPD"
*Manufacturer: "Test"
*Product: "(Label printer)"
*ModelName: "Label printer"
*ShortNickName: "Label printer"
*NickName: "Label printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-raw 0 passthru"
*cupsFilter: "application/pdf 0 passthru"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Label
*PageSize Label/Label: ""
*CloseUI: *PageSize
*DefaultImageableArea: Label
*ImageableArea Label/Label: "0 0 288 432"
*DefaultPaperDimension: Label
*PaperDimension Label/Label: "288 432"
)PPD";

// Counts the queue's jobs of every user (myjobs 0) in the given state; the fetched list is freed
// at once.
int countJobs(const QString& queue, int which)
{
    cups_job_t* jobs = nullptr;
    const QByteArray q = queue.toUtf8();
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, q.constData(), 0, which);
    cupsFreeJobs(n, jobs);
    return n;
}

} // namespace

PrivateCups::PrivateCups()
{
    // A failed start can leave a launched daemon; it is killed and cupsd_ cleared, so the
    // destructor has nothing to stop.
    if (!start() && cupsd_) {
        cupsd_->kill();
        cupsd_->waitForFinished(5000);
        cupsd_.reset();
    }
}

PrivateCups::~PrivateCups()
{
    if (!cupsd_)
        return;
    cupsd_->terminate();
    if (!cupsd_->waitForFinished(10000)) {
        cupsd_->kill();
        cupsd_->waitForFinished(5000);
    }
}

QString PrivateCups::socketPath() const { return dir_.filePath(QStringLiteral("cups.sock")); }

bool PrivateCups::run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // Not finishing in 30 s, a crash or a non-zero exit all count as failure; error_ then holds
    // the command line and its standard error.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QStringLiteral("%1 %2 failed: %3").arg(program, arguments.join(u' '),
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

bool PrivateCups::start()
{
    const QString cupsd = findProgram(QStringLiteral("cupsd"));
    const QString lpadmin = findProgram(QStringLiteral("lpadmin"));
    if (cupsd.isEmpty() || lpadmin.isEmpty()) {
        // absent_ tells a machine without CUPS apart from a start that failed.
        absent_ = true;
        error_ = QStringLiteral("cupsd or lpadmin is not installed (Debian packages cups-daemon and cups-client)");
        return false;
    }
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
        return false;
    }
    // The scheduler's user (lp, when started as root) runs the filter and reads the spool.
    const QString root = dir_.path();
    // The root and each subfolder are made 0755 so the scheduler's user can reach the spool and
    // run the programs in bin.
    QFile::setPermissions(root, kOpen);
    for (const char* sub : { "spool", "cache", "state", "log", "tmp", "bin", "bin/filter" }) {
        const QString path = dir_.filePath(QString::fromLatin1(sub));
        if (!QDir().mkpath(path) || !QFile::setPermissions(path, kOpen)) {
            error_ = QStringLiteral("cannot create ") + path;
            return false;
        }
    }
    // The scheduler's own programs, the pass-through filter of our queue and a back end whose
    // device fails every job (exit status 1: the job failed).
    for (const char* sub : { "daemon", "notifier" }) {
        // ServerBin points into this folder, so the installed daemon and notifier programs are
        // linked in; a missing one is skipped.
        const QString target = QStringLiteral("/usr/lib/cups/") + QString::fromLatin1(sub);
        if (QFileInfo::exists(target))
            QFile::link(target, dir_.filePath(QStringLiteral("bin/") + QString::fromLatin1(sub)));
    }
    const int port = freePort();
    const QByteArray r = QFile::encodeName(root);
    // The daemon listens on the loopback port and on the socket file; PreserveJobHistory keeps
    // finished jobs for completedJobs to count.
    const QByteArray cupsdConf = "Listen localhost:" + QByteArray::number(port) + "\nListen "
        + QFile::encodeName(socketPath())
        + "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\nPreserveJobHistory Yes\n"
          "MaxJobs 0\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    const QByteArray filesConf = "ServerRoot " + r + "\nServerBin " + r + "/bin\nRequestRoot " + r
        + "/spool\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nTempDir " + r + "/tmp\nErrorLog " + r
        + "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r + "/log/page_log\nFileDevice Yes\n";
    if (!writeFile(dir_.filePath(QStringLiteral("cupsd.conf")), cupsdConf, kReadable)
        || !writeFile(dir_.filePath(QStringLiteral("cups-files.conf")), filesConf, kReadable)
        || !writeFile(dir_.filePath(QStringLiteral("etiqueta.ppd")), kPpd, kReadable)
        || !writeFile(dir_.filePath(QStringLiteral("bin/filter/passthru")), kFilter, kOpen)
        || !writeFile(dir_.filePath(QStringLiteral("bin/filter/gziptoany")), kFilter, kOpen)
        || !QDir().mkpath(dir_.filePath(QStringLiteral("bin/backend")))
        || !QFile::setPermissions(dir_.filePath(QStringLiteral("bin/backend")), kOpen)
        || !writeFile(dir_.filePath(QStringLiteral("bin/backend/falha")), kFailingBackend, kOpen)) {
        error_ = QStringLiteral("cannot write the scheduler's configuration in ") + root;
        return false;
    }

    // -f keeps cupsd in the foreground, so this QProcess is the daemon itself and can stop it; -c
    // and -s name the two configuration files.
    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    cupsd_->start(cupsd,
        { QStringLiteral("-f"), QStringLiteral("-c"), dir_.filePath(QStringLiteral("cupsd.conf")),
            QStringLiteral("-s"), dir_.filePath(QStringLiteral("cups-files.conf")) });
    if (!cupsd_->waitForStarted(10000)) {
        error_ = QStringLiteral("cupsd does not start: ") + cupsd_->errorString();
        return false;
    }
    // libcups reads CUPS_SERVER once per thread; set it before anything here asks the queue.
    qputenv("CUPS_SERVER", QFile::encodeName(socketPath()));
    // cupsSetServer sets the server for the calling thread at once; the environment variable
    // covers threads that ask later.
    cupsSetServer(QFile::encodeName(socketPath()).constData());
    const QDeadlineTimer deadline(20000);
    // Polls every 20 ms for up to 20 s; a daemon that exits early ends the wait, and its merged
    // output goes into error_.
    while (!QFileInfo::exists(socketPath())) {
        if (cupsd_->state() == QProcess::NotRunning || deadline.hasExpired()) {
            error_ = QStringLiteral("cupsd did not open its socket: ")
                + QString::fromLocal8Bit(cupsd_->readAll()).trimmed();
            return false;
        }
        QThread::msleep(20);
    }
    // -E enables the queue and makes it accept jobs, -v sends jobs to out.prn and -P sets the PPD;
    // the second call makes the queue the default destination.
    return run(lpadmin,
               { QStringLiteral("-h"), socketPath(), QStringLiteral("-p"), queue(), QStringLiteral("-E"),
                   QStringLiteral("-v"), QStringLiteral("file://") + dir_.filePath(QStringLiteral("out.prn")),
                   QStringLiteral("-P"), dir_.filePath(QStringLiteral("etiqueta.ppd")) })
        && run(lpadmin, { QStringLiteral("-h"), socketPath(), QStringLiteral("-d"), queue() });
}

QByteArray PrivateCups::output() const
{
    QFile f(dir_.filePath(QStringLiteral("out.prn")));
    // Empty while nothing has been printed or the file cannot be read.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool PrivateCups::acceptJobs(bool accept)
{
    const QString program = findProgram(accept ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"));
    // False when the program is not found or fails; a failure's reason is in error_.
    return !program.isEmpty() && run(program, { QStringLiteral("-h"), socketPath(), queue() });
}

bool PrivateCups::setDeviceFails(bool fails)
{
    const QString lpadmin = findProgram(QStringLiteral("lpadmin"));
    const QString device = fails ? QStringLiteral("falha://dispositivo")
                                 : QStringLiteral("file://") + dir_.filePath(QStringLiteral("out.prn"));
    // With printer-error-policy=abort-job a failed job ends aborted and the queue goes on with the
    // next job; passing false restores the file device.
    return !lpadmin.isEmpty()
        && run(lpadmin,
            { QStringLiteral("-h"), socketPath(), QStringLiteral("-p"), queue(), QStringLiteral("-v"), device,
                QStringLiteral("-o"), QStringLiteral("printer-error-policy=abort-job") });
}

int PrivateCups::completedJobs() const { return countJobs(queue(), CUPS_WHICHJOBS_COMPLETED); }

int PrivateCups::activeJobs() const { return countJobs(queue(), CUPS_WHICHJOBS_ACTIVE); }

bool PrivateCups::waitUntilIdle(int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The count is checked before the deadline, so even a timeout of 0 looks once; polls every 10
    // ms.
    for (;;) {
        if (activeJobs() == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}
