/*
 * The print-run window for the main window's focused schedule row. Each showing copies that row
 * and the production line into memory, builds the additional-parameter grid from the bind names of
 * the label layout's SQL statement, and previews the labels as the quantity and the values are
 * typed. Etiquetas checks the request and then the layout, prints through InternalLabelPrintRun
 * with a gauge, and then refreshes the main window and focuses the printed item again.
 * InstallPrintRunWindow puts this window behind the main window's showPrintRun, and each call
 * builds a fresh modal window.
 */
#include "labels/U_ImpressaoEtiquetaInternaDetalhe.h"

#include "labels/LabelPreviewPane.h"

#include "labels/InternalLabelPrintRun.h"
#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "output/PrinterTransport.h"
#include "output/U_EtiquetaZPL.h"
#include "output/U_FormatacaoLayout.h"
#include "output/U_PortaImpressao.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <climits>
#include <cmath>

namespace {

constexpr int kParameterWidth = 80; // PARAMETRO and VALOR are fixed-width texts
// Column positions in Q_ParametrosAdicionais: the bind name, then the value the operator types.
constexpr int kColumnParametro = 0;
constexpr int kColumnValor = 1;

// The fields of the main window's rows the run reads.
const QStringList kScheduleFields = {
    QStringLiteral("ID_ITEM_TABELA_PCP"),
    QStringLiteral("ID_TABELA_PCP"),
    QStringLiteral("CODIGO_PRODUTO"),
    QStringLiteral("DATA"),
    QStringLiteral("DATA_CONGELAMENTO"),
    QStringLiteral("RASTREABILIDADE"),
    QStringLiteral("ID_IDIOMA"),
    QStringLiteral("ID_LAYOUT_EXP"),
    QStringLiteral("LAYOUT_INTERNA"),
    QStringLiteral("ID_LAYOUT_ETQ_INTERNA"),
    QStringLiteral("EXIGE_ETIQUETA_INTERNA"),
    QStringLiteral("ARQUIVO_IMAGEM"),
    QStringLiteral("DESCRICAO_ARQUIVO_IMAGEM"),
    QStringLiteral("QTDE_ETIQUETA_IMPRESSAS"),
    QStringLiteral("QTDE_ETIQUETA_PREVISTA"),
};
// The production-line fields copied through currentLine at each showing; they are copied even when
// no schedule row is focused.
const QStringList kLineFields = {
    QStringLiteral("CODIGO_EMPRESA"),
    QStringLiteral("PERMITE_INF_PAR_AD_IMP_EQ_INT"),
    QStringLiteral("ATIVAR_CONTROLE_QTD_ETQ_INT"),
};

// Null, invalid and blank-only values all count as empty, so "  " is empty just as a null field
// is.
bool isEmptyValue(const QVariant& v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

// A numeric flag or id that is 0 or empty.
bool isOne(const QVariant& v) { return !isEmptyValue(v) && v.toDouble() == 1; }

// Rounds to the nearest whole number: 2.5 gives 3 and 179.4 gives 179. Empty values give 0 rather
// than failing.
int wholeNumber(const QVariant& v)
{
    if (isEmptyValue(v))
        return 0;
    return int(std::llround(v.toDouble()));
}

// Fixed-width texts lose their trailing blanks when read.
QString fieldText(const QString& s)
{
    // Only trailing blanks are cut, so "  LOTE  " becomes "  LOTE".
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.left(e);
}

// The VALOR editor: a line edit of the column's width.
class ValueDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The cap applies only when the default editor for the cell's data is a line edit; other
    // editors come back unchanged.
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(kParameterWidth);
        return editor;
    }
};

// The parameter grid; it can hand over the value still in its editor.
class ParameterGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Without this, a value still open in the editor would not be in the model when
    // additionalParameters reads it. When no cell is being edited, nothing happens.
    void commitEditor()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// The gauge of a run of individually identified labels: shown for the run, hidden again on
