#pragma once
// What the lookup dialogs share: the modal window "Pesquisa " with its query on "Data_Base",
// the read-only grid DBGrid1 over the query's rows, the tool bar with "&OK" and "&Cancela", the
// search panel Panel1, and the two context menus (grid: search item F3, "OK" Enter, "Cancela"
// Esc; search panel: "&Localizar" Enter, which searches and then focuses the grid).
//
// SearchLookupDialog adds the column/operator/value search panel of the second, fifth and
// multi-select members, which rewrite a marked statement (see LookupStatement.h).
//
// UI thread only. Each dialog is a process-wide instance, created at start-up and reused by
// every Open; the query is closed when Open returns.
#include "lookup/LookupModel.h"
#include "lookup/LookupStatement.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolBar;
class QToolButton;
class QVBoxLayout;

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    explicit LookupDialog(QWidget* parent = nullptr);
    ~LookupDialog() override;

    // The dialog's query on "Data_Base", created at first use (the data module is created after
    // the dialogs at start-up).
    db::Query& Query();

    LookupRowModel* DataSource1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QWidget* Panel1 = nullptr; // the search panel
    QMenu* PopupMenu1 = nullptr; // grid
    QAction* Pesquisa1 = nullptr; // the search item (F3); see searchItem()
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr; // search panel
    QAction* Localizar1 = nullptr;

    // The grid's current row; -1 when the list is empty.
    int currentRow() const;
    // The value of a column (0-based) of the current row as the query holds it; a null of the
    // column's type when the list is empty. Throws db::DbError for a column out of range.
    QVariant valueOfCurrentRow(int field);

public Q_SLOTS:
    void B_OKClick();
    void B_CancelaClick();

protected:
    QToolButton* addToolButton(const QString& name, const QString& caption);
    QVBoxLayout* panelLayout() const { return panelLayout_; }
    // The word box the search item and "&Localizar" lead to; nullptr when the dialog has none.
    virtual QLineEdit* searchBox() const = 0;
    // Builds the result from the current row; throws to keep the window open.
    virtual void acceptCurrentRow() = 0;
    virtual void search() = 0;
    // The search item (F3): to the search box, with its text selected.
    virtual void searchItem();
    // After every opening of the query: the grid shows its rows.
    virtual void afterOpen();
    virtual void titleClick(int column) = 0;
    // A double click on a row: accepts it as "&OK" does.
    virtual void gridDoubleClick(const QModelIndex& index);

    // Fills the grid from the query (opened) and puts the first row current.
    void reloadGrid();
    // Closes the query and empties the grid.
    void closeQuery();

    // Opens lines (with value bound to SearchBind when given) as the current statement. When
    // the database rejects it, the previous statement and its rows come back and the error goes
    // on to the caller: nothing is left half-changed.
    void openStatement(const QStringList& lines, const std::optional<QString>& value);
    const QStringList& statementLines() const { return lines_; }
    const std::optional<QString>& statementValue() const { return value_; }
    // Forgets the current statement (a new Open starts).
    void resetStatement();

    void showEvent(QShowEvent* event) override;
    virtual void focusOnShow();
    // Sets the texts of the current language; each member adds its own. The dialogs live from
    // start-up on, so they set them again when the language changes.
    virtual void retranslateUi();
    void changeEvent(QEvent* event) override;

private:
    void runStatement(const QStringList& lines, const std::optional<QString>& value);

    std::unique_ptr<db::Query> query_;
    QVBoxLayout* panelLayout_ = nullptr;
    QStringList lines_;
    std::optional<QString> value_;
};

// Hourglass cursor for the life of the object.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

class SearchLookupDialog : public LookupDialog {
    Q_OBJECT
public:
    SearchLookupDialog(const QStringList& operators, QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr; // the statement's columns
    QComboBox* ComboBox2 = nullptr; // operators
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;

    // The comparison for an operator and a value (the value travels as a bind value).
    static lookup::Comparison Predicado(const QString& operador, const QString& valor)
    {
        return lookup::Predicado(operador, valor);
    }

    lookup::CaseMode caseMode() const;

protected:
    QLineEdit* searchBox() const override { return Word_Search; }
    // Shows or hides the search panel and the search button and enables the search item.
    void setSearchPanelUsed(bool used, QToolButton* button);
    bool searchPanelUsed() const { return panelUsed_; }
    // 1-based positions; out of range selects nothing.
    void selectDefaults(int defaultField, int defaultOperator);
    // The WHERE line of the current panel (column, operator, value, case mode) and its value.
    lookup::SearchCondition condition() const;
    // ORDER BY line of the clicked column, always ascending; a WHERE line stays in force.
    void titleClick(int column) override;
    void focusOnShow() override;
    void retranslateUi() override;
    // The column names of the caller's statement, as the grid shows them.
    void describe(const QString& sql, QStringList* names);

private:
    bool panelUsed_ = false;
};

// The second and fifth members: the caller's statement wrapped between the marker lines,
// searched by rewriting its WHERE line and re-sorted by its ORDER BY line.
class WrappedStatementLookup : public SearchLookupDialog {
    Q_OBJECT
protected:
    struct Traits {
        bool hideRowId; // ROWID is never offered nor shown
        bool acceptSingleMatch; // a search that finds one row accepts it
    };
    WrappedStatementLookup(const QStringList& operators, Traits traits, QWidget* parent = nullptr);

    // Open of both members; the search button is the member's own.
    QVariant openWrapped(const QString& sql, int resultField, int defaultField, int defaultOperator,
        lookup::pgStyle style, const QString& orderField);

    void search() override;
    void acceptCurrentRow() override;
    void afterOpen() override;

    QToolButton* searchButton_ = nullptr;

private:
    Traits traits_;
    int resultField_ = 1;
    QVariant result_;
};
