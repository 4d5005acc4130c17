/*
 * Tests the camera of the design view: the reset of the free view, zooming by steps and by wheel,
 * and the extent that each plane's view covers. Two rectangles matter here: sceneRect is the whole
 * extent, fitted to the venue and to the view's shape, and viewRect is the window zoomed into it.
 * Since the extent follows the widget's size, the tests resize the real window and wait for it.
 * The fixture opens a venue and shows the window before each test, and items added to the view
 * hear of changes through viewRectChanged.
 */
#include "DesignViewFixture.h"
#include "DesignViewTestSupport.h"

#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

// Counts how often the view tells it that a plane's extent changed.
class ExtentProbe : public DesignViewItem
{
public:
    using DesignViewItem::DesignViewItem;
    // The probe draws nothing and leaves the picture as it is.
    void paintOverlay(QPainter*) override {}
    void paintGL() override {}
    void viewRectChanged() override { ++changes; }
    int changes = 0;
};

class DesignViewCamera : public DesignViewTest
{
protected:
    void SetUp() override
    {
        DesignViewTest::SetUp();
        openVenue();
        window->showAndWait();
    }

    // A notch is 120 units of angle delta, the usual step of a mouse wheel; positive notches zoom
    // in. The event is handled before this returns.
    void wheel(QPoint at, int notches)
    {
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }

    // Resizes the view itself; the window follows. On a loaded machine the X server may
    // confirm an earlier size after a later request has gone out, which leaves the
    // window at a size worked out from a view that had not followed yet: the window is
    // asked again until the view has its size.
    void resizeView(int width, int height)
    {
        // The condition also does the work: while the size is wrong it changes the window by the
        // view's shortfall. A view 900 wide in a window of 1000 that should be 1100 asks for a
        // window of 1000 + 1100 - 900 = 1200.
        ASSERT_TRUE(runEventLoopUntil([&] {
            if (view->width() == width && view->height() == height)
                return true;
            window->resize(window->width() + width - view->width(), window->height() + height - view->height());
            return false;
        }, 60000));
    }

    // Adds a tenth of the venue on each side, so a venue 20000 wide gives a rectangle 24000 wide.
    QRectF withMargins(const ViewProjection& plane) const
    {
        const QRectF venue = model->venue()->boundingRect(true, plane);
        return venue.adjusted(-0.1 * venue.width(), -0.1 * venue.height(), 0.1 * venue.width(), 0.1 * venue.height());
    }
};

TEST_F(DesignViewCamera, AfterAResetTheFreeCameraLooksAtTheOriginFromTheSouthWest)
{
    // Zoom and position are moved away from their defaults first, so that the reset has something
    // to undo.
    for (int i = 0; i < 3; ++i)
        view->zoomIn();
    view->setCameraPosition(Point3D(1000, 2000, 3000));
    view->resetView();
    const Point3D eye = view->cameraEye();
    EXPECT_NEAR(eye.x, 18750.0, 0.1);
    EXPECT_NEAR(eye.y, -69975.95, 0.1);
    EXPECT_NEAR(eye.z, 19411.43, 0.1);
    EXPECT_EQ(view->cameraTarget(), Point3D());
    EXPECT_FLOAT_EQ(view->zoomFactor(), 0.5f);
    view->setCameraPosition(Point3D(1e9f, -1e9f, 0));
    // Each coordinate is held to 5e7 on its own, with its sign kept.
    EXPECT_EQ(view->cameraPosition(), Point3D(5e7f, -5e7f, 0)) << "the centre stays in the venue's box";
}

TEST_F(DesignViewCamera, TopViewZoomStepsShrinkTheWindowByTenPercentDownToAHundredth)
{
    view->setViewMode(ViewMode::Top);
    const QRectF scene = view->sceneRect(AbstractDesignView::topPlane);
    for (int i = 0; i < 10; ++i)
        view->zoomIn();
    // A step divides the width by 1.1: ten steps leave 1 / 1.1^10 = 0.3855. Multiplying by 0.9
    // would give 0.3487.
    EXPECT_NEAR(view->viewRect(AbstractDesignView::topPlane).width() / scene.width(), 0.3855, 1e-4);
    for (int i = 0; i < 60; ++i)
        view->zoomIn();
    // Seventy steps would come to about 0.0013, so it is the lower limit that is seen here.
    EXPECT_NEAR(view->viewRect(AbstractDesignView::topPlane).width() / scene.width(), 0.01, 1e-6);
    for (int i = 0; i < 100; ++i)
        view->zoomOut();
    // From a hundredth, 49 steps out are enough to reach the whole extent; the others must change
    // nothing.
    EXPECT_EQ(view->viewRect(AbstractDesignView::topPlane), scene) << "never more than the whole extent";
}

TEST_F(DesignViewCamera, AWheelStepKeepsThePointUnderThePointerUntilTheWindowMeetsTheExtentsEdge)
{
    view->setViewMode(ViewMode::Top);
    const QRectF scene = view->sceneRect(AbstractDesignView::topPlane);
    const QRectF before = view->viewRect(AbstractDesignView::topPlane);
    // The top-left pixel shows the window's left edge at its largest y.
    wheel(QPoint(0, 0), 2);
    const QRectF after = view->viewRect(AbstractDesignView::topPlane);
    // Two notches are two zoom steps, 1.1 * 1.1 = 1.21.
    EXPECT_NEAR(after.width(), before.width() / 1.21, 1e-3 * before.width());
    EXPECT_NEAR(after.left(), before.left(), 1e-3);
    // In a QRectF bottom() is the larger y, so left and bottom together are the point under the
    // top-left pixel.
    EXPECT_NEAR(after.bottom(), before.bottom(), 1e-3 * before.height());

    // Out about the bottom-right corner the window would reach past the extent's
    // left edge; it stops there.
    wheel(QPoint(view->width(), view->height()), -1);
    const QRectF out = view->viewRect(AbstractDesignView::topPlane);
    EXPECT_NEAR(out.width(), after.width() * 1.1, 1e-3 * after.width());
    EXPECT_NEAR(out.left(), scene.left(), 1e-3);
    EXPECT_LE(out.bottom(), scene.bottom() + 1e-3);
    EXPECT_GE(out.top(), scene.top() - 1e-3);
}

