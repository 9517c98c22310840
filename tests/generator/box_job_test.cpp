// A production box job end to end on the demo plant: line 1's item of product 1001, three
// labels validated, recorded with their lots, shelf slots and slaughter-lot links, printed to a
// network printer (raw TCP); the printed labels are rendered and their bar codes read back: each
// must be its box's number.
#include "generator/DemoBoxJob.h"
#include "generator/GeneratorWatch.h"
#include "output/LoopbackPrinter.h"
#include "platform/db/Database.h"
#include "support/LabelScan.h"
#include "support/TestDb.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class BoxJobTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<GeneratorWatch> watch;

    QString scalar(const QString& sql) { return testDb->scalar(sql); }

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = labelscan::missingTools();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        watch = std::make_unique<GeneratorWatch>();
    }
    void cleanupTestCase()
    {
        watch.reset();
        database.reset();
        testDb.reset();
    }

    void threeBoxesOfTheDemoLine()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        const QString lotsBefore = scalar(QStringLiteral("SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada"));

        TEtiqueta job = DemoBoxJob(*testDb, 3, printer.url());
        job.atualizaLoteAbate = 1;
        job.listaLoteAbate = TListaLoteAbate { { QStringLiteral("lote 1"), { 1, 6 } }, { QStringLiteral("lote 2"), { 2, 4 } } };
        job.idRastreioOrigem = 1;
        const GeneratorWatch::Ended ended = watch->run(job);
        QCOMPARE(watch->takeMessageTexts(), QStringList());
        QCOMPARE(ended.iteracao, 3);
        QVERIFY(ended.retorno);

        // Three lots of the item, each with its own drawn box number (line 1: code 45).
        const QStringList boxes = scalar(QStringLiteral("SELECT string_agg(numero_caixa, ',' ORDER BY id_lote_entrada) "
                                                        "FROM velox_pcp.lote_entrada WHERE id_lote_entrada > %1 "
                                                        "AND id_item_tabela_pcp = 50011 AND peso = 15.2")
                                          .arg(lotsBefore))
                                      .split(QLatin1Char(','));
        QCOMPARE(boxes.size(), 3);
        for (const QString& b : boxes)
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}045$")).match(b).hasMatch(), qPrintable(b));
        QCOMPARE(QSet<QString>(boxes.begin(), boxes.end()).size(), 3);
        // Three slots on the product's shelves, the slaughter lots on the first lot only.
        QCOMPARE(scalar(QStringLiteral("SELECT count(DISTINCT s.id_item_prateleira) FROM velox_pcp.item_prateleira s "
                                       "JOIN velox_pcp.prateleira p USING (id_prateleira) "
                                       "WHERE s.id_lote_entrada > %1 AND p.sequencial_produto = 101")
                            .arg(lotsBefore)),
            QStringLiteral("3"));
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(l.numero_caixa || ':' || a.id_lote_abate || '=' || a.quantidade_peca, ',' "
                                       "ORDER BY a.id_lote_abate) FROM velox_pcp.lote_entrada_lote_abate a "
                                       "JOIN velox_pcp.lote_entrada l USING (id_lote_entrada) WHERE l.id_lote_entrada > %1")
                            .arg(lotsBefore)),
            QStringLiteral("%1:1=6,%1:2=4").arg(boxes[0]));

        // What the printer received, one connection a label, rendered and scanned.
        const QList<QByteArray> jobs = printer.jobs();
        QCOMPARE(jobs.size(), 3);
        QTemporaryDir dir;
        QString error;
        const QStringList scanned = labelscan::scan(jobs.join(), dir.path(), 100, 60, 8, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(scanned, boxes);
    }

    // A label that fails validation is neither recorded nor printed; the gauge still counts it
    // and the next label goes on. (Line 1 has factory code 45, which a label learns when it
    // draws its box number; the first label uses the number the job brought.)
    void labelFailingValidationIsSkipped()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        const QString lotsBefore
            = scalar(QStringLiteral("SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada"));
        QProgressBar gauge;
        TEtiqueta job = DemoBoxJob(*testDb, 2, printer.url());
        job.origemProcessoLinha = QStringLiteral("T");
        job.imprimeCodigoFabricaCodBar = true;
        job.numeroCaixa = QStringLiteral("TRAZIDA-1");
        job.BarraProgressao = &gauge;
        const GeneratorWatch::Ended ended = watch->run(job);
        const QStringList shown = watch->takeMessageTexts();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(QStringLiteral("É necessário parametrizar o Código de Fábrica")),
            qPrintable(shown[0]));
        QCOMPARE(ended.iteracao, 2);
        QVERIFY(ended.retorno); // the second label
        QCOMPARE(gauge.maximum(), 2);
        QCOMPARE(gauge.value(), 2);
        const QStringList boxes
            = scalar(QStringLiteral("SELECT string_agg(numero_caixa, ',') FROM velox_pcp.lote_entrada "
                                    "WHERE id_lote_entrada > %1")
                         .arg(lotsBefore))
                  .split(QLatin1Char(','));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}045$")).match(boxes[0]).hasMatch(),
            qPrintable(boxes[0]));
        QCOMPARE(
            scalar(QStringLiteral(
                "SELECT count(*) FROM velox_pcp.lote_entrada_excluido WHERE numero_caixa = 'TRAZIDA-1'")),
            QStringLiteral("0"));
        const QList<QByteArray> jobs = printer.jobs();
        QCOMPARE(jobs.size(), 1);
        QVERIFY2(jobs[0].contains(boxes[0].toLatin1()), jobs[0].constData());
    }

    // A printer out of paper is asked before the first box: no lot or shelf slot is recorded,
    // nothing is sent, and the line is told once.
    void printerOutOfPaperRecordsNothing()
    {
        LoopbackPrinter printer(LoopbackPrinter::Mode::ReceiveEach);
        printer.setStatus(LoopbackPrinter::Status::PaperOut);
        const QString lots = QStringLiteral("SELECT count(*) FROM velox_pcp.lote_entrada");
        const QString slots = QStringLiteral("SELECT count(*) FROM velox_pcp.item_prateleira WHERE id_lote_entrada IS NOT NULL");
        const QString lotsBefore = scalar(lots);
        const QString slotsBefore = scalar(slots);

        const GeneratorWatch::Ended ended = watch->run(DemoBoxJob(*testDb, 2, printer.url()));
        QCOMPARE(watch->takeMessageTexts(),
            QStringList({ QStringLiteral("Impressora %1 sem papel\n2 de 2 etiquetas não foram impressas.").arg(printer.url()) }));
        QCOMPARE(ended.iteracao, 0);
        QVERIFY(!ended.retorno);
        QCOMPARE(scalar(lots), lotsBefore);
        QCOMPARE(scalar(slots), slotsBefore);
        QVERIFY(printer.jobs().isEmpty());
        QTRY_COMPARE(printer.statusQueries(), 1);
        QVERIFY(!PortLock().IsHeld());
    }
};

QTEST_MAIN(BoxJobTest)
#include "box_job_test.moc"
