// The item rules of a line array: which product may go where so that the stack
// stays connectable, how the top item's hang mode follows the array, and the
// item queries and position labels.

#include "model/LineArray.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductLineRules.h"
#include "model/HangStyle.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"
#include "model/Speaker.h"

#include <algorithm>

namespace zok {

namespace {

// The label of the first rigging part is the letter after this code.
constexpr int letterBeforeA = 64;
// Rigging parts run out of labels after Z; a 27th part gets an empty one.
constexpr int letterCount = 26;

// A refused item leaves without a word to the array's listeners.
void discard(LineArrayItem* item)
{
    item->setParent(nullptr);
    delete item;
}

// The upper product's definition decides what may hang below it, looked up by the lower item's
// product name. An upper item without a definition accepts nothing.
bool listsBelow(const ZokDefinitionFile* upper, const LineArrayItem& lower, bool flown, bool inverted)
{
    return upper && upper->hasConnection(lower.productName(), flown, inverted);
}

} // namespace

// The list is a copy, so reversing it or changing the array while walking it does not disturb the
// other.
std::vector<LineArrayItem*> LineArray::getItems(bool reversed) const
{
    std::vector<LineArrayItem*> list = items_;
    if (reversed)
        std::reverse(list.begin(), list.end());
    return list;
}

// An index outside the array gives null, which lets callers ask for position + 1 without checking
// for the end first.
LineArrayItem* LineArray::itemAt(int index) const
{
    return index >= 0 && index < itemCount() ? items_[size_t(index)] : nullptr;
}

// Reads the position map instead of searching items_, so the map must be kept in step with the
// list whenever items move. An item that is not in the map gives -1.
int LineArray::indexOfItem(const LineArrayItem* item) const
{
    const auto found = d->positions.find(item);
    return found == d->positions.end() ? -1 : found->second;
}

LineArrayItem* LineArray::firstItem() const
{
    return items_.empty() ? nullptr : items_.front();
}

// A speaker counts as full range unless its acoustic data says subwoofer; one without a definition
// or acoustic data is therefore accepted too.
LineArrayItem* LineArray::firstFullRangeItem() const
{
    for (LineArrayItem* item : items_) {
        if (!item->speaker())
            continue;
        const ZokDefinitionFile* product = item->definition();
        if (!product || !product->acousticData || product->acousticData->type != AcousticType::Subwoofer)
            return item;
    }
    return nullptr;
}

// Stops at the first speaker even when that speaker has no definition, in which case the result is
// null.
const ZokDefinitionFile* LineArray::firstSpeakerDefinition() const
{
    for (const LineArrayItem* item : items_)
        if (item->speaker())
            return item->definition();
    return nullptr;
}

QString LineArray::firstProductId() const
{
    return items_.empty() ? QString() : items_.front()->productId();
}

// Rigging parts are skipped and do not end the run: part, X, X, part, X, Y, X gives 3.
int LineArray::countLeadingSameProduct() const
{
    const ZokDefinitionFile* first = nullptr;
    int count = 0;
    for (const LineArrayItem* item : items_) {
        if (!item->speaker())
            continue;
        const ZokDefinitionFile* product = item->definition();
        // The count, not a null pointer, marks the first speaker, because its definition may
        // itself be null.
        if (count == 0)
            first = product;
        else if (product != first)
            break;
        ++count;
    }
    return count;
}

// Counts the second product until a third one appears: X, Y, X, Y, Z, Y gives 2, since X is
// skipped and Z ends the count.
int LineArray::countSecondProduct() const
{
    const ZokDefinitionFile* first = nullptr;
    const ZokDefinitionFile* second = nullptr;
    bool firstSeen = false;
    int count = 0;
    for (const LineArrayItem* item : items_) {
        if (!item->speaker())
            continue;
        const ZokDefinitionFile* product = item->definition();
        // Modules of the first product are passed over wherever they stand.
        if (!firstSeen) {
            first = product;
            firstSeen = true;
        } else if (product != first) {
            if (count == 0)
                second = product;
            else if (product != second)
                break;
            ++count;
        }
    }
    return count;
}

// Searches from the bottom, so the lowest item with pullback data wins. The top item is left out,
// so a non-null result implies at least two items; computePullbackLoads relies on that when it
// reads items_[1].
LineArrayItem* LineArray::pullbackItem() const
{
    for (int i = itemCount() - 1; i >= 1; --i) {
        const ZokDefinitionFile* product = items_[size_t(i)]->definition();
        if (product && product->pullbackData)
            return items_[size_t(i)];
    }
    return nullptr;
}

QString LineArray::itemLabel(const LineArrayItem* item) const
{
    return itemLabelAt(indexOfItem(item));
}

// Speakers are numbered and rigging parts lettered, each kind with its own count. Without
// subwoofers the count runs from the top: a frame and two speakers read A, 1, 2. With a subwoofer
// in the array it runs from the bottom, so three speakers read 3, 2, 1 from top to bottom.
QString LineArray::itemLabelAt(int index) const
{
    if (index < 0 || index >= itemCount())
        return QString();
    const bool groundSubs = containsSubwoofer();
    const int from = groundSubs ? index : 0;
    const int to = groundSubs ? itemCount() - 1 : index;
    int speakers = 0;
    int parts = 0;
    for (int i = from; i <= to; ++i)
        ++(items_[size_t(i)]->speaker() ? speakers : parts);
    if (items_[size_t(index)]->speaker())
        return QString::asprintf("%d", speakers);
    // The item itself is included in the count, so the first part has parts == 1 and gets code 65,
    // which is A.
    return parts > letterCount ? QString() : QString(QChar(letterBeforeA + parts));
}

// Checks a placement without changing anything: the new item must connect to its neighbour above,
// or be able to hang on top, and must also accept its neighbour below. An index of -1 means the
// end, and an index equal to the item count is valid as well.
bool LineArray::canPlaceItem(const LineArrayItem* item, int index, bool replace, bool keepHangMode) const
{
    const int count = itemCount();
    if (index == -1)
        index = count;
    if (index < 0 || index > count)
        return false;
    const ZokDefinitionFile* product = item ? item->definition() : nullptr;
    if (!product)
        return false;

    const bool arrayFlown = isFlown();
    bool flown = arrayFlown;
    bool invertFlybar = hangInvertsFlybar();
    bool invertSpeakers = hangInvertsSpeakers();
    // A new top item brings its own hang mode, and the connections must hold in that mode, unless
    // the caller wants the array's mode kept.
    if (index == 0 && !keepHangMode && item->hangStyle()) {
        const HangMode& own = item->hangStyle()->currentMode();
        flown = !own.buildup;
        invertFlybar = own.invert_flybar;
        invertSpeakers = own.invert_speakers;
    }

    // A new top item must offer the way the array hangs now; when it does not, the
    // stack may switch between flown and ground stacked only on request, and only
    // while the items below still connect that way.
    if (replace && index == 0 && !product->hangModes.isEmpty()) {
        // buildup is the opposite of flown, so this looks for a mode that matches how the array
        // hangs at present.
        const bool offersMode = std::any_of(product->hangModes.begin(), product->hangModes.end(),
                                            [arrayFlown](const HangMode& mode) { return mode.buildup == !arrayFlown; });
        if (!offersMode) {
            if (!keepHangMode)
                return false;
            // From here on the connections are judged for the opposite way of hanging, with the
            // inversions of the product's last mode.
            flown = !arrayFlown;
            invertFlybar = product->hangModes.last().invert_flybar;
            invertSpeakers = product->hangModes.last().invert_speakers;
            // Starts at 1 because item 0 is being replaced; the new item's connection to item 1 is
            // checked at the end of the method.
            for (int i = 1; i + 1 < count; ++i)
                if (!items_[size_t(i)]->canConnect(*items_[size_t(i + 1)], flown, invertSpeakers))
                    return false;
        }
    }

    if (index > 0) {
        const LineArrayItem* upper = items_[size_t(index - 1)];
        // The top item connects downwards with the flybar's inversion, the items further down with
        // the speakers' inversion.
        if (!listsBelow(upper->definition(), *item, flown, index - 1 == 0 ? invertFlybar : invertSpeakers))
            return false;
    } else if (product->hangModes.isEmpty()) {
        // The top place is reserved for products that have a hang mode.
        return false;
    }

    // A replaced item no longer counts as the neighbour below: at index 2, replacing looks at item
    // 3 and inserting looks at item 2. With nothing below there is nothing to refuse.
    const int below = replace ? index + 1 : index;
    return below >= count || listsBelow(product, *items_[size_t(below)], flown, invertSpeakers);
}

// Gives an item the hang mode of the present top item, by name. If the item's mode then disagrees
// with the array on flown or ground stacked, the first of its modes that agrees is used; if none
// does, the mode stays as it is. It must run before the item becomes the top item, or it would
// copy from itself.
void LineArray::takeArrayHangMode(LineArrayItem& item) const
{
    const LineArrayItem* top = firstItem();
    HangStyle* style = item.hangStyle();
    if (!style || !top || !top->hangStyle())
        return;
    style->setStyle(top->hangStyle()->currentMode().name);
    const bool groundStacked = isGroundStacked();
    if (style->currentMode().buildup == groundStacked)
        return;
    for (const HangMode& mode : style->modes())
        if (mode.buildup == groundStacked) {
            style->setStyle(mode.name);
            return;
        }
}

// A false result means the array is unchanged and the item still belongs to the caller, as
// addItemForProduct shows by discarding it. On success the array is its parent, and a replaced
// item has been deleted.
bool LineArray::insertItem(LineArrayItem* item, int index, bool replace, bool matchSplay, bool keepHangMode)
{
    if (!canPlaceItem(item, index, replace, keepHangMode))
        return false;
    // Has to be asked before the insertion, since afterwards the new speaker would be found
    // itself.
    const bool firstSpeaker = item->speaker() && !hasSpeakerItem();
    if (index == 0 && keepHangMode)
        takeArrayHangMode(*item);
    if (item->parent() != this)
        item->setParent(this);

    // An index of -1 or one past the end has nothing to replace, so it is treated as an insertion.
    if (replace && index >= 0 && index < itemCount()) {
        LineArrayItem* old = items_[size_t(index)];
        replaceItemAt(index, item);
        // Replacing an item with itself must not delete it.
        if (old != item)
            delete old;
    } else {
        insertItemAt(index, item);
    }
    item->resolvePendingConnection();

    const int position = indexOfItem(item);
    // The item below now hangs from a different neighbour, so its former splay index may point to
    // another connection; it starts again at the first one.
    if (LineArrayItem* next = itemAt(position + 1))
        next->setSplayIndex(0);
    // The splay is copied only when both items directly above are of the same product, so at least
    // two items must precede this one. With X, X above and a new X, the new item takes the splay
    // index of the second.
    if (matchSplay && position >= 2) {
        const LineArrayItem* above = items_[size_t(position - 1)];
        const LineArrayItem* second = items_[size_t(position - 2)];
        const QString product = item->productName();
        if (above->productName() == product && second->productName() == product)
            item->setSplayIndex(above->splayIndex());
    }
    // The copied or former index may lie outside this item's list of allowed connections: with 5
    // connections, index 7 becomes 0.
    if (item->splayIndex() < 0 || item->splayIndex() >= int(item->allowedConnections().size()))
        item->setSplayIndex(0);

    if (firstSpeaker)
        updateEqualizers(false);
    if (!batchEdit_ && item->speaker())
        updateAirlossEq();
    item->notifyAdded();
    return true;
}

// Creates the item, tries to insert it with the array's hang mode kept, and discards it again if
// the place does not suit it.
bool LineArray::addItemForProduct(const QString& productId, int index, bool replace, bool matchSplay)
{
    const ZokDefinitionFile* product = DefinitionLibrary::instance()->findByIdent(productId);
    if (!product)
        return false;
    auto* item = new LineArrayItem(this, productId);
    if (!insertItem(item, index, replace, matchSplay, true)) {
        discard(item);
        return false;
    }
    // The count is taken after the insertion, so a newly added first speaker is already included.
    // Switching the coverage setting off and on sends it through its setter again although the
    // value ends up the same.
    if (speakerItems(false).size() == 1) {
        if (coverageFollowsFloors_) {
            setCoverageFollowsFloors(false);
            setCoverageFollowsFloors(true);
        }
        if (isQk5Module(*product)) {
            setExtendTargetCoverageTypeFront(0);
            setExtendTargetCoverageTypeRear(0);
            setHangMinimum(0.0f);
        }
    }
    return true;
}

// Tests the new items as they would stand above the present top item. With top T, further items A
// and B and a present top P, the pairs are T-A, A-B and B-P. A top without a hang style counts as
// flown.
bool LineArray::canBuildSequence(const LineArrayItem& top, const std::vector<LineArrayItem*>& further) const
{
    const bool flown = !(top.hangStyle() && top.hangStyle()->currentMode().buildup);
    const bool inverted = hangInvertsSpeakers();
    std::vector<const LineArrayItem*> sequence{&top};
    sequence.insert(sequence.end(), further.begin(), further.end());
    if (const LineArrayItem* present = firstItem())
        sequence.push_back(present);
    for (size_t i = 0; i + 1 < sequence.size(); ++i)
        if (!listsBelow(sequence[i]->definition(), *sequence[i + 1], flown, inverted))
            return false;
    return true;
}

bool LineArray::insertProducts(const QString& productId, const QStringList& further, bool adapt)
{
    if (further.isEmpty())
        return addItemForProduct(productId, 0, false, adapt);
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    if (!library->findByIdent(productId))
        return false;
    // All identifiers are looked up before any item is created, so an unknown one needs no
    // cleanup.
    for (const QString& id : further)
        if (!library->findByIdent(id))
            return false;

    // The items have the array as parent but are not in its list yet; if the sequence is refused,
    // they must be discarded here.
    std::vector<LineArrayItem*> below;
    for (const QString& id : further)
        below.push_back(new LineArrayItem(this, id));
    auto* top = new LineArrayItem(this, productId);
    if (!canBuildSequence(*top, below)) {
        discard(top);
        for (LineArrayItem* item : below)
            discard(item);
        return false;
    }
    // Must come before the insertion, while the first item is still the former top.
    if (adapt)
        takeArrayHangMode(*top);

    // Built in the order the sequence was checked in.
    std::vector<LineArrayItem*> added{top};
    added.insert(added.end(), below.begin(), below.end());
    // Item i goes to index i, which pushes the former items down as a block: after three
    // insertions the old top stands at index 3.
    for (size_t i = 0; i < added.size(); ++i)
        insertItemAt(int(i), added[i]);
    // Resolving waits until the whole sequence is in the list, and the notifications wait until
    // the splay indices are settled as well.
    for (LineArrayItem* item : added)
        item->resolvePendingConnection();
    if (LineArrayItem* last = added.back(); indexOfItem(last) + 1 < itemCount())
        last->setSplayIndex(0);
    if (top->splayIndex() < 0 || top->splayIndex() >= int(top->allowedConnections().size()))
        top->setSplayIndex(0);
    for (LineArrayItem* item : added)
        item->notifyAdded();
    return true;
}

// Removes a range if what remains can still stand. Cutting off the lower end needs no check, a gap
// in the middle must close between its neighbours, and a cut at the top needs a new top item that
// can hang. A false result leaves the array as it was.
bool LineArray::removeItems(int first, int last, bool keepHangMode)
{
    // The range is clipped to the array: 3 to 99 in an array of 8 items becomes 3 to 7.
    first = std::max(first, 0);
    last = std::min(last, itemCount() - 1);
    if (last < first)
        return false;

    if (last == itemCount() - 1) {
        removeItemRange(first, last - first + 1, true);
    } else if (first > 0) {
        LineArrayItem* upper = items_[size_t(first - 1)];
        LineArrayItem* lower = items_[size_t(last + 1)];
        if (!upper->canConnect(*lower, isFlown(), hangInvertsSpeakers()))
            return false;
        // Angle and azimuth are read before the removal, because the lower item is about to get
        // another neighbour and a reset splay index.
        const double formerAngle = lower->selectedConnection().angle;
        const float formerAzimuth = itemAzimuth(lower, true);
        // The pointers are saved because the list loses them in the next step, and they are still
        // needed for the deletion below.
        std::vector<LineArrayItem*> removed(items_.begin() + first, items_.begin() + last + 1);
        removeItemRange(first, last - first + 1, false);
        lower->setSplayIndex(0);
        // Adds the azimuth lost through the new neighbour to the rotation: with a rotation of 0, a
        // former azimuth of 10 and a new one of 4, a rotation of 6 is sought. The nearest
        // connection offered is then taken.
        const double rotation = lower->selectedConnection().rotation + formerAzimuth - itemAzimuth(lower, true);
        lower->selectNearestConnection(formerAngle, rotation);
        for (LineArrayItem* item : removed)
            delete item;
    } else {
        LineArrayItem* top = items_[size_t(last + 1)];
        HangStyle* style = top->hangStyle();
        if (!style)
            return false;
        // Both are asked before the range goes, so that they describe the array as it hangs now.
        const bool groundStacked = isGroundStacked();
        const bool invertSpeakers = hangInvertsSpeakers();
        const HangMode& current = style->currentMode();
        // The new top must continue to hang as the array did, in buildup and in speaker inversion.
        // If it has no such mode, the removal is refused before anything changes.
        if (!keepHangMode && (current.buildup != groundStacked || current.invert_speakers != invertSpeakers)) {
            const auto found = std::find_if(style->modes().begin(), style->modes().end(), [&](const HangMode& mode) {
                return mode.buildup == groundStacked && mode.invert_speakers == invertSpeakers;
            });
            if (found == style->modes().end())
                return false;
            const QString name = found->name;
            removeItemRange(first, last - first + 1, true);
            style->setStyle(name);
        } else {
            removeItemRange(first, last - first + 1, true);
        }
    }

    // The pullback cannot stay switched on without an item to attach it to.
    if (!pullbackItem())
        usePullup_ = false;
    updateAirlossEq();
    return true;
}

bool LineArray::removeItemAndBelow(LineArrayItem* item, bool andBelow)
{
    const int index = indexOfItem(item);
    return removeItems(index, andBelow ? itemCount() - 1 : index, false);
}

// Changes the length of the first unbroken run of one product. For a frame, four X and one Y, a
// count of 6 finds start 1, end 5 and run 4, then adds two X at index 5, above Y.
void LineArray::setSpeakerCount(int count)
{
    if (count <= 0 || count > maxSpeakerCount || items_.empty())
        return;
    int start = 0;
    while (start < itemCount() && !items_[size_t(start)]->speaker())
        ++start;
    if (start == itemCount())
        return;
    const LineArrayItem* leading = items_[size_t(start)];
    const QString ident = leading->productId();
    const QString product = leading->productName();
    int run = 0;
    int end = start;
    while (end < itemCount() && items_[size_t(end)]->speaker() && items_[size_t(end)]->productName() == product) {
        ++run;
        ++end;
    }
    // A run that reaches the bottom is extended by appending, which -1 stands for.
    const int position = end < itemCount() ? end : -1;
    if (count == run)
        return;
    if (count > run) {
        for (int i = run; i < count; ++i)
            addItemForProduct(ident, position, false, false);
    } else {
        // Going from the bottom up keeps the indices still to be visited valid after a removal. A
        // refused removal does not lower run, and the next item up is tried.
        for (int i = itemCount() - 1; i >= 0 && run > count; --i)
            if (items_[size_t(i)]->productName() == product && removeItems(i, i, false))
                --run;
    }
    notifyChanged(false, true);
}

} // namespace zok