TEST_F(DesignViewCamera, ExtraWidthOrHeightGoesMostlyRightAndUpExceptWhereTheViewIsCentred)
{
    struct Row
    {
        ViewProjection plane;
        int width;
        int height;
        // The share of the growth that lies left of, or below, the venue.
        double lowShare;
    };
    const Row rows[] = {
        {AbstractDesignView::topPlane, 1100, 300, 0.1},
        {AbstractDesignView::topPlane, 300, 600, 0.5},
        {AbstractDesignView::frontPlane, 1200, 100, 0.5},
        {AbstractDesignView::frontPlane, 300, 600, 0.1},
        {AbstractDesignView::sidePlane, 1100, 300, 0.1},
    };
    for (const Row& row : rows) {
        resizeView(row.width, row.height);
        const QRectF scene = view->sceneRect(row.plane);
        const QRectF fitted = withMargins(row.plane);
        EXPECT_NEAR(scene.width() / scene.height(), double(row.width) / row.height, 1e-6) << row.width;
        // Just one dimension grows beyond the fitted rectangle; the 1.0 keeps rounding from being
        // taken for growth in width.
        const bool wider = scene.width() > fitted.width() + 1.0;
        const double grown = wider ? scene.width() - fitted.width() : scene.height() - fitted.height();
        // Here top() is the smallest y and so the lower side of the venue. As an example, a fitted
        // width of 24000 in an extent of 60000 grows by 36000, and a share of 0.1 puts 3600 of it
        // on the left.
        const double low = wider ? fitted.left() - scene.left() : fitted.top() - scene.top();
        EXPECT_GT(grown, 0.0);
        EXPECT_NEAR(low / grown, row.lowShare, 1e-6) << "plane " << row.plane.type << " " << row.width;
    }
}

TEST_F(DesignViewCamera, TheExtentHoldsStillWhileTheLeftButtonIsDownAndTellsTheItemsOnlyOfChanges)
{
    auto* probe = new ExtentProbe(view);
    view->addItem(probe);
    const QRectF first = view->sceneRect(AbstractDesignView::frontPlane);
    // Taken as the starting value, since adding the probe and the first query may already have
    // told it something. The checks below compare with it.
    const int changes = probe->changes;
    EXPECT_GE(changes, 1);
    EXPECT_EQ(view->sceneRect(AbstractDesignView::frontPlane), first);
    EXPECT_EQ(probe->changes, changes) << "nothing new to tell";

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    resizeView(view->width() + 200, view->height());
    EXPECT_EQ(view->sceneRect(AbstractDesignView::frontPlane), first);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // Asked for before the count is read. The release frees the extent, and the resize made under
    // the button arrives as one change.
    EXPECT_NE(view->sceneRect(AbstractDesignView::frontPlane), first);
    EXPECT_EQ(probe->changes, changes + 1);
}

TEST_F(DesignViewCamera, ASubwooferGroupCountsAsOneObjectAndOtherGroupsByTheirColumns)
{
    // Whether the extent changes when a column's coverage reaches farther, and then
    // when the group's own does.
    const auto follows = [&](const char* product) {
        // Builds a group of two columns, then moves the coverage end of the last column and after
        // that the group's own, reading the top extent after each. The group is taken out again,
        // so the next product starts from the same model.
        auto* group = new LineArrayGroup();
        for (float y : {0.0f, 2000.0f}) {
            auto* column = new LineArray(group);
            fill(*column, {product});
            column->setHangPoint(Point3D(0, y, 3000));
            group->addColumn(column);
        }
        model->addArray(group);
        view->setModel(model.get());
        const QRectF before = view->sceneRect(AbstractDesignView::topPlane);
        group->columns().back()->setCoverageEnd(400000.0f, false);
        const QRectF afterColumn = view->sceneRect(AbstractDesignView::topPlane);
        group->setCoverageEnd(400000.0f, false);
        const QRectF afterGroup = view->sceneRect(AbstractDesignView::topPlane);
        // The view lets go of the model before the group is removed from it.
        view->setModel(nullptr);
        model->removeArray(group);
        return std::make_pair(afterColumn != before, afterGroup != afterColumn);
    };
    // For the subwoofers the column's coverage has no effect and the group's has. For the other
    // product only the column's effect is checked.
    EXPECT_EQ(follows("SUB"), std::make_pair(false, true));
    EXPECT_TRUE(follows("A").first);
}

TEST_F(DesignViewCamera, AViewWithoutSizeHasAnEmptyExtentAndZoomsWithoutFault)
{
    DesignView bare(thread.get(), nullptr);
    bare.setModel(model.get());
    // With no height there is no ratio of width to height to fit the extent to, so the rectangles
    // must come out null, and zooming must leave the camera at the origin.
    bare.resize(0, 0);
    bare.setViewMode(ViewMode::Top);
    EXPECT_TRUE(bare.sceneRect(AbstractDesignView::topPlane).isNull());
    EXPECT_TRUE(bare.viewRect(AbstractDesignView::topPlane).isNull());
    bare.zoomIn();
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bare, &event);
    EXPECT_EQ(bare.cameraPosition(), Point3D());
    bare.setModel(nullptr);
}

} // namespace
} // namespace zok::testing
