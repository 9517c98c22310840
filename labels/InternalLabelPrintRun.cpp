#include "labels/InternalLabelPrintRun.h"
#include "labels/InternalLabelSequence.h"

#include "generator/GeneratorPool.h"
#include "generator/LabelParameters.h"
#include "generator/PrintRunOutcome.h"

#include "output/PrinterStatus.h"
#include "output/PrinterTransport.h"
#include "output/U_EtiquetaZPL.h"
#include "output/U_FormatacaoLayout.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/PrivateFiles.h"
#include "platform/db/Database.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <utility>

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

    // One new-kind label's connection to the port: opened before the label is recorded, so that
    // a port that cannot be opened (a refused connection, a device that is not there) leaves
    // nothing recorded, and written once the label row is committed.
    class LabelPort {
    public:
        explicit LabelPort(const QString& port)
            : port_(port)
        {
            target_ = output::selectPortTarget(port, output::PortUse::TextToPort);
            if (!target_)
                throw output::PortError(output::selectFailedMessage(port));
            if (!target_->open()) {
                target_.reset();
                throw output::PortError(output::openFailedMessage(port));
            }
        }
        LabelPort(const LabelPort&) = delete;
        LabelPort& operator=(const LabelPort&) = delete;

        // Every label followed by CR LF, then the port closed; output::PortError when a write or
        // the close fails (a network printer that reports why is named with its condition).
        void send(const QStringList& labels)
        {
            bool written = true;
            for (const QString& label : labels)
                written = written && target_->writeText(label + QStringLiteral("\r\n"));
            const std::unique_ptr<output::PortTarget> target = std::move(target_);
            const bool closed = target->close();
            if (!written)
                throw output::PortError(output::portFailureReason(port_, output::writeFailedMessage()));
            if (!closed)
                throw output::PortError(output::closeFailedMessage());
        }

    private:
        QString port_;
        std::unique_ptr<output::PortTarget> target_;
    };

    // One label on its way to the port on a thread of its own (open, write, close), so that the
    // next label is recorded meanwhile. The destructor waits for it: no write outlives the run.
    class LabelWrite {
    public:
        LabelWrite() = default;
        LabelWrite(const LabelWrite&) = delete;
        LabelWrite& operator=(const LabelWrite&) = delete;
        ~LabelWrite()
        {
            if (done_.valid())
                done_.wait();
        }

        struct Result {
            bool opened = false; // some of its bytes may have reached the printer
            QString error; // empty when the label was written and the port closed
        };

        // opened: the port, when it was opened already; otherwise the write opens it. here: the
        // write runs at once on this thread (the system printer paints on the run's thread).
        void start(const QString& port, std::unique_ptr<LabelPort> opened, bool here, QStringList labels,
            QString code, int n)
        {
            code_ = std::move(code);
            n_ = n;
            auto write = [port, out = std::shared_ptr<LabelPort>(std::move(opened)),
                             labels = std::move(labels)]() mutable {
                Result r;
                try {
                    if (!out)
                        out = std::make_shared<LabelPort>(port);
                    r.opened = true;
                    out->send(labels);
                } catch (const std::exception& e) {
                    r.error = app::messageOf(e);
                    if (r.error.isEmpty())
                        r.error = QString::fromLocal8Bit(e.what());
                }
                return r;
            };
            if (!here) {
                done_ = std::async(std::launch::async, std::move(write));
                return;
            }
            std::promise<Result> written;
            written.set_value(write());
            done_ = written.get_future();
        }
        bool active() const { return done_.valid(); }
        const QString& code() const { return code_; }
        int number() const { return n_; }
        Result finish() { return done_.get(); }

    private:
        std::future<Result> done_;
        QString code_;
        int n_ = 0;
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

QString TextArray(const QStringList& values)
{
    QStringList quoted;
    quoted.reserve(values.size());
    for (QString v : values) {
        v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('"'), QStringLiteral("\\\""));
        quoted << QLatin1Char('"') + v + QLatin1Char('"');
    }
    return QLatin1Char('{') + quoted.join(QLatin1Char(',')) + QLatin1Char('}');
}

