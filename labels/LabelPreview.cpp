/*
 * Builds a preview of an internal label without recording anything: the filled label text and its
 * drawing, plus notes on what could not be drawn. ReadItemRun can supply the run from the
 * database. BuildLabelPreview then reads the layout and picks one of two paths by NOVO_LAYOUT.
 * FillNewLayout builds the generator's parameter list and fills the first label; FormatClassic
 * runs each classic record's formatting statement. Every statement runs on the Data_Base
 * connection, and any exception along the way becomes the preview's error text. PreviewNotes
 * finally gathers the error, the refusals and the drawing problems into lines for the operator.
 */
#include "labels/LabelPreview.h"

#include "generator/LabelParameters.h"
#include "output/U_EtiquetaZPL.h"
#include "output/U_FormatacaoLayout.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"

#include <QCoreApplication>

namespace preview {

namespace {

    const QString kAlias = QStringLiteral("Data_Base");

    // Null, invalid and whitespace-only values all count as empty, so a field holding "  " is
    // empty.
    bool isEmptyValue(const QVariant& v)
    {
        return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
    }
    // Empty values are rejected before the numeric test, so only a value equal to 1 as a number
    // counts, such as "1" or 1.0.
    bool isOne(const QVariant& v) { return !isEmptyValue(v) && v.toDouble() == 1; }

    // The new-kind label as the generator fills it for the run's job.
    QString FillNewLayout(const printrun::InternalLabelPrintRun& run, const printrun::Layout& layout,
        int quantity, const QList<TParametroAdicional>& parametros, const QString& barCode,
        zpl::RenderOptions& options)
    {
        // With individually identified labels each job stands for one label with its own bar code.
        // Otherwise one job carries the whole quantity.
        const bool individual = isOne(run.item().exigeEtiquetaInterna);
        TEtiqueta job = run.LabelJob(layout, individual ? 1 : quantity, QString(), parametros);
        job.codigoBarrasEtiquetaInterna = barCode;
        // As the generator takes an internal-label job: one print standing for its labels.
        job.etiquetaInterna = true;
        // The quantity is kept for the parameter list while the job itself becomes one print. With
        // 5 labels that are not individual, internalCount is 5 and qtdEtiquetas is 1.
        const qint32 internalCount = job.qtdEtiquetas;
        job.qtdEtiquetas = 1;
        const std::shared_ptr<const PreparedLayout> prepared = PrepareLayout(layout.idLayoutExp);
        options.dpi = zpl::DpiOfResolution(prepared->resolution);
        // Additional parameters not typed yet are empty, as their rows are before typing.
        for (const QString& name : prepared->parameters) {
            bool typed = printrun::IsKnownParameter(name);
            for (const TParametroAdicional& p : parametros)
                typed = typed || p.parametro.compare(name, Qt::CaseInsensitive) == 0;
            if (!typed)
                job.Q_ParametrosAdicionais.append({ name, QString() });
        }
        // The list as the generator builds it for an internal-label job: the recognised values
        // first, then the typed parameters.
        TParametrosEtiquetaList list;
        // Order matters here: the recognised values come first, then every additional parameter as
        // text, typed and empty alike.
        for (const NewLayoutParameter& p : NewLayoutLabelParameters(job, internalCount, prepared->parameters))
            list.Add(p.name, p.value, p.code);
        for (const TParametroAdicional& extra : job.Q_ParametrosAdicionais)
            list.Add(extra.parametro, extra.valor, TIPO_DADOS_TEXTO);
        return FillFirstLabel(list, QString(), *prepared);
    }

