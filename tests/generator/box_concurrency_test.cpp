// Two workstations making boxes of one product at the same moment, each on its own database
// connection: every box gets its own number and its own shelf slot, and none is left without a
// slot while free slots remain. Runs under the thread sanitizer with the other threaded tests.
#include "generator/BoxNumber.h"
#include "generator/GeneratorWatch.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QTest>

#include <memory>
#include <thread>

class BoxConcurrencyTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> first, second;
    std::unique_ptr<GeneratorWatch> watch;

    QString scalar(const QString& sql) { return testDb->scalar(sql); }

private Q_SLOTS:
    void initTestCase()
    {
        testDb = std::make_unique<TestDb>();
        // Product 7601 with five shelves of ten slots in one aisle.
        testDb->exec(QStringLiteral(
            "INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (7601, 'C-1', 'Corrida');"
            "INSERT INTO velox_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto) "
            "SELECT 7600 + n, n, 1, 7601 FROM generate_series(1, 5) n;"
            "INSERT INTO velox_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) "
            "SELECT (7600 + s) * 100 + o, 7600 + s, o FROM generate_series(1, 5) s CROSS JOIN generate_series(1, 10) o;"));
        first = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        first->adopt(testDb->connect());
        second = std::make_unique<db::Database>(QStringLiteral("Estacao_2"));
        second->adopt(testDb->connect());
        watch = std::make_unique<GeneratorWatch>();
    }
    void cleanupTestCase()
    {
        watch.reset();
        second.reset();
        first.reset();
        testDb.reset();
    }

    // Two numbering threads, each drawing on its own connection.
    void boxNumbersDrawnAtOnceDiffer()
    {
        QStringList drawn[2];
        const auto draw = [&drawn](int station, const QString& alias) {
            TEtiqueta job;
            job.idLinhaProducao = 1;
            for (int i = 0; i < 100; ++i)
                drawn[station] << NextBoxNumber(alias, job);
        };
        std::thread a(draw, 0, QStringLiteral("Data_Base"));
        std::thread b(draw, 1, QStringLiteral("Estacao_2"));
        a.join();
        b.join();
        const QStringList all = drawn[0] + drawn[1];
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 200);
        QVERIFY(!all.contains(QString()));
    }

    // Two box jobs of 20 labels, one per connection, running side by side.
    void boxesPlacedAtOnceGetTheirOwnSlots()
    {
        const QString lotsBefore = scalar(QStringLiteral("SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada"));
        for (const QString& alias : { QStringLiteral("Data_Base"), QStringLiteral("Estacao_2") }) {
            TEtiqueta job;
            job.dataBaseName = alias;
            job.qtdEtiquetas = 20;
            job.usaSpoolImpressora = true; // no printing: the runs do not wait for the port
            job.geraLoteEntrada = true;
            job.atualizaPrateleira = true;
            job.tipoPrateleira = QStringLiteral("P");
            job.idLinhaProducao = 1;
            job.sequencialProduto = 7601;
            job.codigoProduto = QStringLiteral("C-1");
            job.qtdPC = 1;
            job.pesoLiquido = 1;
            QVERIFY(TGeraEtiquetaTesteira::CriarEtq(job, false));
        }
        QVERIFY(WaitForGenerators(60000));
        QCOMPARE(watch->takeMessageTexts(), QStringList());
        const QList<GeneratorWatch::Ended> ended = watch->takeEnded();
        QCOMPARE(ended.size(), 2);
        QVERIFY(ended[0].retorno && ended[1].retorno);
        const QString lots = QStringLiteral("id_lote_entrada > %1 AND sequencial_produto = 7601").arg(lotsBefore);
        QCOMPARE(scalar(QStringLiteral("SELECT count(DISTINCT numero_caixa) FROM velox_pcp.lote_entrada WHERE ") + lots),
            QStringLiteral("40"));
        // Every box in a slot, no slot shared (the unique rule would refuse a second lot).
        QCOMPARE(scalar(QStringLiteral("SELECT count(DISTINCT s.id_item_prateleira) || '/' || count(*) "
                                       "FROM velox_pcp.item_prateleira s JOIN velox_pcp.lote_entrada l "
                                       "USING (id_lote_entrada) WHERE l.") + lots),
            QStringLiteral("40/40"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM velox_pcp.lote_entrada_excluido")), QStringLiteral("0"));
    }
};

QTEST_MAIN(BoxConcurrencyTest)
#include "box_concurrency_test.moc"
