// The internal label main window against a database cloned from the template, with a small
// plant of its own: one line with quantity control, production orders on a fixed date (open,
// closed, not released), items with primary and secondary layouts, a sales-order item with
// label art, print runs with and without individual labels.
#include "labels/U_ImpressaoEtiquetaInterna.h"

#include "platform/PrivateFiles.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// Matches every date in kFixture. openOnFixtureDay puts each test on this day.
const QDate kDay(2031, 5, 20);

// Company 901 with lines 9001 (quantity control on), 9002 (off) and an inactive one; the
// session user may work on all three and see the company.
//   O.P 9501 (released, planned 0.1 + 0.1):  item 9601 without order, layouts 9201 / 9202
//                                            item 9602 of sales-order item 9451 (layout 9203)
//   O.P 9502 (released, planned 3):          item 9603, product factor 1.5, individual labels
//                                            item 9608 with the same primary and secondary layout
//                                            item 9611 the same, its product demanding labels
//   O.P 9503 closed, O.P 9504 not released, O.P 9506 at 08:00 of the same day,
//   O.P 9507 on line 9002, O.P 9508 and 9509 planning 10.001 and 10.0005.
const char* const kFixture = R"SQL(
INSERT INTO velox_fis.empresa (codigo_empresa, razao_social, uf, sif) VALUES (901, 'Frigorífico Teste', 'SP', '901');
INSERT INTO velox.usuario_empresa (usuario, codigo_empresa) VALUES (upper(session_user), 901)
  ON CONFLICT DO NOTHING;
INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, ativar_controle_qtd_etq_int)
VALUES (9001, 901, 'AAA Desossa Teste', 1, 1), (9002, 901, 'AAB Sem Controle', 1, NULL),
       (9003, 901, 'AAA Inativa', 0, 1);
INSERT INTO velox_pcp.usuario_linha_producao (usuario, id_linha_producao)
VALUES (upper(session_user), 9001), (upper(session_user), 9002), (upper(session_user), 9003);

INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao, exige_etiqueta_interna,
                               fator_rastreabilidade_desossa)
VALUES (9101, 'T9101', 'Picanha teste', 0, NULL), (9102, 'T9102', 'Alcatra teste', 1, 1.5),
       (9103, 'T9103', 'Maminha teste', 0, NULL);
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao)
VALUES (9201, 'Interna primária'), (9202, 'Interna secundária'), (9203, 'Interna do pedido');
INSERT INTO velox_fis.pais (id_pais, descricao) VALUES (9301, 'Chile');
INSERT INTO velox_ven.ordem_venda (id_ordem_venda, codigo_empresa, numero_referencia_frigorifico, shipping_marks, pais_destino)
VALUES (9401, 901, 'CT-77', 'SM-9401', 9301);
INSERT INTO velox_ven.ordem_venda_item (id_ordem_venda_item, id_ordem_venda, sequencial_produto, layout_interna,
                                        etiqueta_interna, arquivo_etiqueta, nome_arquivo_etiqueta)
VALUES (9451, 9401, 9103, 9203, 'Etiqueta do pedido', '\x25504446000aff'::bytea, 'C:\arte\pedido 9451.pdf');

INSERT INTO velox_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, data_programacao, operacao, liberado, data_encerramento)
VALUES (9501, 9001, 901, '2031-05-20', 'P', 1, NULL),
       (9502, 9001, 901, '2031-05-20', 'P', 1, NULL),
       (9503, 9001, 901, '2031-05-20', 'P', 1, '2031-05-20 18:00'),
       (9504, 9001, 901, '2031-05-20', 'P', NULL, NULL),
       (9506, 9001, 901, '2031-05-20 08:00', 'P', 1, NULL),
       (9508, 9001, 901, '2031-05-20', 'P', 1, NULL),
       (9509, 9001, 901, '2031-05-20', 'P', 1, NULL),
       (9507, 9002, 901, '2031-05-20', 'P', 1, NULL);
INSERT INTO velox_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, quantidade)
VALUES (95011, 9501, 0.1), (95012, 9501, 0.1), (95021, 9502, 3), (95081, 9508, 10.001), (95091, 9509, 10.0005);
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_ordem_venda,
                                       id_layout_etq_interna, id_layout_etq_interna_sec, data_producao, dias_congelamento)
VALUES (9601, 9501, 9101, NULL, 9201, 9202, '2031-05-20 06:30', 3),
       (9602, 9501, 9103, 9401, 9201, NULL, '2031-05-20', NULL),
       (9603, 9502, 9102, NULL, 9201, NULL, '2031-05-20', NULL),
       (9608, 9502, 9101, NULL, 9201, 9201, '2031-05-20', NULL),
       (9611, 9502, 9102, NULL, 9201, 9201, '2031-05-20', NULL),
       (9604, 9503, 9101, NULL, 9201, NULL, '2031-05-20', NULL),
       (9605, 9504, 9101, NULL, 9201, NULL, '2031-05-20', NULL),
       (9606, 9506, 9101, NULL, 9201, NULL, '2031-05-20', NULL),
       (9607, 9507, 9101, NULL, 9201, NULL, '2031-05-20', NULL),
       (9609, 9508, 9101, NULL, 9201, NULL, '2031-05-20', NULL),
       (9610, 9509, 9101, NULL, 9201, NULL, '2031-05-20', NULL);

