#pragma once
// The label job record and the label generator.
//
// TEtiqueta describes the labels to make for one product: what to check, record and print, and
// which of the caller's controls and lists to keep up to date. TGeraEtiquetaTesteira::CriarEtq
// copies a job and runs it at once on a pooled generator thread (generator/GeneratorPool.h); the
// caller never waits for it nor frees it. A run that prints straight to a port holds the fair
// process-wide port lock from its start to its end, so such runs print one after the other, in
// the order in which they were created. A box-label run to a network printer asks it for its
// status first (output/PrinterStatus.h): one that reports it cannot print ends the run with one
// message before anything is recorded.
//
// Per label, in this order: the box number (generator/BoxNumber.h), the production validation
// (generator/ProductionValidation.h), the lot, its slaughter-lot links and its shelf slot
// (generator/ProductionLot.h), each as the job's options ask, then the print with the primary and
// the secondary layout, between the marks of a second copy. A step that fails after something
// was recorded takes the label back with its failure code (CancelProductionLabel); codes 05 and
// 06 also stop the run. Any code of the module can hand the generator a box job this way; the
// internal label print run hands it internal-label jobs, which only print.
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

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QProgressBar;
class QStatusBar;
class QTimer;
class QWidget;
class TParametrosEtiquetaList;
struct PreparedLayout;
class PrintRunOutcome;
class SpoolBatch;

// A caller's list that a job keeps up to date or reads (traceability, summary, pallets,
// production balance, internal-label rows). Implemented by the caller over its own model; every
// call happens on the UI thread, except for lists the job reads itself (Q_EtiquetaInterna).
class TCallerDataSet : public QObject {
public:
    using QObject::QObject;
    virtual void Close() = 0;
    virtual void Open() = 0; // throws on failure
    virtual bool IsEmpty() const = 0;
    virtual QVariant FieldValue(const QString& field) const = 0; // current row
    virtual bool Locate(const QString& field, const QVariant& value) = 0; // exact match
    // Walking the rows, for lists the job reads (Q_EtiquetaInterna). The defaults describe an
    // open list without rows.
    virtual bool IsOpen() const { return true; }
    virtual void First() { }
    virtual bool Eof() const { return true; }
    virtual void Next() { }
};

// One slaughter-lot entry of a job: the slaughter lot and the pieces of the box that come from it.
struct TLoteAbate {
    QVariant idLoteAbate;
    QVariant quantidadePeca;
};
// The job's slaughter-lot entries: a name and its TLoteAbate. The entries travel by value with
// the job; the generator consumes its copy with the first label that links them.
using TListaLoteAbate = QList<QPair<QString, TLoteAbate>>;

// One additional layout parameter typed in the print run: a name and its value as text.
struct TParametroAdicional {
    QString parametro;
    QString valor;
};

// "Day zero" of the date-time fields: 30/12/1899 00:00, the value of a date-time never set.
QDateTime DataHoraZero();

