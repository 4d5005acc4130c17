#pragma once

#include "designview/AssImpMesh.h"
#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"

namespace zok {

class Mesh;
class Venue;

// An imported 3-D model of the venue at its node's place, turn and scale. Alt and
// the left button turn it about the vertical; its menu locks it to an array or a
// surface, which it then follows; Delete removes it from the venue.
class DesignViewMesh : public DesignViewItem, public node::BaseNode::Listener, public AssImpMesh
{
    Q_OBJECT

public:
    // Picked within this distance of the mesh's position.
    static constexpr float pickRadius = 1000.0f;

    DesignViewMesh(AbstractDesignView* view, Mesh* mesh);
    ~DesignViewMesh() override;

    ModelNode* modelNode() const override;
    float paintDepth() const override;
    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;
    void keyPressEvent(QKeyEvent* event) override;
    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;

    // Null once the node is gone.
    Mesh* mesh() const { return mesh_; }

private:
    // Locks the mesh to the node, or unlocks it when it is locked there already.
    void toggleLock(node::BaseNode* target);

    Venue* venue_;
    Mesh* mesh_;
    Point3D pressPoint_;
};

} // namespace zok
