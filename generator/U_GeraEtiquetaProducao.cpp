/*
 * Runs one label job on a generator thread. For each label the run takes a box number, validates
 * the label, records the production lot, links slaughter lots, takes a shelf slot, prints with a
 * classic or new-kind layout, logs the box, and refreshes the caller's controls on the UI thread.
 * CriarEtq copies the job and hands it to the generator pool; run wraps Execute in a
 * system-printer scope, then settles the spool batch, reports to the print-run outcome and calls
 * the finished observer. A step that has already told the user why a label failed ends the run by
 * throwing RunEnded. Cancellation goes through CancelLabel, which undoes the lot, the shelf slot
 * and any recorded reprocessing in one database block and logs the box. The message presenter, the
 * finished observer and the pause hook are process-wide and share one mutex.
 */
#include "generator/U_GeraEtiquetaProducao.h"

#include "generator/BoxLog.h"
#include "generator/BoxNumber.h"
#include "generator/LabelParameters.h"
#include "generator/PrintRunOutcome.h"
#include "generator/ProductionLot.h"
#include "generator/ProductionValidation.h"
#include "output/PrinterStatus.h"
#include "output/PrinterTransport.h"
#include "output/U_EtiquetaZPL.h"
#include "output/U_FormatacaoLayout.h"
#include "platform/Errors.h"
#include "platform/PrivateFiles.h"
#include "platform/Settings.h"
#include "platform/Spooler.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/Globals.h"
#include "shell/SharedRoutines.h"
#include "shell/U_MensagemPadrao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Ends the run after its step has already told the user why.
struct RunEnded { };

// Guards the three process-wide hooks below. Readers copy a hook under the lock and call the copy
// outside it, so a setter can replace a hook while a run is still using the old one.
std::mutex hooksMutex;
// An empty hook means the default: the standard message box, no observer, or a plain sleep for the
// confirmation pause.
TGeraEtiquetaTesteira::MessagePresenter messagePresenter;
TGeraEtiquetaTesteira::FinishedObserver finishedObserver;
TGeraEtiquetaTesteira::ConfirmationPause confirmationPause;

// Returns a copy of the installed presenter, or a lambda around ShowStandardMessage when none is
// set. The copy is taken under the lock, so the caller can invoke it without holding the lock.
TGeraEtiquetaTesteira::MessagePresenter currentPresenter()
{
    std::lock_guard lk(hooksMutex);
    if (messagePresenter)
        return messagePresenter;
    return [](const QString& text, int fontSize, bool errorSound) {
        ShowStandardMessage(text, fontSize, errorSound);
    };
}

// Upper-cases before comparing, so "isento" or "Isento" also marks a job that has no box number.
// An empty number is not exempt.
bool isExempt(const QString& numeroCaixa) { return numeroCaixa.toUpper() == QLatin1String("ISENTO"); }

} // namespace

// ---- creation ---------------------------------------------------------------------------------

TGeraEtiquetaTesteira::TGeraEtiquetaTesteira(const TEtiqueta& job, bool etiquetaInterna)
    : etiqueta(job)
{
    // An internal-label job prints once. The requested count is kept in
    // quantidadeEtiquetasInternas, which is later handed to the new-kind layout parameters, and
    // qtdEtiquetas is forced to 1. For example, a job of 12 runs a single loop iteration.
    if (etiquetaInterna) {
        // One print that stands for all the labels of the job.
        etiqueta.etiquetaInterna = true;
        quantidadeEtiquetasInternas = etiqueta.qtdEtiquetas;
        etiqueta.qtdEtiquetas = 1;
    } else {
        // Other jobs drop the typed additional parameters and the internal-label count update, so
        // only internal-label jobs give them to the layout.
        etiqueta.Q_ParametrosAdicionais.clear();
        etiqueta.atualizarQuantidadeEtiquetasInternasImpressas = false;
        etiqueta.etiquetaInterna = false;
    }
    // The alias is trimmed once here and falls back to data_base when blank. Every database step
    // of the run uses dataBaseNameThread.
    dataBaseNameThread = etiqueta.dataBaseName.trimmed();
    if (dataBaseNameThread.isEmpty())
        dataBaseNameThread = QStringLiteral("data_base");
}

TGeraEtiquetaTesteira::~TGeraEtiquetaTesteira() = default;

