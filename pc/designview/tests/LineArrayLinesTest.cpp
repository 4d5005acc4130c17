/*
 * Checks where the four coverage lines of an array start, at which angle they run and what they
 * end on, along with the helpers that find the nearest surface and wrap an angle. Most tests
 * follow one path: add an array, make its item, select the array, then read the lines, because an
 * item computes nothing before its array is selected. The expected starting points come from
 * frontEdges of a cabinet, so they follow the array's geometry instead of fixed numbers.
 */
#include "LineArrayItemFixture.h"

#include "designview/DesignViewLineArrayPrivate.h"

#include "model/LineArrayGroup.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zok::testing {
namespace {

using Line = DesignViewLineArray;

class LineArrayLines : public LineArrayItemTest
{
protected:
    // Drops every product but the ones named, as when a project meets a library that
    // lacks some, and has the array rebuilt.
    void keepOnly(std::initializer_list<const char*> idents, LineArray* array)
    {
        // The whole library goes, and the named products are added anew as plain steerable boxes
        // with default coverage and no joints. The array keeps its items, which now may name
        // products the library does not have, and learns of it through the notice that follows.
        DefinitionLibrary::deleteInstance();
        for (const char* ident : idents)
            addBox(QLatin1String(ident), {}, false, true, {hangMode("hang", false, 0)}, {});
        array->notifyChanged(false, true);
        runEventLoopFor(0);
    }

