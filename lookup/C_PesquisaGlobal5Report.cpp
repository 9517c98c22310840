/*
 * A report lookup that returns a list of text values: one value from the current row or, with
 * multiple selection, the result column of every row whose SEL column is 1. The caller fills
 * parametrosPesquisa; Open then calls prepare, which checks the statement's columns, builds base_
 * and binds the grid columns to the statement's fields. Open next runs one search limited to
 * active rows and executes the dialog only if that search did not already accept. search rebuilds
 * the statement from base_ each time, adding the search's WHERE line and an active/inactive
 * condition. acceptCurrentRow fills result_ and sets accepted_; parametrosPesquisa is reset after
 * an accepted or cancelled Open and after a failing prepare.
 */
#include "lookup/C_PesquisaGlobal5Report.h"

#include "platform/Errors.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

#include <exception>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// The tick column's name, compared in upper case, so "sel" matches too.
const QString kSel = QStringLiteral("SEL");

// NoFocus keeps the keyboard focus where it was when a panel button is clicked.
QToolButton* panelButton(QWidget* parent, const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void setTextAndHint(QToolButton* b, const QString& text)
{
    b->setText(text);
    b->setToolTip(text);
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : SearchLookupDialog(lookup::Operators5(), parent)
{
    setObjectName(QStringLiteral("TF_PesquisaGlobal5Report"));
    // Another name for the same grid, DBGrid1.
    cxGrid1DBTableView1 = DBGrid1;
    DBGrid1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    // The current row: white text on dark blue, with or without the focus.
    QPalette p = DBGrid1->palette();
    for (const QPalette::ColorGroup g : { QPalette::Active, QPalette::Inactive }) {
        p.setColor(g, QPalette::Highlight, QColor(10, 36, 106));
        p.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    DBGrid1->setPalette(p);

    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QString());
    B_Localiza->setEnabled(false);
    connect(B_Localiza, &QToolButton::clicked, this, [this] { ui::guard([this] { search(); }); });
    connect(Word_Search, &QLineEdit::textChanged, this,
        [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });

    auto* row = new QHBoxLayout;
    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ativo = new QHBoxLayout(pnlAtivo);
    ativo->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    // A click on either box searches again at once with the current text and mode.
    for (QCheckBox* box : { chkAtivos, chkInativos })
        connect(box, &QCheckBox::clicked, this, [this] { ui::guard([this] { search(); }); });

    pnlMultiplasSelecao = new QWidget(Panel1);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* multi = new QHBoxLayout(pnlMultiplasSelecao);
    multi->setContentsMargins(0, 0, 0, 0);
    btnSelecionarTodos = panelButton(pnlMultiplasSelecao, QStringLiteral("btnSelecionarTodos"));
    btnDesmarcarTodos = panelButton(pnlMultiplasSelecao, QStringLiteral("btnDesmarcarTodos"));
    btnInverterSelecao = panelButton(pnlMultiplasSelecao, QStringLiteral("btnInverterSelecao"));
    multi->addWidget(btnSelecionarTodos);
    multi->addWidget(btnDesmarcarTodos);
    multi->addWidget(btnInverterSelecao);
    connect(btnSelecionarTodos, &QToolButton::clicked, this,
        [this] { ui::guard([this] { btnSelecionarTodosClick(); }); });
    connect(btnDesmarcarTodos, &QToolButton::clicked, this,
        [this] { ui::guard([this] { btnDesmarcarTodosClick(); }); });
    connect(btnInverterSelecao, &QToolButton::clicked, this,
        [this] { ui::guard([this] { btnInverterSelecaoClick(); }); });

    row->addWidget(pnlAtivo);
    row->addStretch(1);
    row->addWidget(pnlMultiplasSelecao);
    panelLayout()->addLayout(row);

    ResetSearchParameters();
    retranslateUi();
}

void TF_PesquisaGlobal5Report::retranslateUi()
{
    SearchLookupDialog::retranslateUi();
    B_Localiza->setText(tr("&Localizar"));
    Pesquisa1->setText(tr("&Localizar")); // the search item searches here
    chkAtivos->setText(tr("Ativos"));
    chkInativos->setText(tr("Inativos"));
    setTextAndHint(btnSelecionarTodos, tr("Selecionar Todos"));
    setTextAndHint(btnDesmarcarTodos, tr("Desmarcar Todos"));
    setTextAndHint(btnInverterSelecao, tr("Inverter Seleção"));
}

void TF_PesquisaGlobal5Report::ResetSearchParameters() { parametrosPesquisa = TParametrosPesquisa(); }

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // Runs on every return, accepted or not, so the next Open starts from a closed query and a
    // reset statement.
    const auto closeAtEnd = qScopeGuard([this] {
        closeQuery();
        resetStatement();
    });
    // Cleared first so a list from an earlier run is never returned.
    accepted_ = false;
    result_.reset();
    try {
        prepare();
    } catch (...) {
        // The exception is kept so that the query can be closed and the parameters reset before it
        // is handed to ui::guard.
        const std::exception_ptr failure = std::current_exception();
        closeQuery();
        ResetSearchParameters();
        ui::guard([failure] { std::rethrow_exception(failure); });
        return nullptr;
    }

    // What showing the window does: only the active rows, searched at once. A search that finds
    // one row accepts it, and the window is then not needed.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    ui::guard([this] {
        try {
            search();
        } catch (...) {
            // The rows of the base statement were never searched: none is listed (with
            // "Ativos" ticked, an inactive row would otherwise be).
            DataSource1->clearRows();
            throw;
        }
    });
    // The dialog is shown only when the first search did not accept; when exactly one active row
    // matches, Open returns without showing it.
    if (!accepted_)
        exec();
    if (!accepted_) {
        ResetSearchParameters();
        return nullptr;
    }
    // Ownership of the list passes to the caller.
    return std::move(result_);
}

