#pragma once

#include "designview/DesignViewItem.h"
#include "designview/ImageQuarterTurn.h"

#include "core/BaseNode.h"
#include "core/SelectionListener.h"

#include <QImage>
#include <QString>

class QColor;
class QStatusBar;

namespace zok {

class Drawing;
class Venue;

// The cross of a ruler end or of a reference point at c: the lines c + a to c - a and
// c + b to c - b in the colour, emphasised with the square through their ends.
void drawCrossMarker(const Point3D& a, const Point3D& b, const Point3D& c, const QColor& colour, bool emphasised);

// An imported 2-D drawing of the venue: its picture on its four corners, turned and
// mirrored as the node says, with an outline that shows selection and hover, while
// selected its ruler and reference point, and while hovered its size and corners. It
// is picked, moved and edited with the mouse, its ruler ends and reference point are
// dragged within it, and its menu places and shows them.
class DesignViewDrawing : public DesignViewItem, public node::BaseNode::Listener, public SelectionListener
{
    Q_OBJECT

public:
    // What a press grabbed, or what the pointer is within reach of.
    enum Mode
    {
        NoMode = 0,
        DragRulerStart = 1,
        DragRulerEnd = 2,
        DragPosition = 3,
        NearRulerStart = 4,
        NearRulerEnd = 5,
        NearPosition = 6
    };
    // The pointer grabs a ruler end or the reference point this near, in mm.
    static constexpr float reach = 250.0f;

    DesignViewDrawing(AbstractDesignView* view, Drawing* drawing, QStatusBar* statusBar);
    ~DesignViewDrawing() override;

    ModelNode* modelNode() const override;
    bool isTransparent() const override;
    float paintDepth() const override;
    float overlayOrder() const override;
    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    bool ignoresPicking() const override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    void mouseDoubleClickEvent(QMouseEvent* event, Line3D hit) override;
    void mousePressEvent(QMouseEvent* event, Line3D hit) override;
    void mouseReleaseEvent(QMouseEvent* event, Line3D hit) override;
    void mouseMoveEvent(QMouseEvent* event, Line3D hit) override;
    void hoverEnterEvent(QMouseEvent* event, Line3D hit) override;
    void hoverLeaveEvent(QMouseEvent* event, Line3D hit) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event, Line3D hit) override;
    PaintRole paintRole() const override { return DrawingPaint; }
    bool isDrawnInViewPlane() const override;

    using AsynchronousUpdater::handleAsyncUpdate;
    void handleAsyncUpdate() override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void selectionChanged(int kind, node::BaseNode* node) override;

    void rebuildGeometry();
    // The item's copy of the drawing's image, turned and mirrored as the node says.
    void loadImage();
    void setImageRotation(int quarterTurns);
    void setImageFlip(int mode);
    // The drawing lies in the plane the view shows.
    bool isInViewPlane() const;
    // The arms of the marker crosses for the drawing's plane.
    void markerArms(Point3D& a, Point3D& b) const;
    // In the side and slice views: the ray meets the band of 10 pixels about the line
    // where the drawing crosses the section plane.
    bool sectionLineHit(const Line3D& ray, Point3D* point = nullptr, float* distance = nullptr) const;
    // The venue point under the pointer: on the section line in the section views.
    Point3D pointerPosition(const Line3D& ray) const;
    // Moves x by the pointer's move since the grab point, kept inside the drawing;
    // true when x moved.
    bool dragPointInside(const Point3D& pointer, Point3D& x);
    void moveDrawing(QMouseEvent* event, const Line3D& ray);
    // The drawing's name, marked as a cross section in the section views.
    QString statusName() const;

    Drawing* drawing() const { return drawing_; }
    const QImage& image() const { return image_; }
    GLuint texture() const { return texture_; }
    int appliedRotation() const { return appliedRotation_; }
    int appliedFlip() const { return appliedFlip_; }
    bool isSelected() const { return selected_; }
    int mode() const { return mode_; }
    const Point3D& grabPoint() const { return grabPoint_; }

private:
    // The drawing and its venue go: nothing of either is touched again.
    void detach();
    bool isSectionView() const;
    // Where the drawing crosses the section plane of the view.
    bool sectionSegment(Line3D& segment) const;
    void showStatus(const Point3D& point);
    void paintRulerAndMarker();
    void paintHoverTexts(QPainter* painter);

    Drawing* drawing_;
    Venue* venue_ = nullptr;
    Plane3D quad_;
    QStatusBar* statusBar_;
    QImage image_;
    GLuint texture_ = 0;
    bool selected_ = false;
    bool hidden_ = false;
    int appliedRotation_ = 0;
    int appliedFlip_ = 0;
    Point3D grabPoint_;
    Point3D markerAtPress_;
    bool edgeFlag_ = false;
    int mode_ = NoMode;
};

} // namespace zok
