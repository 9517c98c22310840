// TF_PesquisaGlobal: the lookup over a statement the caller prepares, with the bind WordSearch,
// the title click that toggles the order (SortGridByColumn) and the values of the accepted row.
#include "lookup/C_PesquisaGlobal.h"
#include "lookup/LookupFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

using lookupfixture::ids;
using lookupfixture::whileShown;
using Ids = QList<int>;

namespace {

// Matching runs on upper(nome), so the bound pattern must be upper case too, and the null name of
// id 7 never passes LIKE; ORDER BY id gives the order that the title clicks later replace.
const QString kByName = QStringLiteral("SELECT id, nome, quantidade\n"
                                       "  FROM public.item_embalagem\n"
                                       " WHERE upper(nome) LIKE :WordSearch\n"
                                       " ORDER BY id\n");

// A title click needs the grid's column, not the field index, so the field's index in DataSource1
// is mapped through columnOfField.
int columnOf(TF_PesquisaGlobal& d, const QString& field)
{
    return d.DataSource1->columnOfField(d.DataSource1->fieldIndex(field));
}

} // namespace

// Every test shares one dialog and one database, so init puts back the statement and options that
// a test may have changed before the next one runs.
class CallerQueryTest : public QObject {
    Q_OBJECT
    std::unique_ptr<lookupfixture::Database> db_;
    std::unique_ptr<lookupfixture::Seams> seams_;
    std::unique_ptr<TF_PesquisaGlobal> dialog_;

private Q_SLOTS:
    void initTestCase()
    {
        db_ = std::make_unique<lookupfixture::Database>();
        seams_ = std::make_unique<lookupfixture::Seams>();
        // The dialog is built after the database and the seams and is destroyed before them in
        // cleanupTestCase.
        dialog_ = std::make_unique<TF_PesquisaGlobal>();
    }
    void cleanupTestCase()
    {
        dialog_.reset();
        seams_.reset();
        db_.reset();
    }
    void init()
    {
        seams_->clear();
        // Needed on every run: title clicks rewrite the statement to "order by 3", and two tests
        // set statements of their own.
        dialog_->Query().setSql(kByName);
        // ResultField counts from 1, as GetResults does below, so 1 here is the ID column.
        dialog_->ResultField = 1;
        // With WordSearch set, the dialog shows Panel1 and gives focus to Word_Search; the accept
        // test clears it and expects the panel hidden and the grid focused.
        dialog_->WordSearch = true;
    }