// The queue prints the run's labels once their job ends; a job it does not schedule, or that
// does not complete (aborted, cancelled, stopped, still waiting when the wait is over), prints
// none of them, and their boxes are cancelled. A job still printing when the wait is over, or
// one the queue says nothing of, leaves its boxes recorded and named in the log.
void TGeraEtiquetaTesteira::FinishSpoolBatch()
{
    using spooler::JobState;
    // Nothing was sent to the system spooler in this run.
    if (!spoolBatch_)
        return;
    QStringList told;
    // The batch's own messages are collected rather than shown, so they can head the single
    // summary message below.
    const int code = spoolBatch_->finish([&told](const QString& text, int, bool) { told << text; });
    // labels counts the boxes whose labels went into the queue's job; Execute added each one after
    // a successful send.
    const int labels = int(queuedBoxes_.size());
    JobState state = JobState::Unknown;
    // The wait happens only when the submit returned 0 and the job holds labels. The
    // spooler/job_wait setting bounds it in seconds (default 60, negatives clamped to 0), and
    // Terminated() is given to the wait as a callback.
    if (code == 0 && labels > 0) {
        const int seconds = std::max(0, app::setting(QStringLiteral("spooler/job_wait"), 60).toInt());
        state
            = spoolBatch_->waitForFinishedJob(std::chrono::seconds(seconds), [this] { return Terminated(); });
    }
    // The batch is released before reporting, so nothing more is sent to this job.
    spoolBatch_.reset();
    // No queued boxes means there is nothing to confirm or cancel, as when every label went
    // straight to a port.
    if (labels == 0)
        return;
    // For example, 3 queued boxes in a job of 10 labels reads "3 de 10".
    const QString notPrintedText
        = QCoreApplication::translate("GeraEtiquetaProducao", "%1 de %2 etiquetas não foram impressas.")
              .arg(labels)
              .arg(etiqueta.qtdEtiquetas);
    QStringList lines;
    // A completed job: the boxes are logged as printed only now, because Execute skipped that for
    // queued labels. Only lot-recording jobs log them.
    if (state == JobState::Completed) {
        for (const QueuedBox& b : std::exchange(queuedBoxes_, {}))
            if (etiqueta.geraLoteEntrada)
                boxlog::printed(b.box, b.lot);
        return;
    }
    // A failed submit, or a cancelled or aborted job, printed none of the queued labels. The
    // printed counter drops by the queued count, the run's outcome becomes false, and every queued
    // box is cancelled in the database.
    if (code != 0 || state == JobState::Canceled || state == JobState::Aborted) {
        labelsPrinted_.fetch_sub(labels);
        etiquetaImpressa = false;
        etiqueta.retornoValidacaoTesteira = false;
        lines = told;
        if (code == 0)
            lines << QCoreApplication::translate(
                "GeraEtiquetaProducao", "A fila de impressão não concluiu o trabalho das etiquetas.");
        lines << notPrintedText;
        QStringList left;
        // Boxes whose cancellation threw come back in left and are listed as recorded without a
        // confirmed print.
        const QStringList cancelled = CancelQueuedBoxes(left);
        if (!cancelled.isEmpty())
            lines << QCoreApplication::translate("GeraEtiquetaProducao", "Caixas canceladas: %1")
                         .arg(cancelled.join(QStringLiteral(", ")));
        if (!left.isEmpty())
            lines << QCoreApplication::translate(
                "GeraEtiquetaProducao", "Caixas registradas sem impressão confirmada: %1")
                         .arg(left.join(QStringLiteral(", ")));
    } else {
        // Still printing, timed out, or unknown state: the boxes stay recorded and the log marks
        // them as unconfirmed.
        QStringList left;
        for (const QueuedBox& b : std::exchange(queuedBoxes_, {})) {
            if (!etiqueta.geraLoteEntrada)
                continue;
            boxlog::notPrinted(b.box, b.lot, QStringLiteral("a fila de impressão não confirmou o trabalho"));
            left << b.box;
        }
        // A queue that keeps no state of its jobs confirms nothing and is not told as a fault.
        if (state == JobState::Unknown)
            return;
        lines << QCoreApplication::translate(
            "GeraEtiquetaProducao", "A fila de impressão não confirmou a impressão a tempo.");
        if (!left.isEmpty())
            lines << QCoreApplication::translate(
                "GeraEtiquetaProducao", "Caixas registradas sem impressão confirmada: %1")
                         .arg(left.join(QStringLiteral(", ")));
    }
    // The summary is best effort; a presenter that throws must not escape run().
    try {
        ShowMessage(lines.join(QLatin1Char('\n')), 20, true);
    } catch (...) {
    }
}

// Empties queuedBoxes_ and cancels each box using a copy of the job that carries that box's
// number, lot and reprocessing flag. It returns the cancelled numbers and adds to left the boxes
// whose cancellation threw. Only lot-recording jobs log or list boxes.
QStringList TGeraEtiquetaTesteira::CancelQueuedBoxes(QStringList& left)
{
    // Uses the same 04- reason as TellPrintFailure and the send handler, so every print-failure
    // cancellation carries the same tag.
    const QString reason = QStringLiteral("04-Falha na impressão");
    QStringList cancelled;
    for (const QueuedBox& b : std::exchange(queuedBoxes_, {})) {
        // A copy, so the current label's number and lot in etiqueta are not overwritten by an
        // earlier box.
        TEtiqueta box = etiqueta;
        box.numeroCaixa = b.box;
        box.idLoteEntradaGerado = b.lot;
        try {
            CancelProductionLabel(dataBaseNameThread, box, b.reprocessing, reason);
        } catch (const std::exception& e) {
            if (etiqueta.geraLoteEntrada) {
                boxlog::notPrinted(b.box, b.lot, reason + QStringLiteral(": ") + app::messageOf(e));
                left << b.box;
            }
            // One failed cancellation does not stop the remaining boxes.
            continue;
        }
        if (etiqueta.geraLoteEntrada) {
            boxlog::cancelled(b.box, b.lot, reason);
            cancelled << b.box;
        }
    }
    return cancelled;
}

// Starts a job with no prepared layout; the outcome takes its default in the full overload.
TGeraEtiquetaTesteira* TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& job, bool etiquetaInterna)
{
    return CriarEtq(job, etiquetaInterna, nullptr);
}

TGeraEtiquetaTesteira* TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& job, bool etiquetaInterna,
    std::shared_ptr<const PreparedLayout> layout, std::shared_ptr<PrintRunOutcome> outcome)
{
    // LibExit ends the runs (and joins their threads) before the module's objects go away.
    static std::once_flag exitHook;
    // call_once keeps repeated CriarEtq calls from adding the exit hook more than once.
    std::call_once(exitHook, [] { shell::addExitHook([] { ShutdownGenerators(); }); });
    auto* generator = new TGeraEtiquetaTesteira(job, etiquetaInterna);
    generator->prepared_ = std::move(layout);
    generator->outcome_ = std::move(outcome);
    // The outcome is told the job started before the pool can run it, so it cannot see jobEnded
    // from run() before jobStarted.
    if (generator->outcome_)
        generator->outcome_->jobStarted();
    // A local copy of the outcome, used on the failure path instead of reading it through the
    // generator.
    std::shared_ptr<PrintRunOutcome> started = generator->outcome_;
    // The caller gets the generator when the pool takes it, and nullptr otherwise. A dropped job
    // is reported to the outcome as not tried, with no row taken back.
    if (generator_pool::start(generator))
        return generator;
    if (started) { // dropped: it ends without printing
        started->labelNotTried(job.codigoBarrasEtiquetaInterna, false);
        started->jobEnded();
    }
    return nullptr;
}

