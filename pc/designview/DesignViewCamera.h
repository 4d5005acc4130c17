#pragma once

#include "core/Line3D.h"
#include "core/Point3D.h"

#include <QRectF>
#include <QtGui/qopengl.h>

#include <array>
#include <vector>

namespace zok {

class AbstractDesignView;
class DesignViewItem;

// Where a design view's camera stands, as matrices made from the view's own camera
// state: a frame loads them into GL, and every conversion between window and world
// uses them, so picking needs no GL context and no frame drawn. All numbers are
// zero until the camera was first aimed.
struct DesignViewCamera
{
    // What the matrices are made of.
    struct Aim
    {
        int width = 0;
        int height = 0;
        // The pixel rows along the bottom edge left to captions.
        int captionBand = 0;
        int mode = 0;
        float fieldOfView = 45.0f;
        // The orthographic window of the modes other than free.
        QRectF window;
        Point3D eye;
        Point3D target;
        float sliceAngle = 0.0f;
        Point3D slicePoint;
        // The array preview's slice runs through the slice point.
        bool throughSlicePoint = false;
    };

    // A size or an orthographic window that gives no finite matrix leaves the
    // matrices as they were and returns false.
    bool aim(const Aim& aim);

    // Window positions are widget pixels with y counted from the top and a depth of
    // 0 at the near plane and 1 at the far plane. Before the first aim the matrices
    // cannot be inverted and every world point is the origin.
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
