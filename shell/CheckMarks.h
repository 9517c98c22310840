#pragma once
// Check-mark columns of the module's lists: a numeric field (1 ticked, anything else not)
// drawn as a check box and ticked by the user in the list's own rows, never in the database.
// Pure functions, any thread.
#include <QModelIndex>
#include <QVariant>

#include <optional>

namespace checkmarks {

// How a check box shows a stored mark.
Qt::CheckState stateOf(const QVariant& mark);

// The mark (1 or 0) an edit of a check-box cell stores: a check state, or 1/0 typed in the
// cell; nothing for any other role.
std::optional<qlonglong> markOf(const QVariant& value, int role);

// A cell's flags: enabled and selectable, and user-checkable in a check-box column.
Qt::ItemFlags flagsOf(const QModelIndex& index, bool checkBoxColumn);

} // namespace checkmarks
