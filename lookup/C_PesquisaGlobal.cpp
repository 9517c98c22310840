/*
 * Implements the word-search lookup TF_PesquisaGlobal and the title-click sort SortGridByColumn.
 * Open clears the result, shows or hides the search controls by WordSearch, binds the pattern of
 * the just-cleared text, opens the caller's query, fills the grid and runs the dialog; a scope
 * guard closes the query on every exit. search rebinds the pattern and, if opening fails, reopens
 * with the last good pattern before rethrowing; previousPattern_ is the state that Open and search
 * share. SortGridByColumn rewrites the grid model's statement and restores the previous statement
 * on failure. acceptCurrentRow fills result_ and Results, and Open returns result_ after an
 * accepted exec.
 */
#include "lookup/C_PesquisaGlobal.h"

#include "platform/ui/Ui.h"

#include <QCoreApplication>
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

// The bind name Open and search fill, so the caller's statement refers to it as :WordSearch.
const QString kWordSearchBind = QStringLiteral("WordSearch");

// The statement as one text: its lines, each followed by CR LF.
QString statementText(const QString& sql)
{
    // Example: "a\nb\n" splits into "a", "b" and "", and the trailing empty piece is dropped;
    // "a\r\nb" gives the same "a\r\nb\r\n".
    QStringList lines = sql.split(QLatin1Char('\n'));
    if (sql.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    QString text;
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        text += line + QLatin1String("\r\n");
    }
    return text;
}

// Puts the current index on the first row only when there is a row.
void reload(QTableView* grid, LookupRowModel* model, const db::Query& query)
{
    model->load(query);
    if (model->rows() > 0)
        grid->setCurrentIndex(model->index(0, 0));
}

} // namespace

