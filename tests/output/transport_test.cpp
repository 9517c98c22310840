// Printer transport: bytes as they reach files, devices, pipes and network printers, and the
// messages of every failure.
#include "output/PrinterTransport.h"
#include "platform/Errors.h"
#include "platform/PrivateFiles.h"

#include "LoopbackPrinter.h"
#include "PdfPrinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using output::PortAddress;
using output::PortUse;
Q_DECLARE_METATYPE(output::PortUse)

namespace {

// One call of the message callback, compared whole through the defaulted ==.
struct Report {
    QString text;
    int fontSize;
    bool sound;
    bool operator==(const Report& o) const = default;
};

// A missing file reads as "<missing>", so it cannot pass as an empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Runs f and returns the message of the app::Error it throws, or a marker when nothing was thrown.
// Other exceptions pass through.
QString thrownBy(const std::function<void()>& f)
{
    try {
        f();
    } catch (const app::Error& e) {
        return e.message();
    }
    return QStringLiteral("<nothing thrown>");
}

// True when SIGPIPE is blocked and waiting for delivery; a write into a pipe or socket with no
// reader would leave one there.
bool sigpipePending()
{
    sigset_t s;
    sigemptyset(&s);
    sigpending(&s);
    return sigismember(&s, SIGPIPE) == 1;
}

} // namespace

class TransportTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Every test file lives in the temporary folder, which initTestCase also makes the working
    // directory.
    QString path(const QString& name) const { return dir.filePath(name); }

    // A FIFO with a reader that takes one byte and goes away.
    QString fifoWithVanishingReader(std::thread& reader)
    {
        // Removed first because two tests create a FIFO under this same name.
        const QString fifo = path(QStringLiteral("vanishing.fifo"));
        ::unlink(QFile::encodeName(fifo).constData());
        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        // Non-blocking, so this read end opens without a writer. The sender then finds a reader
        // present when it opens the FIFO for writing.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
        reader = std::thread([fd] {
            // Waits up to 30 s for the first byte, takes it and closes, so the rest of the write
            // meets a pipe with no reader.
            pollfd p { fd, POLLIN, 0 };
            ::poll(&p, 1, 30000);
            char c;
            (void)::read(fd, &c, 1);
            ::close(fd);
        });
        return fifo;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Relative port names such as "TSPRN" or "LPT0" resolve to files in this folder.
        QDir::setCurrent(dir.path());
        QDir().mkpath(path(QStringLiteral("dev")));
        // LPT1 maps to a plain file and LPT9 to a path whose folder does not exist. The port
        // time-outs are short, and network_failures checks that they apply.
        writeFile(path(QStringLiteral("settings.ini")),
            QStringLiteral("[devices]\nLPT1=%1\nLPT9=%2\n[ports]\nconnect_timeout=0.5\nwrite_timeout=1\nsend_"
                           "deadline=2\n")
                .arg(path(QStringLiteral("dev/lpt1")), path(QStringLiteral("dev/missing/lpt9")))
                .toUtf8());
        // The code under test reads its settings from the file named by this variable.
        qputenv("ETIQUETA_SETTINGS", QFile::encodeName(path(QStringLiteral("settings.ini"))));
    }

    void init()
    {
        // Recreated empty for every test, because sends to PRN and LPT1 write into it.
        writeFile(path(QStringLiteral("dev/lpt1")), {}); // the mapped device exists, empty
        // Removed so that tests expecting nothing to be sent can check that the file is absent.
        QFile::remove(path(QStringLiteral("out.prn")));
        SystemPrinter::setPrinterFactory(nullptr);
    }

    // ---- port names ---------------------------------------------------------------------

    void portNames_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<PortUse>("use");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("where"); // path, or host:port

        // Kinds are stored as ints so that they fit an int data column.
        const auto printer = int(PortAddress::Kind::SystemPrinter);
        const auto device = int(PortAddress::Kind::Device);
        const auto file = int(PortAddress::Kind::Path);
        const auto net = int(PortAddress::Kind::Network);
        const QString lpt1 = path(QStringLiteral("dev/lpt1"));

        QTest::newRow("TSPRN, text") << "TSPRN" << PortUse::TextToPort << true << printer << "";
        QTest::newRow("TSPRN, file") << "TSPRN" << PortUse::FileToPort << true << printer << "";
        QTest::newRow("TSPRN, lines") << "TSPRN" << PortUse::PrintRunLines << true << printer << "";
        QTest::newRow("TSPRN, image") << "TSPRN" << PortUse::ImageUpload << true << printer << "";
        // For CopyFile, "TSPRN" is no pseudo-port but a file of that name.
        QTest::newRow("TSPRN, copy: a file") << "TSPRN" << PortUse::CopyFile << true << file << "TSPRN";
        // "PRN" depends on the use: the LPT1 device for text, lines and copies, the system printer
        // for files and images.
        QTest::newRow("PRN, text: device") << "PRN" << PortUse::TextToPort << true << device << lpt1;
        QTest::newRow("PRN, file: printer") << "PRN" << PortUse::FileToPort << true << printer << "";
        QTest::newRow("PRN, lines: device") << "PRN" << PortUse::PrintRunLines << true << device << lpt1;
        QTest::newRow("PRN, copy: device") << "PRN" << PortUse::CopyFile << true << device << lpt1;
        QTest::newRow("PRN, image: printer") << "PRN" << PortUse::ImageUpload << true << printer << "";
        // Only the upper-case "TSPRN" is the pseudo-port, while device names match in any case and
        // with a trailing colon, as "lpt1:" shows.
        QTest::newRow("tsprn is no pseudo-port") << "tsprn" << PortUse::TextToPort << true << file << "tsprn";
        QTest::newRow("LPT1 mapped") << "LPT1" << PortUse::TextToPort << true << device << lpt1;
        QTest::newRow("lpt1: mapped") << "lpt1:" << PortUse::FileToPort << true << device << lpt1;
        // COM n maps to /dev/ttyS n-1, so COM3 gives ttyS2, and AUX is COM1.
        QTest::newRow("COM3 default") << "COM3" << PortUse::TextToPort << true << device << "/dev/ttyS2";
        QTest::newRow("AUX is COM1") << "AUX" << PortUse::TextToPort << true << device << "/dev/ttyS0";
        QTest::newRow("NUL") << "NUL" << PortUse::TextToPort << true << device << "/dev/null";
        // An unmapped LPT n is /dev/usb/lp n-1 when that node exists, otherwise /dev/lp n-1.
        const QString lpt3 = QFileInfo::exists(QStringLiteral("/dev/usb/lp2")) ? "/dev/usb/lp2" : "/dev/lp2";
        QTest::newRow("LPT3 default") << "LPT3" << PortUse::TextToPort << true << device << lpt3;
        // Names outside the device patterns, such as LPT0 or LPT1.txt, are plain files.
        QTest::newRow("LPT0 is a file") << "LPT0" << PortUse::TextToPort << true << file << "LPT0";
        QTest::newRow("LPT1.txt is a file")
            << "LPT1.txt" << PortUse::TextToPort << true << file << "LPT1.txt";
        QTest::newRow("path") << "/tmp/x.prn" << PortUse::TextToPort << true << file << "/tmp/x.prn";
        QTest::newRow("tcp default port")
            << "tcp://zebra01" << PortUse::TextToPort << true << net << "zebra01:9100";
        QTest::newRow("tcp port") << "TCP://10.1.2.3:6101" << PortUse::CopyFile << true << net
                                  << "10.1.2.3:6101";
        // The brackets and a trailing slash are removed. The expected text joins host and port
        // with ':', so it reads "::1:9100".
        QTest::newRow("tcp IPv6") << "tcp://[::1]:9100/" << PortUse::FileToPort << true << net << "::1:9100";
        // None of these names has a target: empty, no host, port 0, port above 65535, a path after
        // the port, or user info.
        QTest::newRow("empty") << "" << PortUse::TextToPort << false << 0 << "";
        QTest::newRow("tcp no host") << "tcp://" << PortUse::TextToPort << false << 0 << "";
        QTest::newRow("tcp port 0") << "tcp://h:0" << PortUse::TextToPort << false << 0 << "";
        QTest::newRow("tcp port too big") << "tcp://h:70000" << PortUse::TextToPort << false << 0 << "";
        QTest::newRow("tcp with path") << "tcp://h:9100/x" << PortUse::TextToPort << false << 0 << "";
        QTest::newRow("tcp with user") << "tcp://u@h:9100" << PortUse::TextToPort << false << 0 << "";
    }

    void portNames()
    {
        QFETCH(QString, port);
        QFETCH(PortUse, use);
        QFETCH(bool, selectable);
        QFETCH(int, kind);
        QFETCH(QString, where);
        const auto a = output::resolvePort(port, use);
        QCOMPARE(a.has_value(), selectable);
        if (!a)
            return;
        QCOMPARE(int(a->kind), kind);
        // Network targets are checked as host:port, the others by path.
        if (a->kind == PortAddress::Kind::Network)
            QCOMPARE(a->host + u':' + QString::number(a->port), where);
        else
            QCOMPARE(a->path, where);
    }

    // ---- SendTextToPort -----------------------------------------------------------------

    void sendText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Text gets one CRLF appended and is otherwise sent as it is.
        QTest::newRow("ZPL") << "^XA^FO50,50^FDabc^FS^XZ" << QByteArray("^XA^FO50,50^FDabc^FS^XZ\r\n");
        // Characters outside ASCII are sent as their UTF-8 bytes, with no code page conversion.
        QTest::newRow("accents as UTF-8")
            << "Lingüiça Ação" << QByteArray("Ling\xc3\xbc\x69\xc3\xa7\x61 A\xc3\xa7\xc3\xa3o\r\n");
        QTest::newRow("outside the code page")
            << QString::fromUtf8("牛肉 €") << QByteArray("\xe7\x89\x9b\xe8\x82\x89 \xe2\x82\xac\r\n");
        // Leading and trailing blanks and inner line breaks are kept, and the CRLF comes after
        // them.
        QTest::newRow("not trimmed") << "  ^XA\r\n^XZ\n " << QByteArray("  ^XA\r\n^XZ\n \r\n");
    }

    void sendText()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // The old content is longer than any row's output, so bytes left from it would show if the
        // port were not truncated.
        writeFile(path("out.prn"), "old content, longer than the label, is truncated away .........");
        SendTextToPort(text, path("out.prn"));
        QCOMPARE(readAll(path("out.prn")), bytes);
    }

    void sendText_blankSendsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "    ";
        QTest::newRow("line breaks and tabs") << " \r\n\t\r\n ";
        // Control characters count as blank as well.
        QTest::newRow("control characters") << QStringLiteral("\x01\x1b ");
    }

    void sendText_blankSendsNothing()
    {
        QFETCH(QString, text);
        SendTextToPort(text, path("out.prn"));
        QVERIFY(!QFileInfo::exists(path("out.prn")));
        // An empty port would throw if opened. No throw shows that blank text returns before the
        // port is looked at.
        SendTextToPort(text, QString()); // not even an unusable port is looked at
    }

    void sendText_devices()
    {
        // "PRN" and "lpt1" both reach the file mapped to LPT1. The second send replaces the first,
        // so only "second\r\n" remains.
        SendTextToPort("^XA^XZ", "PRN");
        QCOMPARE(readAll(path("dev/lpt1")), QByteArray("^XA^XZ\r\n"));
        SendTextToPort("second", "lpt1");
        QCOMPARE(readAll(path("dev/lpt1")), QByteArray("second\r\n"));
        SendTextToPort("null", "NUL");
    }

    void sendText_errors_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        // The empty port name leaves two spaces in the message.
        QTest::newRow("empty port") << ""
                                    << "Problemas ao abrir conexão com a porta  da impressora !";
        // Names that resolve to no target get the "conexão" message; paths that fail to open get
        // the "abrir a porta" one.
        QTest::newRow("malformed tcp")
            << "tcp://:9100"
            << "Problemas ao abrir conexão com a porta tcp://:9100 da impressora !";
        QTest::newRow("missing folder")
            << "/nonexistent/dir/label.prn"
            << "Problemas ao abrir a porta /nonexistent/dir/label.prn da impressora !";
        QTest::newRow("a folder") << "/tmp"
                                  << "Problemas ao abrir a porta /tmp da impressora !";
        QTest::newRow("mapped device missing") << "LPT9"
                                               << "Problemas ao abrir a porta LPT9 da impressora !";
        // /dev/full opens but refuses writes, so the failure is in sending.
        QTest::newRow("full disk") << "/dev/full"
                                   << "Problemas ao enviar dados para a impressora !";
    }

    void sendText_errors()
    {
        QFETCH(QString, port);
        QFETCH(QString, message);
        QCOMPARE(thrownBy([&] { SendTextToPort("^XA^XZ", port); }), message);
        // The send must not create the missing folder behind LPT9.
        QVERIFY(!QFileInfo::exists(path("dev/missing/lpt9"))); // devices are never created
    }

    void sendText_pipeWithoutReader()
    {
        const QString fifo = path("noreader.fifo");
        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
        // With no reader, opening the FIFO fails with the open message instead of blocking the
        // test.
        QCOMPARE(thrownBy([&] { SendTextToPort("^XA^XZ", fifo); }),
            "Problemas ao abrir a porta " + fifo + " da impressora !");
    }

    void sendText_readerGoesAway()
    {
        std::thread reader;
        const QString fifo = fifoWithVanishingReader(reader);
        // One mebibyte is more than a pipe buffers, so writing goes on after the reader has left.
        const QString label(1 << 20, u'X'); // more than the pipe holds
        QCOMPARE(thrownBy([&] { SendTextToPort(label, fifo); }), output::writeFailedMessage());
        reader.join();
        // The failed write must leave no SIGPIPE behind.
        QVERIFY(!sigpipePending());
    }

    void sendText_systemPrinter()
    {
        const QString pdf = path("tsprn.pdf");
        usePdfPrinter(pdf);
        // Both lines of the text reach the PDF of the system printer.
        SendTextToPort("^XA^FDLinguica Toscana^FS^XZ\r\nsecond line", "TSPRN");
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains("^XA^FDLinguica Toscana^FS^XZ"), qPrintable(text));
        QVERIFY(text.contains("second line"));
        // With no printer available, TSPRN fails as a port that cannot be connected.
        useNoPrinter();
        QCOMPARE(thrownBy([] { SendTextToPort("x", "TSPRN"); }),
            "Problemas ao abrir conexão com a porta TSPRN da impressora !");
    }

    // ---- SendFileToPort -----------------------------------------------------------------

    void sendFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("bytes");
        // A file's lines are joined with no separator, and the whole is ended by one CRLF.
        QTest::newRow("three lines joined")
            << QByteArray("^XA\r\n^FDabc^FS\r\n^XZ\r\n") << QByteArray("^XA^FDabc^FS^XZ\r\n");
        QTest::newRow("LF line ends") << QByteArray("^XA\n^XZ\n") << QByteArray("^XA^XZ\r\n");
        QTest::newRow("no final line end") << QByteArray("^XA\r\n^XZ") << QByteArray("^XA^XZ\r\n");
        QTest::newRow("empty lines dropped")
            << QByteArray("\r\n^XA\r\n\r\n^XZ\r\n\r\n") << QByteArray("^XA^XZ\r\n");
        // The file's bytes are passed through without re-encoding.
        QTest::newRow("code page bytes unchanged") << QByteArray("Lingui\xe7\x61 \x80 \x81\x8d\x9d\xff\r\n")
                                                   << QByteArray("Lingui\xe7\x61 \x80 \x81\x8d\x9d\xff\r\n");
        // Blanks inside lines are kept: "  a  " and "  b  " join with four spaces between them.
        QTest::newRow("blanks kept") << QByteArray("  a  \r\n  b  ") << QByteArray("  a    b  \r\n");
    }

    void sendFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, bytes);
        writeFile(path("label.txt"), file);
        QList<Report> reports;
        // SendFileToPort returns true on failure.
        const bool failed
            = SendFileToPort(path("label.txt"), path("out.prn"), [&](const QString& t, int s, bool e) {
                  reports.append({ t, s, e });
              });
        QVERIFY(!failed);
        QVERIFY(reports.isEmpty());
        QCOMPARE(readAll(path("out.prn")), bytes);
    }

    void sendFile_nothingToSend_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("message");
        // A missing file or no file name fails without any message.
        QTest::newRow("missing file: silent failure") << path("missing.txt") << true << "";
        QTest::newRow("no file name") << QString() << true << "";
        // A file that is empty or holds only line ends succeeds, yet opens no port, as the absent
        // out.prn shows.
        QTest::newRow("empty file counts as sent") << path("empty.txt") << false << "";
        QTest::newRow("only line ends") << path("breaks.txt") << false << "";
        QTest::newRow("a folder cannot be used")
            << path("dev") << true << "Problemas ao acessar o arquivo de impressão \"" + path("dev") + "\"!";
        // The file opens but reading it fails.
        QTest::newRow("read fails") << "/proc/self/mem" << true
                                    << "Problemas ao ler o arquivo de impressão \"/proc/self/mem\"!";
        // Only regular files are read: no endless device, no FIFO that blocks the run.
        QTest::newRow("an endless device is not read")
            << "/dev/zero" << true << "Problemas ao ler o arquivo de impressão \"/dev/zero\"!";
        QTest::newRow("a FIFO without writer is not waited for")
            << path("label.fifo") << true
            << "Problemas ao ler o arquivo de impressão \"" + path("label.fifo") + "\"!";
        QTest::newRow("a file past the size bound") << path(
            "huge.txt") << true << "Problemas ao ler o arquivo de impressão \"" + path("huge.txt") + "\"!";
    }

    void sendFile_nothingToSend()
    {
        QFETCH(QString, file);
        QFETCH(bool, failed);
        QFETCH(QString, message);
        writeFile(path("empty.txt"), {});
        writeFile(path("breaks.txt"), "\r\n\r\n\n");
        if (!QFileInfo::exists(path("label.fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(path("label.fifo")).constData(), 0600), 0);
        if (!QFileInfo::exists(path("huge.txt"))) {
            QFile huge(path("huge.txt"));
            // resize makes a sparse file one byte past kMaxSendFileSize, so it takes little disk
            // space and is refused before it is read.
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(app::kMaxSendFileSize + 1)); // sparse
        }
        QList<Report> reports;
        QCOMPARE(SendFileToPort(file, path("out.prn"),
                     [&](const QString& t, int s, bool e) {
                         reports.append({ t, s, e });
                     }),
            failed);
        const QList<Report> expected
            = message.isEmpty() ? QList<Report>() : QList<Report> { { message, 20, true } };
        QCOMPARE(reports, expected);
        // In every row, nothing reaches the port: either nothing was read or nothing was left to
        // send.
        QVERIFY(!QFileInfo::exists(path("out.prn")));
    }

    void sendFile_portErrors_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty port") << ""
                                    << "Problemas ao abrir conexão com a porta  da impressora !";
        QTest::newRow("missing folder") << "/nonexistent/x"
                                        << "Problemas ao abrir a porta /nonexistent/x da impressora !";
        QTest::newRow("full disk") << "/dev/full"
                                   << "Problemas ao enviar dados para a impressora !";
    }

    void sendFile_portErrors()
    {
        QFETCH(QString, port);
        QFETCH(QString, message);
        // A valid two-line label, so every failure below is the port's.
        writeFile(path("label.txt"), "^XA\r\n^XZ\r\n");
        QList<Report> reports;
        QVERIFY(SendFileToPort(path("label.txt"), port, [&](const QString& t, int s, bool e) {
            reports.append({ t, s, e });
        }));
        QCOMPARE(reports, (QList<Report> { { message, 20, true } }));
    }

    // The label is big enough to fill the pipe after the reader has gone.
    void sendFile_readerGoesAway()
    {
        std::thread reader;
        const QString fifo = fifoWithVanishingReader(reader);
        writeFile(path("big.txt"), QByteArray(1 << 20, 'X'));
        QList<Report> reports;
        QVERIFY(SendFileToPort(path("big.txt"), fifo, [&](const QString& t, int s, bool e) {
            reports.append({ t, s, e });
        }));
        reader.join();
        // The broken write is reported once, with the write message, and sets off no SIGPIPE.
        QCOMPARE(reports, (QList<Report> { { output::writeFailedMessage(), 20, true } }));
        QVERIFY(!sigpipePending());
    }

    // A label file is sent from the handle it was written through: a file put in its place
    // under the same name afterwards is not what reaches the printer.
    void sendFile_fromTheOpenFileNotByName()
    {
        const QByteArray written("^XA^FO10,10^FDcerto^FS^XZ\r\n");
        const QByteArray forged("^XA^FO10,10^FDforjado^FS^PQ999^XZ\r\n");
        // Writes the label through the PrivateFile, then deletes the name and writes a different
        // file under it.
        const auto swapped = [&](app::PrivateFile& file) {
            QVERIFY(file.create(QStringLiteral("etiqueta_troca")));
            QVERIFY(file.write(written));
            QVERIFY(QFile::remove(file.path()));
            writeFile(file.path(), forged);
        };
        {
            app::PrivateFile file;
            swapped(file);
            QVERIFY(!SendFileToPort(file, path("out.prn"), {}));
            // The label is one line, so the joined output equals what was written through the
            // handle.
            QCOMPARE(readAll(path("out.prn")), QByteArray("^XA^FO10,10^FDcerto^FS^XZ\r\n"));
        }
        {
            app::PrivateFile file;
            swapped(file);
            QVERIFY(CopyFileToPort(file, path("copy.prn")));
            // CopyFileToPort also reads through the handle, and copies the bytes as written.
            QCOMPARE(readAll(path("copy.prn")), written);
        }
    }

    // Two accounts of one workstation print there one after the other, in a shared temporary
    // folder (sticky and open to all, as /tmp is): each writes its label file in a private
    // folder of its own and sends it. Becoming the two accounts needs root.
    void sendFile_twoAccountsOfOneWorkstation()
    {
        // Changing the user ID requires root.
        if (::geteuid() != 0)
            QSKIP("needs root to act as two accounts");
        QTemporaryDir shared;
        QVERIFY(shared.isValid());
        // Sticky and writable by all, like /tmp.
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
        const QList<uid_t> accounts { 60101, 60102 };
        for (const uid_t account : accounts) {
            const QByteArray label = "^XA^FDconta " + QByteArray::number(account) + "^FS^XZ\r\n";
            const QString port = shared.filePath(QStringLiteral("porta-%1.prn").arg(account));
            // One child per account, so the parent keeps root for the next account.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // The child prints as the account, with the environment such a session has.
                ::setenv("TMPDIR", QFile::encodeName(shared.path()).constData(), 1);
                ::unsetenv("XDG_RUNTIME_DIR");
                // Supplementary groups and the group are dropped while still root, then the user;
                // after setuid no further change is allowed. Exit code 3 marks a failed switch.
                if (::setgroups(0, nullptr) != 0 || ::setgid(account) != 0 || ::setuid(account) != 0)
                    ::_exit(3);
                app::PrivateFile file;
                const bool ok = file.create(QStringLiteral("etiqueta")) && file.write(label)
                    && !SendFileToPort(file, port, {});
                ::_exit(ok ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
            // The port file holds exactly this account's label.
            QCOMPARE(readAll(port), label);
            struct stat st { };
            // The PrivateFile's folder is expected under TMPDIR, named with the account's ID,
            // owned by that account with mode 0700. lstat keeps a symlink from passing as the
            // folder.
            const QByteArray folder
                = QFile::encodeName(shared.filePath(QStringLiteral("etiqueta_interna-%1").arg(account)));
            QVERIFY(::lstat(folder.constData(), &st) == 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_uid, account);
            QCOMPARE(st.st_mode & 0777, mode_t(0700));
        }
    }

    // "PRN" and "TSPRN" print the joined line on the system printer.
    void sendFile_systemPrinter_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("PRN") << "PRN";
        QTest::newRow("TSPRN") << "TSPRN";
    }

    void sendFile_systemPrinter()
    {
        QFETCH(QString, port);
        const QString pdf = path("prn.pdf");
        // Removed so that each row checks a fresh PDF.
        QFile::remove(pdf);
        usePdfPrinter(pdf);
        writeFile(path("label.txt"), "^XA\r\n^FDPresunto^FS\r\n^XZ\r\n");
        QVERIFY(!SendFileToPort(path("label.txt"), port, {}));
        QVERIFY2(pdfText(pdf).contains("^XA^FDPresunto^FS^XZ"), qPrintable(pdfText(pdf)));
        // For a file send, "PRN" goes to the system printer, so the mapped device stays empty.
        QCOMPARE(readAll(path("dev/lpt1")), QByteArray()); // the device PRN is not used

        useNoPrinter();
        QList<Report> reports;
        QVERIFY(SendFileToPort(path("label.txt"), port, [&](const QString& t, int s, bool e) {
            reports.append({ t, s, e });
        }));
        // With no printer, the failure is reported with the select message for the port name used,
        // at size 20.
        QCOMPARE(reports, (QList<Report> { { output::selectFailedMessage(port), 20, true } }));
    }

    // ---- CopyFileToPort -----------------------------------------------------------------

    void copyFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray binary;
        // Three 65536-byte stretches plus a 17-byte tail of varied byte values, so the copy spans
        // several chunks and ends on a partial one.
        for (int i = 0; i < 3 * 65536 + 17; ++i)
            binary.append(char((i * 7919) >> 3));
        QTest::newRow("GRF text") << QByteArray("~DGR:LOGO.GRF,00080,010,\r\nFFFF0000\r\n");
        QTest::newRow("no line end added") << QByteArray("^XA^XZ");
        QTest::newRow("binary, several chunks") << binary;
        QTest::newRow("empty") << QByteArray();
    }

    void copyFile()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path("image.grf"), bytes);
        QVERIFY(CopyFileToPort(path("image.grf"), path("out.prn")));
        QCOMPARE(readAll(path("out.prn")), bytes);
        // No pseudo-port: "TSPRN" is a file in the working directory, "PRN" the device.
        QVERIFY(CopyFileToPort(path("image.grf"), "TSPRN"));
        QCOMPARE(readAll(QDir::current().filePath("TSPRN")), bytes);
        QVERIFY(CopyFileToPort(path("image.grf"), "PRN"));
        QCOMPARE(readAll(path("dev/lpt1")), bytes);
    }

    void copyFile_failures()
    {
        writeFile(path("image.grf"), "^XA^XZ");
        // A missing source fails before the port is created.
        QVERIFY(!CopyFileToPort(path("missing.grf"), path("out.prn")));
        QVERIFY(!QFileInfo::exists(path("out.prn")));
        QVERIFY(!CopyFileToPort(path("image.grf"), "/dev/full"));
        QVERIFY(!CopyFileToPort(path("image.grf"), "/nonexistent/x"));
    }

    // ---- network printers ---------------------------------------------------------------

    void network_receives_data()
    {
        QTest::addColumn<int>("sender");
        QTest::addColumn<QByteArray>("bytes");
        // The same word reaches the network as each sender shapes it: text as UTF-8 plus CRLF, a
        // file's lines joined with their single byte kept plus CRLF, a copy byte for byte.
        QTest::newRow("SendTextToPort") << 0 << QByteArray("^XA^FDCosta\xc3\xa7\x61^FS^XZ\r\n");
        QTest::newRow("SendFileToPort") << 1 << QByteArray("^XA^FDCosta\xe7\x61^FS^XZ\r\n");
        QTest::newRow("CopyFileToPort") << 2 << QByteArray("^XA\r\n^FDCosta\xe7\x61^FS\r\n^XZ");
    }

    void network_receives()
    {
        QFETCH(int, sender);
        QFETCH(QByteArray, bytes);
        // The file holds the accented character as one byte, and its last line has no line end.
        writeFile(path("label.txt"), "^XA\r\n^FDCosta\xe7\x61^FS\r\n^XZ");
        LoopbackPrinter printer(LoopbackPrinter::Mode::Receive);
        if (sender == 0)
            SendTextToPort(QStringLiteral("^XA^FDCostaça^FS^XZ"), printer.url());
        else if (sender == 1)
            QVERIFY(!SendFileToPort(path("label.txt"), printer.url(), {}));
        else
            QVERIFY(CopyFileToPort(path("label.txt"), printer.url()));
        QCOMPARE(printer.received(), bytes);
    }

    // A printer named by its host name is found through the resolver, within the connect
    // time-out, and receives the label; a name nobody knows fails the open with a reason.
    void network_byName()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::Receive);
        // The loopback address is replaced by a host name, so the connection goes through name
        // resolution.
        const QString byName
            = printer.url().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        SendTextToPort(QStringLiteral("^XA^FDnome^FS^XZ"), byName);
        QCOMPARE(printer.received(), QByteArray("^XA^FDnome^FS^XZ\r\n"));
        // The name is well formed, so a target is made; only opening it fails, because a .invalid
        // name never resolves.
        auto unknown
            = output::selectPortTarget(QStringLiteral("tcp://impressora.invalid:9100"), PortUse::TextToPort);
        QVERIFY(unknown);
        QVERIFY(!unknown->open());
        QVERIFY(!unknown->errorString().isEmpty());
    }

    void network_largeLabel()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::Receive);
        // Four mebi-characters, each one byte in UTF-8, so the printer must receive the size plus
        // 2 for the CRLF.
        const QString label(4 << 20, u'Z');
        SendTextToPort(label, printer.url());
        QCOMPARE(printer.received().size(), label.size() + 2);
    }

    // A printer that went away takes the bytes into nowhere: the write fails, it does not pass.
    void network_peerGoneBeforeWrite()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::CloseAtOnce);
        auto target = output::selectPortTarget(printer.url(), PortUse::TextToPort);
        QVERIFY(target && target->open());
        printer.received(); // the printer has accepted and closed
        // The write to the closed peer must fail and leave a reason.
        QVERIFY(!target->writeText("^XA^XZ\r\n"));
        QVERIFY(!target->errorString().isEmpty());
        target->close();
        QVERIFY(!sigpipePending());
    }

    // A printer that keeps taking a little at a time (each wait shorter than the write
    // time-out) cannot hold a label's send past the send deadline: it fails, cut short.
    void network_dripFeedEndsAtTheSendDeadline()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::Drip);
        const QString label(400 * 1024, u'X'); // some 10 s at the printer's pace
        // The send gives up with the write message before the whole label has gone out.
        QCOMPARE(thrownBy([&] { SendTextToPort(label, printer.url()); }), output::writeFailedMessage());
        QVERIFY(printer.received().size() < label.size());
        QVERIFY(!sigpipePending());
    }

    void network_failures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("openFails");
        QTest::newRow("nobody listens") << -1 << true;
        // The listener never accepts, so the connection attempt runs into the connect time-out.
        QTest::newRow("connect times out") << int(LoopbackPrinter::Mode::BacklogFull) << true;
        // Here the connection succeeds, and only the write fails.
        QTest::newRow("peer closes") << int(LoopbackPrinter::Mode::CloseAtOnce) << false;
        QTest::newRow("peer stops reading") << int(LoopbackPrinter::Mode::Stall) << false;
    }

    void network_failures()
    {
        QFETCH(int, mode);
        QFETCH(bool, openFails);
        std::unique_ptr<LoopbackPrinter> printer;
        QString url;
        if (mode < 0) {
            // a port that was free a moment ago
            LoopbackPrinter gone(LoopbackPrinter::Mode::BacklogFull);
            url = gone.url();
        } else {
            printer = std::make_unique<LoopbackPrinter>(LoopbackPrinter::Mode(mode));
            url = printer->url();
        }
        // Eight mebi-characters, so the write blocks or breaks long before it ends.
        const QString label(8 << 20, u'X'); // far more than both sides buffer
        QElapsedTimer t;
        t.start();
        // Open failures carry the URL in openFailedMessage; write failures get the generic write
        // message.
        QCOMPARE(thrownBy([&] { SendTextToPort(label, url); }),
            openFails ? output::openFailedMessage(url) : output::writeFailedMessage());
        // The settings' short time-outs apply, not the defaults of 5 s and 10 s.
        QVERIFY2(t.elapsed() < 4500, qPrintable(QString::number(t.elapsed())));
        // Neither kind of failure may leave a SIGPIPE pending.
        QVERIFY(!sigpipePending());
    }
};

QTEST_MAIN(TransportTest)
#include "transport_test.moc"
