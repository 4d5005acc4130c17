/*
 * Checks the cross-section marker: the panel of boxes and buttons in the view's corner, the
 * position node in the venue, and the section the view shows. A value typed into a box goes to the
 * node and from there to the view, and a change of the node goes to both the view and the boxes.
 * Selecting an array, a surface or the venue can move the node as well, as far as the follow mode
 * allows. The node keeps millimetres and radians while the boxes show metres or feet and degrees.
 * Settings and selection live in shared instances, so the fixture resets them around a test.
 */
#include "DesignViewTestSupport.h"

#include "designview/DesignViewSPLPosition.h"

#include "core/SelectionManager.h"
#include "core/Units.h"
#include "core/WorkspaceSettings.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SplPosition.h"
#include "model/Venue.h"
#include "testing/ShotFolder.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zok::testing {
namespace {

constexpr float pi = float(M_PI);

// The cross-section marker of a venue in a shown 800 x 600 view.
class SplPositionTest : public ::testing::Test
{
protected:
    SplPositionTest() : venue(model.venue()), position(venue->splPosition())
    {
        // Without a stored mode the marker starts with its default. Both settings must be in place
        // before the marker is built below.
        WorkspaceSettings::instance()->settings->remove(QStringLiteral("splYFollowType"));
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), true);
        view.venueView = true;
        view.model = &model;
        view.setViewMode(ViewMode::Slice);
        item = new DesignViewSPLPosition(&view, position);
        view.addItem(item);
        view.showAndWait();
    }

    ~SplPositionTest() override
    {
        // The selection manager outlives the test, so it must let go of the model's objects before
        // they are destroyed.
        SelectionManager::instance()->select(nullptr, false);
        view.clearItems();
        // Comes after clearItems() because a marker stores its follow mode when it is taken out of
        // the view; erased earlier, the setting could come back and reach the next test.
        WorkspaceSettings::instance()->settings->remove(QStringLiteral("splYFollowType"));
    }

    // Types the text into the box as a user would and confirms it with Enter.
    static void type(QDoubleSpinBox* box, const QString& text)
    {
        box->setFocus();
        // Selecting the old text makes the keys replace it rather than add to it.
        box->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Enter);
    }

    // Runs the follow-mode dialog, doing with it what the test asks once it shows.
    void withModeDialog(const std::function<void(QDialog&)>& use)
    {
        // Set from within the dialog, so a click that opens nothing makes the test fail instead of
        // passing unnoticed.
        bool seen = false;
        // Queued before the click because the click does not return while the modal dialog is
        // open; the dialog's own event loop runs this. The function passed in has to close the
        // dialog, or the test stays stuck in it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            use(*dialog);
        });
        QTest::mouseClick(item->modeButton(), Qt::LeftButton);
        EXPECT_TRUE(seen);
    }

    // The order matters: the constructor takes venue from model and position from venue, and the
    // view is destroyed before the model whose node its marker refers to.
    Model model;
    Venue* venue;
    SplPosition* position;
    TestDesignView view;
    DesignViewSPLPosition* item = nullptr;
};

TEST_F(SplPositionTest, AnAngleTypedBeyondHalfATurnIsShownWrappedAndStoredInRadians)
{
    type(item->angleBox(), QStringLiteral("190"));
    // Angles are kept above -180 and up to 180 degrees: 190 - 360 = -170, which the node holds as
    // about -2.967 radians.
    EXPECT_DOUBLE_EQ(item->angleBox()->value(), -170.0);
    EXPECT_NEAR(position->rotXY(), -170.0f * pi / 180.0f, 1e-5f);
    EXPECT_NEAR(view.sliceAngle(), position->rotXY(), 1e-6f);

    type(item->angleBox(), QStringLiteral("45"));
    EXPECT_DOUBLE_EQ(item->angleBox()->value(), 45.0);
    EXPECT_NEAR(position->rotXY(), pi / 4.0f, 1e-5f);
    // Exactly half a turn stays; minus half a turn is the same section.
    type(item->angleBox(), QStringLiteral("-180"));
    EXPECT_DOUBLE_EQ(item->angleBox()->value(), 180.0);
}

