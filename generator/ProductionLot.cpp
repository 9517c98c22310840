/*
 * Writes the records of one finished box to the database. CreateProductionLot draws the lot id
 * into the job, inserts the lot row, and then may mark a reprocessed earlier lot, link internal
 * labels and write an automatic-production row. LinkSlaughterLots and AssignShelfSlot come later
 * and find the lot through job.idLoteEntradaGerado or the box number, so they need the lot
 * inserted first. MarkSlaughterRecordPrinted and MarkSecondCopy flag rows when a label is printed.
 * MarkSecondCopy returns exactly what it changed, so UndoSecondCopy can put back only those rows.
 * Several steps run their statements inside one database.atomically call.
 */
#include "generator/ProductionLot.h"

#include "generator/BoxNumber.h"
#include "generator/TEtiqueta.h"
#include "output/U_EtiquetaZPL.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "shell/SharedRoutines.h"

#include <QStringList>

namespace production {

namespace {

    // A number of the job, or NULL when it is 0.
    QVariant nullWhenZero(double v) { return v != 0 ? QVariant(v) : QVariant(); }
    // A variant number of the job, or NULL when it is 0 or null.
    QVariant nullWhenZero(const QVariant& v)
    {
        // Null stays null without any numeric test.
        if (v.isNull())
            return {};
        bool isNumber = false;
        // The conversion is used only to tell whether the value is a number.
        const double d = v.toDouble(&isNumber);
        // Only a numeric zero becomes null: QVariant("0") gives NULL, while a non-numeric text
        // passes through unchanged.
        return isNumber && d == 0 ? QVariant() : v;
    }

    // The columns and placeholders pair by name. data_producao, data_validade and data_impressa
    // are cut to the day on the server, while data_abate and data_congelamento are stored as
    // bound.
    const char* const kInsertLot = R"SQL(
INSERT /*PRG #8214*/ INTO velox_pcp.lote_entrada
  (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,
   especie_movimento, id_parametro_lote, data_validade, quantidade, tipo_embalagem, tara_total,
   reimpressao, producao, reprocessamento, tara_embalagem, tara_caixa, id_tabela_pcp, id_idioma,
   id_item_tabela_pcp, data_impressa, data_abate, id_lote_anterior, data_congelamento, sexo,
   codigo_sif, id_local_producao, id_linha_producao, id_ordem_venda, id_pallet, nome_terminal,
   peso_padrao_real, ID_PROCESSO, AGRUPARPROCESSO, UTILIZA_PROCESSO_PRODUCAO, QTDE_VARA,
   ID_RECIPIENTE_INDUSTRIAL, TARA_TOTAL_VARA, PESO_RECIPIENTE, ID_RECEPCAO_ORIGEM, ID_RASTREIO_ORIGEM)
VALUES
  (:id_lote_entrada, :numero_caixa, date_trunc('day', CAST(:data_producao AS timestamp)),
   :sequencial_produto, :peso, :tipo_movimento, :especie_movimento, :id_parametro_lote,
   date_trunc('day', CAST(:data_validade AS timestamp)), :quantidade, :tipo_embalagem, :tara_total,
   :reimpressao, :producao, :reprocessamento, :tara_embalagem, :tara_caixa, :id_tabela_pcp,
   :id_idioma, :id_item_tabela_pcp, date_trunc('day', CAST(:data_impressa AS timestamp)), :data_abate,
   :id_lote_anterior, :data_congelamento, :sexo, :codigo_sif, :id_local_producao, :id_linha_producao,
   :id_ordem_venda, :id_pallet, :nome_terminal, :peso_padrao_real, :ID_PROCESSO, :AGRUPARPROCESSO,
   :UTILIZA_PROCESSO_PRODUCAO, :QTDE_VARA, :ID_RECIPIENTE_INDUSTRIAL, :TARA_TOTAL_VARA,
   :PESO_RECIPIENTE, :ID_RECEPCAO_ORIGEM, :ID_RASTREIO_ORIGEM)
)SQL";

