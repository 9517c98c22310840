#pragma once
// Files of the module's own (label files, label images, label art) live in a folder private to
// the user: created with mode 0700 and checked before each use (a real folder, not a link,
// owned by the user, no access for others). A name in it is created exclusively and never
// followed when it is a link; what was written is read back from the open file, not by name.
//
// The folder is $XDG_RUNTIME_DIR/etiqueta_interna when that is usable, else
// <system temporary folder>/etiqueta_interna-<uid>; when another account made that name first,
// a fresh folder of this process (mkdtemp) in the system temporary folder.
//
// Thread contract: any thread; a PrivateFile belongs to one thread.
#include <QByteArray>
#include <QString>

namespace app {

// The private folder, ending without a slash. Throws app::Error when none can be made.
QString privateFolder();

// Whether path is a folder that only the user can use (not a link, owned by the user, mode
// without group or other bits).
bool isPrivateFolder(const QString& path);

// Largest file the module reads back to send it (64 MiB).
constexpr qint64 kMaxSendFileSize = qint64(64) * 1024 * 1024;

// Reads a whole regular file from its start, up to limit bytes. Returns 0, or the errno of the
// failure (EFBIG past the limit, EINVAL for anything but a regular file).
int readOpenFile(int fd, QByteArray& out, qint64 limit = kMaxSendFileSize);

// One file of the module's own in the private folder, removed when the object goes.
class PrivateFile {
public:
    PrivateFile() = default;
    ~PrivateFile();
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

    // Creates name (a bare file name) in the private folder, exclusively, for reading and
    // writing. Returns false with errorString() set when the name exists or cannot be created.
    bool create(const QString& name);
    bool write(const QByteArray& bytes);
    // The whole file as written so far (readOpenFile's limits); 0 or the errno of the failure.
    int readAll(QByteArray& out) const;
    // Removes the file and closes it.
    void remove();
    // Closes the file and leaves it in place (for a program that opens it by name).
    void keep();

    bool isOpen() const { return fd_ >= 0; }
    int handle() const { return fd_; }
    QString path() const { return path_; }
    QString errorString() const { return error_; }

private:
    int fd_ = -1;
    QString path_;
    QString error_;
};

} // namespace app
