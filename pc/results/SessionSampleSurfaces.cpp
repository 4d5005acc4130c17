/*
 * Presents the session's SPL grids to the sampler as sample surfaces, through one small adapter
 * per grid that forwards each question to it.
 */
#include "results/SplSamplerOwner.h"

#include "model/QuadSurface.h"
#include "session/SessionResults.h"
#include "session/SurfaceSplCalc.h"

namespace zok {

namespace {

class QuadSurfaceSample : public SplSampleSurface
{
public:
    explicit QuadSurfaceSample(SurfaceSplCalc* grid) : grid_(grid) {}

    bool isAudience() const override { return grid_->surface() && grid_->surface()->isAudience(); }
    bool hasCachedSpl() const override { return grid_->hasGrid(); }
    Plane3D listeningPlane() const override
    {
        // A grid without a surface yields a default plane. isAudience() is false in that case, so
        // the sampler skips the entry before asking for its plane.
        return grid_->surface() ? grid_->surface()->listeningPlane() : Plane3D();
    }
    float cachedSplAt(const Point3D& point) override { return grid_->splAtPoint(point); }

private:
    // Borrowed: the shared pointer handed out owns the adapter, not the grid, which must outlive
    // it.
    SurfaceSplCalc* grid_;
};

} // namespace

SplSampleSurfaces sessionSampleSurfaces(const SessionResults* results)
{
    SplSampleSurfaces surfaces;
    if (!results)
        return surfaces;
    for (SurfaceSplCalc* grid : results->surfaceSpls())
        surfaces.push_back(std::make_shared<QuadSurfaceSample>(grid));
    return surfaces;
}

} // namespace zok
