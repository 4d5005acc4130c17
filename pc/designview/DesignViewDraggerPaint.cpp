// The drag label on screen: the camera-facing quad it is drawn on, its paint key and
// its picking.

#include "designview/DesignViewDragger.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewSPLLegend.h"
#include "designview/SignedCameraDistance.h"

#include "model/SplPosition.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// How far above its object a label floats, and a microphone's outside the top view.
constexpr float labelRaise = 1000.0f;
constexpr float microphoneLabelRaise = 100.0f;
// A microphone further off its venue's cross section shows no label in the front and
// side views.
constexpr float sectionReach = 150.0f;
constexpr float highlightedOpacity = 1.0f;
constexpr float plainOpacity = 0.25f;

// The label image's corners in the order of the quad's corners.
const Plane3D labelTextureCorners({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f});

// Where the SPL scale along the view's right edge begins, or the view's width
// without one.
float scaleLeft(const AbstractDesignView& view, int viewWidth)
{
    for (DesignViewItem* item : view.items())
        if (const auto* legend = dynamic_cast<const DesignViewSPLLegend*>(item))
            return float(viewWidth - legend->barWidth());
    return float(viewWidth);
}

} // namespace

bool DesignViewDragger::isTransparent() const
{
    if (shown_)
        return true;
    const int mode = view()->viewMode();
    return mode == ViewMode::Front || mode == ViewMode::Slice || mode == ViewMode::Side;
}

float DesignViewDragger::paintDepth() const
{
    return signedCameraDistance(*view(), quad_.center());
}

float DesignViewDragger::overlayOrder() const
{
    return -1.0f;
}

void DesignViewDragger::updateBillboard()
{
    const int mode = view()->viewMode();
    const bool microphone = spotMeasure() != nullptr;
    Point3D p = anchor_;
    p.z += microphone && mode != ViewMode::Top ? microphoneLabelRaise : labelRaise;
    if (mode == ViewMode::Slice) {
        const Point3D through = crossSectionPoint();
        p.x -= through.x;
        p.y -= through.y;
    }
    const float w = float(image_.width());
    const float h = float(image_.height());
    Point3D s = projectPoint(p);
    if (microphone) {
        s.y -= h * 2.0f / 3.0f;
        if (mode != ViewMode::Top)
            s.x += w / 2.0f;
        // A label that would reach under the SPL scale stands on the marker's other
        // side, or from above ends where the scale begins, so that it stays readable.
        const float limit = scaleLeft(*view(), viewWidth());
        if (s.x + w / 2.0f > limit)
            s.x = mode != ViewMode::Top ? s.x - w : std::max(limit - w / 2.0f, w / 2.0f);
    }
    // The plane through p square to the line of sight at s: every corner's line of
    // sight meets it where the label's pixel lands.
    const Point3D nearS = unprojectPoint({s.x, s.y, 0.0f});
    const Point3D normal = unprojectPoint({s.x, s.y, 1.0f}) - nearS;
    const auto onPlane = [&](float x, float y) {
        const Point3D a = unprojectPoint({x, y, 0.0f});
        const Point3D d = unprojectPoint({x, y, 1.0f}) - a;
        const float across = normal.dot(d);
        return across == 0.0f ? a : a + d * (normal.dot(p - a) / across);
    };
    const float x0 = std::round(s.x - w / 2.0f), x1 = std::round(s.x + w / 2.0f);
    const float y0 = std::round(s.y - h / 2.0f), y1 = std::round(s.y + h / 2.0f);
    // Window rows run downwards and the uploaded image's first row is its bottom.
    quad_ = Plane3D(onPlane(x0, y1), onPlane(x1, y1), onPlane(x1, y0), onPlane(x0, y0));
}

bool DesignViewDragger::isOffSection() const
{
    const int mode = view()->viewMode();
    const SpotMeasure* microphone = spotMeasure();
    if (!microphone || (mode != ViewMode::Front && mode != ViewMode::Side))
        return false;
    const auto* venue = dynamic_cast<const Venue*>(microphone->parent());
    if (!venue || !venue->splPosition())
        return false;
    const Point3D section = venue->splPosition()->planePoint(mode);
    const Point3D at = microphone->position();
    return (mode == ViewMode::Front ? std::fabs(at.x - section.x) : std::fabs(at.y - section.y)) > sectionReach;
}

void DesignViewDragger::paintGL()
{
    if (!node_ || !shown_ || label_.isEmpty() || isOffSection())
        return;
    updateBillboard();
    if (imageChanged_) {
        if (texture_)
            releaseTexture(texture_);
        texture_ = view()->textureForImage(&image_);
        imageChanged_ = false;
    }
    if (!texture_)
        return;
    drawTexturedQuad(quad_, labelTextureCorners, texture_, highlighted_ ? highlightedOpacity : plainOpacity,
                     QColor(0, 0, 0, 0));
}

bool DesignViewDragger::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (!node_ || spotMeasure() || !shown_ || label_.isEmpty())
        return false;
    // Faced to the camera the pick was aimed with, drawn or not.
    updateBillboard();
    Point3D hit;
    float along = 0.0f;
    if (!quad_.intersectLine(ray, hit, along, true, false))
        return false;
    *point = hit;
    *distance = along;
    return true;
}

} // namespace zok
