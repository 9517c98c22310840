// Whole print runs of individually identified labels in a child process, against the fake
// printer and the test database, with one fault at a point chosen by a fixed seed: the process
// killed, the server ending the connection (during a recording call, or between labels), the
// printer refusing connections, dropping a label half-way, no longer reading, running out of
// paper, and a full disk on a file port. After each round: every label row was received by the
// printer or is pending (and, when the run could tell, named in its message and the module log),
// no bar code arrived twice, the print records count their rows, and no row lacks its print
// record. Each round prints its figures (recorded, received, pending).
#include "detalhe_fixture.h"
#include "labels/InternalLabelPrintRun.h"
#include "output/LoopbackPrinter.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <libpq-fe.h>

#include <csignal>
#include <cstdio>

using namespace detalhe;

namespace {

// A new-kind layout whose label is about 1 MB: a printer that stops reading fills the
// connection's buffers with one label.
const char* const kLargeLabel = R"SQL(
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, layout_etiqueta)
VALUES (8290, 'Interna grande', 1, 1,
  $q$SELECT repeat('X', 1000000) AS enchimento, :CODIGO_BARRA AS codigo_barra
       FROM velox_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = :ID_ITEM_TABELA_PCP$q$,
  '^XA^FD<<CODIGO_BARRA>>^FS^FD<<ENCHIMENTO>>^FS^XZ');
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_layout_etq_interna,
                                       id_idioma, data_producao)
VALUES (8690, 8501, 8101, 8290, 1, '2031-06-10');
)SQL";

const QRegularExpression kBarCode(QStringLiteral("00000086\\d\\d000P8101\\d{4}"));

enum class Fault {
    Killed,
    ConnectionEndedWhileRecording,
    ConnectionGoneBeforeLabel,
    PrinterRefuses,
    PrinterDropsLabel,
    PrinterStopsReading,
    PaperOut,
    DiskFull,
};

// ---- the child: one or two print runs, its messages on standard output ----------------------

