// The reversal window against a database cloned from the template, with a small plant of its
// own: one schedule item and print records with and without individual labels, one label
// already boxed.
#include "labels/U_ImpressaoEtiquetaInternaJustificativa.h"

#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"
#include "support/TestDb.h"
#include "ui/ModalWatcher.h"

#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

// Tests the label-reversal justification window against a fresh database clone with its own
// fixture loaded. init installs a presenter hook and an error hook: the presenter records every
// message and answers confirmations from confirmation_, and the error hook collects exception
// messages. Each test opens the window over a ListRows list, types a justification and presses
// "&Ok" through confirm(). It then checks the recorded messages, the window's visibility, the row
// marks and the database state through scalar queries. cleanup tears the window down before the
// list, the hooks and the database.
const QDate kDay(2031, 5, 20);

//   record 9701: 5 issued, no labels (a print-record row)
//   record 9702: 3 issued, labels 9811, 9812, 9813
//   record 9703: 3 issued, labels 9821 (A), 9822 (B, boxed in lot 9851), 9823 (C)
//   record 9822: 2 issued, no labels; its id is also the boxed label's id
const char* const kFixture = R"SQL(
DELETE FROM velox_pcp.etiqueta_interna_estorno;
INSERT INTO velox_fis.empresa (codigo_empresa, razao_social, uf, sif) VALUES (901, 'Frigorífico Teste', 'SP', '901');
INSERT INTO velox.usuario_empresa (usuario, codigo_empresa) VALUES (upper(session_user), 901)
  ON CONFLICT DO NOTHING;
INSERT INTO velox_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, ativar_controle_qtd_etq_int)
VALUES (9001, 901, 'AAA Linha Teste', 1, 0);
INSERT INTO velox_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES (upper(session_user), 9001);
INSERT INTO velox_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES (9101, 'T9101', 'Picanha teste');
INSERT INTO velox_ven.layout_exp (id_layout_exp, descricao) VALUES (9201, 'Interna teste');
INSERT INTO velox_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, codigo_empresa, data_programacao, operacao, liberado)
VALUES (9501, 9001, 901, '2031-05-20', 'P', 1);
INSERT INTO velox_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_layout_etq_interna, data_producao)
VALUES (9601, 9501, 9101, 9201, '2031-05-20');
INSERT INTO velox_pcp.impressao_etiqueta_interna (id_impressao_etiqueta_interna, data, id_item_tabela_pcp,
                                                  quantidade_emitida, usuario_impressao, id_layout_exp, estacao_trabalho)
VALUES (9701, '2031-05-20 09:00', 9601, 5, 'ANA', 9201, 'WS1'),
       (9702, '2031-05-20 10:00', 9601, 3, 'BIA', 9201, 'WS2'),
       (9703, '2031-05-20 11:00', 9601, 3, 'CAU', 9201, 'WS3'),
       (9822, '2031-05-20 12:00', 9601, 2, 'DUDA', 9201, 'WS4');
INSERT INTO velox_pcp.lote_entrada (id_lote_entrada, numero_caixa) VALUES (9851, 'CX-0001');
INSERT INTO velox_pcp.etiqueta_interna (id_etiqueta_interna, id_item_tabela_pcp, codigo_barra, data_impressao,
                                        user_impressao, estacao_trabalho, id_impressao_etiqueta_interna,
                                        sequencial, id_lote_entrada)
VALUES (9811, 9601, '0000009601000T91010001', '2031-05-20 10:00:01', 'BIA', 'WS2', 9702, 1, NULL),
       (9812, 9601, '0000009601000T91010002', '2031-05-20 10:00:02', 'BIA', 'WS2', 9702, 2, NULL),
       (9813, 9601, '0000009601000T91010003', '2031-05-20 10:00:03', 'BIA', 'WS2', 9702, 3, NULL),
       (9821, 9601, '0000009601000T91010004', '2031-05-20 11:00:01', 'CAU', 'WS3', 9703, 4, NULL),
       (9822, 9601, '0000009601000T91010005', '2031-05-20 11:00:02', 'CAU', 'WS3', 9703, 5, 9851),
       (9823, 9601, '0000009601000T91010006', '2031-05-20 11:00:03', 'CAU', 'WS3', 9703, 6, NULL);
)SQL";

// Expected message texts, compared verbatim with what the presenter hook records, so any change of
// wording in the window has to be made here too.
const QString kLengthWarning
    = QStringLiteral("É Necessário informar uma justificativa maior que quinze caracteres!");
