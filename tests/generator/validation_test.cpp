// Production validation: one row per check (the job's set-up, the message and font of the
// first failed check, or a pass), the branches on line origin and screen operation, and the
// generic order that the validation concludes.
#include "generator/ProductionValidation.h"
#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/db/Database.h"
#include "support/TestDb.h"

#include <QTest>

#include <functional>
#include <memory>

using Setup = std::function<void(TEtiqueta&)>;
// Registers the setup functor with Qt's metatype system so that QTest::addColumn<Setup> and QFETCH
// can carry a per-row lambda that edits the job before it is validated.
Q_DECLARE_METATYPE(Setup)

namespace {

// Order 7100 (line 1, today, started): item 7101 of V-1 (traceability factor 2) with 5 deboning
// weighings, 2 pieces of V-1 and 3 pieces of V-5 (same group, its item's factor 1.5) in boxes,
// so 5 x 2 - 2 - 3 / 1.5 x 2 = 4 pieces remain; items 7102 paused, 7103 concluded, 7104 with
// manual production. Order 7200 (released, not started): generic item 7201 with 100 to produce,
// 10 % tolerance and 108.5 kg in boxes. Traced receipt 7300 of 01/12/2026: item 7301 in KG with
// 100 kg received and 90 kg produced (a return of 5000 kg does not count), 7302 in "Kg" with
// 100 kg received, 7303 in units, 7304 ignored.
const char* const fixture = R"SQL(
INSERT INTO velox_ven.grupo (id_grupo, descricao, id_familia) VALUES (71, 'Grupo sem família', NULL);
INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao, id_grupo, codigo_material,
                               codigo_almoxarifado, codigo_unidade_medida) VALUES
  (7001, 'V-1', 'Validada', 1, 501, 10, 'KG'), (7002, 'V-2', 'Sem rendimento', 71, 501, 10, 'KG'),
  (7003, 'V-3', 'Recebida em Kg', 9, 500, 10, 'Kg'), (7004, 'V-4', 'Recebida em unidades', 9, 500, 10, 'UN'),
  (7005, 'V-5', 'Mesmo grupo', 1, 501, 10, 'KG');
INSERT INTO velox_ven.produto_pcp (sequencial_produto, id_idioma, descricao) VALUES (7001, 1, 'Validada');
INSERT INTO velox_pcp.parametro_lote (id_parametro_lote, numero_lote, codigo_empresa) VALUES (7001, 7777, 1);
INSERT INTO velox_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, data_programacao, liberado)
VALUES (7100, 1, 1, current_date, 1), (7200, 1, 1, current_date, 1);
INSERT INTO velox_pcp.historico_horas_tabela_pcp (id_tabela_pcp, data_inicio) VALUES (7100, current_date);
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
                                       quantidade_produzir, quantidade_produzida, tolerancia,
                                       fator_rastreabilidade_desossa) VALUES
  (7101, 7100, 7001, 'A', 100, 0, NULL, 2), (7102, 7100, 7001, 'P', 100, 0, NULL, 1),
  (7103, 7100, 7001, 'C', 100, 0, NULL, 1), (7104, 7100, 7001, 'A', 100, 5, NULL, 1),
  (7105, 7100, 7005, 'A', 100, 0, NULL, 1.5), (7201, 7200, 7001, 'A', 100, 0, 10, 1);
INSERT INTO velox_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, sequencial_produto, quantidade)
VALUES (7100, 7100, 900, 10);
INSERT INTO velox_pec.pesagem_desossa (id_pesagem_desossa, id_ordem_producao, id_linha_producao, sequencial_produto, peso)
SELECT 7100 + n, 7100, 1, 900, 250 FROM generate_series(1, 5) n;
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_tabela_pcp, id_item_tabela_pcp,
                                    quantidade, peso) VALUES
  (7101, 7001, 7100, 7101, 2, 10), (7102, 7005, 7100, 7105, 3, 10),
  (7201, 7001, 7200, 7201, 1, 50), (7202, 7001, 7200, 7201, 1, 58.5);
