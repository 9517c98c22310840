#pragma once
// The label generator.
//
// A job (TEtiqueta, generator/TEtiqueta.h) describes the labels to make for one product.
// TGeraEtiquetaTesteira::CriarEtq copies a job and runs it at once on a pooled generator thread
// (generator/GeneratorPool.h); the caller never waits for it nor frees it. A run that prints straight to a
// port holds the fair process-wide port lock from its start to its end, so such runs print one after the
// other, in the order in which they were created. A box-label run to a network printer asks it for its status
// first (output/PrinterStatus.h): one that reports it cannot print ends the run with one message before
// anything is recorded.
//
// Per label, in this order: the box number (generator/BoxNumber.h), the production validation
// (generator/ProductionValidation.h), the lot, its slaughter-lot links and its shelf slot
// (generator/ProductionLot.h), each as the job's options ask, then the print with the primary and
// the secondary layout, between the marks of a second copy. A step that fails after something
// was recorded takes the label back with its failure code (CancelProductionLabel); codes 05 and
// 06 also stop the run. Box jobs come from callers outside the module (the plant's production
// programs; here the tests and bench/boxlabel_bench.cpp): no code of the module starts one. The
// module's one caller is the internal label print run, whose internal-label jobs only print.
//
// Classic layouts are written to a label file in the user's private folder (platform/
// PrivateFiles.h; "etiqueta_" + box number, or that name with the time when it is taken) and
// sent from the open file, or, with a Unicode
// field, sent as one text. A label that fails after rendering began is cancelled
// (CancelProductionLabel) with its failure code; the label file is deleted on every path.
//
// Thread contract: CriarEtq may be called from any thread (normally the UI thread). A generator
// touches the caller's controls, lists and the message window only on the UI thread, through
// ui::runOnUiThread, and waits for each such step. The controls a job refers to are held through
// QPointer, so a window closed while its jobs run is simply no longer updated.
#include "generator/GeneratorPool.h"
#include "generator/TEtiqueta.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QProgressBar;
class QStatusBar;
class QTimer;
class QWidget;
class TParametrosEtiquetaList;
struct PreparedLayout;
class PrintRunOutcome;
class SpoolBatch;

// Takes a recorded label back (reason: the failure code and its text), on the job's alias, in
// one transaction that commits only when a step ran: frees the job's shelf slot
// (atualizaPrateleira), deletes its lot keeping the reason (geraLoteEntrada; the per-connection
// cancellation flag is reset also when the delete fails), and, when reprocessingRecorded,
// restores the earlier lot and deletes its newest current-account row of today. A job with none
// of these steps sends no statement. Errors go to the caller; what the steps did is undone.
void CancelProductionLabel(
    const QString& alias, const TEtiqueta& job, bool reprocessingRecorded, const QString& reason);

// Name of a classic label's temporary file for a box number: characters that could leave the
// folder or change the name's meaning are replaced by '_'.
QString ClassicLabelFileBase(const QString& numeroCaixa);

// The generator: a job running on a pooled thread. It frees itself when its run has ended; a
// pointer the creator keeps is valid only until then.
class TGeraEtiquetaTesteira : public PooledJob {
public:
    // Copies the job and starts the run at once (queued on the generator pool).
    static TGeraEtiquetaTesteira* CriarEtq(const TEtiqueta& job, bool etiquetaInterna);
    // The same for a caller that read the job's new-kind layout already (a print run hands the
    // same one to all its jobs): the run prints with it instead of reading it again.
    // outcome: the print run the job belongs to; its jobs are not sent once one failed, and the
    // run tells the operator once (generator/PrintRunOutcome.h).
    static TGeraEtiquetaTesteira* CriarEtq(const TEtiqueta& job, bool etiquetaInterna,
        std::shared_ptr<const PreparedLayout> layout, std::shared_ptr<PrintRunOutcome> outcome = nullptr);
    // Shows a message of a print run the way the generator shows its own (any thread).
    static void ShowRunMessage(const QString& text);

    ~TGeraEtiquetaTesteira() override;

