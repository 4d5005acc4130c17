#pragma once

namespace zok {

class AbstractDesignView;
class SplCalcThreadManager;

// What of the results an acoustic-model archive stores is ready now.
struct ArchiveReadiness
{
    // The main SPL model's last build succeeded and its engine bridge holds at least
    // one computed receiver-point response.
    bool modelBuilt = false;
    bool mainModelCurrent = false;
    bool sideViewCalculated = false;
    // Quad surfaces whose venue surface is not hidden.
    int surfaceCount = 0;
    int surfacesCalculated = 0;
    int microphoneCount = 0;
    int microphonesCalculated = 0;

    bool everythingReady() const
    {
        return modelBuilt && sideViewCalculated && mainModelCurrent && surfacesCalculated == surfaceCount
            && microphonesCalculated == microphoneCount;
    }
};

// The four counts and the side-view state from one walk over the view's items.
void countSplResults(const AbstractDesignView* view, ArchiveReadiness& readiness);
ArchiveReadiness archiveReadiness(const AbstractDesignView* view, const SplCalcThreadManager* manager);

} // namespace zok
