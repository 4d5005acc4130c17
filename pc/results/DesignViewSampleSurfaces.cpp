/*
 * Presents the quad surfaces of a design view as SplSampleSurface objects, so that a sampler can
 * ask for audience, plane and cached level without knowing the view's items. The adapters hold no
 * results of their own: each question goes to the item when it is asked, so the answers follow
 * later calculations.
 */
#include "results/SplSamplerOwner.h"

#include "acoustics/calc/SurfaceResults.h"
#include "designview/AbstractDesignView.h"
#include "designview/DesignViewQuadSurface.h"
#include "model/QuadSurface.h"

namespace zok {

namespace {

// Borrows the item without owning it, so the sample must not be used after the view has deleted
// that item.
class QuadSurfaceSample : public SplSampleSurface
{
public:
    explicit QuadSurfaceSample(DesignViewQuadSurface* item) : item_(item) {}

    bool isAudience() const override { return item_->surface() && item_->surface()->isAudience(); }
    bool hasCachedSpl() const override
    {
        const std::shared_ptr<DVQuadSurfaceData> record = item_->data();
        // gridValid is read under the item's lock, while the shared pointer keeps the record
        // alive.
        const std::lock_guard<Mutex> lock(item_->dataLock());
        return record && record->gridValid;
    }
    Plane3D listeningPlane() const override
    {
        // An item without a venue surface gives a default plane, just as it counts as no audience.
        return item_->surface() ? item_->surface()->listeningPlane() : Plane3D();
    }
    float cachedSplAt(const Point3D& point) override { return item_->splAtPoint(point); }

private:
    DesignViewQuadSurface* item_;
};

} // namespace

// Keeps the order of the view's items and gives an empty list for a null view. Surfaces are not
// filtered here, so the receiver has to ask isAudience and hasCachedSpl itself.
SplSampleSurfaces designViewSampleSurfaces(AbstractDesignView* view)
{
    SplSampleSurfaces surfaces;
    if (!view)
        return surfaces;
    for (DesignViewItem* item : view->items()) {
        if (auto* quad = dynamic_cast<DesignViewQuadSurface*>(item))
            surfaces.push_back(std::make_shared<QuadSurfaceSample>(quad));
    }
    return surfaces;
}

} // namespace zok
