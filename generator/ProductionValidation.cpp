/*
 * Checks a production label before it is made, returning either the first failure as a message
 * with a font size or nothing when the label may go ahead. ValidateProductionLabel builds a
 * Validation over the alias and the job and calls run. run reads the server time once, then walks
 * the checks in a fixed order that depends on the job's flags, origin and operation, and stops at
 * the first failure. Query errors are handled check by check: the production-date, order-start and
 * yield checks let the label pass, a failed look-up counts as a missing value, scheduleItemState
 * reports the error text and tracedBalance lets errors propagate. concludeGenericOrder is the one
 * step that writes.
 */
#include "generator/ProductionValidation.h"

#include "generator/BoxNumber.h"
#include "generator/TEtiqueta.h"
#include "output/U_EtiquetaZPL.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "shell/Globals.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Line break inside the generator's validation messages.
const QString CR = QStringLiteral("\r");

// A value that converts to a number is shown with displayNumber; anything else goes through
// ColumnText.
QString numberText(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? text::displayNumber(d) : ColumnText(v);
}
// An invalid timestamp is shown as the date of DataHoraZero(), in the short date format.
QString dateText(const QDateTime& dt)
{
    return (dt.isValid() ? dt : DataHoraZero()).date().toString(shell::formatSettings().shortDateFormat);
}
// Always three decimals, e.g. 1.5 becomes "1.500 Kg".
QString kilograms(double v)
{
    return FormatNumberPattern(v, QStringLiteral("0.000")) + QStringLiteral(" Kg");
}
QString twoDecimals(double v) { return FormatNumberPattern(v, QStringLiteral("#####0.00")); }

// A look-up that gives null on any error.
QVariant lookupOrNull(const QString& table, const QString& column, const QString& key,
    const QString& condition, const QVariant& value)
{
    // Only std::exception is caught, and it turns into null, so callers cannot tell a missing row
    // from a failed query.
    try {
        return LookupValue(table, column, key, condition, value);
    } catch (const std::exception&) {
        return {};
    }
}

// Pieces the order may still put in boxes of the item's product: heads that came in times the
// item's traceability factor, minus the pieces already boxed for the product, for the other
// products of its group (each divided by its own item's factor, then times this one's) and for
// the products it is composed of.
const char* const kRemainingPieces = R"SQL(
WITH item AS (
  SELECT it.id_item_tabela_pcp, it.id_tabela_pcp, it.id_ordem_venda,
         it.fator_rastreabilidade_desossa AS fator, p.sequencial_produto, p.codigo_produto, p.id_grupo,
         t.data_programacao, t.codigo_empresa
    FROM velox_pcp.item_tabela_pcp it
    JOIN velox_ven.produto p ON p.sequencial_produto = it.sequencial_produto
    JOIN velox_pcp.tabela_pcp t ON t.id_tabela_pcp = it.id_tabela_pcp
   WHERE it.id_item_tabela_pcp = :ID_ITEM_TABELA_PCP AND p.codigo_produto = :CODIGO_PRODUTO),
lote AS (
  SELECT l.quantidade, lp.sequencial_produto, lp.codigo_produto, lp.id_grupo,
         li.fator_rastreabilidade_desossa AS fator
    FROM item
    JOIN velox_pcp.lote_entrada l ON l.id_tabela_pcp = item.id_tabela_pcp
    JOIN velox_ven.produto lp ON lp.sequencial_produto = l.sequencial_produto
    LEFT JOIN velox_pcp.item_tabela_pcp li ON li.id_item_tabela_pcp = l.id_item_tabela_pcp),
carcaca AS (
  SELECT cp.id_item_tabela_pcp, ra.resultado_classificacao
    FROM item
    JOIN velox_pec.carcaca_pesagem cp ON cp.id_item_tabela_pcp = item.id_item_tabela_pcp
    JOIN velox_pcp.linha_producao lp ON lp.id_linha_producao = cp.id_linha_producao AND lp.tipo_processo = 'M'
    JOIN velox_pec.lote_abate la ON la.id_lote_abate = cp.id_lote_abate
    JOIN velox_pec.ordem_compra_gado oc ON oc.id_ordem_compra_gado = la.id_ordem_compra_gado
     AND oc.data_abate = item.data_programacao AND oc.codigo_empresa = item.codigo_empresa
    JOIN velox_pec.registro_abate ra ON ra.id_registro_abate = cp.id_registro_abate)
