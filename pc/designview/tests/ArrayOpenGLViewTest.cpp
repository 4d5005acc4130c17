/*
 * These tests drive an ArrayOpenGLView, the preview of one array or array group, over the cabinets
 * and document that ArrayItemTest provides. A test builds arrays in the shared model, makes a
 * preview of it, passive or interactive, and gives it an array directly or through the global
 * selection. Tests that need real pixels or input go on to showPreview, which also starts the
 * paint count. The outcome is read back from the item list, the view mode, the camera, the plane
 * windows or a grabbed frame. The preview has to go before the model it was given.
 */
#include "ArrayItemFixture.h"

#include "designview/ArrayOpenGLView.h"
#include "designview/DesignViewArrayDetails.h"
#include "designview/DesignViewLineArray.h"
#include "designview/DesignViewLineArrayItem.h"

#include "core/SelectionManager.h"
#include "core/ShellState.h"
#include "core/WorkspaceSettings.h"
#include "gui/ThemeColors.h"
#include "testing/TestSupport.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

// Counts the frames the preview paints.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    // Watches from outside the preview, so the count includes paints from whatever cause.
    // Returning false passes the event on; true would swallow the paint and leave the frame
    // undrawn.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class ArrayOpenGLViewTest : public ArrayItemTest
{
protected:
    void SetUp() override
    {
        ArrayItemTest::SetUp();
        // Installs the default product under the ident "CAB", which the arrays in these tests ask
        // for by name, so it has to come before the first addArray or addGroup.
        addCabinet({});
    }

    void TearDown() override
    {
        // The preview points at the fixture's model and shows items of its arrays, so it is
        // dropped before the base class takes its own state down.
        preview.reset();
        ArrayItemTest::TearDown();
    }

    // Replaces an earlier preview, so pointers to that one's items are dead after a second call.
    // The widget is not shown yet: tests of modes, items and geometry work without a window on
    // screen.
    ArrayOpenGLView& makePreview(bool passive)
    {
        preview = std::make_unique<ArrayOpenGLView>();
        preview->setPassive(passive);
        preview->setModel(&model);
        return *preview;
    }

    // Sizes, shows and waits for the window, then starts counting paints. Calling it again for
    // another size is fine, since Qt does not install the same filter twice. The ASSERT leaves
    // just this helper when the window is not exposed; the calling test goes on.
    void showPreview(int width = 400, int height = 300)
    {
        preview->resize(width, height);
        preview->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
        preview->installEventFilter(&painted);
        // Lets the paints that follow the first exposure run out before a test acts on the view.
        QTest::qWait(100);
    }

    // The kinds of the preview's items in list order: D details, A array, C cabinet.
    std::string kinds() const
    {
        // One letter per item makes both order and number comparable in one string: details, an
        // array and three cabinets give "DACCC". An item of another type becomes '?', so it breaks
        // the comparison instead of going unnoticed.
        std::string out;
        for (DesignViewItem* item : preview->items()) {
            if (dynamic_cast<DesignViewArrayDetails*>(item))
                out += 'D';
            else if (dynamic_cast<DesignViewLineArray*>(item))
                out += 'A';
            else if (dynamic_cast<DesignViewLineArrayItem*>(item))
                out += 'C';
            else
                out += '?';
        }
        return out;
    }

    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(preview.get(), Qt::LeftButton, modifiers, from);
        // The move is built by hand so that it carries the left button as held, while the changed
        // button is NoButton, as Qt has it for moves. sendEvent delivers it at once, before the
        // release. The whole way is covered in a single step.
        QMouseEvent move(QEvent::MouseMove, to, preview->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, modifiers);
        QApplication::sendEvent(preview.get(), &move);
        QTest::mouseRelease(preview.get(), Qt::LeftButton, modifiers, to);
    }

    // The frame as drawn, where SONOPLEXIS_SCREENSHOTS names a folder.
    void shoot(const QString& name)
    {
        const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        // repaint draws at once, so the grabbed frame shows the current state and not one still
        // waiting for a paint event.
        preview->repaint();
        preview->grabFrameBuffer().save(QDir(folder).filePath(name + ".png"));
    }

    std::unique_ptr<ArrayOpenGLView> preview;
    PaintCounter painted;
};

