// Taking a recorded label back (shelf slot, lot with its reason, reprocessing of the earlier
// lot) and the second-copy marks, on a database of their own.
#include "generator/ProductionLot.h"
#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QTest>

#include <memory>

namespace {

// Lot 1001 is the label's new lot, in shelf slot 1; it reprocesses lot 1000, whose current
// account has two rows of today (11 older, 12 newer) and one of yesterday with the highest id.
const char* const fixture = R"SQL(
DROP TRIGGER IF EXISTS falha ON velox_pcp.lote_entrada;
DROP TRIGGER IF EXISTS falha ON velox_pcp.conta_corrente_lote;
DELETE FROM velox_pcp.item_prateleira;
DELETE FROM velox_pcp.prateleira;
DELETE FROM velox_pcp.segunda_via;
DELETE FROM velox_pcp.conta_corrente_lote;
DELETE FROM velox_pcp.lote_entrada_excluido;
DELETE FROM velox_pcp.lote_entrada;
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa, reprocessamento, cancelado) VALUES
  (1000, '900', 1, 1), (1001, '901', 0, 0),
  (2001, '777', 0, 0), (2002, '777', 0, 0), (2003, '778', 0, 0), (2004, '777', 0, 0);
UPDATE velox_pcp.lote_entrada SET segunda_via = 1 WHERE id_lote_entrada = 2004;
INSERT INTO velox_pcp.prateleira (id_prateleira, numero_prateleira) VALUES (1, 1);
INSERT INTO velox_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (1, 1, 1, 1001);
INSERT INTO velox_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, data_criacao) VALUES
  (11, 1000, date_trunc('day', localtimestamp(0)) + interval '1 second'),
  (12, 1000, date_trunc('day', localtimestamp(0)) + interval '23:59:59'),
  (13, 1000, date_trunc('day', localtimestamp(0)) - interval '1 second');
INSERT INTO velox_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao)
  VALUES (5, 'Etiqueta danificada') ON CONFLICT DO NOTHING;
)SQL";

const char* const failingTrigger = R"SQL(
CREATE OR REPLACE FUNCTION public.falha() RETURNS trigger LANGUAGE plpgsql AS
$$ BEGIN RAISE EXCEPTION 'exclusão recusada'; END $$;
CREATE TRIGGER falha BEFORE DELETE ON velox_pcp.%1 FOR EACH ROW EXECUTE FUNCTION public.falha();
)SQL";

} // namespace

class CancelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;

    // Read on the generator's own session, so per-connection variables show.
    QString onSession(const QString& sql)
    {
        db::Query q(*database, sql);
        q.open();
        return q.field(0).toString();
    }
    // Read on another session: only what was committed shows.
    QString committed(const QString& sql) { return testDb->scalar(sql); }

    TEtiqueta job(bool shelf, bool lot, int reprocessamento)
    {
        TEtiqueta j;
        j.atualizaPrateleira = shelf;
        j.geraLoteEntrada = lot;
        j.reprocessamento = reprocessamento;
        j.idLoteEntradaGerado = 1001;
        j.idLoteAnteriorRep = 1000;
        return j;
    }