SELECT /*PRG #8214*/ round(s.cabecas * s.fator - (s.saida_produto + s.saida_grupo + s.composicao), 2)
         AS quantidade_pc_restante
  FROM (
SELECT item.fator,
       (SELECT coalesce(sum(lote.quantidade), 0) FROM lote
         WHERE lote.sequencial_produto = item.sequencial_produto) AS saida_produto,
       round(coalesce((SELECT sum(CASE WHEN coalesce(lote.fator, 1) = 0 THEN lote.quantidade
                                       ELSE lote.quantidade / coalesce(lote.fator, 1) END)
                         FROM lote
                        WHERE lote.id_grupo = item.id_grupo AND lote.codigo_produto <> item.codigo_produto), 0)
             * item.fator, 2) AS saida_grupo,
       coalesce((SELECT max(x.pecas) FROM (
                   SELECT sum(lote.quantidade) AS pecas FROM lote
                     JOIN velox_pcp.familia_composicao_produto f
                       ON f.sequencial_produto = item.sequencial_produto AND f.id_grupo_composicao = lote.id_grupo
                    GROUP BY lote.sequencial_produto) x), 0)
       + coalesce((SELECT sum(lote.quantidade) FROM lote
                     JOIN velox_pcp.familia_composicao_produto f
                       ON f.id_grupo = item.id_grupo AND f.sequencial_produto_composicao = lote.sequencial_produto), 0)
         AS composicao,
       -- deboning weighings of the order (raw material of the group or not, all count)
       (SELECT count(*) FROM velox_pec.pesagem_desossa pd
          JOIN velox_pcp.ordem_producao op ON op.id_ordem_producao = pd.id_ordem_producao
          JOIN velox_pcp.linha_producao lp ON lp.id_linha_producao = pd.id_linha_producao
         WHERE op.id_tabela_pcp = item.id_tabela_pcp AND lp.tipo_processo = 'D')
       -- carcasses whose classification the sales order's slaughter destination accepts
       + (SELECT count(*) FROM carcaca
            JOIN velox_ven.ordem_venda ov ON ov.id_ordem_venda = item.id_ordem_venda
            JOIN velox_pec.destino_abate d ON d.id_destino_abate = ov.id_destino_abate
           WHERE (d.modelo_rastreabilidade = 'N' AND carcaca.resultado_classificacao IN ('EX', 'NR'))
              OR (d.modelo_rastreabilidade IN ('S', 'B') AND carcaca.resultado_classificacao = 'EX'))
       -- without a sales order: once per internal-market destination of its own kind
       + (SELECT count(*) FROM carcaca
           CROSS JOIN velox_pec.destino_abate d
           WHERE item.id_ordem_venda IS NULL AND d.mercado_interno = 1 AND d.tipo_destino = 'D'
             AND ((d.modelo_rastreabilidade = 'N' AND carcaca.resultado_classificacao IN ('EX', 'NR'))
               OR (d.modelo_rastreabilidade IN ('S', 'B') AND carcaca.resultado_classificacao = 'EX')))
         AS cabecas
  FROM item) s
)SQL";

// Runs one validation pass over a job held by reference. now is set at the start of run and then
// used by the expiry and date-horizon checks.
class Validation {
public:
    Validation(const QString& alias, const TEtiqueta& job)
        : alias(alias)
        , job(job)
    {
    }

    std::optional<ValidationFailure> run();

private:
    // Both are references, so the alias and the job must outlive the Validation;
    // ValidateProductionLabel keeps it for one call only.
    const QString& alias;
    const TEtiqueta& job;
    QDateTime now;

    // Pairs the message with its fontSize; an empty message with 0 is also a failure.
    static std::optional<ValidationFailure> fail(const QString& message, int fontSize)
    {
        return ValidationFailure { message, fontSize };
    }

    std::optional<ValidationFailure> traceabilityPieces();
    std::optional<ValidationFailure> factoryCode();
    std::optional<ValidationFailure> boxData();
    std::optional<ValidationFailure> scheduleItemState();
    void concludeGenericOrder();
    std::optional<ValidationFailure> labelLanguage();
    std::optional<ValidationFailure> productionDateHorizon();
    std::optional<ValidationFailure> orderStarted();
    std::optional<ValidationFailure> yieldParameter();
    std::optional<ValidationFailure> tracedBalance();
};