void SortGridByColumn(QTableView* grid, int column)
{
    // Only a grid whose model is a LookupRowModel that has a query can be sorted.
    auto* model = grid ? qobject_cast<LookupRowModel*>(grid->model()) : nullptr;
    if (!model || !model->query())
        return;
    const int field = model->fieldOfColumn(column);
    // A column that maps to no field is ignored.
    if (field < 0)
        return;
    db::Query& q = *model->query();
    BusyCursor busy;
    // The statement is saved, with its line ends turned into CR LF, before the rewrite so the
    // catch block can put exactly this text back.
    const QString previous = statementText(q.sql());
    // The column by its position: the server's name of a column may differ from the name the
    // grid shows (upper case), a position never does.
    const QString sorted = lookup::SortStatement(previous, QString::number(field + 1));
    try {
        q.setSql(sorted, true);
        q.open();
        reload(grid, model, q);
    } catch (const std::exception&) {
        ui::message(ui::Kind::Error, QCoreApplication::translate("TF_PesquisaGlobal", "Erro no filtro!"));
        q.setSql(previous, true);
        q.open();
        reload(grid, model, q);
        ui::abortSilently();
    }
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : LookupDialog(parent)
{
    setObjectName(QStringLiteral("TF_PesquisaGlobal"));
    auto* row = new QHBoxLayout;
    Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisar = new QToolButton(Panel1);
    B_Pesquisar->setObjectName(QStringLiteral("B_Pesquisar"));
    // NoFocus keeps the keyboard focus in the text box when the button is clicked.
    B_Pesquisar->setFocusPolicy(Qt::NoFocus);
    connect(B_Pesquisar, &QToolButton::clicked, this, [this] { ui::guard([this] { search(); }); });
    row->addWidget(Word_Search, 1);
    row->addWidget(B_Pesquisar);
    panelLayout()->addLayout(row);

    auto* modes = new QHBoxLayout;
    RadioConteudo = new QRadioButton(Panel1);
    RadioConteudo->setObjectName(QStringLiteral("RadioConteudo"));
    RadioConteudo->setChecked(true);
    RadioIniciado = new QRadioButton(Panel1);
    RadioIniciado->setObjectName(QStringLiteral("RadioIniciado"));
    RadioFinalizado = new QRadioButton(Panel1);
    RadioFinalizado->setObjectName(QStringLiteral("RadioFinalizado"));
    modes->addWidget(RadioConteudo);
    modes->addWidget(RadioIniciado);
    modes->addWidget(RadioFinalizado);
    modes->addStretch(1);
    panelLayout()->addLayout(modes);
    retranslateUi();
}

void TF_PesquisaGlobal::retranslateUi()
{
    LookupDialog::retranslateUi();
    B_Pesquisar->setText(tr("&Pesquisar"));
    RadioConteudo->setText(tr("Conteúdo"));
    RadioConteudo->setToolTip(tr("Considera o conteúdo do campo para executar a pesquisa"));
    RadioIniciado->setText(tr("Iniciado por"));
    RadioIniciado->setToolTip(tr("Considera o início do campo para executar a pesquisa"));
    RadioFinalizado->setText(tr("Finalizado por"));
    RadioFinalizado->setToolTip(tr("Considera o final do campo para executar a pesquisa"));
}

QString TF_PesquisaGlobal::wordSearchPattern() const
{
    // Example: " abc " under "Iniciado por" gives "ABC%". The empty text of a first showing under
    // "Conteúdo" gives "%%".
    const QString t = Word_Search->text().toUpper().trimmed();
    if (RadioIniciado->isChecked())
        return t + QLatin1Char('%');
    if (RadioFinalizado->isChecked())
        return QLatin1Char('%') + t;
    return QLatin1Char('%') + t + QLatin1Char('%');
}

QVariant TF_PesquisaGlobal::Open()
{
    db::Query& q = Query();
    // The guard also runs when q.open throws, so the query is closed on every way out.
    const auto closeAtEnd = qScopeGuard([this] { closeQuery(); });
    // Only result_ is cleared here; Results keeps the last accepted row after a cancel.
    result_ = QVariant();

    // What showing the window does: the search controls, the bind from the empty text, the rows.
    Pesquisa1->setEnabled(WordSearch);
    Localizar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    q.close();
    // Without WordSearch no bind is set before opening.
    if (WordSearch) {
        // Records the pattern of the rows on screen, so a failing search can come back to it.
        previousPattern_ = wordSearchPattern();
        q.bindText(kWordSearchBind, previousPattern_);
    }
    q.open();
    reloadGrid();

    if (exec() != QDialog::Accepted)
        return QVariant();
    return result_;
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // 1-based: 0, a negative index or one past the end gives an invalid QVariant.
    return index >= 1 && index <= Results.size() ? Results.at(index - 1) : QVariant();
}

void TF_PesquisaGlobal::acceptCurrentRow()
{
    // ResultField is 1-based, hence the -1.
    const QVariant value = valueOfCurrentRow(ResultField - 1);
    QVariantList row;
    // Every field of the query is taken, in field order.
    for (int c = 0; c < Query().fieldCount(); ++c)
        row << valueOfCurrentRow(c);
    result_ = value;
    Results = row;
}

void TF_PesquisaGlobal::search()
{
    if (!WordSearch)
        return;
    db::Query& q = Query();
    const QString pattern = wordSearchPattern();
    const QString previous = previousPattern_;
    q.close();
    q.bindText(kWordSearchBind, pattern);
    try {
        q.open();
        reloadGrid();
        // Updated only after the open succeeds, so it always names the rows on screen.
        previousPattern_ = pattern;
    } catch (...) {
        // The rows of the last pattern come back.
        q.bindText(kWordSearchBind, previous);
        // If the fallback fails as well, the query is closed. The original exception is rethrown
        // in either case.
        try {
            q.open();
            reloadGrid();
        } catch (...) {
            closeQuery();
        }
        throw;
    }
}

void TF_PesquisaGlobal::titleClick(int column) { SortGridByColumn(DBGrid1, column); }

void TF_PesquisaGlobal::focusOnShow()
{
    if (WordSearch)
        Word_Search->setFocus();
    else
        DBGrid1->setFocus();
}
