/*
 * Reverses marked printed labels once the user confirms and gives a justification longer than
 * fifteen characters. btnOkClick walks the rows of a ReversalRows, which by default is the main
 * window's history list read through MainWindowHistory. It refuses a row whose label already has a
 * box label (hasBoxLabel); otherwise reverse runs the label delete, the count decrease, the log
 * insert and the emptied-record delete inside one atomically block for that row. A row is unticked
 * in memory only after its reverse returns, so when a later row stops the walk, the earlier rows
 * stay reversed and unticked. ShowReversalWindow builds the window over the history rows and runs
 * it modally.
 */
#include "labels/U_ImpressaoEtiquetaInternaJustificativa.h"

#include "labels/U_ImpressaoEtiquetaInterna.h"
#include "platform/Errors.h"
#include "platform/db/Database.h"
#include "platform/ui/Ui.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The database alias for every statement here. reverse takes the database object by this alias so
// that all of a row's statements run in the same atomically block.
const QString kAlias = QStringLiteral("Data_Base");

// A label from which a box label was produced cannot be reversed. The print record is part of
// the key: a print-record row carries the record's id where a label id would be, and that number
// may well belong to some other record's label.
const QString kValidaEtiquetaImpressa
    = QStringLiteral("SELECT /*PRG# 7970*/ 1\n"
                     "  FROM velox_pcp.etiqueta_interna\n"
                     " WHERE id_lote_entrada IS NOT NULL\n"
                     "   AND id_etiqueta_interna = :id_etiqueta_interna\n"
                     "   AND id_impressao_etiqueta_interna = :id_impressao_etiqueta_interna");

// Both ids are in the WHERE. A print-record row, whose label id is its record's id, therefore
// deletes a label only if one of that same record's labels carries that number.
const QString kDeleteLabel
    = QStringLiteral("DELETE /*PRG# 7970*/ FROM velox_pcp.etiqueta_interna\n"
                     " WHERE id_impressao_etiqueta_interna = :ID_IMPRESSAO_ETIQUETA_INTERNA\n"
                     "   AND id_etiqueta_interna = :ID_ETIQUETA_INTERNA");

// Only an existence check, with LIMIT 1. reverse runs it only after the label delete removed
// nothing, to tell a print-record row from a label row that was reversed elsewhere.
const QString kRecordHasLabels
    = QStringLiteral("SELECT /*PRG# 7970*/ 1 FROM velox_pcp.etiqueta_interna\n"
                     " WHERE id_impressao_etiqueta_interna = :ID_IMPRESSAO_ETIQUETA_INTERNA\n"
                     " LIMIT 1");

// Never below zero: a row reversed elsewhere in the meantime must not lower the count again.
const QString kLowerCount
    = QStringLiteral("UPDATE /*PRG# 7970*/ velox_pcp.impressao_etiqueta_interna\n"
                     "   SET quantidade_emitida = quantidade_emitida - CAST(:QUANTIDADE_EMITIDA AS numeric)\n"
                     " WHERE id_impressao_etiqueta_interna = :ID_IMPRESSAO_ETIQUETA_INTERNA\n"
                     "   AND quantidade_emitida >= CAST(:QUANTIDADE_EMITIDA AS numeric)");

// One log row per reversed row. The id comes from the sequence, and the reversal time and user
// come from the server (localtimestamp(0), trimmed upper-case session_user), not from the client.
const QString kInsertLog = QStringLiteral(
    "INSERT /*PRG# 7970*/ INTO velox_pcp.etiqueta_interna_estorno\n"
    "  (id_etiqueta_interna_estorno, id_item_tabela_pcp, data_impressao, user_impressao,\n"
    "   quantidade_emitida, id_layout_etq, data_estorno, usuario_estorno, justificativa)\n"
    "VALUES (nextval('velox_pcp.sq_etiqueta_interna_estorno'), :ID_ITEM_TABELA_PCP,\n"
    "        :DATA_IMPRESSAO, :USER_IMPRESSAO, CAST(:QUANTIDADE_EMITIDA AS numeric), :ID_LAYOUT_ETQ,\n"
    "        localtimestamp(0), trim(upper(session_user)), :JUSTIFICATIVA)");

// Runs last for each row and deletes the record only once its count has reached zero or less.
// Example: a count of 10 lowered by a row of 10 gives 0, so the record goes; lowered by 4 it gives
// 6, so the record stays.
const QString kDeleteEmptiedRecord
    = QStringLiteral("DELETE /*PRG# 7970*/ FROM velox_pcp.impressao_etiqueta_interna\n"
                     " WHERE id_impressao_etiqueta_interna = :ID_IMPRESSAO_ETIQUETA_INTERNA\n"
                     "   AND quantidade_emitida <= 0");

// The message for both ways reverse detects a row that was reversed elsewhere. It is thrown from
// inside the atomically block.
QString alreadyReversed()
{
    return TF_ImpressaoEtiquetaInternaJustificativa::tr(
        "Esta impressão já foi estornada! Atualize a consulta e tente novamente.");
}