int runChild()
{
    const QByteArray conninfo = qgetenv("FAULT_CONNINFO");
    db::Database database(QStringLiteral("Data_Base"));
    database.adopt(PQconnectdb(conninfo.constData()));
    database.execute(QStringLiteral("SELECT velox.pkg_velox_set_empresa(801)"));
    TGeraEtiquetaTesteira::setMessagePresenter([](const QString& text, int, bool) {
        std::printf("MSG %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(stdout);
    });
    const int item = qEnvironmentVariableIntValue("FAULT_ITEM");
    const auto run = [&](const QString& port, int quantity) {
        printrun::Item it;
        it.idItemTabelaPcp = double(item);
        it.idTabelaPcp = 8501.0;
        it.codigoProduto = QStringLiteral("P8101");
        it.data = QDateTime(kDay, QTime(0, 0));
        it.idIdioma = 1.0;
        it.idLayoutExp = 10.0;
        it.layoutInterna = item == 8690 ? 8290.0 : 8201.0;
        it.idLayoutEtqInterna = it.layoutInterna;
        it.exigeEtiquetaInterna = 1.0;
        printrun::Line line;
        line.codigoEmpresa = 801.0;
        printrun::InternalLabelPrintRun r(it, line);
        try {
            r.Print(printrun::ReadLayout(it.idLayoutEtqInterna), quantity, port, false, {});
        } catch (const std::exception& e) {
            std::printf("END %s\n", e.what());
            std::fflush(stdout);
            return false;
        }
        return true;
    };
    const QString second = qEnvironmentVariable("FAULT_PORT2");
    if (run(qEnvironmentVariable("FAULT_PORT"), qEnvironmentVariableIntValue("FAULT_QTY"))
        && !second.isEmpty())
        run(second, qEnvironmentVariableIntValue("FAULT_QTY2"));
    std::printf("DONE\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

class PrintRunFaultTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void faults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<quint32>("seed");
        const QList<QPair<const char*, Fault>> faults = {
            { "process killed", Fault::Killed },
            { "connection ended while recording", Fault::ConnectionEndedWhileRecording },
            { "connection gone before a label", Fault::ConnectionGoneBeforeLabel },
            { "printer refuses", Fault::PrinterRefuses },
            { "printer drops a label", Fault::PrinterDropsLabel },
            { "printer stops reading", Fault::PrinterStopsReading },
            { "paper out", Fault::PaperOut },
            { "disk full", Fault::DiskFull },
        };
        for (const auto& [name, fault] : faults)
            for (const quint32 seed : { 11u, 29u, 47u })
                QTest::newRow(qPrintable(QStringLiteral("%1, seed %2").arg(QLatin1String(name)).arg(seed)))
                    << int(fault) << seed;
    }

    void faults()
    {
        QFETCH(int, fault);
        QFETCH(quint32, seed);
        const Fault f = Fault(fault);
        QRandomGenerator random(seed);
        const bool large = f == Fault::PrinterStopsReading;
        const int quantity = large ? 5 : 14;
        const int k = 2 + int(random.bounded(quantity - 3)); // the label the fault hits: 2 .. quantity-2

        Plant plant;
        plant.db().exec(QString::fromUtf8(kLargeLabel));
        const int item = large ? 8690 : 8601;
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        QString port = printer.url();
        QString port2;
        int quantity2 = 0;
        switch (f) {
        case Fault::ConnectionEndedWhileRecording:
            plant.db().exec(QStringLiteral(
                "CREATE FUNCTION velox_pcp.t_fim_conexao() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "  IF NEW.sequencial = %1 THEN PERFORM pg_terminate_backend(pg_backend_pid()); "
                "    PERFORM pg_sleep(5); END IF; RETURN NEW; END $$; "
                "CREATE TRIGGER t_fim_conexao AFTER INSERT ON velox_pcp.etiqueta_interna "
                "  FOR EACH ROW EXECUTE FUNCTION velox_pcp.t_fim_conexao();")
                                .arg(k));
            break;
        case Fault::PrinterRefuses:
            printer.refuseAfter(k);
            break;
        case Fault::PrinterDropsLabel:
            printer.dropLabel(k);
            break;
        case Fault::PrinterStopsReading:
            printer.holdFrom(k);
            break;
        case Fault::PaperOut:
            printer.setPrintSpeed(400);
            printer.paperOutAfter(k);
            break;
        case Fault::DiskFull:
            port2 = QStringLiteral("/dev/full");
            quantity2 = quantity - k;
            break;
        default:
            break;
        }

        // Settings of the child: short time-outs, its own log.
        const QString settings = plant.workDir() + QStringLiteral("/fault.ini");
        const QString log = plant.workDir() + QStringLiteral("/fault.log");
        {
            QFile ini(settings);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[ports]\nwrite_timeout=1\nconnect_timeout=2\nstatus_timeout=1\n"
                                     "confirm_timeout=5\nconfirm_interval=0.05\n[log]\nfile=%1\n")
                          .arg(log)
                          .toUtf8());
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FAULT_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("FAULT_CONNINFO"),
            plant.db().conninfo() + QStringLiteral(" application_name=fault_child"));
        env.insert(QStringLiteral("FAULT_ITEM"), QString::number(item));
        env.insert(QStringLiteral("FAULT_PORT"), port);
        env.insert(QStringLiteral("FAULT_QTY"), QString::number(f == Fault::DiskFull ? k : quantity));
        env.insert(QStringLiteral("FAULT_PORT2"), port2);
        env.insert(QStringLiteral("FAULT_QTY2"), QString::number(quantity2));
        env.insert(QStringLiteral("ETIQUETA_SETTINGS"), settings);
        child.setProcessEnvironment(env);
        child.setWorkingDirectory(plant.workDir());
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(10000));

        if (f == Fault::Killed || f == Fault::ConnectionGoneBeforeLabel) {
            // Close on the heels of the printer: the k-1st label arrived, the kth is on its way.
            QElapsedTimer waited;
            waited.start();
            while (printer.jobs().size() < k - 1 && child.state() != QProcess::NotRunning
                && waited.elapsed() < 30000) {
                QThread::usleep(200);
            }
            if (f == Fault::Killed)
                ::kill(pid_t(child.processId()), SIGKILL);
            else
                plant.db().exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                               "WHERE application_name = 'fault_child'"));
        }
        QVERIFY2(child.waitForFinished(60000), "the child did not end within a minute");
        const QString out = QString::fromUtf8(child.readAllStandardOutput());
        const QString err = QString::fromUtf8(child.readAllStandardError());
        if (f != Fault::Killed)
            QVERIFY2(out.contains(QLatin1String("DONE")), qPrintable(out + err));

        // What the printer has: every label that came whole (printed, for a printer that runs
        // out of paper with labels in its buffer).
        const QList<QByteArray> jobs = f == Fault::PaperOut ? printer.printed() : printer.jobs();
        QStringList received;
        for (const QByteArray& job : jobs) {
            auto it = kBarCode.globalMatch(QString::fromUtf8(job.left(200)));
            while (it.hasNext())
                received << it.next().captured();
        }
        const QSet<QString> receivedSet(received.begin(), received.end());
        QCOMPARE(receivedSet.size(), received.size()); // no bar code twice

        const QStringList rows
            = plant.db()
                  .scalar(QStringLiteral("SELECT string_agg(codigo_barra || ':' || situacao_envio, ',' "
                                         "ORDER BY sequencial) FROM velox_pcp.etiqueta_interna "
                                         "WHERE id_item_tabela_pcp = %1")
                              .arg(item))
                  .split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList lost;
        int pending = 0;
        QStringList pendingNotReceived;
        for (const QString& row : rows) {
            const QString code = row.section(QLatin1Char(':'), 0, 0);
            const bool isPending = row.endsWith(QLatin1String(":R"));
            pending += isPending ? 1 : 0;
            if (isPending && !receivedSet.contains(code))
                pendingNotReceived << code;
            if (!isPending && !receivedSet.contains(code))
                lost << code;
        }
        for (const QString& code : received)
            QVERIFY2(rows.join(QLatin1Char(',')).contains(code),
                qPrintable(code + QStringLiteral(" printed without a row")));
        std::printf("FIGURES %-44s fault at label %2d: recorded %2d, received %2d, pending %2d\n",
            QTest::currentDataTag(), k, int(rows.size()), int(received.size()), pending);
        std::fflush(stdout);
        QVERIFY2(lost.isEmpty(),
            qPrintable(QStringLiteral("recorded, not received, not pending: ") + lost.join(QLatin1Char(' '))
                + QLatin1Char('\n') + out));

        // The print records count their rows; no row without its print record.
        QCOMPARE(plant.db().scalar(
                     QStringLiteral("SELECT coalesce(sum(quantidade_emitida), 0) FROM "
                                    "velox_pcp.impressao_etiqueta_interna WHERE id_item_tabela_pcp = %1")
                         .arg(item)),
            QString::number(rows.size()));
        QCOMPARE(plant.count(QStringLiteral("velox_pcp.etiqueta_interna e"),
                     QStringLiteral("NOT EXISTS (SELECT 1 FROM velox_pcp.impressao_etiqueta_interna i WHERE "
                                    "i.id_impressao_etiqueta_interna = e.id_impressao_etiqueta_interna)")),
            0);

        // A run that lived to tell names its pending labels that did not print, in its message and
        // in the module log with the station and the item.
        if (f != Fault::Killed) {
            QFile logFile(log);
            const QString logged
                = logFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(logFile.readAll()) : QString();
            for (const QString& code : pendingNotReceived) {
                QVERIFY2(
                    out.contains(code), qPrintable(code + QStringLiteral(" not in the message: ") + out));
                QVERIFY2(
                    logged.contains(code), qPrintable(code + QStringLiteral(" not in the log: ") + logged));
            }
            if (!pendingNotReceived.isEmpty())
                QVERIFY2(logged.contains(QStringLiteral("item: %1").arg(item)), qPrintable(logged));
        }
        // The faults of the printer leave at least the label they hit pending, and what the printer
        // still holds when it runs out of paper.
        if (f == Fault::PrinterDropsLabel || f == Fault::PrinterStopsReading || f == Fault::PaperOut
            || f == Fault::DiskFull)
            QVERIFY2(!pendingNotReceived.isEmpty(), qPrintable(rows.join(QLatin1Char(' '))));
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("FAULT_CHILD")) {
        QApplication app(argc, argv);
        return runChild();
    }
    QApplication app(argc, argv);
    PrintRunFaultTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "printrun_fault_test.moc"
