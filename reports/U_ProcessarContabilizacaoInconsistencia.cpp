/*
 * Shows the session's accounting inconsistencies in a grid and prints them as a report. The
 * constructor opens a query, and refreshGrid turns each record into display strings
 * (InconsistencyRow) for InconsistencyModel. TotalLabel, under the first column, shows the row
 * count. The print and PDF buttons build an InconsistencyReport from the model's rows and the
 * header strings, then print it. ShowAccountingInconsistencyReport reopens the query, refreshes
 * the grid and runs the window modally only when there are rows; InstallAccountingReport hands
 * that function to TF_Erro.
 */
#include "reports/U_ProcessarContabilizacaoInconsistencia.h"

#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/SharedRoutines.h"
#include "shell/Text.h"
#include "shell/U_Erro.h"

#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The Brazilian locale groups thousands with ".", so totalText(1234) gives "Total:1.234".
const QLocale kBrazil(QLocale::Portuguese, QLocale::Brazil);

constexpr int kColumns = kInconsistencyColumns;

// A null field shows empty. A double goes through text::displayNumber; any other type shows as the
// field's own text.
QString numberText(const db::Field& f)
{
    if (f.isNull())
        return QString();
    const QVariant& v = f.value();
    if (v.typeId() == QMetaType::Double)
        return text::displayNumber(v.toDouble());
    return f.toString();
}

// A date at midnight shows as dd/MM/yyyy only; any other time adds hh:mm:ss. A value that does not
// convert to a valid date shows as its raw text.
QString dateText(const db::Field& f)
{
    if (f.isNull())
        return QString();
    const QDateTime dt = f.toDateTime();
    if (!dt.isValid())
        return f.toString();
    if (dt.time() == QTime(0, 0))
        return dt.toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool rightAligned(int column) { return inconsistencyRightAligned(column); }

} // namespace

// ---- grid model ---------------------------------------------------------------------------

void InconsistencyModel::setRows(std::vector<InconsistencyRow> rows)
{
    // Resetting makes attached views drop everything they cached about the old rows.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int InconsistencyModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: any valid parent has no rows or columns under it.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int InconsistencyModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant InconsistencyModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against rowCount so that an index from before a reset returns nothing.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Alignment is answered for every column before the role filter below.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            (rightAligned(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // The tooltip returns the same text as the cell, so the description tooltip is also the
    // 250-character cut.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const InconsistencyRow& r = rows_[static_cast<size_t>(index.row())];
    switch (index.column()) {
    case 0:
        return r.codigoEmpresa;
    case 1:
        return r.data;
    case 2:
        return r.chave;
    case 3:
        return r.especie;
    case 4:
        return r.documento;
    case 5:
        // The grid shows the cut description; the report prints descricaoErro in full.
        return r.descricao;
    }
    return {};
}