INSERT INTO velox_pcp.impressao_etiqueta_interna (id_impressao_etiqueta_interna, data, id_item_tabela_pcp,
                                                  quantidade_emitida, usuario_impressao, id_layout_exp, estacao_trabalho)
VALUES (9701, '2031-05-20 09:00', 9601, 5, 'ANA', 9201, 'WS1'),
       (9702, '2031-05-20 10:00', 9601, 1230, 'BIA', 9201, 'WS2'),
       (9703, '2031-05-20 11:00', 9601, 2, 'ANA', 9202, 'WS1'),
       (9704, '2031-05-20 12:00', 9603, 2, 'CAU', 9201, 'WS3'),
       (9705, '2031-05-20 13:00', 9606, 1, 'ANA', 9201, 'WS1');
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa) VALUES (9851, 'CX-0001');
INSERT INTO velox_pcp.etiqueta_interna (id_etiqueta_interna, id_item_tabela_pcp, codigo_barra, data_impressao,
                                        user_impressao, estacao_trabalho, id_impressao_etiqueta_interna,
                                        sequencial, id_lote_entrada)
VALUES (9801, 9603, '0000009603000T91020001', '2031-05-20 12:00:01', 'CAU', 'WS3', 9704, 1, 9851),
       (9802, 9603, '0000009603000T91020002', '2031-05-20 12:00:02', 'CAU', 'WS3', 9704, 2, NULL);
)SQL";

// One message the window presented, as captured by the presenter installed in init.
struct Shown {
    ui::Kind kind;
    QString text;
};

// Formats each schedule row's field as Text in row order, so whole columns can be compared as
// string lists.
QStringList column(const TF_ImpressaoEtiquetaInterna& w, const QString& field)
{
    QStringList out;
    for (int r = 0; r < w.scheduleCount(); ++r)
        out << formatCell(w.schedule(r, field), CellFormat::Text);
    return out;
}

} // namespace

// shown_ collects presented messages and errors_ collects exceptions passed to the error handler.
// cleanup fails the test if errors_ is not empty, so a test that expects an error clears errors_
// once it has checked it.
class MainWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before and cleanup after every test function. Each test therefore gets a
    // fresh database clone, the fixture, its own connection and a new window.
    void init();
    void cleanup();

    void demoPlantForItsOperator();
    void initialLineDateAndColumns();
    void scheduleRowsAndCounts_data();
    void scheduleRowsAndCounts();
    void rowFields();
    void historyUnderEachRow();
    void printedCountsShownWithThousandsSeparator();
    void lineAndDateChangesRefresh();
    void userWithoutLines();
    void ticksClearedByLocaliza();
    void selectionLimitedToFocusedRow();
    void detailTableTicksInMemory();
    void printRefusals_data();
    void printRefusals();
    void printRunRefreshesAndReturnsToItem();
    void reversalRefreshesAlsoAfterError();
    void imageUploadStoresEveryLayout();
    void labelArtWrittenAndOpened();
    void labelArtNamedLikeAModuleFile_data();
    void labelArtNamedLikeAModuleFile();
    void labelArtRefusals();

private:
    // Shows a window on the fixture's line 9001 and day.
    void openOnFixtureDay();
    // Returns the first row whose CHAVE matches, or -1 when none does. With the duplicated
    // 96119201 it returns the first of the twins.
    int rowOf(const QString& chave) const;
    void leaveDateField();

    std::unique_ptr<TestDb> testDb_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<TF_ImpressaoEtiquetaInterna> window_;
    QList<Shown> shown_;
    QStringList errors_;
};

// The fixture is loaded before the Database adopts the connection, and the session is set to
// company 901. The presenter answers Ok to every message so no dialog blocks. The window is
// published in F_ImpressaoEtiquetaInterna, which the print-run and reversal hooks read.
void MainWindowTest::init()
{
    testDb_ = std::make_unique<TestDb>();
    testDb_->exec(QString::fromUtf8(kFixture));
    database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database_->adopt(testDb_->connect());
    database_->execute(QStringLiteral("SELECT velox.pkg_velox_set_empresa(901)"));
    shown_.clear();
    errors_.clear();
    ui::setPresenter([this](ui::Kind kind, const QString&, const QString& text, ui::Buttons) {
        shown_.append({ kind, text });
        return ui::Answer::Ok;
    });
    ui::setErrorHandler([this](const std::exception& e) { errors_ << QString::fromUtf8(e.what()); });
    window_ = std::make_unique<TF_ImpressaoEtiquetaInterna>();
    F_ImpressaoEtiquetaInterna = window_.get();
}

// The window is destroyed first, and the hooks are reset before the database goes. Errors are
// checked only after teardown, so errors raised while closing count too. The last check requires
// destroying the window to have cleared the global pointer.
void MainWindowTest::cleanup()
{
    window_.reset();
    ui::setPresenter(nullptr);
    ui::setErrorHandler(nullptr);
    ui::setOpener(nullptr);
    database_.reset();
    testDb_.reset();
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));
    QVERIFY(!F_ImpressaoEtiquetaInterna);
}