InternalLabelCode RecordInternalLabel(db::Database& database, const QVariant& idItemTabelaPcp,
    const QString& codigoProduto, double idImpressaoEtiquetaInterna, const QString& estacaoTrabalho,
    const std::function<void(const InternalLabelCode&)>& produce, const QStringList& sent)
{
    InternalLabelCode code;
    const auto record = [&] {
        // One call: the item's row locked, the next sequence, its bar code (lpad: padded on the
        // left, longer values cut to their leftmost characters) and the label row.
        db::Query q(database,
            QStringLiteral(
                "SELECT /*PRG# 7970*/ sequencial, codigo_barra "
                "FROM velox_pcp.pkg_etiqueta_interna_registrar(:ID_ITEM_TABELA_PCP, :CODIGO_PRODUTO, "
                ":ID_IMPRESSAO_ETIQUETA_INTERNA, :ESTACAO_TRABALHO, CAST(:ENVIADAS AS text[]))"));
        q.bindFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), idItemTabelaPcp.toDouble());
        q.bindText(QStringLiteral("CODIGO_PRODUTO"), codigoProduto);
        q.bindFloat(QStringLiteral("ID_IMPRESSAO_ETIQUETA_INTERNA"), idImpressaoEtiquetaInterna);
        q.bindText(QStringLiteral("ESTACAO_TRABALHO"), estacaoTrabalho);
        if (sent.isEmpty())
            q.bindNull(QStringLiteral("ENVIADAS"), db::Type::Text);
        else
            q.bindText(QStringLiteral("ENVIADAS"), TextArray(sent));
        q.open();
        code.sequencial = q.field(QStringLiteral("SEQUENCIAL")).toLongLong();
        code.codigoBarra = q.field(QStringLiteral("CODIGO_BARRA")).toString();
        if (produce)
            produce(code);
    };
    if (produce)
        database.atomicallyPipelined(record); // the label row waits for its label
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
    // Before anything is recorded: the item's bar codes have room for the quantity.
    if (isOne(item_.exigeEtiquetaInterna)) {
        db::Database& database = db::Database::require(kAlias);
        if (auto refusal = CheckSequenceRoom(database, item_.idItemTabelaPcp, quantity)) {
            ui::message(refusal->kind, refusal->text, ui::Buttons::Ok, refusal->title);
            ui::abortSilently();
        }
    }
    if (layout.novoLayout == 1) {
        PrintNewKind(layout, quantity, port, parametros, progress);
        return {};
    }
    if (layout.novoLayout != 0) {
        PrintThroughGenerator(layout, quantity, port, parametros, progress);
        return {};
    }
    return PrintClassic(layout, quantity, port, unicode, parametros, progress);
}

double InternalLabelPrintRun::InsertPrintRecord(
    int quantity, const QString& estacao, const QString& situacao) const
{
    const double id = NextSequenceValue(QStringLiteral("VELOX_PCP.SQ_IMPRESSAO_ETIQUETA_INTERNA"));
    db::Query q(kAlias,
        QStringLiteral("INSERT /*PRG# 7970*/ INTO VELOX_PCP.IMPRESSAO_ETIQUETA_INTERNA "
                       "(ID_IMPRESSAO_ETIQUETA_INTERNA, DATA, ID_ITEM_TABELA_PCP, QUANTIDADE_EMITIDA, "
                       "USUARIO_IMPRESSAO, ID_LAYOUT_EXP, ESTACAO_TRABALHO, SITUACAO_ENVIO) "
                       "VALUES (CAST(:ID_IMPRESSAO_ETIQUETA_INTERNA AS numeric), localtimestamp(0), "
                       "CAST(:ID_ITEM_TABELA_PCP AS numeric), CAST(:QUANTIDADE_EMITIDA AS numeric), "
                       "upper(session_user), :ID_LAYOUT_EXP, :ESTACAO_TRABALHO, :SITUACAO_ENVIO)"));
    q.bindFloat(QStringLiteral("ID_IMPRESSAO_ETIQUETA_INTERNA"), id);
    q.bindFloat(QStringLiteral("ID_ITEM_TABELA_PCP"), item_.idItemTabelaPcp.toDouble());
    q.bindInt(QStringLiteral("QUANTIDADE_EMITIDA"), quantity);
    q.bindText(QStringLiteral("ID_LAYOUT_EXP"), text::plainNumber(item_.idLayoutEtqInterna));
    q.bindText(QStringLiteral("ESTACAO_TRABALHO"), estacao);
    q.bindText(QStringLiteral("SITUACAO_ENVIO"), situacao);
    q.exec();
    return id;
}