// Adapts the main window's history list to ReversalRows and reads every field by column name on
// each row() call. Once the window is destroyed, count reports 0 and clearMark does nothing, so a
// walk over a closed window finds no rows.
class MainWindowHistory : public ReversalRows {
public:
    explicit MainWindowHistory(TF_ImpressaoEtiquetaInterna& window)
        : window_(&window)
    {
    }
    int count() const override { return window_ ? window_->historyCount() : 0; }
    ReversalRow row(int i) const override
    {
        // Reads row i's value by column name. The QVariant conversions below turn a missing or
        // null value into 0, an invalid date or an empty text.
        const auto field = [&](const char* name) { return window_->history(i, QLatin1String(name)); };
        ReversalRow r;
        // btnOkClick takes the row only when this is exactly 1.
        r.selecionado = field("SELECIONADO").toInt();
        r.idEtiquetaInterna = field("ID_ETIQUETA_INTERNA").toLongLong();
        r.idImpressaoEtiquetaInterna = field("ID_IMPRESSAO_ETIQUETA_INTERNA").toLongLong();
        r.idItemTabelaPcp = field("ID_ITEM_TABELA_PCP").toLongLong();
        // May be invalid; reverse then logs a typed null print date.
        r.data = field("DATA").toDateTime();
        r.usuarioImpressao = field("USUARIO_IMPRESSAO").toString();
        r.quantidadeEmitida = field("QUANTIDADE_EMITIDA").toDouble();
        r.idLayoutExp = field("ID_LAYOUT_EXP").toLongLong();
        return r;
    }
    void clearMark(int i) override
    {
        if (window_)
            window_->setHistoryMark(i, 0);
    }

private:
    // QPointer is cleared when the window is destroyed, which the checks in count and clearMark
    // rely on.
    QPointer<TF_ImpressaoEtiquetaInterna> window_;
};

} // namespace

// Makes a new adapter on each call, shared so the reversal window keeps it alive for as long as it
// holds it.
std::shared_ptr<ReversalRows> HistoryRowsOf(TF_ImpressaoEtiquetaInterna& mainWindow)
{
    return std::make_shared<MainWindowHistory>(mainWindow);
}

// No parent is passed; the unique_ptr deletes the window when exec returns.
void ShowReversalWindow(TF_ImpressaoEtiquetaInterna& mainWindow)
{
    auto window = std::make_unique<TF_ImpressaoEtiquetaInternaJustificativa>(HistoryRowsOf(mainWindow));
    window->exec();
}

// When the global F_ImpressaoEtiquetaInterna is null, rows_ stays empty and btnOkClick sees zero
// rows, so only the "select at least one" warning appears.
TF_ImpressaoEtiquetaInternaJustificativa::TF_ImpressaoEtiquetaInternaJustificativa(QWidget* parent)
    : TF_Single_Form5(parent)
{
    if (F_ImpressaoEtiquetaInterna)
        rows_ = HistoryRowsOf(*F_ImpressaoEtiquetaInterna);
    build();
}

TF_ImpressaoEtiquetaInternaJustificativa::TF_ImpressaoEtiquetaInternaJustificativa(
    std::shared_ptr<ReversalRows> rows, QWidget* parent)
    : TF_Single_Form5(parent)
    , rows_(std::move(rows))
{
    build();
}