    // Termination takes effect before the next label, never in the middle of one.
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }

    bool validouEtq = false;
    bool etiquetaImpressa = false;
    bool Impressaodll = false;
    QString mensagemSincronizada;
    qint32 tamanhoFonteMsg = 0;
    bool disparaSomErro = false;
    qint32 quantidadeEtiquetasInternas = 0;
    TEtiqueta etiqueta;
    QString dataBaseNameThread;
    std::atomic<bool> FprocessoTerminado { false };
    TLoteAbate* loteAbate = nullptr; // kept for callers; the generator neither sets nor reads it
    // Set by the lot step when it recorded the reprocessing of idLoteAnteriorRep for the current
    // label: only then does a cancellation undo that reprocessing.
    bool reprocessamentoGravado = false;

    // Takes the current label back (see CancelProductionLabel). Generator thread.
    void CancelLabel(const QString& motivo);

    // ---- seams for the module and its tests ----
    // Presents a generator message (UI thread). Default: ShowStandardMessage.
    using MessagePresenter = std::function<void(const QString& text, int fontSize, bool errorSound)>;
    static void setMessagePresenter(MessagePresenter presenter); // nullptr restores the default
    // Called on the generator's thread when a run has ended, just before the generator is freed.
    using FinishedObserver = std::function<void(const TGeraEtiquetaTesteira&)>;
    static void setFinishedObserver(FinishedObserver observer);
    // Takes the place of the pause while the confirmation panel is shown (on the generator's
    // thread); nullptr restores the real sleep.
    using ConfirmationPause = std::function<void(std::chrono::milliseconds)>;
    static void setConfirmationPause(ConfirmationPause pause);

    // The parameter list for a new-kind layout whose statement has the given parameters: the
    // recognised label values first, then every additional parameter (code 1).
    void BuildNewLayoutParameters(const QStringList& statementParams, TParametrosEtiquetaList& list) const;

private:
    TGeraEtiquetaTesteira(const TEtiqueta& job, bool etiquetaInterna);

    // PooledJob
    void run() override;
    bool usesPortLock() const override { return !etiqueta.usaSpoolImpressora; }
    void requestTermination() override { Terminate(); }
    int labelsNotPrinted() const override
    {
        return etiqueta.imprimeTesteira
            ? std::max(0, std::max(1, etiqueta.qtdEtiquetas) - labelsPrinted_.load())
            : 0;
    }

    void Execute();
    void PrepareRun();
    // The steps of a label, in the order of the run.
    QString NextBoxNumber();
    void ValidateLabel();
    void CreateProductionLot(); // on failure: cancelled (05) and the run stopped
    void LinkSlaughterLots(); // on failure: cancelled (06) and the run stopped
    bool AssignShelfSlot(); // false: cancelled (01)
    // Takes the label back after a failure whose message was shown, and stops the run.
    [[noreturn]] void CancelAndStopRun(const QString& motivo);
    void PauseAfterGoodLabel(); // 800 ms, or the installed ConfirmationPause
    bool PrintLabel(bool secundaria);
    void MarkSlaughterRecordPrinted();
    struct LayoutRow {
        double id = 0; // ID_LAYOUT_EXP
        QString descricao;
        QString sql;
        bool ativo = true;
        bool novo = false; // NOVO_LAYOUT = 1
    };
    bool PrintClassicLabel(double layoutId, const LayoutRow& layout);

    // Messages: fill the three message fields and show them on the UI thread.
    void ShowMessage(const QString& text, int fontSize, bool errorSound);
    void ShowSyncMessage();

    // User-interface steps, run on the UI thread and awaited.
    void InitStatusText();
    void InitProgressBar();
    void StepProgressBar();
    void ShowProgressText();
    void RefreshTraceability();
    void RefreshSummary();
    void RefreshPallet();
    void RefreshProductionBalance();
    void ShowWeighingConfirmation();
    void HideWeighingConfirmation();
    void onUiThread(const std::function<void()>& step);

    std::atomic<bool> terminated_ { false };
    std::atomic<int> labelsPrinted_ { 0 }; // labels of this job that reached the printer
    std::shared_ptr<const PreparedLayout> prepared_; // given by the caller
    std::shared_ptr<PrintRunOutcome> outcome_; // the print run's, when it has one
    bool outcomeTold_ = false; // this job's label was told to the run
    QString portFailure_; // a run without outcome: why its printer failed
    QString portFailureBox_; // and the box then recorded but not printed
    // Tells portFailure_ with the labels of the run it leaves unprinted.
    void ShowPortFailure(int notPrinted);
    // Removes the row of this job's internal label (never printed); true when it was removed.
    bool TakeBackInternalLabel();
    std::map<double, std::shared_ptr<const PreparedLayout>> runLayouts_; // read during this run
    // The run's labels for the print queue, as one job; ended when the run ends.
    std::unique_ptr<SpoolBatch> spoolBatch_;
    // A label printed into the open queue job: what it takes to cancel its box if the job fails.
    struct QueuedBox {
        QString box;
        QVariant lot;
        bool reprocessing = false;
    };
    std::vector<QueuedBox> queuedBoxes_;
    int spoolLost_ = 0; // labels printed into a queue job that then broke
    void FinishSpoolBatch();
    // Cancels ("04-") the boxes whose labels were in a queue job that failed; returns the box
    // numbers cancelled and adds to left those whose cancellation failed.
    QStringList CancelQueuedBoxes(QStringList& left);
    bool labelQueued_ = false; // the current label went into the open queue job
    // A label that was not sent: its box is cancelled ("04-") and the transport's messages told.
    void TellPrintFailure(const QStringList& told);
    // The current box: its lot is being recorded for printing and its end not yet logged.
    bool boxOpen_ = false;
    bool labelCancelled_ = false; // CancelLabel ran for the current label
};
