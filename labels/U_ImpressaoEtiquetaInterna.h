#pragma once
// The internal label main window: a production line and a schedule date select the day's
// schedule (one row per item and internal-label layout, with planned and printed label counts),
// and under each schedule row the print history of that item and layout. From here the user
// starts a print run, reverses printed labels, loads label images into printers and opens a
// sales-order item's label art. The child windows read this window's current rows through the
// global F_ImpressaoEtiquetaInterna and the accessors below; they receive no arguments.
//
// UI thread only.
#include "labels/InternalLabelModels.h"
#include "shell/C_Form5.h"

#include <QVariant>
#include <QVariantHash>

#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class QToolButton;

// The file name under which a sales-order item's label art is written: ours, with the stored
// name's extension only when it is an image or document type of a short list.
QString LabelArtFileName(double salesOrderItem, const QString& storedName);

// A history row as the reversal reads it.
struct HistoryRow {
    int row = -1; // position in the history list (for setHistoryMark)
    QVariantHash fields; // upper-case field name → value
    QVariant value(const QString& field) const { return fields.value(field.toUpper()); }
};

class TF_ImpressaoEtiquetaInterna : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetaInterna(QWidget* parent = nullptr);
    ~TF_ImpressaoEtiquetaInterna() override;

    // ---- controls (objectName = member name) ----
    QToolButton* b_Localiza = nullptr;
    QToolButton* b_Imprimir = nullptr;
    QToolButton* btnEstornar = nullptr;
    QToolButton* btnCarregarGRF = nullptr;
    QToolButton* b_ImprimirPendentes = nullptr; // pending labels of the focused item printed again
    QWidget* Panel1 = nullptr;
    QComboBox* Combo_Empresa = nullptr; // the production line, over Q_Empresa
    QDateEdit* cxDateEdit1 = nullptr; // the schedule date
    ScheduleTreeView* cxGrid1 = nullptr; // schedule rows; each expands to its history table
    QWidget* Panel2 = nullptr;
    QToolButton* b_ConsultaEtiqueta = nullptr;
    QWidget* pnlSelecaoGrid = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    // ---- child windows ----
    // Each shows its window modally and returns when it closes; an exception means the window
    // ended with an error. While one is empty its action stops after its own steps.
    std::function<void()> showPrintRun; // TF_ImpressaoEtiquetaInternaDetalhe
    std::function<void()> showReversal; // TF_ImpressaoEtiquetaInternaJustificativa
    std::function<void()> showImageUpload; // TF_ImpressaoEtiquetaInternaGRF (layouts in key list 99)

    // ---- handlers (the controls run them through ui::guard; errors propagate when called) ----
    void FormShow();
    void Combo_EmpresaClick();
    void cxDateEdit1Exit();
    void b_LocalizaClick();
    void b_ImprimirClick();
    void btnEstornarClick();
    void btnCarregarGRFClick();
    // The focused item's pending labels (recorded, never sent) printed again with their own bar
    // codes, in order; no new label rows.
    void b_ImprimirPendentesClick();
    // Tells the operator once, when the window first shows, how many labels this workstation
    // left pending and of which items.
    void TellStationPending();
    void b_ConsultaEtiquetaClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void Q_EmpresaAfterScroll();

    // Reloads the schedule and history for the current line and date; ticks are dropped and
    // the first schedule row becomes the focused one.
    void RefreshLists();
    // Sets the mark of every history row under the focused schedule row (1 or 0).
    void SetSelection(int value);
    // Turns marks 0 into 1 and anything else into 0 under the focused schedule row.
    void InvertSelection();
    // Drops the rows of the schedule and history lists (the connection was replaced); they stay
    // empty until the next refresh.
    void closeLists();

    // ---- what the child windows read ----
    // The focused schedule row (position in the schedule list), -1 when there is none.
    int currentScheduleRow() const;
    bool hasCurrentSchedule() const { return currentScheduleRow() >= 0; }
    // A field of the focused schedule row; null when there is no row. Unknown fields throw.
    QVariant currentSchedule(const QString& field) const;
    // A field of the current production line; null when there is none. Unknown fields throw.
    QVariant currentLine(const QString& field) const;
    int scheduleCount() const { return schedule_.size(); }
    QVariant schedule(int row, const QString& field) const { return schedule_.value(row, field); }
    // The whole history list, first to last, in the grid's order.
    int historyCount() const { return history_.size(); }
    QVariant history(int row, const QString& field) const { return history_.value(row, field); }
    // History rows whose SELECIONADO is 1, first to last.
    std::vector<HistoryRow> markedHistory() const;
    // Changes one row's mark in memory (the reversal clears the rows it has done).
    void setHistoryMark(int row, int value);
    // History rows (positions) under a schedule row.
    QVector<int> historyRowsOf(int scheduleRow) const { return scheduleModel_->historyRowsOf(scheduleRow); }
    // Focuses the first schedule row with this ID_ITEM_TABELA_PCP; false when there is none.
    bool locateItem(const QVariant& idItemTabelaPcp);

Q_SIGNALS:
    void historyMarksChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void openLines();
    RecordList querySchedule() const;
    RecordList queryHistory() const;
    void refreshAndLocate(const QVariant& idItemTabelaPcp);
    void setCurrentScheduleRow(int row);
    void showDetail(const QModelIndex& index);
    void updatePlannedColumn();

    RecordList lines_; // Q_Empresa
    RecordList schedule_; // Q_EtiquetaInterna
    RecordList history_; // Q_EtiquetaInternaItem
    ScheduleModel* scheduleModel_ = nullptr;
    Qt::FocusReason dateExitReason_ = Qt::OtherFocusReason;
    bool pendingTold_ = false;
};

// The window the host opened last (Ex_F_ImpressaoEtiquetaInterna); null when none is alive.
extern TF_ImpressaoEtiquetaInterna* F_ImpressaoEtiquetaInterna;
