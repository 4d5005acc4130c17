/*
 * Works out how much of the results is ready by looking at the current state, without starting a
 * calculation. The main model's flags come from the first calculation thread of the manager, the
 * counts from the items of the view. Either source may be null, and its part then stays at false
 * or zero.
 */
#include "results/ArchiveReadiness.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "designview/AbstractDesignView.h"
#include "designview/DesignViewQuadSurface.h"
#include "designview/DesignViewSPLMap.h"
#include "designview/DesignViewSpotMeasure.h"
#include "model/QuadSurface.h"

#include <mutex>

namespace zok {

// Resets just the fields it fills, so it can be called again on the same object without touching
// the two model flags.
void countSplResults(const AbstractDesignView* view, ArchiveReadiness& readiness)
{
    readiness.surfaceCount = readiness.surfacesCalculated = 0;
    readiness.microphoneCount = readiness.microphonesCalculated = 0;
    readiness.sideViewCalculated = false;
    if (!view)
        return;
    for (DesignViewItem* item : view->items()) {
        if (auto* quad = dynamic_cast<DesignViewQuadSurface*>(item)) {
            // Skipped before counting, so a hidden surface cannot hold back everythingReady. Three
            // quads, one of them hidden and one of the others calculated, give 1 of 2.
            if (!quad->surface() || quad->surface()->isHidden())
                continue;
            ++readiness.surfaceCount;
            // The shared pointer keeps the record alive during the check, and gridValid is read
            // under the item's own lock.
            const std::shared_ptr<DVQuadSurfaceData> data = quad->data();
            const std::lock_guard<Mutex> lock(quad->dataLock());
            if (data && data->gridValid)
                ++readiness.surfacesCalculated;
        } else if (auto* map = dynamic_cast<DesignViewSPLMap*>(item)) {
            const std::shared_ptr<DVSPLMapData> data = map->data();
            // Assigned rather than counted: if a view holds several maps, the last one decides.
            readiness.sideViewCalculated = data && data->resultValid;
        } else if (auto* microphone = dynamic_cast<DesignViewSpotMeasure*>(item)) {
            ++readiness.microphoneCount;
            if (microphone->isSplValid())
                ++readiness.microphonesCalculated;
        }
    }
}

ArchiveReadiness archiveReadiness(const AbstractDesignView* view, const SplCalcThreadManager* manager)
{
    ArchiveReadiness readiness;
    // The first thread in the list is taken as the main model; with no manager or an empty list
    // both model flags stay false.
    const SplCalcThread* main = manager && !manager->calcThreads().empty() ? manager->calcThreads().front() : nullptr;
    if (main) {
        GLModelInterface* bridge = main->modelInterface();
        readiness.modelBuilt = main->modelBuilt && bridge && !bridge->privateImpl().pointCache.empty();
        readiness.mainModelCurrent = manager->currentCalcThread() == main;
    }
    countSplResults(view, readiness);
    return readiness;
}

} // namespace zok