    // Binds every column of the lot from the job. Each lambda fixes the column's type, so a null
    // value is still sent with a type.
    void insertLot(db::Database& database, const TEtiqueta& job)
    {
        using T = db::Type;
        db::Query q(database, QString::fromUtf8(kInsertLot));
        // Ids, weights and codes go through here as Float, whether the variant holds a number or
        // is null.
        const auto num
            = [&q](const char* name, const QVariant& v) { q.bind(QString::fromLatin1(name), v, T::Float); };
        // Counters and flags held as qint32 in the job bind as integers.
        const auto integer = [&q](const char* name, qint32 v) { q.bindInt(QString::fromLatin1(name), v); };
        const auto text
            = [&q](const char* name, const QVariant& v) { q.bind(QString::fromLatin1(name), v, T::Text); };
        // An invalid QDateTime is replaced by DataHoraZero(), so an invalid timestamp is never
        // bound.
        const auto stamp = [&q](const char* name, const QDateTime& v) {
            q.bindDateTime(QString::fromLatin1(name), v.isValid() ? v : DataHoraZero());
        };
        // CreateProductionLot must have stored the drawn id here before insertLot runs; the later
        // steps read the same field.
        num("id_lote_entrada", job.idLoteEntradaGerado);
        text("numero_caixa", job.numeroCaixa);
        stamp("data_producao", job.dataProducao);
        num("sequencial_produto", job.sequencialProduto);
        num("peso", job.pesoLiquido);
        num("tipo_movimento", job.tipoMovimento);
        text("especie_movimento", job.especieMovimento);
        num("id_parametro_lote", job.idParametroLote);
        stamp("data_validade", job.dataValidade);
        integer("quantidade", job.qtdPC);
        // An empty packaging type reads 0; a null one stays null.
        num("tipo_embalagem", job.tipoEmbalagem.isValid() ? job.tipoEmbalagem : QVariant(0.0));
        num("tara_total", job.tara);
        integer("reimpressao", job.reimpressao);
        integer("producao", job.producao);
        integer("reprocessamento", job.reprocessamento);
        num("tara_embalagem", job.taraEmbalagem);
        num("tara_caixa", job.taraCaixa);
        num("id_tabela_pcp", job.idTabelaPcp);
        // The language as the job holds it: a number or a text.
        bool languageIsNumber = false;
        // The converted value is discarded; only the success flag is kept.
        job.idIdioma.toDouble(&languageIsNumber);
        // The type follows the content: a numeric language binds as Float, and anything else binds
        // as Text.
        q.bind(QStringLiteral("id_idioma"), job.idIdioma, languageIsNumber ? T::Float : T::Text);
        num("id_item_tabela_pcp", job.idItemTabelaPcp);
        stamp("data_impressa", job.dataImpressa);
        q.bind(QStringLiteral("data_abate"), job.dataAbate, T::Date);
        num("id_lote_anterior", job.idLoteAnteriorRep);
        q.bind(QStringLiteral("data_congelamento"), job.dataCongelamento, T::Date);
        text("sexo", job.sexo);
        text("codigo_sif", job.codigoSif);
        num("id_local_producao", job.idLocalProducao);
        num("id_linha_producao", job.idLinhaProducao);
        num("id_ordem_venda", job.idOrdemVenda);
        num("id_pallet", job.idPallet);
        text("nome_terminal", job.nomeTerminal);
        // The overload is picked by the field's type. A weight or id of 0 is stored as NULL
        // instead of 0.
        num("peso_padrao_real", nullWhenZero(job.pesoPadraoReal));
        num("ID_PROCESSO", nullWhenZero(job.idProcesso));
        text("AGRUPARPROCESSO", job.agruparProcesso);
        // The boolean is stored as 1 or 0.
        num("UTILIZA_PROCESSO_PRODUCAO", job.utilizaProcessoProducao ? 1.0 : 0.0);
        num("QTDE_VARA", job.qtdeVara);
        num("ID_RECIPIENTE_INDUSTRIAL", nullWhenZero(job.idRecipienteIndustrial));
        num("TARA_TOTAL_VARA", job.taraTotalVara);
        num("PESO_RECIPIENTE", job.pesoRecipiente);
        num("ID_RECEPCAO_ORIGEM", nullWhenZero(job.idRecepcaoOrigem));
        num("ID_RASTREIO_ORIGEM", nullWhenZero(job.idRastreioOrigem));
        // Any database error propagates to the caller; nothing here catches it.
        q.exec();
    }

