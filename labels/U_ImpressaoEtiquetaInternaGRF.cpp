/*
 * Keeps the rows of a statement in memory as a grid model, and uses it to drive the image-package
 * window. When the window is shown it loads every package and the layouts of key list 99, then
 * pre-marks the packages linked to those layouts. "&Arquivos" needs a chosen port. It copies the
 * marked package ids into key list 1, opens the files of those packages into Q_GrfItem and hands
 * the port to the file window, which sends and edits those same rows. Leaving by "&Sair" clears
 * key list 99.
 */
#include "labels/U_ImpressaoEtiquetaInternaGRF.h"

#include "labels/U_ImpressaoEtiquetaInternaGRF_Enviar.h"
#include "output/U_PortaImpressao.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "shell/SharedRoutines.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSet>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kAlias = QStringLiteral("Data_Base");
const QString kMark = QStringLiteral("SELECIONADO");

// kLayout and kExpGrf write chave 99 into their text, and kGrfItem writes chave 1, so these
// constants and the statements must change together.
constexpr int kLayoutsKey = 99; // layouts of the day's schedule, filled by the main window
constexpr int kPackagesKey = 1; // packages marked here

// Every package starts unmarked (0); FormShow sets the marks afterwards from kExpGrf.
const QString kGrf = QStringLiteral("SELECT /*PRG# 7970*/ 0 AS selecionado, g.*\n"
                                    "  FROM velox_pcp.pacote_grf g\n"
                                    " ORDER BY g.id_pacote_grf");

const QString kLayout = QStringLiteral(
    "SELECT /*PRG# 7970*/ l.id_layout_exp, l.descricao\n"
    "  FROM velox_ven.layout_exp l\n"
    " WHERE l.id_layout_exp IN (SELECT c.numero FROM velox.clausula_in c WHERE c.chave = 99)\n"
    " ORDER BY l.id_layout_exp");

// Returns the packages linked to any layout of key list 99; FormShow uses them only to pre-mark
// rows of Q_Grf.
const QString kExpGrf = QStringLiteral(
    "SELECT /*PRG# 7970*/ lg.id_pacote_grf\n"
    "  FROM velox_ven.layout_exp_grf lg\n"
    " WHERE lg.id_layout_exp IN (SELECT c.numero FROM velox.clausula_in c WHERE c.chave = 99)\n"
    " ORDER BY lg.id_pacote_grf");

// Every file starts marked (1), so the file window sends all of them unless the user unticks some.
// The status is a text of 254 spaces that a send later overwrites; it shows as empty because
// data() trims the display text.
const QString kGrfItem = QStringLiteral(
    "SELECT /*PRG# 7970*/ 1 AS selecionado, a.id_arquivos_grf, a.nome_arquivo,\n"
    "       repeat(' ', 254) AS status, p.descricao AS descricao_pacote\n"
    "  FROM velox_pcp.arquivos_grf a\n"
    "  JOIN velox_pcp.pacote_grf p ON p.id_pacote_grf = a.id_pacote_grf\n"
    " WHERE a.id_pacote_grf IN (SELECT c.numero FROM velox.clausula_in c WHERE c.chave = 1)\n"
    " ORDER BY a.id_pacote_grf, a.id_arquivos_grf");

