// Files of the module's own: the private folder and how it refuses folders other local accounts
// could have made or reached, exclusive creation, and reading back from the open file.
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void makeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class PrivateFilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString sharedName() const
    {
        return tmp.filePath(QStringLiteral("etiqueta_interna-%1").arg(::geteuid()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        QCOMPARE(QDir::tempPath(), tmp.path());
    }

    // The folder is made 0700 and owned by the user.
    void folderIsMadePrivate()
    {
        const QString folder = app::privateFolder();
        QCOMPARE(folder, sharedName());
        struct stat st { };
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(app::privateFolder(), folder); // the same on the next call
    }

    // A folder under the expected name that others can use, or a link there, is not used: the
    // module takes a fresh folder of its own and nothing planted in the other one is touched.
    void foldersOthersCouldReachAreNotUsed_data()
    {
        QTest::addColumn<bool>("asLink");
        QTest::newRow("a folder open to everyone") << false;
        QTest::newRow("a link to a folder") << true;
    }
    void foldersOthersCouldReachAreNotUsed()
    {
        QFETCH(bool, asLink);
        QDir(sharedName()).removeRecursively();
        QFile::remove(sharedName());
        const QString planted = tmp.filePath(QStringLiteral("planted"));
        QVERIFY(QDir().mkpath(planted));
        QCOMPARE(::chmod(QFile::encodeName(planted).constData(), 0777), 0);
        if (asLink)
            QVERIFY(QFile::link(planted, sharedName()));
        else
            QVERIFY(QFile::rename(planted, sharedName()));
        const QString reached = asLink ? planted : sharedName();
        const QString victim = tmp.filePath(QStringLiteral("victim.txt"));
        makeFile(victim, "operator's own file");
        QVERIFY(QFile::link(victim, reached + QStringLiteral("/logo.grf")));

        const QString folder = app::privateFolder();
        QVERIFY(folder != sharedName());
        QVERIFY(app::isPrivateFolder(folder));
        app::PrivateFile file;
        QVERIFY2(file.create(QStringLiteral("logo.grf")), qPrintable(file.errorString()));
        QVERIFY(file.write("image bytes"));
        QVERIFY(file.path().startsWith(folder + QLatin1Char('/')));
        QCOMPARE(contentOf(victim), QByteArray("operator's own file"));

        QFile::remove(reached + QStringLiteral("/logo.grf"));
        QFile::remove(sharedName());
        QDir(sharedName()).removeRecursively();
        QDir(planted).removeRecursively();
    }

    // A name that exists (a file or a link) is never opened: creation is exclusive.
    void creationIsExclusiveAndFollowsNoLink()
    {
        const QString folder = app::privateFolder();
        const QString victim = tmp.filePath(QStringLiteral("target.txt"));
        makeFile(victim, "untouched");
        QVERIFY(QFile::link(victim, folder + QStringLiteral("/link")));
        makeFile(folder + QStringLiteral("/existing"), "earlier");
        for (const char* name : { "link", "existing", "", "..", "a/b" }) {
            app::PrivateFile file;
            QVERIFY2(!file.create(QString::fromLatin1(name)), name);
            QVERIFY(!file.errorString().isEmpty());
        }
        QCOMPARE(contentOf(victim), QByteArray("untouched"));
        QCOMPARE(contentOf(folder + QStringLiteral("/existing")), QByteArray("earlier"));
        QFile::remove(folder + QStringLiteral("/link"));
        QFile::remove(folder + QStringLiteral("/existing"));
    }

    // What was written is read back from the open file, whatever happens to its name; the file
    // goes with its object, or stays when kept.
    void readBackFromTheOpenFile()
    {
        QString path;
        {
            app::PrivateFile file;
            QVERIFY(file.create(QStringLiteral("etiqueta_1")));
            path = file.path();
            QVERIFY(file.write("first ") && file.write("second"));
            QVERIFY(QFile::remove(path));
            makeFile(path, "swapped in");
            QByteArray bytes;
            QCOMPARE(file.readAll(bytes), 0);
            QCOMPARE(bytes, QByteArray("first second"));
        }
        QVERIFY(!QFileInfo::exists(path));
        {
            app::PrivateFile file;
            QVERIFY(file.create(QStringLiteral("arte")));
            path = file.path();
            QVERIFY(file.write("art"));
            file.keep();
        }
        QCOMPARE(contentOf(path), QByteArray("art"));
        QVERIFY(QFile::remove(path));
    }

    // Reading has a size bound and takes regular files only.
    void readingIsBounded()
    {
        QByteArray out;
        const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
        QVERIFY(zero >= 0);
        QCOMPARE(app::readOpenFile(zero, out), EINVAL);
        ::close(zero);

        const QString big = tmp.filePath(QStringLiteral("big"));
        makeFile(big, QByteArray(100, 'x'));
        const int fd = ::open(QFile::encodeName(big).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(app::readOpenFile(fd, out, 99), EFBIG);
        QCOMPARE(app::readOpenFile(fd, out, 100), 0);
        QCOMPARE(out.size(), 100);
        ::close(fd);
    }
};

QTEST_GUILESS_MAIN(PrivateFilesTest)
#include "private_files_test.moc"