// Replacing a hook affects only later reads. A run that already copied the old hook keeps using it
// for that call.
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

void TGeraEtiquetaTesteira::setConfirmationPause(ConfirmationPause pause)
{
    std::lock_guard lk(hooksMutex);
    confirmationPause = std::move(pause);
}

// Hands the 800 ms pause to the installed hook when there is one. Otherwise it sleeps on the
// generator thread, still holding the port lock if the run took it.
void TGeraEtiquetaTesteira::PauseAfterGoodLabel()
{
    constexpr std::chrono::milliseconds pause(800);
    ConfirmationPause hook;
    {
        std::lock_guard lk(hooksMutex);
        hook = confirmationPause;
    }
    if (hook)
        hook(pause);
    else
        std::this_thread::sleep_for(pause);
}

// Execute runs inside the printer scope, which closes before FinishSpoolBatch waits on the queue.
// The outcome then hears jobEnded, and the observer is called last, after every other step of the
// run.
void TGeraEtiquetaTesteira::run()
{
    {
        // The labels of a run on the system printer are one print job: the print run's, shared
        // by its jobs, or this run's own, which ends here.
        const SystemPrinterScope printerScope(
            outcome_ ? outcome_->systemPrinter() : NewSharedSystemPrinter());
        Execute();
    }
    FinishSpoolBatch();
    if (outcome_) {
        // A label of the run that did not print and was not told yet.
        if (!outcomeTold_ && etiqueta.imprimeTesteira && !etiquetaImpressa)
            outcome_->labelFailed(QString(), etiqueta.codigoBarrasEtiquetaInterna);
        outcome_->jobEnded();
    }
    // The observer is copied under the lock and called outside it, so it may install hooks itself
    // without deadlocking.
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
    // The counter starts at 0 and Execute bumps it before each label, so the first label sees 1.
    etiqueta.iteracaoEtiquetas = 0;
    InitStatusText();
    // A job asking for 0 or fewer labels still makes one. The progress bar's maximum uses this
    // normalised count.
    if (etiqueta.qtdEtiquetas <= 0)
        etiqueta.qtdEtiquetas = 1;
    InitProgressBar();
}

