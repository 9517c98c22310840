#pragma once
// The print-run window of one schedule item: the user types the number of labels, fills the
// additional parameters the layout asks for, may change the printer port, and presses
// "&Etiquetas". The run checks the request, records one print record (and, for items that require
// individually identified labels, one label row with its own 22-character bar code per label) and
// prints: new-kind layouts through label jobs of the generator, classic layouts here, line by line
// or as one Unicode text per output.
//
// The window reads the main window's current schedule row and production line when it is shown
// (through F_ImpressaoEtiquetaInterna or the main window it was given) and keeps that copy for its
// life, so that every run of the window prints the item and layout it was opened for.
//
// The run itself (checks, records, printing) is labels/InternalLabelPrintRun.h; the window reads
// the values, shows the refusals and the progress, and reports.
//
// UI thread only.
#include "generator/U_GeraEtiquetaProducao.h"
#include "labels/InternalLabelPrintRun.h"
#include "shell/C_Form5.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantHash>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class QTimer;
class LabelPreviewPane;
class QToolButton;
class TF_ImpressaoEtiquetaInterna;
class TF_PortaImpressao;

// Recording a label is the print run's own (labels/InternalLabelPrintRun.h).
using printrun::InternalLabelCode;
using printrun::RecordInternalLabel;

class TF_ImpressaoEtiquetaInternaDetalhe : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Reads its item from mainWindow, by default the global main window instance.
    explicit TF_ImpressaoEtiquetaInternaDetalhe(
        TF_ImpressaoEtiquetaInterna* mainWindow = nullptr, QWidget* parent = nullptr);
    ~TF_ImpressaoEtiquetaInternaDetalhe() override;

    // ---- controls (objectName = member name) ----
    QLabel* Label2 = nullptr;
    QSpinBox* ed_quantidade = nullptr;
    QToolButton* b_executa = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QGroupBox* grbParametros = nullptr;
    QTableView* grdParametros = nullptr;
    QStandardItemModel* Q_ParametrosAdicionais = nullptr; // PARAMETRO, VALOR (in memory only)
    QProgressBar* pgEtiqueta = nullptr;
    QLabel* lblEtiquetas = nullptr;
    TF_PortaImpressao* F_PortaImpressao = nullptr; // owned for the window's life
    LabelPreviewPane* pnlPreview = nullptr; // the label the run would print

    // ---- window fields ----
    QString vCodigoBarras;
    int qtdeInformada = 0;
    int qtdeImpressa = 0;
    int qtdePrevista = 0;
    int ativaValidacaoQtdeEtiqueta = 0;
    QString cLayout;
    QString unicode;
    bool Impressaodll = false;

    // ---- handlers (the controls run them through ui::guard; errors propagate when called) ----
    void FormShow();
    void SpeedButton1Click();
    void b_executaClick();

    // ---- steps ----
    void PrepareAdditionalParameters();
    // Draws the label the run would print with the quantity and parameters typed now; records
    // and sends nothing.
    void RefreshPreview();

    // The additional parameters as typed (names and values), first row first.
    QList<TParametroAdicional> additionalParameters() const;
    // The item the window prints: a field of the schedule row or of the production line it was
    // shown for (null when unknown).
    QVariant scheduleValue(const QString& field) const { return row_.value(field.toUpper()); }
    QVariant lineValue(const QString& field) const { return line_.value(field.toUpper()); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void readItem();
    void commitGridEdit();
    // The run of this window's item with the counts read when it was shown.
    printrun::InternalLabelPrintRun printRun() const;
    // Shows a refusal (the grid gets the focus for a parameter without a value), then aborts.
    [[noreturn]] void refuse(const printrun::Refusal& refusal);
    void finish();

    QPointer<TF_ImpressaoEtiquetaInterna> main_;
    QVariantHash row_; // the schedule row, upper-case field names
    QVariantHash line_; // the production line
    QString layoutSql_; // the layout's statement as prepared when shown
    QTimer* previewTimer_ = nullptr;
};

// "&Imprimir" of the main window: the print-run window for its current row, modal, released
// when it closes. Install with mainWindow.showPrintRun = [&] { ShowPrintRunWindow(mainWindow); }.
void ShowPrintRunWindow(TF_ImpressaoEtiquetaInterna& mainWindow);
// Points the main window's "&Imprimir" at ShowPrintRunWindow.
void InstallPrintRunWindow(TF_ImpressaoEtiquetaInterna& mainWindow);