// every way out of it.
class RunGauge {
public:
    // The bar's maximum is the label count the run reports, so each labelDone(n) shows n of that
    // count.
    RunGauge(QProgressBar* bar, QLabel* caption, int quantity)
        : bar_(bar)
        , caption_(caption)
    {
        bar_->setMaximum(quantity);
        bar_->setValue(0);
        bar_->show();
        caption_->show();
    }
    // Hiding on destruction means an exception thrown during the run still removes the gauge as
    // the unique_ptr unwinds.
    ~RunGauge()
    {
        bar_->hide();
        caption_->hide();
    }
    RunGauge(const RunGauge&) = delete;
    RunGauge& operator=(const RunGauge&) = delete;

    // repaint paints at once. The run is synchronous on the UI thread, so a queued update would
    // only appear after it ends.
    void labelDone(int n)
    {
        bar_->setValue(n);
        bar_->repaint();
    }

private:
    QProgressBar* bar_;
    QLabel* caption_;
};

} // namespace

// ---- the window -------------------------------------------------------------------------------

TF_ImpressaoEtiquetaInternaDetalhe::TF_ImpressaoEtiquetaInternaDetalhe(
    TF_ImpressaoEtiquetaInterna* mainWindow, QWidget* parent)
    : TF_Single_Form5(parent)
    , main_(mainWindow ? mainWindow : F_ImpressaoEtiquetaInterna)
{
    // main_ is the window passed in, or else the global main window when none is passed.
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaDetalhe"));
    setWindowTitle(tr("Impressão Etiqueta Interna Detalhe"));
    buildControls();
    // The controls keep their width; the label preview takes the room beside them.
    resize(709 + 420, 443);
    // The port dialog lives for as long as this window. FormShow presets its combo and
    // SpeedButton1 opens it.
    F_PortaImpressao = new TF_PortaImpressao(this);
}

TF_ImpressaoEtiquetaInternaDetalhe::~TF_ImpressaoEtiquetaInternaDetalhe()
{
    // Deleting it here also takes it off this window's children, so the later child teardown does
    // not delete it again. The pointer is cleared so that nothing reaches a deleted dialog.
    delete F_PortaImpressao;
    F_PortaImpressao = nullptr;
}

