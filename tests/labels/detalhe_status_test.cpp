// Print runs to a network printer that reports it cannot print, through the print-run window:
// nothing is recorded or sent, the operator is told once, and the same printer prints the run
// once it is ready; a printer that does not answer, or whose check is off, prints as before.
#include "detalhe_fixture.h"
#include "generator/GeneratorPool.h"
#include "output/LoopbackPrinter.h"

using namespace detalhe;
using Status = LoopbackPrinter::Status;
Q_DECLARE_METATYPE(LoopbackPrinter::Status)

class DetalheStatusTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;
    QTemporaryDir settingsDir;
    QByteArray oldSettings;
    int files = 0;

    // A short status time-out, and the printers whose check is off.
    void useSettings(const QString& checkOff = QString())
    {
        const QString name = settingsDir.filePath(QStringLiteral("settings%1.ini").arg(++files));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[ports]\nstatus_timeout=0.3\n");
        if (!checkOff.isEmpty())
            f.write("status_check_off=" + checkOff.toUtf8() + "\n");
        f.close();
        qputenv("ETIQUETA_SETTINGS", QFile::encodeName(name));
    }

private Q_SLOTS:
    void initTestCase() { oldSettings = qgetenv("ETIQUETA_SETTINGS"); }
    void cleanupTestCase() { qputenv("ETIQUETA_SETTINGS", oldSettings); }
    void init()
    {
        useSettings();
        plant = std::make_unique<Plant>();
    }
    void cleanup()
    {
        const QString left = endPlant(plant);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void printerThatCannotPrint_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("condition"); // %1: the port
        QTest::addColumn<int>("jobsWhenReady");
        QTest::newRow("paper out") << 8601 << Status::PaperOut << "Impressora %1 sem papel" << 3;
        QTest::newRow("ribbon out") << 8601 << Status::RibbonOut << "Impressora %1 sem ribbon" << 3;
        QTest::newRow("head open") << 8601 << Status::HeadOpen << "Impressora %1 com a cabeça aberta" << 3;
        QTest::newRow("paused") << 8601 << Status::Paused << "Impressora %1 em pausa" << 3;
        QTest::newRow("buffer full") << 8601 << Status::BufferFull << "Impressora %1 com o buffer de recepção cheio" << 3;
        // Labels not identified one by one: one job for the run.
        QTest::newRow("paper out, one print for the run") << 8602 << Status::PaperOut << "Impressora %1 sem papel" << 1;
    }
    // The run sends nothing and records nothing (no print record, no label row); one message
    // for the run names the printer and its condition; the port lock is free. Once the printer
    // is ready, the same window prints the run.
    void printerThatCannotPrint()
    {
        QFETCH(int, item);
        QFETCH(Status, status);
        QFETCH(QString, condition);
        QFETCH(int, jobsWhenReady);
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.setStatus(status);
        plant->setPort(printer.url());
        auto run = plant->openRun(item);
        Plant::run(*run, 3);
        QVERIFY(WaitForGenerators(60000));

        QCOMPARE(plant->takeGeneratorMessages(),
            QStringList({ QStringLiteral("3 de 3 etiquetas desta impressão não foram impressas.\n")
                + condition.arg(printer.url()) }));
        QCOMPARE(plant->takeShownTexts(), QStringList());
        QCOMPARE(plant->takeErrors(), QStringList());
        QCOMPARE(plant->writtenRows(), 0);
        QVERIFY(printer.jobs().isEmpty());
        QVERIFY(!PortLock().IsHeld());

        printer.setStatus(Status::Ready);
        Plant::run(*run, 3);
        QVERIFY(WaitForGenerators(60000));
        QTRY_COMPARE(printer.jobs().size(), jobsWhenReady);
        QCOMPARE(plant->takeGeneratorMessages(), QStringList());
        // Asked before each run, and once after the printed run until its buffer was empty.
        QTRY_COMPARE(printer.statusQueries(), 3);
        run->B_Sair->click();
    }

    void printsAsBefore_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("checkOff");
        QTest::addColumn<int>("queries");
        // Asked before the run, and once after it (no answer: the labels stay sent).
        QTest::newRow("no answer within the time-out") << Status::Silent << false << 2;
        QTest::newRow("check off for the printer") << Status::PaperOut << true << 0;
    }
    // A printer that does not answer ~HS in time, or whose check is off, is sent the run.
    void printsAsBefore()
    {
        QFETCH(Status, status);
        QFETCH(bool, checkOff);
        QFETCH(int, queries);
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.setStatus(status);
        if (checkOff)
            useSettings(QStringLiteral("127.0.0.1:%1").arg(printer.port()));
        plant->setPort(printer.url());
        auto run = plant->openRun(8601);
        Plant::run(*run, 2);
        QVERIFY(WaitForGenerators(60000));
        QTRY_COMPARE(printer.jobs().size(), 2);
        QVERIFY(printer.jobs().at(1).contains("0000008601000P81010002"));
        QCOMPARE(plant->takeGeneratorMessages(), QStringList());
        QCOMPARE(printer.statusQueries(), queries);
        run->B_Sair->click();
    }
};

QTEST_MAIN(DetalheStatusTest)
#include "detalhe_status_test.moc"