TEST_F(ArrayOpenGLViewTest, AnArrayShowsInSliceModeWithItsDetailsItselfAndOneItemPerCabinet)
{
    LineArray* array = addArray({"CAB", "CAB", "CAB"}, {0, 0, 8000});
    // An aim other than zero, so that the slice angle checked below cannot match by being left at
    // zero.
    array->setAimAngle(-0.2f);
    makePreview(false);
    preview->setLineArray(array);
    EXPECT_EQ(preview->viewMode(), ViewMode::Slice);
    EXPECT_FLOAT_EQ(preview->sliceAngle(), array->aimAngle());
    EXPECT_EQ(kinds(), "DACCC");

    // The same array again rebuilds nothing, not even the mode.
    const std::vector<DesignViewItem*> before = preview->items();
    // Top is set by hand as a marker: had the second call with the same array set the view up
    // again, the mode would be back at Slice.
    preview->setViewMode(ViewMode::Top);
    preview->setLineArray(array);
    EXPECT_EQ(preview->items(), before);
    EXPECT_EQ(preview->viewMode(), ViewMode::Top);

    // A structural change brings the new aim in as the slice angle.
    array->setAimAngle(0.15f);
    EXPECT_FLOAT_EQ(preview->sliceAngle(), array->aimAngle());
    array->addItemForProduct("CAB", -1, false, false);
    EXPECT_EQ(kinds(), "DACCCC") << "a cabinet joining the array gets its item";
    LineArray* other = addArray({"CAB"}, {5000, 0, 8000});
    // This second cabinet also serves the passive preview further down, where the array and its
    // two cabinets give "ACC".
    other->addItemForProduct("CAB", -1, false, false);
    EXPECT_EQ(kinds(), "DACCCC") << "what joins another array stays out";

    model.removeArray(array);
    EXPECT_EQ(preview->lineArray(), nullptr);
    EXPECT_TRUE(preview->items().empty());

    // The preview made here is a new one, since the passive flag is set before the model and the
    // array are given.
    makePreview(true);
    preview->setLineArray(other);
    EXPECT_EQ(kinds(), "ACC") << "a passive preview shows no details";
    // Setting a model, even the one already set, empties the preview; the array has to be given
    // again afterwards.
    preview->setModel(&model);
    EXPECT_EQ(preview->lineArray(), nullptr);
    EXPECT_TRUE(preview->items().empty());
}

TEST_F(ArrayOpenGLViewTest, AGroupShowsInFreeModeAndKeepsTheSliceAngle)
{
    LineArray* array = addArray({"CAB"}, {0, 0, 8000});
    array->setAimAngle(-0.3f);
    LineArrayGroup* group = addGroup({"CAB", "CAB"}, {4000, 0, 8000});
    makePreview(false);
    // The single array goes in first to leave its aim of -0.3 as the slice angle. The group that
    // follows must not overwrite it.
    preview->setLineArray(array);
    preview->setLineArrayGroup(group);
    EXPECT_EQ(preview->viewMode(), ViewMode::Free);
    EXPECT_EQ(preview->lineArray(), nullptr);
    EXPECT_EQ(preview->lineArrayGroup(), group);
    EXPECT_FLOAT_EQ(preview->sliceAngle(), -0.3f);
    // One details item, the group's one column and that column's two cabinets. Nothing is left of
    // the array shown before.
    EXPECT_EQ(kinds(), "DACC");

    // A column's removal takes its items along; the group's removal empties the view.
    LineArray* column = group->columns().front();
    // The column goes with both its cabinets but the details stay, because the group itself, now
    // empty, is still shown.
    group->removeArray(column);
    EXPECT_EQ(kinds(), "D");
    model.removeArray(group);
    EXPECT_EQ(preview->lineArrayGroup(), nullptr);
    EXPECT_TRUE(preview->items().empty());
}

