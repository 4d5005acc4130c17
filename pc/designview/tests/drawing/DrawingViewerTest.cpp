/*
 * Drives a drawing viewer through its public calls, mouse events and context menu, and checks
 * zoom, turns, mirrors, ruler, marker and painting. Most tests load a small generated picture from
 * a temporary folder into a 400 x 300 viewer. The mouse tests fix the zoom at 1:1, so that widget
 * and image positions differ by a plain offset of 100 both ways. The paint tests make a viewer of
 * their own under a changed application palette and look at single pixels of what it draws.
 */
#include "DrawingTestSupport.h"

#include "designview/DrawingViewer.h"
#include "gui/Theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace zok {
namespace {

using testing::distinctImage;
using testing::moveMouse;
using testing::pickContextEntry;
using testing::savedImage;

void expectNear(const QPointF& actual, const QPointF& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

class DrawingViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        viewer.resize(400, 300);
        viewer.show();
        // The context menu's entries depend on the ruler being shown, so pickContextEntry() needs
        // this too.
        viewer.showRuler(true);
    }

    // Loads the picture; a 200 x 100 one shown at 1:1 lies at (100, 100) in the widget.
    void load(const QImage& image, const QString& name = QStringLiteral("plan.png"))
    {
        ASSERT_TRUE(viewer.loadFile(savedImage(folder.path(), name, image)));
    }

    QTemporaryDir folder;
    DrawingViewer viewer;
};

TEST_F(DrawingViewerTest, ZoomStepsMoveOneStepAndStopAtTheEnds)
{
    load(distinctImage(200, 100));
    QSignalSpy changes(&viewer, &DrawingViewer::zoomFactorChanged);

    // 0.8 is not a step itself: zooming in goes up to the next one, 1.0, and zooming out down to
    // 0.7.
    viewer.setZoomFactor(0.8);
    viewer.zoomIn();
    EXPECT_FLOAT_EQ(viewer.zoomFactor(), 1.0f);
    viewer.setZoomFactor(0.8);
    viewer.zoomOut();
    EXPECT_FLOAT_EQ(viewer.zoomFactor(), 0.7f);

    const auto& steps = DrawingViewer::zoomSteps;
    // Stops one short of the end, as the last step has no successor. Going in and out again must
    // give the very same step values, hence the exact comparison.
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        viewer.setZoomFactor(steps[i]);
        viewer.zoomIn();
        EXPECT_EQ(viewer.zoomFactor(), steps[i + 1]) << "in from " << steps[i];
        viewer.zoomOut();
        EXPECT_EQ(viewer.zoomFactor(), steps[i]) << "out from " << steps[i + 1];
    }

    // 24 is the top of the range. Neither a further step nor a larger factor changes it, and no
    // change is signalled.
    viewer.setZoomFactor(24.0);
    changes.clear();
    viewer.zoomIn();
    viewer.setZoomFactor(100.0);
    EXPECT_EQ(viewer.zoomFactor(), 24.0f);
    EXPECT_EQ(changes.count(), 0);
    // The same at the bottom: 0.06 holds against a step out and against a factor of 0.
    viewer.setZoomFactor(0.06);
    changes.clear();
    viewer.zoomOut();
    viewer.setZoomFactor(0.0);
    EXPECT_EQ(viewer.zoomFactor(), 0.06f);
    EXPECT_EQ(changes.count(), 0);

    // A real change signals once and carries the new factor, 0.09 being the step after 0.06.
    viewer.zoomIn();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toFloat(), 0.09f);
}

TEST_F(DrawingViewerTest, TheImagePointAtTheCentreStaysThereWhileZooming)
{
    load(distinctImage(2000, 1000));
    viewer.setZoomFactor(1.0);
    // Off the image's centre, so that keeping it is no accident of symmetry.
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    moveMouse(&viewer, QPointF(420, 230));
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(420, 230));
    const QPointF centre(200, 150);
    // In twice, out three times and in once ends at the starting step, having passed both sides of
    // 1:1.
    for (void (DrawingViewer::*step)() : {&DrawingViewer::zoomIn, &DrawingViewer::zoomIn, &DrawingViewer::zoomOut,
                                          &DrawingViewer::zoomOut, &DrawingViewer::zoomOut, &DrawingViewer::zoomIn}) {
        // Read anew before each step, so an error of up to one widget pixel is allowed per step
        // and does not add up.
        const QPointF kept = viewer.toImage(centre);
        (viewer.*step)();
        expectNear(viewer.toWidget(kept), centre, 1.0);
    }
}

