#pragma once

#include "engine/XferFxn.h"

#include <memory>

// The owner of one transfer function on the heap, for records that build a
// response point by point and are copied whole: a copy holds a copy.
class XferFxnHandle
{
public:
    // A function on a list sweep of no points.
    XferFxnHandle();
    XferFxnHandle(const XferFxnHandle& other);
    XferFxnHandle& operator=(const XferFxnHandle& other);
    ~XferFxnHandle();

    // Holds a constant real function with the delay (seconds) instead.
    void constant(double value, double delay);
    // Adds the point (frequency, m cos(phase) + j m sin(phase)), m = 10^(level / 20),
    // at its sorted place.
    void addPoint(double frequency, double levelDb, double phase);
    // 20 log10 of the magnitude of a point: the first of a single-value function
    // whatever the index, 0.0 past the last.
    double levelDbAt(int index) const;

    XferFxn& function() { return *held; }
    const XferFxn& function() const { return *held; }

private:
    std::unique_ptr<XferFxn> held;
};