TEST_F(ArrayOpenGLViewTest, TheSelectionIsReadFromItsLastNodeBack)
{
    LineArray* shownArray = addArray({"CAB", "CAB"}, {0, 0, 8000});
    LineArray* other = addArray({"CAB"}, {5000, 0, 8000});
    LineArrayGroup* group = addGroup({"CAB"}, {-5000, 0, 8000});
    QuadSurface* wall = addWall(20000.0f);
    makePreview(false);
    SelectionManager* selection = SelectionManager::instance();

    selection->select(shownArray, false);
    EXPECT_EQ(preview->lineArray(), shownArray);
    // Comparing the item pointers, and not just the array, tells a kept preview from one rebuilt
    // for the same array.
    const std::vector<DesignViewItem*> shownItems = preview->items();
    selection->select(shownArray->items().back(), false);
    EXPECT_EQ(preview->lineArray(), shownArray);
    EXPECT_EQ(preview->items(), shownItems) << "a cabinet of the shown array keeps the preview";

    selection->select(other->items().front(), false);
    EXPECT_EQ(preview->lineArray(), other);
    selection->select(group, false);
    EXPECT_EQ(preview->lineArrayGroup(), group);
    selection->select(group->columns().front()->items().front(), false);
    EXPECT_EQ(preview->lineArrayGroup(), group) << "a cabinet inside the shown group";

    selection->select(other, false);
    // The wall joins the selection behind the array. Read from the back, it comes first, matches
    // nothing, and the search goes on to the array.
    selection->select(wall, true);
    EXPECT_EQ(preview->lineArray(), other) << "the wall is passed over";
    selection->select(wall, false);
    EXPECT_EQ(preview->lineArray(), other) << "nothing that matches keeps what is shown";
}

