#pragma once

#include "core/Plane3D.h"
#include "core/Point3D.h"

#include <memory>
#include <vector>

namespace zok {

class SplCalcThread;

// One surface of the design as the SPL sampler sees it: the listening plane of a
// quadrilateral surface and the SPL grid the design's results hold for it.
class SplSampleSurface
{
public:
    virtual ~SplSampleSurface() = default;

    virtual bool isAudience() const = 0;
    virtual bool hasCachedSpl() const = 0;
    // Corners in millimetres, raised to ear height.
    virtual Plane3D listeningPlane() const = 0;
    // The level of the displayed grid's cell that holds the point; safe from the
    // sampler's thread.
    virtual float cachedSplAt(const Point3D& point) = 0;
};

using SplSampleSurfaces = std::vector<std::shared_ptr<SplSampleSurface>>;

// What the SPL sampler needs of the main window: the quadrilateral surfaces of the
// design, in the venue's order, and the current SPL model (or none).
class SplSamplerOwner
{
public:
    virtual ~SplSamplerOwner() = default;

    virtual SplSampleSurfaces sampleSurfaces() = 0;
    virtual SplCalcThread* currentSplModel() = 0;
};

class SessionResults;

// The grids of the design's quadrilateral surfaces, in the venue's order, whether
// their SPL is shown or not; none without results.
SplSampleSurfaces sessionSampleSurfaces(const SessionResults* results);

} // namespace zok
