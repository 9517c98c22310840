// Label sequences and bar codes under concurrency: two workstations (two connections) recording
// labels of the same item at once get contiguous, distinct sequences and bar codes; a label whose
// output fails inside the transaction leaves no row and no gap.
#include "detalhe_fixture.h"

#include <QSet>

#include <chrono>
#include <future>
#include <latch>

using namespace detalhe;
using namespace std::chrono_literals;

class DetalheSequenceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> stationA, stationB;

    static constexpr double kPrintRecord = 8702;

private Q_SLOTS:
    void init()
    {
        testDb = std::make_unique<TestDb>();
        testDb->exec(QString::fromUtf8(kPlant));
        testDb->exec(QStringLiteral(
            "INSERT INTO velox_pcp.impressao_etiqueta_interna (id_impressao_etiqueta_interna, data, "
            "id_item_tabela_pcp, "
            "quantidade_emitida, id_layout_exp) VALUES (8702, localtimestamp(0), 8601, 60, 8201)"));
        stationA = std::make_unique<db::Database>(QStringLiteral("Estacao_A"));
        stationA->adopt(testDb->connect());
        stationB = std::make_unique<db::Database>(QStringLiteral("Estacao_B"));
        stationB->adopt(testDb->connect());
    }
    void cleanup()
    {
        stationA.reset();
        stationB.reset();
        testDb.reset();
    }

    // Two stations, 25 labels each, at the same time: sequences 1 to 50 without gap or repeat,
    // 50 distinct bar codes, each station's own sequences rising.
    void concurrentStationsNeverShareABarCode()
    {
        constexpr int perStation = 25;
        std::latch start(2);
        const auto station = [&](db::Database& database, const QString& name) {
            QList<qlonglong> got;
            start.arrive_and_wait();
            for (int i = 0; i < perStation; ++i)
                got << RecordInternalLabel(database, 8601.0, QStringLiteral("P8101"), kPrintRecord, name)
                           .sequencial;
            return got;
        };
        auto a = std::async(std::launch::async, station, std::ref(*stationA), QStringLiteral("WS-A"));
        auto b = std::async(std::launch::async, station, std::ref(*stationB), QStringLiteral("WS-B"));
        QVERIFY(a.wait_for(60s) == std::future_status::ready);
        QVERIFY(b.wait_for(60s) == std::future_status::ready);
        const QList<qlonglong> fromA = a.get(), fromB = b.get();

        QVERIFY(std::is_sorted(fromA.begin(), fromA.end()));
        QVERIFY(std::is_sorted(fromB.begin(), fromB.end()));
        QSet<qlonglong> all(fromA.begin(), fromA.end());
        all.unite(QSet<qlonglong>(fromB.begin(), fromB.end()));
        QCOMPARE(all.size(), 2 * perStation);
        QCOMPARE(
            testDb->scalar(QStringLiteral(
                "SELECT count(*) || ':' || count(DISTINCT codigo_barra) || ':' || min(sequencial) || ':' || "
                "max(sequencial) FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 8601")),
            QStringLiteral("50:50:1:50"));
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT count(*) FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 8601 AND "
                     "codigo_barra <> '0000008601000P8101' || lpad(sequencial::text, 4, '0')")),
            QStringLiteral("0"));
        QCOMPARE(testDb->scalar(QStringLiteral("SELECT count(DISTINCT estacao_trabalho) FROM "
                                               "velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 8601")),
            QStringLiteral("2"));
    }

    // While one station's label is open (its output still being written), a second station for
    // the same item waits, and then continues after it instead of taking the same sequence.
    void secondStationWaitsForTheFirst()
    {
        std::latch inside(1);
        std::promise<void> letGo;
        auto first = std::async(std::launch::async, [&] {
            return RecordInternalLabel(*stationA, 8601.0, QStringLiteral("P8101"), kPrintRecord,
                QStringLiteral("WS-A"), [&](const InternalLabelCode&) {
                    inside.count_down();
                    letGo.get_future().wait();
                });
        });
        inside.wait();
        auto second = std::async(std::launch::async, [&] {
            return RecordInternalLabel(
                *stationB, 8601.0, QStringLiteral("P8101"), kPrintRecord, QStringLiteral("WS-B"));
        });
        QVERIFY(second.wait_for(300ms) == std::future_status::timeout);
        letGo.set_value();
        QVERIFY(first.wait_for(30s) == std::future_status::ready);
        QVERIFY(second.wait_for(30s) == std::future_status::ready);
        QCOMPARE(first.get().codigoBarra, QStringLiteral("0000008601000P81010001"));
        const InternalLabelCode b = second.get();
        QCOMPARE(b.sequencial, 2);
        QCOMPARE(b.codigoBarra, QStringLiteral("0000008601000P81010002"));
    }

    // A label whose output fails inside the transaction records nothing; the next label takes
    // the same sequence, so sequences stay contiguous. Other items are not affected.
    void failedLabelLeavesNoRow()
    {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
            RecordInternalLabel(*stationA, 8601.0, QStringLiteral("P8101"), kPrintRecord,
                QStringLiteral("WS-A"), [](const InternalLabelCode& code) {
                    QCOMPARE(code.sequencial, 1);
                    throw std::runtime_error("porta fechada");
                }));
        QCOMPARE(testDb->scalar(QStringLiteral(
                     "SELECT count(*) FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = 8601")),
            QStringLiteral("0"));
        QCOMPARE(RecordInternalLabel(
                     *stationA, 8601.0, QStringLiteral("P8101"), kPrintRecord, QStringLiteral("WS-A"))
                     .sequencial,
            1);
        QCOMPARE(RecordInternalLabel(
                     *stationA, 8609.0, QStringLiteral("ABCDEFGHIJ"), kPrintRecord, QStringLiteral("WS-A"))
                     .sequencial,
            1);
        QCOMPARE(RecordInternalLabel(
                     *stationB, 8601.0, QStringLiteral("P8101"), kPrintRecord, QStringLiteral("WS-B"))
                     .sequencial,
            2);
    }
};

QTEST_MAIN(DetalheSequenceTest)
#include "detalhe_sequence_test.moc"