// A TabFocusReason focus-out stands in for the user leaving the field, which is what makes the
// window reload. A PopupFocusReason focus-out does not, as lineAndDateChangesRefresh shows.
void MainWindowTest::leaveDateField()
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(window_->cxDateEdit1, &out);
}

// show() must come first: it fills the line selector, with 9001 current. Setting the date alone is
// not enough; the synthetic focus-out triggers the reload.
void MainWindowTest::openOnFixtureDay()
{
    window_->show();
    QCOMPARE(window_->currentLine(QStringLiteral("ID_LINHA_PRODUCAO")).toDouble(), 9001.0);
    window_->cxDateEdit1->setDate(kDay);
    leaveDateField();
}

int MainWindowTest::rowOf(const QString& chave) const
{
    for (int r = 0; r < window_->scheduleCount(); ++r)
        if (window_->schedule(r, QStringLiteral("CHAVE")).toString() == chave)
            return r;
    return -1;
}

// Reconnects as "operador" without calling pkg_velox_set_empresa, so the window works on that
// login's default company 1 and the demo data rather than the fixture plant.
void MainWindowTest::demoPlantForItsOperator()
{
    // The demo's operator, an ordinary login of the plant, on the session's default company.
    database_.reset();
    database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database_->adopt(testDb_->connect(QStringLiteral("operador")));
    window_->show();
    QVERIFY(window_->Combo_Empresa->count() > 0);
    QCOMPARE(window_->currentLine(QStringLiteral("CODIGO_EMPRESA")).toInt(), 1);
    QCOMPARE(window_->currentLine(QStringLiteral("CAMPO_ORDEM")).toInt(), 1);
    QVERIFY(window_->scheduleCount() > 0);
    QVERIFY(window_->historyCount() > 0);
    QVERIFY(window_->b_Imprimir->isEnabled());
    QCOMPARE(window_->currentScheduleRow(), 0);
}

// No date is set here, so the date field still shows today rather than kDay.
void MainWindowTest::initialLineDateAndColumns()
{
    window_->show();
    // Lines of the session's company first, by description; the inactive line is not offered.
    QCOMPARE(window_->Combo_Empresa->currentText(), QStringLiteral("AAA Desossa Teste"));
    QCOMPARE(window_->Combo_Empresa->itemText(1), QStringLiteral("AAB Sem Controle"));
    QCOMPARE(window_->Combo_Empresa->findText(QStringLiteral("AAA Inativa")), -1);
    QCOMPARE(window_->currentLine(QStringLiteral("PERMITE_INF_PAR_AD_IMP_EQ_INT")).toInt(), 1);
    QCOMPARE(window_->cxDateEdit1->date(), QDate::currentDate());
    QCOMPARE(window_->cxDateEdit1->displayFormat(), QStringLiteral("dd/MM/yyyy"));

    // Planned labels are shown only for a line with quantity control.
    const int planned = ScheduleModel::columnOf(QStringLiteral("QTDE_ETIQUETA_PREVISTA"));
    QVERIFY(!window_->cxGrid1->isColumnHidden(planned));
    window_->Combo_Empresa->setCurrentIndex(1);
    QVERIFY(window_->cxGrid1->isColumnHidden(planned));
    QCOMPARE(window_->currentLine(QStringLiteral("ATIVAR_CONTROLE_QTD_ETQ_INT")).toInt(), 0);
}

// CHAVE is the item id followed by the layout id; "96019202" is item 9601 on layout 9202. Printed
// counts add the run quantities per layout: 5 + 1230 = 1235 for 9201 and 2 for 9202. "exige" comes
// from the product, which is 1 for product 9102 in the fixture.
void MainWindowTest::scheduleRowsAndCounts_data()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("planned");
    QTest::addColumn<QString>("exige");

    // 0.1 + 0.1 planned, factor 1: 0.699 → 1; 3 × 1.5 = 4.5 + 0.499 → 5; no plan: 0.
    QTest::newRow("primary layout") << "96019201"
                                    << "9201"
                                    << "1235"
                                    << "1"
                                    << "0";
    QTest::newRow("secondary layout, own count") << "96019202"
                                                 << "9202"
                                                 << "2"
                                                 << "1"
                                                 << "0";
    // Item 9602 lists 9201 as its own primary layout, but its sales-order item's layout 9203 takes
    // its place.
    QTest::newRow("sales-order layout") << "96029203"
                                        << "9203"
                                        << ""
                                        << "1"
                                        << "0";
    QTest::newRow("factor 1.5") << "96039201"
                                << "9201"
                                << "2"
                                << "5"
                                << "1";
    // Item 9608 has planned 3 because its product has no factor: 3 + 0.499 = 3.499 rounds to 3.
    QTest::newRow("same secondary listed once") << "96089201"
                                                << "9201"
                                                << ""
                                                << "3"
                                                << "0";
    QTest::newRow("same secondary, labels demanded: twice") << "96119201"
                                                            << "9201"
                                                            << ""
                                                            << "5"
                                                            << "1";
    QTest::newRow("closed order") << "96049201"
                                  << "9201"
                                  << ""
                                  << "0"
                                  << "0";
    // 10.001 + 0.499 = 10.5 rounds away from zero; 10.0005 stays 10.
    QTest::newRow("fraction of 0.001") << "96099201"
                                       << "9201"
                                       << ""
                                       << "11"
                                       << "0";
    QTest::newRow("fraction under 0.001") << "96109201"
                                          << "9201"
                                          << ""
                                          << "10"
                                          << "0";
}

