#pragma once
// TF_PesquisaGlobal: a lookup over a statement the caller prepares on the dialog's own query.
// With WordSearch the search panel is shown and the statement's bind WordSearch receives the
// typed text, upper-cased and trimmed, as a LIKE pattern by the mode: "Conteúdo" %T%,
// "Iniciado por" T%, "Finalizado por" %T. A title click sorts the rows by that column,
// ascending then descending, keeping the statement's WHERE part and its binds
// (SortGridByColumn). On accept, Results holds every value of the accepted row.
// UI thread only. One instance, F_PesquisaGlobal, lives from start-up to LibExit.
//
//     TF_PesquisaGlobal& d = *F_PesquisaGlobal;
//     d.Query().setSql("SELECT codigo_produto, descricao FROM velox_ven.produto"
//                      " WHERE upper(descricao) LIKE :WordSearch");
//     d.ResultField = 1;
//     d.WordSearch = true;
//     const QVariant code = d.Open();          // invalid when cancelled
//     const QVariant description = d.GetResults(2);
#include "lookup/LookupDialog.h"

#include <QVariantList>

class QTableView;

class TF_PesquisaGlobal : public LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    QVariantList Results; // the values of the last accepted row, in column order
    int ResultField = 1;  // 1-based
    bool WordSearch = false;

    QLineEdit* Word_Search = nullptr; // "%" until the first showing clears it
    QToolButton* B_Pesquisar = nullptr;
    QRadioButton* RadioConteudo = nullptr;
    QRadioButton* RadioIniciado = nullptr;
    QRadioButton* RadioFinalizado = nullptr;

    // Shows the caller's statement modally. Accepted: the value of column ResultField of the
    // current row (a null of the column's type when that value is null). Cancelled: an invalid
    // QVariant. A statement the database rejects throws to the caller. The query is closed when
    // Open returns.
    QVariant Open();
    // The index-th (1-based) value of Results; invalid when there is none.
    QVariant GetResults(int index) const;

    // The LIKE pattern that the current text and mode give the bind WordSearch.
    QString wordSearchPattern() const;

protected:
    QLineEdit* searchBox() const override { return Word_Search; }
    void retranslateUi() override;
    void acceptCurrentRow() override;
    void search() override;
    void titleClick(int column) override;
    void focusOnShow() override;

private:
    QVariant result_;
    QString previousPattern_; // of the rows on screen
};

// The title click of a grid over a lookup query: re-sorts the query by the clicked column
// (ascending, then descending on the next click of the same column), keeping its WHERE part
// and bind values. When the re-sorted statement fails: "Erro no filtro!", the previous
// statement and rows come back, and the action ends silently. Does nothing when the grid does
// not show a query.
void SortGridByColumn(QTableView* grid, int column);

extern TF_PesquisaGlobal* F_PesquisaGlobal;
