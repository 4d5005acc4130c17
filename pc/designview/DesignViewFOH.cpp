/*
 * Draws the venue's desk as filled, outlined quads, picks it and moves it with the mouse. The
 * placement belongs to the venue; painting and picking both bring it up to date first and apply
 * the same slice offset, so the desk is picked where it is seen. fohPoint_ is the item's own copy
 * of the position, renewed after node changes and during drags, and a press measures its drag
 * offset from it.
 */
#include "designview/DesignViewFOH.h"

#include "designview/AbstractDesignView.h"
#include "designview/QuadPick.h"

#include "core/SelectionManager.h"
#include "model/Venue.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QMouseEvent>

namespace zok {

namespace {

void setColour(const QColor& colour)
{
    glColor4f(GLfloat(colour.redF()), GLfloat(colour.greenF()), GLfloat(colour.blueF()), GLfloat(colour.alphaF()));
}

} // namespace

// The venue must outlive the item, whose destructor still calls it to stop listening. The update
// requested here fetches the first position later, outside the constructor.
DesignViewFOH::DesignViewFOH(AbstractDesignView* view, Venue* venue) : DesignViewItem(view), venue_(venue)
{
    venue_->addListener(this);
    selected_ = SelectionManager::instance()->isSelected(venue_);
    triggerAsyncUpdate(0, 0);
}

DesignViewFOH::~DesignViewFOH()
{
    venue_->removeListener(this);
}

ModelNode* DesignViewFOH::modelNode() const
{
    return venue_;
}

void DesignViewFOH::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.kind != node::BaseNode::Notice::Changed)
        return;
    // The source is tested for null because fohSurface() may be null too, and the two would
    // otherwise match.
    if (notice.source == venue_ || (notice.source && notice.source == venue_->fohSurface()))
        triggerAsyncUpdate(0, 0);
}

// The arguments are not needed: the manager is asked for the current state, and only a real change
// repaints.
void DesignViewFOH::selectionChanged(int, node::BaseNode*)
{
    const bool selected = SelectionManager::instance()->isSelected(venue_);
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void DesignViewFOH::handleAsyncUpdate()
{
    FohPlacement& placement = venue_->fohPlacement();
    placement.update(venue_->fohSurface());
    if (placement.position() != fohPoint_) {
        fohPoint_ = placement.position();
        update();
    }
}

// False without a surface or when the placement does not fit, and the desk is then neither drawn
// nor picked. The geometry is worked out again only after a change, so calling this for each paint
// and hit test stays cheap.
bool DesignViewFOH::bringDeskUpToDate()
{
    const Surface* surface = venue_->fohSurface();
    if (!surface)
        return false;
    FohPlacement& placement = venue_->fohPlacement();
    if (placement.isChanged()) {
        placement.update(surface);
        placement.refresh(*surface);
    }
    return placement.fits();
}

// The slice view shows x and y relative to the section point: a section at (3000, 500) gives
// (-3000, -500, 0). Height is not shifted.
Point3D DesignViewFOH::sliceOffset() const
{
    if (view()->viewMode() != ViewMode::Slice)
        return {};
    const Point3D cs = crossSectionPoint();
    return {-cs.x, -cs.y, 0.0f};
}

void DesignViewFOH::paintOverlay(QPainter*) {}

void DesignViewFOH::paintGL()
{
    if (!bringDeskUpToDate())
        return;
    const bool slice = view()->viewMode() == ViewMode::Slice;
    if (slice) {
        const Point3D offset = sliceOffset();
        glPushMatrix();
        glTranslatef(offset.x, offset.y, 0.0f);
    }
    const std::vector<Plane3D>& desk = venue_->fohPlacement().desk();
    setColour(Qt::darkGray);
    for (const Plane3D& quad : desk)
        fillQuad(quad);
    setColour(isHovered() ? Qt::gray : Qt::black);
    for (const Plane3D& quad : desk)
        drawQuadOutline(quad, 2.0f);
    if (slice)
        glPopMatrix();
}

bool DesignViewFOH::hitTest(Line3D ray, Point3D* point, float* distance)
{
    // A desk that is not drawn is not picked either.
    if (!bringDeskUpToDate())
        return false;
    return nearestQuadHit(venue_->fohPlacement().desk(), sliceOffset(), ray, point, distance);
}

void DesignViewFOH::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    SelectionManager::instance()->select(venue_, false);
    event->accept();
    pressPoint_ = hit.end;
    // Keeps the desk from jumping to the pointer. With the desk at x 5000 and the press at 5200
    // the offset is -200, so a pointer at 6200 puts the desk at 6000.
    dragOffset_ = fohPoint_ - pressPoint_;
}

void DesignViewFOH::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    if (isLocked() || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    Point3D on;
    float along = 0.0f;
    // In the side view the ray meets the working plane through the section point, and only x is
    // passed to the venue.
    if (view()->viewMode() == ViewMode::Side) {
        if (!workingPlane(crossSectionPoint()).intersectLine(hit, on, along, true, false))
            return;
        fohPoint_ = on + dragOffset_;
        venue_->setFohX(fohPoint_.x);
        return;
    }
    const Surface* surface = venue_->fohSurface();
    // In the other views the pointer has to be over the surface's polygon; beyond it the desk
    // stays where it was.
    if (!surface || !surface->polygon().intersectLine(hit, on, along, true, false))
        return;
    venue_->setFohPosition(on + dragOffset_);
    // Read back from the placement, so the next press measures from the position the venue holds
    // and not from the one asked for.
    fohPoint_ = venue_->fohPlacement().position();
}

void DesignViewFOH::hoverEnterEvent(QMouseEvent*, Line3D)
{
    if (!isLocked())
        view()->setCursor(Qt::ArrowCursor);
    update();
}

void DesignViewFOH::hoverLeaveEvent(QMouseEvent*, Line3D)
{
    update();
}

void DesignViewFOH::contextMenuEvent(QContextMenuEvent*, Line3D) {}

} // namespace zok
