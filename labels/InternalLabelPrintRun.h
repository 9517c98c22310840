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
// and only then written to the port, which was opened before.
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
// only the database); an error it throws takes the label row back.
InternalLabelCode RecordInternalLabel(db::Database& database, const QVariant& idItemTabelaPcp,
    const QString& codigoProduto, double idImpressaoEtiquetaInterna, const QString& estacaoTrabalho,
    const std::function<void(const InternalLabelCode&)>& produce = {});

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

    // Records and prints. New-kind layouts: the print record and one job (or one job per label)
    // started on the generator. Classic layouts: the label image, then every output (the run, or
    // each label) rendered, recorded and written; the layout's date of use is recorded once, also
    // after a failure. unicode: the layout has a Unicode field (the text is sent as one). Errors
    // go to the caller; a formatting statement the server refuses raises classic::FormattingError.
    // Returns the Unicode text of the last classic output. A network printer is asked for its
    // status first (output/PrinterStatus.h); when it reports it cannot print, nothing is recorded:
    // new-kind runs show the run's one message and throw app::SilentAbort, classic runs throw
    // output::PortError. A quantity that would take the item's label sequence past 9999
    // (InternalLabelSequence.h) is refused first: its box, then app::SilentAbort.
    QString Print(const Layout& layout, int quantity, const QString& port, bool unicode,
        const QList<TParametroAdicional>& parametros, const Progress& progress = {});

    // The job handed to the generator for qtdEtiquetas labels.
    TEtiqueta LabelJob(const Layout& layout, int quantity, const QString& port,
        const QList<TParametroAdicional>& parametros) const;

private:
    double InsertPrintRecord(int quantity, const QString& estacao) const;
    // The print record counts notRecorded labels less (a run that stopped recording); a lost
    // connection leaves it as it is.
    void LowerPrintRecord(double printId, int notRecorded) const;
    void PrintThroughGenerator(const Layout& layout, int quantity, const QString& port,
        const QList<TParametroAdicional>& parametros, const Progress& progress);
    QString PrintClassic(const Layout& layout, int quantity, const QString& port, bool unicode,
        const QList<TParametroAdicional>& parametros, const Progress& progress);
    void WriteLabelImage(const QString& port) const;

    Item item_;
    Line line_;
};

} // namespace printrun
