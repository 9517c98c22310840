// Runs through the print queue, against a real CUPS scheduler of the test's own: a box run's
// labels become one queue job whose output holds every label in order, the job is followed to
// its end and the boxes of a job that did not print are cancelled, a queue that refuses the
// job is reported as a printer that fails, and a print run's labels on the system printer, which
// prints through the same queue, are one job as well.
#include "generator/BoxLogLines.h"
#include "generator/DemoBoxJob.h"
#include "generator/PrintRunOutcome.h"
#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/db/Database.h"
#include "support/PrivateCups.h"
#include "support/TestDb.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <mutex>

namespace {

// Company 71's line 7001 numbers boxes 00000123..., followed by the factory code 45. Layout
// 940 is a classic layout of one line, "CX:" and the box number; layout 941 a new-kind layout
// with an internal label's bar code.
const char* const fixture = R"SQL(
INSERT INTO velox_fis.empresa (codigo_empresa, razao_social, sif) VALUES (71, 'Numeradora', '71');
INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, codigo_fabrica)
  VALUES (7001, 71, 'Linha numerada', '45');
DELETE FROM velox_pcp.parametro_numero_etiqueta WHERE codigo_empresa = 71;
INSERT INTO velox_pcp.parametro_numero_etiqueta VALUES (71, '00000000', 1);
DELETE FROM velox_ven.layout_exp WHERE id_layout_exp = 940;
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql) VALUES
  (940, 'Caixa', 1, 0, 'SELECT :NUMERO_CAIXA AS caixa');
INSERT INTO velox_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, nome, registro, fixo) VALUES
  (9401, 940, 1, 'Caixa', 'S', 0);
INSERT INTO velox_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, elimina_espaco_vazio) VALUES
  (94011, 9401, 1, 'L', NULL, 3, 'CX:', 0), (94012, 9401, 2, 'V', NULL, 14, 'CAIXA', 0);
DELETE FROM velox_ven.layout_exp WHERE id_layout_exp = 941;
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao, ativo, novo_layout, sql, layout_etiqueta) VALUES
  (941, 'Interna', 1, 1, 'SELECT :CODIGO_BARRA AS c', '^XA^FDETQ <<C>>^FS^XZ');
)SQL";

} // namespace

class PrintQueueTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;
    QString log;
    std::unique_ptr<PrivateCups> cups;
    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;
    std::mutex m;
    QStringList messages;
    QList<bool> printed;

    TEtiqueta boxRun(int labels)
    {
        testDb->exec(QStringLiteral("SELECT setval('velox_pcp.sq_numero_caixa', 122)"));
        TEtiqueta job;
        job.imprimeTesteira = true;
        job.usaSpoolImpressora = true;
        job.qtdEtiquetas = labels;
        job.idLinhaProducao = 7001;
        job.idLayoutImpressao = 940;
        job.portaImpressora = tmp.filePath(QStringLiteral("nunca.prn")); // the queue prints, not the port
        return job;
    }
    // The label of box 123 + n, as the layout writes it.
    static QByteArray label(int n) { return "CX:" + QByteArray::number(123 + n).rightJustified(8, '0') + "045\r\n"; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(tmp.isValid());
        // The default printer is the scheduler's, not one a user or the machine names.
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        qputenv("HOME", tmp.path().toLocal8Bit());
        log = UseTestLog(tmp.path());
        QVERIFY(!log.isEmpty());
        cups = std::make_unique<PrivateCups>();
        if (!cups->started()) {
            // CI installs the packages (scripts/install_deps.sh): there it must run.
            if (cups->absent() && !qEnvironmentVariableIsSet("CI"))
                QSKIP(qPrintable(QStringLiteral("no CUPS scheduler to test with: ") + cups->error()));
            QFAIL(qPrintable(cups->error()));
        }
        qputenv("TMPDIR", tmp.filePath(QStringLiteral("sistema")).toLocal8Bit());
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("sistema"))));
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        testDb->exec(QString::fromUtf8(fixture));
        TGeraEtiquetaTesteira::setMessagePresenter([this](const QString& text, int, bool) {
            std::lock_guard lk(m);
            messages << text;
        });
        TGeraEtiquetaTesteira::setFinishedObserver([this](const TGeraEtiquetaTesteira& g) {
            std::lock_guard lk(m);
            printed << g.etiquetaImpressa;
        });
    }
    void cleanupTestCase()
    {
        ShutdownGenerators();
        TGeraEtiquetaTesteira::setMessagePresenter(nullptr);
        TGeraEtiquetaTesteira::setFinishedObserver(nullptr);
        database.reset();
        testDb.reset();
        cups.reset();
    }
    void init()
    {
        std::lock_guard lk(m);
        messages.clear();
        printed.clear();
    }

    // Twenty labels, one job: the queue's device gets them all, in the order of the run (the
    // device is rewritten at the start of each job, so a job per label would leave one label).
    void runIsOneQueueJobWithItsLabelsInOrder()
    {
        const int before = cups->completedJobs();
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxRun(20), false));
        QVERIFY(WaitForGenerators(60000));
        QVERIFY(cups->waitUntilIdle(60000));
        QCOMPARE(cups->completedJobs() - before, 1);
        QByteArray expected;
        for (int n = 0; n < 20; ++n)
            expected += label(n);
        QCOMPARE(cups->output(), expected);
        std::lock_guard lk(m);
        QCOMPARE(messages, QStringList());
        QCOMPARE(printed, QList<bool> { true });
        QCOMPARE(QDir(tmp.filePath(QStringLiteral("sistema/VELOX"))).entryList(QDir::Files), QStringList());
        QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("nunca.prn"))));
    }

    // The queue job of a box run is followed to its end. A job the queue completes keeps its
    // boxes and logs them printed; a job it aborts (its device fails) prints none of them: each
    // box's lot is taken back with "04-" and its shelf slot freed, the operator is told which
    // boxes, and the log tells each one cancelled.
    void queueJobEndDecidesItsBoxes_data()
    {
        QTest::addColumn<bool>("deviceFails");
        QTest::newRow("job completed") << false;
        QTest::newRow("job aborted") << true;
    }
    void queueJobEndDecidesItsBoxes()
    {
        QFETCH(bool, deviceFails);
        QVERIFY(cups->setDeviceFails(deviceFails));
        auto restore = qScopeGuard([this] { cups->setDeviceFails(false); });
        QFile::remove(log);
        const QString before = testDb->scalar(
            QStringLiteral("SELECT coalesce(max(id_lote_entrada), 0) FROM velox_pcp.lote_entrada"));
        TEtiqueta job = DemoBoxJob(*testDb, 3, tmp.filePath(QStringLiteral("nunca.prn")));
        job.usaSpoolImpressora = true;
        job.idLayoutImpressao = 940;
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        QVERIFY(WaitForGenerators(90000));
        QVERIFY(cups->waitUntilIdle(60000));

        // Box number, lot (and the reason a removed lot was taken back), in the order recorded.
        const auto boxes = [&](const QString& table, const QString& extra) {
            return testDb
                ->scalar(
                    QStringLiteral("SELECT string_agg(numero_caixa || '|' || id_lote_entrada::bigint%1, ',' "
                                   "ORDER BY id_lote_entrada) FROM velox_pcp.%2 WHERE id_lote_entrada > %3")
                        .arg(extra, table, before))
                .split(QLatin1Char(','), Qt::SkipEmptyParts);
        };
        const QStringList kept = boxes(QStringLiteral("lote_entrada"), QString());
        const QStringList removed = boxes(
            QStringLiteral("lote_entrada_excluido"), QStringLiteral(" || '|' || motivo_nao_impressao"));
        QCOMPARE((deviceFails ? removed : kept).size(), 3);
        QCOMPARE((deviceFails ? kept : removed), QStringList());
        QStringList numbers;
        for (const QString& row : deviceFails ? removed : kept) {
            const QStringList parts = row.split(QLatin1Char('|'));
            numbers << parts[0];
            if (deviceFails)
                QCOMPARE(parts.value(2), QStringLiteral("04-Falha na impressão"));
            const QString end = deviceFails
                ? QStringLiteral("Caixa %1: lote %2 cancelado: 04-Falha na impressão").arg(parts[0], parts[1])
                : QStringLiteral("Caixa %1: impressa (lote %2)").arg(parts[0], parts[1]);
            QCOMPARE(BoxLogLines(log, parts[0]),
                QStringList({ QStringLiteral("Caixa %1: a registrar e imprimir (produto 1001, item 50011, "
                                             "estação BALANCA-01, layout 940)")
                                  .arg(parts[0]),
                    end }));
        }
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT count(*) FROM velox_pcp.item_prateleira WHERE id_lote_entrada > %1")
                                    .arg(before)),
            deviceFails ? QStringLiteral("0") : QStringLiteral("3"));
        std::lock_guard lk(m);
        if (deviceFails) {
            QCOMPARE(messages,
                QStringList { QStringLiteral("A fila de impressão não concluiu o trabalho das etiquetas.\n"
                                             "3 de 3 etiquetas não foram impressas.\nCaixas canceladas: %1")
                                  .arg(numbers.join(QStringLiteral(", "))) });
            QCOMPARE(printed, QList<bool> { false });
        } else {
            QCOMPARE(messages, QStringList());
            QCOMPARE(printed, QList<bool> { true });
            QByteArray expected;
            for (const QString& n : numbers)
                expected += "CX:" + n.toLatin1() + "\r\n";
            QCOMPARE(cups->output(), expected);
        }
    }

    // The label jobs of a print run on the system printer ("TSPRN") print as one job of the
    // queue, which ends once the run and all its jobs are over; its pages hold the labels in
    // the order of the run.
    void printRunOnTheSystemPrinterIsOneQueueJob()
    {
        const int before = cups->completedJobs();
        QStringList told;
        auto outcome = std::make_shared<PrintRunOutcome>(20, [&](const QString& text) { told << text; });
        TEtiqueta job;
        job.imprimeTesteira = true;
        job.qtdEtiquetas = 1;
        job.numeroCaixa = QStringLiteral("ISENTO");
        job.portaImpressora = QStringLiteral("TSPRN");
        job.idLayoutImpressao = 941;
        QStringList codes;
        for (int n = 0; n < 20; ++n) {
            codes << QStringLiteral("7%1").arg(n, 5, 10, QLatin1Char('0'));
            job.codigoBarrasEtiquetaInterna = codes.last();
            QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, true, nullptr, outcome));
        }
        outcome->close(0);
        outcome.reset();
        QVERIFY(WaitForGenerators(60000));
        // The last job to let go of the run's printer ends its job, after its run is over.
        QTRY_VERIFY_WITH_TIMEOUT(cups->completedJobs() > before, 60000);
        QVERIFY(cups->waitUntilIdle(60000));
        QCOMPARE(cups->completedJobs() - before, 1);
        QVERIFY(told.isEmpty());

        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), { QStringLiteral("-"), QStringLiteral("-") });
        QVERIFY2(pdftotext.waitForStarted(), "pdftotext (poppler-utils) is needed");
        pdftotext.write(cups->output());
        pdftotext.closeWriteChannel();
        QVERIFY(pdftotext.waitForFinished(30000));
        QStringList printed;
        static const QRegularExpression code(QStringLiteral("ETQ (7\\d{5})"));
        for (const auto& match : code.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput())))
            printed << match.captured(1);
        QCOMPARE(printed, codes);
        std::lock_guard lk(m);
        QCOMPARE(messages, QStringList());
    }

    // A queue that takes no jobs: the first label tells why, as a printer that fails does, and
    // the run sends nothing more.
    void refusedJobIsToldOnceAndStopsTheRun()
    {
        QVERIFY(cups->acceptJobs(false));
        const int before = cups->completedJobs();
        QVERIFY(TGeraEtiquetaTesteira::CriarEtq(boxRun(5), false));
        QVERIFY(WaitForGenerators(60000));
        QVERIFY(cups->acceptJobs(true));
        QCOMPARE(cups->completedJobs(), before);
        std::lock_guard lk(m);
        QCOMPARE(messages,
            QStringList { QStringLiteral("Problemas ao adicionar a impressão na fila de Impressão!\n\n"
                                         "Código Técnico do Erro => %1\n5 de 5 etiquetas não foram impressas.")
                              .arg(0x0506) });
        QCOMPARE(printed, QList<bool> { false });
    }
};

QTEST_MAIN(PrintQueueTest)
#include "print_queue_test.moc"