    // The earlier lot that the box reprocesses, read with its product and the product's material
    // (its warehouse when the lot has none), is marked reprocessed and cancelled, and then leaves
    // the stock: one current-account movement out. A lot that the read does not find is left
    // alone. True when done.
    bool recordReprocessing(db::Database& database, const TEtiqueta& job)
    {
        // Stays false when the earlier lot is not found, so the caller can tell a missing lot from
        // a recorded one.
        bool recorded = false;
        // The read, the update and the stock movement all run inside this single atomically call.
        database.atomically([&] {
            db::Query earlier(database,
                QStringLiteral(
                    "SELECT /*PRG #8214*/ l.id_lote_entrada, l.sequencial_produto, "
                    "coalesce(l.codigo_almoxarifado, m.codigo_almoxarifado) AS codigo_almoxarifado, "
                    "l.numero_caixa, l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento "
                    "FROM velox_pcp.lote_entrada l "
                    "JOIN velox_ven.produto p ON p.sequencial_produto = l.sequencial_produto "
                    "JOIN velox_mat.material m ON m.codigo_material = p.codigo_material "
                    "WHERE l.id_lote_entrada = :id_lote_entrada"));
            // The earlier lot is looked up by job.idLoteAnteriorRep, not by the new lot's id.
            earlier.bind(QStringLiteral("id_lote_entrada"), job.idLoteAnteriorRep, db::Type::Float);
            earlier.open();
            // Returning here leaves recorded false and writes nothing.
            if (earlier.rowCount() == 0)
                return;
            db::Query mark(database,
                QStringLiteral(
                    "UPDATE /*PRG #8214*/ VELOX_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 1, CANCELADO = 1 "
                    "WHERE ID_LOTE_ENTRADA = :id_lote_entrada"));
            // Uses the id read back in column 0 of the SELECT, so the column order of that query
            // matters.
            mark.bind(QStringLiteral("id_lote_entrada"), earlier.field(0).value(), db::Type::Float);
            mark.exec();
            db::Query out(database,
                QStringLiteral(
                    "SELECT /*PRG #8214*/ velox_pcp.pkg_conta_corrente_lote_incluir(:id_lote_entrada, NULL, "
                    "NULL, NULL, NULL, NULL, :sequencial_produto, :codigo_almoxarifado, :numero_caixa, "
                    ":data_producao, :peso, :id_lote_entrada, :tipo_movimento, :especie_movimento, NULL, "
                    "'S', 0)"));
            // Each SELECT column alias matches a placeholder of the function call, so every column
            // binds by name with its own type. id_lote_entrada appears twice in the call, and both
            // uses get the same value.
            for (int c = 0; c < earlier.fieldCount(); ++c)
                out.bind(earlier.fieldName(c), earlier.field(c).value(), earlier.fieldType(c));
            // Opened rather than executed, because the function call is a SELECT that returns a
            // row.
            out.open();
            // Set only after all three statements ran without throwing.
            recorded = true;
        });
        return recorded;
    }

