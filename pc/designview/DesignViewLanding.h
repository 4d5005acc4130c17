#pragma once

#include "core/Line3D.h"
#include "core/Point3D.h"

#include <functional>
#include <vector>

class QAction;
class QContextMenuEvent;
class QFont;
class QMenu;

namespace zok {

class AbstractDesignView;
class DesignViewItem;
class Surface;

namespace node {
class BaseNode;
}

// Where a line from an array, a probe of fixed length, first meets the venue.
struct Landing
{
    // The probe cut at the nearest crossing, or the whole probe.
    Line3D line;
    // Of the surface met, not normalised.
    Point3D normal;
    bool hit = false;
};

// Every surface is tried and the nearest crossing within the probe kept.
Landing landOnSurfaces(const Line3D& probe, const std::vector<Surface*>& surfaces);
// Of every surface below the node's root.
Landing landOnSurfaces(const Line3D& probe, const node::BaseNode* node);

// The paint order of an item standing at the point: its distance from the camera,
// negative for a point on the camera target's side of the camera's cross line.
float cameraDepthKey(const AbstractDesignView& view, const Point3D& reference);

// The line's length in the current GL colour, measured in the font and drawn in the
// default one: in the top view the label's width and 400 mm before the line's end,
// in the other views at its middle and only when it takes less than half the line.
void drawLengthLabel(DesignViewItem& item, const Line3D& line, const QFont& measureFont);
// The unfilled 200 mm circle of a line's landing, in the plane of the surface.
void drawLandingCircle(DesignViewItem& item, const Point3D& centre, const Point3D& normal);

// The context menu of a document node from the installed menu builder, shown at the
// event; the caller may add its own entries before the builder's view anchor and is
// handed the chosen action when the builder does not carry it out. The event is
// accepted; without a builder no menu is shown.
void showNodeContextMenu(DesignViewItem& item, node::BaseNode* node, QContextMenuEvent* event,
                         const std::function<void(QMenu& menu, QAction* anchor)>& addEntries = {},
                         const std::function<void(QAction* chosen)>& chosenOwn = {});

} // namespace zok
