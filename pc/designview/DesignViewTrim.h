#pragma once

#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

namespace zok {

class AbstractLineArray;

// A horizontal bar in the vertical views at one height of a selected array or
// group: the highest or lowest hang height of a flown one, or the stage height of
// a ground-stacked array. Dragging the bar up and down sets that height.
class DesignViewTrim : public DesignViewItem, public node::BaseNode::Listener, public SelectionListener
{
    Q_OBJECT

public:
    enum TrimKind
    {
        HangMax = 0,
        HangMin = 1,
        StageHeight = 2
    };

    DesignViewTrim(AbstractDesignView* view, AbstractLineArray* node, TrimKind kind);
    ~DesignViewTrim() override;

    ModelNode* modelNode() const override;
    void paintOverlay(QPainter*) override {}
    void paintGL() override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;

    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    // The marker from the node's hang point and the height of the kind.
    void updatePosition();
    // Selected, and the kind belongs to the way the node hangs.
    bool isShown() const;
    TrimKind kind() const { return kind_; }
    const Point3D& marker() const { return marker_; }

private:
    bool isSelectedInTree() const;
    // The bar's two ends as the current view draws them; false in the free and top
    // views.
    bool barEnds(Point3D& a, Point3D& b) const;

    AbstractLineArray* node_;
    TrimKind kind_;
    Point3D marker_;
    bool selected_ = false;
    Point3D pressPoint_;
    Point3D pressOffset_;
};

} // namespace zok