void TF_ImpressaoEtiquetaInternaJustificativa::build()
{
    setObjectName(QStringLiteral("F_ImpressaoEtiquetaInternaJustificativa"));
    setWindowTitle(tr("Justificativa"));
    resize(480, 260);

    // The base form's close button serves as the cancel button.
    B_Sair->setText(tr("&Cancelar"));
    btnOk = addToolButton(QStringLiteral("btnOk"), tr("&Ok"), QString());
    // "&Ok" at the left edge, "&Cancelar" right after it.
    placeBeforeSair({ btnOk });
    connect(btnOk, &QToolButton::clicked, this, [this] { ui::guard([this] { btnOkClick(); }); });

    edtJustificativa = new QPlainTextEdit(contentArea());
    edtJustificativa->setObjectName(QStringLiteral("edtJustificativa"));
    // Reuses the content area's vertical layout when it has one; otherwise creates one with no
    // margins.
    auto* layout = qobject_cast<QVBoxLayout*>(contentArea()->layout());
    if (!layout) {
        layout = new QVBoxLayout(contentArea());
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(edtJustificativa);
}

// Replacing CR LF first keeps an existing CR LF from turning into CR CR LF. Example: "ab\ncd"
// becomes "ab\r\ncd", 6 characters.
QString TF_ImpressaoEtiquetaInternaJustificativa::justificationText() const
{
    // A memo's line break is CR LF: stored so, and counted as two characters.
    QString text = edtJustificativa->toPlainText();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TF_ImpressaoEtiquetaInternaJustificativa::btnOkClick()
{
    // Any answer but Yes leaves with nothing changed.
    if (ui::message(ui::Kind::Confirmation, tr("Deseja estornar estas etiquetas?"),
            ui::Buttons::YesNo, {}, this)
        != ui::Answer::Yes)
        return;

    const QString justificativa = justificationText();
    // CR LF counts as two characters. Fourteen letters plus one line break give 16 and pass;
    // exactly 15 characters are refused.
    if (justificativa.length() <= 15) {
        ui::message(ui::Kind::Warning,
            tr("É Necessário informar uma justificativa maior que quinze caracteres!"),
            ui::Buttons::Ok, {}, this);
        // No row has been touched at this point.
        ui::abortSilently();
    }

    bool processed = false;
    const int count = rows_ ? rows_->count() : 0;
    // Goes through the rows first to last and skips any row not ticked with exactly 1.
    for (int i = 0; i < count; ++i) {
        const ReversalRow row = rows_->row(i);
        if (row.selecionado != 1)
            continue;
        // Checked per row, outside the row's atomically block and just before the row is reversed;
        // rows earlier in the list are already reversed and unticked when a later row is refused.
        if (hasBoxLabel(row)) {
            ui::message(ui::Kind::Warning,
                tr("Não é possível estornar a impressão pois já foram geradas "
                               "etiquetas testeiras para esse item!"),
                ui::Buttons::Ok, {}, this);
            ui::abortSilently();
        }
        processed = true;
        reverse(row, justificativa);
        // Committed: unticked, so confirming again after a stopped walk cannot reverse it twice.
        rows_->clearMark(i);
    }

    // The warning appears only when no row was ticked; the window closes in either case.
    if (!processed)
        ui::message(ui::Kind::Warning, tr("É necessário selecionar pelo menos um registro!"),
            ui::Buttons::Ok, {}, this);
    close();
}

// Runs on the alias directly, not inside reverse's block. Any returned row means this label of
// this print record has an entry lot (id_lote_entrada set).
bool TF_ImpressaoEtiquetaInternaJustificativa::hasBoxLabel(const ReversalRow& row) const
{
    db::Query q(kAlias, kValidaEtiquetaImpressa);
    q.bindInt(QStringLiteral("id_etiqueta_interna"), row.idEtiquetaInterna);
    q.bindInt(QStringLiteral("id_impressao_etiqueta_interna"), row.idImpressaoEtiquetaInterna);
    q.open();
    return q.rowCount() > 0;
}

void TF_ImpressaoEtiquetaInternaJustificativa::reverse(
    const ReversalRow& row, const QString& justificativa) const
{
    // One database object for all of the row's statements, so they share the atomically block
    // below.
    db::Database* database = &db::Database::require(kAlias);

    const auto bindRecord = [&](db::Query& q) {
        q.bindInt(QStringLiteral("ID_IMPRESSAO_ETIQUETA_INTERNA"), row.idImpressaoEtiquetaInterna);
    };

    database->atomically([&] {
        db::Query del(*database, kDeleteLabel);
        bindRecord(del);
        del.bindInt(QStringLiteral("ID_ETIQUETA_INTERNA"), row.idEtiquetaInterna);
        del.exec();
        // Zero rows means either a print-record row or a label someone else already deleted;
        // kRecordHasLabels tells the two apart.
        if (del.affectedRows() == 0) {
            // No label went: right for a print-record row (its record has no labels), but a
            // label row whose label is gone was reversed elsewhere already.
            db::Query labels(*database, kRecordHasLabels);
            bindRecord(labels);
            labels.open();
            // Example: a print-record row for record 42 deletes nothing; if record 42 still has
            // label rows, the row counts as already reversed.
            if (labels.rowCount() > 0)
                throw app::Error(alreadyReversed());
        }

        db::Query lower(*database, kLowerCount);
        bindRecord(lower);
        lower.bindFloat(QStringLiteral("QUANTIDADE_EMITIDA"), row.quantidadeEmitida);
        lower.exec();
        // Zero rows means the stored count is below this row's quantity (say 3 against 5) or the
        // record is gone; both read as already reversed.
        if (lower.affectedRows() == 0)
            throw app::Error(alreadyReversed());

        db::Query log(*database, kInsertLog);
        log.bindInt(QStringLiteral("ID_ITEM_TABELA_PCP"), row.idItemTabelaPcp);
        // An invalid print date goes into the log as a null of DateTime type.
        if (row.data.isValid())
            log.bindDateTime(QStringLiteral("DATA_IMPRESSAO"), row.data);
        else
            log.bindNull(QStringLiteral("DATA_IMPRESSAO"), db::Type::DateTime);
        log.bindText(QStringLiteral("USER_IMPRESSAO"), row.usuarioImpressao);
        log.bindFloat(QStringLiteral("QUANTIDADE_EMITIDA"), row.quantidadeEmitida);
        log.bindInt(QStringLiteral("ID_LAYOUT_ETQ"), row.idLayoutExp);
        log.bindText(QStringLiteral("JUSTIFICATIVA"), justificativa);
        log.exec();

        // Runs for every row but deletes only when the decrease just brought the count to zero or
        // below.
        db::Query drop(*database, kDeleteEmptiedRecord);
        bindRecord(drop);
        drop.exec();
    });
}