// The shown image, its points and its flip after a turn, against the image before it.
struct TurnCase
{
    int degrees;
    // Where pixel (i, j) of a w x h image lands; w and h are the sizes before the turn.
    QPoint (*pixelTo)(int i, int j, int w, int h);
    // The same for a position in continuous image coordinates.
    QPointF (*pointTo)(const QPointF& p, qreal w, qreal h);
};

// Turns go anticlockwise. Pixels are mirrored with w - 1 - i but points with w - x, since a point
// can lie on the border itself. In a 3 x 2 image turned by 90, pixel (0, 0) goes to (0, 2), and
// its centre (0.5, 0.5) to (0.5, 2.5), the centre of that pixel.
const TurnCase turnCases[] = {
    {90, [](int i, int j, int w, int) { return QPoint(j, w - 1 - i); },
     [](const QPointF& p, qreal w, qreal) { return QPointF(p.y(), w - p.x()); }},
    {180, [](int i, int j, int w, int h) { return QPoint(w - 1 - i, h - 1 - j); },
     [](const QPointF& p, qreal w, qreal h) { return QPointF(w - p.x(), h - p.y()); }},
    {270, [](int i, int j, int, int h) { return QPoint(h - 1 - j, i); },
     [](const QPointF& p, qreal, qreal h) { return QPointF(h - p.y(), p.x()); }},
};

TEST_F(DrawingViewerTest, QuarterTurnsMovePixelsPointsAndFlip)
{
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_Indexed8}) {
        for (const TurnCase& turn : turnCases) {
            // Loading afresh clears the turn and flip of the previous round. The sides differ in
            // length, so a mix-up of width and height shows.
            load(distinctImage(3, 2).convertToFormat(format));
            viewer.mirror(DrawingViewer::MirrorHorizontal);
            // Copies of the image and the points, because rotate() changes what the viewer
            // returns.
            const QImage before = viewer.image();
            const QPointF points[] = {viewer.rulerStart(), viewer.rulerEnd(), viewer.marker()};

            viewer.rotate(turn.degrees);

            const QImage& after = viewer.image();
            ASSERT_EQ(after.size(), turn.degrees == 180 ? QSize(3, 2) : QSize(2, 3));
            // An indexed picture must stay indexed; pixel() looks the colour up in the table, so
            // the comparison below works for both formats.
            EXPECT_EQ(after.format(), format);
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 3; ++i)
                    EXPECT_EQ(after.pixel(turn.pixelTo(i, j, 3, 2)), before.pixel(i, j))
                        << turn.degrees << " degrees, pixel " << i << ", " << j;
            expectNear(viewer.rulerStart(), turn.pointTo(points[0], 3, 2));
            expectNear(viewer.rulerEnd(), turn.pointTo(points[1], 3, 2));
            expectNear(viewer.marker(), turn.pointTo(points[2], 3, 2));
            EXPECT_EQ(viewer.rotation(), turn.degrees / 90);
            // A quarter turn swaps the axes, so a horizontal flip (1) becomes a vertical one (2);
            // a half turn leaves it as it was.
            EXPECT_EQ(viewer.flip(), turn.degrees == 180 ? 1 : 2) << turn.degrees;
        }
    }
}

