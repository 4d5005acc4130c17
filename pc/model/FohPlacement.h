#pragma once

#include "core/Point3D.h"

namespace zok {

class Surface;

// Where the front-of-house desk stands on the venue's FOH surface: the point and its
// fractions inside the surface, so that it follows when the surface is edited.
class FohPlacement
{
public:
    // Nothing when the point rounds to the stored one in whole millimetres. With a
    // surface the point is kept inside it; without one it goes to the floor.
    void setPosition(const Surface* surface, const Point3D& point);
    // The point again from the stored fractions on the surface's present corners.
    void update(const Surface* surface);

    Point3D position() const { return position_; }
    Point3D fractions() const { return fractions_; }
    Point3D normal() const { return normal_; }
    // Raised whenever the position or the normal changes, until the desk is redrawn.
    bool isChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }

private:
    Point3D position_;
    Point3D fractions_;
    bool changed_ = false;
    Point3D normal_;
};

} // namespace zok
