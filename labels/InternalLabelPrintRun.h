#pragma once
// The print run of one schedule item, without a window: the checks of a request, the print
// record, one label row with its own 22-character bar code per label for items that require
// individually identified labels, and the printing (label jobs of the generator for new-kind
// layouts; classic layouts formatted and written to the port here). The print-run window is its
// caller: it hands over a snapshot of the schedule row and the line and the typed values, shows
// the refusals and reports the failures.
//
// Nothing waits for a device, the network or the operator while a transaction or a row lock is
// open: a label is rendered and recorded (the item's row locked for its sequence) and committed,
// and only then written to the port, which was opened before. So a recorded label needs no
// database to print, and a run has at most one label recorded ahead of the port.
//
// A label's life cycle (velox_pcp.etiqueta_interna.situacao_envio): recorded 'R' (pending while
// it stays so), sent 'E' once every byte was written and the port closed, confirmed 'C' once a
// network printer reported its buffer empty after the run. The sent state rides on the next
// label's recording call; the run's last labels are marked in one call after it. A run of an
// item without individual labels has the same states on its print record.
//
// Thread contract: any thread (the window uses the UI thread); statements run on Data_Base.
#include "generator/U_GeraEtiquetaProducao.h"
#include "platform/ui/Ui.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace db {
class Database;
}
class PrintRunOutcome;

namespace printrun {

// The schedule row the run prints (fields of the main window's row).
struct Item {
    QVariant idItemTabelaPcp;
    QVariant idTabelaPcp;
    QString codigoProduto;
    QVariant data; // DATA: production date
    QVariant dataCongelamento;
    QString rastreabilidade;
    QVariant idIdioma;
    QVariant idLayoutExp; // ID_LAYOUT_EXP of the row
    QVariant layoutInterna; // the item's primary internal layout
    QVariant idLayoutEtqInterna; // the layout this row prints (primary or secondary)
    QVariant exigeEtiquetaInterna; // 1: every label recorded with its own bar code
    QString arquivoImagem; // the item's label image (printer-ready text)
    QString descricaoArquivoImagem;
    int qtdeImpressa = 0;
    int qtdePrevista = 0;
};

// The production line of the row.
struct Line {
    QVariant codigoEmpresa;
    bool permiteParametrosAdicionais = false; // the user may type additional parameters
    bool controlaQuantidade = false; // quantities are checked against the plan
};

// The printed layout (Q_Arquivos).
struct Layout {
    bool found = false;
    double idLayoutExp = 0;
    QString descricao;
    QVariant ativo;
    QString comandoSql;
    int novoLayout = 0;
};

// A request the run refuses: the box to show and, for an additional parameter without a value,
// the row of the parameter list to put the focus on.
struct Refusal {
    ui::Kind kind = ui::Kind::Error;
    QString text;
    QString title;
    int parameterRow = -1;
};

// Names the run supplies itself; every other parameter of a layout's statement is an additional
// parameter the user types.
bool IsKnownParameter(const QString& name);

// The layout a row prints (found false when there is none).
Layout ReadLayout(const QVariant& idLayout);

// The next label of a schedule item: its sequence number and bar code (item id 10 + product
// code 8 + sequence 4, each left-padded with "0" and cut to its width).
struct InternalLabelCode {
    qlonglong sequencial = 0;
    QString codigoBarra;
};

// Records the item's next label for the print record: its sequence is the item's highest plus
// one, computed and inserted while the item's schedule row is locked, so runs of several
// workstations get contiguous, distinct sequences. Committed when this returns. `produce`, when
// given, runs after the bar code is known and before the commit, inside the lock (rendering reads
// only the database); an error it throws takes the label row back. BEGIN goes with the recording
// call; `produce` may call database.commitWithNext() before its last statement, so that COMMIT
// goes with that one.
// sent: bar codes of labels written to the port since the last call; they are marked sent in the
// same call (the label's life cycle: recorded 'R', sent 'E', confirmed 'C'; see db/schema).
InternalLabelCode RecordInternalLabel(db::Database& database, const QVariant& idItemTabelaPcp,
    const QString& codigoProduto, double idImpressaoEtiquetaInterna, const QString& estacaoTrabalho,
    const std::function<void(const InternalLabelCode&)>& produce = {}, const QStringList& sent = {});

// Moves labels along their life cycle (situacao 'E' sent, 'C' confirmed, 'R' pending again for
// sent ones); returns how many changed.
int MarkLabels(db::Database& database, const QStringList& codigos, const QString& situacao);

// Bar codes of the item's pending labels (recorded, never sent) printed with a layout, in order.
QStringList PendingLabels(const QVariant& idItemTabelaPcp, const QVariant& idLayout);

// The items with pending labels recorded by a workstation.
struct PendingItem {
    QVariant idItemTabelaPcp;
    QString codigoProduto;
    int pendentes = 0;
};
QList<PendingItem> StationPendingLabels(const QString& estacao);

// A server text array literal of the values.
QString TextArray(const QStringList& values);

class InternalLabelPrintRun {
public:
    InternalLabelPrintRun(Item item, Line line);

