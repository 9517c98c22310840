/*
 * Finds or makes the user's private folder and keeps the module's files in it. privateFolder tries
 * the runtime folder, then the per-user name in the temporary folder, then one mkdtemp folder per
 * process, and each candidate must pass isPrivateFolder. PrivateFile creates its name exclusively
 * in that folder and holds the descriptor. Reads go through readOpenFile on that descriptor, so
 * what is read back is the opened file even if the name is later replaced. The file is unlinked on
 * remove or destruction unless keep closed it first.
 */
#include "platform/PrivateFiles.h"

#include "platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {
namespace {

    QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

    // Makes the folder (mode 0700) when missing and tells whether it is private.
    bool usableFolder(const QString& path)
    {
        if (path.isEmpty())
            return false;
        const QByteArray p = QFile::encodeName(path);
        // An existing entry is accepted here and judged by isPrivateFolder, so a link or another
        // account's folder under the same name is rejected.
        if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        return isPrivateFolder(path);
    }

    std::mutex processFolderMutex;
    // Guarded by processFolderMutex; reused across calls so one process does not make a new folder
    // on every call.
    QString processFolder; // made once by mkdtemp when the shared names are taken

} // namespace

bool isPrivateFolder(const QString& path)
{
    struct stat st { };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    // lstat does not follow links, so a link to a private folder fails S_ISDIR; any group or other
    // permission bit fails the 077 test.
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString privateFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(QFile::decodeName(runtime))) {
        const QString path = QFile::decodeName(runtime) + QStringLiteral("/etiqueta_interna");
        if (usableFolder(path))
            return path;
    }
    const QString temp = QDir::tempPath();
    const QString shared = temp + QStringLiteral("/etiqueta_interna-%1").arg(::geteuid());
    if (usableFolder(shared))
        return shared;

    std::lock_guard lock(processFolderMutex);
    // The cached folder is reused only while it still lies under the current temporary folder and
    // still passes the privacy check.
    if (!processFolder.isEmpty() && processFolder.startsWith(temp + QLatin1Char('/'))
        && isPrivateFolder(processFolder))
        return processFolder;
    QByteArray pattern = QFile::encodeName(temp + QStringLiteral("/etiqueta_interna-XXXXXX"));
    // mkdtemp replaces the XXXXXX in pattern in place and makes the folder with mode 0700, so
    // pattern holds the new path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw Error(
            QCoreApplication::translate("PrivateFiles", "Não foi possível criar a pasta temporária %1: %2")
                .arg(temp, errnoText(errno)));
    processFolder = QFile::decodeName(pattern);
    return processFolder;
}

int readOpenFile(int fd, QByteArray& out, qint64 limit)
{
    out.clear();
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    // The size is checked before reading, and the loop checks again because the file may grow
    // while it is read.
    if (st.st_size > limit)
        return EFBIG;
    char buf[65536];
    off_t at = 0;
    for (;;) {
        // pread reads at an explicit offset from zero, so the file position left by earlier writes
        // does not matter.
        const ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n > 0) {
            if (out.size() + n > limit)
                return EFBIG;
            out.append(buf, n);
            at += n;
            continue;
        }
        // A zero-byte read is end of file: out holds the whole content.
        if (n == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

PrivateFile::~PrivateFile() { remove(); }

bool PrivateFile::create(const QString& name)
{
    // A file this object already holds is deleted before a new one is made.
    remove();
    error_.clear();
    QString folder;
    try {
        folder = privateFolder();
    } catch (const Error& e) {
        error_ = e.message();
        return false;
    }
    // Separators and dot names are refused so that the path always names a direct entry of the
    // private folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        error_ = errnoText(EINVAL);
        return false;
    }
    const QString path = folder + QLatin1Char('/') + name;
    int fd;
    // O_EXCL fails when the name exists and O_NOFOLLOW fails on a link, so an existing entry is
    // never reused; only EINTR retries.
    do
        fd = ::open(
            QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error_ = errnoText(errno);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

bool PrivateFile::write(const QByteArray& bytes)
{
    if (fd_ < 0) {
        error_ = errnoText(EBADF);
        return false;
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A zero-byte write is reported as EIO so the loop cannot spin forever.
        if (n <= 0) {
            error_ = errnoText(n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    return true;
}

int PrivateFile::readAll(QByteArray& out) const
{
    if (fd_ < 0)
        return EBADF;
    return readOpenFile(fd_, out);
}

void PrivateFile::remove()
{
    if (fd_ < 0)
        return;
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
    // The file was unlinked by its path before the descriptor was closed; clearing fd_ makes a
    // second remove do nothing.
    fd_ = -1;
    path_.clear();
}

void PrivateFile::keep()
{
    if (fd_ < 0)
        return;
    ::close(fd_);
    // path_ stays set so path() still names the kept file, and with fd_ at -1 the destructor
    // leaves it on disk.
    fd_ = -1;
}

} // namespace app