TEST_F(ArrayOpenGLViewTest, TheWindowFramesTheArrayWithAMarginAndTheEyeSeesAllOfIt)
{
    makePreview(false);
    preview->resize(400, 300);
    // With no array to frame, both kinds of window fall back to a fixed square. The four numbers
    // are x, y, width and height, so it runs from -10000 to 0 on both axes.
    EXPECT_EQ(preview->sceneRect(AbstractDesignView::topPlane), QRectF(-10000, -10000, 10000, 10000));
    EXPECT_EQ(preview->viewRect(AbstractDesignView::sidePlane), QRectF(-10000, -10000, 10000, 10000));
    EXPECT_EQ(preview->cameraEye(), Point3D());

    LineArray* array = addArray({"CAB", "CAB", "CAB"}, {1000, 2000, 8000});
    preview->setLineArray(array);
    const Point3D hang = array->hangPoint(true);
    // The window itself is not used here; the slice point is read after one has been asked for.
    preview->sceneRect(AbstractDesignView::sidePlane);
    EXPECT_EQ(preview->slicePoint().x, hang.x) << "the slice runs through the hang point";
    EXPECT_EQ(preview->slicePoint().y, hang.y);

    // The array is taller than wide on the side plane: a narrow widget makes the
    // window taller, a wide one wider. The window fits the part of the widget above
    // the details' captions.
    const auto margins = [&](const ViewProjection& plane) {
        // With false the bounds' heights are relative to the hang point, so its z is added. The
        // margin is a tenth on either side: bounds 1000 wide start 100 earlier and become 1200
        // wide.
        const QRectF r = array->viewBounds(plane, false);
        return QRectF(r.x() - 0.1 * r.width(), r.y() + hang.z - 0.1 * r.height(), 1.2 * r.width(),
                      1.2 * r.height());
    };
    const ViewProjection slice{AbstractDesignView::slicePlaneType, hang.x, hang.y, array->aimAngle()};
    struct Case
    {
        ViewProjection plane;
        int width, height;
        bool topStays;
    };
    // The first two cases have a widget narrower than the framed array, the last a wider one.
    // topStays matters only to the narrow ones, where the window grows in height.
    const Case cases[] = {{AbstractDesignView::sidePlane, 40, 400, true},
                          {slice, 40, 400, false},
                          {AbstractDesignView::sidePlane, 800, 100, false}};
    for (const Case& c : cases) {
        preview->resize(c.width, c.height);
        const QRectF m = margins(c.plane);
        const QRectF fitted = preview->sceneRect(c.plane);
        // Two lines of caption and two pixels are taken off the height. With a font 15 pixels
        // high, a widget of 400 leaves 368 for the scene, and the aspect below is built on that.
        ASSERT_EQ(preview->sceneHeight(), c.height - 2 * QFontMetrics(preview->font()).height() - 2);
        const double aspect = double(c.width) / preview->sceneHeight();
        EXPECT_NEAR(fitted.width() / fitted.height(), aspect, 1e-4 * aspect) << c.width;
        // The framed bounds are wider in proportion than the widget, so the width is kept and the
        // height grows. World y points up, so QRectF's bottom, y plus height, is the upper edge:
        // on the side plane the extra height goes below the array, on the slice it is shared
        // between both ends.
        if (m.width() / m.height() > aspect) {
            EXPECT_NEAR(fitted.x(), m.x(), 1e-3);
            EXPECT_NEAR(fitted.width(), m.width(), 1e-3);
            if (c.topStays)
                EXPECT_NEAR(fitted.bottom(), m.bottom(), 1e-2) << "the top edge stays on the side plane";
            else
                EXPECT_NEAR(fitted.center().y(), m.center().y(), 1e-2) << "centred vertically";
        } else {
            EXPECT_NEAR(fitted.center().x(), m.center().x(), 1e-2) << "centred horizontally";
            EXPECT_NEAR(fitted.y(), m.y(), 1e-3);
            EXPECT_NEAR(fitted.height(), m.height(), 1e-3);
        }
    }
    EXPECT_FALSE(preview->sceneRect(slice).isEmpty());
    // A widget without size has no aspect ratio. The window must come out empty and the eye
    // finite, so no division by zero may reach the camera.
    preview->resize(0, 0);
    EXPECT_TRUE(preview->sceneRect(slice).isEmpty()) << "no size, no window";
    const Point3D unsized = preview->cameraEye();
    EXPECT_TRUE(std::isfinite(unsized.x) && std::isfinite(unsized.y) && std::isfinite(unsized.z));

    // The eye stands where a sphere round the bounds fills the narrower field.
    preview->resize(300, 200);
    double radius = 0.0;
    QRectF united;
    for (const ViewProjection& plane :
         {AbstractDesignView::topPlane, AbstractDesignView::sidePlane, AbstractDesignView::frontPlane}) {
        const QRectF r = array->viewBounds(plane, false);
        // Centring each plane's bounds on the origin first makes the union a box of the largest
        // extents, wherever the array hangs. Extents of 600 by 1000 and 1000 by 2400 unite to 1000
        // by 2400, whose corners lie hypot(500, 1200) = 1300 from the centre.
        united = united.united(r.translated(-r.center()));
    }
    for (const QPointF& corner : {united.topLeft(), united.topRight(), united.bottomLeft(), united.bottomRight()})
        radius = std::max(radius, std::hypot(corner.x(), corner.y()));
    const double fv = 45.0 * M_PI / 180.0;
    // The horizontal field is the vertical one scaled by the aspect ratio. At 300 by 200 the scene
    // is less than 200 high, so the horizontal field is the larger and the vertical 45 degrees
    // decide the distance.
    const double fh = 300.0 / preview->sceneHeight() * fv;
    // The lines of sight touch the sphere, so the radius is opposite the half angle and the
    // distance is the hypotenuse, hence the sine and not the tangent. For 45 degrees that is about
    // 2.61 times the radius.
    const double distance = radius / std::sin(std::min(fv, fh) / 2.0);
    const Point3D offset = preview->cameraEye() - preview->cameraTarget();
    EXPECT_NEAR(offset.length(), distance, distance * 1e-5);
    // Height and azimuth together pin the direction of the eye: elevation is measured up from the
    // horizontal, azimuth from the x axis towards y.
    EXPECT_NEAR(offset.z, std::sin(preview->cameraElevation()) * distance, distance * 1e-5);
    EXPECT_NEAR(std::atan2(offset.y, offset.x), preview->cameraAzimuth(), 1e-5);
    const QRectF top = array->viewBounds(AbstractDesignView::topPlane, true);
    const QRectF side = array->viewBounds(AbstractDesignView::sidePlane, true);
    EXPECT_NEAR(preview->cameraTarget().x, top.center().x(), 1e-2);
    EXPECT_NEAR(preview->cameraTarget().y, top.center().y(), 1e-2);
    // The side plane's vertical axis is world z, so the target's height comes from there, while x
    // and y come from the top plane.
    EXPECT_NEAR(preview->cameraTarget().z, side.center().y(), 1e-2);
}

