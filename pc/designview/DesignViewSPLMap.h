#pragma once

#include "designview/DesignViewItem.h"
#include "acoustics/calc/SplMapGrid.h"

#include "acoustics/archive/DesignViewAccess.h"
#include "acoustics/calc/SplCalcItem.h"
#include "core/BaseNode.h"

#include <juce_events/juce_events.h>

#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>

class SonoplexisStatusBar;

namespace zok {

class DVSPLMapData;
class Venue;

// The SPL on the vertical cross-section of the venue, drawn behind everything in the
// side and slice views over exactly the visible part of the view, one fine value a
// screen pixel, with the coarse samples marked black. With contours on it draws
// three lines at and above the loudest level of the audience floors. The status bar
// shows the level and the point under the mouse.
//
// It is also the calculation item of that SPL: on the calculation thread calculate
// samples the coarse grid in parallel and interpolates the fine one, and
// publishResults takes the floors' range for the contours. What the calculation
// needs of the view (the rectangle, its pixel size, the cross-section and the
// settings) is copied on the GUI thread under the data mutex; the images and
// textures are made by the paint pass.
class DesignViewSPLMap : public DesignViewItem,
                         public node::BaseNode::Listener,
                         public SplCalcItem,
                         public juce::ChangeListener,
                         public ArchiveSplResultItem
{
    Q_OBJECT

public:
    // The map's plane stands this far behind the section, behind all else shown.
    static constexpr float planeDepth = 499999.0f;

    DesignViewSPLMap(AbstractDesignView* view, Venue* venue, SonoplexisStatusBar* statusBar);
    ~DesignViewSPLMap() override;

    ModelNode* modelNode() const override;
    PaintRole paintRole() const override { return SplMapPaint; }
    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    void viewModeChanged() override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    // The events stay ignored: the view navigates over the map.
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void viewRectChanged() override;
    void viewResized() override;
    void accept(DVVisitor* visitor) override;

    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    void invalidate() override;
    bool calculate() override;
    void publishResults() override;
    bool getSplRange(float& minimum, float& maximum) override;
    void applyResults() override;
    bool isEnabled() override;

    node::BaseNode* documentNode() const override;
    void repaint() override;
    SplCalcItem* splCalcItem() override { return this; }

    // Takes the view's visible rectangle; a new one moves the plane and starts a new
    // calculation.
    void updatePlane();
    // The plane of the stored rectangle at the present cross-section angle.
    void rebuildPlane();
    // Millimetres a screen pixel: the larger of the rectangle's height and width per
    // pixel of the view.
    double pixelSize() const;
    void buildColourImage();
    void buildContourImage();
    void traceContours(const SplGrid& grid, const float* levels, int levelCount, QImage* image);
    // The owner thread's record of the item, made and stored there when missing.
    std::shared_ptr<DVSPLMapData> threadData();

    // The record the item works on: its own until a thread's is taken up.
    std::shared_ptr<DVSPLMapData> data() const;
    Plane3D plane() const;
    SplMapRect rect() const;
    float publishedMax() const { return publishedMax_; }
    // The status text of a pick ray's hit on the map.
    QString statusText(const Line3D& hit);

private:
    // What a calculation reads of the GUI's state, copied under the mutex.
    struct Inputs
    {
        SplMapRect rect;
        double pixelSize = 0.0;
        Point3D crossSection;
        float angle = 0.0f;
        int viewMode = 0;
    };

    Inputs inputs() const;
    // The cross-section and view mode, copied for the calculation.
    void refreshInputs();
    void invalidateRecord(int flags);
    void releaseTextures();
    // From another thread the repaint is posted to the GUI thread.
    void repaintView();
    bool isShown() const;
    bool isVerticalView() const;
    static Plane3D planeOf(const SplMapRect& rect, float angle);
    void showStatus(const Line3D& hit);

    Venue* venue_;
    // The venue's parent, the document, whose every notice reaches the map.
    node::BaseNode* listened_ = nullptr;
    SonoplexisStatusBar* statusBar_;
    // Guards plane_, inputs_ and the contents of the record data_ points to.
    mutable QMutex dataMutex_;
    Plane3D plane_;
    Inputs inputs_;
    std::shared_ptr<DVSPLMapData> data_;
    GLuint splTexture_ = 0;
    GLuint contourTexture_ = 0;
    std::atomic<bool> showSpl_{true};
    std::atomic<bool> showSplMap_{true};
    std::atomic<bool> showContours_{false};
    std::atomic<int> interpolation_{2};
    std::atomic<bool> nearest_{false};
    std::atomic<int> viewMode_{0};
    int sideViewContour_ = 0;
    // The calculation's own: the floors' range at its last publish.
    std::atomic<float> publishedMin_{0.0f};
    std::atomic<float> publishedMax_{0.0f};
    float displayMin_ = 0.0f;
    float displayMax_ = 0.0f;
    // Set once the document went; the map then shows and computes nothing.
    std::atomic<bool> detached_{false};
};

} // namespace zok
