/*
 * Checks the rows of quad surfaces against the surfaces behind them. Edits come in through the
 * tree, as typing and clicks, or straight through the view model's setters; the tests then read
 * the surfaces and count the notices that reached a listener. Rows speak metres, percent and
 * degrees while surfaces hold millimetres and fractions, so 1.2 typed is 1200 stored. The
 * measurementType setting decides which position rows appear, which is why it is set before those
 * rows are read, and the laser tests add an eye height from which distances are measured.
 */
#include "shell/properties/tests/PropertyEditorFixture.h"

#include "core/Units.h"
#include "model/LoadErrors.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "shell/properties/QuadSurfaceViewModelObject.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zok::testing {
namespace {

// Millimetres, like the surfaces' coordinates, and stored in the setting without conversion.
constexpr float eyeHeight = 1700.0f;

class QuadSurfaceRows : public PropertyEditorFixture
{
protected:
    QuadSurface* addSurface(double earHeight, bool audience = true)
    {
        auto* surface = new QuadSurface();
        surface->setEarHeight(earHeight);
        surface->setAudience(audience);
        model.venue()->addSurface(surface);
        return surface;
    }

    void useMode(const char* mode) { useSetting("measurementType", mode); }

    // Looked up on every call, since a new selection or setting builds the rows anew; null if the
    // view model is of another kind.
    QuadSurfaceViewModelObject* rows() const { return qobject_cast<QuadSurfaceViewModelObject*>(viewModel()); }
};

TEST_F(QuadSurfaceRows, SeveralSurfacesShareTheirFlagsAndEarHeightsAndTheLeadKeepsItsPriority)
{
    useMode("polar");
    QuadSurface* floor = addSurface(0.0);
    QuadSurface* raised = addSurface(1200.0);
    // The selection is held in address order: the first address leads.
    QuadSurface* lead = std::min(floor, raised, std::less<QuadSurface*>());
    QuadSurface* other = lead == floor ? raised : floor;
    other->setAudiencePriority(0.5);
    show({floor, raised});
    ASSERT_NE(rows(), nullptr);
    EXPECT_EQ(shownTopLevelLabels(), (QStringList{"Audience", "Ear Height", "Hidden", "Locked", "Priority Factor"}));
    EXPECT_EQ(value("Ear Height"), "<values differ>");
    // Differing heights read as 0.0 whichever surface leads; the raised one alone would give 1.2.
    EXPECT_EQ(rows()->earHeight(), 0.0);
    // One of the two heights is 0, hence partly checked; 1200 is near neither 1066 (seated) nor
    // 1524 (standing).
    EXPECT_EQ(rows()->floor(), Qt::PartiallyChecked);
    EXPECT_EQ(rows()->seated(), Qt::Unchecked);
    EXPECT_EQ(rows()->standing(), Qt::Unchecked);
    EXPECT_EQ(rows()->audience(), Qt::Checked);
    picture("property-editor-quad-surfaces");

    EXPECT_EQ(value("Priority Factor"), "100%");
    type("Priority Factor", "80");
    EXPECT_EQ(lead->audiencePriority(), 0.8);
    EXPECT_EQ(other->audiencePriority(), 0.5);
    NoticeRecorder leadNotices(*lead);
    rows()->setPriorityFactor(75);
    EXPECT_EQ(leadNotices.undoable(), 1);
    // The same value, zero and a negative one are dropped without a notice, so the count stays at
    // 1.
    rows()->setPriorityFactor(75);
    rows()->setPriorityFactor(0);
    rows()->setPriorityFactor(-20);
    EXPECT_EQ(lead->audiencePriority(), 0.75) << "no priority of nothing";
    EXPECT_EQ(leadNotices.undoable(), 1);

    // Hiding is quiet; the same flag again sends nothing.
    clickValue("Hidden");
    EXPECT_TRUE(lead->isHidden() && other->isHidden());
    rows()->setHidden(Qt::Checked);
    EXPECT_EQ(leadNotices.quiet(), 1);

    type("Ear Height", "1.2");
    EXPECT_EQ(lead->earHeight(), 1200.0);
    refresh();
    EXPECT_EQ(value("Ear Height"), "1.2m");
    rows()->setEarHeight(250.0);
    EXPECT_EQ(other->earHeight(), 100000.0) << "held within 100 m";
}

TEST_F(QuadSurfaceRows, ASurfaceWithoutAudienceHasItsEarsOnTheFloor)
{
    // 1524 is the standing height, so it is the missing audience flag, not the number, that checks
    // Floor and leaves Standing unchecked.
    QuadSurface* stage = addSurface(1524.0, false);
    show({stage});
    EXPECT_EQ(rows()->floor(), Qt::Checked);
    EXPECT_EQ(rows()->standing(), Qt::Unchecked);
    EXPECT_TRUE(row("Ear Height")->isHidden());
    EXPECT_FALSE(enabled("Priority Factor")) << "only audiences are weighed";
}

TEST_F(QuadSurfaceRows, CheckingSeatedSetsItsHeightExactlyWhereItWasNear)
{
    // Half a millimetre off the seated height of 1066 still reads as seated; the other surface at
    // 0 makes the box partly checked.
    QuadSurface* near = addSurface(1066.5);
    QuadSurface* floor = addSurface(0.0);
    show({near, floor});
    EXPECT_EQ(rows()->seated(), Qt::PartiallyChecked);
    NoticeRecorder notices(*model.venue());
    clickValue("Seated");
    EXPECT_EQ(near->earHeight(), 1066.0);
    EXPECT_EQ(floor->earHeight(), 1066.0);
    EXPECT_EQ(notices.undoable(), 2);
    refresh();
    EXPECT_EQ(rows()->seated(), Qt::Checked);
    EXPECT_EQ(value("Ear Height"), "1.1m");

    rows()->setSeated(Qt::Checked);
    rows()->setFloor(Qt::Unchecked);
    EXPECT_EQ(notices.undoable(), 2) << "unchecking sets nothing, nor does the height held";
}

TEST_F(QuadSurfaceRows, LockedSurfacesKeepTheirEarHeightAndTheirLockStaysEditable)
{
    QuadSurface* free = addSurface(0.0);
    QuadSurface* locked = addSurface(0.0);
    locked->setMovementLocked(true);
    show({free, locked});
    // A setter passes over the locked surface and still writes to the free one; it does not refuse
    // the whole selection.
    rows()->setEarHeight(1.5);
    EXPECT_EQ(free->earHeight(), 1500.0);
    EXPECT_EQ(locked->earHeight(), 0.0);
    rows()->setStanding(Qt::Checked);
    EXPECT_EQ(free->earHeight(), 1524.0);
    EXPECT_EQ(locked->earHeight(), 0.0);

    for (const char* label : {"Audience", "Ear Height", "Seated", "Priority Factor"})
        EXPECT_FALSE(enabled(label)) << label;
    EXPECT_TRUE(enabled("Locked"));
    EXPECT_TRUE(enabled("Hidden"));
    picture("property-editor-quad-surfaces-locked");
    NoticeRecorder notices(*model.venue());
    // Locks the free surface and repeats the lock on the other: two notices, whereas an unchanged
    // Hidden flag sends none.
    rows()->setLocked(Qt::Checked);
    EXPECT_EQ(notices.quiet(), 2) << "the lock notifies even when it stays";

    settings->setValue("globalLock", true);
    // enabled() is also false for a missing row, so row() is asked too, or a rebuild under way
    // could end the wait early.
    ASSERT_TRUE(runEventLoopUntil([this] { return row("Locked") && !enabled("Locked"); }, 2000));
    settings->setValue("globalLock", false);
    model.venue()->setMovementLocked(true);
    show({free});
    EXPECT_FALSE(enabled("Locked")) << "a locked venue holds its surfaces";
}

TEST_F(QuadSurfaceRows, TheStartMovesTheSurfaceInPolarModeAndItsFrontEdgeOtherwise)
{
    struct Case
    {
        const char* mode;
        // Where the rear edge's midpoint ends up once the front is moved from x = 0 to 2000:
        // carried along to 12000 in polar mode, left at 10000 in the others.
        float rearX;
        QStringList shown;
    };
    const Case cases[] = {
        {"polar", 12000.0f, {"Start", "Length", "Inclination Angle"}},
        {"cartesian", 10000.0f, {"Start", "End"}},
        {"0", 10000.0f, {"Start"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        useMode(c.mode);
        QuadSurface* surface = addSurface(0.0);
        show({surface});
        // shown() is false for a hidden row and for one that does not exist, so either passes for
        // the labels a mode leaves out.
        for (const char* label : {"Start", "Length", "Inclination Angle", "End", "Laser Measurements"})
            EXPECT_EQ(shown(label), c.shown.contains(label)) << label;
        for (const char* label : {"x", "y", "z"})
            EXPECT_TRUE(shown(label)) << label;
        picture(QStringLiteral("property-editor-quad-surface-%1").arg(c.mode));
        type("x", "2");
        EXPECT_EQ(surface->edgeMidpoint01().x, 2000.0f);
        EXPECT_EQ(surface->edgeMidpoint23().x, c.rearX);
    }
    QuadSurface* surface = addSurface(0.0);
    useMode("cartesian");
    show({surface});
    // The trailing space makes this the End point's y; row() finds a label only when it is unique.
    type("y ", "1");
    EXPECT_LT((surface->edgeMidpoint23() - Point3D(10000.0f, 1000.0f, 0.0f)).length(), 0.01f);
    EXPECT_EQ(surface->edgeMidpoint01(), Point3D(0.0f, 0.0f, 0.0f));
}

class LaserRows : public QuadSurfaceRows
{
protected:
    void SetUp() override
    {
        QuadSurfaceRows::SetUp();
        useMode("laser");
        useSetting("eyeHeight", eyeHeight);
        surface = addSurface(0.0);
        // The front edge's midpoint is (10000, 0, 1700), level with the eye and 10 m straight
        // ahead, so distance, angle and rotation start at 10, 0 and 0.
        surface->setCorners(Plane3D({10000, -4000, 1700}, {10000, 4000, 1700}, {20000, 4000, 1700},
                                    {20000, -4000, 1700}));
        show({surface});
    }

    Point3D front() const { return surface->edgeMidpoint01(); }

    QuadSurface* surface = nullptr;
};

TEST_F(LaserRows, DistancesAndAnglesAreMeasuredFromTheEyeAndTheTextFromTheOrigin)
{
    EXPECT_EQ(value("Distance"), "10.0m");
    EXPECT_EQ(value("Angle"), "0.0°");
    EXPECT_EQ(value("Rotation"), "0.0°");
    // Seen from the origin the point is √(10000² + 1700²) ≈ 10143.5 mm away, against 10000 mm from
    // the eye.
    const QString text = QStringLiteral("(%1, %2, %3)")
                             .arg(formatLength(10143.5f, 1), formatAngle(fromDisplayAngle(9.5f), 1),
                                  formatAngle(0.0f, 1));
    EXPECT_EQ(text, "(10.1m, 9.5°, 0.0°)");
    EXPECT_EQ(value("Laser Measurements"), text);
    EXPECT_EQ(value("Start "), text);
    EXPECT_FALSE(shown("Start"));
    // Wide enough for the measurements' texts.
    dock->resize(440, 560);
    QApplication::processEvents();
    picture("property-editor-quad-surface-laser");

    // Turned about the vertical axis, then raised: distance and direction stay.
    type("Rotation", "30");
    EXPECT_NEAR(std::atan2(front().y, front().x), M_PI / 6, 1e-5);
    rows()->setStartAngle(45.0);
    EXPECT_NEAR(rows()->startAngle(), 45.0, 1e-3);
    EXPECT_NEAR(rows()->startRotation(), 30.0, 1e-3);
    EXPECT_NEAR(rows()->startDistance(), 10.0, 1e-4);

    rows()->setStartAngle(135.0);
    EXPECT_EQ(rows()->startAngle(), toDisplayAngle(float(M_PI / 2))) << "held at upright";
    EXPECT_NEAR(rows()->startDistance(), 10.0, 1e-4);

    // Just short of upright reads upright.
    const float shortOf = float(M_PI / 2) - 0.0005f;
    // cos(shortOf) is about 0.0005, which puts the point 5 mm off the vertical through the eye;
    // the angle snaps to upright exactly.
    surface->setStartPoint({10000.0f * std::cos(shortOf), 0.0f, eyeHeight + 10000.0f * std::sin(shortOf)});
    EXPECT_EQ(rows()->startAngle(), toDisplayAngle(float(M_PI / 2)));
}

TEST_F(LaserRows, APointAtTheEyeGoesStraightAheadAndTheEyeHeightIsASettingAlone)
{
    // At the eye the distance is 0 and no direction is defined, so the new distance is laid along
    // the x axis: 3 m gives x = 3000.
    surface->setStartPoint({0.0f, 0.0f, eyeHeight});
    ASSERT_EQ(front(), Point3D(0.0f, 0.0f, eyeHeight));
    rows()->setStartDistance(3.0);
    EXPECT_EQ(front(), Point3D(3000.0f, 0.0f, eyeHeight));
    refresh();
    EXPECT_EQ(value("Distance"), "3.0m");

    NoticeRecorder notices(*surface);
    type("Eye Height", "0");
    EXPECT_EQ(settings->value("eyeHeight").toFloat(), 0.0f);
    EXPECT_TRUE(notices.notices.empty());
    // With the eye at 0 the unmoved point lies √(3000² + 1700²) ≈ 3448 mm away; the setting's
    // change takes its way round the event loop, hence the wait.
    ASSERT_TRUE(runEventLoopUntil([this] { return value("Distance") == "3.4m"; }, 2000)) << value("Distance").toStdString();
    EXPECT_EQ(front(), Point3D(3000.0f, 0.0f, eyeHeight));
}

TEST_F(QuadSurfaceRows, TurningKeepsTheCentreAndTheFacing)
{
    struct Case
    {
        const char* name;
        float inclination;
    };
    for (const Case& c : {Case{"level", 0.0f}, Case{"tilted", 0.35f}, Case{"upright", float(M_PI / 2)}}) {
        SCOPED_TRACE(c.name);
        QuadSurface* surface = addSurface(0.0);
        // The default corners wound the other way round face down.
        surface->setCorners(Plane3D({0, 4000, 0}, {0, -4000, 0}, {10000, -4000, 0}, {10000, 4000, 0}));
        surface->setInclination(c.inclination);
        ASSERT_LT(surface->polygon().normal().z, 0.0f);
        const Point3D centre = surface->polygon().center();
        show({surface});
        const double before = rows()->rotationAngle();
        NoticeRecorder notices(*surface);
        rows()->setRotationAngle(before + 30.0);
        EXPECT_NEAR(rows()->rotationAngle(), before + 30.0, 0.05);
        EXPECT_LT(surface->polygon().normal().z, 0.0f);
        EXPECT_LT((surface->polygon().center() - centre).length(), 0.5f);
        EXPECT_EQ(notices.undoable(), 1);
    }
}

TEST_F(QuadSurfaceRows, TheLeastPriorityGrowsAsTheSurfaceShortensAndStaysDefinedWithoutLength)
{
    QuadSurface* surface = addSurface(0.0);
    show({surface});
    // The default surface is 10 m long and may go down to 0%; at 0.5 m the least is 1%.
    EXPECT_EQ(rows()->priorityMinimum(), 0);
    surface->setLength(500.0f);
    EXPECT_EQ(rows()->priorityMinimum(), 1);

    // A file may hold a quad without length: every row still reads a number.
    auto element = surface->toXml();
    // The length runs along x, so zeroing x on every point leaves a quad with width and no length.
    for (auto* point = element->getChildByName("point"); point; point = point->getNextElementWithTagName("point"))
        point->setAttribute("x", 0);
    LoadErrors errors;
    surface->fromXml(element.get(), QStringLiteral("2"), errors);
    ASSERT_EQ(surface->length(), 0.0f);
    EXPECT_EQ(rows()->priorityMinimum(), 0);
    for (const QMetaProperty& property : rows()->properties()) {
        // Dividing by the zero length would show up as infinity or NaN, which the rows of other
        // types cannot hold.
        if (property.userType() == QMetaType::Double) {
            EXPECT_TRUE(std::isfinite(property.read(rows()).toDouble())) << property.name();
        }
    }
}

} // namespace
} // namespace zok::testing