// The checks run in a fixed order, and the first failure returned stops the pass.
std::optional<ValidationFailure> Validation::run()
{
    // One server time serves every check in the pass.
    now = GetServerDateTime();
    if (job.validaPcPrdRastreabilidade)
        if (auto f = traceabilityPieces())
            return f;

    // Origin "T" only checks the factory code. Other origins check the box data, except operations
    // "RE" and "RP", which skip both checks.
    if (job.origemProcessoLinha == QLatin1String("T")) {
        if (auto f = factoryCode())
            return f;
    } else if (job.operacaoProcessoTela != QLatin1String("RE")
        && job.operacaoProcessoTela != QLatin1String("RP")) {
        if (auto f = boxData())
            return f;
    }

    if (job.validarDataValidade)
        if (auto f = productionDateHorizon())
            return f;
    // Checked whatever validarDataValidade says. An invalid expiry becomes DataHoraZero(), and any
    // expiry earlier than the server time fails with size 20.
    const QDateTime expiry = job.dataValidade.isValid() ? job.dataValidade : DataHoraZero();
    if (expiry < now)
        return fail(QCoreApplication::translate("ProductionValidation", "Data de Validade(%1) inválida!!")
                        .arg(dateText(expiry)),
            20);
    // The order-start check needs yield in use and origin "D", and is skipped for operation "RE".
    if (job.utilizaRendimento && job.origemProcessoLinha == QLatin1String("D")
        && job.operacaoProcessoTela != QLatin1String("RE"))
        if (auto f = orderStarted())
            return f;
    // The yield-parameter check runs only for a production box, producao == 1.
    if (job.utilizaRendimento && job.origemProcessoLinha == QLatin1String("D") && job.producao == 1)
        if (auto f = yieldParameter())
            return f;
    // Runs whenever the job carries a traced origin, whatever its origin or operation.
    if (!job.idRastreioOrigem.isNull())
        if (auto f = tracedBalance())
            return f;
    return std::nullopt;
}

std::optional<ValidationFailure> Validation::traceabilityPieces()
{
    QVariant remaining;
    try {
        db::Query q(alias, QString::fromUtf8(kRemainingPieces));
        q.bind(QStringLiteral("ID_ITEM_TABELA_PCP"), job.idItemTabelaPcp, db::Type::Float);
        q.bindText(QStringLiteral("CODIGO_PRODUTO"), job.codigoProduto);
        q.open();
        // A null result converts to 0 below, so any positive piece count then fails.
        remaining = q.field(QStringLiteral("QUANTIDADE_PC_RESTANTE")).value();
    } catch (const std::exception&) {
        return fail(QString(), 0); // a failure nobody is told about
    }
    // For example, 10.5 pieces remaining and 11 given fails; exactly 10.5 passes.
    if (job.qtdPC > remaining.toDouble())
        return fail(
            QCoreApplication::translate("ProductionValidation", "Rastreabilidade Ativada para esta OP!") + CR
                + CR
                + QCoreApplication::translate("ProductionValidation",
                    "Quantidade de Peças informada (%1) ultrapassou a quantidade restante "
                    "possível(%2) em Relação a Matéria Prima que Entrou na Produção!")
                      .arg(job.qtdPC)
                      .arg(ColumnText(remaining)),
            18);
    return std::nullopt;
}

std::optional<ValidationFailure> Validation::factoryCode()
{
    // The factory code is only needed when the job prints it on the barcode.
    if (job.imprimeCodigoFabricaCodBar && job.codigoFabricaCodBar.isEmpty())
        return fail(QCoreApplication::translate("ProductionValidation",
                        "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de "
                        "Produção! Linha código => %1")
                        .arg(numberText(job.idLinhaProducao)),
            20);
    return std::nullopt;
}

