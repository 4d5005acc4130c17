/*
 * Gives tests a design view they set up through plain fields, an item that logs the calls it gets,
 * and a paint device that keeps painted texts. Mouse events sent to the view are picked and handed
 * to items here, and lastAccepted tells what became of the latest one. Call showAndWait() before
 * projecting or picking, since it waits for a frame of known size. The free functions build
 * matrices, events and images to feed in or compare with.
 */
#include "DesignViewTestSupport.h"

#include "testing/OpenGlDriver.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QContextMenuEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {

TestDesignView::TestDesignView() : AbstractDesignView(nullptr, nullptr, Qt::WindowFlags())
{
    // Without tracking, Qt sends moves only while a button is down, and the hover branch of
    // mouseMoveEvent() would never run.
    setMouseTracking(true);
    keepOpenGlDriverLoaded();
}

TestDesignView::~TestDesignView()
{
    clearItems();
}

QRectF TestDesignView::viewRect(const ViewProjection&) const
{
    return rect;
}

void TestDesignView::arrangeItemsForPaint(std::vector<DesignViewItem*>& items)
{
    // Calling an empty std::function throws; with none set, the items keep the order they came in.
    if (arrange)
        arrange(items);
}

void TestDesignView::setSlice(float angle, const Point3D& point)
{
    sliceAngle_ = angle;
    slicePoint_ = point;
}

void TestDesignView::showAndWait()
{
    const QSize size(800, 600);
    resize(size);
    show();
    // On a loaded machine the X server and Mesa may take seconds to map the window and
    // draw; each wait ends as soon as its condition holds.
    constexpr int patience = 60000;
    // ASSERT_TRUE returns from this function only: a timeout fails the test, but the calling test
    // body goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(this, patience));
    keepOpenGlDriverLoaded();
    // The window may be drawn before the server has given it its size; what a test
    // projects and picks must come from a frame of the size it asked for.
    const auto drawnAtSize = [this, size] {
        return paintedSize == size && (!windowHandle() || windowHandle()->size() == size);
    };
    ASSERT_TRUE(runEventLoopUntil(drawnAtSize, patience));
}

QImage TestDesignView::frame()
{
    // repaint() paints before it returns, where update() would only queue a paint, so the grab
    // shows the fields as they are now.
    repaint();
    return grabFrameBuffer(false);
}

void TestDesignView::paintEvent(QPaintEvent* event)
{
    ++paintEvents;
    paintedSize = size();
    AbstractDesignView::paintEvent(event);
}

void TestDesignView::mousePressEvent(QMouseEvent* event)
{
    // Qt delivers mouse events already accepted. Clearing the flag first means lastAccepted turns
    // true only if an item accepts the event.
    event->ignore();
    Line3D hit;
    pressed_ = itemAt(int(event->localPos().x()), int(event->localPos().y()), hit);
    if (pressed_)
        pressed_->mousePressEvent(event, hit);
    lastAccepted = event->isAccepted();
}

void TestDesignView::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
    const int x = int(event->localPos().x()), y = int(event->localPos().y());
    DesignViewItem* item = nullptr;
    Line3D ray;
    // During a drag nothing is picked anew: the pressed item gets the moves even when the pointer
    // has left it, and hovered_ stays as it was. Where the ray still meets the item, it is cut
    // short at the hit point.
    if (event->buttons() != Qt::NoButton) {
        ray = pickRay(x, y);
        item = pressed_;
        Point3D point;
        float distance = 0.0f;
        if (item && item->hitTest(ray, &point, &distance))
            ray.end = point;
    } else {
        item = itemAt(x, y, ray);
        // The old item is left before the new one is entered. Moving onto empty space sends only
        // the leave.
        if (item != hovered_) {
            if (hovered_)
                hovered_->hoverLeave(event, ray);
            hovered_ = item;
            if (item)
                item->hoverEnter(event, ray);
        }
    }
    // The lock holds back moves only; hover changes above have already been sent.
    if (item && !isMovementLocked())
        item->mouseMoveEvent(event, ray);
    lastAccepted = event->isAccepted();
}

void TestDesignView::mouseReleaseEvent(QMouseEvent* event)
{
    event->ignore();
    DesignViewItem* item = pressed_;
    // Cleared before the item is called, so a handler that leads to further events finds no press
    // in progress.
    pressed_ = nullptr;
    if (item)
        item->mouseReleaseEvent(event, pickRay(int(event->localPos().x()), int(event->localPos().y())));
    lastAccepted = event->isAccepted();
}