TEST_F(SplPositionTest, TypedPositionsMoveTheSectionAndInFrontAndSideViewsStraightenIt)
{
    position->setPosition({0.0f, 0.0f, 0.0f}, 0.5f);
    type(item->xBox(), QStringLiteral("12.5"));
    // Metres typed into the box become millimetres in the node: 12.5 gives 12500.
    EXPECT_EQ(position->position(), Point3D(12500.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(position->rotXY(), 0.5f) << "the slice view keeps the turn";
    EXPECT_FLOAT_EQ(view.slicePoint().x, 12500.0f);
    // The other box shows the node's y to a tenth of a metre; the node keeps its own.
    position->setPosition({12500.0f, 1234.0f, 0.0f}, 0.5f);
    EXPECT_DOUBLE_EQ(item->yBox()->value(), 1.2);
    type(item->xBox(), QStringLiteral("7"));
    // The y box reads 1.2, but y stays 1234 and does not become 1200: typing into one box must not
    // write the other one's rounded value back.
    EXPECT_EQ(position->position(), Point3D(7000.0f, 1234.0f, 0.0f));

    for (int mode : {ViewMode::Front, ViewMode::Side}) {
        // Turns the section again for each mode, as the typing in the round before has set the
        // angle to 0.
        position->setPosition(position->position(), 0.5f);
        view.setViewMode(mode);
        // The front view offers only the x box and the side view only the y box, so the value is
        // typed where the panel shows it.
        QDoubleSpinBox* box = mode == ViewMode::Front ? item->xBox() : item->yBox();
        type(box, QStringLiteral("-3"));
        EXPECT_FLOAT_EQ(position->rotXY(), 0.0f) << mode;
        EXPECT_FLOAT_EQ(mode == ViewMode::Front ? position->position().x : position->position().y, -3000.0f)
            << mode;
    }
    // Feet when the setting says so.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), false);
    // Called by hand so that the marker reads the changed unit setting. The loop ended in the side
    // view, so the y box is the one on show.
    item->changeListenerCallback(nullptr);
    EXPECT_EQ(item->yBox()->suffix(), QStringLiteral("ft"));
    type(item->yBox(), QStringLiteral("10"));
    // Ten feet of 304.8 mm are 3048 mm; the node's unit does not change with the display.
    EXPECT_NEAR(position->position().y, 3048.0f, 0.01f);
    // The settings are shared by the whole process, so the unit is put back for whatever runs
    // next.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), true);
    item->changeListenerCallback(nullptr);
    EXPECT_EQ(item->yBox()->suffix(), QStringLiteral("m"));
}

TEST_F(SplPositionTest, TheUpdateMethodDialogListsTheFollowModes)
{
    withModeDialog([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Update method"));
        saveShot(&dialog, QStringLiteral("spl-position-update-method"));
        auto* choices = dialog.findChild<QComboBox*>();
        ASSERT_NE(choices, nullptr);
        ASSERT_EQ(choices->count(), 4);
        EXPECT_EQ(choices->itemText(0), QStringLiteral("Array Selected"));
        EXPECT_EQ(choices->itemText(1), QStringLiteral("Surface Selected"));
        EXPECT_EQ(choices->itemText(2), QStringLiteral("Array Or Surface Selected"));
        EXPECT_EQ(choices->itemText(3), QStringLiteral("Never Update"));
        EXPECT_EQ(choices->currentIndex(), 0) << "the default follows arrays";
        EXPECT_EQ(dialog.size(), dialog.minimumSize());
        // Picks "Never Update", the last entry, and confirms it. The second dialog has to open on
        // this entry, which shows that the choice is read back as well as stored.
        choices->setCurrentIndex(3);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(item->followType(), DesignViewSPLPosition::FollowNever);
    EXPECT_EQ(item->modeButton()->text(), QStringLiteral("No Select"));

    withModeDialog([](QDialog& dialog) {
        auto* choices = dialog.findChild<QComboBox*>();
        EXPECT_EQ(choices->currentIndex(), 3);
        // Changing the list alone must have no effect: the new entry would count only with OK, and
        // the dialog is rejected.
        choices->setCurrentIndex(1);
        dialog.reject();
    });
    EXPECT_EQ(item->followType(), DesignViewSPLPosition::FollowNever) << "cancelled";
}

TEST_F(SplPositionTest, SelectionMovesTheSectionAsTheFollowModeSays)
{
    auto* array = new LineArray();
    model.addArray(array);
    array->setHangPoint({4000.0f, 2000.0f, 8000.0f});
    array->setAimAngle(0.3f);
    auto* floor = new QuadSurface();
    floor->setCorners(Plane3D({1000, 1000, 0}, {1000, 3000, 0}, {5000, 3000, 0}, {5000, 1000, 0}));
    venue->addSurface(floor);
    SelectionManager* selection = SelectionManager::instance();

    const Point3D start(500.0f, 600.0f, 0.0f);
    position->setPosition(start, 0.1f);
    // In this mode neither the array nor the floor may move the section from its starting point.
    item->setFollowType(DesignViewSPLPosition::FollowNever);
    selection->select(array, false);
    selection->select(floor, false);
    EXPECT_EQ(position->position(), start);
    EXPECT_FLOAT_EQ(position->rotXY(), 0.1f);
    // Selecting the venue puts the section back to the origin with no turn, even in the mode that
    // follows nothing.
    selection->select(venue, false);
    EXPECT_EQ(position->position(), Point3D());
    EXPECT_FLOAT_EQ(position->rotXY(), 0.0f);
    EXPECT_FLOAT_EQ(view.slicePoint().x, 0.0f);

    item->setFollowType(DesignViewSPLPosition::FollowArray);
    selection->select(array, false);
    EXPECT_EQ(position->position(), array->hangPoint(true));
    // The array gives both parts of the section: its hang point becomes the position and its aim
    // angle the turn.
    EXPECT_FLOAT_EQ(position->rotXY(), 0.3f);
    EXPECT_FLOAT_EQ(view.sliceAngle(), 0.3f);
    selection->select(floor, false);
    EXPECT_EQ(position->position(), array->hangPoint(true)) << "surfaces are not followed";

    item->setFollowType(DesignViewSPLPosition::FollowSurface);
    // The floor is still selected from the step above. Clearing the selection first makes choosing
    // it a change that the marker can react to.
    selection->select(nullptr, false);
    selection->select(floor, false);
    // The middle of edge 0-1, turned along the segment to the middle of edge 2-3.
    const Line3D middle = floor->polygon().midSegment01to23();
    // With these corners the segment runs from (1000, 2000) to (5000, 2000), so the expected turn
    // is atan2(0, 4000) = 0. The 0.3 left by the array must be gone, and the boxes read 1.0 and
    // 2.0 metres.
    EXPECT_EQ(position->position(), middle.start);
    EXPECT_NEAR(position->rotXY(), std::atan2(middle.end.y - middle.start.y, middle.end.x - middle.start.x), 1e-6f);
    EXPECT_FLOAT_EQ(view.slicePoint().x, middle.start.x);
    EXPECT_FLOAT_EQ(view.slicePoint().y, middle.start.y);
    EXPECT_DOUBLE_EQ(item->xBox()->value(), 1.0);
    EXPECT_DOUBLE_EQ(item->yBox()->value(), 2.0);

    // An archive's update method outside the four changes nothing.
    item->setUpdateMethod(7);
    EXPECT_EQ(item->followType(), DesignViewSPLPosition::FollowSurface);
    // These numbers are not the positions in the dialog's list: 3 means either an array or a
    // surface here, while entry 3 of the list is "Never Update".
    item->setUpdateMethod(3);
    EXPECT_EQ(item->modeButton()->text(), QStringLiteral("Sel Any"));
}

TEST_F(SplPositionTest, EachViewShowsItsRowsAndHidingKeepsTheButtons)
{
    // What one view mode shows while the panel is open. Hiding the panel takes away the three rows
    // but not the buttons, so that column is compared without regard to hidden.
    struct Case
    {
        int mode;
        bool x, y, angle, buttons;
    };
    const Case cases[] = {
        {ViewMode::Slice, true, true, true, true},    {ViewMode::Front, true, false, false, true},
        {ViewMode::Side, false, true, false, true},   {ViewMode::Top, false, false, false, false},
        {ViewMode::Free, false, false, false, false},
    };
    for (bool hidden : {false, true}) {
        if (hidden)
            QTest::mouseClick(item->toggleButton(), Qt::LeftButton);
        EXPECT_EQ(item->isPanelHidden(), hidden);
        for (const Case& c : cases) {
            view.setViewMode(c.mode);
            view.frame();
            EXPECT_EQ(item->xBox()->isVisible(), c.x && !hidden) << c.mode;
            EXPECT_EQ(item->xLabel()->isVisible(), c.x && !hidden) << c.mode;
            EXPECT_EQ(item->yBox()->isVisible(), c.y && !hidden) << c.mode;
            EXPECT_EQ(item->yLabel()->isVisible(), c.y && !hidden) << c.mode;
            EXPECT_EQ(item->angleBox()->isVisible(), c.angle && !hidden) << c.mode;
            EXPECT_EQ(item->modeButton()->isVisible(), c.buttons) << c.mode;
            EXPECT_EQ(item->toggleButton()->isVisible(), c.buttons) << c.mode;
        }
    }
    QTest::mouseClick(item->toggleButton(), Qt::LeftButton);
    EXPECT_FALSE(item->isPanelHidden());

    // The rows stand under the buttons at the top right, each label beside its box.
    view.setViewMode(ViewMode::Slice);
    view.frame();
    const QRect toggle = item->toggleButton()->geometry();
    const QRect mode = item->modeButton()->geometry();
    const QRect x = item->xBox()->geometry();
    const QRect y = item->yBox()->geometry();
    const QRect angle = item->angleBox()->geometry();
    // QRect::right() is the last column inside the rectangle, so + 1 gives the edge where a
    // neighbour can start. In a view 800 wide the toggle button's last column is 759, which leaves
    // 40 free.
    EXPECT_EQ(toggle.right() + 1, view.width() - 40);
    EXPECT_EQ(toggle.width(), toggle.height());
    EXPECT_EQ(mode.right() + 1, toggle.left());
    EXPECT_EQ(x.top(), toggle.top() + mode.height());
    EXPECT_EQ(y.top(), x.bottom() + 1);
    EXPECT_EQ(angle.top(), y.bottom() + 1);
    EXPECT_EQ(x.right(), toggle.right());
    EXPECT_EQ(item->xLabel()->geometry().right() + 1, x.left());
    EXPECT_EQ(item->yLabel()->geometry().right() + 1, y.left());
    // The box must be wide enough for a long reading in feet, whose suffix takes more room than
    // that of metres.
    EXPECT_GE(x.width(), item->xBox()->fontMetrics().horizontalAdvance(QStringLiteral("50000.0ft")));
}

TEST_F(SplPositionTest, TheFollowModeIsKeptFromOneMarkerToTheNext)
{
    item->setFollowType(DesignViewSPLPosition::FollowSurface);
    view.removeItem(item);
    // Taking the marker out of the view writes its mode to the settings; 2 is the stored number
    // for following surfaces, though the dialog lists that mode at index 1.
    EXPECT_EQ(WorkspaceSettings::instance()->value(QStringLiteral("splYFollowType")).toInt(), 2);
    // The fixture's pointer moves on to the new marker, which must pick up the stored mode by
    // itself, button text included.
    item = new DesignViewSPLPosition(&view, position);
    view.addItem(item);
    EXPECT_EQ(item->followType(), DesignViewSPLPosition::FollowSurface);
    EXPECT_EQ(item->modeButton()->text(), QStringLiteral("Sel Surface"));
}

TEST_F(SplPositionTest, TheViewsSectionFollowsTheNode)
{
    position->setPosition({3000.0f, -2000.0f, 0.0f}, 0.25f);
    EXPECT_FLOAT_EQ(view.slicePoint().x, 3000.0f);
    EXPECT_FLOAT_EQ(view.slicePoint().y, -2000.0f);
    EXPECT_FLOAT_EQ(view.sliceAngle(), 0.25f);
    // 0.25 radians are about 14.32 degrees; the tolerance of 0.05 allows for a box that shows
    // tenths.
    EXPECT_NEAR(item->angleBox()->value(), double(toDisplayAngle(0.25f)), 0.05);
    EXPECT_DOUBLE_EQ(item->xBox()->value(), 3.0);
    view.setViewMode(ViewMode::Side);
    // Changing the view mode turns only what the view shows. The node keeps its 0.25, unlike when
    // a position is typed in the side view, so the turn is back with the slice view.
    EXPECT_FLOAT_EQ(view.sliceAngle(), 0.0f) << "only the slice view is turned";
    view.setViewMode(ViewMode::Slice);
    EXPECT_FLOAT_EQ(view.sliceAngle(), 0.25f);
}

} // namespace
} // namespace zok::testing
