#include "labels/InternalLabelPrintRun.h"

#include "generator/GeneratorPool.h"
#include "generator/PrintRunOutcome.h"

#include "output/PrinterStatus.h"
#include "output/PrinterTransport.h"
#include "output/U_EtiquetaZPL.h"
#include "output/U_FormatacaoLayout.h"
#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "platform/db/Database.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace printrun {

namespace {

    const QString kAlias = QStringLiteral("Data_Base");
    const QString kItemParameter = QStringLiteral("ID_ITEM_TABELA_PCP");
    QString attention() { return QCoreApplication::translate("PrintRun", "Atenção"); }

    const QStringList kKnownParameters = {
        QStringLiteral("EMPRESA"),
        QStringLiteral("REPRESENTANTE"),
        QStringLiteral("ID_IDIOMA"),
        QStringLiteral("DATA"),
        QStringLiteral("DATA_CONGELAMENTO"),
        QStringLiteral("RASTREABILIDADE"),
        QStringLiteral("ORDEM_PRODUCAO"),
        QStringLiteral("CODIGO_PRODUTO"),
        QStringLiteral("ID_TABELA_PCP"),
        kItemParameter,
        QStringLiteral("CODIGO_BARRA"),
    };

    bool isEmptyValue(const QVariant& v)
    {
        return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
    }
    bool isZeroOrEmpty(const QVariant& v) { return isEmptyValue(v) || v.toDouble() == 0; }
    bool isOne(const QVariant& v) { return !isEmptyValue(v) && v.toDouble() == 1; }

    // One output of a classic run (the run, or one label): opened before anything is recorded, so
    // that a port that cannot be opened leaves nothing behind, and written once the label is
    // committed. In Unicode mode the label's text is sent as one instead.
    class ClassicOutput {
    public:
        ClassicOutput(const QString& port, bool unicode)
            : port_(port)
            , unicode_(unicode)
        {
            if (unicode_)
                return;
            // "PRN" prints on the system printer, as the file sender reads it; other names as the
            // line output reads them ("TSPRN" the system printer, anything else a device or file).
            const output::PortUse use
                = port == QLatin1String("PRN") ? output::PortUse::FileToPort : output::PortUse::PrintRunLines;
            target_ = output::selectPortTarget(port, use);
            if (!target_)
                throw app::Error(output::selectFailedMessage(port));
            if (!target_->open()) {
                target_.reset();
                throw app::Error(output::openFailedMessage(port));
            }
        }
        ~ClassicOutput()
        {
            if (target_)
                target_->close(); // after a failure: the failure is the one worth telling
        }
        ClassicOutput(const ClassicOutput&) = delete;
        ClassicOutput& operator=(const ClassicOutput&) = delete;

        // Text mode: the lines, each followed by CR LF; Unicode mode: the text.
        QStringList lines;
        QString text;

        void send()
        {
            if (unicode_) {
                SendTextToPort(text, port_);
                return;
            }
            QString all;
            for (const QString& line : lines)
                all += line + QStringLiteral("\r\n");
            if (!all.isEmpty() && !target_->writeText(all)) {
                target_->close(); // before the printer is asked why
                target_.reset();
                throw app::Error(output::portFailureReason(port_, output::writeFailedMessage()));
            }
            std::unique_ptr<output::PortTarget> target = std::move(target_);
            if (!target->close())
                throw app::Error(output::closeFailedMessage());
        }

    private:
        QString port_;
        bool unicode_;
        std::unique_ptr<output::PortTarget> target_;
    };

    // Shows the gauge's end on every way out of the labels one by one.
    struct ProgressEnd {
        const InternalLabelPrintRun::Progress& progress;
        ~ProgressEnd()
        {
            if (progress.finished)
                progress.finished();
        }
    };

} // namespace

bool IsKnownParameter(const QString& name) { return kKnownParameters.contains(name.toUpper()); }

