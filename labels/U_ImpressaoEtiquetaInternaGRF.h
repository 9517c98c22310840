#pragma once
// Label image upload, package window ("Selecionar Pacotes GRF"): lists the image packages,
// pre-marks those the day's layouts (key list 99) need, and opens the file window for the
// files of the marked packages (key list 1). UI thread only.
#include "labels/InternalLabelModels.h"
#include "shell/C_Form5.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <vector>

class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;

// The rows of one statement held in memory, shown in a grid. Check marks and statuses are edited
// here only and never written back. UI thread only.
class LocalDataset : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field; // as the statement names it (case-insensitive)
        QString caption;
        CellFormat format = CellFormat::Text; // Check: a 1/0 mark edited in place
    };

    explicit LocalDataset(QObject* parent = nullptr);

    void setColumns(std::vector<Column> columns);
    // Runs the statement on Data_Base and keeps every row it returns.
    void open(const QString& sql);
    void close();
    bool isOpen() const { return rows_.isOpen(); }

    int count() const { return rows_.size(); }
    // Null when the row or the field does not exist.
    QVariant value(int row, const QString& field) const;
    void setValue(int row, const QString& field, const QVariant& value);
    // Every row: mark 1 (all), 0 (none), or 1 where it is 0 and 0 elsewhere (invert).
    void setAllMarks(const QString& field, int mark);
    void invertMarks(const QString& field);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<Column> columns_;
    RecordList rows_;
};

class TF_ImpressaoEtiquetaInternaGRF : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ImpressaoEtiquetaInternaGRF(QWidget* parent = nullptr);

    QToolButton* btnConfirmar = nullptr; // "&Arquivos"
    QToolButton* btnPorta = nullptr;
    QTabWidget* PageControl = nullptr;
    QTableView* grdPacotes = nullptr;
    QTableView* grdLayouts = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    LocalDataset* Q_Grf = nullptr; // every package, mark SELECIONADO
    LocalDataset* Q_Layout = nullptr; // the layouts of key list 99
    LocalDataset* Q_GrfItem = nullptr; // files of the packages of key list 1, mark and status

public Q_SLOTS:
    void FormShow();
    void btnConfirmarClick();
    void btnPortaClick();
    void B_SairClick() override;

protected:
    void showEvent(QShowEvent* event) override;
};

// "&Carregar GRF" of the main window: the package window for the layouts in key list 99, modal.
void ShowImageUploadWindow();
