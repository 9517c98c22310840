// What a production box records: the lot's columns, the reprocessing of an earlier lot, the
// internal labels and the automatic-production row, the slaughter-lot links, the shelf slot,
// the slaughter records marked printed; and, through whole runs, every failure code with what
// the cancellation left in the database.
#include "generator/GeneratorWatch.h"
#include "generator/ProductionLot.h"
#include "output/ZplPortCapture.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QScopeGuard>
#include <QTest>

#include <memory>

namespace {

// Product L-1 (material 501, warehouse 10) with three product shelves of 10 slots (ids
// shelf * 100 + position): 7301 shelf 1 in aisle 2, 7302 shelf 2 in aisle 1, 7303 shelf 1 in
// aisle 1. Earlier lot 7250 (box ANT-1) with one current-account row of today; earlier lot 7252
// (box ANT-2) of product L-2, which has no material; lots 7271 to 7277 fill positions 1 to 7 of
// shelf 7303. Internal labels 7261 and 7262 of demo item 50012.
const char* const fixture = R"SQL(
INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_material)
VALUES (7201, 'L-1', 'Loteada', 501);
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, data_producao,
                                    tipo_movimento, especie_movimento, reprocessamento, cancelado)
VALUES (7250, 'ANT-1', 7201, 18.5, '2026-12-10', 3, 'REP', 0, 0);
INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (7202, 'L-2', 'Sem material');
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, data_producao,
                                    tipo_movimento, especie_movimento, reprocessamento, cancelado)
VALUES (7252, 'ANT-2', 7202, 9, '2026-12-10', 3, 'REP', 0, 0);
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto)
SELECT 7270 + n, 'P-' || n, 7201 FROM generate_series(1, 8) n;
INSERT INTO velox_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto) VALUES
  (7301, 1, 2, 7201), (7302, 2, 1, 7201), (7303, 1, 1, 7201);
INSERT INTO velox_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada)
SELECT s * 100 + o, s, o, CASE WHEN s = 7303 AND o <= 7 THEN 7270 + o END
  FROM generate_series(7301, 7303) s CROSS JOIN generate_series(1, 10) o;
INSERT INTO velox_pcp.etiqueta_interna (id_etiqueta_interna, id_item_tabela_pcp, codigo_barra, sequencial)
VALUES (7261, 50012, '0000050012000010027261', 7261), (7262, 50012, '0000050012000010027262', 7262);
)SQL";

// The caller's open list of internal-label rows.
class FakeRows : public TCallerDataSet {
public:
    // ids holds the rows' ID values and row is the cursor. opens and closes count calls, so a test
    // can check that the list was closed and reopened exactly once.
    QList<double> ids;
    int row = 0, opens = 0, closes = 0;
    void Close() override { ++closes; }
    void Open() override { ++opens; }
    bool IsEmpty() const override { return ids.isEmpty(); }
    QVariant FieldValue(const QString& field) const override
    {
        // This returns the current row's ID. Any other field, or a cursor past the last row, gives
        // a null QVariant.
        return field == QLatin1String("ID") && row < ids.size() ? QVariant(ids[row]) : QVariant();
    }
    // No row can ever be found by key.
    bool Locate(const QString&, const QVariant&) override { return false; }
    void First() override { row = 0; }
    // An empty ids list is at its end at once.
    bool Eof() const override { return row >= ids.size(); }
    void Next() override { ++row; }
};

} // namespace

class ProductionLotTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    std::unique_ptr<db::Database> database;
    // run executes a whole job and returns its iteration count and result. takeMessages hands over
    // the messages the run showed.
    std::unique_ptr<GeneratorWatch> watch;

    QString scalar(const QString& sql) { return testDb->scalar(sql); }
    // This drops the trigger and function named after the table, with dots turned to underscores:
    // velox_pcp.lote_entrada gives test_refuse_velox_pcp_lote_entrada. IF EXISTS makes the drop no
    // error when nothing was created.
    void dropRefusal(const QString& table)
    {
        const QString name = QStringLiteral("test_refuse_") + QString(table).replace(QLatin1Char('.'), QLatin1Char('_'));
        testDb->exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; DROP FUNCTION IF EXISTS public.%1();")
                         .arg(name, table));
    }
    // A box of L-1 on line 1 that records its lot.
    TEtiqueta box()
    {
        // Product 7201 is L-1 from the fixture. Weight 12.5 and 12 pieces reappear in lotColumns
        // as peso and quantidade.
        TEtiqueta j;
        j.geraLoteEntrada = true;
        j.producao = 1;
        j.numeroCaixa = QStringLiteral("C-1");
        j.sequencialProduto = 7201;
        j.codigoProduto = QStringLiteral("L-1");
        j.idLinhaProducao = 1;
        j.pesoLiquido = 12.5;
        j.qtdPC = 12;
        return j;
    }
    QString lotColumns(double id)
    {
        // The columns are in the order of the expected strings in
        // lotColumnsAreStoredAsTheJobHasThem.
        static const QStringList columns = {
            "numero_caixa", "data_producao", "sequencial_produto", "peso", "tipo_movimento", "especie_movimento",
            "id_parametro_lote", "data_validade", "quantidade", "tipo_embalagem", "tara_total", "reimpressao",
            "producao", "reprocessamento", "tara_embalagem", "tara_caixa", "id_tabela_pcp", "id_idioma",
            "id_item_tabela_pcp", "data_impressa", "data_abate", "id_lote_anterior", "data_congelamento", "sexo",
            "codigo_sif", "id_local_producao", "id_linha_producao", "id_ordem_venda", "id_pallet", "nome_terminal",
            "peso_padrao_real", "id_processo", "agruparprocesso", "utiliza_processo_producao", "qtde_vara",
            "id_recipiente_industrial", "tara_total_vara", "peso_recipiente", "id_recepcao_origem",
            "id_rastreio_origem",
        };
        QStringList parts;
        for (const QString& c : columns)
            parts << QStringLiteral("coalesce(%1::text, 'NULL')").arg(c);
        // Each column is cast to text, with NULL spelled out, and joined with "|". The 'f', 0
        // format writes the id as plain digits, e.g. 7301 rather than exponent notation for large
        // ids.
        return scalar(QStringLiteral("SELECT %1 FROM velox_pcp.lote_entrada WHERE id_lote_entrada = %2")
                          .arg(parts.join(QStringLiteral(" || '|' || ")))
                          .arg(id, 0, 'f', 0));
    }