const QString kNothingMarked = QStringLiteral("É necessário selecionar pelo menos um registro!");
const QString kBoxed = QStringLiteral(
    "Não é possível estornar a impressão pois já foram geradas etiquetas testeiras para esse item!");
const QString kConfirm = QStringLiteral("Deseja estornar estas etiquetas?");
const QString kJustification = QStringLiteral("Etiqueta impressa em duplicidade");

// Builds a marked print-record row whose label id and print id are both the record id, with the
// item and layout ids the fixture uses; an unparsable time string gives an invalid QDateTime.
ReversalRow recordRow(qlonglong record, double quantity, const QString& at, const QString& user)
{
    ReversalRow r;
    r.selecionado = 1;
    r.idEtiquetaInterna = record;
    r.idImpressaoEtiquetaInterna = record;
    r.idItemTabelaPcp = 9601;
    r.data = QDateTime::fromString(at, Qt::ISODate);
    r.usuarioImpressao = user;
    r.quantidadeEmitida = quantity;
    r.idLayoutExp = 9201;
    return r;
}

// Reuses recordRow with quantity 1, since each label stands for one issued unit, then overrides
// the label id so it differs from the record id.
ReversalRow labelRow(qlonglong label, qlonglong record, const QString& at, const QString& user)
{
    ReversalRow r = recordRow(record, 1, at, user);
    r.idEtiquetaInterna = label;
    return r;
}

// The label list as the window sees it; onClear runs when the window unticks a row.
class ListRows : public ReversalRows {
public:
    // The list the window reads; tests also write selecionado directly to untick a row between
    // presses.
    std::vector<ReversalRow> rows;
    // Optional; called after the mark is cleared, so the hook sees the row already unticked and
    // can sample the database between rows.
    std::function<void(int)> onClear;

    int count() const override { return int(rows.size()); }
    // Returns a copy, so the window can change a row only through clearMark.
    ReversalRow row(int i) const override { return rows[size_t(i)]; }
    void clearMark(int i) override
    {
        rows[size_t(i)].selecionado = 0;
        if (onClear)
            onClear(i);
    }
    // Snapshot of the marks in row order; for example {0, 1, 1} means only the first row was
    // reversed and unticked.
    QList<int> marks() const
    {
        QList<int> out;
        for (const ReversalRow& r : rows)
            out << r.selecionado;
        return out;
    }
};

// One message the presenter received; the title argument is dropped because no test checks it.
struct Shown {
    ui::Kind kind;
    QString text;
};

} // namespace

// Holds per-test state; QTest runs init before and cleanup after every slot, so each slot starts
// on an untouched fixture and empty message lists.
class JustificativaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void windowLayout();
    void justificationRule_data();
    void justificationRule();
    void confirmationRefused();
    void printRecordRowReversedWhole();
    void labelRowsEmptyTheirRecordOneByOne();
    void boxedLabelStopsTheWalk();
    void databaseErrorKeepsEarlierRows();
    void rowsGoneMeanwhileAreNotReversedAgain_data();
    void rowsGoneMeanwhileAreNotReversedAgain();
    void printRecordIdMatchingABoxedLabel();
    void logUserIsTheSessionUser();
    void fromTheMainWindow();

private:
    // A window over rows, with the justification typed and "&Ok" pressed.
    void confirm(const QString& text);
    void openWindow(std::vector<ReversalRow> rows);
    QString scalar(const QString& sql) { return testDb_->scalar(sql); }
    QStringList texts() const
    {
        QStringList out;
        for (const Shown& s : shown_)
            out << s.text;
        return out;
    }

    std::unique_ptr<TestDb> testDb_;
    std::unique_ptr<db::Database> database_;
    std::shared_ptr<ListRows> rows_;
    std::unique_ptr<TF_ImpressaoEtiquetaInternaJustificativa> window_;
    QList<Shown> shown_;
    QStringList errors_;
    // The answer given to Confirmation prompts only; init resets it to Yes for every test.
    ui::Answer confirmation_ = ui::Answer::Yes;
};

