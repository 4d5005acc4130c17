/*
 * Finds the line segments in which pairs of the venue's surfaces meet and draws them as black
 * lines. A notice from a surface only schedules an asynchronous update; that update rebuilds the
 * segment list, and painting reads the list without computing anything. Once the venue is removed,
 * the item lets go of it and keeps an empty list.
 */
#include "designview/DesignViewSurfaceIntersections.h"

#include "designview/GLColour.h"

#include "model/Surface.h"
#include "model/Venue.h"

namespace zok {

namespace {

constexpr float intersectionLineWidth = 2.0f;

} // namespace

DesignViewSurfaceIntersections::DesignViewSurfaceIntersections(AbstractDesignView* view, Venue* venue)
    : DesignViewItem(view), venue_(venue)
{
    if (venue_)
        venue_->addListener(this);
    recompute();
}

DesignViewSurfaceIntersections::~DesignViewSurfaceIntersections()
{
    if (venue_)
        venue_->removeListener(this);
}

ModelNode* DesignViewSurfaceIntersections::modelNode() const
{
    return venue_;
}

void DesignViewSurfaceIntersections::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!venue_)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed && notice.source == venue_) {
        // Unregisters while the pointer is still set; the null pointer afterwards keeps the
        // destructor from unregistering a second time.
        venue_->removeListener(this);
        venue_ = nullptr;
        segments_.clear();
        return;
    }
    if (dynamic_cast<const Surface*>(notice.source))
        triggerAsyncUpdate(0, 0);
}

void DesignViewSurfaceIntersections::handleAsyncUpdate()
{
    recompute();
    update();
}

void DesignViewSurfaceIntersections::recompute()
{
    segments_.clear();
    if (!venue_)
        return;
    std::vector<Plane3D> polygons;
    for (const Surface* surface : venue_->allSurfaces())
        polygons.push_back(surface->polygon());
    // Starting j at i + 1 tests each pair once and no surface against itself: three surfaces give
    // 0-1, 0-2 and 1-2.
    for (size_t i = 0; i < polygons.size(); ++i)
        for (size_t j = i + 1; j < polygons.size(); ++j) {
            Line3D meeting;
            if (polygons[i].intersectPlane(polygons[j], meeting, true))
                segments_.emplace_back(meeting.start, meeting.end);
        }
}

void DesignViewSurfaceIntersections::paintGL()
{
    for (const auto& [a, b] : segments_) {
        glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
        setGLColour(Qt::black);
        glLineWidth(intersectionLineWidth);
        drawLine(true, a, b);
        glPopAttrib();
    }
}

} // namespace zok
