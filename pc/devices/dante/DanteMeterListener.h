#pragma once

namespace zok {

// A view that shows a device's meter levels. Views add themselves to a
// device's meter-listener set while they show it and remove themselves
// afterwards; the device never owns them.
class DanteMeterListener
{
public:
    virtual ~DanteMeterListener() = default;
};

} // namespace zok
