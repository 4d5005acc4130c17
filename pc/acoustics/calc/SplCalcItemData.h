#pragma once

namespace zok {

// The base of an SPL item's result record for one calculation thread. A thread
// holds one shared record per item, so that switching the current SPL model shows
// that model's results at once.
class SplCalcItemData
{
public:
    virtual ~SplCalcItemData() = default;

    // Empties the record.
    virtual void reset() {}
    // Marks the record out of date; the meaning of the flags is the item's.
    virtual void invalidate(int /*flags*/) {}

    // Set once a thread stores the record.
    bool bound = false;
};

} // namespace zok
