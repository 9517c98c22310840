// TF_PesquisaGlobal5Report: ticks and the list of texts it returns, the selection buttons, the
// active/inactive filter, the parameters reset after every Open, and the statements it refuses.
#include "lookup/C_PesquisaGlobal5Report.h"
#include "lookup/LookupFixture.h"

#include <QCheckBox>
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

// SEL first, the active flag last.
const QString kTicked = QStringLiteral("SELECT 0 AS sel, id, nome, quantidade, ativo FROM public.item_embalagem ORDER BY id");
const QString kPlain = QStringLiteral("SELECT id, nome, quantidade FROM public.item_embalagem ORDER BY id");

// Compares each field with a freshly constructed TParametrosPesquisa; init relies on it to prove
// that the last Open reset the parameters.
bool sameAsDefaults(const TParametrosPesquisa& p)
{
    const TParametrosPesquisa d;
    return p.Sql == d.Sql && p.ResultField == d.ResultField && p.DefaultField == d.DefaultField
        && p.DefaultOperator == d.DefaultOperator && p.nomeCampoAtivo == d.nomeCampoAtivo && p.Style == d.Style
        && p.utilizaMultiplasSelecao == d.utilizaMultiplasSelecao;
}

// Ticks through the model's check-state role on the SEL column, as a click on the box would.
void tick(TF_PesquisaGlobal5Report& d, int row)
{
    d.DataSource1->setData(d.DataSource1->index(row, TF_PesquisaGlobal5Report::grdColunSelecionado), Qt::Checked,
        Qt::CheckStateRole);
}

// Row positions, not IDs, so the results can be compared with the selection buttons' effect on
// each row.
Ids ticked(const TF_PesquisaGlobal5Report& d)
{
    Ids out;
    for (int r = 0; r < d.DataSource1->rows(); ++r)
        if (d.DataSource1->index(r, TF_PesquisaGlobal5Report::grdColunSelecionado).data(Qt::CheckStateRole) == Qt::Checked)
            out << r;
    return out;
}

// SEL's caption is empty, and a hidden flag column is left out.
QStringList visibleCaptions(const TF_PesquisaGlobal5Report& d)
{
    QStringList out;
    for (int c = 0; c < d.DataSource1->columnCount(); ++c)
        if (!d.DBGrid1->isColumnHidden(c))
            out << d.DataSource1->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

} // namespace

class ReportLookupTest : public QObject {
    Q_OBJECT
    std::unique_ptr<lookupfixture::Database> db_;
    std::unique_ptr<lookupfixture::Seams> seams_;
    std::unique_ptr<TF_PesquisaGlobal5Report> dialog_;

    // Open's list is null when the dialog is cancelled or the statement is refused, and empty when
    // OK is pressed with nothing ticked.
    std::unique_ptr<QStringList> open(const std::function<void()>& inside, bool* shown = nullptr)
    {
        return whileShown(*dialog_, inside, [this] { return dialog_->Open(); }, shown);
    }

private Q_SLOTS:
    void initTestCase()
    {
        db_ = std::make_unique<lookupfixture::Database>();
        seams_ = std::make_unique<lookupfixture::Seams>();
        dialog_ = std::make_unique<TF_PesquisaGlobal5Report>();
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
        QVERIFY(sameAsDefaults(dialog_->parametrosPesquisa)); // every Open ended with a reset
        dialog_->Word_Search->clear(); // the text stays from one Open to the next
    }

