/*
 * Keeps a copy of a query's rows as vectors of QVariant and shows them to a view through a column
 * map, where each view column holds a field index, or -1 for an empty column. load and clear reset
 * the whole model. A load with the same field names keeps the bound columns, the captions and the
 * check and active-flag settings. New names bind every field as a column again, captioned with its
 * name. data turns a view column into its field before formatting by role, and setData accepts
 * edits only on the check column, writing the mark into the copied row through setValue.
 */
#include "lookup/LookupModel.h"

#include "lookup/LookupStatement.h"
#include "shell/CheckMarks.h"

LookupRowModel::LookupRowModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void LookupRowModel::load(const db::Query& query)
{
    beginResetModel();
    QStringList names;
    std::vector<db::Type> types;
    const int fields = query.fieldCount();
    for (int c = 0; c < fields; ++c) {
        names << query.fieldName(c);
        types.push_back(query.fieldType(c));
    }
    // The old binding survives only when the field list is unchanged. A different list could leave
    // columns pointing at fields that no longer exist, so the model goes back to one column per
    // field.
    if (names != names_) {
        columns_.clear();
        for (int c = 0; c < fields; ++c)
            columns_ << c;
        captions_ = names;
        checkColumn_ = -1;
        activeFlagUsed_ = false;
        inactiveField_ = -1;
    }
    names_ = std::move(names);
    types_ = std::move(types);
    rows_.clear();
    const int rows = query.rowCount();
    rows_.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        // Each row is sized to the field count, so value(row, field) is valid for every field
        // below fields.
        QVector<QVariant> row(fields);
        for (int c = 0; c < fields; ++c)
            row[c] = query.value(r, c).value();
        rows_.push_back(std::move(row));
    }
    endResetModel();
}

void LookupRowModel::clear()
{
    beginResetModel();
    names_.clear();
    types_.clear();
    rows_.clear();
    columns_.clear();
    captions_.clear();
    checkColumn_ = -1;
    activeFlagUsed_ = false;
    inactiveField_ = -1;
    endResetModel();
}

void LookupRowModel::clearRows()
{
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int LookupRowModel::fieldIndex(const QString& name) const
{
    for (int i = 0; i < names_.size(); ++i)
        if (names_.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void LookupRowModel::setValue(int row, int field, const QVariant& value)
{
    // at() on the row vector throws for a bad row, but the field goes through QVector operator[],
    // so it must be below fieldCount().
    rows_.at(size_t(row))[field] = value;
    // A field bound to no column changes without a signal. A field shown twice reports only its
    // first column, because columnOfField uses indexOf.
    const int column = columnOfField(field);
    if (column >= 0)
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

void LookupRowModel::bindColumns(const QVector<int>& fields, const QStringList& captions)
{
    beginResetModel();
    columns_ = fields;
    captions_ = captions;
    endResetModel();
}

bool LookupRowModel::isTicked(int row) const
{
    // The tick lives in the field under the check column. checkColumn_ -1, or a check column bound
    // to -1, gives field -1 and the row is never ticked.
    const int field = fieldOfColumn(checkColumn_);
    if (field < 0)
        return false;
    const QVariant& v = value(row, field);
    return !v.isNull() && v.toDouble() == 1.0;
}

int LookupRowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int LookupRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant LookupRowModel::data(const QModelIndex& index, int role) const
{
    // Rejects indexes beyond the current rows or columns, such as indexes held after a reset.
    if (!index.isValid() || index.row() >= rows() || index.column() >= columns_.size())
        return {};
    const int field = columns_.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The check column shows only its box, so it has no text or tooltip.
        if (field < 0 || index.column() == checkColumn_)
            return {};
        return lookup::ValueText(value(index.row(), field));
    case Qt::EditRole:
        return field < 0 ? QVariant() : value(index.row(), field);
    case Qt::CheckStateRole:
        if (index.column() == checkColumn_)
            return isTicked(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: {
        if (index.column() == checkColumn_)
            return int(Qt::AlignCenter);
        // Integer and Float fields are right-aligned; every other field and every empty column is
        // left-aligned.
        const bool number
            = field >= 0 && (types_.at(field) == db::Type::Integer || types_.at(field) == db::Type::Float);
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole:
        if (!activeFlagUsed_)
            return {};
        // Example: with the flag used and inactiveField_ 5, a row whose field 5 shows "1" (a
        // double 1.0 also shows "1" through ValueText) is black. "0" or null is red. With
        // inactiveField_ -1, every row is red.
        if (inactiveField_ < 0 || lookup::ValueText(value(index.row(), inactiveField_)) != QLatin1String("1"))
            return QColor(Qt::red);
        return QColor(Qt::black);
    default:
        return {};
    }
}

bool LookupRowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != checkColumn_ || index.row() >= rows())
        return false;
    const int field = fieldOfColumn(checkColumn_);
    if (field < 0)
        return false;
    // When checkmarks::markOf gives no mark for this value and role, the row is left unchanged.
    const std::optional<qlonglong> mark = checkmarks::markOf(value, role);
    if (!mark)
        return false;
    setValue(index.row(), field, *mark);
    return true;
}

Qt::ItemFlags LookupRowModel::flags(const QModelIndex& index) const
{
    return checkmarks::flagsOf(index, index.column() == checkColumn_);
}

QVariant LookupRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Captions are indexed by view column, not by field; a section without a caption falls through
    // to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < captions_.size())
        return captions_.at(section);
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QString(); // the row indicator carries no number
    return QAbstractTableModel::headerData(section, orientation, role);
}
