/*
 * Passes mouse, wheel and menu events to the item under the cursor, and turns the camera when the
 * left button drags in the free view. Handlers ignore the event first, so that it can go on to the
 * parent unless something accepts it. hoveredItem_ carries the hover from one event to the next,
 * and lastMouseX_ and lastMouseY_ carry the drag.
 */
#include "designview/ArrayOpenGLView.h"

#include "designview/DesignViewItem.h"

#include "core/SelectionManager.h"
#include "gui/Theme.h"
#include "model/AbstractLineArray.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace zok {

namespace {

constexpr float pi = 3.14159265f;

} // namespace

void ArrayOpenGLView::mousePressEvent(QMouseEvent* event)
{
    event->ignore();
    // Stored before the passive test because mouseMoveEvent turns the camera of a passive view
    // too; a stale position would make the first move jump.
    lastMouseX_ = float(event->x());
    lastMouseY_ = float(event->y());
    if (passive_)
        return;
    setFocus();
    Line3D hit;
    if (DesignViewItem* item = itemAt(event->x(), event->y(), hit))
        item->mousePressEvent(event, hit);
    else if (AbstractLineArray* node = shown())
        SelectionManager::instance()->select(node, false);
}

void ArrayOpenGLView::setHovered(DesignViewItem* item, QMouseEvent* event, const Line3D& hit, bool release)
{
    // With a button held, moves do not change hoveredItem_, so a release goes to the item hovered
    // before the drag, even if the cursor has moved elsewhere. That item gets the release before
    // hoverLeave; the newly picked one gets hoverEnter but no release.
    if (item == hoveredItem_) {
        if (release && item)
            item->mouseReleaseEvent(event, hit);
        return;
    }
    if (DesignViewItem* old = hoveredItem_) {
        if (release)
            old->mouseReleaseEvent(event, hit);
        old->hoverLeave(event, hit);
    }
    hoveredItem_ = item;
    if (item)
        item->hoverEnter(event, hit);
}

void ArrayOpenGLView::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
    if (passive_)
        return;
    Line3D hit;
    setHovered(itemAt(event->x(), event->y(), hit), event, hit, true);
}

void ArrayOpenGLView::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
    Line3D hit;
    DesignViewItem* picked = itemAt(event->x(), event->y(), hit);
    if (event->buttons() == Qt::NoButton) {
        setHovered(picked, event, hit, false);
        if (picked)
            picked->mouseMoveEvent(event, hit);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (viewMode() == Free && !(event->modifiers() & Qt::ShiftModifier) && width() > 0 && height() > 0) {
        // A drag across the full width is half a turn: 125 pixels to the right in a view 250 wide
        // lower the azimuth by pi / 2. At an elevation of pi / 2 the horizontal part in cameraEye
        // would be zero and the azimuth would have no effect, hence the clamp.
        azimuth_ -= (float(event->x()) - lastMouseX_) / float(width()) * pi;
        elevation_ += (float(event->y()) - lastMouseY_) / float(height()) * pi;
        elevation_ = std::clamp(elevation_, -maxElevation, maxElevation);
    }
    // Updated even when Shift or the slice view holds the camera still, so letting go of Shift
    // during a drag does not make it jump.
    lastMouseX_ = float(event->x());
    lastMouseY_ = float(event->y());
    update();
}

void ArrayOpenGLView::wheelEvent(QWheelEvent* event)
{
    event->ignore();
    if (passive_)
        return;
    Line3D hit;
    const QPoint at = event->position().toPoint();
    if (DesignViewItem* item = itemAt(at.x(), at.y(), hit); item && !item->isLocked())
        item->wheelEvent(event, hit);
    // Kept from the dock around the view, which would scroll.
    event->accept();
}

void ArrayOpenGLView::contextMenuEvent(QContextMenuEvent* event)
{
    event->ignore();
    if (passive_)
        return;
    Line3D hit;
    if (DesignViewItem* item = itemAt(event->x(), event->y(), hit))
        item->contextMenuEvent(event, hit);
    // Qt events start out accepted, so without the ignore above this test would always end here.
    // An item that accepts the event keeps the view's own menu from opening.
    if (event->isAccepted())
        return;
    QMenu menu(this);
    menu.addActions(actions());
    menu.addSeparator();
    // The menu owns this action and exec blocks until a choice is made, so both can live on the
    // stack frame.
    QAction* copy = menu.addAction(theme::icon(QStringLiteral("screenShot")), tr("Copy image to clipboard"));
    connect(copy, &QAction::triggered, this, &ArrayOpenGLView::copyImageToClipboard);
    menu.exec(event->globalPos());
}

void ArrayOpenGLView::copyImageToClipboard()
{
    // The grabbed pixmap is owned here and freed on return. A null one leaves the clipboard
    // untouched.
    const std::unique_ptr<QPixmap> pixmap(grabPixmap());
    if (pixmap)
        QApplication::clipboard()->setPixmap(*pixmap, QClipboard::Clipboard);
}

} // namespace zok