// The label job: 111 fields, in their documented order. Values are copied into the generator;
// control and list references are shared with the caller, who owns them (none = skipped).
struct TEtiqueta {
    QPointer<QProgressBar> BarraProgressao; // 1  progress gauge
    QPointer<QStatusBar> BarraStatus; // 2  label counter texts
    QPointer<TCallerDataSet> Q_Rastreabilidade; // 3  reopened after every label
    QPointer<TCallerDataSet> Q_Resumo; // 4
    QPointer<TCallerDataSet> Q_BuscaPallet; // 5
    QPointer<TCallerDataSet> Q_SaldoProducao; // 6  reopened, back on the same product
    qint32 iteracaoEtiquetas = 0; // 7  label being processed (out)
    bool geraLoteEntrada = false; // 8
    bool geraProducaoAutomatica = false; // 9
    bool validaTesteira = false; // 10
    bool seta2ViaImpressa = false; // 11
    QVariant idMotivoSegundaVia; // 12
    bool validaPcPrdRastreabilidade = false; // 13
    bool atualizaPrateleira = false; // 14
    bool usaSpoolImpressora = false; // 15 false: port, under the port lock
    bool imprimeTesteira = false; // 16
    bool utilizaRendimento = false; // 17
    bool OrdemProducaoGenerica = false; // 18
    bool retornoValidacaoTesteira = false; // 19 outcome of the latest label (out)
    qint32 qtdEtiquetas = 0; // 20 0 or less is made 1
    bool validaQtdMinima = false; // 21
    qint32 qtdPcMinima = 0; // 22
    bool validaQtdMaxima = false; // 23
    qint32 qtdPcMaxima = 0; // 24
    bool validaPesoMinimoMaximo = false; // 25
    double pesoMinimo = 0; // 26 kg
    double pesoMaximo = 0; // 27 kg
    bool ImprimePallet = false; // 28
    double PreEtiquetaID = 0; // 29
    double PreEtiquetaQtdePecas = 0; // 30
    QString PreEtiquetasLeitura; // 31
    QVariant idLoteEntradaGerado; // 32 (out)
    QString origemProcessoLinha; // 33
    QString operacaoProcessoTela; // 34
    double sequencialProduto = 0; // 35
    QString codigoProduto; // 36
    QString unidadeMedidaProduto; // 37
    QString tipoPrateleira; // 38
    QString portaImpressora; // 39
    qint32 qtdPC = 0; // 40
    bool validaTara = false; // 41
    double tara = 0; // 42
    double taraEmbalagem = 0; // 43
    double taraCaixa = 0; // 44
    bool validaPeso = false; // 45
    double pesoLiquido = 0; // 46
    double pesoBruto = 0; // 47
    QDateTime dataProducao = DataHoraZero(); // 48
    QDateTime dataImpressa = DataHoraZero(); // 49
    bool validarDataValidade = false; // 50
    QDateTime dataValidade = DataHoraZero(); // 51
    QVariant dataAbate; // 52
    QVariant dataCongelamento; // 53
    QVariant sexo; // 54
    qint32 producao = 0; // 55
    qint32 reimpressao = 0; // 56
    qint32 reprocessamento = 0; // 57
    qint32 reclassificacao = 0; // 58
    double tipoMovimento = 0; // 59
    QString especieMovimento; // 60
    QString numeroCaixa; // 61 "ISENTO" (any case): no box number
    QString codigoSif; // 62
    double numeroLote = 0; // 63
    double idParametroLote = 0; // 64
    QVariant idLocalProducao; // 65
    QVariant tipoEmbalagem; // 66
    QVariant idOrdemVenda; // 67
    QVariant idTabelaPcp; // 68
    QVariant idItemTabelaPcp; // 69
    QVariant idLoteAnteriorRep; // 70
    QString cracha; // 71
    QVariant idCarcacaPesagem; // 72
    QVariant idLoteEntrada; // 73
    qint32 banda = 0; // 74
    double idLinhaProducao = 0; // 75
    QVariant codigoEmpresa; // 76
    bool validaIdiomaProduto = false; // 77
    QVariant idIdioma; // 78
    double idLayoutImpressao = 0; // 79
    double idLayoutImpressaoSecundaria = 0; // 80 0 = none
    bool imprimeCodigoFabricaCodBar = false; // 81
    QString codigoFabricaCodBar; // 82
    QString sqlFixaImpressao; // 83 replaces the layout's statement
    QVariant codigoCliente; // 84
    QVariant codigoProdutoSimilar; // 85
    QVariant sequencialProdutoSimilar; // 86
    QVariant idPallet; // 87
    QVariant idGancheira; // 88
    qint16 atualizaLoteAbate = 0; // 89
    QString nomeTerminal; // 90
    std::optional<TListaLoteAbate> listaLoteAbate; // 91 none: nothing to link
    double pesoPadraoReal = 0; // 92
    bool utilizaProcessoProducao = false; // 93
    double idProcesso = 0; // 94
    QString agruparProcesso; // 95
    QPointer<QWidget> pnlConfirmaPesagem; // 96 shown 800 ms after a good label
    QPointer<QTimer> TimerConfirmaPesagem; // 97
    double qtdeVara = 0; // 98
    double idRecipienteIndustrial = 0; // 99
    double taraTotalVara = 0; // 100
    double pesoRecipiente = 0; // 101
    QPointer<TCallerDataSet> Q_EtiquetaInterna; // 102
    QString rastreabilidade; // 103
    // 104: the additional parameters, copied into the job so that it keeps them after the
    // print-run window has closed.
    QList<TParametroAdicional> Q_ParametrosAdicionais;
    bool etiquetaInterna = false; // 105 set by CriarEtq
    bool atualizarQuantidadeEtiquetasInternasImpressas = false; // 106
    QString dataBaseName; // 107 blank = "data_base"
    bool setaImpressaoClassificacaoFinalRastreabilidade = false; // 108
    QString codigoBarrasEtiquetaInterna; // 109
    QVariant idRecepcaoOrigem; // 110
    QVariant idRastreioOrigem; // 111
};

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
    int spooledLabels_ = 0; // labels printed into the open queue job
    int spoolLost_ = 0; // labels printed into a queue job that then broke
    void FinishSpoolBatch();
};
