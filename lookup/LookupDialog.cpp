/*
 * Builds the shared lookup window and runs its statements. The LookupDialog constructor stacks the
 * tool bar, the search panel and the grid, and wires the menus and shortcuts to virtual hooks that
 * the members fill in. Statements pass through openStatement, which remembers the last one that
 * opened, so a rejected search or sort puts the previous rows back. SearchLookupDialog adds the
 * column, operator and case-mode panel and turns it into a WHERE condition. WrappedStatementLookup
 * wraps the caller's statement, runs the modal loop, and clears the query and the remembered
 * statement on every exit.
 */
#include "lookup/LookupDialog.h"

#include "platform/Errors.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// ---- BusyCursor ---------------------------------------------------------------------------

BusyCursor::BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

// Override cursors stack, so each BusyCursor removes only the one its constructor pushed; nested
// instances restore in order.
BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

// ---- LookupDialog -------------------------------------------------------------------------

LookupDialog::LookupDialog(QWidget* parent)
    : QDialog(parent)
{
    setModal(true);
    resize(640, 420);

    // No margins or spacing, so the tool bar, the panel and the grid sit edge to edge; the grid
    // alone gets the stretch factor (1) further down.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    outer->addWidget(ToolBar1);
    B_OK = addToolButton(QStringLiteral("B_OK"), QString());
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"), QString());
    connect(B_OK, &QToolButton::clicked, this, [this] { ui::guard([this] { B_OKClick(); }); });
    connect(B_Cancela, &QToolButton::clicked, this, [this] { ui::guard([this] { B_CancelaClick(); }); });

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    panelLayout_ = new QVBoxLayout(Panel1);
    panelLayout_->setContentsMargins(6, 4, 6, 4);
    outer->addWidget(Panel1);

    DataSource1 = new LookupRowModel(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(DataSource1);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setShowGrid(true);
    DBGrid1->setWordWrap(false);
    // Row height is the font's line height plus 6 pixels, so rows follow the font in use.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->setFixedWidth(12); // the row indicator
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(DBGrid1, 1);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { ui::guard([this, column] { titleClick(column); }); });
    // A double click on the empty area below the rows gives an invalid index and is ignored.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            ui::guard([this, index] { gridDoubleClick(index); });
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisa1 = PopupMenu1->addAction(QString());
    Pesquisa1->setObjectName(QStringLiteral("Pesquisa1"));
    // F3 is a window shortcut, so it reaches the search box from the grid as well as from the
    // panel.
    Pesquisa1->setShortcut(QKeySequence(Qt::Key_F3));
    Pesquisa1->setShortcutContext(Qt::WindowShortcut);
    addAction(Pesquisa1);
    connect(Pesquisa1, &QAction::triggered, this, [this] { ui::guard([this] { searchItem(); }); });
    OK1 = PopupMenu1->addAction(QString());
    OK1->setObjectName(QStringLiteral("OK1"));
    // The grid's Enter is a widget shortcut bound to DBGrid1 only, so Enter typed in the search
    // box is left to Localizar1 and the two never compete.
    OK1->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    OK1->setShortcutContext(Qt::WidgetShortcut);
    DBGrid1->addAction(OK1);
    connect(OK1, &QAction::triggered, this, [this] { ui::guard([this] { B_OKClick(); }); });
    Cancela1 = PopupMenu1->addAction(QString());
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    Cancela1->setShortcutContext(Qt::WindowShortcut);
    addAction(Cancela1);
    connect(Cancela1, &QAction::triggered, this, [this] { ui::guard([this] { B_CancelaClick(); }); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu1->exec(DBGrid1->viewport()->mapToGlobal(pos)); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QString());
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    // Bound to Panel1 with its children, so Enter in Word_Search or a combo box runs the search.
    Localizar1->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter) });
    Localizar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Panel1->addAction(Localizar1);
    connect(Localizar1, &QAction::triggered, this, [this] {
        ui::guard([this] {
            search();
            // The search may already have closed the dialog (a single match is accepted through
            // B_OKClick); the grid is focused only while the window is still shown.
            if (isVisible())
                DBGrid1->setFocus();
        });
    });
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { PopupMenu2->exec(Panel1->mapToGlobal(pos)); });
    // A virtual call inside a constructor reaches only this class's version; members with more
    // texts call their own retranslateUi in their constructors.
    retranslateUi();
}

