#pragma once

#include "core/Line3D.h"
#include "core/Point3D.h"

#include <QtGui/qopengl.h>

#include <array>
#include <vector>

namespace zok {

class AbstractDesignView;
class DesignViewItem;

// What a design view drew its last frame with, and the items it draws. Every
// conversion between window and world until the next frame uses these numbers, so
// none of them reads back GL state. All numbers are zero until the first frame.
struct DesignViewCamera
{
    // Window positions are widget pixels with y counted from the top and a depth of
    // 0 at the near plane and 1 at the far plane. Before the first frame the
    // matrices cannot be inverted and every world point is the origin.
    Point3D unprojectWindowPoint(const Point3D& window, int widgetHeight) const;
    // (x, y from the top, depth); a point that does not project is (0, height, 0).
    Point3D projectPoint(const Point3D& world, int widgetHeight) const;
    // From the near-plane point to the far-plane point under a window position.
    Line3D pickRay(int x, int y, int widgetHeight) const;
    void reset();

    std::array<GLint, 4> viewport{};
    std::array<GLdouble, 16> modelView{};
    std::array<GLdouble, 16> projection{};
    AbstractDesignView* view = nullptr;
    // Owned by the view, in the order the items were added.
    std::vector<DesignViewItem*> items;
};

} // namespace zok