Layout ReadLayout(const QVariant& idLayout)
{
    Layout layout;
    db::Query q(kAlias,
        QStringLiteral(
            "SELECT /*PRG# 7970*/ ID_LAYOUT_EXP, DESCRICAO, PREFIXO, EXTENSAO, TIPO, ATIVO, SQL AS "
            "COMANDO_SQL, NOVO_LAYOUT FROM VELOX_VEN.LAYOUT_EXP "
            "WHERE ID_LAYOUT_EXP = CAST(:id_layout AS numeric)"));
    if (isEmptyValue(idLayout))
        q.bindNull(QStringLiteral("id_layout"), db::Type::Float);
    else
        q.bindFloat(QStringLiteral("id_layout"), idLayout.toDouble());
    q.open();
    if (q.rowCount() == 0)
        return layout;
    layout.found = true;
    layout.idLayoutExp = q.field(QStringLiteral("ID_LAYOUT_EXP")).toDouble();
    layout.descricao = q.field(QStringLiteral("DESCRICAO")).toString();
    layout.ativo = q.field(QStringLiteral("ATIVO")).value();
    layout.comandoSql = q.field(QStringLiteral("COMANDO_SQL")).toString();
    layout.novoLayout = q.field(QStringLiteral("NOVO_LAYOUT")).toInt();
    return layout;
}

InternalLabelCode RecordInternalLabel(db::Database& database, const QVariant& idItemTabelaPcp,
    const QString& codigoProduto, double idImpressaoEtiquetaInterna, const QString& estacaoTrabalho,
    const std::function<void(const InternalLabelCode&)>& produce)
{
    InternalLabelCode code;
    const auto record = [&] {
        // One call: the item's row locked, the next sequence, its bar code (lpad: padded on the
        // left, longer values cut to their leftmost characters) and the label row.
        db::Query q(database,
            QStringLiteral(
                "SELECT /*PRG# 7970*/ sequencial, codigo_barra "
                "FROM velox_pcp.pkg_etiqueta_interna_registrar(:ID_ITEM_TABELA_PCP, :CODIGO_PRODUTO, "
                ":ID_IMPRESSAO_ETIQUETA_INTERNA, :ESTACAO_TRABALHO)"));
        q.bindFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), idItemTabelaPcp.toDouble());
        q.bindText(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
        q.bindFloat(QStringLiteral("ID_IMPRESSAO_ETIQUETA_INTERNA"), idImpressaoEtiquetaInterna);
        q.bindText(QStringLiteral("ESTACAO_TRABALHO"), estacaoTrabalho);
        q.open();
        code.sequencial = q.field(QStringLiteral("SEQUENCIAL")).toLongLong();
        code.codigoBarra = q.field(QStringLiteral("CODIGO_BARRA")).toString();
        if (produce)
            produce(code);
    };
    if (produce)
        database.atomically(record); // the label row waits for its label
    else
        record(); // a statement of its own commits at once
    return code;
}

// ---- the run ----------------------------------------------------------------------------------

InternalLabelPrintRun::InternalLabelPrintRun(Item item, Line line)
    : item_(std::move(item))
    , line_(std::move(line))
{
}

std::optional<Refusal> InternalLabelPrintRun::CheckRequest(
    int quantity, const QList<TParametroAdicional>& parametros, const QString& layoutSql) const
{
    if (quantity < 1)
        return Refusal { ui::Kind::Error,
            QCoreApplication::translate("PrintRun", "A quantidade tem que ser maior que zero!"), {} };
    if (line_.controlaQuantidade && item_.qtdePrevista < quantity + item_.qtdeImpressa)
        return Refusal { ui::Kind::Error,
            QCoreApplication::translate("PrintRun",
                "A quantidade de Etiquetas informada (%1) somada a Quantidade já impressa (%2), "
                "ultrapassou a Quantidade Prevista(%3)! Por favor, verifique!")
                .arg(quantity)
                .arg(item_.qtdeImpressa)
                .arg(item_.qtdePrevista),
            {} };
    if (!line_.permiteParametrosAdicionais) {
        bool hasItem = false;
        bool onlyItem = true;
        for (const QString& p : db::parseBinds(layoutSql).names) {
            if (p.toUpper() == kItemParameter)
                hasItem = true;
            else
                onlyItem = false;
        }
        if (!hasItem)
            return Refusal { ui::Kind::Warning,
                QCoreApplication::translate("PrintRun",
                    "Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, "
                    "pois o mesmo não possui o \"ID_ITEM_TABELA_PCP\" como parâmetro."),
                attention() };
        if (!onlyItem)
            return Refusal { ui::Kind::Warning,
                QCoreApplication::translate("PrintRun",
                    "Não foi possível realizar a impressão da etiqueta! Verifique o SQL do Layout, "
                    "pois o mesmo possui mais parâmetros do que o permitido. O Layout deverá "
                    "possuir apenas o \"ID_ITEM_TABELA_PCP\" como parâmetro."),
                attention() };
        return std::nullopt;
    }
    for (int r = 0; r < parametros.size(); ++r)
        if (parametros[r].valor.isEmpty())
            return Refusal { ui::Kind::Warning,
                QCoreApplication::translate(
                    "PrintRun", "Informe o Parâmetro %1 no Grupo Parâmetros Adicionais.")
                    .arg(parametros[r].parametro),
                attention(), r };
    return std::nullopt;
}