// Gives each grid of the window the same behaviour: one whole row selected at a time, no row
// header, and the last column stretched to the width.
QTableView* newGrid(QWidget* parent, const QString& name, QAbstractItemModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace

// ---- LocalDataset ---------------------------------------------------------------------------

LocalDataset::LocalDataset(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void LocalDataset::setColumns(std::vector<Column> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

// The statement runs and opens before the model reset begins, so views see the reset only around
// the replacement of the rows.
void LocalDataset::open(const QString& sql)
{
    db::Query q(kAlias, sql);
    q.open();
    beginResetModel();
    rows_.load(q);
    endResetModel();
}

void LocalDataset::close()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// A negative or too-large row, or a field the statement did not return, gives a null QVariant
// instead of a read outside the rows.
QVariant LocalDataset::value(int row, const QString& field) const
{
    const int f = rows_.fieldIndex(field);
    if (row < 0 || row >= count() || f < 0)
        return {};
    return rows_.value(row, f);
}

// Stores the value into the row, then notifies views for each column bound to that field, matched
// without regard to case. A field that no column shows changes without a signal, and an unknown
// row or field is ignored.
void LocalDataset::setValue(int row, const QString& field, const QVariant& value)
{
    const int f = rows_.fieldIndex(field);
    if (row < 0 || row >= count() || f < 0)
        return;
    rows_.setValue(row, f, value);
    for (size_t col = 0; col < columns_.size(); ++col) {
        if (columns_[col].field.compare(field, Qt::CaseInsensitive) == 0)
            Q_EMIT dataChanged(index(row, int(col)), index(row, int(col)));
    }
}

void LocalDataset::setAllMarks(const QString& field, int mark)
{
    for (int r = 0; r < count(); ++r)
        setValue(r, field, mark);
}

// Goes through toInt, so a null or 0 becomes 1 and any other value, such as 2 or -1, becomes 0.
void LocalDataset::invertMarks(const QString& field)
{
    for (int r = 0; r < count(); ++r)
        setValue(r, field, value(r, field).toInt() == 0 ? 1 : 0);
}

int LocalDataset::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int LocalDataset::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

// The display role gives formatted, trimmed text and the edit role gives the raw value. A check
// column reports checked only for the value 1, so a stored 2 shows unchecked.
QVariant LocalDataset::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.column()) >= columns_.size())
        return {};
    const Column& column = columns_[size_t(index.column())];
    const QVariant v = value(index.row(), column.field);
    switch (role) {
    case Qt::DisplayRole:
        return formatCell(v, column.format).trimmed();
    case Qt::CheckStateRole:
        if (column.format == CellFormat::Check)
            return v.toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::EditRole:
        return v;
    default:
        return {};
    }
}

// Accepts only a tick on a check column. The view sends Qt::Checked (2) or Qt::Unchecked (0); 2 is
// stored as 1 and anything else as 0, so the marks stay the 1/0 that both windows test with
// toInt() == 1.
bool LocalDataset::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || size_t(index.column()) >= columns_.size() || role != Qt::CheckStateRole
        || columns_[size_t(index.column())].format != CellFormat::Check)
        return false;
    // Posted at once: the mark is the row's value from now on.
    setValue(index.row(), columns_[size_t(index.column())].field, value.toInt() == int(Qt::Checked) ? 1 : 0);
    return true;
}

// Only check columns become user-checkable; the base flags carry no editable flag, so no other
// cell can be changed through a grid.
Qt::ItemFlags LocalDataset::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && size_t(index.column()) < columns_.size()
        && columns_[size_t(index.column())].format == CellFormat::Check)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant LocalDataset::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A check column has an empty caption, and that empty text is returned instead of the default
    // section number.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && size_t(section) < columns_.size())
        return columns_[size_t(section)].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

// ---- TF_ImpressaoEtiquetaInternaGRF -------------------------------------------------------------