TEST_F(ArrayOpenGLViewTest, InAShortViewTheArrayStaysClearOfItsCaptions)
{
    LineArray* array = addArray({"CAB", "CAB", "CAB", "CAB", "CAB", "CAB"}, {0, 0, 8000});
    LineArrayGroup* group = addGroup({"CAB", "CAB", "CAB"}, {5000, 0, 8000});
    makePreview(false);
    const QColor background = themeColor(QStringLiteral("DesignView"));
    const QFontMetrics metrics(preview->font());
    for (AbstractLineArray* shown : std::initializer_list<AbstractLineArray*>{array, group}) {
        if (auto* line = dynamic_cast<LineArray*>(shown))
            preview->setLineArray(line);
        else
            preview->setLineArrayGroup(static_cast<LineArrayGroup*>(shown));
        // One size leaves very little height above the captions, the other little width, so the
        // fit is tried against both limits.
        for (const QSize size : {QSize(400, 110), QSize(160, 300)}) {
            showPreview(size.width(), size.height());
            preview->repaint();
            const QImage frame = preview->grabFrameBuffer();
            shoot(QStringLiteral("array-preview-short-%1x%2").arg(size.width()).arg(size.height()));

            // The captions' boxes, as their item lays them out.
            auto* details = dynamic_cast<DesignViewArrayDetails*>(preview->items().front());
            ASSERT_TRUE(details);
            std::array<int, 4> widths{};
            const std::array<QString, 4> texts = details->captions();
            // A caption may have several lines; its box is as wide as the longest of them.
            for (size_t i = 0; i < texts.size(); ++i)
                for (const QString& line : texts[i].split(QLatin1Char('\n')))
                    widths[i] = std::max(widths[i], metrics.horizontalAdvance(line));
            const std::array<QRect, 4> boxes =
                DesignViewArrayDetails::captionBoxes(preview->rect(), widths, metrics.height());
            int drawnAbove = 0;
            int drawnBelow = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x) {
                    // Whatever differs from the theme's background counts as drawn. Above the top
                    // of the first caption box it belongs to the array; from there down it may lie
                    // only inside a box.
                    if (frame.pixelColor(x, y) == background)
                        continue;
                    const bool inCaption = std::any_of(boxes.begin(), boxes.end(),
                                                       [&](const QRect& box) { return box.contains(x, y); });
                    if (y < boxes[0].top())
                        ++drawnAbove;
                    else if (!inCaption)
                        ++drawnBelow;
                }
            // Without this lower bound a blank frame would pass, since it has nothing drawn beside
            // the captions either.
            EXPECT_GT(drawnAbove, 200) << size.width() << "x" << size.height() << ": the array is drawn";
            EXPECT_EQ(drawnBelow, 0) << size.width() << "x" << size.height() << ": nothing beside the captions";
        }
    }
}

TEST_F(ArrayOpenGLViewTest, TheSizeHintIsAQuarterMetreSquareAtTheScreensDpi)
{
    makePreview(true);
    // The dpi is a global that other code reads too, so it is put back at the end. The checks
    // between are EXPECTs, which do not return early and skip that.
    const int saved = screenLogicalDpi;
    screenLogicalDpi = 96;
    EXPECT_EQ(preview->sizeHint(), QSize(250, 250));
    screenLogicalDpi = 192;
    EXPECT_EQ(preview->sizeHint(), QSize(500, 500));
    screenLogicalDpi = 144;
    // The hint grows in proportion to the dpi from 250 pixels at 96: 144 / 96 = 1.5 gives 375.
    EXPECT_EQ(preview->sizeHint(), QSize(375, 375));
    screenLogicalDpi = saved;
}

