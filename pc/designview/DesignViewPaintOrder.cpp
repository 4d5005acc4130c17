/*
 * Rebuilds the list of items in the order in which they are to be painted. One pass over the items
 * puts most of them straight into a new list, holds microphones back until their surface is in,
 * and sets coverages, drawings and, in the upright views, the SPL map aside. Then the modules of
 * each array change places among themselves, and the groups set aside join at the ends of the
 * list. The front-of-house desk goes in once, at the latest as the last item. Without a venue the
 * order stays as it was.
 */
#include "designview/DesignViewPrivate.h"

#include "designview/DesignViewFOH.h"
#include "designview/DesignViewItem.h"

#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/SpotMeasure.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <algorithm>
#include <map>
#include <utility>

namespace zok {

namespace {

// The surface a microphone stands on, or null.
Surface* standingSurface(const DesignViewItem* item)
{
    // An item without a node, or a microphone locked to nothing or to something other than a
    // surface, gives null, as dynamic_cast passes null through.
    const auto* microphone = dynamic_cast<const SpotMeasure*>(item->modelNode());
    return microphone ? dynamic_cast<Surface*>(microphone->lockNode()) : nullptr;
}

template <class List, class Value>
bool contains(const List& list, const Value& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Where each module of an array went into the list, and its index in the array.
struct ModulePlace
{
    // An index into the new list. It holds as long as the list grows only at its end, which is so
    // until the modules have changed places.
    size_t position;
    int index;
};

} // namespace

void DesignView::arrangeItemsForPaint(std::vector<DesignViewItem*>& items)
{
    Venue* venue = impl_->venue;
    if (!venue)
        return;
    const bool vertical = viewMode() == Slice || viewMode() == Side || viewMode() == Front;
    DesignViewItem* const foh = impl_->fohItem;
    Surface* const fohSurface = venue->fohSurface();

    std::vector<DesignViewItem*> list;
    // Microphones on the front-of-house surface not yet drawn: the desk waits for them.
    QList<SpotMeasure*> pending = frontOfHouseMics_;
    std::vector<DesignViewItem*> deferred;
    std::vector<const node::BaseNode*> surfacesDrawn;
    std::map<LineArray*, std::vector<ModulePlace>> modules;
    std::vector<DesignViewItem*> zones;
    std::vector<DesignViewItem*> coverages;
    std::vector<DesignViewItem*> drawings;
    DesignViewItem* splMap = nullptr;
    bool deskPlaced = false;

    // Called after each step that may have used up the waiting microphones; the flag keeps the
    // desk from going in twice.
    const auto placeDeskOnceReady = [&] {
        if (!deskPlaced && pending.isEmpty() && foh) {
            list.push_back(foh);
            deskPlaced = true;
        }
    };
    // Microphones must enter the list through here: one pushed directly would stay in pending and
    // hold the desk back until the end.
    const auto drawMicrophone = [&](DesignViewItem* item) {
        list.push_back(item);
        pending.removeAll(dynamic_cast<SpotMeasure*>(item->modelNode()));
    };

    for (DesignViewItem* item : items) {
        // A desk passed over here is not lost: it comes through placeDeskOnceReady or at the end
        // of the list.
        if (item == foh) {
            // After its surface, and once only.
            if (deskPlaced || !contains(surfacesDrawn, fohSurface))
                continue;
            list.push_back(item);
            deskPlaced = true;
            continue;
        }
        if (item->coverageRole() != DesignViewItem::NoCoverage) {
            (item->coverageRole() == DesignViewItem::ZoneCoverage ? zones : coverages).push_back(item);
            continue;
        }
        switch (item->paintRole()) {
        case DesignViewItem::QuadSurfacePaint: {
            surfacesDrawn.push_back(item->modelNode());
            list.push_back(item);
            const auto onThis = [&](DesignViewItem* waiting) { return standingSurface(waiting) == item->modelNode(); };
            for (DesignViewItem* waiting : deferred)
                if (onThis(waiting))
                    drawMicrophone(waiting);
            // Those just drawn must leave the waiting list, or the loop after the pass would draw
            // them a second time.
            deferred.erase(std::remove_if(deferred.begin(), deferred.end(), onThis), deferred.end());
            placeDeskOnceReady();
            break;
        }
        case DesignViewItem::MicrophonePaint: {
            // Only a visible surface that is still to come is worth waiting for. With no surface,
            // a hidden one or one already in the list, the microphone is drawn at once.
            const Surface* surface = standingSurface(item);
            if (surface && !surface->isHidden() && !contains(surfacesDrawn, surface)) {
                deferred.push_back(item);
                break;
            }
            drawMicrophone(item);
            placeDeskOnceReady();
            break;
        }
        case DesignViewItem::ModulePaint: {
            const auto* module = dynamic_cast<const LineArrayItem*>(item->modelNode());
            if (module) {
                LineArray* array = module->parentArray();
                // The size is read before the push below, so it is the index the module is about
                // to take. Modules without an array share the index -1 and thus never change
                // places.
                modules[array].push_back({list.size(), array ? array->indexOfItem(module) : -1});
            }
            list.push_back(item);
            break;
        }
        case DesignViewItem::DrawingPaint:
            // A drawing that is not drawn in the view plane is left out of the list.
            if (item->isDrawnInViewPlane())
                drawings.push_back(item);
            break;
        case DesignViewItem::SplMapPaint:
            if (vertical)
                splMap = item;
            else
                list.push_back(item);
            break;
        default:
            list.push_back(item);
            break;
        }
    }
    // A microphone whose surface never came is drawn all the same.
    for (DesignViewItem* waiting : deferred)
        drawMicrophone(waiting);

    // One pass over each array's modules from the last pair to the first: a module
    // drawn before one of a smaller index changes places with it. The places keep
    // their list order; the modules move between them.
    for (auto& [array, places] : modules) {
        // An array enters the map with its first module, so the size is at least 1 and the
        // subtraction cannot wrap; a single module takes no step. Indices 2, 1, 0 become 2, 0, 1
        // and then 0, 2, 1: the smallest reaches the front, while the rest need not end up sorted.
        for (size_t i = places.size() - 1; i-- > 0;) {
            if (places[i].index > places[i + 1].index) {
                std::swap(list[places[i].position], list[places[i + 1].position]);
                std::swap(places[i].index, places[i + 1].index);
            }
        }
    }
    const auto append = [&list](const std::vector<DesignViewItem*>& more) {
        list.insert(list.end(), more.begin(), more.end());
    };
    // In the upright views the zones come after the other coverages, in the remaining views before
    // them.
    if (vertical) {
        append(coverages);
        append(zones);
    } else {
        append(zones);
        append(coverages);
    }
    append(drawings);
    // Put in front only now, because it shifts every position the module exchange relied on.
    if (splMap)
        list.insert(list.begin(), splMap);
    // The last resort, when the desk's surface or one of its microphones never turned up among the
    // items.
    if (!deskPlaced && foh)
        list.push_back(foh);
    items = std::move(list);
}

} // namespace zok
