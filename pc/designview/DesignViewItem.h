#pragma once

#include "core/AsynchronousUpdater.h"
#include "core/Line3D.h"
#include "core/Plane3D.h"
#include "core/Point3D.h"

#include <QCursor>
#include <QFont>
#include <QObject>
#include <QtGui/qopengl.h>

class QColor;
class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWheelEvent;

namespace zok {

class AbstractDesignView;
class DVVisitor;
class ModelNode;
class SplPosition;

// Everything that draws itself into a design view. The view paints, sorts and picks
// its items and hands them its input through this interface; an item rebuilds what
// it caches in a deferred update on the GUI thread and then repaints its view. An
// event an item does not handle has its accepted flag cleared, so that the view may
// handle it itself.
class DesignViewItem : public QObject, public AsynchronousUpdater
{
    Q_OBJECT

public:
    // What addItem needs to know of the coverage items.
    enum CoverageRole
    {
        NoCoverage,
        ArrayCoverage,
        ZoneCoverage
    };

    // What the venue view's draw order places apart from the paint sort; every
    // other item keeps its sorted place.
    enum PaintRole
    {
        PlainPaint,
        // A quad surface: the microphones standing on it are drawn after it.
        QuadSurfacePaint,
        // Its node is a SpotMeasure.
        MicrophonePaint,
        // Its node is a LineArrayItem: modules are drawn in their array's order.
        ModulePaint,
        // Drawn after the coverage, and only while isDrawnInViewPlane.
        DrawingPaint,
        // Drawn under everything in the vertical views.
        SplMapPaint
    };

    explicit DesignViewItem(AbstractDesignView* view);
    ~DesignViewItem() override;

    virtual ModelNode* modelNode() const;
    // Transparent items paint after all opaque ones.
    virtual bool isTransparent() const;
    // Ascending within the opaque and within the transparent items.
    virtual float paintDepth() const;
    virtual float overlayOrder() const;
    virtual void paintOverlay(QPainter* painter) = 0;
    // Runs with the view's context current and the frame's model-view loaded.
    virtual void paintGL() = 0;
    virtual void viewModeChanged();
    // Whether mouse and wheel may move or change the item.
    virtual bool isLocked() const;
    // Kept out of the 3-D picking pass, though hitTestWindow may still pick it.
    virtual bool ignoresPicking() const;
    // A hit in widget pixels wins over every 3-D hit.
    virtual bool hitTestWindow(int x, int y);
    // On a hit writes the point and its distance, smaller being nearer.
    virtual bool hitTest(Line3D ray, Point3D* point, float* distance);
    // hit runs from the near plane to the picked point.
    virtual void mouseDoubleClickEvent(QMouseEvent* event, Line3D hit);
    virtual void mousePressEvent(QMouseEvent* event, Line3D hit);
    virtual void mouseReleaseEvent(QMouseEvent* event, Line3D hit);
    // Delivered only while the item is not locked.
    virtual void wheelEvent(QWheelEvent* event, Line3D hit);
    // While a button is held the moves go to the item pressed.
    virtual void mouseMoveEvent(QMouseEvent* event, Line3D hit);
    virtual void hoverEnterEvent(QMouseEvent* event, Line3D hit);
    virtual void hoverLeaveEvent(QMouseEvent* event, Line3D hit);
    // The visible rectangle of an orthographic plane changed.
    virtual void viewRectChanged();
    // Keys reach the item while its node is selected.
    virtual void keyPressEvent(QKeyEvent* event);
    virtual void keyReleaseEvent(QKeyEvent* event);
    virtual void viewResized();
    // A view shows its own menu while the event stays ignored.
    virtual void contextMenuEvent(QContextMenuEvent* event, Line3D hit);
    // Saves and restores per-item results in the acoustic-model archive.
    virtual void accept(DVVisitor* visitor);
    virtual CoverageRole coverageRole() const;
    virtual PaintRole paintRole() const;
    // Of a drawing: it is not hidden and lies in the plane the view shows.
    virtual bool isDrawnInViewPlane() const;

    AbstractDesignView* view() const { return view_; }
    bool isHovered() const { return hovered_; }
    // The view's cursor when the mouse came over the item.
    const QCursor& savedCursor() const { return savedCursor_; }

    // (window x, window y from the top, depth) by the camera as last aimed.
    Point3D projectPoint(const Point3D& world) const;
    Point3D unprojectPoint(const Point3D& window) const;
    int viewWidth() const;
    // The venue's cross-section marker while the view shows a document's venue.
    SplPosition* crossSectionMarker() const;
    // The marker's angle in slice mode, else 0.
    float crossSectionAngle() const;
    Point3D crossSectionPoint() const;
    // The quad of 2 km by 2 km in which the mouse drags in the current mode.
    Plane3D workingPlane(const Point3D& through) const;
    // Picks a thin segment within a few pixels on screen; the part of the segment
    // behind the near plane is ignored.
    bool hitTestSegment(Line3D segment, Line3D ray, Point3D* point, float* distance) const;

    void hoverEnter(QMouseEvent* event, Line3D hit);
    void hoverLeave(QMouseEvent* event, Line3D hit);
    // Gives back one hand-out of AbstractDesignView::textureForImage.
    void releaseTexture(GLuint id);
    void renderText(double x, double y, double z, const QString& text, const QFont& font = QFont());

    // GL primitives; each changes only the attributes it pushes and pops.
    void drawLine(bool dashed, const Point3D& a, const Point3D& b);
    void drawQuadOutline(const Plane3D& quad, float lineWidth);
    void fillQuad(const Plane3D& quad);
    // Bevelled, the quad gets a border band a tenth of its edges wide, darker but
    // for the edge 0-1.
    void drawQuad(const Plane3D& quad, bool bevelled);
    void drawSubdividedTriangle(const Point3D& a, const Point3D& b, const Point3D& c, int depth);
    // The circle lies across the normal; a zero normal keeps it in the x-y plane.
    void drawArc(bool filled, int lineWidth, float radius, float startAngle, float sweep, const Point3D& centre,
                 const Point3D& normal);
    void drawCircle(int lineWidth, float radius, const Point3D& centre, const Point3D& normal);
    void drawCircleArc(int lineWidth, float radius, float startAngle, float sweep, const Point3D& centre,
                       const Point3D& normal);
    void fillCircle(float radius, const Point3D& centre, const Point3D& normal);
    void drawSphere(const Point3D& centre, bool filled, float radius);
    // rgb = tint.rgb * tint.alpha + texture.rgb * (1 - tint.alpha), alpha = texture
    // alpha * opacity.
    void drawTexturedQuad(const Plane3D& quad, const Plane3D& textureCoordinates, GLuint texture, float opacity,
                          const QColor& tint);
    // Where a picture laid on a quad's bounding rectangle meets the quad's own corners:
    // the unit square for a quad with a right angle at corner 0, else cut at the
    // shorter of edges 0-1 and 2-3 (s from edge 0-1 towards 2-3, t along edge 0-1).
    static Plane3D textureCoordinateQuad(const Plane3D& quad);

public slots:
    // Repaints the view.
    void update();

private:
    AbstractDesignView* const view_;
    QCursor savedCursor_;
    bool hovered_ = false;
};

} // namespace zok
