#pragma once

namespace zok {

class SplCalcThread;
class Venue;

// What a click on the design view's SPL legend opens: the application's editor of the
// venue's SPL range and display band, which the view is given at start-up.
class SplRangeEditor
{
public:
    virtual ~SplRangeEditor() = default;
    // The thread's items give the automatic range; it may be null.
    virtual void showForVenue(Venue* venue, SplCalcThread* thread) = 0;
};

} // namespace zok