std::optional<Refusal> InternalLabelPrintRun::CheckLayout(const Layout& layout) const
{
    if (isZeroOrEmpty(item_.layoutInterna))
        return Refusal { ui::Kind::Error,
            QCoreApplication::translate("PrintRun",
                "É Necessário Informar um Layout de Etiqueta Interna, Verifique o cadastro da O.P.!"),
            {} };
    if (isZeroOrEmpty(layout.ativo)) {
        const QString id
            = layout.found ? LayoutIdText(layout.idLayoutExp) : text::plainNumber(item_.idLayoutEtqInterna);
        return Refusal { ui::Kind::Warning,
            QCoreApplication::translate("PrintRun", "Layout (%1) está Inativo! Verifique!").arg(id), {} };
    }
    return std::nullopt;
}

QString InternalLabelPrintRun::Print(const Layout& layout, int quantity, const QString& port, bool unicode,
    const QList<TParametroAdicional>& parametros, const Progress& progress)
{
    if (layout.novoLayout != 0) {
        PrintThroughGenerator(layout, quantity, port, parametros, progress);
        return {};
    }
    return PrintClassic(layout, quantity, port, unicode, parametros, progress);
}

double InternalLabelPrintRun::InsertPrintRecord(int quantity, const QString& estacao) const
{
    const double id = NextSequenceValue(QStringLiteral("VELOX_PCP.SQ_IMPRESSAO_ETIQUETA_INTERNA"));
    db::Query q(kAlias,
        QStringLiteral("INSERT /*PRG# 7970*/ INTO VELOX_PCP.IMPRESSAO_ETIQUETA_INTERNA "
                       "(ID_IMPRESSAO_ETIQUETA_INTERNA, DATA, ID_ITEM_TABELA_PCP, QUANTIDADE_EMITIDA, "
                       "USUARIO_IMPRESSAO, ID_LAYOUT_EXP, ESTACAO_TRABALHO) "
                       "VALUES (CAST(:ID_IMPRESSAO_ETIQUETA_INTERNA AS numeric), localtimestamp(0), "
                       "CAST(:ID_ITEM_TABELA_PCP AS numeric), CAST(:QUANTIDADE_EMITIDA AS numeric), "
                       "upper(session_user), :ID_LAYOUT_EXP, :ESTACAO_TRABALHO)"));
    q.bindFloat(QStringLiteral("ID_IMPRESSAO_ETIQUETA_INTERNA"), id);
    q.bindFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), item_.idItemTabelaPcp.toDouble());
    q.bindInt(QStringLiteral("QUANTIDADE_EMITIDA"), quantity);
    q.bindText(QStringLiteral("ID_LAYOUT_EXP"), text::plainNumber(item_.idLayoutEtqInterna));
    q.bindText(QStringLiteral("ESTACAO_TRABALHO"), estacao);
    q.exec();
    return id;
}

void InternalLabelPrintRun::LowerPrintRecord(double printId, int notRecorded) const
{
    if (notRecorded <= 0)
        return;
    try {
        db::Query q(kAlias,
            QStringLiteral("UPDATE /*PRG# 7970*/ VELOX_PCP.IMPRESSAO_ETIQUETA_INTERNA "
                           "SET QUANTIDADE_EMITIDA = QUANTIDADE_EMITIDA - CAST(:N AS numeric) "
                           "WHERE ID_IMPRESSAO_ETIQUETA_INTERNA = CAST(:ID AS numeric)"));
        q.bindInt(QStringLiteral("N"), notRecorded);
        q.bindFloat(QStringLiteral("ID"), printId);
        q.exec();
    } catch (const std::exception&) {
        // The connection is gone: the run's message already says what was not printed.
    }
}

