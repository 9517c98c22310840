// The lookups over a statement passed to Open (TF_PesquisaGlobal2, TF_PesquisaGlobal5): the
// search by column, operator, value and case mode, the title click, ROWID, the one-match accept
// and the database's refusals.
#include "lookup/C_PesquisaGlobal2.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/LookupFixture.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

using lookupfixture::ids;
using lookupfixture::whileShown;
using Ids = QList<int>;

namespace {

// Plain three-column list ordered by id: row k of the grid is id k+1. The defaults tests count
// fields from it, so NOME is field 2 and QUANTIDADE is field 3.
const QString kItems = QStringLiteral("SELECT id, nome, quantidade FROM public.item_embalagem ORDER BY id");
// ROWID comes first here. Member 2 offers it as field 1, member 5 hides it and still counts it, so
// NOME becomes field 3 there.
const QString kItemsWithRowId
    = QStringLiteral("SELECT CAST(ctid AS text) AS rowid, id, nome FROM public.item_embalagem ORDER BY id");

// Dates and date-times as the grid shows them: VALIDADE is 22/12/2026 + id days, PESAGEM is
// 20/12/2026 + id * 4 hours (id 6 falls on midnight: shown without the time).
const QString kItemsWithDates
    = QStringLiteral("SELECT id, nome, quantidade, DATE '2026-12-22' + id AS validade, "
                     "TIMESTAMP '2026-12-20 00:00' + id * interval '4 hours' AS pesagem FROM "
                     "public.item_embalagem ORDER BY id");

// Carried through the data tables as int, because QTest columns hold plain types; the test
// function casts it back with Mode(mode).
enum Mode { Upper, Lower, Identical };

// Fills the search panel the way a user would, and the caller then presses the search button or
// key. The column and operator are picked by their visible text, so a row names them exactly as
// the combo boxes show them.
void choose(SearchLookupDialog& d, const QString& column, const QString& op, Mode mode, const QString& value)
{
    // findText gives -1 for a text that is not listed, and index -1 leaves the combo with no
    // selection rather than failing here.
    d.ComboBox1->setCurrentIndex(d.ComboBox1->findText(column));
    d.ComboBox2->setCurrentIndex(d.ComboBox2->findText(op));
    (mode == Upper ? d.RadioMaiuscula : mode == Lower ? d.RadioMinuscula : d.RadioIdentico)->setChecked(true);
    // The value is set last and untrimmed. Trimming, wildcards and the decimal comma are left for
    // the dialog to handle.
    d.Word_Search->setText(value);
}

} // namespace

// Uses one database and one instance of each dialog for every row of every test. Each test reopens
// a dialog with its own statement, so no state is expected to carry from one Open to the next.
class SearchTest : public QObject {
    Q_OBJECT
    std::unique_ptr<lookupfixture::Database> db_;
    // Collects the messages the dialogs report; the tests check them after each Open.
    std::unique_ptr<lookupfixture::Seams> seams_;
    // Member 2: B_Pesquisa searches and B_Cancela closes without a result.
    std::unique_ptr<TF_PesquisaGlobal2> second_;
    // Member 5: B_Localiza searches, and a search that leaves one row accepts it.
    std::unique_ptr<TF_PesquisaGlobal5> fifth_;

private Q_SLOTS:
    // The database is made before the seams and the dialogs so that they exist when the dialogs
    // are created.
    void initTestCase()
    {
        db_ = std::make_unique<lookupfixture::Database>();
        seams_ = std::make_unique<lookupfixture::Seams>();
        second_ = std::make_unique<TF_PesquisaGlobal2>();
        fifth_ = std::make_unique<TF_PesquisaGlobal5>();
    }
    // Tears down in reverse order of creation, so the dialogs go before the seams and the database
    // they were made after.
    void cleanupTestCase()
    {
        fifth_.reset();
        second_.reset();
        seams_.reset();
        db_.reset();
    }
    // Empties the error list before each row, so a check on errors sees only that row's reports.
    void init() { seams_->clear(); }

