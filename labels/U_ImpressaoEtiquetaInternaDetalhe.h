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
// Bar codes stay unique: each label's sequence is the item's highest plus one, computed and
// inserted in one transaction that first locks the item's schedule row, so two workstations
// printing the same item take turns instead of recording the same bar code twice.
//
// UI thread only.
#include "generator/U_GeraEtiquetaProducao.h"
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
class QToolButton;
class TF_ImpressaoEtiquetaInterna;
class TF_PortaImpressao;

namespace db {
class Database;
class Query;
}

namespace classic {
struct ClassicRecord;
}

namespace output {
class PortTarget;
}

// The next label of a schedule item: its sequence number and bar code (item id 10 + product
// code 8 + sequence 4, each left-padded with "0" and cut to its width).
struct InternalLabelCode {
    qlonglong sequencial = 0;
    QString codigoBarra;
};

// Computes the item's next sequence and bar code and inserts its ETIQUETA_INTERNA row for the
// print record, in one transaction on database (the window uses Data_Base) that holds the item's schedule row
// locked, so concurrent runs for the same item get contiguous, distinct sequences. The label row is committed
// when this returns. `produce`, when given, runs inside the transaction after the bar code is known and
// before the row is inserted (the classic path prints the label there); an error it throws undoes the label
// row.
InternalLabelCode RecordInternalLabel(db::Database& database, const QVariant& idItemTabelaPcp,
    const QString& codigoProduto, double idImpressaoEtiquetaInterna, const QString& estacaoTrabalho,
    const std::function<void(const InternalLabelCode&)>& produce = {});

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

    // The printed layout as the run reads it (Q_Arquivos).
    struct LayoutRow {
        bool found = false;
        double idLayoutExp = 0;
        QString descricao;
        QVariant ativo;
        QString comandoSql;
        int novoLayout = 0;
    };

    // ---- steps ----
    void PrepareAdditionalParameters();
    void ValidateQuantityAgainstPlan();
    void ValidateAdditionalParameters();
    // The record's formatted statement (the layout's data statement wrapped by the record's
    // fields, bound twice with the run's values) opened into Q_SQL. A statement that cannot be
    // opened shows "Erro ao formatar campo do arquivo!" and ends the click silently.
    void BuildRecordStatement(const LayoutRow& layout, const classic::ClassicRecord& record);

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
    LayoutRow openLayout() const;
    void commitGridEdit();
    void printThroughGenerator(const LayoutRow& layout, int quantity, const QString& port);
    void printClassic(const LayoutRow& layout, int quantity, const QString& port);
    TEtiqueta labelJob(const LayoutRow& layout, int quantity, const QString& port) const;
    double insertPrintRecord(int quantity, const QString& estacao) const;
    void printClassicLabels(const LayoutRow& layout, int quantity, const QString& port);
    void writeLabelImage(const QString& port) const;
    void produceRecords(const LayoutRow& layout, const QList<classic::ClassicRecord>& records);
    void openLineOutput(const QString& port);
    void writeLine(const QString& line);
    void endOutput(const QString& port);
    void endOutputAfterFailure(const QString& port);
    void finish();

    QPointer<TF_ImpressaoEtiquetaInterna> main_;
    QVariantHash row_; // the schedule row, upper-case field names
    QVariantHash line_; // the production line
    QString layoutSql_; // the layout's statement as prepared when shown
    int quantity_ = 0; // the quantity of the running click
    std::unique_ptr<db::Query> Q_SQL; // the record's formatted statement
    std::unique_ptr<output::PortTarget> lineOutput_; // the port open for line output
};

// "&Imprimir" of the main window: the print-run window for its current row, modal, released
// when it closes. Install with mainWindow.showPrintRun = [&] { ShowPrintRunWindow(mainWindow); }.
void ShowPrintRunWindow(TF_ImpressaoEtiquetaInterna& mainWindow);
// Points the main window's "&Imprimir" at ShowPrintRunWindow.
void InstallPrintRunWindow(TF_ImpressaoEtiquetaInterna& mainWindow);