void TGeraEtiquetaTesteira::Execute()
{
    // usesPortLock is read once, so the acquire and the release match; locked records whether a
    // Release is owed.
    const bool holdsPort = usesPortLock();
    bool locked = false;
    try {
        if (holdsPort) {
            // Runs that print to a port wait here for one another, before anything is recorded.
            PortLock().Acquire(portTicket);
            locked = true;
        }
        PrepareRun();
        if (outcome_ && outcome_->failed()) {
            // The run's printer or connection failed already: this label is not sent, and its row
            // goes back when the database still answers.
            outcome_->labelNotTried(etiqueta.codigoBarrasEtiquetaInterna, TakeBackInternalLabel());
            outcomeTold_ = true;
            // RunEnded jumps to the end of Execute, where the run is marked finished and the lock
            // released; nothing more is shown.
            throw RunEnded {};
        }
        // A box-label run asks a network printer for its status before its first label, so that
        // nothing is recorded for labels it cannot print (a print run's jobs were asked for by
        // their run).
        if (holdsPort && etiqueta.imprimeTesteira && !etiqueta.etiquetaInterna && !outcome_) {
            try {
                output::checkPrinterStatus(etiqueta.portaImpressora);
            } catch (const output::PortError& e) {
                portFailure_ = app::messageOf(e);
                // None of the qtdEtiquetas labels was tried, so all of them are reported as not
                // printed.
                ShowPortFailure(etiqueta.qtdEtiquetas);
                throw RunEnded {};
            }
        }
        for (qint32 n = 0; n < etiqueta.qtdEtiquetas; ++n) {
            // A termination request stops the run between labels, never partway through one.
            if (Terminated())
                break;
            ++etiqueta.iteracaoEtiquetas;
            // A box number that came with the job serves its first label only.
            if (!isExempt(etiqueta.numeroCaixa)
                && (etiqueta.numeroCaixa.isEmpty() || etiqueta.iteracaoEtiquetas > 1))
                etiqueta.numeroCaixa = NextBoxNumber();
            // Per-label state reset. Each flag below describes only the current label, and the
            // cancel and log steps read them.
            validouEtq = true;
            etiqueta.retornoValidacaoTesteira = true;
            etiquetaImpressa = false;
            // Only this label's own lot is ever taken back.
            etiqueta.idLoteEntradaGerado = QVariant();
            // CreateProductionLot sets this flag. CancelLabel undoes reprocessing only when the
            // flag is true.
            reprocessamentoGravado = false;
            labelCancelled_ = false;
            labelQueued_ = false;

            if (etiqueta.validaTesteira)
                ValidateLabel();
            // Only a validated label of a lot-recording job creates a lot. producao is set to 1 on
            // the job before the lot step reads it.
            if (validouEtq && etiqueta.geraLoteEntrada) {
                etiqueta.producao = 1;
                if (etiqueta.imprimeTesteira) {
                    // Named before it is recorded: a process killed from here on leaves it in the log.
                    boxlog::recording(etiqueta);
                    boxOpen_ = true;
                }
                // Returns at once if validation failed. On a database error it cancels the label
                // and ends the run.
                CreateProductionLot();
            }
            // Called even after a failed validation; LinkSlaughterLots itself returns when
            // validouEtq is false or the job has no list.
            if (etiqueta.atualizaLoteAbate == 1)
                LinkSlaughterLots();
            // A shelf failure has already cancelled the label and its lot, so the label is not
            // printed.
            if (validouEtq && etiqueta.atualizaPrateleira && !AssignShelfSlot())
                validouEtq = false;
            if (validouEtq && etiqueta.imprimeTesteira) {
                production::SecondCopyMark mark;
                // The mark is kept so it can be undone if printing fails or throws.
                if (etiqueta.seta2ViaImpressa)
                    mark = production::MarkSecondCopy(dataBaseNameThread, etiqueta);
                bool printed = false;
                try {
                    // The secondary layout prints only after the primary succeeds. With no
                    // secondary layout, the second call returns true at once.
                    printed = PrintLabel(false) && PrintLabel(true);
                    // A label handed to the spool queue is remembered with its lot and
                    // reprocessing flag, so FinishSpoolBatch can confirm or cancel it when the
                    // queue's job ends.
                    if (printed && labelQueued_)
                        queuedBoxes_.push_back(
                            { etiqueta.numeroCaixa, etiqueta.idLoteEntradaGerado, reprocessamentoGravado });
                } catch (...) {
                    // A label that was not printed leaves no second-copy mark behind.
                    if (etiqueta.seta2ViaImpressa) {
                        try {
                            production::UndoSecondCopy(dataBaseNameThread, mark);
                        } catch (...) {
                        }
                    }
                    // The error goes on to Execute's handlers, which end the run.
                    throw;
                }
                // Here the undo runs outside any try, so an undo that throws ends the run through
                // the general handler.
                if (!printed && etiqueta.seta2ViaImpressa)
                    production::UndoSecondCopy(dataBaseNameThread, mark);
                // labelsPrinted_ also counts queued labels; FinishSpoolBatch subtracts them if the
                // queue fails.
                if (printed)
                    labelsPrinted_.fetch_add(1);
            }
            // The box entry opened before the lot was created is closed once. std::exchange clears
            // boxOpen_, so the check after the loop does not log it again. A cancelled label was
            // already logged by CancelLabel.
            if (std::exchange(boxOpen_, false) && !labelCancelled_) {
                // A label in the queue's job is told when the job ends.
                if (etiquetaImpressa && validouEtq) {
                    if (!labelQueued_)
                        boxlog::printed(etiqueta.numeroCaixa, etiqueta.idLoteEntradaGerado);
                } else {
                    boxlog::notPrinted(etiqueta.numeroCaixa, etiqueta.idLoteEntradaGerado,
                        portFailure_.isEmpty() ? QStringLiteral("etiqueta não impressa") : portFailure_);
                }
            }
            // The caller's controls are refreshed after every label, whether it succeeded or not.
            StepProgressBar();
            ShowProgressText();
            RefreshTraceability();
            RefreshSummary();
            RefreshPallet();
            RefreshProductionBalance();

            // A label is good when it validated and either printed or was not meant to print. For
            // example, with validaTesteira off and imprimeTesteira off, the label is good.
            const bool good = validouEtq && (etiquetaImpressa || !etiqueta.imprimeTesteira);
            etiqueta.retornoValidacaoTesteira = good;
            if (!portFailure_.isEmpty()) {
                // A printer that fails once is not sent the rest of the run, label by label.
                ShowPortFailure(etiqueta.qtdEtiquetas - etiqueta.iteracaoEtiquetas + 1 + spoolLost_);
                throw RunEnded {};
            }
            // The pause lets the operator see the confirmation panel; without one there is
            // nothing to see, and the run (with the port lock it may hold) goes on at once.
            if (good && !etiqueta.pnlConfirmaPesagem.isNull()) {
                ShowWeighingConfirmation();
                PauseAfterGoodLabel();
                HideWeighingConfirmation();
            }
        }
    } catch (const RunEnded&) {
        etiqueta.retornoValidacaoTesteira = false; // the label in progress was not made
    } catch (const std::exception& e) {
        etiqueta.retornoValidacaoTesteira = false;
        // An error no step handles ends the run; the user learns why instead of missing labels.
        try {
            ShowMessage(app::messageOf(e), 20, true);
        } catch (...) {
        }
    } catch (...) {
        // Any other exception ends the run without a message.
        etiqueta.retornoValidacaoTesteira = false;
    }
    // A box still open here had its lot recorded, but an exception left the loop before its label
    // was finished.
    if (std::exchange(boxOpen_, false) && !labelCancelled_)
        boxlog::notPrinted(etiqueta.numeroCaixa, etiqueta.idLoteEntradaGerado,
            QStringLiteral("a execução terminou antes da impressão"));
    // Marks the run finished; the port lock is released only after that.
    FprocessoTerminado.store(true);
    if (locked)
        PortLock().Release();
}

// Builds one message: the printer's error, how many labels were not printed, and the box that
// PrintLabel noted as recorded but unprinted, if any.
void TGeraEtiquetaTesteira::ShowPortFailure(int notPrinted)
{
    QString text = portFailure_ + QLatin1Char('\n')
        + QCoreApplication::translate("GeraEtiquetaProducao", "%1 de %2 etiquetas não foram impressas.")
              .arg(notPrinted)
              .arg(etiqueta.qtdEtiquetas);
    if (!portFailureBox_.isEmpty())
        text += QCoreApplication::translate("GeraEtiquetaProducao", "\nCaixa registrada e não impressa: ")
            + portFailureBox_;
    ShowMessage(text, 20, true);
}

// ---- production steps --------------------------------------------------------------------------

QString TGeraEtiquetaTesteira::NextBoxNumber() { return ::NextBoxNumber(dataBaseNameThread, etiqueta); }

// A failure with an empty message fails the label without showing anything. A shown failure always
// plays the error sound.
void TGeraEtiquetaTesteira::ValidateLabel()
{
    const std::optional<ValidationFailure> failure = ValidateProductionLabel(dataBaseNameThread, etiqueta);
    if (!failure)
        return;
    validouEtq = false;
    if (!failure->message.isEmpty())
        ShowMessage(failure->message, failure->fontSize, true);
}

// The shared routine sets reprocessamentoGravado through its reference parameter. The 05- prefix
// tags the cancellation reason with this step.
void TGeraEtiquetaTesteira::CreateProductionLot()
{
    if (!validouEtq)
        return;
    try {
        production::CreateProductionLot(dataBaseNameThread, etiqueta, reprocessamentoGravado);
    } catch (const std::exception& e) {
        const QString message = QCoreApplication::translate(
            "GeraEtiquetaProducao", "Problemas ao gerar Etiqueta Testeira! \n%1")
                                    .arg(app::messageOf(e));
        ShowMessage(message, 12, true);
        CancelAndStopRun(QStringLiteral("05-") + message);
    }
}