    void searchModesBindThePattern_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<Ids>("found");
        // The spaces are dropped and the text upper-cased: %AB% finds FABRICANTE (6), the "TABLE"
        // inside id 8, and ABACATE (10).
        QTest::newRow("conteúdo") << "RadioConteudo" << " ab " << "%AB%" << Ids{ 6, 8, 10 };
        QTest::newRow("iniciado por") << "RadioIniciado" << "caixa" << "CAIXA%" << Ids{ 1, 2, 3 };
        // Only the end counts: 'Tampa 500' ends in 500, while 'Tampa 50%' does not.
        QTest::newRow("finalizado por") << "RadioFinalizado" << "500" << "%500" << Ids{ 5 };
        // The quote stays in the pattern as data and matches only 'CAIXA 10''.
        QTest::newRow("a quote") << "RadioConteudo" << "10'" << "%10'%" << Ids{ 1 };
    }
    void searchModesBindThePattern()
    {
        QFETCH(QString, mode);
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        QFETCH(Ids, found);
        TF_PesquisaGlobal& d = *dialog_;
        // Set before Open, so the assertion on textOnShow proves that the show clears it.
        d.Word_Search->setText(QStringLiteral("%"));
        QString textOnShow;
        Ids onShow, afterSearch;
        QString shownPattern;
        whileShown(
            d,
            [&] {
                textOnShow = d.Word_Search->text();
                QVERIFY(d.Panel1->isVisible());
                QVERIFY(d.Word_Search->hasFocus());
                onShow = ids(*d.DataSource1);
                // The object name comes from the data row and selects the search mode.
                d.findChild<QRadioButton*>(mode)->setChecked(true);
                d.Word_Search->setText(typed);
                shownPattern = d.wordSearchPattern();
                d.B_Pesquisar->click();
                afterSearch = ids(*d.DataSource1);
                // The mode stays on the widget between Opens, and the title-click test types "a"
                // expecting the %A% pattern of this mode.
                d.findChild<QRadioButton*>(QStringLiteral("RadioConteudo"))->setChecked(true);
            },
            [&] { return d.Open(); });
        QCOMPARE(textOnShow, QString()); // "%" is cleared on show; the bind is then %%
        // Every row but id 7, whose null name fails the %% pattern.
        QCOMPARE(onShow, (Ids{ 1, 2, 3, 4, 5, 6, 8, 9, 10 }));
        QCOMPARE(shownPattern, pattern);
        QCOMPARE(afterSearch, found);
        QVERIFY(seams_->errors.isEmpty());
    }

    void threeTitleClicksToggleTheOrderAndKeepTheSearch()
    {
        TF_PesquisaGlobal& d = *dialog_;
        QList<Ids> orders;
        QStringList statements;
        whileShown(
            d,
            [&] {
                // In the containing mode, "a" becomes %A%, and each of the nine named rows has an
                // A.
                d.Word_Search->setText(QStringLiteral("a"));
                d.B_Pesquisar->click(); // the bind now holds %A%, and the null name is out
                orders << ids(*d.DataSource1);
                for (int click = 0; click < 3; ++click) {
                    // The header's signal is emitted directly with the view column of QUANTIDADE,
                    // the statement's third column.
                    d.DBGrid1->horizontalHeader()->sectionClicked(columnOf(d, QStringLiteral("QUANTIDADE")));
                    orders << ids(*d.DataSource1);
                    statements << d.Query().sql();
                }
                d.Word_Search->setText(QStringLiteral("tampa")); // the rewritten statement still searches
                d.B_Pesquisar->click();
                orders << ids(*d.DataSource1);
            },
            [&] { return d.Open(); });
        // QUANTIDADE ascending: 1.5 (6), 5 (3), 8 (8), 9 (9), 10 (1), 25 (2), 50 (4), 100 (10),
        // 500 (5).
        const Ids ascending = { 6, 3, 8, 9, 1, 2, 4, 10, 5 };
        Ids descending = ascending;
        std::reverse(descending.begin(), descending.end());
        // The search before the clicks, one order per click, and the search after them.
        QCOMPARE(orders.size(), 5);
        QCOMPARE(orders[0], (Ids{ 1, 2, 3, 4, 5, 6, 8, 9, 10 }));
        QCOMPARE(orders[1], ascending);
        QCOMPARE(orders[2], descending);
        QCOMPARE(orders[3], ascending);
        // "tampa" binds %TAMPA%, so only ids 4 and 5 are left, which shows the rewritten statement
        // kept its WHERE and bind.
        QCOMPARE(orders[4], (Ids{ 4, 5 }));
        for (const QString& s : statements)
            QVERIFY2(s.contains(QStringLiteral(" where upper(nome) LIKE :WordSearch order by 3 ")), qPrintable(s));
        QVERIFY(seams_->messages.isEmpty());
        QVERIFY(seams_->errors.isEmpty());
    }

    void failingTitleClickRestoresTheRows()
    {
        // The first "where" in the text is inside a column name: the rebuilt statement is not valid.
        TF_PesquisaGlobal& d = *dialog_;
        // The alias "nowhere_nome" holds "where" before the real WHERE, so a rebuild that cuts at
        // the first "where" gives a broken statement.
        const QString statement = QStringLiteral("SELECT id, nome AS nowhere_nome\n"
                                                 "  FROM public.item_embalagem\n"
                                                 " WHERE upper(nome) LIKE :WordSearch\n"
                                                 " ORDER BY id DESC\n");
        d.Query().setSql(statement);
        Ids before, after;
        QString sqlAfter;
        bool open = false;
        whileShown(
            d,
            [&] {
                d.Word_Search->setText(QStringLiteral("caixa"));
                d.B_Pesquisar->click();
                before = ids(*d.DataSource1);
                // The click fails on the server; the action shows "Erro no filtro!" and reports no
                // error.
                d.DBGrid1->horizontalHeader()->sectionClicked(columnOf(d, QStringLiteral("ID")));
                after = ids(*d.DataSource1);
                sqlAfter = d.Query().sql();
                open = d.isVisible();
            },
            [&] { return d.Open(); });
        QCOMPARE(seams_->messages, QStringList{ QStringLiteral("Erro no filtro!") });
        QVERIFY(seams_->errors.isEmpty()); // the action ended silently
        QCOMPARE(before, (Ids{ 3, 2, 1 }));
        // The rows shown before the click come back unchanged.
        QCOMPARE(after, before);
        // The old statement is put back, with each line end now "\r\n".
        QCOMPARE(sqlAfter, QString(statement).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
        // A failed click does not close the dialog.
        QVERIFY(open);
    }

    // SortGridByColumn acts only on a grid whose model is a lookup's rows; a plain model or a null
    // grid gives no message.
    void sortByColumnNeedsAQuery()
    {
        QStandardItemModel plain(2, 1);
        QTableView grid;
        grid.setModel(&plain);
        SortGridByColumn(&grid, 0); // not a lookup's rows: nothing happens
        SortGridByColumn(nullptr, 0);
        QVERIFY(seams_->messages.isEmpty());
    }

    void acceptKeepsEveryValueOfTheRow()
    {
        TF_PesquisaGlobal& d = *dialog_;
        // 2 selects NOME; without WordSearch, Panel1 is hidden and Pesquisa1 is disabled.
        d.ResultField = 2;
        d.WordSearch = false;
        // With WordSearch off, the statement needs no :WordSearch bind.
        d.Query().setSql(QStringLiteral("SELECT id, nome, quantidade FROM public.item_embalagem WHERE id IN (2, 6) ORDER BY id"));
        const QVariant got = whileShown(
            d,
            [&] {
                QVERIFY(!d.Panel1->isVisible());
                QVERIFY(!d.Pesquisa1->isEnabled());
                QVERIFY(d.DBGrid1->hasFocus());
                // Row 1 of ids 2 and 6 is id 6, 'Fabricante' with 1.5.
                d.DBGrid1->setCurrentIndex(d.DataSource1->index(1, 0));
                d.OK1->trigger();
            },
            [&] { return d.Open(); });
        QCOMPARE(got, QVariant(QStringLiteral("Fabricante")));
        // Results keeps all three columns of the accepted row; GetResults(4) is past the end and
        // gives an invalid QVariant.
        QCOMPARE(d.Results.size(), 3);
        QCOMPARE(d.GetResults(1).toInt(), 6);
        QCOMPARE(d.GetResults(2), got);
        QCOMPARE(d.GetResults(3).toDouble(), 1.5);
        QVERIFY(!d.GetResults(4).isValid());
        // Open closes the query before returning.
        QVERIFY(!d.Query().isOpen());

        // A cancel returns no value and leaves the last accepted row.
        const QVariant cancelled = whileShown(d, [&] { d.Cancela1->trigger(); }, [&] { return d.Open(); });
        // Cancelling leaves Results as the last accepted row set it.
        QVERIFY(!cancelled.isValid());
        QCOMPARE(d.GetResults(2), got);
    }
};

// QTEST_MAIN, since the dialogs need a widget application.
QTEST_MAIN(CallerQueryTest)
#include "caller_query_test.moc"