void JustificativaTest::init()
{
    // A new clone per test, so reversals done by one test never leak into the next.
    testDb_ = std::make_unique<TestDb>();
    // The fixture first empties the reversal log, so every log count in the tests starts at zero.
    testDb_->exec(QString::fromUtf8(kFixture));
    database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database_->adopt(testDb_->connect());
    shown_.clear();
    errors_.clear();
    confirmation_ = ui::Answer::Yes;
    // Warnings and other kinds get Ok, so they never block; only Confirmation prompts take the
    // scripted answer.
    ui::setPresenter([this](ui::Kind kind, const QString&, const QString& text, ui::Buttons) {
        shown_.append({ kind, text });
        return kind == ui::Kind::Confirmation ? confirmation_ : ui::Answer::Ok;
    });
    // Errors are collected instead of shown, which lets tests assert the exact message and that
    // nothing else failed.
    ui::setErrorHandler([this](const std::exception& e) { errors_ << app::messageOf(e); });
}

void JustificativaTest::cleanup()
{
    // The window goes first, before the list and database it works with, and the hooks are cleared
    // so no later call reaches this finished test object.
    window_.reset();
    rows_.reset();
    ui::setPresenter(nullptr);
    ui::setErrorHandler(nullptr);
    database_.reset();
    testDb_.reset();
}

void JustificativaTest::openWindow(std::vector<ReversalRow> rows)
{
    rows_ = std::make_shared<ListRows>();
    rows_->rows = std::move(rows);
    window_ = std::make_unique<TF_ImpressaoEtiquetaInternaJustificativa>(rows_);
    window_->show();
}

void JustificativaTest::confirm(const QString& text)
{
    // The text is set before the marks are read and the button is clicked, matching what a user
    // would do.
    window_->edtJustificativa->setPlainText(text);
    // Cleared after typing and before the click, so texts() holds only the messages raised by this
    // one press.
    shown_.clear();
    window_->btnOk->click();
}

// The button layout: "&Ok" leftmost with no visible tool button before it, "&Cancelar" starting
// exactly where "&Ok" ends, and cancel closing the window without any message.
void JustificativaTest::windowLayout()
{
    openWindow({});
    QCOMPARE(window_->windowTitle(), QStringLiteral("Justificativa"));
    QCOMPARE(window_->btnOk->text(), QStringLiteral("&Ok"));
    QCOMPARE(window_->B_Sair->text(), QStringLiteral("&Cancelar"));
    QCOMPARE(window_->edtJustificativa->objectName(), QStringLiteral("edtJustificativa"));
    // "&Ok" at the left edge, "&Cancelar" right after it.
    QVERIFY(window_->btnOk->isVisible());
    QVERIFY(window_->B_Sair->isVisible());
    QVERIFY(window_->btnOk->x() < window_->B_Sair->x());
    QCOMPARE(window_->B_Sair->x(), window_->btnOk->x() + window_->btnOk->width());
    for (QToolButton* other : window_->ToolBar1->findChildren<QToolButton*>()) {
        if (other != window_->btnOk && other->isVisible())
            QVERIFY(other->x() >= window_->btnOk->x());
    }

    // "&Cancelar" closes without database work.
    window_->B_Sair->click();
    QVERIFY(!window_->isVisible());
    QVERIFY(shown_.isEmpty());
}

// Rule table: a justification is accepted only above 15 characters, counted raw with no trimming.
// A break counts as CR LF, so 7 + 2 + 7 = 16 is accepted and 6 + 2 + 7 = 15 is refused.
void JustificativaTest::justificationRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("15 characters") << "abcdefghijklmno" << false;
    QTest::newRow("16 characters") << "abcdefghijklmnop" << true;
    QTest::newRow("16 blanks, nothing trimmed") << QString(16, QLatin1Char(' ')) << true;
    QTest::newRow("15 with blanks around") << "   abcdefghi   " << false;
    // A line break counts as its two characters (CR LF).
    QTest::newRow("7 + break + 7") << "abcdefg\nhijklmn" << true;
    QTest::newRow("6 + break + 7") << "abcdef\nghijklm" << false;
    QTest::newRow("empty") << "" << false;
}