    // Points every row of the job's internal-label data set at the new lot.
    void linkInternalLabels(db::Database& database, const TEtiqueta& job)
    {
        TCallerDataSet* labels = job.Q_EtiquetaInterna;
        // With no data set, or a closed one, no label is linked.
        if (!labels || !labels->IsOpen())
            return;
        db::Query link(database,
            QStringLiteral(
                "UPDATE /*PRG #8214*/ VELOX_PCP.ETIQUETA_INTERNA SET ID_LOTE_ENTRADA = :id_lote_entrada "
                "WHERE ID_ETIQUETA_INTERNA = :ID_ETIQUETA_INTERNA"));
        // The lot id is bound once; only the label id changes from row to row.
        link.bind(QStringLiteral("id_lote_entrada"), job.idLoteEntradaGerado, db::Type::Float);
        // Starts from the first row, whatever the current position was, and runs one UPDATE per
        // label.
        for (labels->First(); !labels->Eof(); labels->Next()) {
            link.bind(QStringLiteral("ID_ETIQUETA_INTERNA"), labels->FieldValue(QStringLiteral("ID")),
                db::Type::Float);
            link.exec();
        }
        // Closing and reopening leaves the data set open again after the loop has walked it to its
        // end.
        labels->Close();
        labels->Open();
    }