QVariant InconsistencyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display captions come from here; other requests go to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return inconsistencyCaption(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- window -------------------------------------------------------------------------------

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("TF_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(tr("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The height includes the tool bar strip above the content area.
    resize(885, 560 + Panel_ToolBar->height());

    addToolSeparator();
    B_Imprime = addToolButton(
        QStringLiteral("B_Imprime"), tr("&Imprime"), tr("Imprimir o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this, [this] { ui::guard([this] { B_ImprimeClick(); }); });
    B_SavePdf = addToolButton(QStringLiteral("B_SavePdf"), tr("Salvar &PDF"),
        tr("Salvar o relatório em arquivo PDF"));
    connect(B_SavePdf, &QToolButton::clicked, this, [this] { ui::guard([this] { B_SavePdfClick(); }); });

    auto* layout = new QVBoxLayout(contentArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    model_ = new InconsistencyModel(this);
    Grid = new QTableView(contentArea());
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(model_);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    // The row height is the font height plus 6 pixels.
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    Grid->setWordWrap(false);
    // The last column (Descrição) stretches to fill the rest; the first five get fixed widths.
    Grid->horizontalHeader()->setStretchLastSection(true);
    const int widths[] = { 60, 140, 80, 70, 100 };
    for (int c = 0; c < 5; ++c)
        Grid->setColumnWidth(c, widths[c]);
    layout->addWidget(Grid, 1);

    auto* footer = new QWidget(contentArea());
    footer->setObjectName(QStringLiteral("GridFooter"));
    // The footer has no layout. TotalLabel is positioned by hand in placeTotal.
    footer->setFixedHeight(22);
    TotalLabel = new QLabel(footer);
    TotalLabel->setObjectName(QStringLiteral("TotalLabel"));
    TotalLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(footer);
    // The label is placed again whenever columns are resized or the grid scrolls sideways, so it
    // stays under column 0.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeTotal(); });
    connect(Grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeTotal(); });

    // The query reads every column plus the first 250 characters of descricao_erro as descricao,
    // ordered by date and then species.
    Q_Inconsistencia = std::make_unique<db::Query>(QStringLiteral("Data_Base"),
        QStringLiteral("SELECT i.*, substr(i.descricao_erro, 1, 250) AS descricao"
                       "  FROM velox_fis.inconsistencia_contabilizacao i"
                       " ORDER BY i.data, i.especie"));
    // The query is opened before refreshGrid, which reads nothing from a closed query.
    Q_Inconsistencia->open();
    refreshGrid();

    // The company name is looked up from the current company code converted to a number.
    sEmpresaContabil = GetCompanyName(GetCurrentCompany().toDouble());
    // Both ends read the server's clock; normally the same day.
    sPeriodoContabil = tr("%1 a %2").arg(GetServerDateTime().toString(QStringLiteral("dd/MM/yyyy")),
        GetServerDateTime().toString(QStringLiteral("dd/MM/yyyy")));
}

// The destructor is defined here, where db::Query is a complete type, as std::unique_ptr needs for
// deleting it.
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() = default;

void TF_ProcessarContabilizacaoInconsistencia::refreshGrid()
{
    std::vector<InconsistencyRow> rows;
    db::Query& q = *Q_Inconsistencia;
    // A closed query gives an empty grid and "Total:0".
    if (q.isOpen()) {
        rows.reserve(static_cast<size_t>(q.rowCount()));
        for (q.first(); !q.eof(); q.next()) {
            rows.push_back({ numberText(q.field(QStringLiteral("CODIGO_EMPRESA"))),
                dateText(q.field(QStringLiteral("DATA"))), numberText(q.field(QStringLiteral("CHAVE"))),
                q.field(QStringLiteral("ESPECIE")).toString(),
                q.field(QStringLiteral("DOCUMENTO")).toString(),
                q.field(QStringLiteral("DESCRICAO")).toString(),
                q.field(QStringLiteral("DESCRICAO_ERRO")).toString() });
        }
        // The cursor goes back to the first record after the scan.
        q.first();
    }
    model_->setRows(std::move(rows));
    TotalLabel->setText(totalText(model_->rowCount()));
    placeTotal();
}

QString TF_ProcessarContabilizacaoInconsistencia::totalText(int count)
{
    return tr("Total:%1").arg(kBrazil.toString(count));
}

InconsistencyReport TF_ProcessarContabilizacaoInconsistencia::Relatorio() const
{
    InconsistencyReport report;
    report.empresa = sEmpresaContabil;
    report.periodo = sPeriodoContabil;
    // The issue time comes from the local clock at each call, while the period was read from the
    // server.
    report.printedAt = QDateTime::currentDateTime();
    // The rows are copied, so the report does not depend on later changes to the model.
    report.rows = model_->rows();
    return report;
}

void TF_ProcessarContabilizacaoInconsistencia::printToDefaultPrinter()
{
    const QPrinterInfo target = QPrinterInfo::defaultPrinter();
    // This throws when no default printer is set up, before any QPrinter is created.
    if (target.isNull())
        throw app::Error(tr("Nenhuma impressora padrão está configurada!"));
    QPrinter printer(target, QPrinter::HighResolution);
    Relatorio().print(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::savePdf(const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    Relatorio().print(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() { printToDefaultPrinter(); }

void TF_ProcessarContabilizacaoInconsistencia::B_SavePdfClick()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Salvar relatório em PDF"),
        QStringLiteral("inconsistencias_contabeis.pdf"), QStringLiteral("PDF (*.pdf)"));
    // A cancelled dialog returns an empty path, and nothing is written.
    if (!path.isEmpty())
        savePdf(path);
}

bool TF_ProcessarContabilizacaoInconsistencia::event(QEvent* e)
{
    // The base class handles the event first, so the label is placed using the geometry after the
    // change.
    const bool result = TF_Single_Form5::event(e);
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest)
        placeTotal();
    return result;
}

void TF_ProcessarContabilizacaoInconsistencia::placeTotal()
{
    // Events can arrive while the constructor is still creating the widgets, when these pointers
    // are still null.
    if (!TotalLabel || !Grid)
        return;
    // columnViewportPosition becomes negative when the grid is scrolled right, so the label moves
    // left with column 0. Its width is the column width, or the label's own size when the text is
    // longer.
    const int x = Grid->frameWidth() + Grid->columnViewportPosition(0);
    const int width = std::max(Grid->columnWidth(0), TotalLabel->sizeHint().width());
    TotalLabel->setGeometry(x, 0, width, TotalLabel->parentWidget()->height());
}

void ShowAccountingInconsistencyReport()
{
    // The window has no parent; the unique_ptr deletes it when the function returns.
    auto report = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>();
    // The query is closed and reopened so the rows are current, even though the constructor opened
    // it already.
    report->Q_Inconsistencia->close();
    report->Q_Inconsistencia->open();
    report->refreshGrid();
    // exec runs only when there are rows; with none, the window is destroyed without ever being
    // shown.
    if (report->Q_Inconsistencia->rowCount() > 0)
        report->exec();
}

// Passes the function's address to TF_Erro, which then decides when to call it.
void InstallAccountingReport() { TF_Erro::setAccountingReport(&ShowAccountingInconsistencyReport); }
