#pragma once

#include "designview/DesignViewItem.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

#include <QString>

#include <memory>

namespace zok {

class AbstractLineArray;
class EqualizerZone;
class LineArray;
class Surface;

// Where one line array, one group of arrays or one zone of an array's zone equalizer
// sends its sound, shown while its node is selected: in the free and top views the
// footprint of the coverage on the floor (or the array's own horizontal coverage quad)
// with its drag handles, in the front, slice and side views the two vertical lines or
// rays of the coverage. Dragging the handles and lines edits the coverage.
class DesignViewCoverage : public DesignViewItem,
                           public node::BaseNode::Listener,
                           public SelectionListener,
                           public juce::ChangeListener
{
    Q_OBJECT

public:
    // The handles, by what they drag.
    enum Handle
    {
        StartHandle = 0,
        PositiveSideHandle = 1,
        NegativeSideHandle = 2,
        EndHandle = 3,
        NoHandle = 4
    };

    class PrivateImpl;

    // node is a LineArray, a LineArrayGroup or an EqualizerZone; any other node gives
    // an item that never draws and never edits.
    DesignViewCoverage(AbstractDesignView* view, node::BaseNode* node);
    ~DesignViewCoverage() override;

    ModelNode* modelNode() const override;
    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    void viewModeChanged() override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseReleaseEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;
    CoverageRole coverageRole() const override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;

    // Where a handle is drawn and grabbed.
    Point3D handlePosition(int kind) const;
    // The venue distance 5 pixels make at the point.
    float markerSize(const Point3D& point) const;
    const PrivateImpl& state() const { return *d; }

private:
    void recompute();
    void updateSectionLines();
    void buildQuadPattern();
    void updateSelection();
    void listenToVenue(bool on);

    bool isAlignedWithView() const;
    bool pickSectionLine(const Line3D& line, const Line3D& ray, Point3D* hit, float* distance) const;
    bool grabHandle(int kind, const Line3D& ray);
    // The handle met by the ray, at its place or moved onto a raised surface: the
    // first meeting point, the handle's centre there and the surface (null on the
    // floor).
    bool hitHandle(int kind, const Line3D& ray, Point3D* point, Point3D* centre, const Surface** surface) const;
    // Stops listening to every node the item follows.
    void letGo();
    bool hoversFloorPoint(const Line3D& ray, const Point3D& point) const;
    bool hoverPattern(const Line3D& ray);
    void dragAngle(const Point3D& hit, float azimuth);
    void dragDistance(const Point3D& hit, float azimuth);
    void dragSide(const Point3D& hit);

    void paintFootprint(const QColor& colour);
    void paintQuad(const QColor& colour);
    void paintHandles(const QColor& colour);
    void paintZoneLines();
    void paintSectionLines();

    std::unique_ptr<PrivateImpl> d;
};

// Whether the array's width in use is its products' horizontal coverage rather than
// its own: not for the lines whose coverage is set by their cabinets alone.
bool usesProductCoverage(const LineArray* array);
// Whether a product of that name takes its width from its products: all but the
// "Losk" and "MIRT" lines (in any case) and the "QK5" modules.
bool usesProductCoverageName(const QString& productName);

} // namespace zok