    // The tolerance, half a millimetre by default, applies to each coordinate by itself.
    static void expectPointNear(const Point3D& actual, const Point3D& expected, float tolerance = 0.5f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }
};

TEST_F(LineArrayLines, AOneCabinetArrayStartsAllFourLinesOnItsFrontFaceAndOnlyTheLowerOneMeetsTheFloor)
{
    LineArray* array = addArray({"BOX"});
    DesignViewLineArray* item = makeItem(array);
    EXPECT_FALSE(item->fullRangePresent()) << "nothing is computed for an array nobody selected";

    select(array);
    ASSERT_TRUE(item->fullRangePresent());
    const FrontEdges edges = frontEdges(*array->firstItem());
    expectPointNear(item->coverageLine(Line::UpperLine).start, edges.upper);
    expectPointNear(item->coverageLine(Line::LowerLine).start, edges.lower);
    expectPointNear(item->coverageLine(Line::PositiveHorizontalLine).start, edges.positiveSide);
    expectPointNear(item->coverageLine(Line::NegativeHorizontalLine).start, edges.negativeSide);
    EXPECT_GT(edges.upper.z, edges.lower.z);
    EXPECT_NEAR(edges.positiveSide.z, edges.negativeSide.z, 0.5f);

    const Line3D lower = item->coverageLine(Line::LowerLine);
    // From a little under 6 m, a fall of 0.2 rad reaches the ground less than 30 m ahead, well
    // before the floor ends at 50 m.
    EXPECT_TRUE(item->coverageLineHits(Line::LowerLine));
    EXPECT_NEAR(lower.end.z, 0.0f, 0.5f);
    EXPECT_NEAR(elevationOf(lower), -0.2f, 1e-4f);
    EXPECT_NEAR(elevationOf(item->coverageLine(Line::UpperLine)), 0.1f, 1e-4f);
    EXPECT_NEAR(azimuthOf(item->coverageLine(Line::PositiveHorizontalLine)), 0.7f, 1e-4f);
    EXPECT_NEAR(azimuthOf(item->coverageLine(Line::NegativeHorizontalLine)), -0.7f, 1e-4f);
    // A line that meets nothing is not dropped: it is drawn out to a length of 1e6, which is 1 km,
    // and reported as no hit.
    for (int line : {Line::UpperLine, Line::PositiveHorizontalLine, Line::NegativeHorizontalLine}) {
        EXPECT_FALSE(item->coverageLineHits(line)) << line;
        EXPECT_NEAR(item->coverageLine(line).direction().length(), 1e6f, 1.0f) << line;
    }

    addWall();
    // The array is not selected again; running the event loop must be enough for the item to take
    // up the new wall.
    runEventLoopFor(0);
    for (int line = 0; line < Line::coverageLineCount; ++line)
        EXPECT_TRUE(item->coverageLineHits(line)) << "a new surface is met by line " << line;
    EXPECT_NEAR(item->coverageLine(Line::UpperLine).end.x, 40000.0f, 0.5f);
}

TEST_F(LineArrayLines, TheNearestSurfaceWinsAndOfEqualOnesTheFirstListed)
{
    QuadSurface far, near, same;
    far.setCorners(Plane3D({20000, -1000, -1000}, {20000, -1000, 1000}, {20000, 1000, 1000}, {20000, 1000, -1000}));
    near.setCorners(Plane3D({10000, -1000, -1000}, {10000, -1000, 1000}, {10000, 1000, 1000}, {10000, 1000, -1000}));
    // This surface has the corners of the near one in the opposite sense, so both lie in one plane
    // but their normals differ. The hit point would be the same for either, and only the normal
    // tells which one was taken.
    same.setCorners(Plane3D({10000, 1000, -1000}, {10000, 1000, 1000}, {10000, -1000, 1000}, {10000, -1000, -1000}));
    const Line3D ray(Point3D(0, 0, 0), Point3D(1e6f, 0, 0));
    Point3D point, normal;
    // The far surface is listed first on purpose: distance decides before the order of the list
    // does.
    ASSERT_TRUE(nearestSurfaceHit({&far, &near}, ray, point, normal));
    EXPECT_FLOAT_EQ(point.x, 10000.0f);
    ASSERT_TRUE(nearestSurfaceHit({&near, &same}, ray, point, normal));
    EXPECT_EQ(normal, near.polygon().normal());
    ASSERT_TRUE(nearestSurfaceHit({&same, &near}, ray, point, normal));
    EXPECT_EQ(normal, same.polygon().normal());
    EXPECT_NE(near.polygon().normal(), same.polygon().normal());

    EXPECT_FALSE(nearestSurfaceHit({&near}, Line3D(Point3D(0, 0, 0), Point3D(5000, 0, 0)), point, normal))
        << "a surface beyond the ray's end is not met";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An end that is not a number must give no hit, instead of a point made of such values.
    EXPECT_FALSE(nearestSurfaceHit({&near}, Line3D(Point3D(0, 0, 0), Point3D(nan, 0, 0)), point, normal));
}

TEST_F(LineArrayLines, ASubwooferInTheMiddleGivesWayToTheFirstFullRangeCabinet)
{
    LineArray* array = addArray({"SUB", "SUB", "BOX"});
    DesignViewLineArray* item = makeItem(array);
    select(array);
    // The middle one of the three cabinets, item 1, is a subwoofer, so the side lines move to item
    // 2, the first full-range one. The upper line starts there as well, although two cabinets hang
    // above it.
    const FrontEdges box = frontEdges(*array->itemAt(2));
    expectPointNear(item->coverageLine(Line::PositiveHorizontalLine).start, box.positiveSide);
    expectPointNear(item->coverageLine(Line::NegativeHorizontalLine).start, box.negativeSide);
    expectPointNear(item->coverageLine(Line::UpperLine).start, box.upper);
}

TEST_F(LineArrayLines, PositiveLimitsThatAreAllNegativeLeaveTheSmallestPositiveFloat)
{
    LineArray* array = addArray({"NEG"});
    DesignViewLineArray* item = makeItem(array);
    select(array);
    // The largest positive limit is sought from the smallest normal positive float upwards, so the
    // box's -0.3 never replaces that start value. The comparison is exact because the value is
    // passed through unchanged. The negative limit is below zero as expected and comes out as the
    // box gives it.
    EXPECT_EQ(item->positiveLimit(), 1.17549435e-38f);
    EXPECT_FLOAT_EQ(item->negativeLimit(), -0.9f);
}

TEST_F(LineArrayLines, AStackOfUprightCabinetsStartsItsUpperLineAtTheLowerEdgeAndAnInvertedOneDoesNot)
{
    for (const char* style : {"stack", "stack inverted"}) {
        LineArray* array = addArray({"BOX"});
        // The style is changed before the item is made, so the item meets the array already
        // stacked. The array of the first round stays in the document, but selecting the second
        // one replaces the selection.
        array->firstItem()->hangStyle()->setStyle(QLatin1String(style));
        ASSERT_TRUE(array->isGroundStacked());
        DesignViewLineArray* item = makeItem(array);
        select(array);
        const FrontEdges edges = frontEdges(*array->firstItem());
        const bool upright = !array->isItemInverted(array->firstItem());
        // On an upright stack the two edges swap roles: the upper line starts at the edge called
        // lower, and the lower line at the one called upper. Turning the cabinets over undoes the
        // swap.
        expectPointNear(item->coverageLine(Line::UpperLine).start, upright ? edges.lower : edges.upper);
        expectPointNear(item->coverageLine(Line::LowerLine).start, upright ? edges.upper : edges.lower);
        // This ties each style to its branch; otherwise both rounds could take the same one and
        // still pass.
        EXPECT_EQ(upright, std::string(style) == "stack") << style;
    }
}

TEST_F(LineArrayLines, ACabinetMissingFromTheLibraryGivesNoLinesAtAll)
{
    LineArray* array = addArray({"STEER", "STEER"});
    DesignViewLineArray* item = makeItem(array);
    select(array);
    // The lines are shown to exist first, so their absence further down is due to the changed
    // library.
    ASSERT_EQ(item->aimingLines().size(), 3u);
    ASSERT_TRUE(item->hasCoverageLine(Line::UpperLine));

    // Only "BOX" comes back, which leaves both "STEER" cabinets without a definition.
    keepOnly({"BOX"}, array);
    EXPECT_TRUE(item->fullRangePresent()) << "a cabinet with a speaker of unknown product counts as full range";
    for (int line = 0; line < Line::coverageLineCount; ++line)
        EXPECT_FALSE(item->hasCoverageLine(line)) << "no angle tells where line " << line << " runs";
    EXPECT_TRUE(item->aimingLines().empty());
}

TEST_F(LineArrayLines, ATurnIsWrappedIntoAHalfTurnEitherWayAndWhatIsNoNumberStays)
{
    EXPECT_FLOAT_EQ(wrap(1.0f), 1.0f);
    EXPECT_NEAR(wrap(-4.0f), -4.0f + 6.2831855f, 1e-6f);
    EXPECT_NEAR(wrap(7.0f), 7.0f - 6.2831855f, 1e-6f);
    // More than one full turn may have to come off: 20 less three turns is about 1.15.
    EXPECT_NEAR(wrap(20.0f), 20.0f - 3.0f * 6.2831855f, 1e-5f);
    // At 1e30 neighbouring floats lie much further apart than a full turn, so taking off one turn
    // at a time would leave the value unchanged and never finish.
    const float huge = wrap(1e30f);
    EXPECT_TRUE(std::fabs(huge) <= 3.1415927f) << "a huge angle ends, and in range";
    EXPECT_TRUE(std::isnan(wrap(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(wrap(std::numeric_limits<float>::infinity()), std::numeric_limits<float>::infinity());

    // The float nearest to a right angle is slightly larger than the exact one, so comparing it
    // with a limit of higher precision would already count it as beyond.
    EXPECT_FALSE(LineArray::isBeyondVertical(1.5707964f)) << "a right angle still stands upright";
    EXPECT_FALSE(LineArray::isBeyondVertical(-1.5707964f));
    EXPECT_TRUE(LineArray::isBeyondVertical(1.5708f));
    EXPECT_TRUE(LineArray::isBeyondVertical(-1.5708f));
}

TEST_F(LineArrayLines, ColumnsOfAGroupIgnoreTheCoverageLinesSetting)
{
    LineArray* single = addArray({"BOX"});
    auto* group = new LineArrayGroup();
    auto* column = new LineArray();
    fill(*column, {"BOX"});
    ASSERT_TRUE(group->addColumn(column));
    model->addArray(group);
    DesignViewLineArray* plain = makeItem(single);
    DesignViewLineArray* inGroup = makeItem(column);
    EXPECT_TRUE(plain->coverageLinesWanted());
    // The column's state is only recorded, not expected to be on or off; what matters is that
    // neither change of the setting moves it.
    const bool columnState = inGroup->coverageLinesWanted();

    changeSetting(plain, "coverageLines", false);
    // changeSetting calls just the plain item, so the column's item is called here by hand;
    // without this its state would stay the same for the wrong reason.
    inGroup->changeListenerCallback(WorkspaceSettings::instance());
    EXPECT_FALSE(plain->coverageLinesWanted());
    EXPECT_EQ(inGroup->coverageLinesWanted(), columnState);
    changeSetting(plain, "coverageLines", true);
    inGroup->changeListenerCallback(WorkspaceSettings::instance());
    EXPECT_TRUE(plain->coverageLinesWanted());
    EXPECT_EQ(inGroup->coverageLinesWanted(), columnState);

    // The group is the selected node, so the column's item must find its selection through the
    // group while not being in the selection itself.
    select(group);
    EXPECT_TRUE(inGroup->isArraySelected()) << "a column counts as selected with its group";
    EXPECT_FALSE(inGroup->isInSelection());
}

} // namespace
} // namespace zok::testing