// Same handling as the lot step, with the 06- prefix on the cancellation reason.
void TGeraEtiquetaTesteira::LinkSlaughterLots()
{
    if (!validouEtq || !etiqueta.listaLoteAbate)
        return;
    try {
        production::LinkSlaughterLots(dataBaseNameThread, etiqueta);
    } catch (const std::exception& e) {
        const QString message = QCoreApplication::translate(
            "GeraEtiquetaProducao", "Problemas ao gerar Etiqueta Testeira! \n%1")
                                    .arg(app::messageOf(e));
        ShowMessage(message, 12, true);
        CancelAndStopRun(QStringLiteral("06-") + message);
    }
}

// Always throws RunEnded, so the calling step never returns normally after it.
void TGeraEtiquetaTesteira::CancelAndStopRun(const QString& motivo)
{
    // The operator has the step's message already; a cancellation that fails too ends the run
    // without a second one.
    try {
        CancelLabel(motivo);
    } catch (const std::exception&) {
    }
    throw RunEnded {};
}

// On failure the label is cancelled with the 01- reason and the run goes on to the next label. A
// cancellation that throws propagates out of the catch and ends the run.
bool TGeraEtiquetaTesteira::AssignShelfSlot()
{
    try {
        production::AssignShelfSlot(dataBaseNameThread, etiqueta);
        return true;
    } catch (const std::exception& e) {
        CancelLabel(QStringLiteral("01-") + app::messageOf(e));
        return false;
    }
}

// Called only from PrintClassicLabel, and only for a label that was not taken back.
void TGeraEtiquetaTesteira::MarkSlaughterRecordPrinted()
{
    production::MarkSlaughterRecordPrinted(dataBaseNameThread, etiqueta);
}

// Returns whether the primary label printed, or the secondary one when secundaria is true, and
// sets etiquetaImpressa to the same value. A layout id with no row throws RunEnded.
bool TGeraEtiquetaTesteira::PrintLabel(bool secundaria)
{
    double layoutId = etiqueta.idLayoutImpressao;
    if (secundaria) {
        // trunc makes any id below 1 mean "no secondary layout"; for example, 0.5 truncates to 0.
        if (std::trunc(etiqueta.idLayoutImpressaoSecundaria) <= 0) {
            etiquetaImpressa = true; // no secondary layout: nothing to print
            return true;
        }
        layoutId = etiqueta.idLayoutImpressaoSecundaria;
    }

    // A new-kind layout read before (by the caller for its run's jobs, or by an earlier label of
    // this run) is not read again.
    std::shared_ptr<const PreparedLayout> prepared;
    // A caller-prepared layout is used only when its id matches. Otherwise this run's own cache,
    // runLayouts_, is tried.
    if (prepared_ && prepared_->id == layoutId)
        prepared = prepared_;
    else if (auto it = runLayouts_.find(layoutId); it != runLayouts_.end())
        prepared = it->second;

    // On a cache miss the layout row is read to learn whether it is classic or new-kind.
    if (!prepared) {
        LayoutRow layout;
        {
            db::Query q(dataBaseNameThread,
                QStringLiteral("SELECT /*PRG #8214*/ L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, "
                               "L.TIPO, L.ID_IDIOMA, "
                               "L.SQL, L.ATIVO, COALESCE(L.NOVO_LAYOUT, 0) NOVO_LAYOUT "
                               "FROM VELOX_VEN.LAYOUT_EXP L WHERE L.ID_LAYOUT_EXP = :ID_LAYOUT"));
            q.bindFloat(QStringLiteral("ID_LAYOUT"), layoutId);
            q.open();
            if (q.eof()) {
                ShowMessage(QCoreApplication::translate(
                                "GeraEtiquetaProducao", "Verifique a existência do Layout Informado(%1)!")
                                .arg(LayoutIdText(layoutId)),
                    20, true);
                throw RunEnded {};
            }
            layout.id = q.field(QStringLiteral("ID_LAYOUT_EXP")).toDouble();
            layout.descricao = q.field(QStringLiteral("DESCRICAO")).toString();
            layout.sql = q.field(QStringLiteral("SQL")).toString();
            // A NULL ATIVO counts as active, and so does any nonzero value.
            layout.ativo
                = q.field(QStringLiteral("ATIVO")).isNull() || q.field(QStringLiteral("ATIVO")).toInt() != 0;
            // The statement coalesces NOVO_LAYOUT to 0, so only an explicit 1 selects the new-kind
            // path.
            layout.novo = q.field(QStringLiteral("NOVO_LAYOUT")).toInt() == 1;
        }

        // Classic layouts are rendered for every label and are never cached.
        if (!layout.novo) {
            const bool printed = PrintClassicLabel(layoutId, layout);
            etiquetaImpressa = printed;
            return printed;
        }
        try {
            // A layout that fails to prepare is not cached, so the next label of the run tries
            // again.
            prepared = PrepareLayout(layoutId);
            runLayouts_[layoutId] = prepared;
        } catch (const std::exception& e) {
            ShowMessage(app::messageOf(e), 20, true);
            etiquetaImpressa = false;
            return false;
        }
    }

    bool printed = false;
    try {
        // The layout's own statement tells which label values to supply.
        TParametrosEtiquetaList list;
        BuildNewLayoutParameters(prepared->parameters, list);
        printed = FillAndPrintLayout(list, etiqueta.portaImpressora, etiqueta.sqlFixaImpressao, *prepared);
    } catch (const output::PortError& e) {
        // In a print run the port error becomes the run's message to the outcome. A standalone run
        // keeps it in portFailure_, and Execute stops the run after this label.
        if (outcome_) {
            ShowMessage(app::messageOf(e), 20, true);
        } else {
            portFailure_ = app::messageOf(e);
            // Only a box that has a recorded lot and a real number is named in the failure
            // message.
            if (etiqueta.geraLoteEntrada && !isExempt(etiqueta.numeroCaixa))
                portFailureBox_ = etiqueta.numeroCaixa; // its lot stays recorded
        }
        printed = false;
    } catch (const std::exception& e) {
        ShowMessage(app::messageOf(e), 20, true);
        printed = false;
    }
    etiquetaImpressa = printed;
    return printed;
}