TEST_F(DrawingViewerTest, FourTurnsOrTwoMirrorsRestoreTheImageAndLoadingResets)
{
    load(distinctImage(3, 2));
    // The ruler starts out on the middle line, which a vertical mirror does not move. Placing one
    // end off that line makes the mirror visible in the points too.
    ASSERT_TRUE(pickContextEntry(&viewer, viewer.toWidget(QPointF(0.5, 1.75)), "Place Ruler Start"));
    viewer.mirror(DrawingViewer::MirrorVertical);
    const QImage original = viewer.image();
    const QPointF points[] = {viewer.rulerStart(), viewer.rulerEnd(), viewer.marker()};
    // The image must match exactly, but the points have been through repeated subtraction and get
    // a tiny tolerance.
    auto expectRestored = [&](const char* what) {
        EXPECT_EQ(viewer.image(), original) << what;
        expectNear(viewer.rulerStart(), points[0], 1e-12);
        expectNear(viewer.rulerEnd(), points[1], 1e-12);
        expectNear(viewer.marker(), points[2], 1e-12);
        EXPECT_EQ(viewer.rotation(), 0) << what;
        EXPECT_EQ(viewer.flip(), DrawingViewer::MirrorVertical) << what;
    };

    for (int turn = 0; turn < 4; ++turn)
        viewer.rotate(90);
    expectRestored("four quarter turns");
    // Three steps and one make four, and the count wraps back to 0.
    viewer.rotateSteps(3);
    viewer.rotateSteps(1);
    expectRestored("three and one quarter turns");
    viewer.mirror(DrawingViewer::MirrorHorizontal);
    // In a row of three the first pixel now shows the old last one, 3 - 1 - 0 = 2. The horizontal
    // bit joins the vertical one: 2 + 1 = 3.
    EXPECT_EQ(viewer.image().pixel(0, 0), original.pixel(2, 0));
    EXPECT_EQ(viewer.flip(), 3);
    viewer.mirror(DrawingViewer::MirrorHorizontal);
    expectRestored("two horizontal mirrors");

    viewer.mirror(DrawingViewer::MirrorHorizontal);
    ASSERT_EQ(viewer.flip(), 3);
    // With both flips set, swapping the axes gives both again. The next horizontal mirror takes
    // its own bit away and leaves the vertical one.
    viewer.rotate(270);
    EXPECT_EQ(viewer.flip(), 3);
    viewer.mirror(DrawingViewer::MirrorHorizontal);
    EXPECT_EQ(viewer.flip(), DrawingViewer::MirrorVertical);

    load(distinctImage(10, 4), QStringLiteral("second.png"));
    EXPECT_EQ(viewer.rotation(), 0);
    EXPECT_EQ(viewer.flip(), 0);
    // A new picture puts the ruler ends at 0.33 and 0.66 of the width and at half the height: 3.3
    // and 6.6 of 10. The marker goes to the centre.
    expectNear(viewer.rulerStart(), QPointF(3.3, 2.0), 1e-6);
    expectNear(viewer.rulerEnd(), QPointF(6.6, 2.0), 1e-6);
    expectNear(viewer.marker(), QPointF(5.0, 2.0));
}

class DrawingViewerMouseTest : public DrawingViewerTest
{
protected:
    void SetUp() override
    {
        DrawingViewerTest::SetUp();
        load(distinctImage(200, 100));
        viewer.setZoomFactor(1.0);
        // The picture is centred: (400 - 200) / 2 = 100 across and (300 - 100) / 2 = 100 down. The
        // fixed widget positions in the tests rest on this.
        ASSERT_EQ(viewer.viewRect(), QRectF(100, 100, 200, 100));
    }

    QPointF widgetOf(const QPointF& imagePoint) const { return viewer.toWidget(imagePoint); }
};

TEST_F(DrawingViewerMouseTest, ARulerEndStopsAtTheBorderAndLetsGoOfThePointer)
{
    QSignalSpy ends(&viewer, &DrawingViewer::endRulerChanged);
    // 0.66 of 200 is 132, plus the offset of 100.
    ASSERT_EQ(widgetOf(viewer.rulerEnd()), QPointF(232, 150));
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(232, 150));
    EXPECT_EQ(viewer.dragMode(), DrawingViewer::DragRulerEnd);
    // The first three moves give 152, 172 and 192. The last would give 205 and is held at the
    // border, 200; being 5 pixels outside does not end the drag yet.
    for (int x : {252, 272, 292, 305})
        moveMouse(&viewer, QPointF(x, 150));
    EXPECT_EQ(viewer.rulerEnd(), QPointF(200, 50));
    EXPECT_EQ(viewer.dragMode(), DrawingViewer::DragRulerEnd);
    // 12 pixels outside the border the end is let go, so the move back to 280 changes nothing, and
    // the signals stay at four.
    moveMouse(&viewer, QPointF(312, 150));
    EXPECT_EQ(viewer.dragMode(), DrawingViewer::DragNone);
    moveMouse(&viewer, QPointF(280, 150));
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(280, 150));

    EXPECT_EQ(viewer.rulerEnd(), QPointF(200, 50));
    ASSERT_EQ(ends.count(), 4);
    EXPECT_EQ(ends.last().at(0).toPointF(), QPointF(200, 50));
}