void TestDesignView::contextMenuEvent(QContextMenuEvent* event)
{
    // Unlike the mouse handlers, this does not ignore the event first, so an item that leaves the
    // flag alone counts as having accepted it.
    Line3D hit;
    DesignViewItem* item = itemAt(event->pos().x(), event->pos().y(), hit);
    if (item)
        item->contextMenuEvent(event, hit);
    else
        event->ignore();
    lastAccepted = event->isAccepted();
}

ProbeItem::ProbeItem(AbstractDesignView* view, std::string name, std::vector<std::string>* log)
    : DesignViewItem(view), name(std::move(name)), log(log)
{
}

void ProbeItem::paintOverlay(QPainter*)
{
    if (log)
        log->push_back("overlay " + name);
}

void ProbeItem::paintGL()
{
    if (log)
        log->push_back("paint " + name);
    if (draw)
        draw(*this);
}

void ProbeItem::viewModeChanged()
{
    if (log)
        log->push_back("mode " + name);
}

bool ProbeItem::hitTestWindow(int, int)
{
    return windowHit;
}

bool ProbeItem::hitTest(Line3D, Point3D* point, float* distance)
{
    // A miss leaves both outputs untouched; a hit writes both, so neither pointer may be null.
    if (!hits)
        return false;
    *point = hitPoint;
    *distance = hitDistance;
    return true;
}

// Claims no engine features, so QPaintEngine's stock line and rectangle calls end in drawPolygon()
// and count as polygons too. Painter state and pixmaps are dropped.
class PaintRecorder::Engine : public QPaintEngine
{
public:
    explicit Engine(PaintRecorder* device) : device_(device) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override
    {
        device_->texts.push_back({textItem.text(), p});
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { ++device_->polygons; }
    Type type() const override { return User; }

private:
    PaintRecorder* device_;
};

PaintRecorder::PaintRecorder(int width, int height) : engine_(new Engine(this)), width_(width), height_(height) {}

PaintRecorder::~PaintRecorder()
{
    // QPaintDevice does not own what paintEngine() returns, so it is deleted here.
    delete engine_;
}

QPaintEngine* PaintRecorder::paintEngine() const
{
    return engine_;
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // The scaled ratio is a fixed-point number, so a ratio of 1 is answered with the scale
        // itself.
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

Matrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// The product applies b first, then a: multiply(translation(5, 0, 0), rotation(90, 0, 0, 1)) takes
// (1, 0, 0) to (0, 1, 0) and then to (5, 1, 0).
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix m{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                m[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return m;
}

Matrix translation(double x, double y, double z)
{
    Matrix m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

Matrix rotation(double degrees, double x, double y, double z)
{
    const double a = degrees * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // The axis may have any length but zero, which would divide by zero and fill the matrix with
    // NaN.
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    return {x * x * (1 - c) + c,     y * x * (1 - c) + z * s, x * z * (1 - c) - y * s, 0,
            x * y * (1 - c) - z * s, y * y * (1 - c) + c,     y * z * (1 - c) + x * s, 0,
            x * z * (1 - c) + y * s, y * z * (1 - c) - x * s, z * z * (1 - c) + c,     0,
            0,                       0,                       0,                       1};
}

void expectMatrixNear(const std::array<GLdouble, 16>& actual, const Matrix& expected, double relative)
{
    // One tolerance serves all elements, taken from the largest expected one: with a translation
    // of 20000 and relative 1e-6, even a zero element may be off by 0.02.
    double scale = 0.0;
    for (double value : expected)
        scale = std::max(scale, std::fabs(value));
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], relative * scale) << "element " << i;
}

bool colourNear(QRgb pixel, const QColor& colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
           && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

QMouseEvent mouseEvent(QEvent::Type type, const QPointF& position, Qt::MouseButtons buttons)
{
    // A move names no button, as in Qt. Otherwise left wins if both are held, and whatever lacks
    // left counts as right.
    const Qt::MouseButton button =
        type == QEvent::MouseMove ? Qt::NoButton : (buttons & Qt::LeftButton ? Qt::LeftButton : Qt::RightButton);
    return QMouseEvent(type, position, position, position, button, buttons, Qt::NoModifier);
}

QByteArray solidPng(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString writeInto(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    // A failed open is recorded, yet the path is still returned. The file is closed, and so
    // flushed, when it goes out of scope.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    return path;
}

void saveFrameShot(const QImage& frame, const QString& name)
{
    const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
    if (!folder.isEmpty())
        frame.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace zok::testing