// Eleven rows are expected. The closed order 9503 and the unreleased order 9504 are still listed;
// printing from them is refused later, in printRefusals.
void MainWindowTest::scheduleRowsAndCounts()
{
    QFETCH(QString, chave);
    QFETCH(QString, layout);
    QFETCH(QString, printed);
    QFETCH(QString, planned);
    QFETCH(QString, exige);
    openOnFixtureDay();

    // By production order, then CHAVE as text; the order at 08:00 and the other line are absent.
    QCOMPARE(column(*window_, QStringLiteral("CHAVE")),
        QStringList({ "96019201", "96019202", "96029203", "96039201", "96089201", "96119201", "96119201",
            "96049201", "96059201", "96099201", "96109201" }));
    // rowOf finds the first of the 96119201 twins, which the final check relies on.
    const int row = rowOf(chave);
    QVERIFY(row >= 0);
    auto text = [&](const char* field) {
        return formatCell(window_->schedule(row, QString::fromLatin1(field)), CellFormat::Text);
    };
    QCOMPARE(text("ID_LAYOUT_ETQ_INTERNA"), layout);
    QCOMPARE(text("QTDE_ETIQUETA_IMPRESSAS"), printed);
    QCOMPARE(text("QTDE_ETIQUETA_PREVISTA"), planned);
    QCOMPARE(text("EXIGE_ETIQUETA_INTERNA"), exige);
    // Twins differ only in the demand: the demanding (primary) row comes first.
    if (chave == QLatin1String("96119201"))
        QCOMPARE(formatCell(
                     window_->schedule(row + 1, QStringLiteral("EXIGE_ETIQUETA_INTERNA")), CellFormat::Text),
            QStringLiteral("0"));
}

// Every field here is formatted as Date. Plain values come out unchanged, and dates show their
// time unless it is midnight.
void MainWindowTest::rowFields()
{
    openOnFixtureDay();
    auto text = [this](const char* chave, const char* field) {
        return formatCell(window_->schedule(rowOf(QString::fromLatin1(chave)), QString::fromLatin1(field)),
            CellFormat::Date);
    };
    // Sales-order item: order, country, the item's label text and art; the primary layout is the
    // sales-order item's.
    QCOMPARE(text("96029203", "CONTRATO"), QStringLiteral("CT-77"));
    QCOMPARE(text("96029203", "SHIPPING_MARKS"), QStringLiteral("SM-9401"));
    QCOMPARE(text("96029203", "DESC_PAIS"), QStringLiteral("Chile"));
    QCOMPARE(text("96029203", "OBSERVACAO"), QStringLiteral("Etiqueta do pedido"));
    QCOMPARE(text("96029203", "ID_ORDEM_VENDA_ITEM"), QStringLiteral("9451"));
    QCOMPARE(text("96029203", "LAYOUT_INTERNA"), QStringLiteral("9203"));
    QCOMPARE(text("96029203", "DESCRICAO_ETIQUETA"), QStringLiteral("Interna do pedido"));
    // Secondary layout row: its own description, the primary layout kept in LAYOUT_INTERNA.
    QCOMPARE(text("96019202", "LAYOUT_INTERNA"), QStringLiteral("9201"));
    QCOMPARE(text("96019202", "OBSERVACAO"), QStringLiteral("Interna secundária"));
    QCOMPARE(text("96019202", "CONTRATO"), QString());
    // Label date falls back to the production date; freezing counts from its date part.
    QCOMPARE(text("96019202", "DATA"), QStringLiteral("20/05/2031 06:30:00"));
    QCOMPARE(text("96019202", "DATA_CONGELAMENTO"), QStringLiteral("23/05/2031"));
    QCOMPARE(text("96049201", "DATA_ENCERRAMENTO"), QStringLiteral("20/05/2031 18:00:00"));
    // The unreleased order keeps a null LIBERADO rather than 0.
    QVERIFY(window_->schedule(rowOf(QStringLiteral("96059201")), QStringLiteral("LIBERADO")).isNull());
}

