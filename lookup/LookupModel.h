#pragma once
// The rows a lookup dialog shows: a copy of its query's rows, with the query's shown column
// names and types, and the view's columns bound to those fields. By default every field is a
// column; the multi-select lookup binds its own fixed columns (a tick column, nine data
// columns, the hidden active flag). Ticks change the copy only, never the database.
// UI thread only.
#include "platform/db/Database.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

class LookupRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit LookupRowModel(QObject* parent = nullptr);

    // Replaces the rows with every row of an opened query. The column binding stays when the
    // fields are the same as before; otherwise every field becomes a column again.
    void load(const db::Query& query);
    void clear(); // no fields, no rows
    void clearRows(); // no rows; the fields and the columns stay

    int fieldCount() const { return int(names_.size()); }
    const QStringList& fieldNames() const { return names_; }
    db::Type fieldType(int field) const { return types_.at(field); }
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when unknown
    int rows() const { return int(rows_.size()); }
    const QVariant& value(int row, int field) const { return rows_.at(size_t(row)).at(field); }
    void setValue(int row, int field, const QVariant& value);

    // View columns: the field each one shows (-1: an empty column) and its caption.
    void bindColumns(const QVector<int>& fields, const QStringList& captions);
    int fieldOfColumn(int column) const { return columns_.value(column, -1); }
    // The view column that shows field; -1 when none.
    int columnOfField(int field) const { return int(columns_.indexOf(field)); }
    // A column drawn as a check box over a 1/0 field, ticked by the user (-1: none).
    void setCheckColumn(int column) { checkColumn_ = column; }
    int checkColumn() const { return checkColumn_; }
    // The active flag: when used, rows whose text in field is not "1" are drawn red, and every
    // row when the rows have no such field (field -1); when not used, every row is black.
    void setActiveFlag(bool used, int field)
    {
        activeFlagUsed_ = used;
        inactiveField_ = field;
    }
    // The query the rows come from (a title click re-sorts it); nullptr when none.
    void setQuery(db::Query* query) { query_ = query; }
    db::Query* query() const { return query_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool isTicked(int row) const;

    QStringList names_;
    std::vector<db::Type> types_;
    std::vector<QVector<QVariant>> rows_;
    QVector<int> columns_;
    QStringList captions_;
    int checkColumn_ = -1;
    bool activeFlagUsed_ = false;
    int inactiveField_ = -1;
    db::Query* query_ = nullptr;
};