void TF_PesquisaGlobal5Report::prepare()
{
    const TParametrosPesquisa& p = parametrosPesquisa;
    hidden_.clear(); // the grid is bound again below
    multi_ = p.utilizaMultiplasSelecao;
    resultField_ = p.ResultField.toInt();
    pnlMultiplasSelecao->setVisible(multi_);

    activeName_ = p.nomeCampoAtivo;
    // A plain substring test: any statement that mentions ATIVO, in any case, gets the panel with
    // "ATIVO" as the column name. A one-sided filter then needs a column of that name, or search
    // reports it as not found.
    if (activeName_.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        activeName_ = QStringLiteral("ATIVO");
    activePanel_ = !activeName_.isEmpty();
    pnlAtivo->setVisible(activePanel_);

    QStringList names;
    describe(p.Sql, &names);
    // SEL is not counted as a data column. Example: SEL, CODIGO, NOME gives 2.
    const int dataColumns = int(names.size()) - (multi_ ? 1 : 0);
    // With multiple selection, SEL must be the statement's first column.
    if (multi_ && (names.isEmpty() || names.first().toUpper() != kSel))
        throw app::Error(tr("A primeira coluna da pesquisa de seleção múltipla deve ser SEL."));
    if (dataColumns > DataColumns)
        throw app::Error(tr("A pesquisa mostra no máximo %1 colunas além de SEL; a consulta tem %2.")
                             .arg(DataColumns)
                             .arg(dataColumns));
    // base_ holds the statement lines that every search starts from.
    base_ = lookup::ReportBaseStatement(p.Sql, names);
    openStatement(base_, std::nullopt);

    setSearchPanelUsed(true, B_Localiza);

    // The column list, and the grid's columns bound to the statement's.
    activeField_ = -1;
    selField_ = -1;
    // Indexed by grid column up to grdAtivo; -1 marks a column bound to no field.
    QVector<int> fields(grdAtivo + 1, -1);
    QStringList captions;
    for (int c = 0; c <= grdAtivo; ++c)
        captions << QString();
    ComboBox1->clear();
    for (int i = 0; i < names.size(); ++i) {
        ComboBox1->addItem(names.at(i));
        if (activePanel_ && names.at(i).compare(activeName_, Qt::CaseInsensitive) == 0)
            activeField_ = i;
        if (multi_ && names.at(i).toUpper() == kSel)
            selField_ = i;
        // With multiple selection, field 0 (SEL) goes to grid column 0. Without it, grid column 0
        // stays unbound. Example: CODIGO, NOME go to grid columns 1 and 2.
        const int column = multi_ ? i : i + 1;
        fields[column] = i;
        captions[column] = names.at(i);
    }
    // The active field is bound to its own hidden column and removed from the search column list,
    // so it can never be searched on.
    fields[grdAtivo] = activeField_;
    captions[grdAtivo] = activeField_ >= 0 ? names.at(activeField_) : QString();
    if (activeField_ >= 0)
        ComboBox1->removeItem(activeField_);
    // Computed while SEL is still in the list, so SEL counts here and in fitToContent_. Example:
    // multiple selection with SEL, CODIGO, NOME gives 3, hiding grid columns 3 and up.
    const int shown = ComboBox1->count() + (multi_ ? 0 : 1);
    hidden_.fill(false, grdAtivo + 1);
    for (int c = shown; c <= DataColumns; ++c)
        hidden_[c] = true;
    hidden_[grdAtivo] = true;
    hidden_[grdColunSelecionado] = !multi_;
    captions[grdColunSelecionado] = QString();
    fitToContent_ = ComboBox1->count() > 3;
    // SEL is taken out of the search column list only after the counts above.
    const int sel = ComboBox1->findText(kSel, Qt::MatchFixedString);
    if (sel >= 0)
        ComboBox1->removeItem(sel);

    DataSource1->bindColumns(fields, captions);
    DataSource1->setCheckColumn(multi_ ? grdColunSelecionado : -1);
    DataSource1->setActiveFlag(activePanel_, activeField_);
    // Applies the hidden columns and resize mode worked out above.
    afterOpen();
    // Parameters that are not numbers become 0 through toInt.
    selectDefaults(p.DefaultField.toInt(), p.DefaultOperator.toInt());
}

void TF_PesquisaGlobal5Report::afterOpen()
{
    if (hidden_.size() != DataSource1->columnCount())
        return; // the grid is not bound yet
    for (int c = 0; c < hidden_.size(); ++c)
        DBGrid1->setColumnHidden(c, hidden_.at(c));
    QHeaderView* header = DBGrid1->horizontalHeader();
    // More than three listed columns are sized to their contents; fewer stretch across the grid.
    // The tick column is always sized to its contents.
    if (fitToContent_) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        DBGrid1->resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    header->setSectionResizeMode(grdColunSelecionado, QHeaderView::ResizeToContents);
}

void TF_PesquisaGlobal5Report::search()
{
    // With the panel shown and both boxes unticked, nothing is searched and the rows stay as they
    // are.
    if (activePanel_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::message(ui::Kind::Information, tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    {
        BusyCursor busy;
        // From the base statement: an earlier search's WHERE line goes.
        QStringList lines = base_;
        const lookup::SearchCondition c = condition();
        lookup::PutWhereLine(lines, c.line);
        // Only Ativos ticked appends " AND <quoted column> = 1 "; only Inativos, " = 0 ". Both
        // ticked append an empty line, so no active filter applies.
        if (activePanel_) {
            const bool onlyActive = chkAtivos->isChecked() && !chkInativos->isChecked();
            const bool onlyInactive = chkInativos->isChecked() && !chkAtivos->isChecked();
            // activeField_ is -1 when the active column name is not among the statement's columns.
            if ((onlyActive || onlyInactive) && activeField_ < 0)
                throw app::Error(tr("Campo %1 não encontrado!").arg(activeName_));
            if (onlyActive || onlyInactive)
                lines << QLatin1String(" AND ")
                        + lookup::QuoteIdentifier(DataSource1->fieldNames().at(activeField_))
                        + (onlyActive ? QLatin1String(" = 1 ") : QLatin1String(" = 0 "));
            else
                lines << QString();
        }
        openStatement(lines, c.value);
    }
    // Exactly one row accepts at once; in Open's first search this means the dialog is not shown.
    if (DataSource1->rows() == 1)
        B_OKClick();
}

int TF_PesquisaGlobal5Report::resultColumn() const
{
    // With multiple selection, field 0 is SEL, so ResultField 1 means field 1; without it,
    // ResultField 1 means field 0. Anything outside the fields throws.
    const int field = multi_ ? resultField_ : resultField_ - 1;
    if (field < 0 || field >= DataSource1->fieldCount())
        throw app::Error(tr("Coluna %1 fora do resultado.").arg(resultField_));
    return field;
}

void TF_PesquisaGlobal5Report::acceptCurrentRow()
{
    const int field = resultColumn();
    auto list = std::make_unique<QStringList>();
    const int rows = DataSource1->rows();
    // With multiple selection and a single row, that row's value is taken whether or not it is
    // ticked.
    if (multi_ && rows == 1) {
        *list << lookup::ValueText(DataSource1->value(0, field));
    } else if (multi_) {
        for (int r = 0; r < rows; ++r) {
            const QVariant& tick = DataSource1->value(r, selField_);
            // A row counts as ticked only when its SEL value is non-null and numerically 1.
            if (!tick.isNull() && tick.toDouble() == 1.0)
                *list << lookup::ValueText(DataSource1->value(r, field));
        }
    } else {
        // With no current row, the list holds one empty string.
        const int row = currentRow();
        *list << (row < 0 ? QString() : lookup::ValueText(DataSource1->value(row, field)));
    }
    ResetSearchParameters();
    result_ = std::move(list);
    accepted_ = true;
}

void TF_PesquisaGlobal5Report::gridDoubleClick(const QModelIndex& index)
{
    if (DataSource1->rows() == 0)
        return;
    // In multiple selection the clicked row is ticked first, so it is returned along with any
    // other ticked rows.
    if (multi_ && selField_ >= 0)
        DataSource1->setValue(index.row(), selField_, qlonglong(1));
    B_OKClick();
}

void TF_PesquisaGlobal5Report::focusOnShow()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
}

void TF_PesquisaGlobal5Report::searchItem()
{
    // As "&Localizar"; without a text to search for, to the search box.
    if (B_Localiza->isEnabled())
        search();
    else
        SearchLookupDialog::searchItem();
}

// Every row gets an explicit 1 or 0, and a null counts as unticked. Example: 1, null, 0 inverted
// gives 0, 1, 1. The current cell is restored afterwards.
void TF_PesquisaGlobal5Report::setTicks(Tick tick)
{
    if (DataSource1->rows() == 0 || selField_ < 0)
        return;
    const QModelIndex remembered = DBGrid1->currentIndex();
    for (int r = 0; r < DataSource1->rows(); ++r) {
        const QVariant& v = DataSource1->value(r, selField_);
        const bool ticked = !v.isNull() && v.toDouble() == 1.0;
        const bool next = tick == Tick::All ? true : tick == Tick::None ? false : !ticked;
        DataSource1->setValue(r, selField_, qlonglong(next ? 1 : 0));
    }
    DBGrid1->setCurrentIndex(remembered);
}

void TF_PesquisaGlobal5Report::btnSelecionarTodosClick() { setTicks(Tick::All); }

void TF_PesquisaGlobal5Report::btnDesmarcarTodosClick() { setTicks(Tick::None); }

void TF_PesquisaGlobal5Report::btnInverterSelecaoClick() { setTicks(Tick::Invert); }
