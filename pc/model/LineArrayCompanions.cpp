// What a line array keeps beside its items: the surfaces its coverage leaves out,
// its zone equalizer and the kind of its equalizer, and the locks that keep modules
// of one product alike.

#include "model/LineArray.h"

#include "definitions/OperatingMode.h"
#include "model/Equalizer.h"
#include "model/LineArrayItem.h"
#include "model/LineArrayPrivate.h"
#include "model/Speaker.h"
#include "model/Surface.h"
#include "model/ZoneEqualizer.h"

#include <algorithm>

namespace zok {

namespace {

// A surface that is going away hears nothing more.
void tellSurfaceItsExclusionChanged(Surface* surface)
{
    if (!surface->isDestroying())
        surface->notifyChangedFlags(node::BaseNode::Notice::DisplayOnly, std::string());
}

// Every item with a speaker takes the state of the first item of its product.
template <typename Take>
bool alignSameProducts(const std::vector<LineArrayItem*>& items, Take take)
{
    // The array order decides the pattern: each target copies from the nearest match to the front,
    // so the topmost speaker of a product is not altered itself. With products A, B, A, A, items 2
    // and 3 both copy from item 0, and item 1 stays as it is.
    bool changed = false;
    for (size_t j = 1; j < items.size(); ++j) {
        Speaker* target = items[j]->speaker();
        if (!target)
            continue;
        const QString product = items[j]->productName();
        for (size_t i = 0; i < j; ++i)
            if (items[i]->speaker() && items[i]->productName() == product) {
                // take stands before the ||, so it still runs for later targets once changed is
                // true. The other way round, the copying would stop after the first change.
                changed = take(*items[i]->speaker(), *target) || changed;
                break;
            }
    }
    return changed;
}

} // namespace

bool LineArray::isExcludedSurface(const Surface* surface) const
{
    return std::find(excludedSurfaces_.begin(), excludedSurfaces_.end(), surface) != excludedSurfaces_.end();
}

// Null and surfaces already in the list are ignored, so this array is registered as a listener
// once per excluded surface.
void LineArray::addExcludedSurface(Surface* surface)
{
    if (!surface || isExcludedSurface(surface))
        return;
    excludedSurfaces_.push_back(surface);
    surface->addListener(this);
    update();
    notifyChanged(false, true);
    // The surface is told last, when the list and the coverage already hold the new state, so a
    // view that asks isExcludedSurface in response gets the current answer.
    tellSurfaceItsExclusionChanged(surface);
}

void LineArray::removeExcludedSurface(Surface* surface)
{
    const auto found = std::find(excludedSurfaces_.begin(), excludedSurfaces_.end(), surface);
    if (found == excludedSurfaces_.end())
        return;
    excludedSurfaces_.erase(found);
    surface->removeListener(this);
    update();
    notifyChanged(false, true);
    tellSurfaceItsExclusionChanged(surface);
}

// Replaces the whole list but touches listeners just where membership differs. With A and B
// excluded and B and C wanted, A loses its listener, B is kept without registering again, and C is
// appended and registered. Nulls and repeats in the argument are dropped first.
void LineArray::setExcludedSurfaces(const std::vector<Surface*>& surfaces)
{
    std::vector<Surface*> remaining;
    for (Surface* surface : surfaces)
        if (surface && std::find(remaining.begin(), remaining.end(), surface) == remaining.end())
            remaining.push_back(surface);
    const bool hadAny = !excludedSurfaces_.empty();
    std::vector<Surface*> kept;
    for (Surface* surface : excludedSurfaces_) {
        const auto wanted = std::find(remaining.begin(), remaining.end(), surface);
        if (wanted == remaining.end()) {
            surface->removeListener(this);
            tellSurfaceItsExclusionChanged(surface);
        } else {
            kept.push_back(surface);
            // What was already excluded is struck from the wish list, so that what is left after
            // the loop is exactly the set of new surfaces.
            remaining.erase(wanted);
        }
    }
    excludedSurfaces_ = kept;
    for (Surface* surface : remaining) {
        excludedSurfaces_.push_back(surface);
        surface->addListener(this);
        tellSurfaceItsExclusionChanged(surface);
    }
    // Going from an empty list to an empty list is silent. Setting a list equal to the present one
    // still updates and notifies.
    if (!remaining.empty() || hadAny) {
        update();
        notifyChanged(false, true);
    }
}

void LineArray::deleteZoneEqualizer()
{
    ZoneEqualizer* doomed = zoneEqualizer_;
    // The member is cleared before the delete, so code that runs during the destruction finds no
    // zone equalizer instead of a dying one.
    zoneEqualizer_ = nullptr;
    delete doomed;
}

// Brings both equalizers in line with the present items. A zone equalizer needs a steerable item
// and no horizontal coverage quad, and one is made only if some item is not a subwoofer. Calling
// this again without a change leaves the zone equalizer alone.
void LineArray::updateEqualizers(bool force)
{
    if (!hasSteerableItem()) {
        deleteZoneEqualizer();
    } else if (zoneEqualizer_ && d->quad) {
        deleteZoneEqualizer();
    } else if (!zoneEqualizer_ && !d->quad && !allItemsSubwoofers()) {
        zoneEqualizer_ = new ZoneEqualizer(this);
    }

    // While an element is being read, the array's own equalizer is left as read unless the caller
    // forces the exchange.
    if (processingKind() != DmvProcessing || (loadingXml_ && !force))
        return;
    // During loading the equalizer just read is handed over; at other times the new one is made
    // without a predecessor. A null result keeps the present one.
    Equalizer* made = Equalizer::createForDmvArray(this, loadingXml_ ? equalizer_ : nullptr);
    if (!made)
        return;
    Equalizer* former = equalizer_;
    // The array points to the new equalizer before the former is detached and deleted, so
    // equalizer_ does not dangle in between.
    equalizer_ = made;
    former->setParent(nullptr);
    delete former;
}

// The result tells whether some speaker's mode changed, not whether the lock did: setting the lock
// on an array whose modules already agree returns false, yet it still notifies.
bool LineArray::setLockOp(bool on)
{
    if (on == lockOp_)
        return false;
    lockOp_ = on;
    const bool changed = alignSameProducts(items_, [](const Speaker& first, Speaker& target) {
        const QString before = target.operatingMode();
        target.setOperatingMode(first.operatingMode(), true);
        // The mode is read back and compared, so a mode the speaker did not take up is not counted
        // as a change.
        return target.operatingMode() != before;
    });
    notifyChanged(true, true);
    return changed;
}

bool LineArray::setLockSwitch(bool on)
{
    if (on == lockSwitch_)
        return false;
    lockSwitch_ = on;
    const bool changed = alignSameProducts(items_, [](const Speaker& first, Speaker& target) {
        const Modifier* option = first.currentModifierOption(Speaker::switchType);
        // Without a switch option on the first speaker there is nothing to copy, and the target
        // keeps its own setting.
        if (!option)
            return false;
        const QString before = target.settingText(Speaker::switchType);
        target.applySetting(Speaker::switchType, option->name, true);
        return target.settingText(Speaker::switchType) != before;
    });
    notifyChanged(true, true);
    return changed;
}

void LineArray::setLockProc(bool on)
{
    if (on == lockProc_)
        return;
    lockProc_ = on;
    const bool copied = alignSameProducts(items_, [](const Speaker& first, Speaker& target) {
        Equalizer* equalizer = target.equalizer();
        if (!equalizer || !first.equalizer())
            return false;
        // The owner is remembered because the equalizer is detached while it copies; it must be
        // given back to the same node afterwards.
        node::BaseNode* owner = equalizer->node::BaseNode::parent();
        equalizer->setParent(nullptr);
        equalizer->copyFrom(*first.equalizer());
        equalizer->setParent(owner);
        return true;
    });
    // Here copied means that a pair of equalizers was found, whether or not their contents
    // differed. The first flag is raised only when no pair was.
    notifyChanged(!copied, true);
}

// A single array is a grid of one row with one column. A grid that already has content is left
// untouched and gives false.
bool LineArray::columnGrid(ColumnGrid& grid)
{
    if (!grid.empty())
        return false;
    grid.push_back({this});
    return true;
}

} // namespace zok
