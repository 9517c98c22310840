// Print runs when things go wrong, through the print-run window: a printer that goes away in
// the middle of a run, the database ending the workstation's connection in the middle of a run,
// and two runs writing to one printer at the same time.
#include "detalhe_fixture.h"
#include "output/LoopbackPrinter.h"
#include "generator/GeneratorPool.h"
#include "ui/ModalWatcher.h"

using namespace detalhe;

namespace {

const QString kFirst = QStringLiteral("0000008601000P8101");

QString barCode(int n) { return kFirst + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

} // namespace

class DetalheFaultsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Plant> plant;

    // Label rows of item 8601 without their print record (never allowed).
    int rowsWithoutPrintRecord()
    {
        return plant->count(QStringLiteral("velox_pcp.etiqueta_interna e"),
            QStringLiteral("e.id_item_tabela_pcp = 8601 AND NOT EXISTS (SELECT 1 FROM "
                           "velox_pcp.impressao_etiqueta_interna i WHERE i.id_impressao_etiqueta_interna = "
                           "e.id_impressao_etiqueta_interna)"));
    }
    QString labelCodes()
    {
        return plant->db().scalar(QStringLiteral("SELECT string_agg(codigo_barra, ',' ORDER BY sequencial) "
                                                 "FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 8601"));
    }

private Q_SLOTS:
    void init() { plant = std::make_unique<Plant>(); }
    void cleanup()
    {
        const QString left = endPlant(plant);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // The printer takes two labels and then refuses connections: the first job refused fails,
    // the rest of the run is not sent; one message says how many of the 5 were not printed and
    // names the one recorded label to reverse or print again (the later ones were taken back). The port
    // lock is free afterwards: a run to a working printer prints at once.
    void printerRefusesConnectionsMidRun()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.acceptOnly(2);
        plant->setPort(printer.url());
        auto run = plant->openRun(8601);
        Plant::run(*run, 5);
        QVERIFY(WaitForGenerators(60000));

        QCOMPARE(printer.jobs().size(), 2);
        QVERIFY(printer.jobs().at(0).contains(barCode(1).toUtf8()));
        QVERIFY(printer.jobs().at(1).contains(barCode(2).toUtf8()));
        // The label after those two may still be taken by the system on the printer's behalf
        // while it goes away (a sender cannot tell); the first one refused is the one listed.
        const QStringList kept = labelCodes().split(QLatin1Char(','));
        const int sent = int(kept.size()) - 1;
        QVERIFY2(sent == 2 || sent == 3, qPrintable(labelCodes()));
        for (int n = 1; n <= sent + 1; ++n)
            QCOMPARE(kept.at(n - 1), barCode(n));
        const QStringList told = plant->takeGeneratorMessages();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("%1 de 5 etiquetas desta impressão não foram impressas.").arg(5 - sent)),
            qPrintable(told[0]));
        QVERIFY2(told[0].contains(QStringLiteral("Problemas ao abrir a porta")), qPrintable(told[0]));
        QVERIFY2(told[0].endsWith(QStringLiteral("imprima-as de novo): ") + barCode(sent + 1)), qPrintable(told[0]));
        QCOMPARE(plant->takeShownTexts(), QStringList());
        // The labels sent, the one refused (recorded and listed); the rest not recorded or taken
        // back; the print record counts what stays.
        QCOMPARE(plant->db().scalar(QStringLiteral("SELECT sum(quantidade_emitida) FROM "
                                                   "velox_pcp.impressao_etiqueta_interna WHERE id_item_tabela_pcp = 8601")),
            QString::number(sent + 1));
        QCOMPARE(rowsWithoutPrintRecord(), 0);

        QVERIFY(!PortLock().IsHeld());
        LoopbackPrinter working(LoopbackPrinter::Mode::ReceiveEach);
        plant->setPort(working.url());
        Plant::run(*run, 1);
        QVERIFY(WaitForGenerators(30000));
        QCOMPARE(working.jobs().size(), 1);
        QVERIFY(working.jobs().at(0).contains(barCode(sent + 2).toUtf8()));
        QCOMPARE(plant->takeGeneratorMessages(), QStringList());
        run->B_Sair->click();
    }

    // A printer that is not there from the first label on, whatever the port: one message for
    // the run; the first label stays recorded and is listed, the others are taken back.
    void deadPrinterFromTheStart_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("reason");
        QTest::newRow("connection refused") << QStringLiteral("tcp://127.0.0.1:%1") << "Problemas ao abrir a porta";
        QTest::newRow("device gone") << QStringLiteral("/sem/dispositivo/lp0") << "Problemas ao abrir a porta";
        QTest::newRow("full disk") << QStringLiteral("/dev/full") << "";
    }
    void deadPrinterFromTheStart()
    {
        QFETCH(QString, port);
        QFETCH(QString, reason);
        if (port.contains(QLatin1String("%1"))) {
            // A port nobody listens on: bound for a moment, then closed.
            std::unique_ptr<LoopbackPrinter> gone = std::make_unique<LoopbackPrinter>(LoopbackPrinter::Mode::BacklogFull);
            port = port.arg(gone->port());
        }
        plant->setPort(port);
        auto run = plant->openRun(8601);
        Plant::run(*run, 3);
        QVERIFY(WaitForGenerators(60000));
        const QStringList told = plant->takeGeneratorMessages();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("3 de 3 etiquetas desta impressão não foram impressas.\n")),
            qPrintable(told[0]));
        QVERIFY2(told[0].contains(reason), qPrintable(told[0]));
        QVERIFY2(told[0].endsWith(QStringLiteral("imprima-as de novo): ") + barCode(1)), qPrintable(told[0]));
        QCOMPARE(labelCodes(), barCode(1));
        // The print record counts the one label that stays, however many the run had recorded
        // when it stopped.
        QCOMPARE(plant->db().scalar(QStringLiteral("SELECT sum(quantidade_emitida) FROM "
                                                   "velox_pcp.impressao_etiqueta_interna WHERE id_item_tabela_pcp = 8601")),
            QStringLiteral("1"));
        QCOMPARE(rowsWithoutPrintRecord(), 0);
        QVERIFY(!PortLock().IsHeld());
        run->B_Sair->click();
    }

    // The server ends the workstation's connection while the run records its third label (the
    // jobs of the first two wait for the printer meanwhile): the run stops with one message in the
    // module's words, saying that none of the 5 labels printed and which two are recorded; no
    // label row is left without its print record, the port lock is free and the window closes.
    void connectionEndedMidRun()
    {
        plant->db().exec(QStringLiteral(
            "CREATE FUNCTION velox_pcp.t_fim_conexao() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "  IF NEW.sequencial = 3 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
            "    PERFORM pg_sleep(5); END IF; RETURN NEW; END $$; "
            "CREATE TRIGGER t_fim_conexao AFTER INSERT ON velox_pcp.etiqueta_interna "
            "  FOR EACH ROW EXECUTE FUNCTION velox_pcp.t_fim_conexao();"));
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        plant->setPort(printer.url());
        int errorWindows = 0;
        ModalWatcher watcher([&](QWidget* w) {
            ++errorWindows; // the generator's message goes to the test's presenter, not a window
            w->close();
        });
        auto run = plant->openRun(8601);
        PortLock().Acquire();
        Plant::run(*run, 5);
        PortLock().Release();
        QVERIFY(WaitForGenerators(60000));

        const QStringList told = plant->takeGeneratorMessages();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0],
            QStringLiteral("5 de 5 etiquetas desta impressão não foram impressas.\n") + db::ConnectionLost::sentence()
                + QStringLiteral("\nEtiquetas registradas e não impressas (estorne-as ou imprima-as de novo): ")
                + barCode(1) + QStringLiteral(", ") + barCode(2));
        QVERIFY2(!told[0].contains(QStringLiteral("server")), qPrintable(told[0]));
        QCOMPARE(plant->takeErrors(), QStringList());
        QCOMPARE(plant->takeShownTexts(), QStringList());
        QCOMPARE(errorWindows, 0);
        QCOMPARE(printer.jobs().size(), 0);
        QCOMPARE(labelCodes(), QStringList({ barCode(1), barCode(2) }).join(QLatin1Char(',')));
        QCOMPARE(rowsWithoutPrintRecord(), 0);
        QVERIFY(!PortLock().IsHeld());

        run->B_Sair->click();
        QTRY_VERIFY(!run->isVisible());
        run.reset();
    }

    // Two print runs of new-kind labels to one printer at once, from two threads' worth of jobs:
    // every label arrives whole, each on its own connection.
    void twoRunsToOnePrinter()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        plant->setPort(printer.url());
        auto first = plant->openRun(8601);
        auto second = plant->openRun(8609);
        PortLock().Acquire(); // both runs queue their jobs before any is written
        Plant::run(*first, 4);
        Plant::run(*second, 4);
        PortLock().Release();
        QVERIFY(WaitForGenerators(60000));
        const QList<QByteArray> jobs = printer.jobs();
        QCOMPARE(jobs.size(), 8);
        int ofFirst = 0;
        for (const QByteArray& job : jobs) {
            QVERIFY2(job.startsWith("^XA") && job.endsWith("^XZ\r\n") && job.count("^XA") == 1, job.constData());
            ofFirst += job.contains("P8101") ? 1 : 0;
        }
        QCOMPARE(ofFirst, 4);
        QCOMPARE(plant->takeGeneratorMessages(), QStringList());
        first->B_Sair->click();
        second->B_Sair->click();
    }
};

QTEST_MAIN(DetalheFaultsTest)
#include "detalhe_faults_test.moc"
