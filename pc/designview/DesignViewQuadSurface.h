#pragma once

#include "designview/DesignViewItem.h"
#include "acoustics/calc/SplGridLayout.h"

#include "acoustics/archive/DesignViewAccess.h"
#include "acoustics/calc/SplCalcItem.h"
#include "core/BaseNode.h"
#include "core/Mutex.h"
#include "core/SelectionListener.h"

#include <juce_events/juce_events.h>

#include <QPoint>
#include <QPointer>

#include <atomic>
#include <memory>
#include <vector>

class SonoplexisStatusBar;

namespace zok {

class DVQuadSurfaceData;
class QuadSurface;
class SurfaceSplCalc;
class Venue;

// A four-cornered floor of the venue in the design view: drawn flat or as its SPL
// colour map (with contour lines), raised to ear height on audience floors, and in
// the section views as its dashed outline with a coloured bar where the section
// plane cuts it. The mouse moves, turns and reshapes it by its edge and corner
// handles (Escape puts back the corners of the press); the status bar shows the
// level under the cursor. The design's results compute its SPL grid whatever is
// shown, and the paint pass draws a copy of it; the item itself is the calculation
// item of the section views' profile along the cut.
//
// Everything runs on the GUI thread except calculate, calculateSection and
// publishResults, which run on the calculation thread, and getSplRange,
// isEnabled and needsRecalculation, which run on either. The calculation works on
// a copy of the surface and of what the view shows, taken under the data lock, and
// hands its results back under it.
class DesignViewQuadSurface : public DesignViewItem,
                              public node::BaseNode::Listener,
                              public SplCalcItem,
                              public juce::ChangeListener,
                              public SelectionListener,
                              public ArchiveSplResultItem
{
    Q_OBJECT

public:
    DesignViewQuadSurface(AbstractDesignView* view, QuadSurface* surface, SonoplexisStatusBar* statusBar);
    ~DesignViewQuadSurface() override;

    ModelNode* modelNode() const override;
    bool isTransparent() const override;
    float paintDepth() const override;
    float overlayOrder() const override;
    PaintRole paintRole() const override { return QuadSurfacePaint; }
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
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;
    void accept(DVVisitor* visitor) override;

    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    // Display-only notices too.
    bool acceptsFlags(int flags) const override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    void invalidate() override;
    bool calculate() override;
    void publishResults() override;
    bool getSplRange(float& minimum, float& maximum) override;
    void applyResults() override;
    bool isEnabled() override;
    bool needsRecalculation() override;
    bool isQuadSurface() const override { return true; }

    node::BaseNode* documentNode() const override;
    void repaint() override;
    // The records of the grid are the design results', those of the side profile the
    // item's own.
    SplCalcItem* splCalcItem() override;
    SplCalcItem* sectionCalcItem() override { return this; }

    // The design results' grid of the surface, found once the results have it; null
    // without results.
    SurfaceSplCalc* grid();
    bool hasGrid();

    // The fine grid step in millimetres of the surface's quad.
    float gridStep() const;
    // The copy of the grid the paint pass and the lookups use, taken anew once a new
    // grid is there; read it under the data lock, since a lookup on another thread
    // may take the next copy.
    const SplResult& displayResult();
    void buildColourImage();
    void buildContourImage();
    // The fine-grid value under a point of the surface; a point outside gives the
    // nearest border value, no grid 0.
    float splAtPoint(const Point3D& point);
    // The profile's value under a window position in a section view; -1 without one.
    float sectionSplAtWindowPoint(int x, int y);
    // The section profile of the view's mode, on the calling thread.
    bool calculateSection();
    // The owner thread's record of the item, made and stored there when missing.
    std::shared_ptr<DVQuadSurfaceData> threadData();

    QuadSurface* surface() const { return surface_; }
    // The record the item works on: its own until a thread's is taken up.
    std::shared_ptr<DVQuadSurfaceData> data() const;
    Mutex& dataLock() const { return dataLock_; }
    const Plane3D& polygon() const { return polygon_; }
    const std::vector<Plane3D>& edgeHandles() const { return edgeHandles_; }
    const std::vector<Plane3D>& cornerHandles() const { return cornerHandles_; }
    int activeEdge() const { return activeEdge_; }
    int activeCorner() const { return activeCorner_; }
    bool isExcluded() const { return excluded_; }
    bool isSelected() const { return selected_; }

private slots:
    // A new grid, or none: the images follow it.
    void gridChanged();

private:
    // What a calculation needs of the GUI's state, copied under the data lock.
    struct CalculationInputs
    {
        // A copy of the node: the sampling loops read its name and ear height.
        std::shared_ptr<const QuadSurface> surface;
        Plane3D polygon;
        int viewMode = 0;
        bool sectionCut = false;
        Line3D section;
        SplQuality quality;
    };

    void updateGeometry();
    void updateExcluded();
    node::BaseNode* listenedNode() const;
    void refreshInputs();
    CalculationInputs inputs() const;
    // From another thread the repaint is posted to the GUI thread.
    void repaintView();
    void releaseTextures();
    bool isSectionView() const;
    // The cut of the polygon (raised by the offset) with the section plane, moved
    // as the slice view draws it; false without a cut.
    bool sectionSegment(const Plane3D& polygon, Line3D& segment, bool asDrawn) const;
    // The band of a few pixels about the cut; unbounded, its whole plane.
    bool sectionHitTest(const Plane3D& polygon, const Line3D& ray, Point3D* point = nullptr,
                        float* distance = nullptr, bool unbounded = false) const;
    Point3D surfacePointUnderCursor(const Line3D& hit) const;
    QString statusName() const;
    void showStatus(const Point3D& point, bool withValue, float value);
    void addMicrophone(const Point3D& point);
    // The ray under the cursor's present position in the view.
    Line3D cursorRay() const;
    void pickHandle(QMouseEvent* event, const Line3D& hit);
    void rotateDrag(const Line3D& hit);
    void moveDrag(QMouseEvent* event, const Line3D& hit);
    void handleDrag(QMouseEvent* event, const Line3D& hit);
    void cornerDrag(QMouseEvent* event);
    void edgeDrag();
    // The directions an edge handle moves its edge in, from the corners of the press.
    struct EdgeFrame
    {
        int a = 0;
        int b = 1;
        Plane3D corners;
        // Along the edge, along the neighbouring edge towards it, their normal, and the
        // horizontal way the edge moves.
        Point3D e;
        Point3D f;
        Point3D normal;
        Point3D horizontal;
    };
    EdgeFrame edgeFrame(int edge) const;
    // The ray's crossing with the plane through origin spanned by two directions.
    static bool meetPlane(const Line3D& ray, const Point3D& origin, const Point3D& first, const Point3D& second,
                          Point3D& crossing);
    Point3D screenHorizontal() const;
    void paintSurface(const QColor& colour);
    void paintHoverLabels(QPainter* painter);
    void paintGuideLines();
    Plane3D raisedPolygon() const;

    QuadSurface* surface_;
    Venue* venue_ = nullptr;
    SonoplexisStatusBar* statusBar_;
    Plane3D polygon_;
    double earHeightOffset_ = 0.0;
    bool excluded_ = false;
    std::vector<Plane3D> edgeHandles_;
    std::vector<Plane3D> cornerHandles_;
    int activeEdge_ = 0;
    int activeCorner_ = 0;

    mutable Mutex dataLock_;
    std::shared_ptr<DVQuadSurfaceData> data_;
    QPointer<SurfaceSplCalc> grid_;
    CalculationInputs inputs_;
    GLuint colourTexture_ = 0;
    GLuint contourTexture_ = 0;
    // The calculation's own: the thread's range at its last publish.
    float publishedMin_ = 0.0f;
    float publishedMax_ = 0.0f;
    std::atomic<int> lastMode_{0};
    std::atomic<int> viewMode_{0};

    std::atomic<bool> showSpl_{false};
    std::atomic<bool> showContours_{false};
    int interpolation_ = 2;
    bool nearest_ = false;
    int topViewContour_ = 0;
    int contourStepSize_ = 3;
    int contourStepCount_ = 3;
    bool selected_ = false;
    std::atomic<bool> hidden_{false};
    // Set once the surface announced its removal; the item then shows nothing.
    std::atomic<bool> detached_{false};
    float displayMin_ = 0.0f;
    float displayMax_ = 0.0f;

    // Where the last mouse event to the item happened, in widget pixels, and the
    // buttons it held.
    QPoint lastMouse_;
    Qt::MouseButtons buttonsHeld_ = Qt::NoButton;
    Point3D pressPoint_;
    Plane3D pressPolygon_;
    Point3D dragPoint_;
    bool proximityPick_ = false;
};

} // namespace zok