private Q_SLOTS:
    void initTestCase()
    {
        testDb = std::make_unique<TestDb>();
        // The fixture goes in through TestDb before the Data_Base wrapper adopts the connection,
        // and before the watch that runs whole jobs exists.
        testDb->exec(QString::fromUtf8(fixture));
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->adopt(testDb->connect());
        watch = std::make_unique<GeneratorWatch>();
    }
    void cleanupTestCase()
    {
        // Teardown runs in reverse order of creation, with the watch first because its runs go
        // through the database.
        watch.reset();
        database.reset();
        testDb.reset();
    }

    // Dates at midnight, zeros stored as NULL where the lot keeps no zero, variants as held.
    void lotColumnsAreStoredAsTheJobHasThem_data()
    {
        QTest::addColumn<bool>("zeros");
        QTest::addColumn<QString>("expected");
        // With only the shared fields set, the unset ids, dates and process fields read NULL.
        // idRecepcaoOrigem 0 also gives NULL. utiliza_processo_producao, qtde_vara,
        // tara_total_vara, peso_recipiente and tipo_embalagem keep 0.
        QTest::newRow("zeros and nulls")
            << true
            << "C-1|2026-12-14 00:00:00|7201|12.5|3|PRD|1|2027-03-14 00:00:00|12|0|0.95|0|1|0|0.15|0.8|5001|3|50011|"
               "2026-12-15 00:00:00|2026-12-13 00:00:00|NULL|NULL|M|1234|2|1|NULL|NULL|BALANCA-01|NULL|NULL|NULL|0|"
               "0|NULL|0|0|NULL|NULL";
        // Here every optional field has a value, and only tipo_embalagem is NULL because the job's
        // variant is a null double.
        QTest::newRow("values")
            << false
            << "C-1|2026-12-14 00:00:00|7201|12.5|3|PRD|1|2027-03-14 00:00:00|12|NULL|0.95|0|1|0|0.15|0.8|5001|3|"
               "50011|2026-12-15 00:00:00|2026-12-13 00:00:00|7250|2026-12-20 00:00:00|M|1234|2|1|9001|44|BALANCA-01|"
               "20|5|P1|1|2|7|1.5|0.7|1|1";
    }
    void lotColumnsAreStoredAsTheJobHasThem()
    {
        QFETCH(bool, zeros);
        TEtiqueta j = box();
        // Every time of day is dropped: 14:30 on 2026-12-14 is stored as 2026-12-14 00:00:00.
        j.dataProducao = QDateTime(QDate(2026, 12, 14), QTime(14, 30));
        j.tipoMovimento = 3;
        j.especieMovimento = QStringLiteral("PRD");
        j.idParametroLote = 1;
        j.dataValidade = QDateTime(QDate(2027, 3, 14), QTime(9, 15));
        j.tara = 0.95;
        j.taraEmbalagem = 0.15;
        j.taraCaixa = 0.8;
        j.idTabelaPcp = 5001;
        j.idIdioma = 3;
        j.idItemTabelaPcp = 50011;
        j.dataImpressa = QDateTime(QDate(2026, 12, 15), QTime(8, 0));
        j.dataAbate = QDate(2026, 12, 13);
        j.sexo = QStringLiteral("M");
        j.codigoSif = QStringLiteral("1234");
        j.idLocalProducao = 2;
        j.nomeTerminal = QStringLiteral("BALANCA-01");
        j.idRecepcaoOrigem = 0;
        if (!zeros) {
            // A null of double type gives a NULL column, whereas the default left in the other row
            // stores 0.
            j.tipoEmbalagem = QVariant(QMetaType::fromType<double>()); // null, not empty
            j.idLoteAnteriorRep = 7250;
            j.dataCongelamento = QDateTime(QDate(2026, 12, 20), QTime(6, 0));
            j.idOrdemVenda = 9001;
            j.idPallet = 44;
            j.pesoPadraoReal = 20;
            j.idProcesso = 5;
            j.agruparProcesso = QStringLiteral("P1");
            j.utilizaProcessoProducao = true;
            j.qtdeVara = 2;
            j.idRecipienteIndustrial = 7;
            j.taraTotalVara = 1.5;
            j.pesoRecipiente = 0.7;
            j.idRecepcaoOrigem = 1;
            j.idRastreioOrigem = 1;
        }
        // This starts as true so that any write to it would show.
        bool reprocessed = true;
        production::CreateProductionLot(QStringLiteral("data_base"), j, reprocessed);
        QVERIFY(!j.idLoteEntradaGerado.isNull());
        // The generated lot id is the current value of sq_lote_entrada, so the lot takes its id
        // from that sequence.
        QCOMPARE(j.idLoteEntradaGerado.toDouble(),
            scalar(QStringLiteral("SELECT last_value FROM velox_pcp.sq_lote_entrada")).toDouble());
        QTEST(lotColumns(j.idLoteEntradaGerado.toDouble()), "expected");
        QVERIFY(reprocessed); // untouched: the job asks for no reprocessing
    }

    // The earlier lot is marked cancelled and then leaves the stock once; one that is missing, or
    // whose product has no material, changes nothing.
    void reprocessingOfTheEarlierLot_data()
    {
        // Lot 7250 belongs to L-1, which has material 501. 999999 is no lot. Lot 7252 belongs to
        // L-2, which has no material.
        QTest::addColumn<double>("earlier");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("earlier lot exists") << 7250.0 << true;
        QTest::newRow("earlier lot missing") << 999999.0 << false;
        QTest::newRow("earlier lot of a product without material") << 7252.0 << false;
    }
    void reprocessingOfTheEarlierLot()
    {
        QFETCH(double, earlier);
        QFETCH(bool, recorded);
        // The rows run one after another on the same database, and failureCodesTakeTheLabelBack
        // uses 7250 too. So both earlier lots and their movements are reset first.
        testDb->exec(
            QStringLiteral("UPDATE velox_pcp.lote_entrada SET reprocessamento = 0, cancelado = 0 "
                           "WHERE id_lote_entrada IN (7250, 7252); DELETE FROM velox_pcp.conta_corrente_lote "
                           "WHERE id_lote_entrada IN (7250, 7252)"));
        // The movement notes how the earlier lot stood when it was written.
        testDb->exec(QStringLiteral(
            "CREATE FUNCTION public.nota_cancelado() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "NEW.observacao := (SELECT 'cancelado=' || cancelado FROM velox_pcp.lote_entrada "
            "WHERE id_lote_entrada = NEW.id_lote_entrada); RETURN NEW; END $$;"
            "CREATE TRIGGER nota_cancelado BEFORE INSERT ON velox_pcp.conta_corrente_lote FOR EACH ROW "
            "EXECUTE FUNCTION public.nota_cancelado();"));
        // The guard drops the trigger and function on every exit, including a failed check, so the
        // next row can create them again.
        const auto dropNote = qScopeGuard([this] {
            testDb->exec(QStringLiteral("DROP TRIGGER nota_cancelado ON velox_pcp.conta_corrente_lote;"
                                        "DROP FUNCTION public.nota_cancelado();"));
        });
        TEtiqueta j = box();
        // reprocessamento 1 asks for the earlier lot given in idLoteAnteriorRep to be reprocessed.
        j.reprocessamento = 1;
        j.idLoteAnteriorRep = earlier;
        bool reprocessed = false;
        production::CreateProductionLot(QStringLiteral("data_base"), j, reprocessed);
        QCOMPARE(reprocessed, recorded);
        // Only 7250 in the first row ends 1/1. Lot 7252 stays 0/0 even when it is the earlier lot.
        QCOMPARE(
            scalar(QStringLiteral("SELECT string_agg(reprocessamento || '/' || cancelado, ',' ORDER BY "
                                  "id_lote_entrada) FROM velox_pcp.lote_entrada WHERE id_lote_entrada IN "
                                  "(7250, 7252)")),
            recorded ? QStringLiteral("1/1,0/0") : QStringLiteral("0/0,0/0"));
        // The trigger recorded cancelado=1 when the movement was inserted, so the lot was marked
        // cancelled before its movement was written.
        QCOMPARE(scalar(QStringLiteral(
                     "SELECT coalesce(string_agg(id_lote_entrada || ':' || observacao, ','), '') "
                     "FROM velox_pcp.conta_corrente_lote WHERE id_lote_entrada IN (7250, 7252)")),
            recorded ? QStringLiteral("7250:cancelado=1") : QString());
        // The new lot is created in all three rows, whatever happens to the earlier one.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM velox_pcp.lote_entrada WHERE id_lote_entrada = %1")
                            .arg(j.idLoteEntradaGerado.toDouble(), 0, 'f', 0)),
            QStringLiteral("1"));
        QCOMPARE(scalar(QStringLiteral("SELECT reprocessamento || '/' || cancelado FROM velox_pcp.lote_entrada "
                                       "WHERE id_lote_entrada = 7250")),
            recorded ? QStringLiteral("1/1") : QStringLiteral("0/0"));
        // A single row is expected, as two rows would be joined with a comma. It copies the
        // earlier lot's product, box, date and weight, with warehouse 10, origin 7250, movement
        // 3/REP, direction S and 0 pieces.
        QCOMPARE(scalar(QStringLiteral(
                     "SELECT coalesce(string_agg(concat_ws('|', sequencial_produto, codigo_almoxarifado, numero_caixa, "
                     "data_producao, peso, id_lote_origem, tipo_movimento, especie_movimento, entrada_saida, "
                     "quantidade_peca), ','), '') FROM velox_pcp.conta_corrente_lote WHERE id_lote_entrada = 7250")),
            recorded ? QStringLiteral("7201|10|ANT-1|2026-12-10 00:00:00|18.5|7250|3|REP|S|0") : QString());
    }

    // The run's internal labels are linked to the new lot and their list reopened; the
    // automatic-production row keeps the scale's reading.
    void internalLabelsAndAutomaticProduction()
    {
        FakeRows labels;
        labels.ids = { 7261, 7262 };
        TEtiqueta j = box();
        // The job takes the list by pointer. The test's labels stay alive for the whole call.
        j.Q_EtiquetaInterna = &labels;
        j.geraProducaoAutomatica = true;
        // Pre-label 88 becomes id_pre_etiqueta. Reading R, 5 pieces and box()'s 12.5 give the PLC
        // text R%05%12500g.
        j.PreEtiquetaID = 88;
        j.PreEtiquetasLeitura = QStringLiteral("R");
        j.PreEtiquetaQtdePecas = 5;
        j.idTabelaPcp = 5001;
        j.dataProducao = QDateTime(QDate(2026, 12, 14), QTime(14, 30));
        bool reprocessed = false;
        production::CreateProductionLot(QStringLiteral("data_base"), j, reprocessed);
        const QString lot = QString::number(j.idLoteEntradaGerado.toDouble(), 'f', 0);
        // Both internal labels now carry the new lot's id.
        QCOMPARE(scalar(QStringLiteral("SELECT string_agg(id_lote_entrada::text, ',' ORDER BY id_etiqueta_interna) "
                                       "FROM velox_pcp.etiqueta_interna WHERE id_etiqueta_interna IN (7261, 7262)")),
            lot + QLatin1Char(',') + lot);
        QCOMPARE(labels.closes, 1);
        QCOMPARE(labels.opens, 1);
        QCOMPARE(scalar(QStringLiteral("SELECT concat_ws('|', id_linha_producao, id_pre_etiqueta, data_producao, "
                                       "usuario_criacao IS NOT NULL, data_criacao IS NOT NULL, string_plc, mensagem_erro, "
                                       "id_tabela_pcp, origem_automatica) FROM velox_pcp.producao_automatica "
                                       "WHERE id_lote_entrada = %1")
                            .arg(lot)),
            QStringLiteral("1|88|2026-12-14 00:00:00|t|t|R%05%12500g|Gerado Lote Entrada (Saída de Produção)|5001|0"));
    }

    void automaticProductionText_data()
    {
        QTest::addColumn<double>("pieces");
        QTest::addColumn<double>("weight");
        QTest::addColumn<QString>("expected");
        // The text is the reading, then pieces padded to two digits, then the weight in grams
        // followed by g: 5 gives 05 and 12.5 gives 12500.
        QTest::newRow("two digits") << 5.0 << 12.5 << "LEIT%05%12500g";
        // Pieces longer than two digits stay whole, and a weight of 0 gives 0g.
        QTest::newRow("more digits") << 123.0 << 0.0 << "LEIT%123%0g";
        // A weight of 1.2345678 is 1234.5678 grams, written with a decimal comma.
        QTest::newRow("grams with a fraction") << 10.0 << 1.2345678 << "LEIT%10%1234,5678g";
    }
    void automaticProductionText()
    {
        QFETCH(double, pieces);
        QFETCH(double, weight);
        TEtiqueta j;
        j.PreEtiquetasLeitura = QStringLiteral("LEIT");
        j.PreEtiquetaQtdePecas = pieces;
        j.pesoLiquido = weight;
        QTEST(production::AutomaticProductionText(j), "expected");
    }

    // Three entries link the first label's lot once, two entries of one slaughter lot summed;
    // the second label links nothing. One sequence value is drawn per entry.
    void slaughterLotsLinkTheFirstLabelOnly()
    {
        // The sequence is read before the run so that the number of values drawn can be checked.
        const double before = scalar(QStringLiteral("SELECT last_value FROM velox_pcp.sq_lote_entrada_lote_abate")).toDouble();
        TEtiqueta j = box();
        // An empty box number makes each label draw its own.
        j.numeroCaixa.clear(); // drawn
        j.qtdEtiquetas = 2;
        j.atualizaLoteAbate = 1;
        // The pairs give slaughter lot 1 with 5 pieces, lot 2 with 3, and lot 1 with 2. Lot 1's
        // entries add up to 7.
        j.listaLoteAbate = TListaLoteAbate { { QStringLiteral("a"), { 1, 5 } }, { QStringLiteral("b"), { 2, 3 } },
            { QStringLiteral("c"), { 1, 2 } } };
        const QString lotsBefore = scalar(QStringLiteral("SELECT coalesce(max(id_lote_entrada), 0) FROM velox_pcp.lote_entrada"));
        const GeneratorWatch::Ended e = watch->run(j);
        QCOMPARE(e.iteracao, 2);
        QVERIFY(e.retorno);
        // Lots are counted from the id before the run. The first lot links slaughter lot 1 with 7
        // and lot 2 with 3; the second lot, shown as "-", links none.
        QCOMPARE(scalar(QStringLiteral(
                     "SELECT string_agg(l.id_lote_entrada - %1 || ':' || coalesce(a.id_lote_abate || '=' || a.quantidade_peca, '-'), ',' "
                     "ORDER BY l.id_lote_entrada, a.id_lote_abate) FROM velox_pcp.lote_entrada l "
                     "LEFT JOIN velox_pcp.lote_entrada_lote_abate a ON a.id_lote_entrada = l.id_lote_entrada "
                     "WHERE l.id_lote_entrada > %1")
                            .arg(lotsBefore)),
            QStringLiteral("1:1=7,1:2=3,2:-"));
        // Three values are drawn, one per entry, though only two link rows exist.
        QCOMPARE(scalar(QStringLiteral("SELECT last_value FROM velox_pcp.sq_lote_entrada_lote_abate")).toDouble(),
            before + 3);
    }

    // Product shelves: positions 1 to 7 of one shelf taken and no shelf's last slot taken, so
    // position 8 on the first aisle and shelf; once a shelf's last slot is taken, the lowest free
    // position of each shelf number, the first by aisle and shelf number.
    void shelfSlotChoice()
    {
        TEtiqueta j = box();
        j.tipoPrateleira = QStringLiteral("P");
        const QString where = QStringLiteral("SELECT coalesce(string_agg(id_item_prateleira::text, ','), '') "
                                             "FROM velox_pcp.item_prateleira WHERE id_lote_entrada = %1");
        // P-8 is fixture lot 7278. Positions 1 to 7 of shelf 7303 (aisle 1, shelf 1) are taken, so
        // it gets 730308.
        j.numeroCaixa = QStringLiteral("P-8");
        production::AssignShelfSlot(QStringLiteral("data_base"), j);
        QCOMPARE(scalar(where.arg(7278)), QStringLiteral("730308"));

        // Slot 730310, the last of shelf 7303, is now taken, which switches the choice to the rule
        // in the comment above.
        testDb->exec(QStringLiteral("INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa) VALUES "
                                    "(7280, 'P-10'), (7281, 'P-11'), (7282, 'P-12');"
                                    "UPDATE velox_pcp.item_prateleira SET id_lote_entrada = 7280 "
                                    "WHERE id_item_prateleira = 730310"));
        j.numeroCaixa = QStringLiteral("P-11");
        production::AssignShelfSlot(QStringLiteral("data_base"), j);
        // For shelf number 1, the lowest free position is 1 on 7301 in aisle 2. For shelf number
        // 2, it is 1 on 7302 in aisle 1. Aisle 1 comes first, so the result is 730201, and the
        // next box gets 730202.
        QCOMPARE(scalar(where.arg(7281)), QStringLiteral("730201"));
        j.numeroCaixa = QStringLiteral("P-12");
        production::AssignShelfSlot(QStringLiteral("data_base"), j);
        QCOMPARE(scalar(where.arg(7282)), QStringLiteral("730202"));

        // Loose shelves (no product): the first free position on the first aisle and shelf.
        j.tipoPrateleira = QStringLiteral("A");
        j.numeroCaixa = QStringLiteral("ANT-1");
        production::AssignShelfSlot(QStringLiteral("data_base"), j);
        // ANT-1 is lot 7250. The expected slot 31 is not one of the fixture's slots, whose ids
        // start at 730101.
        QCOMPARE(scalar(where.arg(7250)), QStringLiteral("31"));

        // Any other kind places nothing and is no error.
        const QString taken = scalar(QStringLiteral("SELECT count(id_lote_entrada) FROM velox_pcp.item_prateleira"));
        j.tipoPrateleira = QStringLiteral("X");
        j.numeroCaixa = QStringLiteral("P-10");
        production::AssignShelfSlot(QStringLiteral("data_base"), j);
        // The count of taken slots is unchanged after kind X.
        QCOMPARE(scalar(QStringLiteral("SELECT count(id_lote_entrada) FROM velox_pcp.item_prateleira")), taken);
    }

    // The tags starting with ABCD of today and company 1: printed; a second copy marks the
    // printed ones, or marks them printed when none was.
    void slaughterRecordsMarkedPrinted()
    {
        // The records are reset before each phase, since each call changes their flags.
        testDb->exec(QStringLiteral("UPDATE velox_pec.registro_abate SET imprimiu = 0, segunda_via = 0, "
                                    "usuario_segunda_via = NULL"));
        // Each record shows its tag, then imprimiu, segunda_via and whether a second-copy user is
        // set. Only ids 1 to 4 are shown.
        const QString state = QStringLiteral(
            "SELECT string_agg(cracha || '=' || imprimiu || segunda_via || (usuario_segunda_via IS NOT NULL)::int, ',' "
            "ORDER BY cracha) FROM velox_pec.registro_abate WHERE id_registro_abate <= 4");
        TEtiqueta j;
        j.cracha = QStringLiteral("ABCD9999");
        j.dataAbate = QDateTime(QDate::currentDate(), QTime(15, 0));
        j.codigoEmpresa = 1;
        j.seta2ViaImpressa = true;
        production::MarkSlaughterRecordPrinted(QStringLiteral("data_base"), j);
        // The job's tag ABCD9999 picks the three ABCD records but not ABCE0004. None was printed
        // yet, so they are marked printed (100).
        QCOMPARE(scalar(state), QStringLiteral("ABCD0001=100,ABCD0002=100,ABCD0003=100,ABCE0004=000"));
        production::MarkSlaughterRecordPrinted(QStringLiteral("data_base"), j);
        // Now that they are printed, a second call with seta2ViaImpressa marks the second copy and
        // its user (111).
        QCOMPARE(scalar(state), QStringLiteral("ABCD0001=111,ABCD0002=111,ABCD0003=111,ABCE0004=000"));

        testDb->exec(QStringLiteral("UPDATE velox_pec.registro_abate SET imprimiu = 0, segunda_via = 0, "
                                    "usuario_segunda_via = NULL"));
        j.seta2ViaImpressa = false;
        j.codigoEmpresa = 2; // another company's tags: none
        production::MarkSlaughterRecordPrinted(QStringLiteral("data_base"), j);
        // With company 2, no record changes, so all four still read =0.
        QCOMPARE(scalar(state).count(QStringLiteral("=0")), 4);
        j.codigoEmpresa = 1;
        production::MarkSlaughterRecordPrinted(QStringLiteral("data_base"), j);
        // Without the second-copy flag, company 1's records are only marked printed.
        QCOMPARE(scalar(state), QStringLiteral("ABCD0001=100,ABCD0002=100,ABCD0003=100,ABCE0004=000"));
    }

    // Failure codes of whole runs: the message, whether the run goes on, and what the
    // cancellation left: no lot (kept with its reason), no link, no slot, the earlier lot back.
    void failureCodesTakeTheLabelBack_data()
    {
        QTest::addColumn<QString>("refuse"); // table whose inserts fail, or "shelf"
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("labelsTried");
        QTest::addColumn<bool>("messageShown");
        // Only boxes starting with F- are refused, so the lot itself is never written and no
        // excluded lot is kept.
        QTest::newRow("05: the lot insert fails") << "velox_pcp.lote_entrada" << "" << 1 << true;
        QTest::newRow("05: a later step of the lot fails") << "velox_pcp.producao_automatica" << "05-" << 1 << true;
        // Only the second entry, slaughter lot 2, is refused, after the first link was written.
        QTest::newRow("06: a slaughter-lot link fails") << "velox_pcp.lote_entrada_lote_abate" << "06-" << 1 << true;
        // The shelf failure lets the run go on to the second label and shows no message.
        QTest::newRow("01: the shelf slot fails") << "shelf" << "01-" << 2 << false;
    }
    void failureCodesTakeTheLabelBack()
    {
        QFETCH(QString, refuse);
        QFETCH(QString, code);
        QFETCH(int, labelsTried);
        QFETCH(bool, messageShown);
        // This undoes what earlier tests left: the earlier lot, its movement, the internal labels'
        // links and the excluded lots. The reasons counted below then come from this row alone.
        testDb->exec(QStringLiteral(
            "UPDATE velox_pcp.lote_entrada SET reprocessamento = 0, cancelado = 0 WHERE id_lote_entrada = 7250;"
            "DELETE FROM velox_pcp.conta_corrente_lote WHERE id_lote_entrada = 7250;"
            "UPDATE velox_pcp.etiqueta_interna SET id_lote_entrada = NULL WHERE id_etiqueta_interna IN (7261, 7262);"
            "DELETE FROM velox_pcp.lote_entrada_excluido;"));
        // The shelf refusal is a trigger that raises on any update putting a lot in a slot. The
        // other rows refuse inserts under a condition.
        if (refuse == QLatin1String("shelf"))
            testDb->exec(QStringLiteral(
                "CREATE FUNCTION public.recusa_prateleira() RETURNS trigger LANGUAGE plpgsql AS "
                "$$ BEGIN RAISE EXCEPTION 'prateleira bloqueada'; END $$;"
                "CREATE TRIGGER recusa_prateleira BEFORE UPDATE ON velox_pcp.item_prateleira FOR EACH ROW "
                "WHEN (NEW.id_lote_entrada IS NOT NULL) EXECUTE FUNCTION public.recusa_prateleira();"));
        else if (refuse == QLatin1String("velox_pcp.lote_entrada_lote_abate"))
            testDb->refuseInserts(refuse, QStringLiteral("NEW.id_lote_abate = 2"), QStringLiteral("vínculo recusado"));
        else if (refuse == QLatin1String("velox_pcp.lote_entrada"))
            testDb->refuseInserts(refuse, QStringLiteral("NEW.numero_caixa LIKE 'F-%'"), QStringLiteral("lote recusado"));
        else
            testDb->refuseInserts(refuse, QStringLiteral("true"), QStringLiteral("produção recusada"));

        ZplPortCapture printer;
        FakeRows labels;
        labels.ids = { 7261, 7262 };
        TEtiqueta j = box();
        // Box F-1 matches the lot refusal's F- condition.
        j.numeroCaixa = QStringLiteral("F-1");
        j.qtdEtiquetas = 2;
        // Reprocessing, internal labels, automatic production, slaughter links and shelves are all
        // on, so each part of the cancellation can be checked.
        j.reprocessamento = 1;
        j.idLoteAnteriorRep = 7250;
        j.Q_EtiquetaInterna = &labels;
        j.geraProducaoAutomatica = true;
        j.atualizaLoteAbate = 1;
        j.listaLoteAbate = TListaLoteAbate { { QStringLiteral("a"), { 1, 5 } }, { QStringLiteral("b"), { 2, 3 } } };
        j.atualizaPrateleira = true;
        j.tipoPrateleira = QStringLiteral("P");
        j.imprimeTesteira = true;
        j.idLayoutImpressao = 10;
        j.portaImpressora = printer.port();
        const QString lotsBefore = scalar(QStringLiteral("SELECT max(id_lote_entrada) FROM velox_pcp.lote_entrada"));
        const QString slotsBefore = scalar(QStringLiteral("SELECT count(id_lote_entrada) FROM velox_pcp.item_prateleira"));

        const GeneratorWatch::Ended e = watch->run(j);

        // The refusals are dropped right after the run, before any check can end the test early
        // and leave them in place.
        if (refuse == QLatin1String("shelf"))
            testDb->exec(QStringLiteral("DROP TRIGGER recusa_prateleira ON velox_pcp.item_prateleira;"
                                        "DROP FUNCTION public.recusa_prateleira();"));
        else
            dropRefusal(refuse);

        // A 05 or 06 failure stops at the first label, while a shelf failure reaches the second.
        QCOMPARE(e.iteracao, labelsTried);
        QVERIFY(!e.retorno);
        // Nothing reaches the printer in any row.
        QCOMPARE(printer.bytes(), QByteArray());
        const auto messages = watch->takeMessages();
        if (messageShown) {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].first.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \n")),
                qPrintable(messages[0].first));
            QCOMPARE(messages[0].second, 12);
        } else {
            QCOMPARE(messages.size(), 0);
        }
        // Nothing of the cancelled labels is left.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM velox_pcp.lote_entrada WHERE id_lote_entrada > %1").arg(lotsBefore)),
            QStringLiteral("0"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM velox_pcp.lote_entrada_lote_abate WHERE id_lote_entrada > %1")
                            .arg(lotsBefore)),
            QStringLiteral("0"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(id_lote_entrada) FROM velox_pcp.item_prateleira")), slotsBefore);
        QCOMPARE(scalar(QStringLiteral("SELECT count(id_lote_entrada) FROM velox_pcp.etiqueta_interna "
                                       "WHERE id_etiqueta_interna IN (7261, 7262)")),
            QStringLiteral("0"));
        QCOMPARE(scalar(QStringLiteral("SELECT reprocessamento || '/' || cancelado || '/' || "
                                       "(SELECT count(*) FROM velox_pcp.conta_corrente_lote WHERE id_lote_entrada = 7250) "
                                       "FROM velox_pcp.lote_entrada WHERE id_lote_entrada = 7250")),
            QStringLiteral("0/0/0"));
        // Whatever state the cancelling function keeps is back to 0 after the run.
        QCOMPARE(scalar(QStringLiteral("SELECT velox_pcp.pkg_lote_entrada_get_cancelando_impressao()")), QStringLiteral("0"));
        // A recorded lot is kept with the reason it was not printed.
        const QStringList reasons = scalar(QStringLiteral(
            "SELECT coalesce(string_agg(left(motivo_nao_impressao, 3), ','), '') FROM velox_pcp.lote_entrada_excluido"))
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
        // There is one reason per label tried: the shelf row expects two "01-" reasons.
        QCOMPARE(reasons, code.isEmpty() ? QStringList() : QStringList(labelsTried, code));
    }

    // When the cancellation after a "05-" or "06-" failure fails as well, the operator has the
    // step's message only, and the run ends there.
    void failedCancellationAfterAStepMessageShowsNothingMore_data()
    {
        QTest::addColumn<QString>("refuse"); // table whose inserts fail
        QTest::newRow("05") << "velox_pcp.producao_automatica";
        QTest::newRow("06") << "velox_pcp.lote_entrada_lote_abate";
    }
    void failedCancellationAfterAStepMessageShowsNothingMore()
    {
        QFETCH(QString, refuse);
        // Every insert into the step's table is refused. The delete trigger below makes the
        // cancellation fail as well.
        testDb->refuseInserts(refuse, QStringLiteral("true"), QStringLiteral("gravação recusada"));
        testDb->exec(QStringLiteral(
            "CREATE FUNCTION public.recusa_exclusao() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'exclusão recusada'; END $$;"
            "CREATE TRIGGER recusa_exclusao BEFORE DELETE ON velox_pcp.lote_entrada FOR EACH ROW "
            "EXECUTE FUNCTION public.recusa_exclusao();"));
        const auto dropRefusals = qScopeGuard([&] {
            dropRefusal(refuse);
            testDb->exec(QStringLiteral("DROP TRIGGER recusa_exclusao ON velox_pcp.lote_entrada;"
                                        "DROP FUNCTION public.recusa_exclusao();"));
        });
        TEtiqueta j = box();
        j.numeroCaixa = QStringLiteral("G-1");
        j.qtdEtiquetas = 2;
        // Automatic production runs only in the 05 row, so in the 06 row the slaughter link is the
        // step that fails.
        j.geraProducaoAutomatica = refuse == QLatin1String("velox_pcp.producao_automatica");
        j.atualizaLoteAbate = 1;
        j.listaLoteAbate = TListaLoteAbate { { QStringLiteral("a"), { 1, 5 } } };
        const GeneratorWatch::Ended e = watch->run(j);
        QCOMPARE(e.iteracao, 1);
        QVERIFY(!e.retorno);
        const auto messages = watch->takeMessages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].first.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \n")),
            qPrintable(messages[0].first));
        // The single message carries the step's refusal text. Nothing from the failed delete is
        // added.
        QVERIFY2(
            messages[0].first.contains(QStringLiteral("gravação recusada")), qPrintable(messages[0].first));
        QCOMPARE(scalar(QStringLiteral("SELECT velox_pcp.pkg_lote_entrada_get_cancelando_impressao()")),
            QStringLiteral("0"));
    }
};

QTEST_MAIN(ProductionLotTest)
#include "production_lot_test.moc"