// For runs without individual labels, ID_ETIQUETA_INTERNA holds the run's id: 9702 and 9701 are
// ids from impressao_etiqueta_interna.
void MainWindowTest::historyUnderEachRow()
{
    openOnFixtureDay();
    auto history = [this](const QString& chave, const char* field) {
        QStringList out;
        for (int h : window_->historyRowsOf(rowOf(chave)))
            out << formatCell(window_->history(h, QString::fromLatin1(field)), CellFormat::Text);
        return out;
    };
    // Newest first; a run without individual labels is one row with its quantity.
    QCOMPARE(history("96019201", "ID_ETIQUETA_INTERNA"), QStringList({ "9702", "9701" }));
    QCOMPARE(history("96019201", "QUANTIDADE_EMITIDA"), QStringList({ "1230", "5" }));
    QCOMPARE(history("96019202", "ID_ETIQUETA_INTERNA"), QStringList({ "9703" }));
    // A run with individual labels: one row per label, quantity 1, bar code and box.
    QCOMPARE(history("96039201", "ID_ETIQUETA_INTERNA"), QStringList({ "9802", "9801" }));
    QCOMPARE(history("96039201", "QUANTIDADE_EMITIDA"), QStringList({ "1", "1" }));
    QCOMPARE(history("96039201", "CODIGO_BARRA"),
        QStringList({ "0000009603000T91020002", "0000009603000T91020001" }));
    // Only label 9801 has an entry lot, 9851, so 9802's box is empty.
    QCOMPARE(history("96039201", "NUMERO_CAIXA"), QStringList({ "", "CX-0001" }));
    QCOMPARE(history("96039201", "ID_IMPRESSAO_ETIQUETA_INTERNA"), QStringList({ "9704", "9704" }));
    QCOMPARE(history("96029203", "ID_ETIQUETA_INTERNA"), QStringList());
    // The history compares the date part of the schedule: the order at 08:00 is there too.
    QCOMPARE(window_->historyCount(), 6);
    QCOMPARE(formatCell(window_->history(5, QStringLiteral("CHAVE")), CellFormat::Text),
        QStringLiteral("96069201"));
    // Every history row starts unmarked.
    for (int h = 0; h < window_->historyCount(); ++h)
        QCOMPARE(window_->history(h, QStringLiteral("SELECIONADO")).toInt(), 0);
}

// schedule() returns the raw value, but the view's display role formats it, giving "1.235" for 5 +
// 1230.
void MainWindowTest::printedCountsShownWithThousandsSeparator()
{
    openOnFixtureDay();
    const QAbstractItemModel* model = window_->cxGrid1->model();
    const int row = rowOf(QStringLiteral("96019201"));
    const int printed = ScheduleModel::columnOf(QStringLiteral("QTDE_ETIQUETA_IMPRESSAS"));
    QCOMPARE(model->index(row, printed).data().toString(), QStringLiteral("1.235"));

    // The expanded row shows its history table; the quantity uses the same format.
    const QModelIndex parent = model->index(row, 0);
    window_->cxGrid1->expand(parent);
    // The expanded row's history table is the index widget on its first child, at column 0.
    auto* table = qobject_cast<QTableView*>(window_->cxGrid1->indexWidget(model->index(0, 0, parent)));
    QVERIFY(table);
    QCOMPARE(table->objectName(), QStringLiteral("cxGrid1DBTableView3"));
    QCOMPARE(table->model()->rowCount(), 2);
    // Column 3 is the quantity and column 1 the date. The newest run, 9702 at 10:00, comes first.
    QCOMPARE(table->model()->index(0, 3).data().toString(), QStringLiteral("1.230"));
    QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("20/05/2031 10:00:00"));
    QVERIFY(table->isColumnHidden(table->model()->columnCount() - 1));
}

void MainWindowTest::lineAndDateChangesRefresh()
{
    openOnFixtureDay();
    QCOMPARE(window_->scheduleCount(), 11);
    QVERIFY(window_->b_Imprimir->isEnabled());

    // Another line picked in the selector: its own schedule.
    window_->Combo_Empresa->setCurrentIndex(1);
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the test
    // emits it by hand to drive the reload.
    Q_EMIT window_->Combo_Empresa->activated(1);
    QCOMPARE(column(*window_, QStringLiteral("CHAVE")), QStringList({ "96079201" }));

    // A date without schedule, then leaving the field: both lists empty, printing disabled.
    window_->cxDateEdit1->setDate(kDay.addDays(1));
    leaveDateField();
    QCOMPARE(window_->scheduleCount(), 0);
    QCOMPARE(window_->historyCount(), 0);
    QVERIFY(!window_->b_Imprimir->isEnabled());
    QVERIFY(!window_->hasCurrentSchedule());

    // Focus leaving for a pop-up (the calendar) does not count as leaving the field.
    window_->cxDateEdit1->setDate(kDay);
    // The date is back on kDay, yet the schedule stays empty: the popup focus-out does not reload.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(window_->cxDateEdit1, &popup);
    QCOMPARE(window_->scheduleCount(), 0);
}

// With no lines for the user, the combo and lists stay empty. Leaving the date field must neither
// fill the schedule nor raise an error, which cleanup checks.
void MainWindowTest::userWithoutLines()
{
    testDb_->exec(
        QStringLiteral("DELETE FROM velox_pcp.usuario_linha_producao WHERE usuario = upper(session_user)"));
    window_->show();
    QCOMPARE(window_->Combo_Empresa->count(), 0);
    QVERIFY(window_->currentLine(QStringLiteral("ID_LINHA_PRODUCAO")).isNull());
    QCOMPARE(window_->scheduleCount(), 0);
    QCOMPARE(window_->historyCount(), 0);
    QVERIFY(!window_->b_Imprimir->isEnabled());
    window_->cxDateEdit1->setDate(kDay);
    leaveDateField();
    QCOMPARE(window_->scheduleCount(), 0);
}

void MainWindowTest::ticksClearedByLocaliza()
{
    openOnFixtureDay();
    // Item 9601 is row 0, and select all marks its two history rows, 9702 and 9701.
    window_->locateItem(9601.0);
    window_->b_SelecionarTodos->click();
    QCOMPARE(int(window_->markedHistory().size()), 2);
    window_->b_Localiza->click();
    QCOMPARE(int(window_->markedHistory().size()), 0);
    QCOMPARE(window_->currentScheduleRow(), 0);
}

