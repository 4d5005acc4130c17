// The drawing item's life: what it follows of its drawing, the venue and the
// selection, and its turned and mirrored copy of the drawing's image.

#include "designview/DesignViewDrawing.h"

#include "designview/AbstractDesignView.h"
#include "designview/SignedCameraDistance.h"

#include "core/SelectionManager.h"
#include "model/Drawing.h"
#include "model/Drawings.h"
#include "model/Venue.h"

#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr float quarterTurnAngle = 1.5707964f;
// How closely, relatively, a slice's angle must match a drawing's turn to show it.
constexpr float drawingSliceTolerance = 0.0087f;
constexpr int quarterTurnMask = 3;

} // namespace

// Takes its starting state straight from the drawing, as notices only tell of later changes. The
// venue is followed only if the drawing sits in a Drawings node below one; otherwise venue_ keeps
// its default.
DesignViewDrawing::DesignViewDrawing(AbstractDesignView* view, Drawing* drawing, QStatusBar* statusBar)
    : DesignViewItem(view), drawing_(drawing), statusBar_(statusBar)
{
    rebuildGeometry();
    drawing_->addListener(this);
    hidden_ = drawing_->isHidden();
    if (dynamic_cast<Drawings*>(drawing_->parent()))
        venue_ = dynamic_cast<Venue*>(drawing_->parent()->parent());
    if (venue_)
        venue_->addListener(this);
    selected_ = SelectionManager::instance()->isSelected(drawing_);
    loadImage();
}

DesignViewDrawing::~DesignViewDrawing()
{
    detach();
    if (texture_)
        releaseTexture(texture_);
}

// Stops listening and forgets both nodes. Clearing the pointers lets the destructor call this
// again after a removal without touching nodes that are gone.
void DesignViewDrawing::detach()
{
    if (venue_)
        venue_->removeListener(this);
    if (drawing_)
        drawing_->removeListener(this);
    venue_ = nullptr;
    drawing_ = nullptr;
}

ModelNode* DesignViewDrawing::modelNode() const
{
    return drawing_;
}

bool DesignViewDrawing::isTransparent() const
{
    const int mode = view()->viewMode();
    return hidden_ || mode == ViewMode::Slice || mode == ViewMode::Side;
}

float DesignViewDrawing::paintDepth() const
{
    return signedCameraDistance(*view(), quad_.center());
}

float DesignViewDrawing::overlayOrder() const
{
    return -1.0f;
}

bool DesignViewDrawing::ignoresPicking() const
{
    // Without its drawing the item can no longer be picked, and a drawing locked against movement
    // lets the pointer through.
    return !drawing_ || drawing_->isMovementLocked();
}

bool DesignViewDrawing::isDrawnInViewPlane() const
{
    return !hidden_ && isInViewPlane();
}

bool DesignViewDrawing::isInViewPlane() const
{
    if (!drawing_)
        return false;
    const ViewProjection plane = drawing_->plane();
    switch (view()->viewMode()) {
    case ViewMode::Free:
        return true;
    case ViewMode::Top:
        return plane == drawingPlaneXY;
    case ViewMode::Front:
        return plane == drawingPlaneYZ;
    case ViewMode::Side:
        return plane == drawingPlaneXZ;
    case ViewMode::Slice: {
        const float a = view()->sliceAngle();
        // Quarter turns become radians: one turn gives about 1.5708. A slice at 1.58 is 0.0092
        // away, within 0.0087 * 1.5708 = 0.0137, and shows the drawing. For an unturned drawing
        // the tolerance is 0, so the slice angle must be exactly 0.
        const float r = float(drawing_->rotation()) * quarterTurnAngle;
        return plane == drawingPlaneXZ && std::fabs(a - r) <= drawingSliceTolerance * std::min(std::fabs(a), std::fabs(r));
    }
    default:
        return false;
    }
}

void DesignViewDrawing::rebuildGeometry()
{
    // After detach() the last corners stay, so paintDepth still has a quad to measure.
    if (drawing_)
        quad_ = drawing_->corners();
}

void DesignViewDrawing::handleAsyncUpdate()
{
    rebuildGeometry();
    update();
}

// Hears both the drawing and the venue. Removal of the drawing or of a node above it ends the
// link, a structural change of either has the corners rebuilt later, and the rest concerns the
// drawing alone.
void DesignViewDrawing::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!drawing_)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed
        && (notice.source == drawing_ || drawing_->hasAncestor(notice.source))) {
        // The return is needed: detach() has set drawing_ to null, and the code below reads from
        // it.
        detach();
        update();
        return;
    }
    if (notice.flags & node::BaseNode::Notice::Structural)
        triggerAsyncUpdate(0, 0);
    if (notice.source != drawing_)
        return;
    // The applied values tell what image_ already contains, so a notice about something else
    // leaves image and texture as they are.
    if (drawing_->flip() != appliedFlip_)
        setImageFlip(drawing_->flip());
    if (drawing_->rotation() != appliedRotation_)
        setImageRotation(drawing_->rotation());
    hidden_ = drawing_->isHidden();
    update();
}

void DesignViewDrawing::selectionChanged(int, node::BaseNode*)
{
    // Once the drawing is gone the item counts as not selected.
    const bool selected = drawing_ && SelectionManager::instance()->isSelected(drawing_);
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void DesignViewDrawing::loadImage()
{
    if (texture_)
        releaseTexture(texture_);
    texture_ = 0;
    image_ = drawing_ ? drawing_->image() : QImage();
    // A fresh image is neither turned nor mirrored. The applied values must be back at 0 first,
    // since the two setters only apply the difference from them.
    appliedRotation_ = 0;
    appliedFlip_ = 0;
    if (drawing_ && drawing_->rotation() != 0)
        setImageRotation(drawing_->rotation());
    if (drawing_ && drawing_->flip() != 0)
        setImageFlip(drawing_->flip());
}

void DesignViewDrawing::setImageRotation(int quarterTurns)
{
    // The mask turns any difference into 0 to 3 forward quarter turns: from 1 to 3 gives 2, and
    // from 3 back to 0 gives -3, which becomes 1.
    const int d = (quarterTurns - appliedRotation_) & quarterTurnMask;
    // Noted even when there is no image to turn, so that later notices do not ask for the same
    // turn again.
    appliedRotation_ = quarterTurns;
    if (d == 0 || image_.isNull())
        return;
    rotateImageQuarter(d, image_, image_);
    image_ = image_.convertToFormat(QImage::Format_ARGB32);
    if (texture_)
        releaseTexture(texture_);
    // The old texture shows the image before the turn; 0 means that there is none.
    texture_ = 0;
}

void DesignViewDrawing::setImageFlip(int mode)
{
    if (mode == appliedFlip_)
        return;
    // Keeps only the directions that differ. Going from horizontal to both leaves vertical, so the
    // image is mirrored once more and not twice horizontally.
    const int x = mode ^ appliedFlip_;
    appliedFlip_ = mode;
    const bool horizontal = (x & Drawing::FlipHorizontal) != 0;
    const bool vertical = (x & Drawing::FlipVertical) != 0;
    if (!image_.isNull() && (horizontal || vertical))
        image_ = image_.mirrored(horizontal, vertical);
    if (texture_)
        releaseTexture(texture_);
    texture_ = 0;
    update();
}

} // namespace zok
