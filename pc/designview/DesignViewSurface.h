#pragma once

#include "designview/DesignViewItem.h"

#include "acoustics/calc/SplCalcItem.h"
#include "core/BaseNode.h"
#include "core/Mutex.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

#include <QString>

#include <atomic>
#include <memory>

class SonoplexisStatusBar;

namespace zok {

class DVSurfaceData;
class SimpleSurface;
class Venue;

// One segment of a straight venue strip in the design view: drawn flat (grey while
// hidden), in the side view as a band coloured by the SPL along its edge-on line,
// dragged by the mouse, given microphones by a double-click or its menu, hidden or
// removed. In the side view it is also the calculation item of the SPL profile
// along the strip at the cross-section's depth; the strip's grid is the design's
// (StripSplCalc), computed whatever the view shows.
//
// Everything runs on the GUI thread except calculate and publishResults, which run
// on the calculation thread, and getSplRange, isEnabled and needsRecalculation,
// which run on either. The calculation works on a copy of the strip and of what
// the view shows, taken under the data lock, and hands its results back under it.
class DesignViewSurface : public DesignViewItem,
                          public node::BaseNode::Listener,
                          public SplCalcItem,
                          public juce::ChangeListener,
                          public SelectionListener
{
    Q_OBJECT

public:
    DesignViewSurface(AbstractDesignView* view, SimpleSurface* surface, SonoplexisStatusBar* statusBar);
    ~DesignViewSurface() override;

    ModelNode* modelNode() const override;
    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    void viewModeChanged() override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mouseDoubleClickEvent(QMouseEvent* event, Line3D hit) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseReleaseEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;

    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    void invalidate() override;
    bool calculate() override;
    void publishResults() override;
    bool getSplRange(float& minimum, float& maximum) override;
    void applyResults() override;
    bool isEnabled() override;
    bool isGeneralSurface() const override { return true; }

    // The owner thread's record of the item, made and stored there when missing.
    std::shared_ptr<DVSurfaceData> threadData();

    SimpleSurface* surface() const { return detached_ ? nullptr : surface_; }
    // The record the item works on: its own until a thread's is taken up.
    std::shared_ptr<DVSurfaceData> data() const;
    const Plane3D& outline() const { return outline_; }
    bool isSelected() const { return selected_; }
    bool isHidden() const { return hidden_; }
    // The combined range of the thread's strips at the last publish.
    float publishedMin() const { return publishedMin_; }
    float publishedMax() const { return publishedMax_; }

    // The texts of the menu's entries.
    static QString addMicText();
    static QString addMicGridText();
    static QString hideSurfaceText();
    static QString removeText();

private:
    // What a calculation needs of the GUI's state, copied under the data lock.
    struct CalculationInputs
    {
        // Stands in for the segment in the sampling loops, which read its name.
        std::shared_ptr<const SimpleSurface> named;
        QString name;
        Point3D start;
        Point3D end;
        float width = 0.0f;
        float length = 0.0f;
        int viewMode = 0;
        float crossSectionY = 0.0f;
        int interpolation = 2;
    };

    node::BaseNode* listenedNode() const;
    void refreshInputs();
    CalculationInputs inputs() const;
    bool calculateSide(const CalculationInputs& in);
    // From another thread the repaint is posted to the GUI thread.
    void repaintView();
    void detach();
    // The segment's start and end in the window, in the side view's band.
    bool sideBand(Plane3D& band) const;
    void addMicrophone(const Point3D& point);
    void toggleHidden();
    void removeSegment();
    QColor edgeColour() const;

    SimpleSurface* surface_;
    Venue* venue_ = nullptr;
    SonoplexisStatusBar* statusBar_;
    Plane3D outline_;

    mutable Mutex dataLock_;
    std::shared_ptr<DVSurfaceData> data_;
    CalculationInputs inputs_;

    std::atomic<bool> showSpl_{false};
    std::atomic<bool> showContours_{false};
    int interpolation_ = 2;
    int topViewContour_ = 0;
    bool selected_ = false;
    std::atomic<bool> hidden_{false};
    // Set once the segment announced its removal; the item then shows nothing.
    std::atomic<bool> detached_{false};
    // The calculation's own: the thread's strip range at its last publish.
    float publishedMin_ = 0.0f;
    float publishedMax_ = 0.0f;
    float displayMin_ = 0.0f;
    float displayMax_ = 0.0f;
    Point3D pressPoint_;
    Point3D pressOffset_;
};

} // namespace zok