    void recordAutomaticProduction(db::Database& database, const TEtiqueta& job)
    {
        // Draws the row's id with this database's own query on the alias, unlike the lot id, which
        // comes from NextSequenceValue.
        db::Query next(database,
            QStringLiteral("SELECT /*PRG #8214*/ nextval('velox_pcp.sq_producao_automatica') AS "
                           "id_producao_automatica"));
        next.open();
        db::Query q(database,
            QStringLiteral(
                "INSERT /*PRG #8214*/ INTO velox_pcp.producao_automatica (id_producao_automatica, "
                "id_linha_producao, "
                "id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, "
                "mensagem_erro, id_tabela_pcp, origem_automatica) "
                "VALUES (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, "
                ":data_producao, localtimestamp(0), upper(session_user), :string_plc, :mensagem_erro, "
                ":id_tabela_pcp, 0)"));
        // Column 0 of the nextval query holds the new id.
        q.bind(QStringLiteral("id_producao_automatica"), next.field(0).value(), db::Type::Float);
        q.bindFloat(QStringLiteral("id_linha_producao"), job.idLinhaProducao);
        q.bindFloat(QStringLiteral("id_pre_etiqueta"), job.PreEtiquetaID);
        q.bind(QStringLiteral("id_lote_entrada"), job.idLoteEntradaGerado, db::Type::Float);
        // Only the date is kept; an invalid production timestamp binds an invalid QDate instead.
        q.bind(QStringLiteral("data_producao"),
            job.dataProducao.isValid() ? job.dataProducao.date() : QDate(), db::Type::Date);
        // Built by AutomaticProductionText from the reading, the pieces and the net weight.
        q.bindText(QStringLiteral("string_plc"), AutomaticProductionText(job));
        q.bindText(
            QStringLiteral("mensagem_erro"), QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
        q.bind(QStringLiteral("id_tabela_pcp"), job.idTabelaPcp, db::Type::Float);
        q.exec();
    }

    // Chooses the slot for a box among the shelves of one family (the condition on p): once a
    // shelf number has its last slot (highest id) taken, the lowest free slot of each shelf
    // number; before that, the free slots one position after the highest taken one. The first by
    // aisle and shelf number is taken, and only while it is still free.
    QString placementStatement(const QString& family)
    {
        // %1 is replaced by the family condition. Worked example: if slot orders 1 and 2 are taken
        // and no shelf number's last slot is, cheia is false and seguinte is 3, so the first free
        // slot with order 3 by aisle and shelf is chosen. If no slot matches, the subquery yields
        // NULL, the UPDATE touches no row and the box stays unplaced without an error.
        return QStringLiteral(R"SQL(
WITH familia AS (
  SELECT s.id_item_prateleira, s.ordem, s.id_lote_entrada, p.numero_prateleira, p.corredor,
         max(s.id_item_prateleira) OVER (PARTITION BY p.numero_prateleira) AS ultimo,
         min(s.ordem) FILTER (WHERE s.id_lote_entrada IS NULL) OVER (PARTITION BY p.numero_prateleira) AS menor_livre
    FROM velox_pcp.item_prateleira s
    JOIN velox_pcp.prateleira p ON p.id_prateleira = s.id_prateleira
   WHERE %1),
estado AS MATERIALIZED ( -- once, whatever the planner thinks of the family's size
  SELECT coalesce(bool_or(id_lote_entrada IS NOT NULL AND id_item_prateleira = ultimo), false) AS cheia,
         coalesce(max(ordem) FILTER (WHERE id_lote_entrada IS NOT NULL), 0) + 1 AS seguinte
    FROM familia)
UPDATE /*PRG #8214*/ velox_pcp.item_prateleira s
   SET id_lote_entrada = (SELECT l.id_lote_entrada FROM velox_pcp.lote_entrada l
                           WHERE l.numero_caixa = :numero_caixa)
 WHERE s.id_item_prateleira = (SELECT f.id_item_prateleira FROM familia f CROSS JOIN estado e
                                WHERE f.id_lote_entrada IS NULL
                                  AND f.ordem = CASE WHEN e.cheia THEN f.menor_livre ELSE e.seguinte END
                                ORDER BY f.corredor, f.numero_prateleira, f.id_item_prateleira LIMIT 1)
   AND s.id_lote_entrada IS NULL
)SQL")
            .arg(family);
    }

    // The filter shared by both REGISTRO_ABATE updates. It is appended after their SET clauses and
    // binds the same three parameters through bindRecords.
    QString slaughterRecords()
    {
        return QStringLiteral(
            " WHERE substr(CRACHA, 1, 4) = substr(:CRACHA, 1, 4) AND DATA_ABATE = :DATA_ABATE "
            "AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    }

} // namespace

// The pieces use the pattern "00", so 5 becomes "05" and 12 stays "12". The weight is pesoLiquido
// times 1000 before ColumnText formats it, so 0.75 kg gives 750.
QString AutomaticProductionText(const TEtiqueta& job)
{
    return job.PreEtiquetasLeitura + QLatin1Char('%')
        + FormatNumberPattern(job.PreEtiquetaQtdePecas, QStringLiteral("00")) + QLatin1Char('%')
        + ColumnText(QVariant(job.pesoLiquido * 1000)) + QLatin1Char('g');
}

// The order matters: the id is drawn first because the insert, the reprocessing, the label links
// and the automatic row all read job.idLoteEntradaGerado. reprocessingRecorded is only assigned
// when reprocessing is asked for, so the caller must initialise it.
void CreateProductionLot(const QString& alias, TEtiqueta& job, bool& reprocessingRecorded)
{
    db::Database& database = db::Database::require(alias);
    // The id is drawn before any write, so it stays consumed even when the insert then throws.
    job.idLoteEntradaGerado = NextSequenceValue(QStringLiteral("velox_pcp.sq_lote_entrada"));
    insertLot(database, job);
    // Only a flag of exactly 1 triggers the reprocessing.
    if (job.reprocessamento == 1)
        reprocessingRecorded = recordReprocessing(database, job);
    linkInternalLabels(database, job);
    if (job.geraProducaoAutomatica)
        recordAutomaticProduction(database, job);
}

void LinkSlaughterLots(const QString& alias, TEtiqueta& job)
{
    // With no list there is nothing to link, and the job is left unchanged.
    if (!job.listaLoteAbate)
        return;
    // The list is the first label's: consumed now, whatever happens below.
    const TListaLoteAbate entries = std::move(*job.listaLoteAbate);
    // Resetting after the move means the job no longer holds a list, even if an insert below
    // throws.
    job.listaLoteAbate.reset();
    db::Database& database = db::Database::require(alias);
    // The conflict clause sums pieces for a pair of lot and slaughter lot already linked. For
    // example, two entries of one slaughter lot with 3 and 2 pieces leave one row with 5.
    db::Query link(database,
        QStringLiteral(
            "INSERT /*PRG #8214*/ INTO velox_pcp.lote_entrada_lote_abate "
            "(quantidade_peca, id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate) "
            "VALUES (:QUANTIDADE_PECA, :ID_LOTE_ENTRADA_LOTE_ABATE, :ID_LOTE_ENTRADA, :ID_LOTE_ABATE) "
            "ON CONFLICT (id_lote_entrada, id_lote_abate) DO UPDATE "
            "SET quantidade_peca = velox_pcp.lote_entrada_lote_abate.quantidade_peca "
            "+ EXCLUDED.quantidade_peca"));
    // The key of each entry is not used; each entry is written with one insert.
    for (const auto& [name, entry] : entries) {
        link.bind(QStringLiteral("QUANTIDADE_PECA"), entry.quantidadePeca, db::Type::Float);
        // A new id is drawn for every entry; when the insert hits a conflict, the existing row
        // keeps its own id.
        link.bindFloat(QStringLiteral("ID_LOTE_ENTRADA_LOTE_ABATE"),
            NextSequenceValue(QStringLiteral("VELOX_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE")));
        link.bind(QStringLiteral("ID_LOTE_ENTRADA"), job.idLoteEntradaGerado, db::Type::Float);
        link.bind(QStringLiteral("ID_LOTE_ABATE"), entry.idLoteAbate, db::Type::Float);
        link.exec();
    }
}

void AssignShelfSlot(const QString& alias, const TEtiqueta& job)
{
    // Only kinds "P" and "A" are placed; any other kind returns before the database is touched.
    const bool productShelves = job.tipoPrateleira == QLatin1String("P");
    if (!productShelves && job.tipoPrateleira != QLatin1String("A"))
        return;
    db::Database& database = db::Database::require(alias);
    // The lock and the placement share one atomically call, because pg_advisory_xact_lock is held
    // until the transaction ends.
    database.atomically([&] {
        // One placement at a time per family of shelves, across all workstations.
        db::Query lock(
            database, QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(:familia, 0))"));
        // The lock key is text hashed to 64 bits with seed 0. A product family is keyed by its
        // product sequence printed with 17 significant digits, e.g. product 123 gives
        // "velox_pcp.prateleira:P:123"; all loose shelves share one key.
        lock.bindText(QStringLiteral("familia"),
            productShelves
                ? QStringLiteral("velox_pcp.prateleira:P:") + QString::number(job.sequencialProduto, 'g', 17)
                : QStringLiteral("velox_pcp.prateleira:A"));
        lock.open();
        // The family condition is spliced into the statement; only the product condition has a
        // parameter to bind.
        db::Query place(database,
            placementStatement(productShelves ? QStringLiteral("p.sequencial_produto = :sequencial_produto")
                                              : QStringLiteral("p.sequencial_produto IS NULL")));
        if (productShelves)
            place.bindFloat(QStringLiteral("sequencial_produto"), job.sequencialProduto);
        place.bindText(QStringLiteral("numero_caixa"), job.numeroCaixa);
        // When no free slot exists, no row is updated and no error is raised.
        place.exec();
    });
}

void MarkSlaughterRecordPrinted(const QString& alias, const TEtiqueta& job)
{
    db::Database& database = db::Database::require(alias);
    // Both updates take the same three parameters from the job.
    const auto bindRecords = [&job](db::Query& q) {
        q.bindText(QStringLiteral("CRACHA"), job.cracha);
        q.bind(QStringLiteral("DATA_ABATE"), job.dataAbate, db::Type::Date);
        q.bind(QStringLiteral("CODIGO_EMPRESA"), job.codigoEmpresa, db::Type::Float);
    };
    const auto markPrinted = [&] {
        db::Query q(database,
            QStringLiteral("UPDATE /*PRG #8214*/ VELOX_PEC.REGISTRO_ABATE SET IMPRIMIU = 1")
                + slaughterRecords());
        bindRecords(q);
        q.exec();
    };
    // On a first print, the matching records are just marked printed, outside any atomically call.
    if (!job.seta2ViaImpressa) {
        markPrinted();
        return;
    }
    // On a second copy, only records already printed are marked as second copies. When none
    // matched, the fallback marks them printed in the same atomically call.
    database.atomically([&] {
        db::Query q(database,
            QStringLiteral("UPDATE /*PRG #8214*/ VELOX_PEC.REGISTRO_ABATE SET SEGUNDA_VIA = 1, "
                           "USUARIO_SEGUNDA_VIA = trim(upper(session_user))")
                + slaughterRecords() + QStringLiteral(" AND IMPRIMIU = 1"));
        bindRecords(q);
        q.exec();
        // affectedRows is 0 when no record of the tag, date and company has IMPRIMIU = 1 yet.
        if (q.affectedRows() == 0)
            markPrinted();
    });
}

SecondCopyMark MarkSecondCopy(const QString& alias, const TEtiqueta& job)
{
    db::Database& database = db::Database::require(alias);
    SecondCopyMark mark;
    database.atomically([&] {
        // A NULL segunda_via counts as unmarked through coalesce. Only rows that change are
        // returned, so the undo resets just those.
        db::Query q(database,
            QStringLiteral("UPDATE /*PRG #8214*/ velox_pcp.lote_entrada SET segunda_via = 1 "
                           "WHERE numero_caixa = :numero_caixa AND coalesce(segunda_via, 0) <> 1 "
                           "RETURNING id_lote_entrada"));
        q.bindText(QStringLiteral("numero_caixa"), job.numeroCaixa);
        q.exec();
        // Collects every returned lot id; an empty result leaves mark.lots empty.
        for (; !q.eof(); q.next())
            mark.lots.append(q.field(0).toDouble());
        db::Query record(database,
            QStringLiteral(
                "INSERT /*PRG #8214*/ INTO VELOX_PCP.SEGUNDA_VIA "
                "(ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, ESTACAO) "
                "VALUES (:ID_LOTE_ENTRADA, :ID_MOTIVO_SEGUNDA_VIA, :ESTACAO) RETURNING ID_SEGUNDA_VIA"));
        // The record uses job.idLoteEntrada, not the ids returned by the update.
        record.bind(QStringLiteral("ID_LOTE_ENTRADA"), job.idLoteEntrada, db::Type::Float);
        record.bind(QStringLiteral("ID_MOTIVO_SEGUNDA_VIA"), job.idMotivoSegundaVia, db::Type::Float);
        record.bindText(QStringLiteral("ESTACAO"), job.nomeTerminal);
        record.exec();
        // Keeps the returned ID_SEGUNDA_VIA so UndoSecondCopy can delete exactly this row.
        mark.record = record.field(0).value();
    });
    return mark;
}

void UndoSecondCopy(const QString& alias, const SecondCopyMark& mark)
{
    db::Database& database = db::Database::require(alias);
    database.atomically([&] {
        // With no lots marked, the update is skipped.
        if (!mark.lots.isEmpty()) {
            QStringList ids;
            for (double id : mark.lots)
                ids << QString::number(id, 'g', 17);
            db::Query q(database,
                QStringLiteral("UPDATE /*PRG #8214*/ velox_pcp.lote_entrada SET segunda_via = 0 "
                               "WHERE id_lote_entrada = ANY (CAST(:lotes AS numeric[]))"));
            q.bindText(
                QStringLiteral("lotes"), QLatin1Char('{') + ids.join(QLatin1Char(',')) + QLatin1Char('}'));
            q.exec();
        }
        // A null record means no SEGUNDA_VIA row was kept, so there is nothing to delete.
        if (!mark.record.isNull()) {
            db::Query q(database,
                QStringLiteral("DELETE /*PRG #8214*/ FROM VELOX_PCP.SEGUNDA_VIA WHERE ID_SEGUNDA_VIA = :id"));
            q.bind(QStringLiteral("id"), mark.record, db::Type::Float);
            q.exec();
        }
    });
}

} // namespace production