void JustificativaTest::justificationRule()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    // One marked row: an accepted text reverses it, a refused one leaves it alone.
    openWindow({ recordRow(9701, 5, "2031-05-20T09:00:00", "ANA") });
    confirm(typed);

    // The confirmation comes before the length check, so even a refused text first asks "Deseja
    // estornar estas etiquetas?".
    QCOMPARE(shown_.first().kind, ui::Kind::Confirmation);
    QCOMPARE(shown_.first().text, kConfirm);
    if (accepted) {
        QCOMPARE(texts(), QStringList({ kConfirm }));
        QVERIFY(!window_->isVisible());
        QCOMPARE(scalar("SELECT count(*) FROM velox_pcp.etiqueta_interna_estorno"), QStringLiteral("1"));
    } else {
        // A refused text adds the warning, keeps the window open with the typed text and the row
        // still marked, and writes nothing to the log.
        QCOMPARE(texts(), QStringList({ kConfirm, kLengthWarning }));
        QCOMPARE(shown_.last().kind, ui::Kind::Warning);
        QVERIFY(window_->isVisible());
        QCOMPARE(window_->edtJustificativa->toPlainText(), typed);
        QCOMPARE(scalar("SELECT count(*) FROM velox_pcp.etiqueta_interna_estorno"), QStringLiteral("0"));
        QCOMPARE(rows_->marks(), QList<int>({ 1 }));
    }
    QVERIFY(errors_.isEmpty());
}

// Answering No does nothing: the window stays open, the text is kept and the record still counts
// 5.
void JustificativaTest::confirmationRefused()
{
    openWindow({ recordRow(9701, 5, "2031-05-20T09:00:00", "ANA") });
    confirmation_ = ui::Answer::No;
    confirm(kJustification);
    QCOMPARE(texts(), QStringList({ kConfirm }));
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->edtJustificativa->toPlainText(), kJustification);
    QCOMPARE(scalar("SELECT quantidade_emitida FROM velox_pcp.impressao_etiqueta_interna WHERE "
                    "id_impressao_etiqueta_interna = 9701"),
        QStringLiteral("5"));

    // Nothing marked: the warning, no statement, and the window closes.
    rows_->rows[0].selecionado = 0;
    confirmation_ = ui::Answer::Yes;
    confirm(kJustification);
    QCOMPARE(texts(), QStringList({ kConfirm, kNothingMarked }));
    QVERIFY(!window_->isVisible());
    QCOMPARE(scalar("SELECT count(*) FROM velox_pcp.etiqueta_interna_estorno"), QStringLiteral("0"));
    QVERIFY(errors_.isEmpty());
}

// A print-record row is reversed as a whole: its record is deleted, one log row carries the full
// quantity and the printing data, and the row is unticked.
void JustificativaTest::printRecordRowReversedWhole()
{
    openWindow({ recordRow(9701, 5, "2031-05-20T09:00:00", "ANA") });
    confirm(QStringLiteral("Quantidade errada\nrefeita na linha 2"));
    QCOMPARE(texts(), QStringList({ kConfirm }));
    QVERIFY(errors_.isEmpty());

    // One log row with the whole quantity; the print record is gone.
    QCOMPARE(scalar("SELECT count(*) FROM velox_pcp.impressao_etiqueta_interna WHERE "
                    "id_impressao_etiqueta_interna = 9701"),
        QStringLiteral("0"));
    QCOMPARE(scalar("SELECT string_agg(concat_ws('|', id_item_tabela_pcp, to_char(data_impressao, "
                    "'YYYY-MM-DD HH24:MI:SS'), "
                    "user_impressao, quantidade_emitida, id_layout_etq), ';') FROM "
                    "velox_pcp.etiqueta_interna_estorno"),
        QStringLiteral("9601|2031-05-20 09:00:00|ANA|5|9201"));
    // Stored as typed in a memo: the line break is CR LF.
    QCOMPARE(scalar("SELECT justificativa FROM velox_pcp.etiqueta_interna_estorno"),
        QStringLiteral("Quantidade errada\r\nrefeita na linha 2"));
    // Reversed now, by the session's user.
    QCOMPARE(scalar("SELECT abs(extract(epoch FROM localtimestamp(0) - data_estorno)) < 120 "
                    "AND usuario_estorno = upper(session_user) FROM velox_pcp.etiqueta_interna_estorno"),
        QStringLiteral("t"));
    QCOMPARE(rows_->marks(), QList<int>({ 0 }));
}

