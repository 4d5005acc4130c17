#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace zok {

class SplCalcThread;

// The base of everything whose SPL a calculation thread computes: surfaces, the SPL
// map, microphones and frequency-response curves. An item is registered with one
// thread at a time; its results are held per thread (SplCalcItemData).
class SplCalcItem
{
public:
    // The order keys of the item kinds: a thread calculates in ascending order.
    enum OrderKey {
        orderSpotMeasure = 1,
        orderSpectrumAnalyzer = 3,
        orderSurface = 5,
        orderSplMap = 10,
    };

    explicit SplCalcItem(int orderKey);
    // A derived destructor calls unregister first, so that no pass calls the item
    // while it is half destroyed.
    virtual ~SplCalcItem();

    SplCalcItem(const SplCalcItem&) = delete;
    SplCalcItem& operator=(const SplCalcItem&) = delete;

    // Forgets the current results (GUI thread).
    virtual void invalidate() = 0;
    // Computes the results for the owner thread (worker); true when there is
    // something to publish.
    virtual bool calculate();
    // Hands this pass's results to the item's view (worker, after the whole pass).
    virtual void publishResults() {}
    virtual bool getSplRange(float& minimum, float& maximum) = 0;
    // Rebuilds the display from the owner thread's stored results.
    virtual void applyResults() = 0;
    virtual bool isEnabled() { return true; }
    virtual bool needsRecalculation();
    // Whether the item's range belongs to the thread's quad-surface range.
    virtual bool isQuadSurface() const { return false; }
    // Whether it belongs to the thread's range of the venue's straight strips.
    virtual bool isGeneralSurface() const { return false; }

    // Marks this item's records out of date in every thread of the owner's manager.
    void invalidateResults(int flags);
    // Has every thread of the owner's manager recalculate its items, unless the item
    // is disabled; a thread that builds its engine model is left alone.
    void requestCalculation();

    // Leaves the owner thread and drops the item's records from every thread of the
    // owner's manager (GUI thread). Nothing without an owner.
    void unregister();

    SplCalcThread* owner() const { return owner_; }
    int orderKey() const { return orderKey_; }
    bool isCalculating() const { return calculating_; }

    juce::CriticalSection lock;
    // Set while the item's results are not wanted: a running calculation stops.
    std::atomic<bool> suppressed{false};

private:
    friend class SplCalcThread;

    // The owner's manager's threads, or the owner alone when it has no manager.
    std::vector<SplCalcThread*> ownerThreads() const;

    SplCalcThread* owner_ = nullptr;
    int orderKey_;
    std::atomic<bool> calculating_{false};
};

} // namespace zok