INSERT INTO velox_ven.recepcao_produto (id_recepcao_produto, codigo_empresa, data_recepcao) VALUES (7300, 1, '2026-12-01');
INSERT INTO velox_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado, id_recepcao_produto, sequencial_produto,
                                               ignorar_recepcao) VALUES
  (7301, 7300, 900, NULL), (7302, 7300, 7003, 0), (7303, 7300, 7004, 0), (7304, 7300, 900, 1);
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, sequencial_produto, id_rastreio_origem, id_item_recepcao_produto,
                                    id_tabela_pcp, id_item_lote_devolucao, peso) VALUES
  (7301, 900, 7301, 1, NULL, NULL, 100), (7302, 7001, 7301, NULL, 7100, NULL, 90),
  (7303, 7001, 7301, NULL, 7100, 1, 5000),
  (7311, 7003, 7302, 1, NULL, NULL, 100), (7312, 7004, 7303, 1, NULL, NULL, 100), (7313, 900, 7304, 1, NULL, NULL, 100);
)SQL";

// Formats the date fromToday days away from the current date as dd/MM/yyyy, the form that the
// expected date messages use. For example, day(-1) gives yesterday's date, which the RP row
// expects inside the expiry message.
QString day(int fromToday) { return QDate::currentDate().addDays(fromToday).toString(QStringLiteral("dd/MM/yyyy")); }

// A box of V-1 for item 7101 that every check lets through.
TEtiqueta goodBox()
{
    // Each field is set so that every check passes against the fixture. Lot 7777 matches
    // parametro_lote, item 7101 is in state A of the started order 7100, and V-1 has a description
    // in language 1.
    TEtiqueta j;
    j.validaTesteira = true;
    j.origemProcessoLinha = QStringLiteral("D");
    j.idLinhaProducao = 1;
    j.idTabelaPcp = 7100;
    j.idItemTabelaPcp = 7101;
    j.numeroLote = 7777;
    j.codigoProduto = QStringLiteral("V-1");
    j.sequencialProduto = 7001;
    j.unidadeMedidaProduto = QStringLiteral("KG");
    // Four pieces is exactly the traceability remainder 5 x 2 - 2 - 3 / 1.5 x 2 = 4, so the row
    // that sets 5 goes one piece over it.
    j.qtdPC = 4;
    // The weight window rows bracket this net weight of 20: a minimum of 20.5 lies above it and a
    // maximum of 19.9994 lies below it.
    j.pesoLiquido = 20;
    j.tara = 1;
    j.idIdioma = 1;
    // Production at 10:00 today stays inside the two-day future-stock horizon that the date rows
    // probe.
    j.dataProducao = QDateTime(QDate::currentDate(), QTime(10, 0));
    // Thirty days ahead keeps the expiry check passing, which matters because that check runs for
    // every row.
    j.dataValidade = QDateTime::currentDateTime().addDays(30);
    return j;
}

} // namespace

// The fixture database is built once in initTestCase. Each data row then copies goodBox, applies
// its setup and validates against that shared data. Only genericOrderIsConcluded writes to the
// fixture, and it resets the item it changes before each of its rows.
class ValidationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> testDb;
    // Kept alive for the whole run so that the adopted test connection stays open while the checks
    // query it.
    std::unique_ptr<db::Database> database;