std::optional<ValidationFailure> Validation::boxData()
{
    // A look-up error counts as not found, so an unreachable table reports the order or lot as
    // missing.
    const QVariant order = lookupOrNull(QStringLiteral("VELOX_PCP.TABELA_PCP"),
        QStringLiteral("ID_TABELA_PCP"), QStringLiteral("ID_TABELA_PCP"), QString(), job.idTabelaPcp);
    const QVariant lot = lookupOrNull(QStringLiteral("VELOX_PCP.PARAMETRO_LOTE"),
        QStringLiteral("Numero_Lote"), QStringLiteral("Numero_Lote"), QString(), job.numeroLote);

    if (order.isNull())
        return fail(QCoreApplication::translate("ProductionValidation", "Ordem de Produção não informada!")
                + CR + QCoreApplication::translate("ProductionValidation", "É necessário Informar!"),
            24);
    if (lot.isNull())
        return fail(QCoreApplication::translate("ProductionValidation", "Informe o Lote!"), 35);
    if (job.codigoProduto.trimmed().isEmpty())
        return fail(QCoreApplication::translate("ProductionValidation", "Informe o Produto!"), 35);
    // Only exactly zero fails here; the piece limits below are checked only when their flags are
    // set.
    if (job.qtdPC == 0)
        return fail(
            QCoreApplication::translate("ProductionValidation", "Informe a Quantidade de Peças!"), 35);
    // Zero tare passes; only a negative one fails.
    if (job.validaTara && job.tara < 0)
        return fail(
            QCoreApplication::translate("ProductionValidation", "Tara inválida, não pode ser negativa!"), 30);
    if (job.validaPeso && job.pesoLiquido == 0)
        return fail(QCoreApplication::translate("ProductionValidation", "Peso inválido!") + CR
                + QCoreApplication::translate("ProductionValidation", "Peso 0(zerado)!"),
            30);
    // The limits are inclusive: with a minimum of 6, 6 pieces pass and 5 fail.
    if (job.validaQtdMinima && job.qtdPC < job.qtdPcMinima)
        return fail(QCoreApplication::translate("ProductionValidation",
                        "Quantidade inferior à quantidade mínima exigida para cada caixa!")
                + CR
                + QCoreApplication::translate("ProductionValidation", "( Mínimo: %1 )").arg(job.qtdPcMinima),
            20);
    if (job.validaQtdMaxima && job.qtdPC > job.qtdPcMaxima)
        return fail(QCoreApplication::translate("ProductionValidation",
                        "Quantidade superior à quantidade máxima permitida para cada caixa! "
                        "( Máximo: %1 )")
                        .arg(job.qtdPcMaxima),
            20);
    // The schedule item is checked before a generic order may be concluded.
    if (auto f = scheduleItemState())
        return f;
    // The generic order may be concluded here even when a later check still fails the label.
    if (job.OrdemProducaoGenerica)
        concludeGenericOrder();
    if (job.validaIdiomaProduto)
        if (auto f = labelLanguage())
            return f;
    // Both bounds are inclusive: a weight equal to pesoMinimo or pesoMaximo passes.
    if (job.validaPesoMinimoMaximo && (job.pesoLiquido > job.pesoMaximo || job.pesoLiquido < job.pesoMinimo))
        return fail(QCoreApplication::translate("ProductionValidation", "Peso inválido!") + CR
                + QCoreApplication::translate("ProductionValidation", "Deve estar entre %1 e %2")
                      .arg(kilograms(job.pesoMinimo), kilograms(job.pesoMaximo)),
            23);
    return std::nullopt;
}

std::optional<ValidationFailure> Validation::scheduleItemState()
{
    QString state;
    double produced = 0;
    try {
        db::Query q(alias,
            QStringLiteral(
                "SELECT /*PRG #8214*/ i.situacao, i.quantidade_produzida "
                "FROM velox_pcp.item_tabela_pcp i "
                "JOIN velox_ven.produto p ON p.sequencial_produto = i.sequencial_produto "
                "WHERE i.id_item_tabela_pcp = :id_item_tabela_pcp AND p.codigo_produto = :codigo_produto"));
        q.bind(QStringLiteral("id_item_tabela_pcp"), job.idItemTabelaPcp, db::Type::Float);
        q.bindText(QStringLiteral("codigo_produto"), job.codigoProduto);
        q.open();
        // Without a matching row the state stays empty and the produced quantity stays 0, so the
        // item passes.
        if (!q.eof()) {
            state = q.field(QStringLiteral("SITUACAO")).toString();
            produced = q.field(QStringLiteral("QUANTIDADE_PRODUZIDA")).toDouble();
        }
    } catch (const std::exception& e) {
        // A query error fails the label with the error's own text at size 12.
        return fail(app::messageOf(e), 12);
    }
    // States "P" and "C" block the label; any other state goes on.
    if (state == QLatin1String("P"))
        return fail(QCoreApplication::translate("ProductionValidation", "Item em Pausa!"), 35);
    if (state == QLatin1String("C"))
        return fail(QCoreApplication::translate("ProductionValidation", "Item já concluído!"), 35);
    // Any manually produced quantity above 0 blocks the label for this product and order.
    if (produced > 0)
        return fail(QCoreApplication::translate("ProductionValidation",
                        "Operação não permitida! Já existe lançamento de produção manual para este "
                        "produto %1 e OP %2 !")
                        .arg(job.codigoProduto, numberText(job.idTabelaPcp)),
            18);
    return std::nullopt;
}