// markedHistory follows history order, so 9703 under the earlier row 96019202 comes before 9603's
// labels. After 9802 is unmarked and the selection inverted, only 9802 of the focused row stays
// marked.
void MainWindowTest::selectionLimitedToFocusedRow()
{
    openOnFixtureDay();
    // Marks under another row must survive the buttons of this one.
    window_->setHistoryMark(window_->historyRowsOf(rowOf(QStringLiteral("96019202"))).first(), 1);
    QVERIFY(window_->locateItem(9603.0));
    const int focused = window_->currentScheduleRow();
    QCOMPARE(focused, rowOf(QStringLiteral("96039201")));

    auto marked = [this] {
        QStringList ids;
        for (const HistoryRow& r : window_->markedHistory())
            ids << formatCell(r.value(QStringLiteral("ID_ETIQUETA_INTERNA")), CellFormat::Text);
        return ids;
    };
    window_->b_SelecionarTodos->click();
    QCOMPARE(marked(), QStringList({ "9703", "9802", "9801" }));
    QCOMPARE(window_->currentScheduleRow(), focused);

    window_->setHistoryMark(window_->historyRowsOf(focused).first(), 0);
    window_->b_InverterSelecao->click();
    QCOMPARE(marked(), QStringList({ "9703", "9802" }));

    window_->b_DesmarcarTodos->click();
    QCOMPARE(marked(), QStringList({ "9703" }));
    QCOMPARE(window_->currentScheduleRow(), focused);

    // What the reversal reads of a marked row.
    const HistoryRow row = window_->markedHistory().front();
    QCOMPARE(row.value(QStringLiteral("ID_IMPRESSAO_ETIQUETA_INTERNA")).toDouble(), 9703.0);
    QCOMPARE(row.value(QStringLiteral("id_item_tabela_pcp")).toDouble(), 9601.0);
    QCOMPARE(row.value(QStringLiteral("USUARIO_IMPRESSAO")).toString(), QStringLiteral("ANA"));
    QCOMPARE(row.value(QStringLiteral("ID_LAYOUT_EXP")).toDouble(), 9202.0);
    QCOMPARE(row.value(QStringLiteral("QUANTIDADE_EMITIDA")).toDouble(), 2.0);
    QCOMPARE(row.value(QStringLiteral("DATA")).toDateTime(), QDateTime(kDay, QTime(11, 0)));
}