private Q_SLOTS:
    void initTestCase()
    {
        testDb = std::make_unique<TestDb>();
        // The fixture runs once for all tests, so every row reads the same records and the
        // expected numbers in the messages come straight from it.
        testDb->exec(QString::fromUtf8(fixture));
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        // The Database object takes over the test connection instead of opening its own.
        database->adopt(testDb->connect());
    }
    void cleanupTestCase()
    {
        // The database is released first, while testDb and the connection it handed over still
        // exist.
        database.reset();
        testDb.reset();
    }

    void checks_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message"); // "pass": no failure; "": a failure nobody is told about
        // Compared with failure->fontSize only for failing rows. Passing rows give 0, which is
        // never read.
        QTest::addColumn<int>("font");

        const QString pass = QStringLiteral("pass");
        // Adds one named row: the setup lambda, the expected message (or "pass") and the expected
        // font size.
        const auto row = [](const char* name, Setup s, const QString& message, int font) {
            QTest::newRow(name) << s << message << font;
        };

        // The baseline row switches every optional check on at once, with the pieces and weight
        // sitting exactly on their limits. This shows that a value equal to a bound is accepted.
        row("every check switched on, a good box passes", [](TEtiqueta& j) {
            j.validaPcPrdRastreabilidade = j.validaTara = j.validaPeso = true;
            j.validaQtdMinima = j.validaQtdMaxima = j.validaPesoMinimoMaximo = true;
            j.qtdPcMinima = j.qtdPcMaxima = 4; // pieces equal to both limits
            j.pesoMinimo = j.pesoMaximo = 20; // weight equal to both limits
            j.validaIdiomaProduto = j.validarDataValidade = j.utilizaRendimento = true;
            // Setting producao makes the yield parameter check apply. V-1 has such a parameter,
            // unlike V-2 below.
            j.producao = 1;
            j.idRastreioOrigem = 7303; // received in units: any weight
        }, pass, 0);

        // 1. traceability pieces
        row("pieces above what the raw material allows", [](TEtiqueta& j) {
            j.validaPcPrdRastreabilidade = true;
            // Five pieces is one more than the remaining 4 computed from the deboning weighings
            // and the boxes already made.
            j.qtdPC = 5;
        }, QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (5) ultrapassou a "
                          "quantidade restante possível(4) em Relação a Matéria Prima que Entrou na Produção!"), 18);
        row("no schedule item: any piece is too many", [](TEtiqueta& j) {
            j.validaPcPrdRastreabilidade = true;
            // Item 9999 has no schedule row, so the remainder comes back empty. It prints as "()"
            // in the message, and even one piece fails.
            j.idItemTabelaPcp = 9999;
            j.qtdPC = 1;
        }, QStringLiteral("Rastreabilidade Ativada para esta OP!\r\rQuantidade de Peças informada (1) ultrapassou a "
                          "quantidade restante possível() em Relação a Matéria Prima que Entrou na Produção!"), 18);
        row("traceability statement fails: silent failure", [](TEtiqueta& j) {
            j.validaPcPrdRastreabilidade = true;
            // A string where the item id is numeric makes the traceability query fail. The
            // expected failure has an empty message and font 0, so nothing is shown to the user.
            j.idItemTabelaPcp = QStringLiteral("abc");
        }, QString(), 0);

        // 2-3. lines of origin T check only the factory code
        row("origin T without factory code", [](TEtiqueta& j) {
            j.origemProcessoLinha = QStringLiteral("T");
            j.idLinhaProducao = 2;
            j.imprimeCodigoFabricaCodBar = true;
        }, QStringLiteral("É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! Linha "
                          "código => 2"), 20);
        row("origin T skips the box data", [](TEtiqueta& j) {
            j.origemProcessoLinha = QStringLiteral("T");
            j.imprimeCodigoFabricaCodBar = true;
            // Once a factory code is given, origin T skips the order, pieces and weight checks, so
            // these otherwise failing values still pass.
            j.codigoFabricaCodBar = QStringLiteral("46");
            j.idTabelaPcp = QVariant();
            j.qtdPC = 0;
            j.validaPeso = true;
            j.pesoLiquido = 0;
        }, pass, 0);

        // 4-16. box data
        row("no order", [](TEtiqueta& j) { j.idTabelaPcp = QVariant(); },
            QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
        // An order id with no matching row gets the same message as a missing order.
        row("unknown order", [](TEtiqueta& j) { j.idTabelaPcp = 99999; },
            QStringLiteral("Ordem de Produção não informada!\rÉ necessário Informar!"), 24);
        // Lot 1 has no parametro_lote row, unlike 7777.
        row("unknown lot", [](TEtiqueta& j) { j.numeroLote = 1; }, QStringLiteral("Informe o Lote!"), 35);
        // A code of only blanks counts as empty, so it is trimmed before the check.
        row("blank product", [](TEtiqueta& j) { j.codigoProduto = QStringLiteral("  "); },
            QStringLiteral("Informe o Produto!"), 35);
        row("no pieces", [](TEtiqueta& j) { j.qtdPC = 0; }, QStringLiteral("Informe a Quantidade de Peças!"), 35);
        row("negative tare", [](TEtiqueta& j) {
            j.validaTara = true;
            // -0.01 is the smallest step below zero, and it fails only because validaTara is on.
            j.tara = -0.01;
        }, QStringLiteral("Tara inválida, não pode ser negativa!"), 30);
        // With validaTara off, even a tare of -1 is accepted.
        row("negative tare unchecked", [](TEtiqueta& j) { j.tara = -1; }, pass, 0);
        row("zero weight", [](TEtiqueta& j) {
            j.validaPeso = true;
            j.pesoLiquido = 0;
        }, QStringLiteral("Peso inválido!\rPeso 0(zerado)!"), 30);
        row("pieces below the minimum", [](TEtiqueta& j) {
            j.validaQtdMinima = true;
            j.qtdPcMinima = 5;
        }, QStringLiteral("Quantidade inferior à quantidade mínima exigida para cada caixa!\r( Mínimo: 5 )"), 20);
        row("pieces above the maximum", [](TEtiqueta& j) {
            j.validaQtdMaxima = true;
            j.qtdPcMaxima = 3;
        }, QStringLiteral("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 3 )"), 20);
        // Item 7102 has state P in the fixture. Item 7103 below has state C.
        row("item paused", [](TEtiqueta& j) { j.idItemTabelaPcp = 7102; }, QStringLiteral("Item em Pausa!"), 35);
        row("item concluded", [](TEtiqueta& j) { j.idItemTabelaPcp = 7103; }, QStringLiteral("Item já concluído!"), 35);
        // Item 7104 is the one with quantidade_produzida 5, and its message names product V-1 and
        // order 7100.
        row("manual production posted", [](TEtiqueta& j) { j.idItemTabelaPcp = 7104; },
            QStringLiteral("Operação não permitida! Já existe lançamento de produção manual para este produto V-1 e "
                           "OP 7100 !"), 18);
        // A non-numeric item id makes the item query raise a parameter error. Its own text and
        // font size become the failure, rather than a fixed message.
        row("item statement fails: its own message", [](TEtiqueta& j) { j.idItemTabelaPcp = QStringLiteral("abc"); },
            QStringLiteral("Valor inválido para o parâmetro :id_item_tabela_pcp: abc"), 12);
        // Item 7101 belongs to V-1, yet a box of V-5 passes, so the item checks do not match the
        // box's product against the item's product.
        row("item of another product passes", [](TEtiqueta& j) {
            j.codigoProduto = QStringLiteral("V-5");
            j.sequencialProduto = 7005;
        }, pass, 0);
        row("no description in the label language", [](TEtiqueta& j) {
            j.validaIdiomaProduto = true;
            // V-1 has a description only in language 1, so language 2 fails. An empty language
            // below fails the same way.
            j.idIdioma = 2;
        }, QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
        row("no label language", [](TEtiqueta& j) {
            j.validaIdiomaProduto = true;
            j.idIdioma = QVariant();
        }, QStringLiteral("Idioma não cadastrado para o produto selecionado!"), 20);
        row("weight below the window", [](TEtiqueta& j) {
            j.validaPesoMinimoMaximo = true;
            // A minimum of 20.5 is above the weight of 20. The message prints both limits with
            // three decimals and a decimal comma.
            j.pesoMinimo = 20.5;
            j.pesoMaximo = 30;
        }, QStringLiteral("Peso inválido!\rDeve estar entre 20,500 Kg e 30,000 Kg"), 23);
        row("weight above the window", [](TEtiqueta& j) {
            j.validaPesoMinimoMaximo = true;
            j.pesoMinimo = 1;
            // 19.9994 is printed rounded to 19,999, while the weight of 20 is still above it.
            j.pesoMaximo = 19.9994;
        }, QStringLiteral("Peso inválido!\rDeve estar entre 1,000 Kg e 19,999 Kg"), 23);
        // With operation RP on origin D, the missing order, zero pieces and paused item would each
        // fail the box checks but are skipped. Only the expiry from last night is reported,
        // showing that the date checks still run.
        row("operation RP on origin D skips the box data, not the dates", [](TEtiqueta& j) {
            j.operacaoProcessoTela = QStringLiteral("RP");
            j.idTabelaPcp = QVariant();
            j.qtdPC = 0;
            j.idItemTabelaPcp = 7102;
            j.dataValidade = QDateTime(QDate::currentDate().addDays(-1), QTime(23, 0));
        }, QStringLiteral("Data de Validade(%1) inválida!!").arg(day(-1)), 20);

        // 17. production date horizon: 2 days of future stock for company 1
        row("production 3 days ahead", [](TEtiqueta& j) {
            j.validarDataValidade = true;
            // Company 1 allows two days of future stock, so three days ahead fails and the message
            // quotes day(2) as the latest allowed date.
            j.dataProducao = QDateTime(QDate::currentDate().addDays(3), QTime(0, 0));
        }, QStringLiteral("Data de Produção(%1) inválida!!\rA maior data possível setada nos parâmetros de "
                          "Materiais (parâmetro \"Dias Futuro Estoque\") é %2.\rAltere o parâmetro ou modifique a "
                          "data de produção na Ordem de Produção.").arg(day(3), day(2)), 20);
        row("production 2 days ahead, late in the day", [](TEtiqueta& j) {
            j.validarDataValidade = true;
            // The horizon is compared by day: 23:59:59 two days ahead still passes.
            j.dataProducao = QDateTime(QDate::currentDate().addDays(2), QTime(23, 59, 59));
        }, pass, 0);

        // 18. expiry date, always checked
        row("expiry earlier today", [](TEtiqueta& j) { j.dataValidade = QDateTime::currentDateTime().addSecs(-120); },
            QStringLiteral("Data de Validade(%1) inválida!!").arg(day(0)), 20);
        // An unset date prints as 30/12/1899 in the message and fails like any past expiry.
        row("expiry never set", [](TEtiqueta& j) { j.dataValidade = DataHoraZero(); },
            QStringLiteral("Data de Validade(30/12/1899) inválida!!"), 20);

        // 19-20. yield control on deboning lines
        row("order not started", [](TEtiqueta& j) {
            j.utilizaRendimento = true;
            j.idTabelaPcp = 7200;
            // Order 7200 has no historico_horas_tabela_pcp start row, so with yield control on it
            // counts as not started.
            j.idItemTabelaPcp = 7201;
        }, QStringLiteral("Ordem de Produção não Iniciada pelo Controle de Produção!"), 25);
        row("operation RE does not ask for a started order", [](TEtiqueta& j) {
            j.utilizaRendimento = true;
            // Operation RE keeps the not-started order 7200 from failing, even though the item
            // remains 7101 of order 7100.
            j.operacaoProcessoTela = QStringLiteral("RE");
            j.idTabelaPcp = 7200;
        }, pass, 0);
        row("origin other than D does not ask for a started order", [](TEtiqueta& j) {
            j.utilizaRendimento = true;
            // Only origin D asks for a started order. Origin M passes with the same order and
            // item.
            j.origemProcessoLinha = QStringLiteral("M");
            j.idTabelaPcp = 7200;
            j.idItemTabelaPcp = 7201;
        }, pass, 0);
        row("no yield parameter", [](TEtiqueta& j) {
            j.utilizaRendimento = true;
            j.producao = 1;
            // V-2 is in group 71, which has no family and no yield parameter. The blanks around
            // the code are trimmed, and the message reads "Produto V-2".
            j.codigoProduto = QStringLiteral(" V-2 ");
            j.sequencialProduto = 7002;
        }, QStringLiteral("Rendimento ativado!!!\rProduto V-2 não possui \"parâmetro de rendimento\" cadastrado."
                          "\rProcesso abortado!"), 25);
        row("no yield parameter, not a production box", [](TEtiqueta& j) {
            j.utilizaRendimento = true;
            // Without producao set, a product with no yield parameter is not checked.
            j.codigoProduto = QStringLiteral("V-2");
            j.sequencialProduto = 7002;
        }, pass, 0);

        // 21. traced receipt balance
        row("balance too small", [](TEtiqueta& j) { j.idRastreioOrigem = 7301; },
            QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100,00 Kg, Quantidade "
                           "Produzida 90,00 Kg. Ordem de Recebimento 7300 de 01/12/2026 ID. Rastreio: 7301"), 18);
        row("balance equal to the weight", [](TEtiqueta& j) {
            j.idRastreioOrigem = 7301;
            // The balance is 100 kg received minus 90 kg produced, which is 10 kg. The 5000 kg
            // entry has id_item_lote_devolucao set and does not count, so a weight of exactly 10
            // passes while the default 20 fails.
            j.pesoLiquido = 10;
        }, pass, 0);
        row("unit written Kg is upper-cased", [](TEtiqueta& j) {
            j.idRastreioOrigem = 7302;
            // Receipt 7302 is in "Kg", which is upper-cased to KG. Nothing has been produced
            // against it, so 150 kg exceeds the 100 kg received.
            j.pesoLiquido = 150;
        }, QStringLiteral("Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100,00 Kg, Quantidade "
                          "Produzida 0,00 Kg. Ordem de Recebimento 7300 de 01/12/2026 ID. Rastreio: 7302"), 18);
        row("unit other than KG never fails", [](TEtiqueta& j) {
            // Receipt 7303 is in UN, and the balance applies only to KG, so any weight passes.
            j.idRastreioOrigem = 7303;
            j.pesoLiquido = 150;
        }, pass, 0);
        row("ignored receipt item", [](TEtiqueta& j) {
            // Receipt item 7304 has ignorar_recepcao = 1, so its balance is never checked.
            j.idRastreioOrigem = 7304;
            j.pesoLiquido = 150;
        }, pass, 0);
    }
    // Builds the job from goodBox plus the row's setup and validates it. A "pass" row requires no
    // failure. Any other row requires a failure with exactly the expected message and font size.
    void checks()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        QFETCH(int, font);
        TEtiqueta job = goodBox();
        setup(job);
        const std::optional<ValidationFailure> failure = ValidateProductionLabel(QStringLiteral("data_base"), job);
        if (message == QLatin1String("pass")) {
            // If a pass row unexpectedly fails, the failure's message is printed to make the cause
            // visible.
            QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        QCOMPARE(failure->fontSize, font);
    }

    // An error in the traced balance is not caught: it ends the run.
    void tracedBalanceErrorIsNotCaught()
    {
        TEtiqueta job = goodBox();
        // A non-numeric trace id makes the balance query throw. The exception leaves
        // ValidateProductionLabel instead of being turned into a ValidationFailure.
        job.idRastreioOrigem = QStringLiteral("nenhum");
        QVERIFY_THROWS_EXCEPTION(std::exception, ValidateProductionLabel(QStringLiteral("data_base"), job));
    }

    // A generic order's item in state A is concluded once the boxes exceed its quantity with
    // tolerance (100 + 10 %); the label itself still passes.
    void genericOrderIsConcluded_data()
    {
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("state");
        // 108.5 + 2 = 110.5 kg is above 100 + 10 % = 110, so item 7201 moves to C.
        QTest::newRow("108.5 + 2 kg is above 110") << 2.0 << "KG" << "C";
        // 108.5 + 1.5 = 110 kg is not above 110, so the item stays A.
        QTest::newRow("108.5 + 1.5 kg is not") << 1.5 << "KG" << "A";
        // In units, boxes are counted instead of weighed: 2 existing boxes plus this one is 3, far
        // below 110, so the item stays A even with 50 kg.
        QTest::newRow("counted in units: 2 boxes + 1") << 50.0 << "U" << "A";
    }
    void genericOrderIsConcluded()
    {
        QFETCH(double, peso);
        QFETCH(QString, unit);
        // An earlier row may have concluded item 7201, so it is reset to A to keep each row
        // independent of the row order.
        testDb->exec(QStringLiteral("UPDATE velox_pcp.item_tabela_pcp SET situacao = 'A' WHERE id_item_tabela_pcp = 7201"));
        TEtiqueta job = goodBox();
        job.OrdemProducaoGenerica = true;
        job.idTabelaPcp = 7200;
        job.idItemTabelaPcp = 7201;
        job.pesoLiquido = peso;
        job.unidadeMedidaProduto = unit;
        // Concluding the order's item is a side effect. The label itself must still validate with
        // no failure.
        QVERIFY(!ValidateProductionLabel(QStringLiteral("data_base"), job));
        // QTEST compares the item state read back from the database with the row's "state" column.
        QTEST(testDb->scalar(QStringLiteral("SELECT situacao FROM velox_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 7201")),
            "state");
    }
};

// Runs the tests without a GUI application object, since only database access and Qt core types
// are involved.
QTEST_GUILESS_MAIN(ValidationTest)
#include "validation_test.moc"
