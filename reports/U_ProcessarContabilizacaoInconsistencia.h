#pragma once
// The accounting inconsistency report: the session's accounting inconsistencies in a grid with
// a row count, and a banded A4 report of them for the printer or a PDF file.
// UI thread only. The error dialog creates it, shows it when there are rows, and releases it.
#include "reports/InconsistencyReport.h"
#include "shell/C_Form5.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QLabel;
class QTableView;
namespace db {
class Query;
}

class InconsistencyModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setRows(std::vector<InconsistencyRow> rows);
    const std::vector<InconsistencyRow>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<InconsistencyRow> rows_;
};

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    std::unique_ptr<db::Query> Q_Inconsistencia;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    QToolButton* B_Imprime = nullptr;
    QToolButton* B_SavePdf = nullptr;
    QTableView* Grid = nullptr;
    QLabel* TotalLabel = nullptr; // grid footer under "Empresa"
    InconsistencyModel* model() const { return model_; }

    // Reloads the grid from Q_Inconsistencia's rows (after it was reopened).
    void refreshGrid();
    // The report as it prints, with the header labels taken from the window.
    InconsistencyReport Relatorio() const;
    // Prints the report on the default printer / into a PDF file. Throw app::Error on failure.
    void printToDefaultPrinter();
    void savePdf(const QString& path);

    // "Total:" and the count with thousands separators (1.234).
    static QString totalText(int count);

public Q_SLOTS:
    void B_ImprimeClick();
    void B_SavePdfClick();

protected:
    bool event(QEvent* e) override;

private:
    void placeTotal();
    InconsistencyModel* model_ = nullptr;
};

// The error dialog's accounting report: the session's inconsistencies in a modal window, shown
// only when there are any. InstallAccountingReport hands it to the error dialog (start-up).
void ShowAccountingInconsistencyReport();
void InstallAccountingReport();
