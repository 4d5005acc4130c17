#pragma once

#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

namespace zok {

class LineArray;
class LineArrayGroup;

// A group of line arrays while it or something inside it is selected: the two
// horizontal coverage edges of the group, from its outer arrays to the nearest venue
// surface, with a circle and the length where they land. Dragging either line in the
// top view turns the whole group.
class DesignViewLineArrayGroup : public DesignViewItem,
                                 public node::BaseNode::Listener,
                                 public juce::ChangeListener,
                                 public SelectionListener
{
    Q_OBJECT

public:
    enum HoveredLine
    {
        NoLine = 0,
        PositiveLine = 1,
        NegativeLine = 2
    };

    // A probe runs this far along its edge.
    static constexpr float probeLength = 1000000.0f;

    DesignViewLineArrayGroup(AbstractDesignView* view, LineArrayGroup* group);
    ~DesignViewLineArrayGroup() override;

    ModelNode* modelNode() const override;
    bool isTransparent() const override;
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
    // Recomputes the two lines when the group's aim, place or edges changed, or a
    // surface did.
    void handleAsyncUpdate() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    int hoveredLine() const { return hoveredLine_; }
    bool showsCoverageLines() const { return showCoverageLines_; }
    bool isSelected() const { return selected_; }
    bool isSubwooferOnly() const { return subwooferOnly_; }
    const Line3D& positiveLine() const { return positiveLine_; }
    const Line3D& negativeLine() const { return negativeLine_; }
    float positiveEdgeOffset() const { return positiveEdgeOffset_; }
    float negativeEdgeOffset() const { return negativeEdgeOffset_; }

private:
    void readCoverageSetting();
    void updateSelected();
    void updateHoveredLine(const Line3D& ray);
    // The edge's line from the middle speaker item of the array, at the corners of
    // the item's front edge on that side.
    Line3D edgeProbe(const LineArray& array, float bearing, int firstCorner) const;
    void detach();

    int hoveredLine_ = NoLine;
    bool showCoverageLines_ = true;
    bool geometryValid_ = false;
    bool subwooferOnly_ = false;
    Line3D positiveLine_;
    Line3D positiveProbe_;
    Line3D negativeLine_;
    Line3D negativeProbe_;
    Point3D positiveNormal_;
    Point3D negativeNormal_;
    float positiveEdgeOffset_ = 0.0f;
    float negativeEdgeOffset_ = 0.0f;
    float cachedGroupAim_ = 0.0f;
    Point3D cachedHangPoint_;
    bool selected_ = false;
    LineArrayGroup* group_;
    // The document root the item listens to; null once it is gone.
    node::BaseNode* root_;
    Point3D pressPoint_;
};

} // namespace zok
