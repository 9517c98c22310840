// The host status of network label printers: ~HS answers read, the query against a fake ZPL
// printer, the per-printer switch, and failed writes told with the printer's condition.
#include "output/PrinterStatus.h"
#include "output/PrinterTransport.h"
#include "platform/Errors.h"

#include "LoopbackPrinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using output::PrinterCondition;
using Status = LoopbackPrinter::Status;
// Checks how ~HS host-status answers are read by parseHostStatus, and the status check run against
// LoopbackPrinter, a local fake printer whose state the tests set and whose query count and
// received jobs they read. init writes a fresh settings file with short time-outs and points
// ETIQUETA_SETTINGS at it before each test; tests that switch the check off write another one
// afterwards. checkPrinterStatus turns a reported condition into a PortError naming the port, and
// a failed send is told with that condition when the printer answers one. Status is declared as a
// metatype so it can serve as a data column and be fetched.
Q_DECLARE_METATYPE(LoopbackPrinter::Status)

namespace {

// Runs f and returns the message of a PortError, or an empty string when nothing is thrown. Any
// other exception passes through to the test.
QString thrownBy(const std::function<void()>& f)
{
    try {
        f();
    } catch (const output::PortError& e) {
        return e.message();
    }
    return QString();
}

// A ~HS answer in the guide's layout with the given flags.
QByteArray answer(char paperOut, char pause, char bufferFull, char headUp, char ribbonOut)
{
    // Builds three frames, each opened by \x02 and closed by \x03 and CR LF. Paper out and pause
    // are the second and third fields of the first frame and buffer full its sixth; head up and
    // ribbon out are the third and fourth fields of the second frame.
    return QByteArray("\x02" "030,") + paperOut + ',' + pause + ",0812,002," + bufferFull
        + ",0,0,000,0,0,0\x03\r\n\x02" "001,0," + headUp + ',' + ribbonOut
        + ",1,2,6,0,00000000,1,000\x03\r\n\x02" "1234,0\x03\r\n";
}

} // namespace

class PrinterStatusTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Numbers the settings files, so each useSettings call writes settings1.ini, settings2.ini and
    // so on instead of overwriting.
    int files = 0;

    // The settings from now on: short time-outs and the printers whose check is off.
    void useSettings(const QString& checkOff = QString())
    {
        const QString name = dir.filePath(QStringLiteral("settings%1.ini").arg(++files));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Short time-outs keep the silent-printer and failed-write cases quick.
        f.write("[ports]\nconnect_timeout=1\nwrite_timeout=0.5\nstatus_timeout=0.5\n");
        if (!checkOff.isEmpty())
            f.write("status_check_off=" + checkOff.toUtf8() + "\n");
        f.close();
        // The code under test reads its settings from the file this variable names.
        qputenv("ETIQUETA_SETTINGS", QFile::encodeName(name));
    }