// ---- classic layouts ---------------------------------------------------------------------------

namespace {

// Deletes the label file this label created, on every way out.

} // namespace

// Replaces every character other than an ASCII letter, digit, '_' or '-' with '_', so a box number
// cannot add path separators. For example, box 12/3 gives etiqueta_12_3.
QString ClassicLabelFileBase(const QString& numeroCaixa)
{
    QString name = QStringLiteral("etiqueta_") + numeroCaixa;
    for (QChar& c : name) {
        const bool plain = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_')
            || c == QLatin1Char('-');
        if (!plain)
            c = QLatin1Char('_');
    }
    return name;
}

// Renders a classic layout into a private label file, or for a unicode layout into text sent
// straight to the port. The file then goes to the spool batch or the port, and the method returns
// whether the label printed. Rendering, empty-result and send failures cancel the label before it
// returns false.
bool TGeraEtiquetaTesteira::PrintClassicLabel(double layoutId, const LayoutRow& layout)
{
    db::Database* database = &db::Database::require(dataBaseNameThread);

    bool printed = false;
    bool cancelled = false;
    bool unicode = false;
    QString fileName;
    app::PrivateFile file; // removed on every path
    QString noRowsMessage;
    QString unicodeFailure;
    try {
        const QString folder = app::privateFolder() + QLatin1Char('/');
        const QString base = ClassicLabelFileBase(etiqueta.numeroCaixa);
        fileName = base;
        // Avoids overwriting an existing file or following a symlink of the same name. On a clash
        // a timestamp is appended, with up to 11 renamed attempts before the label fails.
        for (int attempts = 0;
             QFileInfo::exists(folder + fileName) || QFileInfo(folder + fileName).isSymLink(); ++attempts) {
            if (attempts == 11)
                throw app::Error(
                    QCoreApplication::translate("GeraEtiquetaProducao", "O arquivo %1 já existe!")
                        .arg(folder + fileName));
            fileName = base + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_hh_mm_ss"));
        }

        // Checked inside the try, so an inactive layout also reaches the handler below and cancels
        // the label with the 03- reason.
        if (!layout.ativo) {
            ShowMessage(QCoreApplication::translate("GeraEtiquetaProducao",
                            "O Layout Informado(%1) encontra-se inativo! Por favor, verifique!")
                            .arg(LayoutIdText(layoutId)),
                20, true);
            throw app::Error(QCoreApplication::translate("GeraEtiquetaProducao", "Layout inativo."));
        }

        // The job's fixed statement replaces the layout's own whenever it has any non-blank text.
        const QString statement
            = etiqueta.sqlFixaImpressao.trimmed().isEmpty() ? layout.sql : etiqueta.sqlFixaImpressao;
        db::Query data(*database, statement);
        // The statement's own parameter names decide which job values are bound.
        const QStringList names = data.paramNames();
        const std::vector<ClassicLayoutParameter> values = ClassicLayoutLabelParameters(etiqueta, names);
        for (const ClassicLayoutParameter& p : values)
            data.bind(p.name, p.value, p.type);
        data.open();

        // The layout's formatting statement is built from the data query and replaces its SQL; the
        // second open yields the label rows.
        const classic::FormattingStatement formatting
            = classic::BuildLayoutStatement(*database, layout.id, data);
        unicode = formatting.unicode;
        // Impressaodll mirrors the unicode flag only while rendering; it is reset to false on
        // every path below.
        Impressaodll = unicode;
        data.setSql(formatting.sql, true);
        data.open();

        // No rows: the message lists each statement parameter with the value bound to it, matched
        // case-insensitively and empty when no value matched, for example "ID = 5".
        if (data.rowCount() == 0) {
            QString list;
            for (const QString& name : names) {
                QVariant value;
                for (const ClassicLayoutParameter& p : values)
                    if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                        value = p.value;
                list += name + QStringLiteral(" = ") + ColumnText(value) + QLatin1Char('\n');
            }
            noRowsMessage = QCoreApplication::translate("GeraEtiquetaProducao",
                "Etiqueta não impressa, faça a pesagem novamente.Layout (%1) ! "
                "Parametros: %2Total parametros: %3")
                                .arg(LayoutIdText(layoutId), list)
                                .arg(names.size());
        } else {
            if (!file.create(fileName))
                throw app::Error(QCoreApplication::translate(
                    "GeraEtiquetaProducao", "Não foi possível criar o arquivo %1: %2")
                                     .arg(folder + fileName, file.errorString()));
            QString text;
            // Unicode layouts keep their text in memory for the port. Other layouts write each
            // trimmed line to the file as ANSI with CRLF line endings.
            if (unicode) {
                text = classic::LabelUnicodeText(data);
            } else {
                for (const QString& line : classic::LabelLines(data)) {
                    if (!file.write(output::toAnsi(line.trimmed()) + "\r\n"))
                        throw app::Error(QCoreApplication::translate(
                            "GeraEtiquetaProducao", "Erro ao gravar o arquivo %1: %2")
                                             .arg(file.path(), file.errorString()));
                }
            }
            // Rendering succeeded. printed can still turn false if the send below fails.
            printed = true;
            try {
                if (unicode)
                    SendTextToPort(text, etiqueta.portaImpressora);
            } catch (const std::exception& e) {
                printed = false;
                if (unicode)
                    unicodeFailure = app::messageOf(e); // told, and the box taken back, below
            }
        }
    } catch (const std::exception& e) {
        // Any rendering error shows the layout id, description and error text, then cancels the
        // label with the 03- reason.
        const QString message = QCoreApplication::translate("GeraEtiquetaProducao",
            "Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !\n%1 - %2!\n\n%3")
                                    .arg(LayoutIdText(layout.id), layout.descricao, app::messageOf(e));
        ShowMessage(message, 9, true);
        CancelLabel(QStringLiteral("03-") + message);
        printed = false;
        cancelled = true;
    }
    // Handled outside the try, so a cancellation that throws here leaves the method instead of
    // reaching the layout-error handler. The message goes through ShowSyncMessage directly, which
    // shows it even within a print run.
    if (!noRowsMessage.isEmpty()) {
        mensagemSincronizada = noRowsMessage;
        tamanhoFonteMsg = 20;
        disparaSomErro = true;
        CancelLabel(QStringLiteral("02-") + noRowsMessage);
        ShowSyncMessage();
        printed = false;
        cancelled = true;
    }

    // On every path.
    Impressaodll = false;
    // The layout is marked as used whenever its id is nonzero, whether the label printed or not.
    if (layoutId != 0)
        MarkLayoutUsed(dataBaseNameThread, layoutId);
    // A label taken back while it was rendered does not mark its carcass as printed.
    if (!cancelled && etiqueta.setaImpressaoClassificacaoFinalRastreabilidade
        && !etiqueta.cracha.trimmed().isEmpty())
        MarkSlaughterRecordPrinted();
    // Only a classic ANSI file that was not cancelled is sent from here; unicode text was already
    // sent to the port above.
    if (!unicode && !cancelled) {
        QStringList told;
        const SyncMessage report = [&told](const QString& text, int, bool) { told << text; };
        try {
            if (etiqueta.usaSpoolImpressora) {
                // The run's labels go to the queue as one job.
                if (!spoolBatch_)
                    spoolBatch_ = std::make_unique<SpoolBatch>();
                // A send result of 0 means the label joined the job.
                printed = spoolBatch_->send(file, report) == 0;
                labelQueued_ = printed;
                // A failed send that leaves the batch empty lost the earlier labels with it. Those
                // labels are uncounted and cancelled, and spoolLost_ adds them to the not-printed
                // count in the port-failure message.
                if (!printed && spoolBatch_->labels() == 0 && !queuedBoxes_.empty()) {
                    // A broken job takes the run's earlier labels with it: their boxes go back.
                    spoolLost_ = int(queuedBoxes_.size());
                    labelsPrinted_.fetch_sub(spoolLost_);
                    QStringList left;
                    CancelQueuedBoxes(left);
                }
            } else {
                // A nonzero result from SendFileToPort means the send failed.
                printed = !SendFileToPort(file, etiqueta.portaImpressora, report);
            }
        } catch (...) {
            // An exception while sending cancels the label, then goes on to Execute's handlers.
            CancelLabel(QStringLiteral("04-Falha na impressão"));
            throw;
        }
        // The messages collected from the sender become the failure reason.
        if (!printed)
            TellPrintFailure(told);
    } else if (unicode && !cancelled && !printed) {
        // The text sent straight to the port failed as a label file's send fails.
        TellPrintFailure(QStringList { unicodeFailure });
    }
    return printed;
}