void TF_ImpressaoEtiquetaInternaDetalhe::buildControls()
{
    b_executa = addToolButton(QStringLiteral("b_executa"), tr("&Etiquetas"), tr("Imprime a Etiqueta"));
    SpeedButton1
        = addToolButton(QStringLiteral("SpeedButton1"), tr("&Porta"), tr("Seleciona a porta de impressão"));
    // Both buttons run their handlers through ui::guard.
    connect(b_executa, &QToolButton::clicked, this, [this] { ui::guard([this] { b_executaClick(); }); });
    connect(
        SpeedButton1, &QToolButton::clicked, this, [this] { ui::guard([this] { SpeedButton1Click(); }); });

    auto* page = contentArea();
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(8, 8, 8, 8);
    auto* layout = new QVBoxLayout;
    // The stretch factors 709 and 420 match the widths the constructor gives the two columns.
    columns->addLayout(layout, 709);
    pnlPreview = new LabelPreviewPane(page);
    columns->addWidget(pnlPreview, 420);
    // The preview follows the quantity and the parameters as they are typed.
    previewTimer_ = new QTimer(this);
    // Each change restarts the single-shot timer, so the preview is built once typing pauses for
    // 150 ms, not at every keystroke.
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(150);
    connect(previewTimer_, &QTimer::timeout, this, [this] { RefreshPreview(); });

    auto* quantityRow = new QHBoxLayout;
    Label2 = new QLabel(tr("Quantidade Etiquetas"), page);
    Label2->setObjectName(QStringLiteral("Label2"));
    ed_quantidade = new QSpinBox(page);
    ed_quantidade->setObjectName(QStringLiteral("ed_quantidade"));
    // The spin box refuses no number, even a negative one. The quantity is judged only by
    // CheckRequest when the run starts.
    ed_quantidade->setRange(INT_MIN, INT_MAX);
    ed_quantidade->setValue(0);
    Label2->setBuddy(ed_quantidade);
    quantityRow->addWidget(Label2);
    quantityRow->addWidget(ed_quantidade);
    quantityRow->addStretch();
    layout->addLayout(quantityRow);

    lblEtiquetas = new QLabel(tr("Gerando Etiquetas"), page);
    lblEtiquetas->setObjectName(QStringLiteral("lblEtiquetas"));
    lblEtiquetas->hide();
    layout->addWidget(lblEtiquetas);
    pgEtiqueta = new QProgressBar(page);
    pgEtiqueta->setObjectName(QStringLiteral("pgEtiqueta"));
    pgEtiqueta->setMinimum(0);
    pgEtiqueta->setValue(0);
    pgEtiqueta->hide();
    layout->addWidget(pgEtiqueta);
    layout->addStretch();

    grbParametros = new QGroupBox(tr("Parâmetros Adicionais"), page);
    grbParametros->setObjectName(QStringLiteral("grbParametros"));
    auto* group = new QVBoxLayout(grbParametros);
    Q_ParametrosAdicionais = new QStandardItemModel(0, 2, this);
    Q_ParametrosAdicionais->setObjectName(QStringLiteral("Q_ParametrosAdicionais"));
    Q_ParametrosAdicionais->setHorizontalHeaderLabels({ tr("Parâmetro"), tr("Valor") });
    auto* grid = new ParameterGrid(grbParametros);
    grdParametros = grid;
    grdParametros->setObjectName(QStringLiteral("grdParametros"));
    grdParametros->setModel(Q_ParametrosAdicionais);
    grdParametros->setItemDelegateForColumn(kColumnValor, new ValueDelegate(grdParametros));
    grdParametros->setSelectionMode(QAbstractItemView::SingleSelection);
    grdParametros->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grdParametros->verticalHeader()->hide();
    grdParametros->horizontalHeader()->setStretchLastSection(true);
    grdParametros->setColumnWidth(kColumnParametro, 250);
    group->addWidget(grdParametros);
    layout->addWidget(grbParametros);
    // The no-argument start is chosen so the restart keeps the 150 ms interval set above.
    connect(ed_quantidade, &QSpinBox::valueChanged, previewTimer_, qOverload<>(&QTimer::start));
    connect(
        Q_ParametrosAdicionais, &QStandardItemModel::dataChanged, previewTimer_, qOverload<>(&QTimer::start));
}

void TF_ImpressaoEtiquetaInternaDetalhe::RefreshPreview()
{
    // Stopping the timer keeps a direct call, as from FormShow, from being followed by a second
    // build when a pending timeout fires.
    previewTimer_->stop();
    // With no schedule row copied, nothing is built and the pane keeps what it showed before.
    if (row_.isEmpty())
        return;
    pnlPreview->show(preview::BuildLabelPreview(printRun(), ed_quantidade->value(), additionalParameters()));
}

void TF_ImpressaoEtiquetaInternaDetalhe::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    // Only shows requested by the program (show or exec) copy the rows again; shows that come from
    // the window system, such as restoring the window, do not.
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

void TF_ImpressaoEtiquetaInternaDetalhe::readItem()
{
    // Both maps are cleared first, so a missing main window leaves both empty and an unfocused
    // schedule leaves row_ empty.
    row_.clear();
    line_.clear();
    if (!main_)
        return;
    if (main_->hasCurrentSchedule())
        for (const QString& f : kScheduleFields)
            row_.insert(f, main_->currentSchedule(f));
    for (const QString& f : kLineFields)
        line_.insert(f, main_->currentLine(f));
}

// ---- handlers -----------------------------------------------------------------------------