private Q_SLOTS:
    void initTestCase()
    {
        testDb = std::make_unique<TestDb>();
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
    }
    void cleanupTestCase()
    {
        database.reset();
        testDb.reset();
    }
    void init() { testDb->exec(QString::fromUtf8(fixture)); }

    // Each step runs when its option is on, and what it did is committed.
    void cancellationUndoesWhatItsStepsRecorded_data()
    {
        QTest::addColumn<bool>("shelf");
        QTest::addColumn<bool>("lot");
        QTest::addColumn<int>("reprocessamento");
        QTest::addColumn<bool>("recorded"); // the label recorded the reprocessing
        QTest::addColumn<QString>("slotLot"); // lot in shelf slot 1
        QTest::addColumn<QString>("lots"); // lots left of the two
        QTest::addColumn<QString>("earlier"); // REPROCESSAMENTO/CANCELADO of lot 1000
        QTest::addColumn<QString>("accountRows"); // current-account rows of lot 1000 left

        QTest::newRow("no step") << false << false << 0 << false << "1001"
                                 << "1000,1001"
                                 << "1/1"
                                 << "11,12,13";
        QTest::newRow("shelf") << true << false << 0 << false << ""
                               << "1000,1001"
                               << "1/1"
                               << "11,12,13";
        QTest::newRow("lot") << false << true << 0 << false << ""
                             << "1000"
                             << "1/1"
                             << "11,12,13";
        QTest::newRow("reprocessing recorded by the label") << false << false << 1 << true << "1001"
                                                            << "1000,1001"
                                                            << "0/0"
                                                            << "11,13";
        QTest::newRow("reprocessing the label did not record") << false << false << 1 << false << "1001"
                                                               << "1000,1001"
                                                               << "1/1"
                                                               << "11,12,13";
        QTest::newRow("reprocessing flag other than 1") << false << false << 2 << true << "1001"
                                                        << "1000,1001"
                                                        << "1/1"
                                                        << "11,12,13";
        QTest::newRow("all steps") << true << true << 1 << true << ""
                                   << "1000"
                                   << "0/0"
                                   << "11,13";
    }
    void cancellationUndoesWhatItsStepsRecorded()
    {
        QFETCH(bool, shelf);
        QFETCH(bool, lot);
        QFETCH(int, reprocessamento);
        QFETCH(bool, recorded);
        CancelProductionLabel(QStringLiteral("data_base"), job(shelf, lot, reprocessamento), recorded,
            QStringLiteral("04-Falha na impressão"));
        QTEST(committed("SELECT coalesce(id_lote_entrada::text, '') FROM velox_pcp.item_prateleira"),
            "slotLot");
        QTEST(committed("SELECT string_agg(id_lote_entrada::text, ',' ORDER BY id_lote_entrada) FROM "
                        "velox_pcp.lote_entrada "
                        "WHERE id_lote_entrada IN (1000, 1001)"),
            "lots");
        QTEST(committed("SELECT reprocessamento || '/' || cancelado FROM velox_pcp.lote_entrada "
                        "WHERE id_lote_entrada = 1000"),
            "earlier");
        QTEST(
            committed("SELECT string_agg(id_conta_corrente_lote::text, ',' ORDER BY id_conta_corrente_lote) "
                      "FROM velox_pcp.conta_corrente_lote"),
            "accountRows");
        QCOMPARE(
            onSession("SELECT velox_pcp.pkg_lote_entrada_get_cancelando_impressao()"), QStringLiteral("0"));
        QCOMPARE(committed("SELECT count(*) FROM velox_pcp.lote_entrada_excluido"), lot ? "1" : "0");
    }

    // The deleted lot keeps the reason whole, line breaks included.
    void deletedLotKeepsTheReason()
    {
        const QString reason = QStringLiteral(
            "03-Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\n930 - Caixa!\n\nfalhou");
        CancelProductionLabel(QStringLiteral("data_base"), job(false, true, 0), false, reason);
        QCOMPARE(committed("SELECT id_lote_entrada || '|' || numero_caixa || '|' || motivo_nao_impressao "
                           "FROM velox_pcp.lote_entrada_excluido"),
            QStringLiteral("1001|901|") + reason);
    }

    // A job without any of the steps sends nothing, not even a commit: an alias that has no
    // database is never looked up.
    void jobWithoutStepsSendsNoStatement()
    {
        CancelProductionLabel(
            QStringLiteral("sem_banco"), job(false, false, 1), false, QStringLiteral("02-x"));
        QVERIFY_THROWS_EXCEPTION(std::exception,
            CancelProductionLabel(
                QStringLiteral("sem_banco"), job(true, false, 0), false, QStringLiteral("02-x")));
    }

    // An error leaves at once: the cancellation flag is back at 0 on the connection, the steps
    // already run are undone and nothing is committed.
    void failingStepUndoesTheCancellation_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("lot delete fails") << "lote_entrada";
        QTest::newRow("current-account delete fails") << "conta_corrente_lote";
    }
    void failingStepUndoesTheCancellation()
    {
        QFETCH(QString, table);
        testDb->exec(QString::fromUtf8(failingTrigger).arg(table));
        bool failed = false;
        try {
            CancelProductionLabel(
                QStringLiteral("data_base"), job(true, true, 1), true, QStringLiteral("01-x"));
        } catch (const db::DbError& e) {
            failed = true;
            QVERIFY2(e.message().contains(QStringLiteral("exclusão recusada")), qPrintable(e.message()));
        }
        QVERIFY(failed);
        QCOMPARE(
            onSession("SELECT velox_pcp.pkg_lote_entrada_get_cancelando_impressao()"), QStringLiteral("0"));
        QCOMPARE(onSession("SELECT id_lote_entrada FROM velox_pcp.item_prateleira"), QStringLiteral("1001"));
        QCOMPARE(
            committed("SELECT count(*) FROM velox_pcp.lote_entrada WHERE id_lote_entrada IN (1000, 1001)"),
            QStringLiteral("2"));
        QCOMPARE(committed("SELECT reprocessamento FROM velox_pcp.lote_entrada WHERE id_lote_entrada = 1000"),
            QStringLiteral("1"));
        QCOMPARE(committed("SELECT count(*) FROM velox_pcp.lote_entrada_excluido"), QStringLiteral("0"));
        QCOMPARE(committed("SELECT count(*) FROM velox_pcp.conta_corrente_lote"), QStringLiteral("3"));
    }

    // A second copy marks every lot of the box number and records why and where; when it is not
    // printed, the box goes back to how it was: the marks it set and its record go, and a lot
    // marked by an earlier second copy keeps its mark.
    void secondCopyMarksAndIsTakenBack()
    {
        TEtiqueta j;
        j.numeroCaixa = QStringLiteral("777");
        j.idLoteEntrada = 2002;
        j.idMotivoSegundaVia = 5;
        j.nomeTerminal = QStringLiteral("BALANCA-03");
        const production::SecondCopyMark mark = production::MarkSecondCopy(QStringLiteral("data_base"), j);
        const QString marks = QStringLiteral(
            "SELECT string_agg(id_lote_entrada || '=' || segunda_via, ',' ORDER BY id_lote_entrada) "
            "FROM velox_pcp.lote_entrada WHERE id_lote_entrada >= 2001");
        QCOMPARE(committed(marks), QStringLiteral("2001=1,2002=1,2003=0,2004=1"));
        const QString records = QStringLiteral(
            "SELECT string_agg(id_lote_entrada || '|' || id_motivo_segunda_via || '|' || estacao || '|' "
            "|| usuario, ',') FROM velox_pcp.segunda_via");
        const QString record = committed(records);
        QVERIFY2(record.startsWith(QStringLiteral("2002|5|BALANCA-03|")), qPrintable(record));
        production::UndoSecondCopy(QStringLiteral("data_base"), mark);
        QCOMPARE(committed(marks), QStringLiteral("2001=0,2002=0,2003=0,2004=1"));
        QCOMPARE(committed(records), QString());
    }
};

QTEST_GUILESS_MAIN(CancelTest)
#include "cancel_test.moc"