void InternalLabelPrintRun::MarkPrintRecordSent(double printId) const
{
    db::Query q(kAlias,
        QStringLiteral(
            "UPDATE /*PRG# 7970*/ VELOX_PCP.IMPRESSAO_ETIQUETA_INTERNA SET SITUACAO_ENVIO = 'E' "
            "WHERE ID_IMPRESSAO_ETIQUETA_INTERNA = CAST(:ID AS numeric) AND SITUACAO_ENVIO = 'R'"));
    q.bindFloat(QStringLiteral("ID"), printId);
    q.exec();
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
    if (!isOne(item_.exigeEtiquetaInterna)) {
        InsertPrintRecord(quantity, estacao);
        TGeraEtiquetaTesteira::CriarEtq(LabelJob(layout, quantity, port, parametros), true);
        return;
    }
    // The print record counts its labels as they are recorded.
    const double printId = InsertPrintRecord(0, estacao);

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
    // Layouts printed by label jobs keep the order of before (a label is handed to its job once
    // recorded): a label counts as sent once its job is queued.
    QStringList queued;
    try {
        for (int n = 1; n <= quantity && !outcome->failed(); ++n) {
            const InternalLabelCode code = RecordInternalLabel(
                database, item_.idItemTabelaPcp, item_.codigoProduto, printId, estacao, {}, queued);
            queued = { code.codigoBarra };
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
        outcome->close(quantity - recorded);
        throw app::SilentAbort();
    }
    try {
        MarkLabels(database, queued, QStringLiteral("E"));
    } catch (const std::exception&) {
    }
    // Labels of the quantity not recorded because the run had failed are counted as not printed.
    outcome->close(quantity - recorded);
}

namespace {

    // Removes a label recorded and never sent (its print record counts one less); false when it
    // was not there.
    bool TakeBackLabel(db::Database& database, const QString& codigoBarra)
    {
        db::Query q(database,
            QStringLiteral("SELECT /*PRG# 7970*/ velox_pcp.pkg_etiqueta_interna_retirar(:CODIGO_BARRA)"));
        q.bindText(QStringLiteral("CODIGO_BARRA"), codigoBarra);
        q.open();
        return q.field(0).toInt() == 1;
    }

} // namespace

int MarkLabels(db::Database& database, const QStringList& codigos, const QString& situacao)
{
    if (codigos.isEmpty())
        return 0;
    db::Query q(database,
        QStringLiteral("SELECT /*PRG# 7970*/ velox_pcp.pkg_etiqueta_interna_marcar(CAST(:CODIGOS AS text[]), "
                       ":SITUACAO)"));
    q.bindText(QStringLiteral("CODIGOS"), TextArray(codigos));
    q.bindText(QStringLiteral("SITUACAO"), situacao);
    q.open();
    return q.field(0).toInt();
}

void InternalLabelPrintRun::PrintNewKind(const Layout& layout, int quantity, const QString& port,
    const QList<TParametroAdicional>& parametros, const Progress& progress)
{
    // The port is this run's until it ends, so no other writer's bytes come between its labels.
    const PortLockHolder portLock;
    const auto show = [](const QString& text) { TGeraEtiquetaTesteira::ShowRunMessage(text); };
    // A network printer that reports it cannot print is not sent the run: nothing is recorded,
    // and the operator gets the run's one message.
    try {
        output::checkPrinterStatus(port);
    } catch (const output::PortError& e) {
        PrintRunOutcome outcome(quantity, show);
        outcome.runFailed(app::messageOf(e));
        outcome.close(quantity);
        throw app::SilentAbort();
    }
    const SystemPrinterScope printerScope(NewSharedSystemPrinter());
    db::Database& database = db::Database::require(kAlias);
    const std::shared_ptr<const PreparedLayout> prepared = PrepareLayout(layout.idLayoutExp);
    const QString estacao = GetTerminalName();
    const bool individual = isOne(item_.exigeEtiquetaInterna);

    // The label's values as a label job of the run would see them.
    TEtiqueta job = LabelJob(layout, individual ? 1 : quantity, port, parametros);
    job.etiquetaInterna = true;
    const qint32 labelQuantity = job.qtdEtiquetas;
    job.qtdEtiquetas = 1;
    const auto render = [&](const QString& codigoBarra) {
        job.codigoBarrasEtiquetaInterna = codigoBarra;
        TParametrosEtiquetaList list;
        for (const NewLayoutParameter& p : NewLayoutLabelParameters(job, labelQuantity, prepared->parameters))
            list.Add(p.name, p.value, p.code);
        for (const TParametroAdicional& extra : job.Q_ParametrosAdicionais)
            list.Add(extra.parametro, extra.valor, TIPO_DADOS_TEXTO);
        return RenderLayoutLabels(list, QString(), *prepared);
    };
    const auto markUsed = [&] {
        try {
            MarkLayoutUsed(kAlias, layout.idLayoutExp);
        } catch (const std::exception&) {
            // the run's own outcome is the one worth telling
        }
    };

    if (!individual) {
        // One print of the quantity: rendered with its print record, recorded as pending, sent,
        // then marked sent.
        LabelPort out(port);
        QStringList labels;
        double printId = 0;
        database.atomically([&] {
            printId = InsertPrintRecord(quantity, estacao, QStringLiteral("R"));
            labels = render(QString());
        });
        try {
            out.send(labels);
        } catch (const std::exception& e) {
            markUsed();
            LogPending(QStringList(), app::messageOf(e), printId);
            throw;
        }
        MarkPrintRecordSent(printId);
        markUsed();
        // A printer that answers confirms the print, or leaves it pending when it stopped first.
        const output::DrainResult drain = output::waitPrinterDrained(port);
        const auto mark = [&](const char* situacao) {
            db::Query q(kAlias,
                QStringLiteral(
                    "UPDATE /*PRG# 7970*/ VELOX_PCP.IMPRESSAO_ETIQUETA_INTERNA SET SITUACAO_ENVIO = "
                    ":SITUACAO WHERE ID_IMPRESSAO_ETIQUETA_INTERNA = CAST(:ID AS numeric)"));
            q.bindText(QStringLiteral("SITUACAO"), QString::fromLatin1(situacao));
            q.bindFloat(QStringLiteral("ID"), printId);
            q.exec();
        };
        if (drain.outcome == output::DrainResult::Outcome::Drained)
            mark("C");
        if (drain.outcome == output::DrainResult::Outcome::Stopped
            && (drain.status.formatsInBuffer > 0 || drain.status.labelsRemaining > 0)) {
            mark("R");
            const QString reason = output::printerConditionMessage(drain.status.condition, port);
            LogPending({}, reason, printId);
            throw output::PortError(reason);
        }
        return;
    }

    // The print record counts its labels as they are recorded (see RecordInternalLabel).
    const double printId = InsertPrintRecord(0, estacao);
    if (progress.started)
        progress.started(quantity);
    const ProgressEnd end { progress };
    PrintRunOutcome outcome(quantity, show);
    // Labels written to the port whose sent state is not written yet: it rides on the next
    // label's recording call, and the last ones are marked together after the run.
    QStringList sentUnmarked;
    QStringList pending; // recorded and not sent
    QStringList neverSent; // recorded, and nothing of them reached the port: taken back
    QStringList runSent; // every label of the run written to the port
    int recorded = 0;
    // A label is written while the next one is recorded: at most two labels are recorded ahead
    // of the port. The first label's port is opened before anything is recorded, so a printer
    // that refuses records nothing; the later ones open theirs on the writing thread. The system
    // printer is written on the run's thread, after each label is recorded.
    LabelWrite writing;
    const std::optional<output::PortAddress> address = output::resolvePort(port, output::PortUse::TextToPort);
    const bool onSystemPrinter = address && address->kind == output::PortAddress::Kind::SystemPrinter;
    const auto finishWrite = [&]() -> bool {
        if (!writing.active())
            return true;
        const LabelWrite::Result r = writing.finish();
        if (r.error.isEmpty()) {
            sentUnmarked << writing.code();
            runSent << writing.code();
            if (progress.labelDone)
                progress.labelDone(writing.number());
            return true;
        }
        if (r.opened) {
            // Some of its bytes may have reached the printer: it stays pending and is named.
            pending << writing.code();
            outcome.labelFailed(r.error, writing.code());
        } else {
            neverSent << writing.code();
            outcome.runFailed(r.error);
        }
        return false;
    };
    try {
        std::unique_ptr<LabelPort> firstPort = std::make_unique<LabelPort>(port);
        for (int n = 1; n <= quantity; ++n) {
            QStringList labels;
            const InternalLabelCode code = RecordInternalLabel(
                database, item_.idItemTabelaPcp, item_.codigoProduto, printId, estacao,
                [&](const InternalLabelCode& c) {
                    // The layout's data row is the transaction's last statement: COMMIT goes
                    // with it, and the label is filled from the row once both are answered.
                    database.commitWithNext();
                    labels = render(c.codigoBarra);
                },
                sentUnmarked);
            sentUnmarked.clear();
            ++recorded;
            if (progress.barCode)
                progress.barCode(code.codigoBarra);
            if (!finishWrite()) {
                neverSent << code.codigoBarra; // the label before it failed: it is not sent
                break;
            }
            try {
                writing.start(port, std::move(firstPort), onSystemPrinter, labels, code.codigoBarra, n);
            } catch (...) {
                neverSent << code.codigoBarra;
                throw;
            }
        }
    } catch (const std::exception& e) {
        // A port that could not be opened, or a label that could not be recorded: nothing of it
        // is recorded; the labels before it are what the run printed.
        outcome.runFailed(app::messageOf(e));
    }
    finishWrite(); // the last label, or the one on its way when the run stopped
    // Labels that never reached the port are taken back, as if never recorded; one that cannot
    // be taken back stays pending and is named.
    for (const QString& code : std::as_const(neverSent)) {
        bool removed = false;
        try {
            removed = TakeBackLabel(database, code);
        } catch (const std::exception&) {
        }
        if (!removed)
            pending << code;
        outcome.labelNotTried(code, removed);
    }
    QString unmarkedReason;
    try {
        MarkLabels(database, sentUnmarked, QStringLiteral("E"));
    } catch (const std::exception& e) {
        unmarkedReason = app::messageOf(e);
        outcome.sentNotMarked(sentUnmarked);
        outcome.runFailed(unmarkedReason);
    }
    markUsed();
    if (!outcome.failed() && unmarkedReason.isEmpty()) {
        ConfirmPrinted(database, port, runSent, outcome);
        if (!outcome.failed()) {
            outcome.close(0);
            return;
        }
        pending = outcome.recordedNotPrinted();
    }
    if (!pending.isEmpty() || !unmarkedReason.isEmpty() || outcome.failed())
        LogPending(pending, outcome.failed() ? outcome.reason() : unmarkedReason, printId, sentUnmarked);
    outcome.close(quantity - recorded);
    if (outcome.failed())
        throw app::SilentAbort();
}

void InternalLabelPrintRun::ConfirmPrinted(
    db::Database& database, const QString& port, const QStringList& sent, PrintRunOutcome& outcome) const
{
    if (sent.isEmpty())
        return;
    const output::DrainResult drain = output::waitPrinterDrained(port);
    try {
        if (drain.outcome == output::DrainResult::Outcome::Drained) {
            MarkLabels(database, sent, QStringLiteral("C"));
        } else if (drain.outcome == output::DrainResult::Outcome::Stopped) {
            // The printer holds the run's last labels: they are pending again, the others printed.
            const qsizetype held = qMin<qsizetype>(sent.size(),
                qsizetype(drain.status.formatsInBuffer) + (drain.status.labelsRemaining > 0 ? 1 : 0));
            const QStringList stillHeld = sent.mid(sent.size() - held);
            MarkLabels(database, sent.mid(0, sent.size() - held), QStringLiteral("C"));
            MarkLabels(database, stillHeld, QStringLiteral("R"));
            const QString reason = output::printerConditionMessage(drain.status.condition, port);
            for (const QString& code : stillHeld)
                outcome.labelFailed(reason, code);
            if (stillHeld.isEmpty())
                outcome.runFailed(reason);
        }
    } catch (const std::exception& e) {
        outcome.runFailed(app::messageOf(e));
    }
}

void InternalLabelPrintRun::LogPending(
    const QStringList& pending, const QString& reason, double printId, const QStringList& sentUnmarked) const
{
    QString line = QCoreApplication::translate("PrintRun",
        "Impressão de etiquetas internas com falha. Estação: %1; item: %2; produto: %3; impressão: %4; "
        "motivo: %5; etiquetas registradas e não impressas: %6")
                       .arg(GetTerminalName(), text::plainNumber(item_.idItemTabelaPcp), item_.codigoProduto,
                           LayoutIdText(printId), reason,
                           pending.isEmpty() ? QStringLiteral("-") : pending.join(QStringLiteral(", ")));
    if (!sentUnmarked.isEmpty())
        line += QCoreApplication::translate("PrintRun", "; enviadas, ainda pendentes no banco: %1")
                    .arg(sentUnmarked.join(QStringLiteral(", ")));
    app::logLine(line);
}

QStringList PendingLabels(const QVariant& idItemTabelaPcp, const QVariant& idLayout)
{
    db::Query q(kAlias,
        QStringLiteral("SELECT /*PRG# 7970*/ e.codigo_barra FROM velox_pcp.etiqueta_interna e "
                       "JOIN velox_pcp.impressao_etiqueta_interna ie "
                       "  ON ie.id_impressao_etiqueta_interna = e.id_impressao_etiqueta_interna "
                       "WHERE e.id_item_tabela_pcp = CAST(:ID_ITEM AS numeric) AND e.situacao_envio = 'R' "
                       "  AND ie.id_layout_exp IS NOT DISTINCT FROM CAST(:ID_LAYOUT AS numeric) "
                       "ORDER BY e.sequencial"));
    q.bindFloat(QStringLiteral("ID_ITEM"), idItemTabelaPcp.toDouble());
    if (isEmptyValue(idLayout))
        q.bindNull(QStringLiteral("ID_LAYOUT"), db::Type::Float);
    else
        q.bindFloat(QStringLiteral("ID_LAYOUT"), idLayout.toDouble());
    q.open();
    QStringList codes;
    for (; !q.eof(); q.next())
        codes << q.field(0).toString();
    return codes;
}

QList<PendingItem> StationPendingLabels(const QString& estacao)
{
    db::Query q(kAlias,
        QStringLiteral("SELECT /*PRG# 7970*/ e.id_item_tabela_pcp, max(pr.codigo_produto) AS codigo_produto, "
                       "count(*) AS pendentes "
                       "FROM velox_pcp.etiqueta_interna e "
                       "JOIN velox_pcp.item_tabela_pcp itp ON itp.id_item_tabela_pcp = e.id_item_tabela_pcp "
                       "LEFT JOIN velox_ven.produto pr ON pr.sequencial_produto = itp.sequencial_produto "
                       "WHERE e.estacao_trabalho = :ESTACAO AND e.situacao_envio = 'R' "
                       "GROUP BY e.id_item_tabela_pcp ORDER BY e.id_item_tabela_pcp"));
    q.bindText(QStringLiteral("ESTACAO"), estacao);
    q.open();
    QList<PendingItem> items;
    for (; !q.eof(); q.next())
        items.append({ q.field(QStringLiteral("ID_ITEM_TABELA_PCP")).value(),
            q.field(QStringLiteral("CODIGO_PRODUTO")).toString(),
            q.field(QStringLiteral("PENDENTES")).toInt() });
    return items;
}

int InternalLabelPrintRun::PrintPending(const Layout& layout, const QString& port, const QStringList& codes,
    const QList<TParametroAdicional>& parametros)
{
    if (codes.isEmpty())
        return 0;
    const PortLockHolder portLock;
    output::checkPrinterStatus(port);
    const SystemPrinterScope printerScope(NewSharedSystemPrinter());
    db::Database& database = db::Database::require(kAlias);
    const std::shared_ptr<const PreparedLayout> prepared = PrepareLayout(layout.idLayoutExp);
    TEtiqueta job = LabelJob(layout, 1, port, parametros);
    job.etiquetaInterna = true;
    job.qtdEtiquetas = 1;
    int printed = 0;
    QString failure;
    QStringList left;
    for (const QString& code : codes) {
        if (!failure.isEmpty()) {
            left << code;
            continue;
        }
        try {
            job.codigoBarrasEtiquetaInterna = code;
            TParametrosEtiquetaList list;
            for (const NewLayoutParameter& p : NewLayoutLabelParameters(job, 1, prepared->parameters))
                list.Add(p.name, p.value, p.code);
            for (const TParametroAdicional& extra : job.Q_ParametrosAdicionais)
                list.Add(extra.parametro, extra.valor, TIPO_DADOS_TEXTO);
            const QStringList labels = RenderLayoutLabels(list, QString(), *prepared);
            LabelPort out(port);
            out.send(labels);
        } catch (const std::exception& e) {
            failure = app::messageOf(e);
            left << code;
            continue;
        }
        // Marked at once: a label printed again is not left pending to be printed a third time.
        MarkLabels(database, { code }, QStringLiteral("E"));
        ++printed;
    }
    try {
        MarkLayoutUsed(kAlias, layout.idLayoutExp);
    } catch (const std::exception&) {
    }
    if (!failure.isEmpty()) {
        LogPending(left, failure, 0);
        PrintRunOutcome outcome(
            int(codes.size()), [](const QString& text) { TGeraEtiquetaTesteira::ShowRunMessage(text); });
        for (const QString& code : left)
            outcome.labelFailed(failure, code);
        outcome.close(0);
        throw app::SilentAbort();
    }
    return printed;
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
            const double printId = InsertPrintRecord(quantity, estacao, QStringLiteral("R"));
            try {
                out.send();
            } catch (const std::exception& e) {
                LogPending({}, app::messageOf(e), printId);
                throw;
            }
            MarkPrintRecordSent(printId);
            text = out.text;
        } else {
            // The print record counts its labels as they are recorded.
            const double printId = InsertPrintRecord(0, estacao);
            if (progress.started)
                progress.started(quantity);
            const ProgressEnd end { progress };
            // The sent state of a label rides on the next label's recording call; the last is
            // marked after the run (or after its failure).
            QStringList sent;
            const auto markSent = [&] {
                try {
                    MarkLabels(database, std::exchange(sent, {}), QStringLiteral("E"));
                } catch (const std::exception&) {
                    // they stay pending: the run's failure is the one worth telling
                }
            };
            try {
                for (int n = 1; n <= quantity; ++n) {
                    ClassicOutput out(port, unicode);
                    // The label is rendered while its sequence is held and recorded with it; it
                    // reaches the port once the label row is committed.
                    const InternalLabelCode code = RecordInternalLabel(
                        database, item_.idItemTabelaPcp, item_.codigoProduto, printId, estacao,
                        [&](const InternalLabelCode& c) {
                            if (progress.barCode)
                                progress.barCode(c.codigoBarra);
                            b.codigoBarras = c.codigoBarra;
                            render(out);
                        },
                        sent);
                    sent.clear();
                    try {
                        out.send();
                    } catch (const std::exception& e) {
                        LogPending({ code.codigoBarra }, app::messageOf(e), printId);
                        throw;
                    }
                    sent << code.codigoBarra;
                    text = out.text;
                    if (progress.labelDone)
                        progress.labelDone(n);
                }
            } catch (...) {
                markSent();
                throw;
            }
            markSent();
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
