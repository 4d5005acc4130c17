/*
 * Draws an imported model at its node's position, rotation and scale, and turns mouse, menu and
 * key input into changes of that node. The item keeps no copy of the transform: painting, picking
 * and dragging read it from the node each time. A change notice from the node sets the model file
 * again and asks for a repaint. A removal notice clears the node pointer while the item lives on,
 * so the handlers test that pointer before using it.
 */
#include "designview/DesignViewMesh.h"

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewLanding.h"
#include "designview/LockMenuEntries.h"

#include "core/SelectionManager.h"
#include "core/Sphere3D.h"
#include "model/Mesh.h"
#include "model/Venue.h"

#include <QAction>
#include <QColor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QtMath>

#include <cmath>
#include <map>
#include <memory>

namespace zok {

namespace {

// Half the side of the square in which the mouse turns the mesh.
constexpr float turnExtent = 1000.0f;

} // namespace

// The mesh must not be null, as its parent is read here. If that parent is no Venue, venue_ is
// null and the Delete key removes nothing.
DesignViewMesh::DesignViewMesh(AbstractDesignView* view, Mesh* mesh)
    : DesignViewItem(view), AssImpMesh(view), venue_(dynamic_cast<Venue*>(mesh->parent())), mesh_(mesh)
{
    setMeshFile(mesh_->path());
    mesh_->addListener(this);
    // paintGL draws no model until isLoaded, so the end of a load has to ask for the repaint
    // itself.
    connect(signaler(), &AssImpMeshSignaler::meshLoaded, this, &DesignViewItem::update);
}

DesignViewMesh::~DesignViewMesh()
{
    // After a removal notice the pointer is null and the departing node is not touched again.
    if (mesh_)
        mesh_->removeListener(this);
}

ModelNode* DesignViewMesh::modelNode() const
{
    return mesh_;
}

float DesignViewMesh::paintDepth() const
{
    return mesh_ ? cameraDepthKey(*view(), mesh_->position()) : DesignViewItem::paintDepth();
}

void DesignViewMesh::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!mesh_ || notice.source != mesh_)
        return;
    // The node goes after this notice; the item lets go of it now and draws nothing
    // until the scene is built again.
    if (notice.kind == node::BaseNode::Notice::Removed) {
        mesh_ = nullptr;
        venue_ = nullptr;
    } else {
        // Runs on each change of the node, a move or a turn included, not just on a new path.
        setMeshFile(mesh_->path());
    }
    update();
}

void DesignViewMesh::handleAsyncUpdate()
{
    update();
}

void DesignViewMesh::paintOverlay(QPainter*) {}

void DesignViewMesh::paintGL()
{
    if (!mesh_)
        return;
    const Point3D p = mesh_->position();
    const Point3D r = mesh_->rotation();
    const float s = mesh_->scale();
    // OpenGL applies the last call to the vertices first: the turns about x, y and z, then the
    // scale, then the move to the node's position.
    glPushMatrix();
    glTranslatef(p.x, p.y, p.z);
    glScalef(s, s, s);
    glRotated(qRadiansToDegrees(double(r.z)), 0.0, 0.0, 1.0);
    glRotated(-qRadiansToDegrees(double(r.y)), 0.0, 1.0, 0.0);
    glRotated(qRadiansToDegrees(double(r.x)), 1.0, 0.0, 0.0);
    if (isLoaded())
        draw(modelUpTurn, QColor(0, 0, 0, 255), 1.0f, modelUnitScale);
    glPopMatrix();
}

bool DesignViewMesh::hitTest(Line3D ray, Point3D* point, float* distance)
{
    if (!mesh_)
        return false;
    Point3D nearPoint, farPoint;
    // Picking goes by a sphere whose radius stays the same whatever the mesh's scale. The distance
    // runs from the start of the ray to the nearer crossing.
    if (Sphere3D(pickRadius, mesh_->position()).intersectLine(ray, nearPoint, farPoint) == 0)
        return false;
    *point = nearPoint;
    *distance = (nearPoint - ray.start).length();
    return true;
}

void DesignViewMesh::mousePressEvent(QMouseEvent* event, Line3D hit)
{
    if (!mesh_) {
        event->ignore();
        return;
    }
    SelectionManager::instance()->select(mesh_, false);
    // The drag measures its angle from this point.
    pressPoint_ = hit.end;
    event->accept();
}

void DesignViewMesh::mouseMoveEvent(QMouseEvent* event, Line3D hit)
{
    if (!mesh_ || isLocked() || !event->modifiers().testFlag(Qt::AltModifier)
        || !event->buttons().testFlag(Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    const Point3D m = mesh_->position();
    const float e = turnExtent;
    // A level square, 2000 mm on a side, centred on the mesh at its own height. A ray that misses
    // it leaves the rotation as it is, though the event stays accepted.
    const Plane3D square({m.x - e, m.y - e, m.z}, {m.x + e, m.y - e, m.z}, {m.x + e, m.y + e, m.z},
                         {m.x - e, m.y + e, m.z});
    Point3D on;
    float along = 0.0f;
    if (!square.intersectLine(hit, on, along, false, false))
        return;
    // The angle between press and pointer, seen from the mesh: with the mesh at (0, 0), a press at
    // (500, 0) and the pointer at (0, 500) give 1.5708 - 0, a quarter turn.
    const float swept = std::atan2(on.y - m.y, on.x - m.x) - std::atan2(pressPoint_.y - m.y, pressPoint_.x - m.x);
    mesh_->setRotation({0.0f, 0.0f, swept});
}

void DesignViewMesh::hoverEnterEvent(QMouseEvent* event, Line3D)
{
    update();
    event->ignore();
}

void DesignViewMesh::hoverLeaveEvent(QMouseEvent* event, Line3D)
{
    update();
    event->ignore();
}

void DesignViewMesh::contextMenuEvent(QContextMenuEvent* event, Line3D)
{
    if (!mesh_) {
        event->accept();
        return;
    }
    // The lock entries and their targets, for the life of the menu.
    auto targets = std::make_shared<std::map<QAction*, node::BaseNode*>>();
    const auto addEntries = [this, targets](QMenu& menu, QAction* anchor) {
        *targets = addLockEntries(menu, anchor, venue_, mesh_->lockNode(), tr("Lock to"));
    };
    // The mesh is tested again because its node may go while the menu is open.
    const auto chosen = [this, targets](QAction* action) {
        const auto found = targets->find(action);
        if (found != targets->end() && mesh_)
            toggleLock(found->second);
    };
    showNodeContextMenu(*this, mesh_, event, addEntries, chosen);
}

void DesignViewMesh::toggleLock(node::BaseNode* target)
{
    mesh_->setLockNode(target == mesh_->lockNode() ? nullptr : target);
}

void DesignViewMesh::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Delete) {
        event->ignore();
        return;
    }
    event->accept();
    // The key counts as handled even when there is nothing to remove. The removal comes last, as
    // its notice may clear mesh_.
    if (mesh_ && venue_)
        venue_->removeMesh(mesh_);
}

} // namespace zok
