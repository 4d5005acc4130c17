#pragma once

#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

namespace zok {

class Venue;

// The front-of-house desk on the venue's front-of-house surface, which the user
// drags over that surface (or, in the side view, along x).
class DesignViewFOH : public DesignViewItem, public node::BaseNode::Listener, public SelectionListener
{
    Q_OBJECT

public:
    DesignViewFOH(AbstractDesignView* view, Venue* venue);
    ~DesignViewFOH() override;

    ModelNode* modelNode() const override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    // Accepted as it comes, so that no menu opens over the desk.
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;
    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    bool isSelected() const { return selected_; }
    Point3D fohPoint() const { return fohPoint_; }

private:
    // Rebuilds the desk when the venue changed it; false while no desk is shown.
    bool bringDeskUpToDate();
    // In slice mode the desk is drawn moved by the cross-section point.
    Point3D sliceOffset() const;

    Venue* const venue_;
    bool selected_ = false;
    Point3D fohPoint_;
    Point3D pressPoint_;
    Point3D dragOffset_;
};

} // namespace zok