TEST_F(DrawingViewerMouseTest, ShiftKeepsARulerEndOnTheLineOfTheOtherEnd)
{
    const QPointF start = viewer.rulerStart();
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::ShiftModifier, widgetOf(viewer.rulerEnd()).toPoint());
    moveMouse(&viewer, QPointF(240, 157), Qt::ShiftModifier);
    moveMouse(&viewer, QPointF(250, 145), Qt::ShiftModifier);
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::ShiftModifier, QPoint(250, 145));
    // The pointer ended at image point (150, 45); x follows it while y stays on the line of the
    // start, 50.
    EXPECT_EQ(viewer.rulerEnd(), QPointF(150, start.y()));

    // Nearly above the other end, the end moves only vertically.
    ASSERT_TRUE(pickContextEntry(&viewer, widgetOf(QPointF(70, 20)), "Place Ruler End"));
    // The end at (70, 20) is 4 to the right of the start at x = 66 but 30 above it, so the
    // vertical direction wins. The pointer ends at (73, 10): y follows and x keeps its 70 instead
    // of jumping to 66.
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::ShiftModifier, QPoint(170, 120));
    moveMouse(&viewer, QPointF(173, 110), Qt::ShiftModifier);
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::ShiftModifier, QPoint(173, 110));
    EXPECT_EQ(viewer.rulerEnd(), QPointF(70, 10));

    // Without Shift the same drag follows the pointer both ways.
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(170, 110));
    moveMouse(&viewer, QPointF(173, 100));
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, QPoint(173, 100));
    EXPECT_EQ(viewer.rulerEnd(), QPointF(73, 0));
}

TEST_F(DrawingViewerMouseTest, AZoomRectangleFollowsThePointerEitherWayAndZoomsOntoIt)
{
    // The press at (250, 150) stays one corner throughout; a pointer left of it or above it still
    // gives a rectangle of positive size.
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::ControlModifier, QPoint(250, 150));
    EXPECT_EQ(viewer.dragMode(), DrawingViewer::DragZoomRect);
    moveMouse(&viewer, QPointF(200, 120), Qt::ControlModifier);
    EXPECT_EQ(viewer.zoomRect(), QRectF(200, 120, 50, 30));
    moveMouse(&viewer, QPointF(260, 160), Qt::ControlModifier);
    EXPECT_EQ(viewer.zoomRect(), QRectF(250, 150, 10, 10));
    // The pointer outside the image counts at its border.
    moveMouse(&viewer, QPointF(230, 40), Qt::ControlModifier);
    EXPECT_EQ(viewer.zoomRect(), QRectF(230, 100, 20, 50));
    moveMouse(&viewer, QPointF(230, 140), Qt::ControlModifier);
    EXPECT_EQ(viewer.zoomRect(), QRectF(230, 140, 20, 10));

    // The middle of the last rectangle, taken before the release because the zoom changes the
    // mapping.
    const QPointF target = viewer.toImage(QPointF(240, 145));
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::ControlModifier, QPoint(230, 140));
    // 20 x 10 fits into 400 x 300 by 400 / 20 = 20 across and 300 / 10 = 30 down; the smaller
    // factor keeps the whole rectangle in view.
    EXPECT_FLOAT_EQ(viewer.zoomFactor(), 20.0f);
    expectNear(viewer.toImage(QPointF(200, 150)), target, 0.1);
    EXPECT_EQ(viewer.dragMode(), DrawingViewer::DragNone);
}