// Cancels the label with the 04- reason and picks the reason text: the sender's messages, or a
// generic text when there are none or only one empty one. In a print run the reason is shown,
// which passes it to the outcome. Otherwise it becomes portFailure_, and Execute stops the run
// after this label.
void TGeraEtiquetaTesteira::TellPrintFailure(const QStringList& told)
{
    CancelLabel(QStringLiteral("04-Falha na impressão"));
    const QString reason = told.isEmpty() || (told.size() == 1 && told[0].isEmpty())
        ? QCoreApplication::translate("GeraEtiquetaProducao", "Falha na impressão.")
        : told.join(QLatin1Char('\n'));
    if (outcome_)
        ShowMessage(reason, 20, true);
    else
        portFailure_ = reason;
}

// quantidadeEtiquetasInternas is the internal-label count the constructor saved. Additional
// parameters are always added with the text type.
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

// ---- cancellation and second copy ------------------------------------------------------------

void CancelProductionLabel(
    const QString& alias, const TEtiqueta& job, bool reprocessingRecorded, const QString& reason)
{
    // Each undo runs only for what the job used. A job with no shelf, no lot and no recorded
    // reprocessing needs no database work.
    const bool shelf = job.atualizaPrateleira;
    const bool lot = job.geraLoteEntrada;
    // Reprocessing is undone only when this label recorded it, not merely because the job asks for
    // reprocessing.
    const bool reprocessing = job.reprocessamento == 1 && reprocessingRecorded;
    if (!shelf && !lot && !reprocessing)
        return;
    db::Database* database = &db::Database::require(alias);
    // All the undo steps are passed to atomically together, as one block.
    database->atomically([&] {
        if (shelf) {
            // Frees the shelf slot that holds the lot.
            db::Query q(*database,
                QStringLiteral("UPDATE velox_pcp.item_prateleira SET id_lote_entrada = NULL "
                               "WHERE id_lote_entrada = :id_lote_entrada"));
            q.bind(QStringLiteral("id_lote_entrada"), job.idLoteEntradaGerado, db::Type::Float);
            q.exec();
        }
        if (lot) {
            // Sets the cancellation flag and the reason for the delete trigger, and resets the flag
            // also when the delete fails.
            db::Query q(*database,
                QStringLiteral(
                    "SELECT velox_pcp.pkg_lote_entrada_cancelar_impressao(:id_lote_entrada, :motivo)"));
            q.bind(QStringLiteral("id_lote_entrada"), job.idLoteEntradaGerado, db::Type::Float);
            q.bindText(QStringLiteral("motivo"), reason);
            q.exec();
        }
        if (reprocessing) {
            // Restores the previous lot, idLoteAnteriorRep, to neither reprocessed nor cancelled.
            db::Query restore(*database,
                QStringLiteral("UPDATE VELOX_PCP.LOTE_ENTRADA SET REPROCESSAMENTO = 0, CANCELADO = 0 "
                               "WHERE ID_LOTE_ENTRADA = :id_lote_entrada"));
            restore.bind(QStringLiteral("id_lote_entrada"), job.idLoteAnteriorRep, db::Type::Float);
            restore.exec();
            // Deletes only that lot's newest current-account entry created today; the window runs
            // from today's midnight to just before the next one.
            db::Query account(*database,
                QStringLiteral("DELETE FROM velox_pcp.conta_corrente_lote WHERE id_conta_corrente_lote = "
                               "(SELECT max(c.id_conta_corrente_lote) FROM velox_pcp.conta_corrente_lote c "
                               "WHERE c.id_lote_entrada = :id_lote_entrada "
                               "AND c.data_criacao BETWEEN date_trunc('day', localtimestamp(0)) "
                               "AND date_trunc('day', localtimestamp(0)) + interval '0.99999 day')"));
            account.bind(QStringLiteral("id_lote_entrada"), job.idLoteAnteriorRep, db::Type::Float);
            account.exec();
        }
    });
}