void TF_ImpressaoEtiquetaInternaDetalhe::FormShow()
{
    readItem();
    // The list starts again from one blank row at every showing; values typed stay for the runs
    // of this showing.
    Q_ParametrosAdicionais->removeRows(0, Q_ParametrosAdicionais->rowCount());
    auto* blankName = new QStandardItem(QString(kParameterWidth, QLatin1Char(' ')));
    blankName->setFlags(Qt::ItemIsEnabled);
    Q_ParametrosAdicionais->appendRow(
        { blankName, new QStandardItem(QString(kParameterWidth, QLatin1Char(' '))) });
    PrepareAdditionalParameters();

    // The port combo goes back to its first entry, and then the saved port name, when there is
    // one, replaces its text.
    QComboBox* combo = F_PortaImpressao->ComboBox1;
    combo->setCurrentIndex(0);
    if (auto port = ReadPortName())
        combo->setEditText(*port);

    // Counts are copied once per showing. printRun and the quantity check use these copies, not
    // the main window's live rows.
    ativaValidacaoQtdeEtiqueta = wholeNumber(lineValue(QStringLiteral("ATIVAR_CONTROLE_QTD_ETQ_INT")));
    qtdeImpressa = wholeNumber(scheduleValue(QStringLiteral("QTDE_ETIQUETA_IMPRESSAS")));
    qtdePrevista = wholeNumber(scheduleValue(QStringLiteral("QTDE_ETIQUETA_PREVISTA")));
    // Only under quantity control is the remainder preset: planned 500 and printed 320 give 180,
    // and planned 100 with printed 120 gives -20. Without the control, the quantity keeps its
    // current value (0 in a new window).
    if (ativaValidacaoQtdeEtiqueta == 1)
        ed_quantidade->setValue(qtdePrevista - qtdeImpressa);
    RefreshPreview();
}