TEST_F(DrawingViewerMouseTest, TheMarkerWinsTheHoverOverARulerEnd)
{
    viewer.showReposition(true);
    const QPointF end = widgetOf(viewer.rulerEnd());
    // Puts the marker exactly on the ruler end, so that both are under the pointer.
    ASSERT_TRUE(pickContextEntry(&viewer, end, "Place Position Marker"));
    ASSERT_EQ(viewer.marker(), viewer.rulerEnd());

    moveMouse(&viewer, end, Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(viewer.dragMode(), DrawingViewer::HoverMarker);
    // Nine pixels off in both directions still counts as being over the end.
    moveMouse(&viewer, widgetOf(viewer.rulerStart()) + QPointF(9, -9), Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(viewer.dragMode(), DrawingViewer::HoverRulerStart);
    moveMouse(&viewer, QPointF(120, 110), Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(viewer.dragMode(), DrawingViewer::DragNone);
    // With the marker hidden the same spot belongs to the ruler end again.
    viewer.showReposition(false);
    moveMouse(&viewer, end, Qt::NoModifier, Qt::NoButton);
    EXPECT_EQ(viewer.dragMode(), DrawingViewer::HoverRulerEnd);
}

TEST_F(DrawingViewerMouseTest, TheContextMenuTurnsAndFlipsOnlyOverTheImage)
{
    // The image covers 100 to 300 across and 100 to 200 down, so (50, 50) lies beside it.
    EXPECT_FALSE(pickContextEntry(&viewer, QPointF(50, 50), "Flip Vertical"));
    ASSERT_TRUE(pickContextEntry(&viewer, QPointF(150, 150), QStringLiteral("Rotate 90° Clockwise")));
    // Turns are counted anticlockwise, so one clockwise is three steps. The half turn then makes 3
    // + 2 = 5, which wraps to 1.
    EXPECT_EQ(viewer.rotation(), 3);
    // The widget's centre lies over the image however it is turned; other points may not after a
    // quarter turn.
    ASSERT_TRUE(pickContextEntry(&viewer, QPointF(200, 150), QStringLiteral("Rotate 180°")));
    EXPECT_EQ(viewer.rotation(), 1);
    ASSERT_TRUE(pickContextEntry(&viewer, QPointF(200, 150), "Flip Vertical"));
    EXPECT_EQ(viewer.flip(), DrawingViewer::MirrorVertical);
    // The marker's entry shows only while the marker does.
    EXPECT_FALSE(pickContextEntry(&viewer, QPointF(200, 150), "Place Position Marker"));
    viewer.showRuler(false);
    EXPECT_FALSE(pickContextEntry(&viewer, QPointF(200, 150), "Flip Vertical"));
}

// Paints with the application's window colour set, and the theme's dark flag as
// the theme code would set it for that colour.
QImage paintedWith(const QColor& window, const QImage* picture, QTemporaryDir& folder)
{
    // Palette and dark flag belong to the whole process and are put back before returning, or
    // later tests would paint in other colours.
    const QPalette saved = QApplication::palette();
    const bool savedDark = theme::isDark;
    QPalette palette = saved;
    palette.setColor(QPalette::Window, window);
    QApplication::setPalette(palette);
    // A weighted brightness compared with 127, scaled by the weights' sum of 32. For (40, 50, 60)
    // it is 1540, below 4064, so dark; for (200, 200, 200) it is 6400, so light.
    theme::isDark = 11 * window.red() + 16 * window.green() + 5 * window.blue() < 127 * 32;
    QImage painted;
    {
        // Made after the colours are set and destroyed before they are restored. grab() paints it
        // without its being shown.
        DrawingViewer viewer;
        viewer.resize(130, 100);
        if (picture)
            viewer.loadFile(savedImage(folder.path(), QStringLiteral("solid.png"), *picture));
        painted = viewer.grab().toImage();
    }
    QApplication::setPalette(saved);
    theme::isDark = savedDark;
    return painted;
}

TEST(DrawingViewerPaint, TheCheckerboardAlternatesInSquaresOf41AndTheImageLiesOverIt)
{
    QTemporaryDir folder;
    const struct
    {
        QColor window;
        // The second colour is 20 darker a channel than a light window colour and 20 lighter than
        // a dark one.
        QColor second;
    } cases[] = {{QColor(200, 200, 200), QColor(180, 180, 180)},
                 {QColor(40, 50, 60), QColor(60, 70, 80)},
                 {QColor(255, 255, 255), QColor(235, 235, 235)}};
    for (const auto& c : cases) {
        const QImage painted = paintedWith(c.window, nullptr, folder);
        ASSERT_EQ(painted.size(), QSize(130, 100));
        auto colourAt = [&](int x, int y) { return QColor(painted.pixel(x, y)); };
        // A square has the second colour when x / 41 + y / 41, in whole numbers, is even. (0, 0)
        // to (40, 40) is the first square; (123, 82) gives 3 + 2 = 5, so the window colour.
        EXPECT_EQ(colourAt(0, 0), c.second) << c.window.name().toStdString();
        EXPECT_EQ(colourAt(40, 40), c.second);
        EXPECT_EQ(colourAt(41, 0), c.window);
        EXPECT_EQ(colourAt(82, 40), c.second);
        EXPECT_EQ(colourAt(0, 41), c.window);
        EXPECT_EQ(colourAt(41, 41), c.second);
        EXPECT_EQ(colourAt(0, 82), c.second);
        EXPECT_EQ(colourAt(123, 82), c.window);
    }

    QImage solid(20, 10, QImage::Format_ARGB32);
    solid.fill(QColor(10, 120, 230));
    const QImage painted = paintedWith(QColor(200, 200, 200), &solid, folder);
    // Fitted into 130 x 100: 6.5 times, centred from y = 17.5 to 82.5.
    EXPECT_EQ(QColor(painted.pixel(65, 50)), QColor(10, 120, 230));
    // Above the image the board still shows: 65 / 41 + 10 / 41 gives 1 + 0, an odd square in the
    // window colour.
    EXPECT_EQ(QColor(painted.pixel(65, 10)), QColor(200, 200, 200));
}

} // namespace
} // namespace zok
