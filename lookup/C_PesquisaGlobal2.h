#pragma once
// TF_PesquisaGlobal2: a lookup over a statement the caller passes to Open. The search panel
// (pgWordSearch) narrows the rows by column, operator ("Contendo" first) and value; "&Pesquisar"
// searches; a title click sorts by that column, ascending. ROWID is shown like any column.
// UI thread only. One instance, F_PesquisaGlobal2, lives from start-up to LibExit.
#include "lookup/LookupDialog.h"

class TF_PesquisaGlobal2 : public WrappedStatementLookup {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QToolButton* B_Pesquisa = nullptr; // "&Pesquisar"

    // Shows the rows of SQL modally. Accepted ("&OK", a double click, Enter on the grid): the
    // value of column ResultField (1-based) of the current row (a null of the column's type when
    // that value is null). Cancelled: an invalid QVariant. DefaultField and DefaultOperator are
    // 1-based positions in the column and operator lists. A statement the database rejects
    // throws to the caller. The query is closed when Open returns.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, lookup::pgStyle Style);

protected:
    void retranslateUi() override;
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
