#pragma once

#include "designview/AbstractDesignView.h"
#include "designview/DesignViewCamera.h"
#include "designview/DesignViewItem.h"

#include "session/SessionResults.h"

#include <QImage>
#include <QPaintDevice>
#include <QMouseEvent>
#include <QRectF>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

namespace zok::testing {

// A design view whose camera and hooks a test sets, with the little mouse routing
// the items need: a press goes to the picked item, moves and the release to the
// pressed item (a move without a button changes the hovered item), a context menu to
// the picked item.
class TestDesignView : public AbstractDesignView
{
public:
    TestDesignView();
    ~TestDesignView() override;

    QRectF viewRect(const ViewProjection& plane) const override;
    QRectF sceneRect(const ViewProjection& plane) const override { return viewRect(plane); }
    float zoomFactor() const override { return 1.0f; }
    Point3D cameraTarget() const override { return target; }
    Point3D cameraEye() const override { return eye; }
    float cameraRoll() const override { return 0.0f; }
    float cameraElevation() const override { return 0.0f; }
    float cameraAzimuth() const override { return 0.0f; }
    void arrangeItemsForPaint(std::vector<DesignViewItem*>& items) override;
    bool isArrayPreview() const override { return preview; }
    bool isVenueView() const override { return venueView; }
    bool isMovementLocked() const override { return movementLocked; }
    Model* document() const override { return model; }
    SurfaceSplCalc* surfaceGrid(const QuadSurface* surface) const override
    {
        return results ? results->surfaceSpl(surface) : nullptr;
    }

    void setSlice(float angle, const Point3D& point);
    // Shows the view at 800 x 600 and waits until a frame of that size was drawn.
    void showAndWait();
    // Draws a frame now and returns it.
    QImage frame();
    using AbstractDesignView::paintScene;
    using AbstractDesignView::resizeGL;
    using AbstractDesignView::setUpProjection;

    QRectF rect{-10000.0, -7500.0, 20000.0, 15000.0};
    Point3D eye{0.0f, -30000.0f, 15000.0f};
    Point3D target;
    bool preview = false;
    bool venueView = false;
    bool movementLocked = false;
    Model* model = nullptr;
    // The results whose grids the surfaces draw; not owned.
    SessionResults* results = nullptr;
    std::function<void(std::vector<DesignViewItem*>&)> arrange;
    int paintEvents = 0;
    // The widget's size when it was last painted.
    QSize paintedSize;
    // What the routed events left accepted.
    bool lastAccepted = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DesignViewItem* pressed_ = nullptr;
    DesignViewItem* hovered_ = nullptr;
};

// An item that logs what the view asks of it and answers as a test sets it up.
class ProbeItem : public DesignViewItem
{
public:
    ProbeItem(AbstractDesignView* view, std::string name, std::vector<std::string>* log);

    ModelNode* modelNode() const override { return node; }
    bool isTransparent() const override { return transparent; }
    float paintDepth() const override { return depth; }
    float overlayOrder() const override { return overlay; }
    void paintOverlay(QPainter* painter) override;
    void paintGL() override;
    void viewModeChanged() override;
    bool ignoresPicking() const override { return ignorePicking; }
    bool hitTestWindow(int x, int y) override;
    bool hitTest(Line3D ray, Point3D* point, float* distance) override;
    CoverageRole coverageRole() const override { return role; }
    PaintRole paintRole() const override { return paintAs; }
    bool isDrawnInViewPlane() const override { return inViewPlane; }

    std::string name;
    std::vector<std::string>* log;
    ModelNode* node = nullptr;
    bool transparent = false;
    float depth = DesignViewItem::paintDepth();
    float overlay = 0.0f;
    bool ignorePicking = false;
    bool windowHit = false;
    bool hits = false;
    float hitDistance = 0.0f;
    Point3D hitPoint;
    CoverageRole role = NoCoverage;
    PaintRole paintAs = PlainPaint;
    bool inViewPlane = true;
    std::function<void(ProbeItem&)> draw;
};

// A paint device that keeps the texts and polygons painted on it instead of pixels.
class PaintRecorder : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        QPointF position;
    };

    PaintRecorder(int width, int height);
    ~PaintRecorder() override;
    QPaintEngine* paintEngine() const override;

    std::vector<Text> texts;
    int polygons = 0;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    Engine* engine_;
    int width_;
    int height_;
};

// Column-major 4 x 4 matrices as GL keeps them.
using Matrix = std::array<double, 16>;
Matrix identity();
Matrix multiply(const Matrix& a, const Matrix& b);
Matrix translation(double x, double y, double z);
Matrix rotation(double degrees, double x, double y, double z);
void expectMatrixNear(const std::array<GLdouble, 16>& actual, const Matrix& expected, double relative = 1e-6);

// Whether each channel lies within tolerance of the colour's.
bool colourNear(QRgb pixel, const QColor& colour, int tolerance);

QMouseEvent mouseEvent(QEvent::Type type, const QPointF& position, Qt::MouseButtons buttons);

// An 8 by 8 PNG of one colour.
QByteArray solidPng(const QColor& colour);
// Writes the bytes to the file of that name in the folder and returns its path.
QString writeInto(const QString& folder, const QString& name, const QByteArray& bytes);
// A frame for a look by eye, written where SONOPLEXIS_SCREENSHOTS names a folder.
void saveFrameShot(const QImage& frame, const QString& name);

} // namespace zok::testing
