#pragma once

#include "designview/DesignViewItem.h"

#include "acoustics/archive/DesignViewAccess.h"
#include "core/BaseNode.h"
#include "core/Circle3D.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

namespace zok {

class SpotMeasure;
class Venue;

// A microphone of the venue in the design view: a marker of constant screen size
// filled with the colour of the SPL computed there (light grey without one) and
// rimmed in the microphone's colour, a sphere that always shows its rim to the
// viewer, or a disc on each side of the surface it stands on. It selects, deletes
// and locks its microphone and shows the level as a tooltip; the level is the one
// the design's microphone calculation keeps on the node. GUI thread only.
class DesignViewSpotMeasure : public DesignViewItem,
                              public node::BaseNode::Listener,
                              public juce::ChangeListener,
                              public SelectionListener,
                              public ArchiveSpotMeasureItem
{
    Q_OBJECT

public:
    // The marker's screen radius, and the highlight's rim beyond it, in pixels.
    static constexpr float markerPixels = 5.0f;
    static constexpr float highlightPixels = 3.0f;
    // A microphone nearer than this to its surface's listening plane stands on it (mm).
    static constexpr float onSurfaceDistance = 10.0f;
    // The discs of a microphone on a surface lie this far to either side (mm).
    static constexpr float discOffset = 5.0f;

    DesignViewSpotMeasure(AbstractDesignView* view, SpotMeasure* spotMeasure);
    ~DesignViewSpotMeasure() override;

    ModelNode* modelNode() const override;
    float paintDepth() const override;
    PaintRole paintRole() const override { return MicrophonePaint; }
    void paintOverlay(QPainter*) override {}
    void paintGL() override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mouseDoubleClickEvent(QMouseEvent* event, Line3D hit) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;
    void accept(DVVisitor* visitor) override;

    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    // A new value is shown and kept in the microphone with a quiet notice; the
    // present one changes nothing.
    void setSpl(float value);
    // No value: the marker goes grey.
    void clearSpl();
    // The microphone's level, held on its node; a level not above 0 dB is none.
    float spl() const;
    bool isSplValid() const { return spl() > 0.0f; }
    bool showsSpl() const { return showSpl_; }
    bool isSelected() const { return selected_; }

    // The marker of the microphone as drawn and picked: 5 window pixels at its depth,
    // about its position; across the listening plane's normal when it stands on its
    // surface, else level.
    Circle3D micCircle(bool& onSurface) const;
    // Whether the marker is the two discs of a microphone on its surface: in the
    // views that look onto the surface, not along it.
    bool drawsDiscs() const;
    // The radius of the highlight ring: 3 window pixels beyond the marker's rim.
    float highlightRadius() const;
    // The text of the tooltip, empty while no value may be shown.
    QString toolTipText() const;

    // Null once the microphone is gone.
    SpotMeasure* spotMeasure() const override { return spotMeasure_; }
    node::BaseNode* documentNode() const override;
    void repaint() override;
    bool hasSplValue() const override { return isSplValid(); }
    float splValue() const override { return spl(); }
    // A value read back from an archive: one that is no number or not above 0 is
    // none.
    void setSplValue(float value) override;

private:
    // The microphone and its venue go: nothing of either is touched again.
    void detach();
    // The disc centres of a microphone on a surface, in drawing order.
    void discCentres(const Circle3D& circle, Point3D& back, Point3D& front) const;
    // The world length of the pixels beside the point, at its depth.
    float pixelsAt(const Point3D& point, float pixels) const;
    // The marker's rim facing the viewer.
    Circle3D billboard(const Circle3D& circle) const;
    float highlightRadius(const Circle3D& circle, bool discs) const;
    void paintHighlight(const Circle3D& circle, bool discs);
    void storeInMicrophone(float value);
    void removeMicrophone();
    void toggleLock(node::BaseNode* target);

    SpotMeasure* spotMeasure_;
    Venue* venue_;
    Point3D position_;
    bool selected_ = false;
    bool showSpl_ = false;
};

} // namespace zok