// Concludes the schedule item when this box would take it past its target plus tolerance. Errors
// are ignored.
void Validation::concludeGenericOrder()
{
    try {
        // The target is quantidade_produzir plus its tolerance percentage, e.g. 100 with 5 gives
        // 105. Lots are counted and weighed only for this item and product.
        db::Query q(alias,
            QStringLiteral("SELECT /*PRG #8214*/ count(*) AS quantidade, sum(l.peso) AS peso, i.situacao, "
                           "i.quantidade_produzir + i.quantidade_produzir * coalesce(i.tolerancia, 0) / 100 "
                           "AS quantidade_produzir "
                           "FROM velox_pcp.lote_entrada l "
                           "JOIN velox_ven.produto p ON p.sequencial_produto = l.sequencial_produto "
                           "JOIN velox_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = l.id_item_tabela_pcp "
                           "WHERE l.id_tabela_pcp = :id_tabela_pcp AND p.codigo_produto = :codigo_produto "
                           "AND l.id_item_tabela_pcp = :id_item_tabela_pcp AND i.id_item_tabela_pcp = "
                           ":id_item_tabela_pcp "
                           "GROUP BY i.situacao, i.quantidade_produzir, i.tolerancia"));
        q.bind(QStringLiteral("id_tabela_pcp"), job.idTabelaPcp, db::Type::Float);
        q.bindText(QStringLiteral("codigo_produto"), job.codigoProduto);
        q.bind(QStringLiteral("id_item_tabela_pcp"), job.idItemTabelaPcp, db::Type::Float);
        q.open();
        // With no lots yet there is no row, so nothing is concluded; only state "A" is considered.
        if (q.eof() || q.field(QStringLiteral("SITUACAO")).toString() != QLatin1String("A"))
            return;
        // Unit "U" counts boxes, adding 1 for this box; any other unit adds this box's net weight
        // to the summed weight.
        const double produced = job.unidadeMedidaProduto == QLatin1String("U")
            ? q.field(QStringLiteral("QUANTIDADE")).toDouble() + 1
            : q.field(QStringLiteral("PESO")).toDouble() + job.pesoLiquido;
        // Strictly greater: with a target of 105 and 105 boxes counted, this box makes 106 and
        // concludes the item; with 104 counted it does not.
        if (produced > q.field(QStringLiteral("QUANTIDADE_PRODUZIR")).toDouble()) {
            db::Query conclude(alias,
                QStringLiteral("UPDATE /*PRG #8214*/ velox_pcp.item_tabela_pcp SET situacao = 'C' "
                               "WHERE id_item_tabela_pcp = :id_item_tabela_pcp "
                               "AND sequencial_produto = :sequencial_produto"));
            conclude.bind(QStringLiteral("id_item_tabela_pcp"), job.idItemTabelaPcp, db::Type::Float);
            conclude.bindFloat(QStringLiteral("sequencial_produto"), job.sequencialProduto);
            conclude.exec();
        }
    } catch (const std::exception&) {
        // the label is made either way
    }
}

std::optional<ValidationFailure> Validation::labelLanguage()
{
    // The language is a number of the job, written into the condition as such.
    bool isNumber = false;
    // The conversion only decides whether the condition can be built.
    const double language = job.idIdioma.toDouble(&isNumber);
    QVariant description;
    // A non-numeric or infinite language leaves the description null, so the label fails.
    if (isNumber && std::isfinite(language))
        description = lookupOrNull(QStringLiteral("VELOX_VEN.PRODUTO_PCP"), QStringLiteral("DESCRICAO"),
            QStringLiteral("SEQUENCIAL_PRODUTO"),
            QStringLiteral("ID_IDIOMA = ") + QString::number(language, 'g', 17), job.sequencialProduto);
    if (description.isNull())
        return fail(QCoreApplication::translate(
                        "ProductionValidation", "Idioma não cadastrado para o produto selecionado!"),
            20);
    return std::nullopt;
}