LookupDialog::~LookupDialog() = default;

void LookupDialog::retranslateUi()
{
    setWindowTitle(tr("Pesquisa "));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    Pesquisa1->setText(tr("&Pesquisar"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
    Localizar1->setText(tr("&Localizar"));
}

void LookupDialog::changeEvent(QEvent* event)
{
    // The dialogs are created at start-up, before the host tells the language.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

db::Query& LookupDialog::Query()
{
    // Created on first use and kept for the dialog's life; the row model is attached once, when
    // the query is created.
    if (!query_) {
        query_ = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
        DataSource1->setQuery(query_.get());
    }
    return *query_;
}

QToolButton* LookupDialog::addToolButton(const QString& name, const QString& caption)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(70, 26);
    button->setFocusPolicy(Qt::NoFocus);
    ToolBar1->addWidget(button);
    return button;
}

int LookupDialog::currentRow() const
{
    if (DataSource1->rows() == 0)
        return -1;
    const QModelIndex current = DBGrid1->currentIndex();
    // With rows but no current index, the first row counts as current.
    return current.isValid() ? current.row() : 0;
}

QVariant LookupDialog::valueOfCurrentRow(int field)
{
    db::Query& q = Query();
    const int row = currentRow();
    // On an empty list there is no seek, and the value is read wherever the query stands.
    if (row >= 0)
        q.seek(row);
    return q.field(field).value();
}

void LookupDialog::B_OKClick()
{
    // When acceptCurrentRow throws, accept() is never reached and the window stays open.
    acceptCurrentRow();
    accept();
}

void LookupDialog::B_CancelaClick() { reject(); }

void LookupDialog::searchItem()
{
    // The focus moves only when the dialog has a search box and that box is shown.
    if (QLineEdit* box = searchBox(); box && box->isVisible()) {
        box->setFocus();
        box->selectAll();
    }
}

void LookupDialog::gridDoubleClick(const QModelIndex&) { B_OKClick(); }

void LookupDialog::afterOpen() { DBGrid1->resizeColumnsToContents(); }

void LookupDialog::reloadGrid()
{
    DataSource1->load(Query());
    // afterOpen runs after the load, so column hiding and sizing apply to the columns just read.
    afterOpen();
    if (DataSource1->rows() > 0) {
        // The current cell goes to the first visible column; with column 0 hidden (a ROWID, say)
        // it lands on column 1, and with every column hidden it falls back to 0.
        int first = 0;
        while (first < DataSource1->columnCount() && DBGrid1->isColumnHidden(first))
            ++first;
        DBGrid1->setCurrentIndex(DataSource1->index(0, first < DataSource1->columnCount() ? first : 0));
    }
}

void LookupDialog::closeQuery()
{
    if (query_)
        query_->close();
    DataSource1->clear();
}

void LookupDialog::runStatement(const QStringList& lines, const std::optional<QString>& value)
{
    db::Query& q = Query();
    // The open query is closed before its SQL is replaced.
    q.close();
    q.setSql(lines.join(QLatin1Char('\n')));
    if (value)
        q.bindText(lookup::SearchBind, *value);
    q.open();
    // The statement is remembered only after open succeeded, so a rejected statement never becomes
    // the one to return to.
    lines_ = lines;
    value_ = value;
    reloadGrid();
}

void LookupDialog::openStatement(const QStringList& lines, const std::optional<QString>& value)
{
    // With no statement remembered there is nothing to go back to, and the error passes on as it
    // stands.
    if (lines_.isEmpty()) {
        runStatement(lines, value);
        return;
    }
    const QStringList previousLines = lines_;
    const std::optional<QString> previousValue = value_;
    try {
        runStatement(lines, value);
    } catch (...) {
        try {
            runStatement(previousLines, previousValue);
        } catch (...) {
            closeQuery(); // the previous statement fails now too: an empty list
        }
        // The rethrown error is the new statement's, not the one from restoring the previous
        // statement.
        throw;
    }
}

void LookupDialog::resetStatement()
{
    lines_.clear();
    value_.reset();
}

void LookupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows started by the program move the focus; a restore by the window system leaves it
    // where the user put it.
    if (!event->spontaneous())
        focusOnShow();
}

void LookupDialog::focusOnShow() { DBGrid1->setFocus(); }

// ---- SearchLookupDialog -------------------------------------------------------------------

SearchLookupDialog::SearchLookupDialog(const QStringList& operators, QWidget* parent)
    : LookupDialog(parent)
{
    auto* row = new QHBoxLayout;
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setEditable(false);
    // The operator travels as the item's data; the text shown is its translation.
    for (const QString& op : operators)
        ComboBox2->addItem(op, op);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    row->addWidget(ComboBox1);
    row->addWidget(ComboBox2);
    row->addWidget(Word_Search, 1);
    panelLayout()->addLayout(row);

    auto* modes = new QHBoxLayout;
    RadioMaiuscula = new QRadioButton(Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Maiúsculas starts checked, so one of the three modes is always selected.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    modes->addWidget(RadioMaiuscula);
    modes->addWidget(RadioMinuscula);
    modes->addWidget(RadioIdentico);
    modes->addStretch(1);
    panelLayout()->addLayout(modes);
    // This class's texts, which the base constructor's call could not reach.
    retranslateUi();
}

void SearchLookupDialog::retranslateUi()
{
    LookupDialog::retranslateUi();
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
    // The named operators (the others are symbols).
    static const char* const names[] = { QT_TRANSLATE_NOOP("SearchLookupDialog", "Contendo"),
        QT_TRANSLATE_NOOP("SearchLookupDialog", "Iniciado"),
        QT_TRANSLATE_NOOP("SearchLookupDialog", "Finalizado") };
    // Items are matched by their data, so calling this again on a language change translates from
    // the original names; symbol operators keep their text.
    for (int i = 0; i < ComboBox2->count(); ++i) {
        const QString op = ComboBox2->itemData(i).toString();
        QString shown = op;
        for (const char* name : names)
            if (op == QLatin1String(name))
                shown = tr(name);
        ComboBox2->setItemText(i, shown);
    }
}

lookup::CaseMode SearchLookupDialog::caseMode() const
{
    if (RadioMinuscula->isChecked())
        return lookup::CaseMode::Lower;
    if (RadioIdentico->isChecked())
        return lookup::CaseMode::Identical;
    // Upper is the answer whenever neither of the other two buttons is checked.
    return lookup::CaseMode::Upper;
}

void SearchLookupDialog::setSearchPanelUsed(bool used, QToolButton* button)
{
    panelUsed_ = used;
    Panel1->setVisible(used);
    // A tool bar shows its widgets through their actions.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == button)
            a->setVisible(used);
    Pesquisa1->setEnabled(used);
    Localizar1->setEnabled(used);
}

void SearchLookupDialog::selectDefaults(int defaultField, int defaultOperator)
{
    // Positions are 1-based: defaultField 2 selects index 1, while 0 or a value past the count
    // selects nothing, and condition() then asks for a column.
    ComboBox1->setCurrentIndex(
        defaultField >= 1 && defaultField <= ComboBox1->count() ? defaultField - 1 : -1);
    ComboBox2->setCurrentIndex(
        defaultOperator >= 1 && defaultOperator <= ComboBox2->count() ? defaultOperator - 1 : -1);
}

lookup::SearchCondition SearchLookupDialog::condition() const
{
    // Only a column of the statement's own list is ever written into the statement.
    const int field = ComboBox1->currentIndex() < 0 ? -1 : DataSource1->fieldIndex(ComboBox1->currentText());
    if (field < 0)
        throw app::Error(tr("Informe a coluna da pesquisa!"));
    if (ComboBox2->currentIndex() < 0)
        throw app::Error(tr("Informe o operador da pesquisa!"));
    return lookup::BuildSearchCondition(DataSource1->fieldNames().at(field), DataSource1->fieldType(field),
        caseMode(), ComboBox2->currentData().toString(), Word_Search->text());
}

void SearchLookupDialog::titleClick(int column)
{
    const int field = DataSource1->fieldOfColumn(column);
    // Columns with no field behind them, and clicks before any statement has opened, do nothing.
    if (field < 0 || statementLines().isEmpty())
        return;
    BusyCursor busy;
    QStringList lines = statementLines();
    lookup::PutOrderByLine(lines, lookup::OrderByLine(DataSource1->fieldNames().at(field)));
    // The bound search value is passed again, so the WHERE line's value survives the re-sort.
    openStatement(lines, statementValue());
}

void SearchLookupDialog::focusOnShow()
{
    if (panelUsed_ && Word_Search->isVisible()) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void SearchLookupDialog::describe(const QString& sql, QStringList* names)
{
    // The dialog's own query is reused, so the statement open before is closed here.
    db::Query& q = Query();
    q.close();
    q.setSql(lookup::DescribeStatement(sql));
    q.open();
    names->clear();
    for (int c = 0; c < q.fieldCount(); ++c)
        *names << q.fieldName(c);
    q.close();
}

// ---- WrappedStatementLookup ---------------------------------------------------------------

namespace {

// Compared after upper-casing, so "rowid" and "RowId" match too.
bool isRowId(const QString& name) { return name.toUpper() == QLatin1String("ROWID"); }

} // namespace

WrappedStatementLookup::WrappedStatementLookup(const QStringList& operators, Traits traits, QWidget* parent)
    : SearchLookupDialog(operators, parent)
    , traits_(traits)
{
}

QVariant WrappedStatementLookup::openWrapped(const QString& sql, int resultField, int defaultField,
    int defaultOperator, lookup::pgStyle style, const QString& orderField)
{
    // Runs on every way out, including an exception, so the next Open never finds this one's rows
    // or statement.
    const auto closeAtEnd = qScopeGuard([this] {
        closeQuery();
        resetStatement();
    });
    // Anything a previous Open left behind is cleared before the new statement is read.
    closeQuery();
    resetStatement();
    resultField_ = resultField;
    result_ = QVariant();

    QStringList names;
    describe(sql, &names);
    // The remembered statement has just been reset, so a failure here is not rolled back; it
    // leaves through the scope guard.
    openStatement(lookup::WrapStatement(sql, names, orderField), std::nullopt);

    const bool used = style == lookup::pgWordSearch;
    setSearchPanelUsed(used, searchButton_);
    if (used) {
        ComboBox1->clear();
        ComboBox1->addItems(names);
        // The default column counts a ROWID column; ROWID itself is then taken out.
        selectDefaults(defaultField, defaultOperator);
        if (traits_.hideRowId)
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (isRowId(ComboBox1->itemText(i)))
                    ComboBox1->removeItem(i);
    }

    // B_OKClick fills result_ through acceptCurrentRow before accept() ends the loop.
    if (exec() != QDialog::Accepted)
        return QVariant();
    return result_;
}

void WrappedStatementLookup::search()
{
    // Without the panel there is nothing to search on, and Enter or "&Localizar" does nothing.
    if (!searchPanelUsed())
        return;
    {
        BusyCursor busy;
        // An incomplete panel throws here, before the statement is touched.
        const lookup::SearchCondition c = condition();
        QStringList lines = statementLines();
        lookup::PutWhereLine(lines, c.line);
        openStatement(lines, c.value);
    }
    if (traits_.acceptSingleMatch && DataSource1->rows() == 1)
        B_OKClick();
}

// The stored position is 1-based: resultField 1 reads field 0.
void WrappedStatementLookup::acceptCurrentRow() { result_ = valueOfCurrentRow(resultField_ - 1); }

void WrappedStatementLookup::afterOpen()
{
    LookupDialog::afterOpen();
    if (!traits_.hideRowId)
        return;
    for (int c = 0; c < DataSource1->columnCount(); ++c) {
        // Grid columns are mapped back to query fields; a column with no field (-1) is never
        // hidden.
        const int field = DataSource1->fieldOfColumn(c);
        DBGrid1->setColumnHidden(c, field >= 0 && isRowId(DataSource1->fieldNames().at(field)));
    }
}
