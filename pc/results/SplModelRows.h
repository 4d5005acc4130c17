#pragma once

class QTreeWidgetItem;

namespace zok {

// The rows of the SPL models list: a top-level row per SPL model, carrying the
// model's pointer, and under a model of several arrays a row per member array,
// carrying the array's pointer. Column 1 holds the solo marker "S" or nothing.

// The pointer column 0 carries under the user role, stored as a void*; null when
// the row carries none.
void* treeItemPointer(const QTreeWidgetItem* row);

// Only a row with child rows can be renamed in place.
void updateSplModelItemEditable(QTreeWidgetItem* row);

// Brings a model's row and its member rows in line with the model: its running
// state, the names and solo markers, and members that left it. Member rows are
// never added here; the list builds them with the model's row. Only what differs
// is written, so that a pass that changes nothing raises no item change, which
// the list would take for a rename.
void refreshSplModelItem(QTreeWidgetItem* row);

} // namespace zok
