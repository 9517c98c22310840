#pragma once
// TF_PesquisaGlobal5: the most complete lookup over a statement the caller passes to Open.
// As TF_PesquisaGlobal2, and besides: operators start with "Iniciado"; "&Localizar" is enabled
// only while the value box holds text; a search that finds exactly one row accepts it at once;
// an optional initial ORDER BY column; a ROWID column is never offered nor shown. The search
// item (F3) searches as "&Localizar" does.
// UI thread only. One instance, F_PesquisaGlobal5, lives from start-up to LibExit.
#include "lookup/LookupDialog.h"

class TF_PesquisaGlobal5 : public WrappedStatementLookup {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    QToolButton* B_Localiza = nullptr; // "&Localizar"

    // As TF_PesquisaGlobal2::Open; OrderField, when not blank, is the column the rows are first
    // sorted by (a column of the statement, as its list shows it).
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
        lookup::pgStyle Style, const QString& OrderField);

protected:
    void retranslateUi() override;
    void searchItem() override;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
