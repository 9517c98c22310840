// Print runs when things go wrong, through the print-run window: a printer that goes away in
// the middle of a run, the database ending the workstation's connection in the middle of a run,
// and two runs writing to one printer.
#include "detalhe_fixture.h"
#include "generator/GeneratorPool.h"
#include "output/LoopbackPrinter.h"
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
    QString pendingCodes()
    {
        return plant->db().scalar(
            QStringLiteral("SELECT string_agg(codigo_barra, ',' ORDER BY sequencial) "
                           "FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 8601 "
                           "AND situacao_envio = 'R'"));
    }
    QString labelCodes()
    {
        return plant->db().scalar(
            QStringLiteral("SELECT string_agg(codigo_barra, ',' ORDER BY sequencial) "
                           "FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 8601"));
    }

private Q_SLOTS:
    void init() { plant = std::make_unique<Plant>(); }
    void cleanup()
    {
        const QString left = endPlant(plant);
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    // The printer takes two labels and then refuses connections: the connection of the next
    // label is refused before that label is recorded, so nothing of it stays behind; the rest of
    // the run is not sent, and one message says how many of the 5 were not printed, without a
    // list (no label is recorded and not sent). The port lock is free afterwards: a run to a
    // working printer prints at once.
    void printerRefusesConnectionsMidRun()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.acceptOnly(2);
        plant->setPort(printer.url());
        auto run = plant->openRun(8601);
        Plant::run(*run, 5);

        QCOMPARE(printer.jobs().size(), 2);
        QVERIFY(printer.jobs().at(0).contains(barCode(1).toUtf8()));
        QVERIFY(printer.jobs().at(1).contains(barCode(2).toUtf8()));
        // The label after those two may still be taken by the system on the printer's behalf
        // while it goes away (a sender cannot tell): it then counts as sent.
        const QStringList kept = labelCodes().split(QLatin1Char(','));
        const int sent = int(kept.size());
        QVERIFY2(sent == 2 || sent == 3, qPrintable(labelCodes()));
        for (int n = 1; n <= sent; ++n)
            QCOMPARE(kept.at(n - 1), barCode(n));
        QCOMPARE(pendingCodes(), QString());
        const QStringList told = plant->takeGeneratorMessages();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(
                     QStringLiteral("%1 de 5 etiquetas desta impressão não foram impressas.").arg(5 - sent)),
            qPrintable(told[0]));
        QVERIFY2(told[0].contains(QStringLiteral("Problemas ao abrir a porta")), qPrintable(told[0]));
        QVERIFY2(!told[0].contains(QStringLiteral("Etiquetas registradas")), qPrintable(told[0]));
        QCOMPARE(plant->takeShownTexts(), QStringList());
        // The print record counts the labels that stay.
        QCOMPARE(plant->db().scalar(
                     QStringLiteral("SELECT sum(quantidade_emitida) FROM "
                                    "velox_pcp.impressao_etiqueta_interna WHERE id_item_tabela_pcp = 8601")),
            QString::number(sent));
        QCOMPARE(rowsWithoutPrintRecord(), 0);

        QVERIFY(!PortLock().IsHeld());
        LoopbackPrinter working(LoopbackPrinter::Mode::ReceiveEach);
        plant->setPort(working.url());
        Plant::run(*run, 1);
        QCOMPARE(working.jobs().size(), 1);
        QVERIFY(working.jobs().at(0).contains(barCode(sent + 1).toUtf8()));
        QCOMPARE(plant->takeGeneratorMessages(), QStringList());
        run->B_Sair->click();
    }

    // A printer that is not there from the first label on, whatever the port: one message for
    // the run. A port that cannot be opened leaves nothing recorded (the print record counts
    // none); a full disk takes the first label's bytes and fails: that label stays recorded,
    // pending, and listed.
    void deadPrinterFromTheStart_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("firstRecorded");
        QTest::newRow("connection refused")
            << QStringLiteral("tcp://127.0.0.1:%1") << "Problemas ao abrir a porta" << false;
        QTest::newRow("device gone") << QStringLiteral("/sem/dispositivo/lp0") << "Problemas ao abrir a porta"
                                     << false;
        QTest::newRow("full disk") << QStringLiteral("/dev/full") << "" << true;
    }
    void deadPrinterFromTheStart()
    {
        QFETCH(QString, port);
        QFETCH(QString, reason);
        QFETCH(bool, firstRecorded);
        if (port.contains(QLatin1String("%1"))) {
            // A port nobody listens on: bound for a moment, then closed.
            std::unique_ptr<LoopbackPrinter> gone
                = std::make_unique<LoopbackPrinter>(LoopbackPrinter::Mode::BacklogFull);
            port = port.arg(gone->port());
        }
        plant->setPort(port);
        auto run = plant->openRun(8601);
        Plant::run(*run, 3);
        const QStringList told = plant->takeGeneratorMessages();
        QCOMPARE(told.size(), 1);
        QVERIFY2(
            told[0].startsWith(QStringLiteral("3 de 3 etiquetas desta impressão não foram impressas.\n")),
            qPrintable(told[0]));
        QVERIFY2(told[0].contains(reason), qPrintable(told[0]));
        if (firstRecorded) {
            QVERIFY2(
                told[0].endsWith(QStringLiteral("imprima-as de novo): ") + barCode(1)), qPrintable(told[0]));
            QCOMPARE(labelCodes(), barCode(1));
            QCOMPARE(pendingCodes(), barCode(1));
        } else {
            QVERIFY2(!told[0].contains(QStringLiteral("Etiquetas registradas")), qPrintable(told[0]));
            QCOMPARE(labelCodes(), QString());
        }
        QCOMPARE(plant->db().scalar(
                     QStringLiteral("SELECT sum(quantidade_emitida) FROM "
                                    "velox_pcp.impressao_etiqueta_interna WHERE id_item_tabela_pcp = 8601")),
            firstRecorded ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(rowsWithoutPrintRecord(), 0);
        QVERIFY(!PortLock().IsHeld());
        run->B_Sair->click();
    }

    // The server ends the workstation's connection while the run records its third label: the
    // first two, rendered and recorded before, are printed; the third is not recorded. One
    // message in the module's words says that 3 of the 5 labels were not printed. A label is
    // written while the next is recorded, so the sent state of both was to ride on the third call,
    // which never arrived: they stay pending in the database, and the message names them as sent,
    // to be checked at the printer.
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
            ++errorWindows; // the run's message goes to the test's presenter, not a window
            w->close();
        });
        auto run = plant->openRun(8601);
        Plant::run(*run, 5);

        const QStringList told = plant->takeGeneratorMessages();
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0],
            QStringLiteral("3 de 5 etiquetas desta impressão não foram impressas.\n")
                + db::ConnectionLost::sentence()
                + QStringLiteral(
                    "\nEtiquetas enviadas à impressora e ainda pendentes no banco (confira-as na "
                    "impressora antes de imprimi-las de novo): ")
                + barCode(1) + QStringLiteral(", ") + barCode(2));
        QVERIFY2(!told[0].contains(QStringLiteral("server")), qPrintable(told[0]));
        QCOMPARE(plant->takeErrors(), QStringList());
        QCOMPARE(plant->takeShownTexts(), QStringList());
        QCOMPARE(errorWindows, 0);
        // The third label's connection was opened before its recording failed: it carries nothing.
        QList<QByteArray> jobs = printer.jobs();
        jobs.removeAll(QByteArray());
        QCOMPARE(jobs.size(), 2);
        QVERIFY(jobs.at(0).contains(barCode(1).toUtf8()));
        QVERIFY(jobs.at(1).contains(barCode(2).toUtf8()));
        QCOMPARE(labelCodes(), QStringList({ barCode(1), barCode(2) }).join(QLatin1Char(',')));
        QCOMPARE(pendingCodes(), QStringList({ barCode(1), barCode(2) }).join(QLatin1Char(',')));
        QCOMPARE(rowsWithoutPrintRecord(), 0);
        QVERIFY(!PortLock().IsHeld());

        run->B_Sair->click();
        QTRY_VERIFY(!run->isVisible());
        run.reset();
    }

    // Two print runs of new-kind labels to one printer, one after the other: every label arrives
    // whole, each on its own connection.
    void twoRunsToOnePrinter()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        plant->setPort(printer.url());
        auto first = plant->openRun(8601);
        auto second = plant->openRun(8609);
        Plant::run(*first, 4);
        Plant::run(*second, 4);
        const QList<QByteArray> jobs = printer.jobs();
        QCOMPARE(jobs.size(), 8);
        int ofFirst = 0;
        for (const QByteArray& job : jobs) {
            QVERIFY2(
                job.startsWith("^XA") && job.endsWith("^XZ\r\n") && job.count("^XA") == 1, job.constData());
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