    void multiSelectionReturnsTheTickedRows()
    {
        TF_PesquisaGlobal5Report& d = *dialog_;
        d.parametrosPesquisa.Sql = kTicked;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        d.parametrosPesquisa.ResultField = 2; // NOME, counted after SEL
        d.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ativo");
        QStringList offered, captions;
        const auto list = open([&] {
            // The selection panel follows utilizaMultiplasSelecao, and the active panel follows
            // nomeCampoAtivo.
            QVERIFY(d.pnlMultiplasSelecao->isVisible());
            QVERIFY(d.pnlAtivo->isVisible());
            QVERIFY(d.Word_Search->hasFocus());
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                offered << d.ComboBox1->itemText(i);
            captions = visibleCaptions(d);
            QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("NOME")); // defaults: second column,
            QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("Contendo")); // "Contendo"
            QCOMPARE(ids(*d.DataSource1), (Ids{ 1, 2, 4, 5, 8, 9, 10 })); // active, name not null
            // Rows 4, 0 and 2 are ids 8, 1 and 4; the texts come back in row order (1, 4, 8), not
            // in the order they were ticked.
            tick(d, 4);
            tick(d, 0);
            tick(d, 2);
            d.B_OK->click();
        });
        QVERIFY(list);
        QCOMPARE(*list, (QStringList{ "CAIXA 10'", "Tampa 50%", "x'; DROP TABLE public.item_embalagem; --" }));
        // Neither SEL nor ATIVO is offered as a search field.
        QCOMPARE(offered, (QStringList{ "ID", "NOME", "QUANTIDADE" }));
        QCOMPARE(captions, (QStringList{ "", "ID", "NOME", "QUANTIDADE" }));
        QVERIFY(seams_->errors.isEmpty());
        // The statement-like name came back as text, and the table still has its ten rows.
        QCOMPARE(db_->testDb->scalar(QStringLiteral("SELECT count(*) FROM public.item_embalagem")), QStringLiteral("10"));
    }

    void selectionButtons()
    {
        TF_PesquisaGlobal5Report& d = *dialog_;
        d.parametrosPesquisa.Sql = kTicked;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        QList<Ids> steps;
        int currentAfter = -1;
        const auto list = open([&] {
            // ATIVO is in the statement, so the boxes are there even without nomeCampoAtivo.
            d.chkInativos->click(); // both boxes: every row with a name
            d.DBGrid1->setCurrentIndex(d.DataSource1->index(3, 2));
            tick(d, 1);
            d.btnInverterSelecao->click();
            steps << ticked(d);
            d.btnSelecionarTodos->click();
            steps << ticked(d);
            d.btnDesmarcarTodos->click();
            steps << ticked(d);
            currentAfter = d.currentRow();
            d.B_OK->click(); // nothing ticked
        });
        QCOMPARE(steps.size(), 3);
        // Row 1 was ticked, so inverting ticks the other eight of the nine named rows.
        QCOMPARE(steps[0], (Ids{ 0, 2, 3, 4, 5, 6, 7, 8 }));
        QCOMPARE(steps[1], (Ids{ 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
        QCOMPARE(steps[2], Ids{});
        // None of the buttons moves the current row set at row 3.
        QCOMPARE(currentAfter, 3);
        // OK with nothing ticked returns an empty list, not a null one.
        QVERIFY(list);
        QVERIFY(list->isEmpty());
    }

    void activeFilter()
    {
        TF_PesquisaGlobal5Report& d = *dialog_;
        // ATIVO named anywhere in the statement switches the filter on.
        d.parametrosPesquisa.Sql = QStringLiteral("SELECT id, nome, ativo FROM public.item_embalagem WHERE id <> 7");
        d.parametrosPesquisa.DefaultField = 1;
        // DefaultField 1 picks ID here: "7" with "<" leaves ids 1 to 6, while a text comparison
        // with NOME would find none.
        d.parametrosPesquisa.DefaultOperator = 5; // "<"
        QList<Ids> steps;
        QStringList colours;
        QString offered;
        open([&] {
            offered = QStringList{ d.ComboBox1->itemText(0), d.ComboBox1->itemText(1) }.join(QLatin1Char(','));
            d.RadioIdentico->setChecked(true); // ID compared as a number
            d.Word_Search->setText(QStringLiteral("7"));
            d.B_Localiza->click();
            steps << ids(*d.DataSource1); // "Ativos" only
            d.chkInativos->click();
            steps << ids(*d.DataSource1); // both
            for (int r = 0; r < d.DataSource1->rows(); ++r)
                colours << d.DataSource1->index(r, 1).data(Qt::ForegroundRole).value<QColor>().name();
            d.chkAtivos->click();
            steps << ids(*d.DataSource1); // "Inativos" only
            d.chkInativos->click();
            steps << ids(*d.DataSource1); // neither: a message, the list stays
            // The mode stays on the widget between Opens, as Word_Search's text does, so it is set
            // back before closing.
            d.RadioMaiuscula->setChecked(true);
        });
        QCOMPARE(offered, QStringLiteral("ID,NOME"));
        QCOMPARE(steps.size(), 4);
        QCOMPARE(steps[0], (Ids{ 1, 2, 4, 5 }));
        QCOMPARE(steps[1], (Ids{ 1, 2, 3, 4, 5, 6 }));
        // Ids 3 and 6 are inactive and drawn red; the active ones are black.
        QCOMPARE(colours, (QStringList{ "#000000", "#000000", "#ff0000", "#000000", "#000000", "#ff0000" }));
        QCOMPARE(steps[2], (Ids{ 3, 6 }));
        // Clearing both boxes is refused with the message, and the last list stays.
        QCOMPARE(steps[3], steps[2]);
        QCOMPARE(seams_->messages, QStringList{ QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !") });
        QVERIFY(seams_->errors.isEmpty());
    }

    // The active panel shown without a flag column among the statement's (ATIVO only inside
    // another name, or a named column the statement lacks): the search on show fails and lists
    // nothing, and with both boxes ticked every row is drawn red.
    void activePanelWithoutFlagColumn_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("nomeCampoAtivo");
        QTest::addColumn<QString>("missing"); // in the error reported
        QTest::newRow("ATIVO inside another name") << QStringLiteral(
            "SELECT id, nome, ativo AS situacao_ativo FROM public.item_embalagem WHERE id <> 7")
                                                   << QString() << "ATIVO";
        QTest::newRow("named column missing")
            << QStringLiteral("SELECT id, nome FROM public.item_embalagem WHERE id <> 7")
            << QStringLiteral("SITUACAO") << "SITUACAO";
    }
    void activePanelWithoutFlagColumn()
    {
        QFETCH(QString, sql);
        QFETCH(QString, nomeCampoAtivo);
        QFETCH(QString, missing);
        TF_PesquisaGlobal5Report& d = *dialog_;
        d.parametrosPesquisa.Sql = sql;
        d.parametrosPesquisa.nomeCampoAtivo = nomeCampoAtivo;
        // The -1 lets the comparison prove that the lambda ran and replaced it.
        Ids onShow = { -1 }, bothTicked;
        QStringList errorsOnShow, colours;
        open([&] {
            QVERIFY(d.pnlAtivo->isVisible());
            QVERIFY(d.chkAtivos->isChecked());
            onShow = ids(*d.DataSource1);
            errorsOnShow = seams_->errors;
            d.chkInativos->click();
            bothTicked = ids(*d.DataSource1);
            for (int r = 0; r < d.DataSource1->rows(); ++r)
                colours << d.DataSource1->index(r, 1).data(Qt::ForegroundRole).value<QColor>().name();
        });
        QCOMPARE(onShow, Ids {});
        QCOMPARE(errorsOnShow.size(), 1);
        QVERIFY2(errorsOnShow.first().contains(missing), qPrintable(errorsOnShow.first()));
        // With both boxes ticked, every named row is listed.
        QCOMPARE(bothTicked, (Ids { 1, 2, 3, 4, 5, 6, 8, 9, 10 }));
        QCOMPARE(colours, QStringList(9, QStringLiteral("#ff0000")));
        // The clicks report nothing more than the one error on show.
        QCOMPARE(seams_->errors.size(), 1);
    }

    // F3 searches as "&Localizar" does.
    void searchItemSearches()
    {
        TF_PesquisaGlobal5Report& d = *dialog_;
        d.parametrosPesquisa.Sql = kPlain;
        Ids found;
        open([&] {
            // The window must be active for the F3 key to reach the dialog.
            d.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&d));
            d.Word_Search->setText(QStringLiteral("tampa"));
            QTest::keyClick(&d, Qt::Key_F3);
            found = ids(*d.DataSource1);
        });
        QCOMPARE(found, (Ids { 4, 5 }));
        QVERIFY(seams_->errors.isEmpty());
    }

    void withoutFilterEveryRowIsBlack()
    {
        TF_PesquisaGlobal5Report& d = *dialog_;
        d.parametrosPesquisa.Sql = kPlain;
        // 3 is QUANTIDADE; without SEL there is nothing to skip.
        d.parametrosPesquisa.ResultField = 3;
        const auto list = open([&] {
            QVERIFY(!d.pnlAtivo->isVisible());
            QVERIFY(!d.pnlMultiplasSelecao->isVisible());
            QCOMPARE(visibleCaptions(d), (QStringList{ "ID", "NOME", "QUANTIDADE" }));
            // Without the active filter, no colour is set at all.
            QVERIFY(!d.DataSource1->index(2, 1).data(Qt::ForegroundRole).isValid());
            d.DBGrid1->setCurrentIndex(d.DataSource1->index(5, 1));
            // A double click accepts row 5, id 6, whose 1.5 is returned as text.
            d.DBGrid1->doubleClicked(d.DataSource1->index(5, 1));
        });
        QVERIFY(list);
        QCOMPARE(*list, QStringList{ QStringLiteral("1,5") }); // the module's decimal separator
    }

    void singleRowIsReturnedAtOnce_data()
    {
        // With the default parameters the search on show finds the one row and accepts it.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QStringList>("result");
        QTest::newRow("multi-selection, not ticked")
            << QStringLiteral("SELECT 0 AS sel, id, nome FROM public.item_embalagem WHERE id = 2") << true
            << QStringList{ "2" };
        QTest::newRow("a null result") << QStringLiteral("SELECT nome, id FROM public.item_embalagem WHERE id = 7")
                                       << false << QStringList{ "" };
    }
    void singleRowIsReturnedAtOnce()
    {
        QFETCH(QString, sql);
        QFETCH(bool, multi);
        QFETCH(QStringList, result);
        dialog_->parametrosPesquisa.Sql = sql;
        dialog_->parametrosPesquisa.utilizaMultiplasSelecao = multi;
        bool shown = true;
        const auto list = open([] {}, &shown);
        // One row found on show is accepted without the dialog being shown.
        QVERIFY(!shown);
        QVERIFY(list);
        QCOMPARE(*list, result);
        QVERIFY(seams_->errors.isEmpty());
    }

    void cancelReturnsNothingAndResets()
    {
        TF_PesquisaGlobal5Report& d = *dialog_;
        d.parametrosPesquisa.Sql = kTicked;
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        d.parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
        d.parametrosPesquisa.DefaultField = 1;
        const auto list = open([&] {
            tick(d, 0);
            d.B_Cancela->click();
        });
        // A cancel gives a null list, even with a row ticked.
        QVERIFY(!list);
        QVERIFY(sameAsDefaults(d.parametrosPesquisa));
        // The parameters are reset and the query is closed, as after an accept.
        QVERIFY(!d.Query().isOpen());
    }

    void refusedStatementsReturnNothing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QString>("error");
        QTest::newRow("rejected by the database") << QStringLiteral("SELECT id FROM public.nao_existe") << false << "nao_existe";
        // SEL and ten more columns exceed the nine allowed.
        QTest::newRow("ten columns") << QStringLiteral("SELECT 0 AS sel, 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j")
                                     << true << "no máximo 9 colunas além de SEL; a consulta tem 10";
        // kPlain starts with ID, but multi-selection requires SEL as the first column.
        QTest::newRow("multi-selection without SEL") << kPlain << true << "deve ser SEL";
    }
    void refusedStatementsReturnNothing()
    {
        QFETCH(QString, sql);
        QFETCH(bool, multi);
        QFETCH(QString, error);
        dialog_->parametrosPesquisa.Sql = sql;
        dialog_->parametrosPesquisa.utilizaMultiplasSelecao = multi;
        bool shown = true;
        const auto list = open([] {}, &shown);
        // Each refusal reports one error, never shows the dialog, returns null and still resets
        // the parameters.
        QVERIFY(!list);
        QVERIFY(!shown);
        QCOMPARE(seams_->errors.size(), 1);
        QVERIFY2(seams_->errors.first().contains(error), qPrintable(seams_->errors.first()));
        QVERIFY(sameAsDefaults(dialog_->parametrosPesquisa));
    }

    void nineColumnsAreShown()
    {
        TF_PesquisaGlobal5Report& d = *dialog_;
        // Eight data columns plus ativo make nine after SEL, the most allowed; ativo is hidden, so
        // captions run from A to H.
        d.parametrosPesquisa.Sql = QStringLiteral(
            "SELECT 0 AS sel, 'x' a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 1 ativo UNION ALL "
            "SELECT 0, 'y', 2, 3, 4, 5, 6, 7, 8, 1");
        d.parametrosPesquisa.utilizaMultiplasSelecao = true;
        QStringList captions;
        const auto list = open([&] {
            captions = visibleCaptions(d);
            d.btnSelecionarTodos->click();
            d.B_OK->click();
        });
        QCOMPARE(captions, (QStringList{ "", "A", "B", "C", "D", "E", "F", "G", "H" }));
        QVERIFY(list);
        // Both rows are ticked; each returns its first column after SEL.
        QCOMPARE(*list, (QStringList{ "x", "y" }));
    }
};

// QTEST_MAIN, since the dialogs need a widget application.
QTEST_MAIN(ReportLookupTest)
#include "report_lookup_test.moc"
