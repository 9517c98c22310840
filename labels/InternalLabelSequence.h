#pragma once
// The room left in an item's label sequence. The bar code keeps four digits for the sequence
// (item id 10 + product code 8 + sequence 4), so an item has at most 9999 individually identified
// labels: the 10,000th would repeat the bar code of the 1,000th. A run checks the room before it
// records anything, so the operator reads why instead of a failed insert.
//
// Thread contract: any thread; statements run on the database given.
#include "labels/InternalLabelPrintRun.h"

namespace printrun {

inline constexpr qlonglong kMaxInternalLabelsPerItem = 9999;

// The item's highest recorded sequence (0 when it has no label yet).
qlonglong LastInternalLabelSequence(db::Database& database, const QVariant& idItemTabelaPcp);

// The refusal for a run of `quantity` labels that would take the item's sequence past the limit.
std::optional<Refusal> CheckSequenceRoom(
    db::Database& database, const QVariant& idItemTabelaPcp, int quantity);

} // namespace printrun