TEtiqueta InternalLabelPrintRun::LabelJob(const Layout& layout, int quantity, const QString& port,
    const QList<TParametroAdicional>& parametros) const
{
    TEtiqueta job;
    job.imprimeTesteira = true;
    job.geraLoteEntrada = false;
    job.validaTesteira = false;
    job.qtdEtiquetas = quantity;
    job.sqlFixaImpressao.clear();
    job.portaImpressora = port;
    job.idLayoutImpressao = layout.idLayoutExp;
    job.codigoEmpresa = line_.codigoEmpresa;
    job.numeroCaixa = QStringLiteral("ISENTO");
    job.idIdioma = item_.idIdioma;
    if (!item_.data.isNull())
        job.dataProducao = item_.data.toDateTime();
    job.dataCongelamento = item_.dataCongelamento;
    job.rastreabilidade = item_.rastreabilidade;
    job.codigoProduto = item_.codigoProduto;
    job.idTabelaPcp = text::plainNumber(item_.idTabelaPcp);
    job.idItemTabelaPcp = item_.idItemTabelaPcp;
    job.atualizarQuantidadeEtiquetasInternasImpressas = true;
    // The job keeps its own copy of the names and values typed.
    job.Q_ParametrosAdicionais = parametros;
    return job;
}

void InternalLabelPrintRun::PrintThroughGenerator(const Layout& layout, int quantity, const QString& port,
    const QList<TParametroAdicional>& parametros, const Progress& progress)
{
    // A network printer that reports it cannot print is not sent the run: nothing is recorded,
    // and the operator gets the run's one message.
    try {
        output::checkPrinterStatus(port);
    } catch (const output::PortError& e) {
        PrintRunOutcome outcome(
            quantity, [](const QString& text) { TGeraEtiquetaTesteira::ShowRunMessage(text); });
        outcome.runFailed(app::messageOf(e));
        outcome.close(quantity);
        throw app::SilentAbort();
    }
    const QString estacao = GetTerminalName();
    const double printId = InsertPrintRecord(quantity, estacao);

    if (!isOne(item_.exigeEtiquetaInterna)) {
        TGeraEtiquetaTesteira::CriarEtq(LabelJob(layout, quantity, port, parametros), true);
        return;
    }

    if (progress.started)
        progress.started(quantity);
    const ProgressEnd end { progress };
    db::Database& database = db::Database::require(kAlias);
    TEtiqueta job = LabelJob(layout, 1, port, parametros);
    // The run's jobs share the layout read once; when it cannot be read, each job reads it and
    // tells why it cannot print.
    std::shared_ptr<const PreparedLayout> prepared;
    if (layout.novoLayout == 1) {
        try {
            prepared = PrepareLayout(layout.idLayoutExp);
        } catch (const std::exception&) {
        }
    }
    // The run's jobs stop being sent once one fails; the operator is told once, for the run.
    const auto outcome = std::make_shared<PrintRunOutcome>(
        quantity, [](const QString& text) { TGeraEtiquetaTesteira::ShowRunMessage(text); });
    int recorded = 0;
    try {
        for (int n = 1; n <= quantity && !outcome->failed(); ++n) {
            const InternalLabelCode code
                = RecordInternalLabel(database, item_.idItemTabelaPcp, item_.codigoProduto, printId, estacao);
            ++recorded;
            if (progress.barCode)
                progress.barCode(code.codigoBarra);
            job.codigoBarrasEtiquetaInterna = code.codigoBarra;
            TGeraEtiquetaTesteira::CriarEtq(job, true, prepared, outcome);
            if (progress.labelDone)
                progress.labelDone(n);
        }
    } catch (const std::exception& e) {
        // The run stops here: the operator reads one message for it (why, how many labels were
        // not printed, which recorded ones), not one more for the error.
        outcome->runFailed(app::messageOf(e));
        LowerPrintRecord(printId, quantity - recorded);
        outcome->close(quantity - recorded);
        throw app::SilentAbort();
    }
    // Labels of the quantity not recorded because the run had failed are counted as not printed,
    // and the print record counts only the labels recorded.
    LowerPrintRecord(printId, quantity - recorded);
    outcome->close(quantity - recorded);
}