// Three label rows of one record, each taking one unit off it.
void JustificativaTest::labelRowsEmptyTheirRecordOneByOne()
{
    openWindow({ labelRow(9811, 9702, "2031-05-20T10:00:01", "BIA"),
        labelRow(9812, 9702, "2031-05-20T10:00:02", "BIA"),
        labelRow(9813, 9702, "2031-05-20T10:00:03", "BIA") });
    // The record's count after each row's block has committed.
    QStringList counts;
    // Sampled after each clearMark, which happens only once that row's work has committed: 3 goes
    // to 2, then 1, and the third label removes the record itself.
    rows_->onClear = [&](int) {
        counts << scalar("SELECT quantidade_emitida FROM velox_pcp.impressao_etiqueta_interna "
                         "WHERE id_impressao_etiqueta_interna = 9702");
    };
    confirm(kJustification);
    QCOMPARE(texts(), QStringList({ kConfirm }));
    QVERIFY(errors_.isEmpty());
    QCOMPARE(counts, QStringList({ "2", "1", "<none>" }));
    QCOMPARE(
        scalar("SELECT count(*) FROM velox_pcp.etiqueta_interna WHERE id_impressao_etiqueta_interna = 9702"),
        QStringLiteral("0"));
    QCOMPARE(
        scalar("SELECT string_agg(concat_ws('|', quantidade_emitida, to_char(data_impressao, 'HH24:MI:SS'), "
               "user_impressao), ';' ORDER BY data_impressao) FROM velox_pcp.etiqueta_interna_estorno"),
        QStringLiteral("1|10:00:01|BIA;1|10:00:02|BIA;1|10:00:03|BIA"));
    QVERIFY(!window_->isVisible());
}

// The middle label belongs to a lot, so the walk stops there: the first row is already reversed
// and committed, the warning is shown and the third row is never reached.
void JustificativaTest::boxedLabelStopsTheWalk()
{
    openWindow({ labelRow(9821, 9703, "2031-05-20T11:00:01", "CAU"),
        labelRow(9822, 9703, "2031-05-20T11:00:02", "CAU"),
        labelRow(9823, 9703, "2031-05-20T11:00:03", "CAU") });
    const QString labels
        = QStringLiteral("SELECT string_agg(id_etiqueta_interna::text, ',' ORDER BY id_etiqueta_interna) "
                         "FROM velox_pcp.etiqueta_interna WHERE id_impressao_etiqueta_interna = 9703");
    const QString count
        = QStringLiteral("SELECT quantidade_emitida FROM velox_pcp.impressao_etiqueta_interna WHERE "
                         "id_impressao_etiqueta_interna = 9703");
    const QString logged = QStringLiteral("SELECT count(*) FROM velox_pcp.etiqueta_interna_estorno");

    // Pressing twice proves the walk resumes at the still-marked boxed row; the unticked first row
    // is skipped, so the log stays at one row.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        confirm(kJustification);
        // A reversed and committed, the warning for B, C untouched; the window stays open.
        QCOMPARE(texts(), QStringList({ kConfirm, kBoxed }));
        QCOMPARE(shown_.last().kind, ui::Kind::Warning);
        QVERIFY(window_->isVisible());
        QCOMPARE(scalar(labels), QStringLiteral("9822,9823"));
        QCOMPARE(scalar(count), QStringLiteral("2"));
        // Confirming again reverses nothing twice.
        QCOMPARE(scalar(logged), QStringLiteral("1"));
        QCOMPARE(rows_->marks(), QList<int>({ 0, 1, 1 }));
    }
    QVERIFY(errors_.isEmpty());
}

void JustificativaTest::databaseErrorKeepsEarlierRows()
{
    // The log refuses B's row: its whole block must be undone.
    testDb_->refuseInserts(QStringLiteral("velox_pcp.etiqueta_interna_estorno"),
        QStringLiteral("NEW.data_impressao = '2031-05-20 10:00:02'"),
        QStringLiteral("log refused for the test"));
    openWindow({ labelRow(9811, 9702, "2031-05-20T10:00:01", "BIA"),
        labelRow(9812, 9702, "2031-05-20T10:00:02", "BIA"),
        labelRow(9813, 9702, "2031-05-20T10:00:03", "BIA") });
    confirm(kJustification);

    QCOMPARE(errors_.size(), 1);
    QVERIFY2(
        errors_.first().contains(QStringLiteral("log refused for the test")), qPrintable(errors_.first()));
    // The error leaves the window open, and the first row's commit stands while the second row's
    // label delete and count change roll back: 3 - 1 = 2.
    QVERIFY(window_->isVisible());
    // A stays reversed; B's label and count are back as they were; C untouched.
    QCOMPARE(scalar("SELECT string_agg(id_etiqueta_interna::text, ',' ORDER BY id_etiqueta_interna) "
                    "FROM velox_pcp.etiqueta_interna WHERE id_impressao_etiqueta_interna = 9702"),
        QStringLiteral("9812,9813"));
    QCOMPARE(scalar("SELECT quantidade_emitida FROM velox_pcp.impressao_etiqueta_interna "
                    "WHERE id_impressao_etiqueta_interna = 9702"),
        QStringLiteral("2"));
    QCOMPARE(scalar("SELECT count(*) FROM velox_pcp.etiqueta_interna_estorno"), QStringLiteral("1"));
    QCOMPARE(rows_->marks(), QList<int>({ 0, 1, 1 }));
    // The session is usable again (no transaction left open).
    QCOMPARE(scalar("SELECT count(*) FROM pg_stat_activity WHERE state = 'idle in transaction (aborted)'"),
        QStringLiteral("0"));
}

