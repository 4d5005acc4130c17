// Whether a recognised array and a design array describe the same loudspeakers: the
// columns line up and every module is of the product of the item at its place.

#include "network/SelfRecognizedArray.h"

#include "core/Units.h"
#include "definitions/AcousticData.h"
#include "definitions/ProductLineRules.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteManager.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "network/ModuleBinding.h"

#include <QtMath>

#include <cmath>
#include <utility>

namespace zok {

namespace {

// How far a subwoofer may face from its design item's direction, in radians.
constexpr double facingTolerance = 0.087;
// Lets two directions either side of zero be compared the short way round.
constexpr double fullCircle = 2.0 * M_PI;

using Placement = std::pair<LineArrayItem*, DanteDevice*>;

// Where each run lies, as itemRuns reports it. The starts and counts are read only while mixed is
// set; otherwise a module's height is already its item's index.
struct Runs
{
    bool mixed = false;
    int aStart = -1;
    int aCount = 0;
    int bStart = -1;
    int bCount = 0;
};

// The modules of the candidate paired with the design items at their places; false
// when a column, a product or a direction does not fit.
bool fits(const SelfRecognizedArray& candidate, const ColumnGrid& layout, const AbstractLineArray& design,
          const Runs& runs, bool subwoofers, std::vector<Placement>& placements)
{
    // match passes the same vector for each orientation, and a failed try may leave pairs in it.
    placements.clear();
    int depth = 0, side = 0, height = 0;
    candidate.dimensions(depth, side, height);
    if (layout.empty() || size_t(depth) != layout.size() || size_t(side) != layout.front().size())
        return false;
    for (int x = 0; x < depth; ++x)
        for (int y = 0; y < side; ++y) {
            const LineArray* column = size_t(y) < layout[size_t(x)].size() ? layout[size_t(x)][size_t(y)] : nullptr;
            if (!column)
                return false;
            int angle = 0;
            int n = 0;
            // Counts down to the lowest occupied cell, gaps included: modules at heights 0 and 2
            // give n = 3, and the item at the gap stays unpaired.
            for (int z = 0; z < height; ++z)
                if (candidate.moduleAt(x, y, z, angle))
                    n = z + 1;
            const std::vector<LineArrayItem*> items = column->speakerItems(false);
            // A column without modules has no items to stand for either.
            if (!runs.mixed && items.size() != size_t(n))
                return false;
            for (int i = 0; i < n; ++i) {
                DanteDevice* module = candidate.moduleAt(x, y, i, angle);
                if (!module)
                    continue;
                const DanteDeviceSpecifics* specifics = module->specifics();
                if (!specifics)
                    return false;
                int index = i;
                // In a mixed column the linked modules stand for one run only, so they are counted
                // against that run and shifted to its start. With two subwoofers above three QK5
                // items, aStart is 2 and aCount 3: a DornetHP column of three takes items 2, 3 and
                // 4, a Kestor column of two takes 0 and 1.
                if (runs.mixed && dynamic_cast<const DanteDeviceSpecificsDornetHP*>(specifics)) {
                    if (runs.aCount != n)
                        return false;
                    index = runs.aStart + i;
                } else if (runs.mixed && dynamic_cast<const DanteDeviceSpecificsKestor*>(specifics)) {
                    if (runs.bCount != n)
                        return false;
                    index = runs.bStart + i;
                }
                // Without mixed runs the sizes were found equal above; in a mixed column a module
                // of neither kind keeps its height as index and could reach past the items.
                if (index < 0 || size_t(index) >= items.size())
                    return false;
                LineArrayItem* item = items[size_t(index)];
                if (specifics->productName() != item->productBaseName())
                    return false;
                if (subwoofers) {
                    const double designDirection = normalizeAngle(
                        double(column->itemAzimuth(item, false) + column->aimAngle() - design.aimAngle()));
                    const double moduleDirection = normalizeAngle(qDegreesToRadians(double(angle)));
                    const double apart = normalizeAngle(designDirection - moduleDirection);
                    // Directions just either side of zero can differ by nearly a full circle: 6.25
                    // is really 0.033 apart and passes, while 0.1 fails.
                    if (apart > facingTolerance && fullCircle - apart > facingTolerance)
                        return false;
                }
                placements.emplace_back(item, module);
            }
        }
    return true;
}

// Binds every placed item to its module. An item holding another module of the
// placement lets it go first, so that the modules may change places.
bool bindPlacements(const std::vector<Placement>& placements)
{
    for (const Placement& placement : placements)
        if (NetworkDanteDevice* binding = placement.first->networkDevice())
            binding->clearDevice();
    bool all = true;
    // The call stands before the && so that one failed binding does not keep the later ones from
    // being tried. Items without a binding are passed over and do not count as failures.
    for (const Placement& placement : placements)
        if (NetworkDanteDevice* binding = placement.first->networkDevice())
            all = bindToModule(*binding, placement.second) && all;
    return all;
}

bool allBoundAlready(const std::vector<Placement>& placements)
{
    const DanteManager* manager = DanteManager::existingInstance();
    for (const Placement& placement : placements) {
        const NetworkDanteDevice* binding = placement.first->networkDevice();
        if (!binding)
            continue;
        // No manager, or a binding without a device, gives null here; placements hold no null
        // module, so either counts as not bound.
        const DanteDevice* bound = manager && binding->hasDevice() ? manager->findDeviceById(binding->id()) : nullptr;
        if (bound != placement.second)
            return false;
    }
    return true;
}

} // namespace

bool SelfRecognizedArray::itemRuns(const std::vector<LineArrayItem*>& items, int& aStart, int& aCount, int& bStart,
                                   int& bCount)
{
    // A run is open while its end is below its start; -1 for both means not begun. Starting one
    // run closes the other, so at most one is open. Neither reopens: QK5, subwoofer, QK5 gives the
    // runs [0, 1) and [1, 2), and the last item lies in neither.
    int aEnd = -1, bEnd = -1;
    aStart = -1;
    bStart = -1;
    for (int i = 0; i < int(items.size()); ++i) {
        const Speaker* speaker = items[size_t(i)]->speaker();
        // An item without a speaker or a definition counts as neither kind and ends whichever run
        // is open.
        const ZokDefinitionFile* product = speaker ? LineArrayItem::definitionOfParent(speaker) : nullptr;
        if (product && product->acousticData && product->acousticData->type == AcousticType::Subwoofer) {
            if (bStart < 0)
                bStart = i;
            if (aEnd < aStart)
                aEnd = i;
        } else if (product && isQk5Module(*product)) {
            if (aStart < 0)
                aStart = i;
            if (bEnd < bStart)
                bEnd = i;
        } else if (bEnd < bStart) {
            bEnd = i;
        } else if (aEnd < aStart) {
            aEnd = i;
        }
    }
    // A run that reaches the last item is still open here and ends at the size: five items with
    // QK5 from index 2 on give aEnd 5 and aCount 3.
    if (bEnd < bStart)
        bEnd = int(items.size());
    else if (aEnd < aStart)
        aEnd = int(items.size());
    aCount = aEnd > aStart ? aEnd - aStart : 0;
    if (bEnd > bStart) {
        bCount = bEnd - bStart;
        return aEnd > aStart;
    }
    bCount = 0;
    return false;
}

bool SelfRecognizedArray::match(AbstractLineArray* design, bool assign, SelfRecognizedArray* result,
                                bool* allBound) const
{
    if (allBound)
        *allBound = false;
    if (!design)
        return false;
    const std::vector<LineArrayItem*> speakers = design->speakerItems(false);
    SelfRecognizedArray base(*this);
    // A stack the design builds up from the ground reads its modules from the bottom.
    if (design->isGroundStacked() && !speakers.empty() && !flip_) {
        const LineArray* holder = speakers.front()->parentArray();
        if (holder && !holder->isItemInverted(speakers.front()))
            base = flipped();
    }
    const bool subwoofers = design->allItemsSubwoofers();
    // Only subwoofers are tried turned. The unturned grid comes first, so it wins when several
    // orientations fit. A quarter turn exchanges depth and side, which lets a grid of 1 by 3 fit a
    // layout of 3 by 1.
    std::vector<SelfRecognizedArray> orientations{base};
    if (subwoofers) {
        orientations.push_back(base.rotated90());
        orientations.push_back(base.rotated180());
        orientations.push_back(base.rotated270());
    }
    ColumnGrid layout;
    design->columnGrid(layout);
    Runs runs;
    runs.mixed = itemRuns(speakers, runs.aStart, runs.aCount, runs.bStart, runs.bCount);

    std::vector<Placement> placements;
    for (const SelfRecognizedArray& candidate : orientations) {
        if (!fits(candidate, layout, *design, runs, subwoofers, placements))
            continue;
        if (result)
            *result = candidate;
        // A failed binding shows only in allBound: the orientation still counts as the match and
        // no other is tried.
        const bool bound = assign ? bindPlacements(placements) : allBoundAlready(placements);
        if (allBound)
            *allBound = bound;
        return true;
    }
    return false;
}

// With assign this changes bindings, and a failed one goes unreported: true says only that the
// grid fits.
bool SelfRecognizedArray::matches(AbstractLineArray* design, bool assign) const
{
    return match(design, assign, nullptr, nullptr);
}

} // namespace zok
