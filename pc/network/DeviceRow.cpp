/*
 * Builds the rows of a tree rebuild from a pool. The builder owns the rows through two lists, free
 * and in use, while the root and child links are plain pointers. A reset moves the rows in use
 * back to the pool, and makeRow then clears and hands them out again.
 */
#include "network/DeviceRow.h"

#include "devices/dante/DanteDevice.h"

#include <algorithm>

namespace zok {

namespace {

QColor startColour = Qt::black;

} // namespace

void DeviceRow::setBold()
{
    hasFont = true;
    font = QFont();
    font.setWeight(boldWeight);
}

void DeviceRow::insertChild(DeviceRow* parent, DeviceRow* child, InsertMode mode, int start)
{
    std::vector<DeviceRow*>& children = parent->children;
    // Only children from start on are compared. With "Status", "A", "C", start 1 and a new "B",
    // the search passes "A", stops at "C" and inserts at index 2. The result is in order only if
    // that part already was.
    if (mode == Sorted && start >= 0 && start < int(children.size())) {
        const auto greater = std::find_if(children.begin() + start, children.end(), [child](const DeviceRow* other) {
            return QString::compare(other->text, child->text, Qt::CaseSensitive) > 0;
        });
        children.insert(greater, child);
        return;
    }
    children.push_back(child);
}

DeviceRowBuilder::DeviceRowBuilder()
{
    reset();
}

DeviceRowBuilder::~DeviceRowBuilder() = default;

void DeviceRowBuilder::setStartColour(const QColor& colour)
{
    // Shared by all builders and read in makeRow, so existing rows, the root included, keep their
    // colour until they are recycled.
    startColour = colour;
}

void DeviceRowBuilder::reset()
{
    // Row pointers handed out before a reset must not be used after it: the same objects come back
    // as different rows.
    for (std::unique_ptr<DeviceRow>& row : rowsInUse)
        freeRows.push_back(std::move(row));
    rowsInUse.clear();
    rootRow = makeRow();
}

DeviceRow* DeviceRowBuilder::makeRow()
{
    std::unique_ptr<DeviceRow> row;
    if (freeRows.empty()) {
        row = std::make_unique<DeviceRow>();
    } else {
        row = std::move(freeRows.back());
        freeRows.pop_back();
    }
    // Only the containers keep their storage from the last use.
    row->text.clear();
    row->toolTip.clear();
    row->data.clear();
    // Drops the links only; the child rows belong to the builder's lists.
    row->children.clear();
    row->dragEnabled = false;
    row->expand = false;
    row->hasFont = false;
    row->font = QFont();
    row->foreground = startColour;
    row->danteDevice = nullptr;
    row->quembraDevice = nullptr;
    row->haverstrandDevice = nullptr;
    row->tarixDevice = nullptr;
    rowsInUse.push_back(std::move(row));
    return rowsInUse.back().get();
}

void DeviceRowBuilder::adoptDanteRow(const QString& danteName, DeviceRow* amplifier)
{
    if (danteName.isEmpty() || !amplifier)
        return;
    std::vector<DeviceRow*>& top = rootRow->children;
    const auto found = std::find_if(top.begin(), top.end(), [&danteName](const DeviceRow* row) {
        return row->danteDevice && row->danteDevice->id().compare(danteName, Qt::CaseInsensitive) == 0;
    });
    if (found == top.end())
        return;
    // Taken out before the erase, which invalidates the iterator.
    DeviceRow* adopted = *found;
    top.erase(found);
    amplifier->children.push_back(adopted);
}

} // namespace zok
