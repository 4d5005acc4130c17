#pragma once

namespace zok {

// The way a design view looks at the venue. The values are stored in the settings
// and passed by the views' mode slots, so they never change.
class ViewMode
{
public:
    enum Mode
    {
        Free = 0,
        Top = 1,
        Front = 2,
        Slice = 3,
        Side = 4
    };

    virtual ~ViewMode();

    // A value outside Free ... Side selects Free. False when the mode is already the
    // current one.
    virtual bool setViewMode(int mode);
    int viewMode() const { return mode_; }

    static int validMode(int mode);

private:
    int mode_ = Free;
};

} // namespace zok