QString InternalLabelPrintRun::PrintClassic(const Layout& layout, int quantity, const QString& port,
    bool unicode, const QList<TParametroAdicional>& parametros, const Progress& progress)
{
    // The port is this run's until it ends: label jobs queued before it finish first, and later
    // ones wait, so no two writers' bytes mix on the printer.
    const PortLockHolder portLock;
    // A network printer that reports it cannot print: the run fails before anything is sent or
    // recorded.
    output::checkPrinterStatus(port);
    // On the system printer the run's labels are one print job, ended when the run ends.
    const SystemPrinterScope printerScope(NewSharedSystemPrinter());
    WriteLabelImage(port);
    // From here on the layout's date of use is recorded once per run, also after a failure.
    QString text;
    try {
        db::Database& database = db::Database::require(kAlias);
        const QString estacao = GetTerminalName();
        const QList<classic::ClassicRecord> records = classic::LayoutRecords(database, layout.idLayoutExp);

        classic::RecordBindings b;
        b.codigoProduto = item_.codigoProduto;
        b.representante = isOne(item_.exigeEtiquetaInterna) ? 1 : quantity;
        b.idIdioma = item_.idIdioma;
        b.data = item_.data.toDateTime().date();
        b.dataCongelamento = item_.dataCongelamento.toDateTime().date();
        b.rastreabilidade = item_.rastreabilidade;
        b.idTabelaPcp = text::plainNumber(item_.idTabelaPcp);
        b.idItemTabelaPcp = item_.idItemTabelaPcp;
        b.idLayoutExp = text::plainNumber(item_.idLayoutExp);
        for (const TParametroAdicional& p : parametros)
            b.adicionais.append({ p.parametro, p.valor });

        // Every record of the layout, formatted for one output (reads the database only).
        const auto render = [&](ClassicOutput& out) {
            for (const classic::ClassicRecord& record : records) {
                const db::Query formatted = classic::BuildRecordStatement(
                    database, { layout.idLayoutExp, layout.descricao }, record, b);
                if (unicode)
                    out.text += classic::RecordUnicodeText(formatted, record.firstRowOnly());
                else
                    out.lines += classic::RecordLines(formatted, record.firstRowOnly());
            }
        };

        if (isZeroOrEmpty(item_.exigeEtiquetaInterna)) {
            ClassicOutput out(port, unicode);
            render(out);
            InsertPrintRecord(quantity, estacao);
            out.send();
            text = out.text;
        } else {
            const double printId = InsertPrintRecord(quantity, estacao);
            if (progress.started)
                progress.started(quantity);
            const ProgressEnd end { progress };
            for (int n = 1; n <= quantity; ++n) {
                ClassicOutput out(port, unicode);
                // The label is rendered while its sequence is held and recorded with it; it reaches
                // the port once the label row is committed.
                RecordInternalLabel(database, item_.idItemTabelaPcp, item_.codigoProduto, printId, estacao,
                    [&](const InternalLabelCode& code) {
                        if (progress.barCode)
                            progress.barCode(code.codigoBarra);
                        b.codigoBarras = code.codigoBarra;
                        render(out);
                    });
                out.send();
                text = out.text;
                if (progress.labelDone)
                    progress.labelDone(n);
            }
        }
    } catch (...) {
        try {
            MarkLayoutUsed(kAlias, layout.idLayoutExp);
        } catch (...) {
            // the failure of the run is the one worth telling
        }
        throw;
    }
    MarkLayoutUsed(kAlias, layout.idLayoutExp);
    return text;
}

void InternalLabelPrintRun::WriteLabelImage(const QString& port) const
{
    if (item_.arquivoImagem.isEmpty())
        return;
    // The user's private folder stands for the root of drive C:; the stored description can name
    // only a file in it, created afresh (a leftover of an earlier run there is ours to replace).
    const QString name = text::fileNamePart(item_.descricaoArquivoImagem);
    app::PrivateFile file;
    QString path = name;
    try {
        path = app::privateFolder() + QLatin1Char('/') + name;
        if (!QFileInfo(path).isDir())
            QFile::remove(path);
    } catch (const app::Error&) {
        // create() below tells
    }
    if (!file.create(name))
        throw app::Error(
            QCoreApplication::translate("PrintRun", "Erro de entrada/saída ao criar o arquivo %1: %2")
                .arg(path, file.errorString()));
    if (!file.write(output::toAnsi(item_.arquivoImagem)))
        throw app::Error(
            QCoreApplication::translate("PrintRun", "Erro de entrada/saída ao gravar o arquivo %1: %2")
                .arg(path, file.errorString()));
    CopyFileToPort(file, port); // a failure of the image is not told
}

} // namespace printrun