TEST_F(ArrayOpenGLViewTest, ALeftDragOrbitsInFreeModeOnlyAndTheElevationStopsShortOfVertical)
{
    LineArrayGroup* group = addGroup({"CAB", "CAB"}, {0, 0, 8000});
    LineArray* array = addArray({"CAB"}, {5000, 0, 8000});
    makePreview(true);
    preview->setLineArrayGroup(group);
    showPreview(400, 300);
    shoot("array-preview-group");
    const float azimuth = preview->cameraAzimuth();
    const float elevation = preview->cameraElevation();
    drag({100, 100}, {140, 130});
    // The full width of the widget is worth half a turn, and so is its full height. 40 of 400
    // pixels to the right take 0.314 rad off the azimuth; 30 of 300 pixels down add the same to
    // the elevation.
    EXPECT_NEAR(preview->cameraAzimuth(), azimuth - 40.0f / 400.0f * float(M_PI), 1e-5);
    EXPECT_NEAR(preview->cameraElevation(), elevation + 30.0f / 300.0f * float(M_PI), 1e-5);

    // A drag over 299 of 300 pixels is worth about 3.13 rad, more than the whole range between the
    // two stops. The stops lie 0.01 rad short of straight up and straight down.
    drag({100, 0}, {100, 299});
    drag({100, 0}, {100, 299});
    EXPECT_FLOAT_EQ(preview->cameraElevation(), 1.5607964f);
    drag({100, 299}, {100, 0});
    drag({100, 299}, {100, 0});
    drag({100, 299}, {100, 0});
    EXPECT_FLOAT_EQ(preview->cameraElevation(), -1.5607964f);
    const float shifted = preview->cameraAzimuth();
    drag({100, 100}, {200, 100}, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(preview->cameraAzimuth(), shifted) << "Shift holds the camera";

    preview->setLineArray(array);
    // Lets the repaint caused by the change of array pass, so that the paints counted later stem
    // from the drag.
    QTest::qWait(20);
    const float sliceAzimuth = preview->cameraAzimuth();
    const float sliceElevation = preview->cameraElevation();
    const int paints = painted.paints;
    drag({100, 100}, {180, 160});
    EXPECT_EQ(preview->cameraAzimuth(), sliceAzimuth);
    EXPECT_EQ(preview->cameraElevation(), sliceElevation);
    ASSERT_TRUE(runEventLoopUntil([&] { return painted.paints > paints; }, 2000)) << "the drag still repaints";
}

TEST_F(ArrayOpenGLViewTest, APassiveViewLeavesWheelMenuAndClicksAlone)
{
    LineArray* array = addArray({"CAB", "CAB"}, {0, 0, 8000});
    makePreview(true);
    preview->setLineArray(array);
    showPreview();
    QWheelEvent wheel(QPointF(10, 10), preview->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview.get(), &wheel);
    // Qt creates events as accepted, so false here means the view gave the wheel up.
    EXPECT_FALSE(wheel.isAccepted()) << "left to the parent";

    bool menuShown = false;
    // Set up before the event is sent because an open menu would run its own event loop and hold
    // up the test; the timer fires inside that loop and closes it.
    QTimer::singleShot(200, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), preview->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(preview.get(), &menu);
    // Outlasts the timer's 200 ms, so its check has run before menuShown is read and while that
    // local still exists.
    QTest::qWait(300);
    EXPECT_FALSE(menuShown);

    QTest::mouseClick(preview.get(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());
}

TEST_F(ArrayOpenGLViewTest, AnInteractiveViewSelectsItsArrayAndCopiesItsPicture)
{
    LineArray* array = addArray({"CAB", "CAB"}, {0, 0, 8000});
    makePreview(false);
    preview->setLineArray(array);
    showPreview();
    shoot("array-preview-slice");

    QWheelEvent wheel(QPointF(10, 10), preview->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(preview.get(), &wheel);
    EXPECT_TRUE(wheel.isAccepted());

    QTest::mouseClick(preview.get(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // The click is in a corner, and what it selects is the array itself rather than one of its
    // cabinets.
    EXPECT_EQ(SelectionManager::instance()->selection(), std::vector<node::BaseNode*>{array});

    QApplication::clipboard()->clear();
    // The clearing is announced by the X server in its own time.
    QTest::qWait(200);
    // The spy starts after the clearing has been announced, otherwise that change would be counted
    // with the copy.
    QSignalSpy changes(QApplication::clipboard(), &QClipboard::dataChanged);
    QStringList entries;
    // The menu blocks sendEvent below while it is open, so the timer does the reading and choosing
    // from inside the menu's event loop. If no menu appears, entries stays empty and the
    // comparison fails.
    QTimer::singleShot(200, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup)
            return;
        for (QAction* action : popup->actions())
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        for (QAction* action : popup->actions())
            if (action->text() == "Copy image to clipboard")
                action->trigger();
        popup->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3), preview->mapToGlobal(QPoint(3, 3)));
    QApplication::sendEvent(preview.get(), &menu);
    EXPECT_EQ(entries, QStringList({"-", "Copy image to clipboard"}));
    ASSERT_TRUE(runEventLoopUntil([&] { return !changes.isEmpty(); }, 2000));
    // Leaves time for a second change to turn up, so that the count of one shows the picture was
    // put there in one go.
    QTest::qWait(50);
    EXPECT_EQ(changes.count(), 1);
    const QImage copied = QApplication::clipboard()->image();
    // The picture has the size of the whole widget, the strip for the captions included.
    EXPECT_EQ(copied.size(), preview->size());
}

} // namespace
} // namespace zok::testing
