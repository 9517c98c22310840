#pragma once
// TF_PesquisaGlobal5Report: the lookup for report filters. It returns a list of texts: the
// result column of the ticked rows (multi-selection) or of the current row. The caller fills
// parametrosPesquisa before each Open; every Open ends with the parameters back at their
// defaults (ResetSearchParameters).
//
// The caller's statement: with multi-selection its first column is SEL (0 or 1), shown as the
// tick column; ticks change the dialog's copy of the rows only. An active-flag column (1 for an
// active row), when used, is its last column: the "Ativos"/"Inativos" boxes then limit the rows,
// and inactive rows are drawn red. At most nine columns besides SEL (the grid's nine data
// columns); a statement with more is refused with a message.
// Search panel, operators ("Iniciado" first), case modes and Predicado are those of
// TF_PesquisaGlobal5; the search item (F3) searches as "&Localizar" does.
// UI thread only. One instance, F_PesquisaGlobal5Report, lives from start-up to LibExit.
//
//     TF_PesquisaGlobal5Report& d = *F_PesquisaGlobal5Report;
//     d.parametrosPesquisa.Sql = "SELECT 0 AS sel, codigo_produto, descricao, ativo FROM velox_ven.produto";
//     d.parametrosPesquisa.utilizaMultiplasSelecao = true;
//     if (std::unique_ptr<QStringList> codes = d.Open()) ...   // nullptr: cancelled or failed
#include "lookup/LookupDialog.h"

#include <QVariant>

#include <memory>

class QCheckBox;

struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1; // 1-based, not counting SEL
    QVariant DefaultField = 2; // 1-based position in the column list
    QVariant DefaultOperator = 3; // 1-based position in the operators: "Contendo"
    QString nomeCampoAtivo; // the active-flag column; empty: none, or ATIVO when the statement names it
    lookup::pgStyle Style = lookup::pgWordSearch; // not consulted: the search panel is always shown
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public SearchLookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;
    void ResetSearchParameters();

    // Shows the rows modally. Accepted: a new list the caller owns. Cancelled, or when the
    // statement cannot be shown: nullptr (a failure is reported through the module's error
    // reporting first).
    std::unique_ptr<QStringList> Open();

    // Grid columns: the tick column, nine data columns, the hidden active flag.
    static constexpr int grdColunSelecionado = 0;
    static constexpr int DataColumns = 9;
    static constexpr int grdAtivo = DataColumns + 1;

    QTableView* cxGrid1DBTableView1 = nullptr; // the grid (DBGrid1)
    QToolButton* B_Localiza = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* btnSelecionarTodos = nullptr;
    QToolButton* btnDesmarcarTodos = nullptr;
    QToolButton* btnInverterSelecao = nullptr;

public Q_SLOTS:
    void btnSelecionarTodosClick();
    void btnDesmarcarTodosClick();
    void btnInverterSelecaoClick();

protected:
    void retranslateUi() override;
    void search() override;
    void acceptCurrentRow() override;
    void afterOpen() override;
    void titleClick(int) override { }
    void gridDoubleClick(const QModelIndex& index) override;
    void focusOnShow() override;
    void searchItem() override;

private:
    void prepare();
    enum class Tick { All, None, Invert };
    void setTicks(Tick tick);
    int resultColumn() const; // of the result value; throws when out of the statement

    // What prepare() took from the parameters, for the life of one Open.
    bool multi_ = false;
    bool activePanel_ = false;
    QString activeName_; // as asked for
    int activeField_ = -1; // its column in the statement; -1 when the statement has none
    int selField_ = -1;
    int resultField_ = 1;
    QStringList base_;
    QVector<bool> hidden_; // per grid column
    bool fitToContent_ = false;
    bool accepted_ = false;
    std::unique_ptr<QStringList> result_;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