// Cases where the database changed after the list was loaded: the label is already gone, the
// record is gone, or the record counts fewer units (4) than the row would take off (5).
void JustificativaTest::rowsGoneMeanwhileAreNotReversedAgain_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<qlonglong>("label");
    QTest::addColumn<qlonglong>("record");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("countAfter");

    // Another workstation reversed the row after this list was loaded.
    QTest::newRow("label reversed elsewhere")
        << "DELETE FROM velox_pcp.etiqueta_interna WHERE id_etiqueta_interna = 9811;"
           "UPDATE velox_pcp.impressao_etiqueta_interna SET quantidade_emitida = 2 WHERE "
           "id_impressao_etiqueta_interna = 9702"
        << qlonglong(9811) << qlonglong(9702) << 1.0 << "2";
    QTest::newRow("print record reversed elsewhere")
        << "DELETE FROM velox_pcp.impressao_etiqueta_interna WHERE id_impressao_etiqueta_interna = 9701"
        << qlonglong(9701) << qlonglong(9701) << 5.0 << "<none>";
    QTest::newRow("more than the record still counts")
        << "UPDATE velox_pcp.impressao_etiqueta_interna SET quantidade_emitida = 4 WHERE "
           "id_impressao_etiqueta_interna = 9701"
        << qlonglong(9701) << qlonglong(9701) << 5.0 << "4";
}

void JustificativaTest::rowsGoneMeanwhileAreNotReversedAgain()
{
    QFETCH(QString, elsewhere);
    QFETCH(qlonglong, label);
    QFETCH(qlonglong, record);
    QFETCH(double, quantity);
    QFETCH(QString, countAfter);

    // Built with labelRow even for record cases; there label and record ids are equal, so the row
    // matches what recordRow makes, apart from the quantity set next.
    ReversalRow row = labelRow(label, record, "2031-05-20T10:00:01", "BIA");
    row.quantidadeEmitida = quantity;
    openWindow({ row });
    // The outside change is committed on the test connection before the press, as another
    // workstation would do it.
    testDb_->exec(elsewhere);
    confirm(kJustification);

    // Every case must raise the "already reversed" error, leave the count as the outside change
    // left it and log nothing.
    QCOMPARE(
        errors_, QStringList({ "Esta impressão já foi estornada! Atualize a consulta e tente novamente." }));
    QCOMPARE(scalar(QStringLiteral("SELECT quantidade_emitida FROM velox_pcp.impressao_etiqueta_interna "
                                   "WHERE id_impressao_etiqueta_interna = %1")
                        .arg(record)),
        countAfter);
    QCOMPARE(scalar("SELECT count(*) FROM velox_pcp.etiqueta_interna_estorno"), QStringLiteral("0"));
    QVERIFY(window_->isVisible());
}

// The boxed-label check must look only at this record's own labels. Label 9822 is boxed, yet
// record 9822 is reversed whole and that label stays in place.
void JustificativaTest::printRecordIdMatchingABoxedLabel()
{
    // Record 9822 has no labels; label 9822 of another record is boxed. Only the record's own
    // labels can block it.
    openWindow({ recordRow(9822, 2, "2031-05-20T12:00:00", "DUDA") });
    confirm(kJustification);
    QCOMPARE(texts(), QStringList({ kConfirm }));
    QVERIFY(errors_.isEmpty());
    QCOMPARE(scalar("SELECT count(*) FROM velox_pcp.impressao_etiqueta_interna WHERE "
                    "id_impressao_etiqueta_interna = 9822"),
        QStringLiteral("0"));
    QCOMPARE(
        scalar("SELECT quantidade_emitida FROM velox_pcp.etiqueta_interna_estorno"), QStringLiteral("2"));
    QCOMPARE(scalar("SELECT count(*) FROM velox_pcp.etiqueta_interna WHERE id_etiqueta_interna = 9822"),
        QStringLiteral("1"));
}

