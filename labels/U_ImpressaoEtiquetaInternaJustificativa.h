#pragma once
// Reversal of printed internal labels with a written justification ("Justificativa").
// The window walks the marked rows of the main window's label list; for each one it removes
// the label, lowers the print record's count, logs the reversal and drops an emptied print
// record, all in one transaction per row. UI thread only.
#include "shell/C_Form5.h"

#include <QDateTime>
#include <QString>

#include <memory>

class QPlainTextEdit;
class QToolButton;
class TF_ImpressaoEtiquetaInterna;

// One row of the label list as the reversal reads it.
struct ReversalRow {
    int selecionado = 0;
    qlonglong idEtiquetaInterna = 0; // the label, or the print record on a print-record row
    qlonglong idImpressaoEtiquetaInterna = 0; // the print record
    qlonglong idItemTabelaPcp = 0;
    QDateTime data; // printed at
    QString usuarioImpressao; // printed by
    double quantidadeEmitida = 0; // labels the row stands for
    qlonglong idLayoutExp = 0;
};

// The label list the window walks, first to last. The main window's history list provides it.
class ReversalRows {
public:
    virtual ~ReversalRows() = default;
    virtual int count() const = 0;
    virtual ReversalRow row(int index) const = 0;
    // Unticks a row in the in-memory list (never in the database).
    virtual void clearMark(int index) = 0;
};

// The history list of a main window, as the reversal walks it.
std::shared_ptr<ReversalRows> HistoryRowsOf(TF_ImpressaoEtiquetaInterna& mainWindow);

class TF_ImpressaoEtiquetaInternaJustificativa : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Works on the label list of the main window instance F_ImpressaoEtiquetaInterna.
    explicit TF_ImpressaoEtiquetaInternaJustificativa(QWidget* parent = nullptr);
    // Works on the given rows.
    explicit TF_ImpressaoEtiquetaInternaJustificativa(
        std::shared_ptr<ReversalRows> rows, QWidget* parent = nullptr);

    QPlainTextEdit* edtJustificativa = nullptr;
    QToolButton* btnOk = nullptr;

    // The justification as typed, line breaks as CR LF (as stored and as counted).
    QString justificationText() const;

public Q_SLOTS:
    void btnOkClick();

private:
    void build();
    bool hasBoxLabel(const ReversalRow& row) const;
    void reverse(const ReversalRow& row, const QString& justificativa) const;

    std::shared_ptr<ReversalRows> rows_;
};

// "&Estornar Impressão" of the main window: the reversal window over its label list, modal.
void ShowReversalWindow(TF_ImpressaoEtiquetaInterna& mainWindow);