    // Each row gives column, operator, case mode and raw value, and the ids the grid should hold
    // afterwards, in id order.
    void searchFindsWhatTheValueSays_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Ids>("found");
        // Every id but 7: an empty or all-wildcard LIKE does not match the row whose NOME is null.
        // The accept test below reads that null back from row index 6, which is id 7.
        const Ids notNull = { 1, 2, 3, 4, 5, 6, 8, 9, 10 };
        // The value is trimmed; upper and lower modes case both sides.
        QTest::newRow("contendo, maiúsculas, blanks around") << "NOME" << "Contendo" << int(Upper) << "  ab  " << Ids{ 6, 8, 10 };
        // Lower mode lowers both sides, so "AB" finds the same three rows as upper mode with "ab".
        QTest::newRow("contendo, minúsculas") << "NOME" << "Contendo" << int(Lower) << "AB" << Ids{ 6, 8, 10 };
        // Identical mode compares as typed, so only id 6 has a lower-case "ab".
        QTest::newRow("contendo, idêntico") << "NOME" << "Contendo" << int(Identical) << "ab" << Ids{ 6 };
        QTest::newRow("iniciado, maiúsculas") << "NOME" << "Iniciado" << int(Upper) << "caixa" << Ids{ 1, 2, 3 };
        QTest::newRow("finalizado, minúsculas") << "NOME" << "Finalizado" << int(Lower) << "GRANDE" << Ids{ 2 };
        // An empty value becomes a LIKE that matches any text, which leaves out only the null
        // name.
        QTest::newRow("empty text matches every name") << "NOME" << "Contendo" << int(Upper) << "" << notNull;
        // A quote is data; so is a statement.
        QTest::newRow("= idêntico, quote, blanks") << "NOME" << "=" << int(Identical) << " CAIXA 10' " << Ids{ 1 };
        // Same text as the upper-mode row below but in lower case: identical mode keeps it from
        // matching id 1.
        QTest::newRow("= idêntico is case-sensitive") << "NOME" << "=" << int(Identical) << "caixa 10'" << Ids{};
        QTest::newRow("= maiúsculas, quote") << "NOME" << "=" << int(Upper) << "caixa 10'" << Ids{ 1 };
        QTest::newRow("statement as a value")
            << "NOME" << "=" << int(Identical) << "x'; DROP TABLE public.item_embalagem; --" << Ids{ 8 };
        // Ids 5 and 7 are missing: id 5 equals the value once both sides are upper-cased, and a
        // null name fails <> as it fails every comparison.
        QTest::newRow("<> maiúsculas") << "NOME" << "<>" << int(Upper) << "tampa 500" << Ids{ 1, 2, 3, 4, 6, 8, 9, 10 };
        // A plain text comparison, so only the single name that sorts before "B" (id 10, first
        // under the C order below) qualifies.
        QTest::newRow("< idêntico") << "NOME" << "<" << int(Identical) << "B" << Ids{ 10 };
        // % and _ stay wildcards; a backslash is a plain character.
        QTest::newRow("% typed: every name") << "NOME" << "Contendo" << int(Upper) << "%" << notNull;
        // "%" works as a wildcard even in identical mode, so both 500-style lids match.
        QTest::newRow("% after digits") << "NOME" << "Iniciado" << int(Identical) << "Tampa 50%" << Ids{ 4, 5 };
        QTest::newRow("_ matches one character") << "NOME" << "Iniciado" << int(Upper) << "caixa_" << Ids{ 1, 2, 3 };
        QTest::newRow("backslash") << "NOME" << "Contendo" << int(Identical) << "a\\b" << Ids{ 9 };
        // A very long value must give an empty list, not a database error; the errors check in the
        // test covers that.
        QTest::newRow("10,000 characters, like") << "NOME" << "Contendo" << int(Upper) << QString(10000, QLatin1Char('x')) << Ids{};
        QTest::newRow("10,000 characters, =") << "NOME" << "=" << int(Identical) << QString(10000, QLatin1Char('x')) << Ids{};
        // A number column: compared as a number by the comparison operators, by its text by LIKE.
        QTest::newRow("number, =") << "QUANTIDADE" << "=" << int(Identical) << "10" << Ids{ 1 };
        QTest::newRow("number, >=") << "QUANTIDADE" << ">=" << int(Identical) << " 100 " << Ids{ 5, 10 };
        QTest::newRow("number, iniciado") << "QUANTIDADE" << "Iniciado" << int(Upper) << "5" << Ids{ 3, 4, 5 };
        // LIKE reads the server's text of the number, and only id 6 has a decimal point in it.
        QTest::newRow("number, contendo") << "QUANTIDADE" << "Contendo" << int(Identical) << "." << Ids{ 6 };
    }
    // Opens member 2, runs one search, records the ids and cancels. It then checks that nothing
    // was reported, that the result is invalid, that the query is closed and that the table still
    // has its ten rows.
    void searchFindsWhatTheValueSays()
    {
        QFETCH(QString, column);
        QFETCH(QString, op);
        QFETCH(int, mode);
        QFETCH(QString, value);
        QFETCH(Ids, found);
        // One shared dialog; each row gets its own Open with kItems, field 2 (NOME) and operator 1
        // (Contendo).
        TF_PesquisaGlobal2& d = *second_;
        Ids shown;
        const QVariant result = whileShown(
            d,
            [&] {
                choose(d, column, op, Mode(mode), value);
                // Reading the ids right after the click relies on the search filling DataSource1
                // before click() returns.
                d.B_Pesquisa->click();
                shown = ids(*d.DataSource1);
                // Cancelling is what ends the shown dialog here; the invalid result checked below
                // comes from it.
                d.B_Cancela->click();
            },
            [&] { return d.Open(kItems, 1, 2, 1, lookup::pgWordSearch); });
        QVERIFY2(seams_->errors.isEmpty(), qPrintable(seams_->errors.join(QLatin1Char('\n'))));
        QCOMPARE(shown, found);
        QVERIFY(!result.isValid()); // cancelled
        QVERIFY(!d.Query().isOpen());
        // Checked after every row, and in particular after the row whose value reads as a DROP
        // TABLE: the table must still hold ten rows.
        QCOMPARE(db_->testDb->scalar(QStringLiteral("SELECT count(*) FROM public.item_embalagem")), QStringLiteral("10"));
    }

    // Numbers and dates are searched in the form the grid shows them, and in the server's.
    void numbersAndDatesTypedAsShown_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<Ids>("found");
        // Lets each row also assert the format the grid uses, so the values typed are known to
        // match what a user sees.
        QTest::addColumn<QString>("shownFirst"); // the first row's text in the column, as shown
        // VALIDADE for ids 1 to 7 is 23/12 to 29/12/2026; ids 8, 9 and 10 fall on 30/12, 31/12 and
        // 01/01/2027.
        const Ids days23To29 = { 1, 2, 3, 4, 5, 6, 7 };
        // The grid shows id 6's quantity with a decimal comma. "1,5" is turned into the server's
        // form before the LIKE, so it finds id 6 just as "1.5" does.
        QTest::newRow("number contendo, decimal comma")
            << "QUANTIDADE"
            << "Contendo" << int(Upper) << "1,5" << Ids { 6 } << "10";
        QTest::newRow("number contendo, server's point")
            << "QUANTIDADE"
            << "Contendo" << int(Upper) << "1.5" << Ids { 6 } << "10";
        QTest::newRow("number finalizado ,5") << "QUANTIDADE"
                                              << "Finalizado" << int(Lower) << ",5" << Ids { 6 } << "10";
        QTest::newRow("number =, maiúsculas, comma") << "QUANTIDADE"
                                                     << "=" << int(Upper) << "1,5" << Ids { 6 } << "10";
        QTest::newRow("number =, idêntico, comma") << "QUANTIDADE"
                                                   << "=" << int(Identical) << " 1,5 " << Ids { 6 } << "10";
        // Upper mode does not turn the number comparison into a text one: 100 and above are still
        // ids 5 and 10.
        QTest::newRow("number >=, maiúsculas: as numbers")
            << "QUANTIDADE"
            << ">=" << int(Upper) << "100" << Ids { 5, 10 } << "10";
        // "_" stands for one character before the final 5, and ids 2 and 6 both end that way in
        // the server's text.
        QTest::newRow("number, wildcard kept")
            << "QUANTIDADE"
            << "Finalizado" << int(Identical) << "_5" << Ids { 2, 6 } << "10";
        // "25/12" begins id 3's shown date, 22/12 + 3 days.
        QTest::newRow("date iniciado, as shown")
            << "VALIDADE"
            << "Iniciado" << int(Upper) << "25/12" << Ids { 3 } << "23/12/2026";
        // The ISO prefix "2026-12-2" covers days 20 to 29. Ids 1 to 7 (23 to 29 Dec) fall in it;
        // id 8 (30 Dec) does not.
        QTest::newRow("date iniciado, server's form")
            << "VALIDADE"
            << "Iniciado" << int(Upper) << "2026-12-2" << days23To29 << "23/12/2026";
        QTest::newRow("date contendo, wildcard kept")
            << "VALIDADE"
            << "Contendo" << int(Identical) << "2_/12" << days23To29 << "23/12/2026";
        QTest::newRow("date =, as shown") << "VALIDADE"
                                          << "=" << int(Upper) << "25/12/2026" << Ids { 3 } << "23/12/2026";
        // "1/1/2027" without leading zeros is read as a date equal to id 10's 22/12/2026 + 10
        // days.
        QTest::newRow("date =, one-digit day and month")
            << "VALIDADE"
            << "=" << int(Identical) << "1/1/2027" << Ids { 10 } << "23/12/2026";
        QTest::newRow("date =, server's form")
            << "VALIDADE"
            << "=" << int(Identical) << "2026-12-25" << Ids { 3 } << "23/12/2026";
        // Compared as dates, not as text: after 28/12 come 29, 30 and 31 Dec and 1 Jan, which are
        // ids 7 to 10.
        QTest::newRow("date >, as dates")
            << "VALIDADE"
            << ">" << int(Identical) << "28/12/2026" << Ids { 7, 8, 9, 10 } << "23/12/2026";
        // Id 1 is 20/12/2026 + 4 hours, shown as "20/12/2026 04:00:00", so this prefix matches it
        // and nothing else.
        QTest::newRow("date-time iniciado with the time")
            << "PESAGEM"
            << "Iniciado" << int(Upper) << "20/12/2026 04" << Ids { 1 } << "20/12/2026 04:00:00";
        // Id 6 is 20/12 + 24 hours, which is 21/12 00:00 and shown with no time. Only its shown
        // text ends in "/2026"; the others end with a time.
        QTest::newRow("date-time at midnight: no time shown")
            << "PESAGEM"
            << "Finalizado" << int(Upper) << "/2026" << Ids { 6 } << "20/12/2026 04:00:00";
        QTest::newRow("date-time =, as shown")
            << "PESAGEM"
            << "=" << int(Upper) << "20/12/2026 08:00:00" << Ids { 2 } << "20/12/2026 04:00:00";
        // A date typed alone is midnight, so it equals id 6's 21/12/2026 00:00 and not id 10's
        // 21/12 16:00.
        QTest::newRow("date-time =, the date alone is midnight")
            << "PESAGEM"
            << "=" << int(Upper) << "21/12/2026" << Ids { 6 } << "20/12/2026 04:00:00";
    }
    // Reads the first row's displayed text before searching, so a row fails if the grid's format
    // changes as well as if the search does.
    void numbersAndDatesTypedAsShown()
    {
        QFETCH(QString, column);
        QFETCH(QString, op);
        QFETCH(int, mode);
        QFETCH(QString, value);
        QFETCH(Ids, found);
        QFETCH(QString, shownFirst);
        TF_PesquisaGlobal2& d = *second_;
        Ids shown;
        QString first;
        whileShown(
            d,
            [&] {
                // Field index and grid column may differ, for instance with a hidden ROWID, so the
                // field is mapped to its column first.
                const int c = d.DataSource1->columnOfField(d.DataSource1->fieldIndex(column));
                first = d.DataSource1->index(0, c).data(Qt::DisplayRole).toString();
                choose(d, column, op, Mode(mode), value);
                d.B_Pesquisa->click();
                shown = ids(*d.DataSource1);
            },
            [&] { return d.Open(kItemsWithDates, 1, 2, 1, lookup::pgWordSearch); });
        QVERIFY2(seams_->errors.isEmpty(), qPrintable(seams_->errors.join(QLatin1Char('\n'))));
        QCOMPARE(first, shownFirst);
        QCOMPARE(shown, found);
    }

    // A search after a title click keeps the clicked order; a column whose name holds a double
    // quote is searched and sorted by like any other.
    void searchAfterTitleClickKeepsTheOrder_data()
    {
        // Chooses which dialog runs the same steps; both are driven through the SearchLookupDialog
        // base.
        QTest::addColumn<bool>("fifth");
        QTest::addColumn<QString>("column"); // searched and clicked
        QTest::newRow("member 2") << false << "NOME";
        QTest::newRow("member 5") << true << "NOME";
        QTest::newRow("member 2, a quote in the name") << false << "NO\"ME";
        QTest::newRow("member 5, a quote in the name") << true << "NO\"ME";
    }
    void searchAfterTitleClickKeepsTheOrder()
    {
        QFETCH(bool, fifth);
        QFETCH(QString, column);
        // The cast is needed because the two arms of the conditional have different derived types.
        SearchLookupDialog& d = fifth ? static_cast<SearchLookupDialog&>(*fifth_) : *second_;
        // The third column is the name again under the identifier no"me, doubled quote included.
        // Its field shows as NO"ME, so sorting and filtering on it must give the same ids as NOME.
        const QString sql
            = QStringLiteral("SELECT id, nome, nome AS \"no\"\"me\" FROM public.item_embalagem ORDER BY id");
        Ids afterSearch;
        whileShown(
            d,
            [&] {
                const int c = d.DataSource1->columnOfField(d.DataSource1->fieldIndex(column));
                // Emitting the header's signal directly acts as a click on that column title,
                // without needing a mouse event.
                d.DBGrid1->horizontalHeader()->sectionClicked(c);
                choose(d, column, QStringLiteral("Contendo"), Upper, QStringLiteral("a"));
                if (fifth)
                    fifth_->B_Localiza->click();
                else
                    second_->B_Pesquisa->click();
                afterSearch = ids(*d.DataSource1);
            },
            [&] {
                // Member 2 takes operator 1 and member 5 operator 3 so that both open on Contendo.
                // The search then sets it again anyway.
                return fifth ? fifth_->Open(sql, 1, 2, 3, lookup::pgWordSearch, QString())
                             : second_->Open(sql, 1, 2, 1, lookup::pgWordSearch);
            });
        QVERIFY2(seams_->errors.isEmpty(), qPrintable(seams_->errors.join(QLatin1Char('\n'))));
        // C collation: upper case first.
        QCOMPARE(afterSearch, (Ids { 10, 1, 2, 6, 4, 5, 9, 3, 8 }));
    }

    // Enter typed in the value box searches and puts the focus on the grid; F3 searches in
    // member 5 as "&Localizar" does, and leads to the value box while it is empty.
    void keysOfTheSearchPanel_data()
    {
        // With f3 set, F3 is first pressed on an empty box to see where focus goes, and then
        // pressed to search.
        QTest::addColumn<bool>("f3");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<Ids>("rowsLeft");
        QTest::newRow("Enter, two matches") << false << "tampa" << QVariant() << Ids { 4, 5 };
        // A single match closes the dialog with the NOME of that row, because Open was given 2 as
        // its second argument. No rows are read after that.
        QTest::newRow("Enter, one match: accepted")
            << false << "grande" << QVariant(QStringLiteral("Caixa grande")) << Ids {};
        QTest::newRow("F3, two matches") << true << "tampa" << QVariant() << Ids { 4, 5 };
        QTest::newRow("F3, one match: accepted")
            << true << "grande" << QVariant(QStringLiteral("Caixa grande")) << Ids {};
    }
    // Focus checks need the dialog to be the active window, so it is activated and the test waits
    // for it before sending keys.
    void keysOfTheSearchPanel()
    {
        QFETCH(bool, f3);
        QFETCH(QString, value);
        QFETCH(QVariant, result);
        QFETCH(Ids, rowsLeft);
        TF_PesquisaGlobal5& d = *fifth_;
        Ids rows;
        bool gridFocused = false, boxFocusedWhenEmpty = false;
        const QVariant got = whileShown(
            d,
            [&] {
                d.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&d));
                d.Word_Search->clear();
                // F3 with no text must move the focus to the value box rather than search; the
                // focus is taken from the grid first so the move can be seen.
                if (f3) {
                    d.DBGrid1->setFocus();
                    QTest::keyClick(d.DBGrid1, Qt::Key_F3); // nothing to search for yet
                    boxFocusedWhenEmpty = d.Word_Search->hasFocus();
                }
                choose(d, QStringLiteral("NOME"), QStringLiteral("Contendo"), Upper, value);
                d.Word_Search->setFocus();
                // F3 goes to the dialog, so it must work as a shortcut of the whole window; Return
                // goes to the value box itself.
                QTest::keyClick(
                    f3 ? static_cast<QWidget*>(&d) : d.Word_Search, f3 ? Qt::Key_F3 : Qt::Key_Return);
                // An accepted single match hides the dialog, so the grid is not read and rows
                // stays empty.
                if (!d.isVisible())
                    return;
                rows = ids(*d.DataSource1);
                gridFocused = d.DBGrid1->hasFocus();
            },
            [&] { return d.Open(kItems, 2, 2, 3, lookup::pgWordSearch, QStringLiteral("ID")); });
        QVERIFY2(seams_->errors.isEmpty(), qPrintable(seams_->errors.join(QLatin1Char('\n'))));
        QCOMPARE(got, result);
        QCOMPARE(rows, rowsLeft);
        // Grid focus is only checked after Enter with rows left; a closed dialog or an F3 search
        // has no such check.
        if (!rowsLeft.isEmpty() && !f3)
            QVERIFY(gridFocused);
        if (f3)
            QVERIFY(boxFocusedWhenEmpty);
    }

    // Checks how Open's field and operator numbers map to combo entries. The two members number
    // their operator lists differently, and member 5 counts the hidden ROWID among the fields.
    void defaultsSelectColumnAndOperator_data()
    {
        QTest::addColumn<bool>("fifth");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("defaultField");
        QTest::addColumn<int>("defaultOperator");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("op");
        QTest::newRow("member 2: operator 1 is Contendo") << false << kItems << 2 << 1 << "NOME" << "Contendo";
        QTest::newRow("member 5: operator 1 is Iniciado") << true << kItems << 2 << 1 << "NOME" << "Iniciado";
        QTest::newRow("member 5: operator 3 is Contendo") << true << kItems << 1 << 3 << "ID" << "Contendo";
        // In member 5 field 1 is ROWID, 2 is ID and 3 is NOME, even though ROWID is never listed;
        // operator 9 is "<>".
        QTest::newRow("member 5: the field counts ROWID") << true << kItemsWithRowId << 3 << 9 << "NOME" << "<>";
        // Member 2 lists ROWID, so field 1 selects it; its operator 4 is "=".
        QTest::newRow("member 2: ROWID is offered") << false << kItemsWithRowId << 1 << 4 << "ROWID" << "=";
    }
    void defaultsSelectColumnAndOperator()
    {
        QFETCH(bool, fifth);
        QFETCH(QString, sql);
        QFETCH(int, defaultField);
        QFETCH(int, defaultOperator);
        QFETCH(QString, column);
        QFETCH(QString, op);
        SearchLookupDialog& d = fifth ? static_cast<SearchLookupDialog&>(*fifth_) : *second_;
        QString shownColumn, shownOp;
        whileShown(
            d,
            [&] {
                shownColumn = d.ComboBox1->currentText();
                shownOp = d.ComboBox2->currentText();
            },
            [&] {
                return fifth ? fifth_->Open(sql, 1, defaultField, defaultOperator, lookup::pgWordSearch, QString())
                             : second_->Open(sql, 1, defaultField, defaultOperator, lookup::pgWordSearch);
            });
        QCOMPARE(shownColumn, column);
        QCOMPARE(shownOp, op);
    }

    // The fields offered, the column's position and its hidden state are recorded both before and
    // after a search, so a search cannot bring ROWID back into view.
    void rowIdNeverOfferedNorShownInMemberFive()
    {
        TF_PesquisaGlobal5& d = *fifth_;
        QStringList offered;
        QList<bool> hiddenBeforeAndAfterSearch;
        int rowIdColumn = -1;
        whileShown(
            d,
            [&] {
                for (int i = 0; i < d.ComboBox1->count(); ++i)
                    offered << d.ComboBox1->itemText(i);
                // ROWID is the statement's first column, so it maps to grid column 0; the position
                // is checked below.
                rowIdColumn = d.DataSource1->columnOfField(d.DataSource1->fieldIndex(QStringLiteral("ROWID")));
                hiddenBeforeAndAfterSearch << d.DBGrid1->isColumnHidden(rowIdColumn);
                choose(d, QStringLiteral("NOME"), QStringLiteral("Contendo"), Upper, QStringLiteral("tampa"));
                d.B_Localiza->click();
                hiddenBeforeAndAfterSearch << d.DBGrid1->isColumnHidden(rowIdColumn);
                QCOMPARE(ids(*d.DataSource1), (Ids{ 4, 5 }));
            },
            [&] { return d.Open(kItemsWithRowId, 2, 1, 1, lookup::pgWordSearch, QString()); });
        // Only the two visible fields are listed, even though the statement has three columns.
        QCOMPARE(offered, (QStringList{ "ID", "NOME" }));
        QCOMPARE(rowIdColumn, 0);
        QCOMPARE(hiddenBeforeAndAfterSearch, (QList<bool>{ true, true }));
        QVERIFY(seams_->errors.isEmpty());
    }

    // rowsLeft -1 stands for "window closed", since rows keeps its starting value when the dialog
    // is gone.
    void memberFiveAcceptsASingleMatch_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QVariant>("result");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("one match: accepted") << "grande" << QVariant(QStringLiteral("Caixa grande")) << -1;
        QTest::newRow("two matches: the window stays") << "tampa" << QVariant() << 2;
        QTest::newRow("no match: the empty list stays") << "nada" << QVariant() << 0;
    }
    void memberFiveAcceptsASingleMatch()
    {
        QFETCH(QString, value);
        QFETCH(QVariant, result);
        QFETCH(int, rowsLeft);
        TF_PesquisaGlobal5& d = *fifth_;
        // Both start at -1 so that a closed dialog leaves a value no open grid could give.
        int rows = -1, current = -1;
        bool enabledBefore = true;
        const QVariant got = whileShown(
            d,
            [&] {
                d.Word_Search->clear();
                // Read after the box is cleared, so it reflects the button's state with no text.
                enabledBefore = d.B_Localiza->isEnabled();
                choose(d, QStringLiteral("NOME"), QStringLiteral("Contendo"), Upper, value);
                d.Localizar1->trigger(); // Enter in the value box
                // A single match has accepted and hidden the dialog, and there is no grid left to
                // read.
                if (!d.isVisible())
                    return;
                rows = d.DataSource1->rows();
                current = d.currentRow();
            },
            [&] { return d.Open(kItems, 2, 2, 3, lookup::pgWordSearch, QStringLiteral("ID")); });
        QVERIFY(!enabledBefore); // "&Localizar" only with text
        QCOMPARE(got, result);
        // No match leaves the dialog open on an empty list with 0 rows instead of closing it.
        QCOMPARE(rows, rowsLeft);
        // With rows left, the first of them is current; an empty list has no current row to check.
        if (rowsLeft > 0)
            QCOMPARE(current, 0);
    }

    // A pgSingle list sorted by a caller's column given with blanks around it. Its result must be
    // the text of the chosen row, and a chosen null must differ from a cancel.
    void acceptReturnsTheResultColumnOfTheCurrentRow()
    {
        TF_PesquisaGlobal5& d = *fifth_;
        // Sorted by the caller's ORDER BY column, descending ids: the third row is id 8.
        const QVariant got = whileShown(
            d,
            [&] {
                QVERIFY(!d.Panel1->isVisible()); // pgSingle: a plain list
                QVERIFY(!d.B_Localiza->isVisible());
                QVERIFY(!d.Pesquisa1->isEnabled());
                QVERIFY(d.DBGrid1->hasFocus());
                // ordem is minus id, so ascending ordem gives descending ids: 10, 9, 8.
                QCOMPARE(ids(*d.DataSource1).mid(0, 3), (Ids{ 10, 9, 8 }));
                // Index 2 is id 8, whose NOME is the statement text; it must come back unchanged
                // as data.
                d.DBGrid1->setCurrentIndex(d.DataSource1->index(2, 0));
                QTest::keyClick(d.DBGrid1, Qt::Key_Return);
            },
            [&] {
                return d.Open(QStringLiteral("SELECT id, nome, - id AS ordem FROM public.item_embalagem"), 2, 1, 1,
                    lookup::pgSingle, QStringLiteral(" ORDEM "));
            });
        QCOMPARE(got, QVariant(QStringLiteral("x'; DROP TABLE public.item_embalagem; --")));

        // A null value is a null of the column's type, unlike a cancel.
        const QVariant null = whileShown(
            d,
            [&] {
                // In kItems ordered by id, index 6 is id 7, whose NOME is null.
                d.DBGrid1->setCurrentIndex(d.DataSource1->index(6, 0));
                d.B_OK->click();
            },
            [&] { return d.Open(kItems, 2, 1, 1, lookup::pgSingle, QString()); });
        // A cancel returns an invalid QVariant. A null value must be valid (it carries the
        // column's type) and still report isNull.
        QVERIFY(null.isValid());
        QVERIFY(null.isNull());
    }

    void titleClickSortsAscendingAndKeepsTheSearch()
    {
        TF_PesquisaGlobal2& d = *second_;
        Ids afterSearch, afterClick, afterSecondClick;
        whileShown(
            d,
            [&] {
                choose(d, QStringLiteral("NOME"), QStringLiteral("Contendo"), Upper, QStringLiteral("a"));
                d.B_Pesquisa->click();
                afterSearch = ids(*d.DataSource1);
                const int nome = d.DataSource1->columnOfField(d.DataSource1->fieldIndex(QStringLiteral("NOME")));
                d.DBGrid1->horizontalHeader()->sectionClicked(nome);
                afterClick = ids(*d.DataSource1);
                d.DBGrid1->horizontalHeader()->sectionClicked(nome); // always ascending
                afterSecondClick = ids(*d.DataSource1);
            },
            [&] { return d.Open(kItems, 1, 2, 1, lookup::pgWordSearch); });
        QCOMPARE(afterSearch, (Ids{ 1, 2, 3, 4, 5, 6, 8, 9, 10 }));
        // C collation: upper case first.
        QCOMPARE(afterClick, (Ids{ 10, 1, 2, 6, 4, 5, 9, 3, 8 }));
        QCOMPARE(afterSecondClick, afterClick);
        QVERIFY(seams_->errors.isEmpty());
    }

    // Covers the two ways the database can refuse: during Open, which throws to the caller, and
    // during a search, which is reported and leaves the dialog working.
    void rejectedStatementsLeaveTheWindowUsable()
    {
        // Open: the error goes to the caller, and nothing is shown.
        bool shown = true;
        // The third argument to whileShown lets the test tell whether the dialog ever appeared
        // before Open threw.
        try {
            whileShown(
                *fifth_, [] {},
                [&] {
                    return fifth_->Open(QStringLiteral("SELECT id FROM public.nao_existe"), 1, 1, 1, lookup::pgWordSearch,
                        QString());
                },
                &shown);
            // Reached only if Open returned normally with a missing table.
            QFAIL("Open did not throw");
        } catch (const db::DbError& e) {
            // The caught error must name the missing table, so it is the database's message and
            // not a generic one.
            QVERIFY2(e.message().contains(QStringLiteral("nao_existe")), qPrintable(e.message()));
        }
        QVERIFY(!shown);
        // The failed Open must not leave its query open for the next Open of the same dialog.
        QVERIFY(!fifth_->Query().isOpen());

        // A search the database rejects (a word for a number): its message is reported, the
        // rows before it stay, and the next search works.
        TF_PesquisaGlobal2& d = *second_;
        Ids before, afterFailure, afterNext;
        whileShown(
            d,
            [&] {
                choose(d, QStringLiteral("NOME"), QStringLiteral("Iniciado"), Upper, QStringLiteral("tampa"));
                d.B_Pesquisa->click();
                before = ids(*d.DataSource1);
                // "dez" cannot be compared with a number column, so the database refuses this
                // search.
                choose(d, QStringLiteral("QUANTIDADE"), QStringLiteral("="), Identical, QStringLiteral("dez"));
                d.B_Pesquisa->click();
                // The refused search must leave the grid as the previous search left it, not
                // empty.
                afterFailure = ids(*d.DataSource1);
                QVERIFY(d.isVisible());
                // A valid number right after the failure: only id 2 holds 25.
                choose(d, QStringLiteral("QUANTIDADE"), QStringLiteral("="), Identical, QStringLiteral("25"));
                d.B_Pesquisa->click();
                afterNext = ids(*d.DataSource1);
            },
            [&] { return d.Open(kItems, 1, 2, 1, lookup::pgWordSearch); });
        QCOMPARE(before, (Ids{ 4, 5 }));
        QCOMPARE(afterFailure, before);
        QCOMPARE(afterNext, (Ids{ 2 }));
        // Exactly one message is reported, which is the refusal; the earlier and later searches
        // add none.
        QCOMPARE(seams_->errors.size(), 1);
        QVERIFY2(seams_->errors.first().contains(QStringLiteral("dez")), qPrintable(seams_->errors.first()));
    }
};

// Runs every private slot, with the _data slots supplying rows. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(SearchTest)
#include "search_test.moc"
