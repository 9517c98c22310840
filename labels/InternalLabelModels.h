#pragma once
// In-memory lists of the internal label main window and the item models the grid shows them
// through: the schedule (one row per item and internal-label layout) with, under each row, the
// print history that shares its CHAVE. UI thread only.
#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QTreeView>
#include <QVariant>
#include <QVector>

#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"

// The rows of one statement, kept after the statement is gone: field names and typed values as
// the database layer delivers them, each value read when asked for. Field names are looked up
// case-insensitively.
class RecordList {
public:
    void load(db::Query& query); // takes every row of an opened query (which is closed)
    void clear(); // "closed": no fields, no rows
    bool isOpen() const { return open_; }

    int size() const { return int(order_.size()); }
    const QStringList& fieldNames() const { return rows_.fieldNames(); }
    int fieldIndex(const QString& name) const; // -1 when unknown
    // Value by field name; throws app::Error when the field does not exist.
    QVariant value(int row, const QString& name) const;
    QVariant value(int row, int field) const;
    void setValue(int row, int field, const QVariant& value); // kept in memory only

    // Orders the rows as ORDER BY would: numbers by value, texts by code point (for the keys of
    // these lists, digits only, the server's collation gives the same order), dates by time;
    // nulls last, first when descending. Rows equal on every key keep their order. Throws
    // app::Error when a field does not exist.
    struct SortKey {
        QString field;
        bool descending = false;
    };
    void sort(const std::vector<SortKey>& keys);

private:
    static quint64 cellKey(int sourceRow, int field)
    {
        return (quint64(quint32(sourceRow)) << 32) | quint32(field);
    }

    bool open_ = false;
    db::Rows rows_;
    QHash<QString, int> index_; // upper-case name → position
    std::vector<int> order_; // list row → row of the result
    std::unordered_map<quint64, QVariant> edits_; // by cellKey of the result's row
};

// The orders of the main window's lists (schedule and print history), as the grid shows them.
void sortSchedule(RecordList& schedule);
void sortHistory(RecordList& history);

// How a column shows its value.
enum class CellFormat {
    Text,
    Number, // integral values without decimals
    Count, // "#,0": thousands separators, no decimals ("1.234")
    Date, // dd/MM/yyyy, with the time when it is not midnight
    DateTime, // dd/MM/yyyy hh:mm:ss
    Check, // 1 ticked, anything else not ticked
    Pending // 1: "Pendente" (a label recorded and never sent to the printer), else blank
};

struct GridColumn {
    const char* caption; // source text; shown translated (context "InternalLabelModels")
    QString field;
    CellFormat format;
    int weight; // share of the grid's width
};

// Display text of a value in a format (pt-BR separators).
QString formatCell(const QVariant& value, CellFormat format);

// True for values held as numbers (integers of any width or floating point).
bool isNumber(const QVariant& v);

// The history rows of one schedule row, shown by the detail table under it. The check-box
// column SELECIONADO is the only editable one; edits change the in-memory list only.
class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static const std::vector<GridColumn>& columns(); // the last one is the hidden key
    static constexpr int SelectedColumn = 0;

    HistoryTableModel(RecordList* history, QVector<int> rows, QObject* parent = nullptr);

    int historyRow(int row) const { return rows_.value(row, -1); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

public Q_SLOTS:
    void marksChanged(); // the marks were changed outside this model

private:
    RecordList* history_;
    QVector<int> rows_;
    QVector<int> fields_; // field position of each column in the history list (-1: missing)
};

// The schedule as a two-level tree: every schedule row is a top-level row; a row whose CHAVE has
// history rows has one child, the place where the view puts the detail table.
class ScheduleModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static const std::vector<GridColumn>& columns();
    static int columnOf(const QString& field); // -1 when not a column

    ScheduleModel(RecordList* schedule, RecordList* history, QObject* parent = nullptr);

    // Rebuilds the tree after both lists were loaded or closed.
    void reload();
    // History rows (positions in the history list) under a schedule row, in list order.
    QVector<int> historyRowsOf(int scheduleRow) const;
    static bool isDetail(const QModelIndex& index) { return index.isValid() && index.internalId() != 0; }
    // Row heights (set from the view's font): a schedule row, and what a detail row reserves
    // for the history table's header, each history line and the frame.
    void setDetailMetrics(int rowHeight, int headerHeight, int lineHeight, int frame);
    static constexpr int MaxDetailLines = 12;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    RecordList* schedule_;
    RecordList* history_;
    QVector<int> fields_; // field position of each column (-1: missing)
    QHash<QString, QVector<int>> byKey_; // CHAVE → history rows
    QVector<QString> keys_; // CHAVE of each schedule row
    int rowHeight_ = 18, headerHeight_ = 24, lineHeight_ = 22, frame_ = 4;
};

// The grid: a tree whose visible columns share the width by their weights, so the columns fill
// the grid; a detail row spans every column.
class ScheduleTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
    void fitColumns();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
