/*
 * Converts the lists' numeric marks to check states and back, and builds cell flags. Only the
 * value 1 counts as ticked, in either direction.
 */
#include "shell/CheckMarks.h"

namespace checkmarks {

Qt::CheckState stateOf(const QVariant& mark)
{
    return !mark.isNull() && mark.toDouble() == 1.0 ? Qt::Checked : Qt::Unchecked;
}

std::optional<qlonglong> markOf(const QVariant& value, int role)
{
    if (role == Qt::CheckStateRole)
        return value.toInt() == Qt::Checked ? 1 : 0;
    if (role == Qt::EditRole)
        return value.toDouble() == 1.0 ? 1 : 0;
    return std::nullopt;
}

Qt::ItemFlags flagsOf(const QModelIndex& index, bool checkBoxColumn)
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkBoxColumn)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

} // namespace checkmarks
