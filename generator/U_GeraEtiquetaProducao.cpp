#include "generator/U_GeraEtiquetaProducao.h"

#include "generator/LabelParameters.h"
#include "output/U_EtiquetaZPL.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/Globals.h"
#include "shell/U_MensagemPadrao.h"

#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

namespace {

// Ends the run after its step has already told the user why.
struct RunEnded { };

std::mutex hooksMutex;
TGeraEtiquetaTesteira::MessagePresenter messagePresenter;
TGeraEtiquetaTesteira::FinishedObserver finishedObserver;

TGeraEtiquetaTesteira::MessagePresenter currentPresenter()
{
    std::lock_guard lk(hooksMutex);
    if (messagePresenter)
        return messagePresenter;
    return [](const QString& text, int fontSize, bool errorSound) {
        ShowStandardMessage(text, fontSize, errorSound);
    };
}

bool isExempt(const QString& numeroCaixa) { return numeroCaixa.toUpper() == QLatin1String("ISENTO"); }

} // namespace

QDateTime DataHoraZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// ---- creation ---------------------------------------------------------------------------------

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& job, bool etiquetaInterna)
    : etiqueta(job)
{
    if (etiquetaInterna) {
        // One print that stands for all the labels of the job.
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        etiqueta.Q_ParametrosAdicionais.clear();
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    dataBaseNameThread = etiqueta.dataBaseName.trimmed();
    if (dataBaseNameThread.isEmpty())
        dataBaseNameThread = QStringLiteral("data_base");
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() = default;

TGeraEtiquetaTesteira* TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& job, bool etiquetaInterna)
{
    // LibExit ends the runs (and joins their threads) before the module's objects go away.
    static std::once_flag exitHook;
    std::call_once(exitHook, [] { shell::addExitHook(ShutdownGenerators); });
    auto* generator = new TGeraEtiquetaTesteira(job, etiquetaInterna);
    return generator_pool::start(generator) ? generator : nullptr;
}

void TGeraEtiquetaTesteira::setMessagePresenter(MessagePresenter presenter)
{
    std::lock_guard lk(hooksMutex);
    messagePresenter = std::move(presenter);
}

void TGeraEtiquetaTesteira::setFinishedObserver(FinishedObserver observer)
{
    std::lock_guard lk(hooksMutex);
    finishedObserver = std::move(observer);
}

void TGeraEtiquetaTesteira::run()
{
    Execute();
    FinishedObserver observer;
    {
        std::lock_guard lk(hooksMutex);
        observer = finishedObserver;
    }
    if (observer)
        observer(*this);
}

// ---- the run ----------------------------------------------------------------------------------

void TGeraEtiquetaTesteira::PrepareRun()
{
    // The pool frees the generator when the run ends.
    FprocessoTerminado.store(false);
    etiqueta.iteracaoEtiquetas = 0;
    InitStatusText();
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    InitProgressBar();
}

// Steps that later versions of the generator perform; a job asking for one is refused whole
// rather than printed without it.
QString TGeraEtiquetaTesteira::UnsupportedStep() const
{
    QString step;
    if (!isExempt(etiqueta.numeroCaixa) && (etiqueta.numeroCaixa.isEmpty() || etiqueta.qtdEtiquetas > 1))
        step = QStringLiteral("numeração de caixas");
    else if (etiqueta.validaTesteira)
        step = QStringLiteral("validação da produção");
    else if (etiqueta.geraLoteEntrada)
        step = QStringLiteral("gravação do lote de produção");
    else if (etiqueta.atualizaLoteAbate == 1)
        step = QStringLiteral("vínculo com os lotes de abate");
    else if (etiqueta.atualizaPrateleira)
        step = QStringLiteral("endereçamento em prateleira");
    else if (etiqueta.seta2ViaImpressa && etiqueta.imprimeTesteira)
        step = QStringLiteral("segunda via");
    if (step.isEmpty())
        return {};
    return QStringLiteral(
        "Etiqueta não gerada: a etapa de %1 ainda não está disponível no gerador de etiquetas!")
        .arg(step);
}

void TGeraEtiquetaTesteira::Execute()
{
    const bool holdsPort = usesPortLock();
    bool locked = false;
    try {
        if (holdsPort) {
            PortLock().Acquire(portTicket);
            locked = true;
        }
        PrepareRun();
        const QString unsupported = UnsupportedStep();
        if (!unsupported.isEmpty()) {
            ShowMessage(unsupported, 20, true);
            throw RunEnded {};
        }
        for (qint32 n = 0; n < etiqueta.qtdEtiquetas; ++n) {
            if (Terminated())
                break;
            ++etiqueta.iteracaoEtiquetas;
            // Box number: jobs reaching this point are "ISENTO" or bring the number of their
            // only label.
            validouEtq = true;
            etiqueta.retornoValidacaoTesteira = true;
            if (validouEtq && etiqueta.imprimeTesteira) {
                if (PrintLabel(false))
                    PrintLabel(true);
            }
            StepProgressBar();
            ShowProgressText();
            RefreshTraceability();
            RefreshSummary();
            RefreshPallet();
            RefreshProductionBalance();

            const bool good = validouEtq && (etiquetaImpressa || !etiqueta.imprimeTesteira);
            etiqueta.retornoValidacaoTesteira = good;
            // The pause lets the operator see the confirmation panel; without one there is
            // nothing to see and the next label goes on at once.
            if (good && !etiqueta.pnlConfirmaPesagem.isNull()) {
                ShowWeighingConfirmation();
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                HideWeighingConfirmation();
            }
        }
    } catch (const RunEnded&) {
    } catch (const std::exception& e) {
        // An error no step handles ends the run; the user learns why instead of missing labels.
        try {
            ShowMessage(app::messageOf(e), 20, true);
        } catch (...) {
        }
    } catch (...) {
    }
    FprocessoTerminado.store(true);
    if (locked)
        PortLock().Release();
}

bool TGeraEtiquetaTesteira::PrintLabel(bool secundaria)
{
    double layoutId = etiqueta.idLayoutImpressao;
    if (secundaria) {
        if (std::trunc(etiqueta.idLayoutImpressaoSecundaria) <= 0) {
            etiquetaImpressa = true; // no secondary layout: nothing to print
            return true;
        }
        layoutId = etiqueta.idLayoutImpressaoSecundaria;
    }

    bool printed = false;
    QString layoutSql;
    int novoLayout = 0;
    {
        db::Query q(dataBaseNameThread,
            QStringLiteral("SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, "
                           "L.TIPO, L.ID_IDIOMA, "
                           "L.SQL, L.ATIVO, COALESCE(L.NOVO_LAYOUT, 0) NOVO_LAYOUT "
                           "FROM VELOX_VEN.LAYOUT_EXP L WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT"));
        q.bindFloat(QStringLiteral("ID_LAYOUT"), layoutId);
        q.open();
        if (q.eof()) {
            ShowMessage(
                QStringLiteral("Verifique a existência do Layout Informado(%1)!").arg(LayoutIdText(layoutId)),
                20, true);
            throw RunEnded {};
        }
        layoutSql = q.field(QStringLiteral("SQL")).toString();
        novoLayout = q.field(QStringLiteral("NOVO_LAYOUT")).toInt();
    }

    if (novoLayout != 1) {
        ShowMessage(QStringLiteral("O Layout Informado(%1) é do tipo clássico, cuja impressão ainda não está "
                                   "disponível no gerador de etiquetas!")
                        .arg(LayoutIdText(layoutId)),
            20, true);
        throw RunEnded {};
    }

    // The layout's own statement tells which label values to supply.
    const QStringList names = db::Query(dataBaseNameThread, layoutSql).paramNames();
    TParametrosEtiquetaList list;
    BuildNewLayoutParameters(names, list);
    try {
        printed = FillAndPrintLayout(list, etiqueta.portaImpressora, etiqueta.sqlFixaImpressao, layoutId);
    } catch (const std::exception& e) {
        ShowMessage(app::messageOf(e), 20, true);
        printed = false;
    }
    etiquetaImpressa = printed;
    return printed;
}

void TGeraEtiquetaTesteira::BuildNewLayoutParameters(
    const QStringList& statementParams, TParametrosEtiquetaList& list) const
{
    for (const NewLayoutParameter& p :
        NewLayoutLabelParameters(etiqueta, quantidadeEtiquetasInternas, statementParams))
        list.Add(p.name, p.value, p.code);
    // After the recognised names, so that those win over a typed parameter of the same name.
    for (const TParametroAdicional& extra : etiqueta.Q_ParametrosAdicionais)
        list.Add(extra.parametro, extra.valor, TIPO_DADOS_TEXTO);
}

// ---- messages and user-interface steps --------------------------------------------------------

void TGeraEtiquetaTesteira::onUiThread(const std::function<void()>& step)
{
    if (generator_pool::shuttingDown())
        return; // the windows are going away with the library
    ui::runOnUiThread(step);
}

void TGeraEtiquetaTesteira::ShowMessage(const QString& text, int fontSize, bool errorSound)
{
    mensagemSincronizada = text;
    tamanhoFonteMsg = fontSize;
    disparaSomErro = errorSound;
    ShowSyncMessage();
}

void TGeraEtiquetaTesteira::ShowSyncMessage()
{
    const MessagePresenter presenter = currentPresenter();
    onUiThread([&] {
        try {
            presenter(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro);
        } catch (...) {
            // a message that cannot be shown must not end the run
        }
    });
}

void TGeraEtiquetaTesteira::InitStatusText()
{
    if (etiqueta.BarraStatus.isNull())
        return;
    onUiThread([&] {
        if (QStatusBar* bar = etiqueta.BarraStatus) {
            bar->clearMessage();
            bar->showMessage(QStringLiteral("Etiquetas : 1 de %1").arg(etiqueta.qtdEtiquetas));
        }
    });
}

void TGeraEtiquetaTesteira::InitProgressBar()
{
    if (etiqueta.BarraProgressao.isNull())
        return;
    onUiThread([&] {
        if (QProgressBar* gauge = etiqueta.BarraProgressao) {
            gauge->setMinimum(0);
            gauge->setMaximum(etiqueta.qtdEtiquetas);
            gauge->setValue(0);
        }
    });
}

void TGeraEtiquetaTesteira::StepProgressBar()
{
    if (etiqueta.BarraProgressao.isNull())
        return;
    onUiThread([&] {
        if (QProgressBar* gauge = etiqueta.BarraProgressao)
            gauge->setValue(gauge->value() + 1);
    });
}

void TGeraEtiquetaTesteira::ShowProgressText()
{
    if (etiqueta.BarraStatus.isNull())
        return;
    onUiThread([&] {
        if (QStatusBar* bar = etiqueta.BarraStatus)
            bar->showMessage(QStringLiteral("Etiquetas Impressas: %1 de %2")
                                 .arg(etiqueta.iteracaoEtiquetas)
                                 .arg(etiqueta.qtdEtiquetas));
    });
}

namespace {

void reopenIgnoringErrors(TCallerDataSet* list)
{
    try {
        list->Close();
        list->Open();
    } catch (...) {
    }
}

} // namespace

void TGeraEtiquetaTesteira::RefreshTraceability()
{
    if (etiqueta.Q_Rastreabilidade.isNull())
        return;
    onUiThread([&] {
        if (TCallerDataSet* list = etiqueta.Q_Rastreabilidade)
            reopenIgnoringErrors(list);
    });
}

void TGeraEtiquetaTesteira::RefreshSummary()
{
    if (etiqueta.Q_Resumo.isNull())
        return;
    onUiThread([&] {
        if (TCallerDataSet* list = etiqueta.Q_Resumo)
            reopenIgnoringErrors(list);
    });
}

void TGeraEtiquetaTesteira::RefreshPallet()
{
    if (etiqueta.Q_BuscaPallet.isNull())
        return;
    onUiThread([&] {
        TCallerDataSet* list = etiqueta.Q_BuscaPallet;
        if (!list)
            return;
        try {
            list->Close();
        } catch (...) {
            return;
        }
        try {
            list->Open();
        } catch (...) {
            // Already on the UI thread: show the message here.
            mensagemSincronizada = QStringLiteral("Problemas com a impressão da Etiqueta Pallet!");
            tamanhoFonteMsg = 20;
            disparaSomErro = true;
            try {
                currentPresenter()(mensagemSincronizada, tamanhoFonteMsg, disparaSomErro);
            } catch (...) {
            }
        }
    });
}

void TGeraEtiquetaTesteira::RefreshProductionBalance()
{
    if (etiqueta.Q_SaldoProducao.isNull())
        return;
    onUiThread([&] {
        TCallerDataSet* list = etiqueta.Q_SaldoProducao;
        if (!list)
            return;
        try {
            const QString product = list->IsEmpty()
                ? QString()
                : ColumnText(list->FieldValue(QStringLiteral("CODIGO_PRODUTO")));
            list->Close();
            list->Open();
            if (!product.isEmpty())
                list->Locate(QStringLiteral("CODIGO_PRODUTO"), product);
            if (list->IsEmpty())
                list->Close();
        } catch (...) {
        }
    });
}

void TGeraEtiquetaTesteira::ShowWeighingConfirmation()
{
    onUiThread([&] {
        if (QWidget* panel = etiqueta.pnlConfirmaPesagem) {
            panel->setVisible(true);
            panel->repaint();
        }
    });
}

void TGeraEtiquetaTesteira::HideWeighingConfirmation()
{
    onUiThread([&] {
        if (QWidget* panel = etiqueta.pnlConfirmaPesagem)
            panel->setVisible(false);
    });
}