// Column 0 of the history table is a checkbox and the data columns are read-only. Row 1 is 9801,
// because the newest label comes first.
void MainWindowTest::detailTableTicksInMemory()
{
    openOnFixtureDay();
    QAbstractItemModel* model = window_->cxGrid1->model();
    const QModelIndex parent = model->index(rowOf(QStringLiteral("96039201")), 0);
    window_->cxGrid1->expand(parent);
    auto* table = qobject_cast<QTableView*>(window_->cxGrid1->indexWidget(model->index(0, 0, parent)));
    QVERIFY(table);
    QAbstractItemModel* detail = table->model();
    QVERIFY(detail->flags(detail->index(0, 0)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(detail->flags(detail->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(detail->setData(detail->index(1, 0), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(int(window_->markedHistory().size()), 1);
    QCOMPARE(
        window_->markedHistory().front().value(QStringLiteral("ID_ETIQUETA_INTERNA")).toDouble(), 9801.0);

    // Marks made through the window show in an open table.
    window_->locateItem(9603.0);
    window_->b_InverterSelecao->click();
    QCOMPARE(detail->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(detail->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
}

// Item 9604 is on the closed order 9503 and item 9605 on the unreleased order 9504. The second
// message names 9504, the tabela_pcp id.
void MainWindowTest::printRefusals_data()
{
    QTest::addColumn<double>("item");
    QTest::addColumn<QString>("message");
    QTest::newRow("production closed") << 9604.0
                                       << QStringLiteral("A OP já está com a Produção Encerrada! Não é "
                                                         "possível fazer impressão das etiquetas internas!");
    QTest::newRow("order not released")
        << 9605.0
        << QStringLiteral(
               "Não é possível iniciar a impressão da etiqueta interna pois a Ordem Produção (9504) ainda "
               "não foi liberada para iniciar os processos de produção!");
}

void MainWindowTest::printRefusals()
{
    QFETCH(double, item);
    QFETCH(QString, message);
    openOnFixtureDay();
    int opened = 0;
    // The hook only counts calls, so opened = 0 proves the refusal comes before the print window.
    window_->showPrintRun = [&opened] { ++opened; };
    // A mark is set before printing so the test can check that a refusal keeps it.
    window_->setHistoryMark(0, 1);
    QVERIFY(window_->locateItem(item));
    window_->b_Imprimir->click();
    QCOMPARE(shown_.size(), 1);
    QVERIFY(shown_.front().kind == ui::Kind::Error);
    QCOMPARE(shown_.front().text, message);
    QCOMPARE(opened, 0);
    // Nothing else changed: same row, marks kept.
    QCOMPARE(window_->currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble(), item);
    QCOMPARE(int(window_->markedHistory().size()), 1);
}

void MainWindowTest::printRunRefreshesAndReturnsToItem()
{
    openOnFixtureDay();
    // The print run reads the current rows, records a run and moves the list elsewhere.
    QStringList read;
    // Like the real print window, the hook reads the window through the global pointer. It records
    // a run of 10 for 9603 and leaves the list on 9601.
    window_->showPrintRun = [&] {
        TF_ImpressaoEtiquetaInterna* w = F_ImpressaoEtiquetaInterna;
        read << formatCell(w->currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")), CellFormat::Text)
             << formatCell(w->currentSchedule(QStringLiteral("ID_LAYOUT_ETQ_INTERNA")), CellFormat::Text)
             << formatCell(w->currentLine(QStringLiteral("CODIGO_EMPRESA")), CellFormat::Text);
        testDb_->exec(QStringLiteral(
            "INSERT INTO velox_pcp.impressao_etiqueta_interna (data, id_item_tabela_pcp, quantidade_emitida, "
            "usuario_impressao, id_layout_exp, estacao_trabalho) "
            "VALUES ('2031-05-20 14:00', 9603, 10, 'DUDA', 9201, 'WS4')"));
        w->locateItem(9601.0);
    };
    QVERIFY(window_->locateItem(9603.0));
    window_->b_Imprimir->click();
    QCOMPARE(read, QStringList({ "9603", "9201", "901" }));
    // After the window closed the current item is the one the run left; the list is reloaded
    // and goes back to it.
    QCOMPARE(window_->currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble(), 9601.0);
    QVERIFY(window_->locateItem(9603.0));
    // 2 from run 9704 plus the new 10 gives 12, which proves the list was reloaded.
    QCOMPARE(window_->currentSchedule(QStringLiteral("QTDE_ETIQUETA_IMPRESSAS")).toDouble(), 12.0);
    QVERIFY(shown_.isEmpty());

    // A print run that ends with an error leaves the lists as they are.
    window_->b_SelecionarTodos->click();
    // The exception reaches errors_ through the error handler rather than escaping click(). The
    // three marks under 9603 are 9802, 9801 and the new run's single row, and no reload clears
    // them.
    window_->showPrintRun = [] { throw std::runtime_error("print run failed"); };
    window_->b_Imprimir->click();
    QCOMPARE(errors_, QStringList({ "print run failed" }));
    errors_.clear();
    QCOMPARE(int(window_->markedHistory().size()), 3);
    QCOMPARE(window_->currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble(), 9603.0);
}

// Unlike a failed print run, a reversal reloads even after its hook throws. The list returns to
// the remembered 9603 rather than 9601, where the hook left it.
void MainWindowTest::reversalRefreshesAlsoAfterError()
{
    openOnFixtureDay();
    QVERIFY(window_->locateItem(9603.0));
    window_->b_SelecionarTodos->click();
    int calls = 0;
    window_->showReversal = [&] {
        ++calls;
        TF_ImpressaoEtiquetaInterna* w = F_ImpressaoEtiquetaInterna;
        QCOMPARE(int(w->markedHistory().size()), 2);
        testDb_->exec(
            QStringLiteral("DELETE FROM velox_pcp.etiqueta_interna WHERE id_etiqueta_interna = 9801"));
        w->locateItem(9601.0);
        throw std::runtime_error("reversal failed");
    };
    window_->btnEstornar->click();
    QCOMPARE(calls, 1);
    QCOMPARE(errors_, QStringList({ "reversal failed" }));
    errors_.clear();
    // Reloaded (ticks gone, the reversed label gone) and back on the remembered item.
    QCOMPARE(window_->currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble(), 9603.0);
    QCOMPARE(int(window_->markedHistory().size()), 0);
    // Only 9802 is left of run 9704 after 9801 was deleted.
    QCOMPARE(window_->historyRowsOf(window_->currentScheduleRow()).size(), 1);
}

void MainWindowTest::imageUploadStoresEveryLayout()
{
    openOnFixtureDay();
    auto keyList = [this] {
        db::Query q(QStringLiteral("Data_Base"),
            QStringLiteral("SELECT numero FROM velox.clausula_in WHERE chave = 99 ORDER BY numero"));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << formatCell(q.field(QStringLiteral("NUMERO")).value(), CellFormat::Text);
        return out;
    };
    // The list already holds number 1, so seeing exactly 9201, 9202 and 9203 shows it is replaced,
    // not added to. These are the distinct layouts of the whole schedule, ascending.
    database_->execute(QStringLiteral("INSERT INTO velox.clausula_in (chave, numero) VALUES (99, 1)"));
    QStringList seen;
    window_->showImageUpload = [&] { seen = keyList(); };
    // From the last row the whole schedule still counts.
    window_->locateItem(9605.0);
    window_->setHistoryMark(0, 1);
    window_->btnCarregarGRF->click();
    QCOMPARE(seen, QStringList({ "9201", "9202", "9203" }));
    QCOMPARE(window_->currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble(), 9605.0);
    // No refresh afterwards.
    QCOMPARE(int(window_->markedHistory().size()), 1);

    // Lists dropped by a new connection: the schedule is read again first.
    window_->closeLists();
    seen.clear();
    window_->btnCarregarGRF->click();
    QCOMPARE(seen, QStringList({ "9201", "9202", "9203" }));
    QVERIFY(errors_.isEmpty());
}

// The current folder is switched to a temporary one, so a file written under the stored name would
// land there and show up. It is restored right after the click, before the comparisons that could
// end the test.
void MainWindowTest::labelArtWrittenAndOpened()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QList<QUrl> opened;
    ui::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    openOnFixtureDay();

    // A row without a sales-order item: nothing happens.
    QVERIFY(window_->locateItem(9601.0));
    window_->b_ConsultaEtiqueta->click();
    QVERIFY(opened.isEmpty());

    // The art lands in the private folder under a name of our own with the stored name's
    // extension, replacing the art shown before; a file of the stored name in the current
    // folder is left alone.
    const QString path = app::privateFolder() + QStringLiteral("/arte_etiqueta_9451.pdf");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The old content is longer than the new art, so a write that did not truncate would leave
    // extra bytes and fail the comparison below.
    old.write("older and longer content");
    old.close();
    const QString stored = QDir(dir.path()).filePath(QStringLiteral("pedido 9451.pdf"));
    QFile same(stored);
    QVERIFY(same.open(QIODevice::WriteOnly));
    same.write("the operator's own");
    same.close();
    QVERIFY(window_->locateItem(9602.0));
    window_->b_ConsultaEtiqueta->click();
    QDir::setCurrent(previous);
    QCOMPARE(opened, QList<QUrl>({ QUrl::fromLocalFile(path) }));
    QFile art(path);
    QVERIFY(art.open(QIODevice::ReadOnly));
    // The length 7 is given explicitly because the content contains a zero byte, which would end
    // the literal early as a C string.
    QCOMPARE(art.readAll(), QByteArray("%PDF\x00\n\xff", 7));
    QVERIFY(same.open(QIODevice::ReadOnly));
    QCOMPARE(same.readAll(), QByteArray("the operator's own"));
    QVERIFY(shown_.isEmpty());
    QFile::remove(path);
}

// A stored name that is a file the module reads (the port selection, the log) or an extension
// that would pick another program changes nothing of the station: the art gets our own name.
void MainWindowTest::labelArtNamedLikeAModuleFile_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::newRow("port selection") << "PORT.INI"
                                    << "arte_etiqueta_9451";
    QTest::newRow("module log") << "etiqueta_interna.log"
                                << "arte_etiqueta_9451";
    QTest::newRow("a program") << "arte.sh"
                               << "arte_etiqueta_9451";
    QTest::newRow("an image keeps its type") << "Arte.PNG"
                                             << "arte_etiqueta_9451.png";
}

void MainWindowTest::labelArtNamedLikeAModuleFile()
{
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    QFile own(QDir(dir.path()).filePath(stored));
    QVERIFY(own.open(QIODevice::WriteOnly));
    // The decoy file's content is written so that any overwrite of it would show.
    own.write("PORTA: LPT1\r\n");
    own.close();
    QList<QUrl> opened;
    ui::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    openOnFixtureDay();
    QVERIFY(window_->locateItem(9602.0));
    testDb_->exec(QStringLiteral("UPDATE velox_ven.ordem_venda_item SET nome_arquivo_etiqueta = '%1' "
                                 "WHERE id_ordem_venda_item = 9451")
                      .arg(stored));
    window_->b_ConsultaEtiqueta->click();
    QDir::setCurrent(previous);
    QVERIFY(own.open(QIODevice::ReadOnly));
    QCOMPARE(own.readAll(), QByteArray("PORTA: LPT1\r\n"));
    // The decoy must be the only file in the current folder afterwards.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { stored });
    const QString path = app::privateFolder() + QLatin1Char('/') + written;
    QCOMPARE(opened, QList<QUrl>({ QUrl::fromLocalFile(path) }));
    QVERIFY(shown_.isEmpty());
    QFile::remove(path);
}

// An empty name, a name that is only a folder, and "../.." each count as no file name. Each gets
// the message, the opener is never called, and nothing is written to the current folder.
void MainWindowTest::labelArtRefusals()
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    int opened = 0;
    ui::setOpener([&opened](const QUrl&) {
        ++opened;
        return true;
    });
    openOnFixtureDay();
    QVERIFY(window_->locateItem(9602.0));
    for (const char* name : { "", "C:\\arte\\", "../.." }) {
        testDb_->exec(QStringLiteral("UPDATE velox_ven.ordem_venda_item SET nome_arquivo_etiqueta = '%1' "
                                     "WHERE id_ordem_venda_item = 9451")
                          .arg(QString::fromLatin1(name)));
        // Messages are cleared for each name, so every pass checks exactly one message.
        shown_.clear();
        window_->b_ConsultaEtiqueta->click();
        QCOMPARE(shown_.size(), 1);
        QCOMPARE(shown_.front().text, QStringLiteral("Nome do arquivo da etiqueta não informado!"));
    }
    QDir::setCurrent(previous);
    QCOMPARE(opened, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
}

// With QtWidgets in use, QTEST_MAIN builds a QApplication, which the window and
// QApplication::sendEvent need.
QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