void JustificativaTest::logUserIsTheSessionUser()
{
    // The operator's own login, with the module's role enabled as the module does it: the log
    // names the login, not the role and not the user who printed.
    database_.reset();
    database_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    database_->adopt(testDb_->connect(QStringLiteral("operador")));
    // The role switch changes current_user but not session_user, which is what the log must record
    // in upper case.
    database_->execute(QStringLiteral("SET ROLE velox_user"));

    openWindow({ recordRow(9701, 5, "2031-05-20T09:00:00", "ANA") });
    confirm(kJustification);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));
    // The reverser is the login, while the printing user is copied unchanged from the record.
    QCOMPARE(
        scalar("SELECT usuario_estorno || '|' || user_impressao FROM velox_pcp.etiqueta_interna_estorno"),
        QStringLiteral("OPERADOR|ANA"));
}

void JustificativaTest::fromTheMainWindow()
{
    // Selects the fixture's company for the session before the main window loads its lists.
    database_->execute(QStringLiteral("SELECT velox.pkg_velox_set_empresa(901)"));
    auto main = std::make_unique<TF_ImpressaoEtiquetaInterna>();
    // The main window is reached through this global; the final check expects destroying the
    // window to reset it to null.
    F_ImpressaoEtiquetaInterna = main.get();
    // The reversal window is opened through this hook, which the test wires to ShowReversalWindow.
    main->showReversal = [w = main.get()] { ShowReversalWindow(*w); };
    main->show();
    main->cxDateEdit1->setDate(kDay);
    // A synthetic focus-out follows the date change, as leaving the field would, so the main
    // window picks up the new day.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(main->cxDateEdit1, &out);

    // Tick the print-record row 9701 and the label 9812.
    QVERIFY(main->locateItem(9601.0));
    int ticked = 0;
    // Only the history rows of the current schedule item are scanned; exactly two ids must match,
    // the whole print record and one label.
    for (int h : main->historyRowsOf(main->currentScheduleRow())) {
        const double id = main->history(h, QStringLiteral("ID_ETIQUETA_INTERNA")).toDouble();
        if (id == 9701.0 || id == 9812.0) {
            main->setHistoryMark(h, 1);
            ++ticked;
        }
    }
    QCOMPARE(ticked, 2);

    // The reversal window runs modally inside the button click, so the watcher fills it in and
    // presses "&Ok". It closes the window if it is still open, which makes the modal call return.
    ModalWatcher watcher([&](QWidget* w) {
        auto* reversal = qobject_cast<TF_ImpressaoEtiquetaInternaJustificativa*>(w);
        QVERIFY(reversal);
        reversal->edtJustificativa->setPlainText(kJustification);
        reversal->btnOk->click();
        if (reversal->isVisible())
            reversal->close();
    });
    shown_.clear();
    // Both ticked rows go through one reversal: the record logs its full 5 units and the label
    // logs 1, ordered by print time.
    main->btnEstornar->click();
    QCOMPARE(watcher.seen(), 1);
    QCOMPARE(texts(), QStringList({ kConfirm }));
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));

    QCOMPARE(scalar("SELECT string_agg(concat_ws('|', quantidade_emitida, user_impressao), ';' ORDER BY "
                    "data_impressao) "
                    "FROM velox_pcp.etiqueta_interna_estorno"),
        QStringLiteral("5|ANA;1|BIA"));
    // The main window reloaded its lists and is back on the item.
    QCOMPARE(main->currentSchedule(QStringLiteral("ID_ITEM_TABELA_PCP")).toDouble(), 9601.0);
    QStringList left;
    for (int h : main->historyRowsOf(main->currentScheduleRow()))
        left << main->history(h, QStringLiteral("ID_ETIQUETA_INTERNA")).toString();
    QVERIFY(!left.contains(QStringLiteral("9701")));
    QVERIFY(!left.contains(QStringLiteral("9812")));
    QVERIFY(left.contains(QStringLiteral("9811")));
    main.reset();
    QVERIFY(!F_ImpressaoEtiquetaInterna);
}

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot in turn.
QTEST_MAIN(JustificativaTest)
#include "justificativa_test.moc"