// If the database cancel throws, the flag stays unset and the exception reaches the caller.
// Otherwise the label is marked cancelled, so Execute does not log it again, and the cancellation
// is logged only while a box entry is open.
void TGeraEtiquetaTesteira::CancelLabel(const QString& motivo)
{
    CancelProductionLabel(dataBaseNameThread, etiqueta, reprocessamentoGravado, motivo);
    labelCancelled_ = true;
    if (boxOpen_)
        boxlog::cancelled(etiqueta.numeroCaixa, etiqueta.idLoteEntradaGerado, motivo);
}

// Returns whether the internal label's row was taken back. It returns false when there is no bar
// code, on any error, or when the routine answers anything but 1.
bool TGeraEtiquetaTesteira::TakeBackInternalLabel()
{
    if (etiqueta.codigoBarrasEtiquetaInterna.isEmpty())
        return false;
    try {
        db::Query q(dataBaseNameThread,
            QStringLiteral("SELECT /*PRG #8214*/ velox_pcp.pkg_etiqueta_interna_retirar(:codigo_barra)"));
        q.bindText(QStringLiteral("codigo_barra"), etiqueta.codigoBarrasEtiquetaInterna);
        q.open();
        return q.field(0).toInt() == 1;
    } catch (const std::exception&) {
        return false; // it stays recorded and is listed
    }
}

// Shows the text with the current presenter on the UI thread, with font size 20 and the error
// sound. Nothing is shown once the pool is shutting down, and presenter errors are swallowed.
void TGeraEtiquetaTesteira::ShowRunMessage(const QString& text)
{
    const MessagePresenter presenter = currentPresenter();
    const auto show = [&] {
        try {
            presenter(text, 20, true);
        } catch (...) {
        }
    };
    if (generator_pool::shuttingDown())
        return;
    ui::runOnUiThread(show);
}

// ---- messages and user-interface steps --------------------------------------------------------

void TGeraEtiquetaTesteira::onUiThread(const std::function<void()>& step)
{
    if (generator_pool::shuttingDown())
        return; // the windows are going away with the library
    ui::runOnUiThread(step);
}

// In a print run only the first message reaches the outcome, tagged with the internal-label bar
// code, and later ones are dropped. Otherwise the text and its style are stored in members and
// shown on the UI thread.
void TGeraEtiquetaTesteira::ShowMessage(const QString& text, int fontSize, bool errorSound)
{
    if (outcome_) {
        // One message for the whole print run, once it is over.
        if (!outcomeTold_)
            outcome_->labelFailed(text, etiqueta.codigoBarrasEtiquetaInterna);
        outcomeTold_ = true;
        return;
    }
    mensagemSincronizada = text;
    tamanhoFonteMsg = fontSize;
    disparaSomErro = errorSound;
    ShowSyncMessage();
}

// Reads the stored members, so a caller must set mensagemSincronizada, tamanhoFonteMsg and
// disparaSomErro first.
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
    // The QPointer check on the generator thread skips the UI-thread hop for a control that is
    // already gone. The pointer is checked again on the UI thread, because the widget may be
    // deleted in between.
    if (etiqueta.BarraStatus.isNull())
        return;
    onUiThread([&] {
        if (QStatusBar* bar = etiqueta.BarraStatus) {
            bar->clearMessage();
            // Shows "1 de N" with the label count, before any label is made.
            bar->showMessage(QCoreApplication::translate("GeraEtiquetaProducao", "Etiquetas : 1 de %1")
                                 .arg(etiqueta.qtdEtiquetas));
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
            // The gauge runs from 0 to the label count, and StepProgressBar adds one per label.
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
            bar->showMessage(
                QCoreApplication::translate("GeraEtiquetaProducao", "Etiquetas Impressas: %1 de %2")
                    .arg(etiqueta.iteracaoEtiquetas)
                    .arg(etiqueta.qtdEtiquetas));
    });
}

namespace {

// Closes, then opens the list. A failure at either step is ignored, the list is left in whatever
// state that step reached, and the run goes on.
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
        // A list that fails to close is left alone; only a failing reopen is reported.
        try {
            list->Close();
        } catch (...) {
            return;
        }
        try {
            list->Open();
        } catch (...) {
            // Already on the UI thread: show the message here.
            mensagemSincronizada = QCoreApplication::translate(
                "GeraEtiquetaProducao", "Problemas com a impressão da Etiqueta Pallet!");
            tamanhoFonteMsg = 20;
            disparaSomErro = true;
            try {
                // The presenter is called directly rather than through ShowMessage, so this
                // message is shown even within a print run.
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
            // The current product code is read before the reopen and located again afterwards. For
            // example, a list on product 100 before the refresh is back on 100 after it, if 100 is
            // still listed.
            const QString product = list->IsEmpty()
                ? QString()
                : ColumnText(list->FieldValue(QStringLiteral("CODIGO_PRODUTO")));
            list->Close();
            list->Open();
            if (!product.isEmpty())
                list->Locate(QStringLiteral("CODIGO_PRODUTO"), product);
            // An empty result is closed.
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
            // repaint draws the panel at once instead of scheduling a paint.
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