TF_ImpressaoEtiquetaInternaGRF::TF_ImpressaoEtiquetaInternaGRF(QWidget* parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaGRF"));
    setWindowTitle(tr("Selecionar Pacotes GRF"));
    resize(640, 460);

    btnConfirmar
        = addToolButton(QStringLiteral("btnConfirmar"), tr("&Arquivos"), tr("Envia .GRF para a Impressora"));
    btnPorta = addToolButton(QStringLiteral("btnPorta"), tr("&Porta"), tr("Porta Impressora"));
    // "&Arquivos" at the left edge, "&Porta" and "&Sair" after it.
    placeBeforeSair({ btnConfirmar, btnPorta });
    connect(
        btnConfirmar, &QToolButton::clicked, this, [this] { ui::guard([this] { btnConfirmarClick(); }); });
    connect(btnPorta, &QToolButton::clicked, this, [this] { ui::guard([this] { btnPortaClick(); }); });

    Q_Grf = new LocalDataset(this);
    Q_Grf->setObjectName(QStringLiteral("Q_Grf"));
    // The mark column comes first and has no caption, here and in Q_GrfItem.
    Q_Grf->setColumns({ { kMark, QString(), CellFormat::Check },
        { QStringLiteral("ID_PACOTE_GRF"), tr("Código Pacote"), CellFormat::Number },
        { QStringLiteral("DESCRICAO"), tr("Descrição Pacote") } });
    Q_Layout = new LocalDataset(this);
    Q_Layout->setObjectName(QStringLiteral("Q_Layout"));
    Q_Layout->setColumns({ { QStringLiteral("ID_LAYOUT_EXP"), tr("Código"), CellFormat::Number },
        { QStringLiteral("DESCRICAO"), tr("Descrição") } });
    Q_GrfItem = new LocalDataset(this);
    Q_GrfItem->setObjectName(QStringLiteral("Q_GrfItem"));
    Q_GrfItem->setColumns({ { kMark, QString(), CellFormat::Check },
        { QStringLiteral("NOME_ARQUIVO"), tr("Arquivo GRF") },
        { QStringLiteral("ID_ARQUIVOS_GRF"), QStringLiteral("ID"), CellFormat::Number },
        { QStringLiteral("DESCRICAO_PACOTE"), tr("Pacote") }, { QStringLiteral("STATUS"), tr("Status") } });

    PageControl = new QTabWidget(contentArea());
    PageControl->setObjectName(QStringLiteral("PageControl"));

    auto* packages = new QWidget(PageControl);
    packages->setObjectName(QStringLiteral("tsPacotes"));
    auto* packagesLayout = new QVBoxLayout(packages);
    grdPacotes = newGrid(packages, QStringLiteral("grdPacotes"), Q_Grf);
    packagesLayout->addWidget(grdPacotes);
    auto* selection = new QHBoxLayout;
    const auto pictureButton = [&](const QString& name, QStyle::StandardPixmap pixmap, const QString& hint) {
        auto* b = new QToolButton(packages);
        b->setObjectName(name);
        b->setIcon(style()->standardIcon(pixmap));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        selection->addWidget(b);
        return b;
    };
    b_SelecionarTodos = pictureButton(
        QStringLiteral("b_SelecionarTodos"), QStyle::SP_DialogApplyButton, tr("Selecionar Todos"));
    b_DesmarcarTodos = pictureButton(
        QStringLiteral("b_DesmarcarTodos"), QStyle::SP_DialogCancelButton, tr("Desmarcar Todos"));
    b_InverterSelecao = pictureButton(
        QStringLiteral("b_InverterSelecao"), QStyle::SP_BrowserReload, tr("Inverter Seleção"));
    selection->addStretch();
    packagesLayout->addLayout(selection);
    // These three act on the package marks of Q_Grf only, never on the file rows.
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { Q_Grf->setAllMarks(kMark, 1); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { Q_Grf->setAllMarks(kMark, 0); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { Q_Grf->invertMarks(kMark); });
    PageControl->addTab(packages, tr("Pacotes"));

    auto* layouts = new QWidget(PageControl);
    layouts->setObjectName(QStringLiteral("tsLayouts"));
    auto* layoutsLayout = new QVBoxLayout(layouts);
    grdLayouts = newGrid(layouts, QStringLiteral("grdLayouts"), Q_Layout);
    // The layout list is read-only; it only shows what key list 99 holds.
    grdLayouts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layoutsLayout->addWidget(grdLayouts);
    PageControl->addTab(layouts, tr("Layouts Utilizados"));

    // Reuses the content area's vertical layout when the base form made one; otherwise it creates
    // one without margins.
    auto* layout = qobject_cast<QVBoxLayout*>(contentArea()->layout());
    if (!layout) {
        layout = new QVBoxLayout(contentArea());
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(PageControl);
}

void TF_ImpressaoEtiquetaInternaGRF::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    // Qt sends non-spontaneous show events when the program calls show() or exec(), and
    // spontaneous ones from the window system, such as a restore. So the lists reload only when
    // the program shows the window.
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

void TF_ImpressaoEtiquetaInternaGRF::FormShow()
{
    Q_Grf->open(kGrf);
    Q_Layout->open(kLayout);
    // Without packages there is nothing to send, so "&Arquivos" stays disabled.
    btnConfirmar->setEnabled(Q_Grf->count() > 0);

    if (Q_Grf->count() > 0) {
        db::Query expGrf(kAlias, kExpGrf);
        expGrf.open();
        // Holds the ids of packages linked to the day's layouts, compared as qlonglong. Example:
        // linked {3, 5} with packages 1 to 5 marks the rows with ids 3 and 5, and the others keep
        // the 0 from kGrf.
        QSet<qlonglong> linked;
        for (int r = 0; r < expGrf.rowCount(); ++r)
            linked.insert(expGrf.value(r, 0).toLongLong());
        for (int r = 0; r < Q_Grf->count(); ++r) {
            if (linked.contains(Q_Grf->value(r, QStringLiteral("ID_PACOTE_GRF")).toLongLong()))
                Q_Grf->setValue(r, kMark, 1);
        }
        grdPacotes->setCurrentIndex(Q_Grf->index(0, 0));
    }
    PageControl->setCurrentIndex(0);
}

void TF_ImpressaoEtiquetaInternaGRF::btnConfirmarClick()
{
    // Cleared before the port check, so ids from an earlier click never reach kGrfItem, even when
    // this click is refused.
    ClearKeyList(kPackagesKey);
    const std::optional<QString> port = ReadPortName();
    // Without a chosen port the user is told, and abortSilently ends the handler here, before any
    // file is read.
    if (!port) {
        ui::message(
            ui::Kind::Error, tr("A porta de impressão não foi selecionada!"), ui::Buttons::Ok, {}, this);
        ui::abortSilently();
    }

    // Only rows marked 1 go into key list 1, each id passed as a double.
    for (int r = 0; r < Q_Grf->count(); ++r) {
        if (Q_Grf->value(r, kMark).toInt() == 1)
            AddToKeyList(kPackagesKey, QVariant(Q_Grf->value(r, QStringLiteral("ID_PACOTE_GRF")).toDouble()));
    }
    if (Q_Grf->count() > 0)
        grdPacotes->setCurrentIndex(Q_Grf->index(0, 0));

    // kGrfItem reads key list 1, so it must open after the loop. No marked package, or marked
    // packages without files, give zero rows and the warning.
    Q_GrfItem->open(kGrfItem);
    if (Q_GrfItem->count() == 0) {
        ui::message(ui::Kind::Warning, tr("É Necessário selecionar ao menos um pacote com arquivo!"),
            ui::Buttons::Ok, {}, this);
        ui::abortSilently();
    }

    // The file window takes Q_GrfItem from this window and edits the same rows. The port must be
    // set before exec, and the window is freed when exec returns.
    auto files = std::make_unique<TF_ImpressaoEtiquetaInternaGRF_Enviar>(this);
    files->sPorta = *port;
    files->exec();
}

void TF_ImpressaoEtiquetaInternaGRF::btnPortaClick()
{
    // Opens the port window modal and without a parent; it is freed when exec returns.
    auto port = std::make_unique<TF_PortaImpressao>();
    port->exec();
}

void TF_ImpressaoEtiquetaInternaGRF::B_SairClick()
{
    // Clears the layouts that the main window put in key list 99, then the base close runs.
    ui::guard([] { ClearKeyList(kLayoutsKey); });
    TF_Single_Form5::B_SairClick();
}

void ShowImageUploadWindow()
{
    // Opens the package window modal and without a parent; it is released when exec returns.
    auto window = std::make_unique<TF_ImpressaoEtiquetaInternaGRF>();
    window->exec();
}