    // The classic label's lines as the run formats them for one output.
    QStringList FormatClassic(const printrun::InternalLabelPrintRun& run, const printrun::Layout& layout,
        int quantity, const QList<TParametroAdicional>& parametros, const QString& barCode, bool unicode,
        QString& unicodeText)
    {
        const printrun::Item& item = run.item();
        db::Database& database = db::Database::require(kAlias);
        classic::RecordBindings b;
        b.codigoProduto = item.codigoProduto;
        // The representative count is 1 per label for individual labels, otherwise the run's
        // quantity, the same split FillNewLayout makes.
        b.representante = isOne(item.exigeEtiquetaInterna) ? 1 : quantity;
        b.idIdioma = item.idIdioma;
        // Only the date part of each timestamp is bound; a null value gives an invalid date.
        b.data = item.data.toDateTime().date();
        b.dataCongelamento = item.dataCongelamento.toDateTime().date();
        b.rastreabilidade = item.rastreabilidade;
        b.idTabelaPcp = text::plainNumber(item.idTabelaPcp);
        b.idItemTabelaPcp = item.idItemTabelaPcp;
        b.idLayoutExp = text::plainNumber(item.idLayoutExp);
        b.codigoBarras = barCode;
        for (const TParametroAdicional& p : parametros)
            b.adicionais.append({ p.parametro, p.valor });
        QStringList lines;
        // The layout's records are formatted in the order LayoutRecords returns them. With unicode
        // the text goes into unicodeText and the returned list stays empty, so the caller uses
        // that text instead.
        for (const classic::ClassicRecord& record : classic::LayoutRecords(database, layout.idLayoutExp)) {
            const db::Query formatted = classic::BuildRecordStatement(
                database, { layout.idLayoutExp, layout.descricao }, record, b);
            if (unicode)
                unicodeText += classic::RecordUnicodeText(formatted, record.firstRowOnly());
            else
                lines += classic::RecordLines(formatted, record.firstRowOnly());
        }
        return lines;
    }

} // namespace

// Builds the code the same way the run records it: the item id padded to 10 digits, the product
// code to 8 and the highest sequence plus one to 4, with lpad also cutting longer values to these
// widths. For item 123, product "4567" and highest sequence 41 it gives "0000000123" + "00004567"
// + "0042". A missing product code pads to eight zeros. No lock is taken, so another workstation
// may record this sequence first and the code is only a sample.
QString NextInternalBarCode(const QVariant& idItemTabelaPcp, const QString& codigoProduto)
{
    db::Query q(kAlias,
        QStringLiteral("SELECT /*PRG# 7970*/ lpad(CAST(CAST(:item AS numeric) AS text), 10, '0') || "
                       "lpad(coalesce(:produto, ''), 8, '0') || "
                       "lpad(CAST(coalesce(max(sequencial), 0) + 1 AS text), 4, '0') "
                       "FROM velox_pcp.etiqueta_interna WHERE id_item_tabela_pcp = CAST(:item AS numeric)"));
    q.bindFloat(QStringLiteral("item"), idItemTabelaPcp.toDouble());
    q.bindText(QStringLiteral("produto"), codigoProduto);
    q.open();
    return q.eof() ? QString() : q.field(0).toString();
}

void LoadLayoutImages(double idLayoutExp, zpl::ZplImageStore& store)
{
    db::Query q(kAlias,
        QStringLiteral("SELECT /*PRG# 7970*/ a.arquivo FROM velox_ven.layout_exp_grf g "
                       "JOIN velox_pcp.arquivos_grf a ON a.id_pacote_grf = g.id_pacote_grf "
                       "WHERE g.id_layout_exp = CAST(:id AS numeric) ORDER BY a.id_arquivos_grf"));
    q.bindFloat(QStringLiteral("id"), idLayoutExp);
    q.open();
    // Each file of the layout's packages is loaded in file id order.
    for (; !q.eof(); q.next())
        store.load(q.field(0).toString().toUtf8());
}

std::optional<printrun::InternalLabelPrintRun> ReadItemRun(double idItemTabelaPcp, double idLayoutExp)
{
    // The schedule's row of the item (its primary layout decides individual labels).
    db::Query q(kAlias, QStringLiteral(R"SQL(
SELECT /*PRG# 7970*/ itp.id_item_tabela_pcp, itp.id_tabela_pcp, pr.codigo_produto,
       coalesce(itp.data_etiqueta, itp.data_producao, tp.data_programacao) AS data,
       CAST(coalesce(itp.data_etiqueta, date_trunc('day', itp.data_producao))
            + coalesce(itp.dias_congelamento, 0) * interval '1 day' AS timestamp(0)) AS data_congelamento,
       itp.rastreabilidade, itp.id_idioma, itp.id_layout_exp,
       coalesce(ovi.layout_interna, itp.id_layout_etq_interna) AS layout_interna,
       CASE WHEN CAST(:layout AS numeric) = coalesce(ovi.layout_interna, itp.id_layout_etq_interna)
             AND (da.exige_etiqueta_interna = 1 OR pr.exige_etiqueta_interna = 1)
             AND tp.operacao = 'P' THEN 1 ELSE 0 END AS exige_etiqueta_interna,
       substr(img.arquivo_imagem, 1, 4000) AS arquivo_imagem, img.descricao_arquivo_imagem,
       lp.codigo_empresa
  FROM velox_pcp.item_tabela_pcp itp
  JOIN velox_pcp.tabela_pcp tp ON tp.id_tabela_pcp = itp.id_tabela_pcp
  LEFT JOIN velox_pcp.linha_producao lp ON lp.id_linha_producao = tp.id_linha_producao
  LEFT JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto
  LEFT JOIN velox_ven.ordem_venda ov ON ov.id_ordem_venda = itp.id_ordem_venda
  LEFT JOIN velox_ven.ordem_venda_item ovi ON ovi.id_ordem_venda = ov.id_ordem_venda
                                          AND ovi.sequencial_produto = itp.sequencial_produto
  LEFT JOIN velox_ven.imagem_etiqueta img ON img.id_imagem_etiqueta = ovi.id_imagem_etiqueta
  LEFT JOIN velox_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate
 WHERE itp.id_item_tabela_pcp = CAST(:item AS numeric)
 LIMIT 1)SQL"));
    q.bindFloat(QStringLiteral("item"), idItemTabelaPcp);
    q.bindFloat(QStringLiteral("layout"), idLayoutExp);
    q.open();
    if (q.eof())
        return std::nullopt;
    printrun::Item item;
    item.idItemTabelaPcp = q.field(QStringLiteral("ID_ITEM_TABELA_PCP")).value();
    item.idTabelaPcp = q.field(QStringLiteral("ID_TABELA_PCP")).value();
    item.codigoProduto = q.field(QStringLiteral("CODIGO_PRODUTO")).toString();
    item.data = q.field(QStringLiteral("DATA")).value();
    item.dataCongelamento = q.field(QStringLiteral("DATA_CONGELAMENTO")).value();
    item.rastreabilidade = q.field(QStringLiteral("RASTREABILIDADE")).toString();
    item.idIdioma = q.field(QStringLiteral("ID_IDIOMA")).value();
    item.idLayoutExp = q.field(QStringLiteral("ID_LAYOUT_EXP")).value();
    item.layoutInterna = q.field(QStringLiteral("LAYOUT_INTERNA")).value();
    // The printed layout is the one requested, not a column read from the row.
    item.idLayoutEtqInterna = idLayoutExp;
    item.exigeEtiquetaInterna = q.field(QStringLiteral("EXIGE_ETIQUETA_INTERNA")).value();
    item.arquivoImagem = q.field(QStringLiteral("ARQUIVO_IMAGEM")).toString();
    item.descricaoArquivoImagem = q.field(QStringLiteral("DESCRICAO_ARQUIVO_IMAGEM")).toString();
    printrun::Line line;
    line.codigoEmpresa = q.field(QStringLiteral("CODIGO_EMPRESA")).value();
    // Additional parameters are always allowed here, while quantity control keeps its default of
    // false, so the plan check does not apply.
    line.permiteParametrosAdicionais = true;
    return printrun::InternalLabelPrintRun(item, line);
}

LabelPreview BuildLabelPreview(
    const printrun::InternalLabelPrintRun& run, int quantity, const QList<TParametroAdicional>& parametros)
{
    LabelPreview out;
    try {
        const printrun::Item& item = run.item();
        const printrun::Layout layout = printrun::ReadLayout(item.idLayoutEtqInterna);
        if (!layout.found) {
            out.error
                = QCoreApplication::translate("LabelPreview", "O item não tem Layout de Etiqueta Interna.");
            return out;
        }
        // Without individual labels the sample bar code stays empty, and PreviewNotes then leaves
        // out its line.
        if (isOne(item.exigeEtiquetaInterna))
            out.sampleBarCode = NextInternalBarCode(item.idItemTabelaPcp, item.codigoProduto);
        zpl::ZplImageStore images;
        LoadLayoutImages(layout.idLayoutExp, images);
        zpl::RenderOptions options;
        options.images = &images;
        // A quantity of zero or below previews one label.
        const int labels = std::max(1, quantity);
        if (layout.novoLayout == 1) {
            out.label = FillNewLayout(run, layout, labels, parametros, out.sampleBarCode, options);
            // An empty fill means the layout's statement returned no row for the item; the preview
            // then has an error and no picture.
            if (out.label.trimmed().isEmpty()) {
                out.error = QCoreApplication::translate(
                    "LabelPreview", "O SQL do Layout não retornou dados para o item.");
                return out;
            }
        } else {
            out.classic = true;
            // Classic layouts take the drawing resolution from the workstation rather than from a
            // prepared layout.
            options.dpi = zpl::DpiOfResolution(WorkstationResolution());
            // The item's label image reaches the printer before its labels.
            images.load(item.arquivoImagem.toUtf8());
            // The Unicode check looks at the item's primary internal layout, and an item without
            // one is never Unicode.
            const bool unicode
                = !isEmptyValue(item.layoutInterna) && LayoutHasUnicodeFields(item.layoutInterna.toDouble());
            QString unicodeText;
            out.lines
                = FormatClassic(run, layout, labels, parametros, out.sampleBarCode, unicode, unicodeText);
            if (unicode) {
                out.lines = QStringList { unicodeText };
                out.label = unicodeText;
            } else {
                // Each line, the last included, ends with CR LF, as the label text is described
                // for classic layouts.
                out.label = out.lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
            }
        }
        out.picture = zpl::Render(out.label.toUtf8(), options);
    } catch (const std::exception& e) {
        out.error = app::messageOf(e);
    }
    return out;
}

QStringList PreviewNotes(const LabelPreview& preview)
{
    // Notes come in a fixed order: the error, the renderer's refusal, the sample bar code, the
    // skipped commands, then each field's problem.
    QStringList notes;
    if (!preview.error.isEmpty())
        notes << preview.error;
    if (!preview.picture.refused.isEmpty())
        notes << preview.picture.refused;
    if (!preview.sampleBarCode.isEmpty())
        notes << QCoreApplication::translate("LabelPreview", "Código de barras de exemplo: %1")
                     .arg(preview.sampleBarCode);
    if (!preview.picture.skipped.isEmpty())
        notes << QCoreApplication::translate("LabelPreview", "Comandos não desenhados: %1")
                     .arg(preview.picture.skipped.join(QStringLiteral(", ")));
    for (const zpl::RenderedField& f : preview.picture.fields)
        if (!f.problem.isEmpty())
            notes << f.problem;
    return notes;
}

} // namespace preview