void TF_ImpressaoEtiquetaInternaDetalhe::PrepareAdditionalParameters()
{
    // The layout's statement is kept in layoutSql_, and CheckRequest receives it with the typed
    // values.
    const printrun::Layout layout
        = printrun::ReadLayout(scheduleValue(QStringLiteral("ID_LAYOUT_ETQ_INTERNA")));
    layoutSql_ = layout.comandoSql;
    // Bind names are compared without regard to case when old rows are kept, but exactly when new
    // rows are looked for below.
    const QStringList params = db::parseBinds(layoutSql_).names;
    const auto isParam = [&params](const QString& name) {
        for (const QString& p : params)
            if (p.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };

    // Rows of names the statement no longer has go (the blank row among them).
    for (int r = Q_ParametrosAdicionais->rowCount() - 1; r >= 0; --r)
        if (!isParam(fieldText(Q_ParametrosAdicionais->item(r, kColumnParametro)->text())))
            Q_ParametrosAdicionais->removeRow(r);

    for (const QString& p : params) {
        // Names for which IsKnownParameter is true get no row, and each other name gets at most
        // one. Its value cell alone is editable, and names are cut to 80 characters.
        if (printrun::IsKnownParameter(p))
            continue;
        bool present = false;
        for (int r = 0; r < Q_ParametrosAdicionais->rowCount() && !present; ++r)
            present = fieldText(Q_ParametrosAdicionais->item(r, kColumnParametro)->text()) == p;
        if (present)
            continue;
        auto* name = new QStandardItem(p.left(kParameterWidth));
        name->setFlags(Qt::ItemIsEnabled);
        auto* value = new QStandardItem(QString());
        value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        Q_ParametrosAdicionais->appendRow({ name, value });
    }

    // The group is shown, with the taller window, only when rows remain and the line's flag is
    // exactly 1. Otherwise the window shrinks and the rows stay hidden but are still passed to the
    // run.
    if (Q_ParametrosAdicionais->rowCount() >= 1
        && isOne(lineValue(QStringLiteral("PERMITE_INF_PAR_AD_IMP_EQ_INT")))) {
        grbParametros->show();
        resize(width(), 336);
    } else {
        grbParametros->hide();
        resize(width(), 206);
    }
}

// The port dialog runs modally, and its combo holds the choice that RequirePortName is asked for
// at print time.
void TF_ImpressaoEtiquetaInternaDetalhe::SpeedButton1Click() { F_PortaImpressao->exec(); }

// One entry per row in grid order, with trailing blanks cut from both name and value; rows left
// empty are included.
QList<TParametroAdicional> TF_ImpressaoEtiquetaInternaDetalhe::additionalParameters() const
{
    QList<TParametroAdicional> out;
    for (int r = 0; r < Q_ParametrosAdicionais->rowCount(); ++r)
        out.append({ fieldText(Q_ParametrosAdicionais->item(r, kColumnParametro)->text()),
            fieldText(Q_ParametrosAdicionais->item(r, kColumnValor)->text()) });
    return out;
}

void TF_ImpressaoEtiquetaInternaDetalhe::commitGridEdit()
{
    // The cast holds because buildControls always creates grdParametros as a ParameterGrid.
    static_cast<ParameterGrid*>(grdParametros)->commitEditor();
}

// Built again at each call from the copied row_ and line_, so the preview and the print see the
// same item.
printrun::InternalLabelPrintRun TF_ImpressaoEtiquetaInternaDetalhe::printRun() const
{
    printrun::Item item;
    item.idItemTabelaPcp = scheduleValue(QStringLiteral("ID_ITEM_TABELA_PCP"));
    item.idTabelaPcp = scheduleValue(QStringLiteral("ID_TABELA_PCP"));
    item.codigoProduto = scheduleValue(QStringLiteral("CODIGO_PRODUTO")).toString();
    item.data = scheduleValue(QStringLiteral("DATA"));
    item.dataCongelamento = scheduleValue(QStringLiteral("DATA_CONGELAMENTO"));
    item.rastreabilidade = scheduleValue(QStringLiteral("RASTREABILIDADE")).toString();
    item.idIdioma = scheduleValue(QStringLiteral("ID_IDIOMA"));
    item.idLayoutExp = scheduleValue(QStringLiteral("ID_LAYOUT_EXP"));
    item.layoutInterna = scheduleValue(QStringLiteral("LAYOUT_INTERNA"));
    item.idLayoutEtqInterna = scheduleValue(QStringLiteral("ID_LAYOUT_ETQ_INTERNA"));
    item.exigeEtiquetaInterna = scheduleValue(QStringLiteral("EXIGE_ETIQUETA_INTERNA"));
    item.arquivoImagem = scheduleValue(QStringLiteral("ARQUIVO_IMAGEM")).toString();
    item.descricaoArquivoImagem = scheduleValue(QStringLiteral("DESCRICAO_ARQUIVO_IMAGEM")).toString();
    // The counts and the quantity control as read when the window was shown.
    item.qtdeImpressa = qtdeImpressa;
    item.qtdePrevista = qtdePrevista;
    printrun::Line line;
    line.codigoEmpresa = lineValue(QStringLiteral("CODIGO_EMPRESA"));
    line.permiteParametrosAdicionais = isOne(lineValue(QStringLiteral("PERMITE_INF_PAR_AD_IMP_EQ_INT")));
    line.controlaQuantidade = ativaValidacaoQtdeEtiqueta == 1;
    return printrun::InternalLabelPrintRun(std::move(item), std::move(line));
}

void TF_ImpressaoEtiquetaInternaDetalhe::refuse(const printrun::Refusal& refusal)
{
    ui::message(refusal.kind, refusal.text, ui::Buttons::Ok, refusal.title);
    // When the refusal names a parameter row, the cursor goes to that row's value cell so the
    // operator can correct it.
    if (refusal.parameterRow >= 0) {
        grdParametros->setFocus();
        grdParametros->setCurrentIndex(Q_ParametrosAdicionais->index(refusal.parameterRow, kColumnValor));
    }
    // Refusals end the handler here without another message.
    ui::abortSilently();
}

void TF_ImpressaoEtiquetaInternaDetalhe::b_executaClick()
{
    // interpretText takes in a number typed into the spin box but not yet accepted, and
    // commitGridEdit does the same for an open parameter cell.
    ed_quantidade->interpretText();
    const int quantity = ed_quantidade->value();
    commitGridEdit();
    // The last bar code is cleared, so after a failed run it does not hold one from an earlier
    // run.
    vCodigoBarras.clear();
    if (ativaValidacaoQtdeEtiqueta == 1)
        qtdeInformada = quantity;
    printrun::InternalLabelPrintRun run = printRun();
    const QList<TParametroAdicional> parametros = additionalParameters();
    // The request is checked before the port is asked for, so a refused quantity or parameter
    // never reaches port selection.
    if (auto refusal = run.CheckRequest(quantity, parametros, layoutSql_))
        refuse(*refusal);
    const QString port = RequirePortName();

    // The mode follows the layout this run prints.
    Impressaodll = LayoutHasUnicodeFields(scheduleValue(QStringLiteral("ID_LAYOUT_ETQ_INTERNA")).toDouble());
    // The layout is read again here rather than reused from the showing, so the checks and the
    // print use its current record.
    const printrun::Layout layout
        = printrun::ReadLayout(scheduleValue(QStringLiteral("ID_LAYOUT_ETQ_INTERNA")));
    if (auto refusal = run.CheckLayout(layout))
        refuse(*refusal);

    // The gauge exists only between the run's started and finished reports, and labelDone assumes
    // started came first.
    std::unique_ptr<RunGauge> gauge;
    printrun::InternalLabelPrintRun::Progress progress;
    progress.started = [&](int n) { gauge = std::make_unique<RunGauge>(pgEtiqueta, lblEtiquetas, n); };
    progress.barCode = [this](const QString& code) { vCodigoBarras = code; };
    progress.labelDone = [&](int n) { gauge->labelDone(n); };
    progress.finished = [&] { gauge.reset(); };
    // Only formatting errors are caught here; any other exception from Print passes out through
    // the guard.
    try {
        cLayout = run.Print(layout, quantity, port, Impressaodll, parametros, progress);
    } catch (const classic::FormattingError& e) {
        // Shown once nothing is held in the database any more.
        ui::message(ui::Kind::Error, e.message());
        ui::abortSilently();
    }
    // The completion message is shown only for layouts whose novoLayout is 0.
    if (layout.novoLayout == 0)
        ui::message(ui::Kind::Information, tr("Etiquetas geradas !"));
    finish();
}

// ---- finish -----------------------------------------------------------------------------------

void TF_ImpressaoEtiquetaInternaDetalhe::finish()
{
    if (!main_)
        return;
    // The refresh makes the first schedule row the focused one again, so the printed item's id is
    // taken first and locateItem focuses it once more. If it is no longer listed, the false result
    // is ignored.
    const QVariant item = scheduleValue(QStringLiteral("ID_ITEM_TABELA_PCP"));
    main_->b_LocalizaClick();
    main_->locateItem(item);
}

// ---- the main window's hook -------------------------------------------------------------------

void ShowPrintRunWindow(TF_ImpressaoEtiquetaInterna& mainWindow)
{
    // Each run gets a new window. The scope guard deletes it even when exec ends in an exception.
    auto* window = new TF_ImpressaoEtiquetaInternaDetalhe(&mainWindow);
    const auto release = qScopeGuard([window] { delete window; });
    window->exec();
}

void InstallPrintRunWindow(TF_ImpressaoEtiquetaInterna& mainWindow)
{
    // The hook is stored in the main window itself, so the pointer it captures lives as long as
    // the hook does.
    TF_ImpressaoEtiquetaInterna* w = &mainWindow;
    mainWindow.showPrintRun = [w] { ShowPrintRunWindow(*w); };
}
