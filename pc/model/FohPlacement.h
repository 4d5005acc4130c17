#pragma once

#include "core/Plane3D.h"
#include "core/Point3D.h"

#include <vector>

namespace zok {

class Surface;

// Where the front-of-house desk stands on the venue's FOH surface: the point and its
// fractions inside the surface, so that it follows when the surface is edited, whether
// a desk square fits there, and the faces of the desk the design view draws.
class FohPlacement
{
public:
    static constexpr float deskSide = 1500.0f;
    static constexpr float deskHalfSide = deskSide / 2.0f;
    // The desk's top rises from the low edge to the high edge, the one along the
    // surface's edge 0-1.
    static constexpr float deskHighTop = 1000.0f;
    static constexpr float deskLowTop = 750.0f;
    // Two directions within this cosine of each other count as the same.
    static constexpr float sameDirectionCosine = 0.999f;

    // Nothing when the point rounds to the stored one in whole millimetres. With a
    // surface the point is kept inside it; without one it goes to the floor.
    void setPosition(const Surface* surface, const Point3D& point);
    // The point again from the stored fractions on the surface's present corners;
    // whether the desk fits is looked at only while it does not.
    void update(const Surface* surface);
    void checkFits(const Surface* surface);
    // The desk square around the point, its edge 0-1 parallel to the surface's edge
    // 0-1 and its edge 0-3 along the surface's depth.
    static Plane3D footprint(const Surface* surface, const Point3D& point);
    // The high side, the low side, the two flanks and the sloping top; no bottom.
    void buildDesk(const Surface& surface);
    // The displacement that brings the desk square inside the surface.
    Point3D insideCorrection(const Surface* surface) const;
    // The correction, the desk and the fit again, when the position or normal changed.
    void refresh(const Surface& surface);

    Point3D position() const { return position_; }
    // (depth fraction from edge 0-1, fraction across from edge 0-3, 0).
    Point3D fractions() const { return fractions_; }
    Point3D normal() const { return normal_; }
    bool fits() const { return fits_; }
    const std::vector<Plane3D>& desk() const { return desk_; }
    Point3D offset() const { return offset_; }
    // Raised whenever the position or the normal changes, until the desk is redrawn.
    bool isChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

private:
    Point3D position_;
    Point3D fractions_;
    bool changed_ = false;
    bool fits_ = false;
    std::vector<Plane3D> desk_;
    Point3D normal_;
    Point3D offset_;
};

} // namespace zok