private Q_SLOTS:
    void init() { useSettings(); }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("condition"); // -1: not a status
        // Conditions are compared as int so that -1 can stand for "not a status".
        const auto c = [](PrinterCondition p) { return int(p); };
        QTest::newRow("ready") << answer('0', '0', '0', '0', '0') << c(PrinterCondition::Ready);
        QTest::newRow("paper out") << answer('1', '0', '0', '0', '0') << c(PrinterCondition::PaperOut);
        QTest::newRow("paused") << answer('0', '1', '0', '0', '0') << c(PrinterCondition::Paused);
        QTest::newRow("buffer full") << answer('0', '0', '1', '0', '0') << c(PrinterCondition::BufferFull);
        QTest::newRow("head up") << answer('0', '0', '0', '1', '0') << c(PrinterCondition::HeadOpen);
        QTest::newRow("ribbon out") << answer('0', '0', '0', '0', '1') << c(PrinterCondition::RibbonOut);
        // Rows with several flags pin the priority: paper out over pause; head open over paper
        // out, pause and ribbon; pause over a full buffer.
        QTest::newRow("paper out pauses the printer") << answer('1', '1', '0', '0', '0') << c(PrinterCondition::PaperOut);
        QTest::newRow("open head shows no paper, no ribbon")
            << answer('1', '1', '0', '1', '1') << c(PrinterCondition::HeadOpen);
        QTest::newRow("paused with a full buffer") << answer('0', '1', '1', '0', '0') << c(PrinterCondition::Paused);
        // Bytes before the first \x02 are skipped, and the next row shows the third frame is not
        // required.
        QTest::newRow("bytes before the first string")
            << QByteArray("\r\n\x10") + answer('0', '0', '0', '0', '1') << c(PrinterCondition::RibbonOut);
        QTest::newRow("strings 1 and 2 only")
            << answer('1', '0', '0', '0', '0').left(answer('1', '0', '0', '0', '0').indexOf("\x02" "1234"))
            << c(PrinterCondition::PaperOut);
        // Blanks around fields are accepted; the pause flag of 1 gives Paused.
        QTest::newRow("blanks around the fields")
            << QByteArray("\x02 030, 0, 1, 0812, 000, 0, 0, 0, 000, 0, 0, 0\x03\r\n\x02 001, 0, 0, 0, 0, 2, 6, 0, 00000000, 1, 000\x03\r\n")
            << c(PrinterCondition::Paused);
        // The -1 rows: nothing; a missing or cut second frame; a second frame ending before the
        // ribbon flag; a flag other than 0 or 1; text without \x02 and \x03 frames.
        QTest::newRow("nothing") << QByteArray() << -1;
        QTest::newRow("string 1 only")
            << answer('1', '0', '0', '0', '0').left(answer('1', '0', '0', '0', '0').indexOf("\x02" "001")) << -1;
        QTest::newRow("string 2 cut short")
            << QByteArray("\x02" "030,0,0,0812,000,0,0,0,000,0,0,0\x03\r\n\x02" "001,0,0") << -1;
        QTest::newRow("string 2 without the ribbon flag")
            << QByteArray("\x02" "030,0,0,0812,000,0,0,0,000,0,0,0\x03\r\n\x02" "001,0,0\x03\r\n") << -1;
        QTest::newRow("flag other than 0 or 1") << answer('0', '0', '0', '2', '0') << -1;
        QTest::newRow("unframed text") << QByteArray("030,1,0,0812,000,0,0,0,000,0,0,0\r\n001,0,0,0\r\n") << -1;
    }
    void parse()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, condition);
        const auto parsed = output::parseHostStatus(answer);
        // An empty result becomes -1.
        QCOMPARE(parsed ? int(*parsed) : -1, condition);
    }

    // Asked before a run, the fake printer in every state: a condition is a PortError naming the
    // printer; ready and silent printers let the run go on. The query is no label.
    void checkBeforeARun_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("message"); // %1: the port; empty: nothing thrown
        QTest::newRow("ready") << Status::Ready << QString();
        QTest::newRow("paper out") << Status::PaperOut << "Impressora %1 sem papel";
        QTest::newRow("ribbon out") << Status::RibbonOut << "Impressora %1 sem ribbon";
        QTest::newRow("head open") << Status::HeadOpen << "Impressora %1 com a cabeça aberta";
        QTest::newRow("paused") << Status::Paused << "Impressora %1 em pausa";
        QTest::newRow("buffer full") << Status::BufferFull << "Impressora %1 com o buffer de recepção cheio";
        QTest::newRow("no answer within the time-out") << Status::Silent << QString();
    }
    void checkBeforeARun()
    {
        QFETCH(Status, status);
        QFETCH(QString, message);
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.setStatus(status);
        // A Silent printer gives no answer within status_timeout and, like a ready one, lets the
        // check return without throwing.
        QCOMPARE(thrownBy([&] { output::checkPrinterStatus(printer.url()); }),
            message.isEmpty() ? QString() : message.arg(printer.url()));
        // QTRY_COMPARE waits because the fake printer counts the query on its own; each check asks
        // exactly once.
        QTRY_COMPARE(printer.statusQueries(), 1);
        // The status query is not received as a print job.
        QVERIFY(printer.jobs().isEmpty());
    }

    // Ports that are no network printer are not asked, and neither is one that went away.
    void onlyNetworkPrintersThatAnswer()
    {
        // A file path is neither asked nor created by asking.
        QVERIFY(!output::queryPrinterCondition(dir.filePath(QStringLiteral("porta.prn"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("porta.prn"))));
        // TSPRN is not a network port either.
        QVERIFY(!output::queryPrinterCondition(QStringLiteral("TSPRN")));
        QString gone;
        {
            LoopbackPrinter printer(LoopbackPrinter::Mode::BacklogFull);
            // The printer is destroyed at the closing brace, so gone names a port with nothing
            // behind it.
            gone = printer.url();
        }
        // Checking a printer that went away throws nothing.
        QCOMPARE(thrownBy([&] { output::checkPrinterStatus(gone); }), QString());
    }

    // The settings switch the check off for the printers they list, and only for those.
    void checkOffPerPrinter_data()
    {
        QTest::addColumn<QString>("checkOff"); // %1: the fake printer's port
        QTest::addColumn<bool>("asked");
        QTest::newRow("host and port") << "127.0.0.1:%1" << false;
        QTest::newRow("as the port is named") << "tcp://127.0.0.1:%1" << false;
        QTest::newRow("one of a list") << "zebra02, 127.0.0.1:%1" << false;
        QTest::newRow("one of a quoted list") << "\"zebra02:9100,127.0.0.1:%1\"" << false;
        QTest::newRow("another printer") << "zebra02:%1" << true;
        QTest::newRow("the host at the default port") << "127.0.0.1" << true;
    }
    void checkOffPerPrinter()
    {
        QFETCH(QString, checkOff);
        QFETCH(bool, asked);
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.setStatus(Status::PaperOut);
        // %1 is replaced by the fake printer's port before the settings are written.
        useSettings(checkOff.contains(QLatin1String("%1")) ? checkOff.arg(printer.port()) : checkOff);
        const QString thrown = thrownBy([&] { output::checkPrinterStatus(printer.url()); });
        // The printer reports paper out, so a check that runs throws, and one switched off does
        // not.
        QCOMPARE(thrown.isEmpty(), !asked);
        if (asked)
            QTRY_COMPARE(printer.statusQueries(), 1);
        else
            QCOMPARE(printer.statusQueries(), 0);
    }

    // A write that fails on a network printer (its receive buffer full: it reads nothing more)
    // is told with the condition the printer reports; with none, or no answer, or its check off,
    // as before.
    void failedWriteToldWithTheCondition_data()
    {
        QTest::addColumn<bool>("fileSender");
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("checkOff");
        QTest::addColumn<QString>("condition"); // %1: the port; empty: the write failure itself
        // Every case runs with both senders: SendTextToPort throws, while SendFileToPort reports
        // through its callback.
        for (const bool file : { false, true }) {
            const char* sender = file ? "SendFileToPort" : "SendTextToPort";
            QTest::addRow("%s, buffer full", sender)
                << file << Status::BufferFull << false << "Impressora %1 com o buffer de recepção cheio";
            QTest::addRow("%s, paused", sender) << file << Status::Paused << false << "Impressora %1 em pausa";
            QTest::addRow("%s, ready", sender) << file << Status::Ready << false << QString();
            QTest::addRow("%s, no answer", sender) << file << Status::Silent << false << QString();
            QTest::addRow("%s, check off", sender) << file << Status::BufferFull << true << QString();
        }
    }
    void failedWriteToldWithTheCondition()
    {
        QFETCH(bool, fileSender);
        QFETCH(Status, status);
        QFETCH(bool, checkOff);
        QFETCH(QString, condition);
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.setStatus(status);
        // holdLabels keeps the printer from reading labels, so the large write below fails.
        printer.holdLabels();
        if (checkOff)
            useSettings(QStringLiteral("127.0.0.1:%1").arg(printer.port()));
        // 8 << 20 is 8,388,608 bytes.
        const QByteArray label(8 << 20, 'X'); // far more than both sides buffer
        QString told;
        if (fileSender) {
            const QString name = dir.filePath(QStringLiteral("etiqueta.txt"));
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(label);
            f.close();
            QStringList reports;
            // The file sender is expected to return true even though the write fails. Its reports
            // are joined with '|', so any extra report shows up in the comparison.
            QVERIFY(SendFileToPort(name, printer.url(), [&](const QString& text, int, bool) { reports << text; }));
            told = reports.join(QLatin1Char('|'));
        } else {
            // The text sender's failure arrives as a thrown PortError.
            told = thrownBy([&] { SendTextToPort(QString::fromLatin1(label), printer.url()); });
        }
        // With no condition, no answer or the check off, the message is writeFailedMessage's.
        QCOMPARE(told, condition.isEmpty() ? output::writeFailedMessage() : condition.arg(printer.url()));
        // With the check off the printer is never asked; otherwise it is asked exactly once after
        // the failure.
        if (checkOff)
            QCOMPARE(printer.statusQueries(), 0);
        else
            QTRY_COMPARE(printer.statusQueries(), 1);
    }
};

// QTEST_MAIN creates the application object the test runs under.
QTEST_MAIN(PrinterStatusTest)
#include "printer_status_test.moc"