std::optional<ValidationFailure> Validation::productionDateHorizon()
{
    try {
        db::Query q(alias,
            QStringLiteral("SELECT /*PRG #8214*/ coalesce(m.dias_futuros_estoque, 0) AS dias_futuros_estoque "
                           "FROM velox_ven.produto p "
                           "JOIN velox_mat.almoxarifado a ON a.codigo_almoxarifado = p.codigo_almoxarifado "
                           "JOIN velox_mat.parametro_materiais m ON m.codigo_empresa = a.codigo_empresa "
                           "WHERE p.codigo_produto = :codigo_produto"));
        q.bindText(QStringLiteral("codigo_produto"), job.codigoProduto);
        q.open();
        // A product without a materials parameter row passes.
        if (q.eof())
            return std::nullopt;
        const double days = q.field(QStringLiteral("DIAS_FUTUROS_ESTOQUE")).toDouble();
        // Days are turned into milliseconds and rounded, so 0.5 moves the limit 12 hours ahead;
        // only the date of the result is kept.
        const QDate limit = now.addMSecs(qint64(std::llround(days * 86400000.0))).date();
        const QDateTime production = job.dataProducao.isValid() ? job.dataProducao : DataHoraZero();
        // Dates alone are compared, so a production later on the limit date itself passes.
        if (production.date() > limit)
            return fail(QCoreApplication::translate("ProductionValidation", "Data de Produção(%1) inválida!!")
                            .arg(dateText(production))
                    + CR
                    + QCoreApplication::translate("ProductionValidation",
                        "A maior data possível setada nos parâmetros de Materiais (parâmetro "
                        "\"Dias Futuro Estoque\") é %1.")
                          .arg(limit.toString(shell::formatSettings().shortDateFormat))
                    + CR
                    + QCoreApplication::translate("ProductionValidation",
                        "Altere o parâmetro ou modifique a data de produção na Ordem de Produção."),
                20);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<ValidationFailure> Validation::orderStarted()
{
    try {
        db::Query q(alias,
            QStringLiteral(
                "SELECT /*PRG #8214*/ substr(velox_pcp.pkg_historico_horas_tabela_pcp_situacao_tabela_pcp("
                ":id_tabela_pcp), 1, 30) AS situacao"));
        q.bind(QStringLiteral("id_tabela_pcp"), job.idTabelaPcp, db::Type::Float);
        q.open();
        // The status is cut to 30 characters and must equal "Iniciada" exactly. A query error
        // skips the check.
        if (q.field(QStringLiteral("SITUACAO")).toString() != QLatin1String("Iniciada"))
            return fail(QCoreApplication::translate("ProductionValidation",
                            "Ordem de Produção não Iniciada pelo Controle de Produção!"),
                25);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// Passes when any product shares a material with a raw-material family of the product's family;
// LIMIT 1 only tests that one exists.
std::optional<ValidationFailure> Validation::yieldParameter()
{
    try {
        db::Query q(alias,
            QStringLiteral("SELECT /*PRG #8214*/ 1 AS existe FROM velox_ven.produto p "
                           "JOIN velox_ven.grupo g ON g.id_grupo = p.id_grupo "
                           "JOIN velox_ven.familia f ON f.id_familia = g.id_familia "
                           "JOIN velox_pcp.familia_materia_prima fm ON fm.id_familia = f.id_familia "
                           "JOIN velox_mat.material m ON m.codigo_material = fm.codigo_material "
                           "JOIN velox_ven.produto mp ON mp.codigo_material = m.codigo_material "
                           "WHERE p.sequencial_produto = :sequencial_produto LIMIT 1"));
        q.bindFloat(QStringLiteral("sequencial_produto"), job.sequencialProduto);
        q.open();
        if (q.eof())
            return fail(QCoreApplication::translate("ProductionValidation", "Rendimento ativado!!!") + CR
                    + QCoreApplication::translate("ProductionValidation",
                        "Produto %1 não possui \"parâmetro de rendimento\" cadastrado.")
                          .arg(job.codigoProduto.trimmed())
                    + CR + QCoreApplication::translate("ProductionValidation", "Processo abortado!"),
                25);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<ValidationFailure> Validation::tracedBalance()
{
    bool isNumber = false;
    // An id that does not convert to a number throws app::Error instead of returning a failure.
    const double id = job.idRastreioOrigem.toDouble(&isNumber);
    if (!isNumber)
        throw app::Error(
            QCoreApplication::translate("ProductionValidation", "Rastreio de origem inválido: %1")
                .arg(ColumnText(job.idRastreioOrigem)));
    // The balance is read on Data_Base, not on the validation's alias.
    const TRastreioOrigem balance = LoadTracedReceiptBalance(id);
    // Only a unit of "KG", in any case, is checked; other units pass. When no receipt row is
    // found, the unit is empty and the check passes too.
    if (job.pesoLiquido > balance.saldoProduzir && balance.unidadeMedida.toUpper() == QLatin1String("KG"))
        return fail(QCoreApplication::translate("ProductionValidation",
                        "Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: "
                        "%1 Kg, Quantidade Produzida %2 Kg. Ordem de Recebimento %3 de %4 ID. Rastreio: %5")
                        .arg(twoDecimals(balance.pesoRecepcionado), twoDecimals(balance.pesoProduzido),
                            numberText(balance.idOrdemRecebimento), dateText(balance.dataRecebimento),
                            numberText(id)),
            18);
    return std::nullopt;
}

} // namespace

// The inner join with lote_entrada means a traced receipt without lots returns no row, and then a
// default TRastreioOrigem.
TRastreioOrigem LoadTracedReceiptBalance(double idRastreioOrigem)
{
    // Received: the receipt's own lots; produced: production output drawn from it, returns apart.
    db::Query q(QStringLiteral("Data_Base"),
        QStringLiteral(
            "SELECT /*PRG #8214*/ r.id_recepcao_produto AS id_ordemrecebimento, r.data_recepcao, "
            "p.codigo_unidade_medida, ri.id_recepcao_item_rastreado, "
            "coalesce(sum(CASE WHEN l.id_item_recepcao_produto IS NOT NULL THEN l.peso END), 0) AS "
            "recepcionado, "
            "coalesce(sum(CASE WHEN l.id_item_recepcao_produto IS NULL AND l.id_tabela_pcp IS NOT NULL "
            "AND l.id_item_lote_devolucao IS NULL THEN l.peso END), 0) AS produzido "
            "FROM velox_pcp.recepcao_item_rastreado ri "
            "JOIN velox_ven.recepcao_produto r ON r.id_recepcao_produto = ri.id_recepcao_produto "
            "JOIN velox_ven.produto p ON p.sequencial_produto = ri.sequencial_produto "
            "JOIN velox_pcp.lote_entrada l ON l.id_rastreio_origem = ri.id_recepcao_item_rastreado "
            "WHERE ri.id_recepcao_item_rastreado = :id_recepcao_item_rastreado "
            "AND coalesce(ri.ignorar_recepcao, 0) = 0 "
            "GROUP BY ri.id_recepcao_item_rastreado, r.id_recepcao_produto, r.data_recepcao, "
            "p.codigo_unidade_medida"));
    // Any database error here propagates to the caller.
    q.bindFloat(QStringLiteral("id_recepcao_item_rastreado"), idRastreioOrigem);
    q.open();
    TRastreioOrigem r;
    if (q.eof())
        return r;
    r.idOrdemRecebimento = q.field(QStringLiteral("ID_ORDEMRECEBIMENTO")).toDouble();
    r.dataRecebimento = q.field(QStringLiteral("DATA_RECEPCAO")).toDateTime();
    r.idRastreioOrigem = q.field(QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO")).toDouble();
    r.pesoRecepcionado = q.field(QStringLiteral("RECEPCIONADO")).toDouble();
    r.pesoProduzido = q.field(QStringLiteral("PRODUZIDO")).toDouble();
    // Worked on the client, e.g. 500 kg received and 320 kg produced leave 180 kg; return lots
    // count in neither sum.
    r.saldoProduzir = r.pesoRecepcionado - r.pesoProduzido;
    r.unidadeMedida = q.field(QStringLiteral("CODIGO_UNIDADE_MEDIDA")).toString();
    return r;
}

std::optional<ValidationFailure> ValidateProductionLabel(const QString& alias, const TEtiqueta& job)
{
    // The Validation temporary lives only for this call, which keeps its references valid.
    return Validation(alias, job).run();
}
