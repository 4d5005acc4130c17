// The hang state of a line array, read from its first item's hang mode, and the
// item-list primitives the item rules build on.

#include "model/LineArray.h"

#include "definitions/ConnectionData.h"
#include "definitions/DefinitionLibrary.h"
#include "model/HangStyle.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"

#include <algorithm>

namespace zok {

namespace {

// Null for an array without items or whose first item has no hang style, so the questions below
// must test it. The pointer refers to the hang style's own mode and is not the caller's to delete.
const HangMode* topMode(const LineArray& array)
{
    const LineArrayItem* first = array.firstItem();
    return first && first->hangStyle() ? &first->hangStyle()->currentMode() : nullptr;
}

} // namespace

bool LineArray::isGroundStacked() const
{
    const HangMode* mode = topMode(*this);
    return mode && mode->buildup;
}

// Simply the opposite of ground stacked, so an empty array counts as flown.
bool LineArray::isFlown() const
{
    return !isGroundStacked();
}

bool LineArray::hangInvertsFlybar() const
{
    const HangMode* mode = topMode(*this);
    return mode && mode->invert_flybar;
}

bool LineArray::hangInvertsSpeakers() const
{
    const HangMode* mode = topMode(*this);
    return mode && mode->invert_speakers;
}

bool LineArray::containsSubwoofer() const
{
    // A flown array answers false even when it holds subwoofers.
    if (!isGroundStacked())
        return false;
    const std::vector<LineArrayItem*> all = AbstractLineArray::getItems();
    return std::any_of(all.begin(), all.end(), [](const LineArrayItem* item) { return item->isSubwoofer(); });
}

bool LineArray::isItemInverted(const LineArrayItem* item) const
{
    const HangMode* mode = topMode(*this);
    if (!mode)
        return false;
    // The first item follows the flybar's flag and the others follow the speakers' flag. With
    // invert_flybar alone set, just the top item is inverted.
    return item == firstItem() ? mode->invert_flybar : mode->invert_speakers;
}

// The connections belong to the item above and are looked up by the product name of the item
// below: the item at index 2 is searched for in the definition of the one at index 1. The first
// item, an unknown item and a missing definition all give an empty list.
std::vector<ConnectionItem> LineArray::connectionsFor(const LineArrayItem* item) const
{
    const int index = indexOfItem(item);
    if (index <= 0)
        return {};
    const ZokDefinitionFile* upper = items_[size_t(index - 1)]->definition();
    if (!upper || !upper->connectionData)
        return {};
    const ConnectionItemMap& lists = upper->connectionData->splayList(isFlown(), hangInvertsSpeakers());
    const auto found = lists.find(item->productName());
    return found == lists.end() ? std::vector<ConnectionItem>() : found->second;
}

// The nearest group above decides. An array outside any group has an aim of zero.
float LineArray::groupAimAngle() const
{
    for (const node::BaseNode* up = parent(); up; up = up->parent())
        if (const auto* group = dynamic_cast<const LineArrayGroup*>(up))
            return group->aimAngle();
    return 0.0f;
}

void LineArray::insertItemAt(int index, LineArrayItem* item)
{
    // Any index outside the list appends: with three items, -1, 3 and 9 all place the new one at
    // 3.
    if (index < 0 || index >= itemCount()) {
        items_.push_back(item);
        d->positions[item] = itemCount() - 1;
    } else {
        items_.insert(items_.begin() + index, item);
        // An insertion shifts the items behind it, so the splay pass count starts over. Appending
        // moves none and leaves the count alone.
        d->itemsThroughSplayPass = 0;
        renumberItemsFrom(index);
    }
}

void LineArray::replaceItemAt(int index, LineArrayItem* item)
{
    // Must come before the slot is overwritten, because the old pointer is the key. The old item
    // is not deleted here, and the index is not checked.
    d->positions.erase(items_[size_t(index)]);
    d->itemsThroughSplayPass = 0;
    items_[size_t(index)] = item;
    d->positions[item] = index;
}

void LineArray::renumberItemsFrom(int index)
{
    for (int i = index; i < itemCount(); ++i)
        d->positions[items_[size_t(i)]] = i;
}

void LineArray::removeItemRange(int index, int count, bool deleteItems)
{
    if (index < 0 || index >= itemCount() || count == 0)
        return;
    // A negative count means up to the end, and one that is too large is cut: with five items,
    // index 3 and count 4, two are removed.
    const int end = count < 0 || index + count > itemCount() ? itemCount() : index + count;
    std::vector<LineArrayItem*> removed(items_.begin() + index, items_.begin() + end);
    items_.erase(items_.begin() + index, items_.begin() + end);
    for (const LineArrayItem* item : removed)
        d->positions.erase(item);
    d->itemsThroughSplayPass = 0;
    renumberItemsFrom(index);
    // Deleting comes last, when neither the list nor the position map holds the items any more.
    // Without deleteItems the objects live on and are left to the caller.
    if (deleteItems)
        for (LineArrayItem* item : removed)
            delete item;
}

void LineArray::deleteAllItems()
{
    std::vector<LineArrayItem*> doomed;
    // The list is emptied before the first delete, so code reached from an item's destructor finds
    // no half-deleted items in it.
    doomed.swap(items_);
    d->positions.clear();
    d->itemsThroughSplayPass = 0;
    for (LineArrayItem* item : doomed)
        delete item;
}

} // namespace zok
