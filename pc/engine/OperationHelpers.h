#pragma once

#include "engine/PointLoop.h"
#include "engine/XferFxn.h"

#include <algorithm>
#include <cmath>

// Helpers shared by the files of the transfer-function operations.

// The points that both the sweep and the stored values have.
inline int StoredPoints(const XferFxn& a)
{
    return std::max(0, std::min(a.GetNumPts(), static_cast<int>(a.m_xValue.size())));
}

// The point of n nearest to f, limited to the range (0 for an index that is not
// finite, such as that of 0 Hz on a logarithmic sweep).
inline int NearestIndex(const SweepDef& s, double f, int n)
{
    const double k = std::round(s.IndexOf(f));
    return k > 0.0 ? static_cast<int>(std::min<double>(k, n - 1)) : 0;
}

// Every value times a real factor, the delay kept.
inline XferFxn Scaled(const XferFxn& a, double x)
{
    XferFxn r = a;
    ForEachPoint(static_cast<int>(r.m_xValue.size()),
        [&](int i) { r.At(i) = ecomplex(x * r.At(i).R, x * r.At(i).X); });
    return r;
}