    const Item& item() const { return item_; }
    const Line& line() const { return line_; }

    // The request checks, in order: the quantity, the plan (when the line controls it), the
    // additional parameters (layoutSql: the statement of the layout as prepared).
    std::optional<Refusal> CheckRequest(
        int quantity, const QList<TParametroAdicional>& parametros, const QString& layoutSql) const;
    // The layout checks that follow the port: the item has an internal layout; the printed one is
    // active.
    std::optional<Refusal> CheckLayout(const Layout& layout) const;

    struct Progress {
        std::function<void(int quantity)> started; // labels one by one: the gauge's maximum
        std::function<void(const QString& codigoBarra)> barCode; // each label's bar code
        std::function<void(int n)> labelDone; // label n recorded (and, classic, printed)
        std::function<void()> finished; // the labels one by one are over (also after a failure)
    };

    // Records and prints. New-kind layouts (NOVO_LAYOUT 1): each label rendered while it is
    // recorded and written here, then, for a network printer that answers, confirmed; a port
    // that cannot be opened records nothing more; a failure names the pending labels in the
    // run's one message and the module log. Other non-classic layouts: the print record and one
    // job (or one job per label) started on the generator. Classic layouts: the label image, then every
    // output (the run, or each label) rendered, recorded and written; the layout's date of use is recorded
    // once, also after a failure. unicode: the layout has a Unicode field (the text is sent as one). Errors
    // go to the caller; a formatting statement the server refuses raises classic::FormattingError.
    // Returns the Unicode text of the last classic output. A network printer is asked for its
    // status first (output/PrinterStatus.h); when it reports it cannot print, nothing is recorded:
    // new-kind runs show the run's one message and throw app::SilentAbort, classic runs throw
    // output::PortError. A quantity that would take the item's label sequence past 9999
    // (InternalLabelSequence.h) is refused first: its box, then app::SilentAbort.
    QString Print(const Layout& layout, int quantity, const QString& port, bool unicode,
        const QList<TParametroAdicional>& parametros, const Progress& progress = {});

    // Prints pending labels again with their own bar codes, in order (new-kind layouts), each
    // marked sent once written; no label row is added and the print record is not changed.
    // Returns how many printed. When the printer fails, the labels left stay pending: the
    // operator gets one message naming them and app::SilentAbort is thrown.
    int PrintPending(const Layout& layout, const QString& port, const QStringList& codes,
        const QList<TParametroAdicional>& parametros = {});

    // The job handed to the generator for qtdEtiquetas labels.
    TEtiqueta LabelJob(const Layout& layout, int quantity, const QString& port,
        const QList<TParametroAdicional>& parametros) const;

private:
    double InsertPrintRecord(
        int quantity, const QString& estacao, const QString& situacao = QStringLiteral("E")) const;
    // New-kind layouts, on this thread: each label rendered while it is recorded, then written;
    // at most the label being written is recorded ahead of the port.
    void PrintNewKind(const Layout& layout, int quantity, const QString& port,
        const QList<TParametroAdicional>& parametros, const Progress& progress);
    // Network printers that answer ~HS: the run's labels confirmed once the printer has printed
    // them all; when it stops first (paper out, head open, ribbon out), those it still holds are
    // pending again and told to outcome. Printers that do not answer leave them sent.
    void ConfirmPrinted(
        db::Database& database, const QString& port, const QStringList& sent, PrintRunOutcome& outcome) const;
    // The module log's line for a failed run: time, station, item, reason and its pending labels.
    void LogPending(const QStringList& pending, const QString& reason, double printId,
        const QStringList& sentUnmarked = {}) const;
    // The run's one print (items without individual labels) reached the port.
    void MarkPrintRecordSent(double printId) const;
    void PrintThroughGenerator(const Layout& layout, int quantity, const QString& port,
        const QList<TParametroAdicional>& parametros, const Progress& progress);
    QString PrintClassic(const Layout& layout, int quantity, const QString& port, bool unicode,
        const QList<TParametroAdicional>& parametros, const Progress& progress);
    void WriteLabelImage(const QString& port) const;

    Item item_;
    Line line_;
};

} // namespace printrun
