/*
 * Covers how the columns of a LineArrayGroup are joined side by side, laid out in a grid, labelled
 * and turned against each other. Each column product carries connection records, giving bearing,
 * distance and angle to a neighbour, and the group derives neighbours, free sides and hang points
 * from them. Tests either attach columns through those records or add them unattached and place
 * them by hand, which allows arrangements that attaching would refuse. Bearings and aims are in
 * radians, with a quarter turn pointing to the right. A column that no group has taken in is
 * deleted by the test that made it.
 */
#include "core/Units.h"
#include "model/Equalizer.h"
#include "model/tests/GroupFixture.h"
#include "model/tests/VenueTestSupport.h"

#include <cmath>
#include <set>

namespace zok::testing {
namespace {

// Narrowed to float once here, because aims and hang points are float while the records keep their
// bearings in double.
constexpr float quarter = float(GroupProducts::quarter);

class ColumnAttachment : public GroupFixture
{
};

class ColumnGridLayout : public GroupFixture
{
protected:
    // A multiset keeps duplicates, so comparing it with columnSet fails both when the grid drops a
    // column and when it places one twice. Empty cells are skipped.
    static std::multiset<const LineArray*> gridColumns(const ColumnGrid& grid)
    {
        std::multiset<const LineArray*> placed;
        for (const auto& row : grid)
            for (const LineArray* cell : row)
                if (cell)
                    placed.insert(cell);
        return placed;
    }

    static std::multiset<const LineArray*> columnSet(const LineArrayGroup& group)
    {
        // The list is held in a local so that both iterators below come from one and the same
        // vector.
        const std::vector<LineArray*> columns = group.columns();
        return {columns.begin(), columns.end()};
    }
};

class ColumnConnectionAngle : public GroupFixture
{
protected:
    // Columns added where they stand, without attaching.
    static LineArray* placeColumn(LineArrayGroup& group, const char* product, const Point3D& hang, float aim)
    {
        LineArray* column = makeColumn(group, product);
        column->setHangPoint(hang);
        column->setAimAngle(aim);
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. After a
        // failure the column is still returned.
        EXPECT_TRUE(group.addColumn(column));
        return column;
    }
};

// Lets only the records behind through, turned by 0.5.
struct BehindOnly : IColumnConnectionFilter
{
    // The record comes by reference, so an angle written here reaches the caller's map. It is
    // written before the side is tested, on refused records too, but shows only on those let
    // through. The cast checks that the group itself, and not one of its columns, is handed over
    // as the thing beside.
    bool accepts(const LineArray*, const AbstractLineArray* beside, ColumnConnection& record) const override
    {
        EXPECT_NE(dynamic_cast<const LineArrayGroup*>(beside), nullptr);
        record.angle = 0.5;
        return sideOfBearing(record.theta) == BackSide;
    }
};

// Flattens the grid row by row, with "-" for an empty cell. Row breaks are lost, so the number of
// rows has to be checked separately.
std::vector<std::string> gridNames(const ColumnGrid& grid)
{
    std::vector<std::string> out;
    for (const auto& row : grid)
        for (const LineArray* cell : row)
            out.push_back(cell ? cell->name() : "-");
    return out;
}

TEST_F(ColumnAttachment, BearingsFallOnSidesAndSidesHaveNames)
{
    // The four sides are not equal sectors: the front ends between 0.3 and 0.4, well short of the
    // 0.785 that an even split would give. Negative bearings wrap, and a bearing that is not a
    // number falls on no side.
    EXPECT_EQ(sideOfBearing(0.3), FrontSide);
    EXPECT_EQ(sideOfBearing(0.4), RightSide);
    EXPECT_EQ(sideOfBearing(3.141592653589793), BackSide);
    EXPECT_EQ(sideOfBearing(-0.3), FrontSide);
    EXPECT_EQ(sideOfBearing(4.0), LeftSide);
    EXPECT_EQ(sideOfBearing(std::nan("")), NoSide);
    EXPECT_EQ(sideName(FrontSide | BackSide), "Front|Back");
    EXPECT_EQ(sideName(LeftSide | RightSide), "Left|Right");
    EXPECT_EQ(sideName(AllSides), "All");
    EXPECT_EQ(sideName(NoSide), "None");
    EXPECT_EQ(sideName(RightSide), "Right");
    // popSide returns one side and clears its bit in the argument, so it can drive a loop that
    // ends at NoSide. The order is its own: the back comes out before the right, however the flags
    // were combined.
    int sides = RightSide | BackSide;
    EXPECT_EQ(popSide(sides), BackSide);
    EXPECT_EQ(popSide(sides), RightSide);
    EXPECT_EQ(popSide(sides), NoSide);
}

TEST_F(ColumnAttachment, ARecordPlacesTheNewFirstItemAlongTheReferencesFrame)
{
    LineArrayGroup group;
    LineArray* reference = makeColumn(group, "COL");
    LineArray* placed = makeColumn(group, "COL");
    ASSERT_TRUE(group.addColumn(reference));
    ASSERT_TRUE(group.addColumn(placed));
    reference->setHangPoint({1000.0f, 2000.0f, 6000.0f});
    reference->setAimAngle(quarter);

    // Bearing and angle keep their defaults, so the new column stands straight ahead of the
    // reference and aims the same way.
    ColumnConnection record;
    record.rho = 600.0;
    placed->setAimAngle(reference->aimAngle() + float(record.angle));
    placed->setHangPoint(LineArrayGroup::attachmentPoint(*placed, record, *reference));
    // The reference aims a quarter turn round, which makes its own forward direction the venue's
    // +y: 600 ahead becomes (0, 600, 0). The distance holds between first items, not between hang
    // points.
    expectNear(firstItemInVenue(*placed), firstItemInVenue(*reference) + Point3D(0.0f, 600.0f, 0.0f));
    EXPECT_FLOAT_EQ(placed->aimAngle(), reference->aimAngle());
}

TEST_F(ColumnAttachment, AnInsertedFirstColumnGivesTheGroupItsHangPointWhichRecentringKeeps)
{
    LineArrayGroup group;
    LineArray* first = makeColumn(group, "COL");
    first->setHangPoint({2000.0f, -1000.0f, 7000.0f});
    // A null reference marks the first column: there is nothing to attach to, so no record is
    // looked up and the column stays where it hangs.
    ASSERT_TRUE(group.insertArray(first, nullptr, 0.0f, 0.0f, true));
    expectNear(group.hangPoint(true), {2000.0f, -1000.0f, 7000.0f});
    group.recentre();
    expectNear(group.hangPoint(true), {2000.0f, -1000.0f, 7000.0f});
    expectNear(first->hangPoint(true), {2000.0f, -1000.0f, 7000.0f});

    // The second stands to the right; the pair is centred on the reference point.
    LineArray* second = attach(group, "COL", first, quarter);
    ASSERT_NE(second, nullptr);
    // The columns are 1000 apart and their mean stays at y = -1000, so the first moves to -1500
    // and the second hangs at -500. Attaching a column thus also shifts those already there.
    expectNear(meanHangPoint(group), {2000.0f, -1000.0f, 7000.0f});
    expectNear(second->hangPoint(true) - first->hangPoint(true), {0.0f, 1000.0f, 0.0f});

    // The last one taken away leaves the group where it was.
    group.removeArray(second);
    group.removeArray(first);
    expectNear(group.hangPoint(true), {2000.0f, -1000.0f, 7000.0f});
    EXPECT_FLOAT_EQ(group.aimAngle(), 0.0f);
}

TEST_F(ColumnAttachment, ARecordNearANeighboursBearingIsTakenAndItsSideNotOffered)
{
    LineArrayGroup group;
    LineArray* first = makeColumn(group, "NEAR");
    ASSERT_TRUE(group.insertArray(first, nullptr, 0.0f, 0.0f, true));
    ColumnConnectionMap offered;
    // With no neighbour yet, every side is free. The null filter lets all records pass.
    EXPECT_EQ(group.freeSides(first, &offered, nullptr), AllSides);
    ASSERT_NE(attach(group, "NEAR", first, quarter), nullptr);

    EXPECT_EQ(group.attachedNeighbours(first).size(), 1u);
    // The test here is nearness: no record still free may lie within 0.07, about 4 degrees, of the
    // neighbour's bearing.
    const ColumnConnectionMap free = group.freeConnections(first);
    ASSERT_EQ(free.count("NEAR"), 1u);
    for (const ColumnConnection& record : free.at("NEAR"))
        EXPECT_GE(std::fabs(record.theta - GroupProducts::quarter), 0.07) << record.theta;
    EXPECT_EQ(free.at("NEAR").size(), 4u);

    // freeSides judges by side, not by nearness: nothing on the right may be offered, not even a
    // record further than 0.07 from the neighbour's bearing.
    EXPECT_EQ(group.freeSides(first, &offered, nullptr), FrontSide | BackSide | LeftSide);
    for (const ColumnConnection& record : offered.at("NEAR"))
        EXPECT_NE(sideOfBearing(record.theta), RightSide);
    // A filter may hold records back and turn those it lets through.
    const BehindOnly behindOnly;
    EXPECT_EQ(group.freeSides(first, &offered, &behindOnly), BackSide);
    // ASSERT guards the index below: with an empty list, reading element 0 would be undefined.
    ASSERT_EQ(offered.at("NEAR").size(), 1u);
    EXPECT_DOUBLE_EQ(offered.at("NEAR")[0].angle, 0.5);
    // The menu's filter is asked beside the group: the column stands as the group
    // aims, so every record passes unturned.
    const ColumnConnectionFilterRotation subwoofersOnly = ColumnConnectionFilterRotation::forInsertColumn(group);
    EXPECT_EQ(group.freeSides(first, &offered, &subwoofersOnly), FrontSide | BackSide | LeftSide);
    // The map still holds records from the call before, so finding it empty shows that a null
    // column clears it as well.
    EXPECT_EQ(group.freeSides(nullptr, &offered, nullptr), NoSide);
    EXPECT_TRUE(offered.empty());

    // The record at the right is taken now: no index for it.
    LineArray* third = makeColumn(group, "NEAR");
    int index = -1;
    // A bearing whose record is taken gives false and leaves the index at -1; the next call asks
    // for the back, which is still free.
    EXPECT_FALSE(group.findConnectionIndex(third, first, quarter, 0.0, index));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(group.findConnectionIndex(third, first, 2.0 * quarter, 0.0, index));
    // The calls above only look records up. The column was not added to the group, so it is still
    // the test's to delete.
    delete third;
}

TEST_F(ColumnAttachment, OfTwoEquallyNearRecordsTheEarlierIsChosen)
{
    LineArrayGroup group;
    LineArray* first = makeColumn(group, "TWIN");
    ASSERT_TRUE(group.insertArray(first, nullptr, 0.0f, 0.0f, true));
    LineArray* next = makeColumn(group, "TWIN");
    int index = -1;
    // At 1.0 both records are equally far and index 0 wins; at 1.4 the second is nearer. The order
    // of the records in the definition is therefore part of the result.
    ASSERT_TRUE(group.findConnectionIndex(next, first, 1.0, 0.0, index));
    EXPECT_EQ(index, 0);
    ASSERT_TRUE(group.findConnectionIndex(next, first, 1.4, 0.0, index));
    EXPECT_EQ(index, 1);
    // A null reference succeeds with index 0, as the first column of a group needs no record. The
    // index was 1 before, so it is really written. A null new column is refused.
    EXPECT_TRUE(group.findConnectionIndex(next, nullptr, 1.0, 0.0, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(group.findConnectionIndex(nullptr, first, 1.0, 0.0, index));
    delete next;
}

TEST_F(ColumnAttachment, InsertionsThatCannotBeMadeLeaveTheArrayToTheCaller)
{
    LineArrayGroup group;
    LineArray* first = makeColumn(group, "COL");
    ASSERT_TRUE(group.insertArray(first, nullptr, 0.0f, 0.0f, true));
    LineArrayGroup other;
    LineArray* stranger = makeColumn(other, "COL");
    LineArray* next = makeColumn(group, "COL");
    // The reference has to be a column of this very group; the stranger is not one.
    EXPECT_FALSE(group.insertArrayAt(next, stranger, 0, true));
    // An index past the records or below zero is refused and not clamped to a valid one.
    EXPECT_FALSE(group.insertArrayAt(next, first, 5, true));
    EXPECT_FALSE(group.insertArrayAt(next, first, -1, true));
    // No record of "COL" names "TWIN".
    LineArray* twin = makeColumn(group, "TWIN");
    EXPECT_FALSE(group.insertArrayAt(twin, first, 0, true));
    EXPECT_EQ(group.columns(), (std::vector<LineArray*>{first}));
    // The same column goes in after three refusals, which shows that a refusal leaves it usable.
    EXPECT_TRUE(group.insertArrayAtBearing(next, first, 0.0f, quarter));
    EXPECT_EQ(group.columns().size(), 2u);
    // By now "next" belongs to the group, and deleting it here would free it twice. Only the two
    // columns that were not taken in remain with the test.
    delete stranger;
    delete twin;
}

TEST_F(ColumnAttachment, ANewColumnTakesTheHangModeOfItsReference)
{
    LineArrayGroup group;
    LineArray* first = makeColumn(group, "SUBCOL", true);
    ASSERT_TRUE(group.insertArray(first, nullptr, 0.0f, 0.0f, true));
    EXPECT_TRUE(group.isGroundStacked());
    // The stacking flag is left out here, unlike in the other stacked tests, so that the mode can
    // only come from the reference.
    LineArray* second = attach(group, "SUBCOL", first, quarter);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isGroundStacked());
    EXPECT_FLOAT_EQ(second->stageHeight(), first->stageHeight());
}

TEST_F(ColumnAttachment, AMirroredRowIsBuiltAgainFromItsFarEndAndKeepsTheGroupsEqualizer)
{
    LineArrayGroup group;
    LineArray* a = makeColumn(group, "SUBSTEER", true);
    ASSERT_TRUE(group.insertArray(a, nullptr, 0.0f, 0.0f, true));
    LineArray* b = attach(group, "SUBSTEER", a, quarter, true);
    LineArray* c = attach(group, "SUBSTEER", b, quarter, true);
    ASSERT_TRUE(b && c);
    group.equalizer()->setGain(-4.0f);
    // Read before the reversal, which places the columns anew, so there is a position to compare
    // with.
    const Point3D reference = group.hangPoint(true);

    group.reverseColumns();
    EXPECT_EQ(group.columns(), (std::vector<LineArray*>{c, b, a}));
    expectNear(group.hangPoint(true), reference);
    // The order is now c, b, a and the steps still run 800 toward +y. The columns have changed
    // places in the venue, not just in the list.
    expectNear(b->hangPoint(true) - c->hangPoint(true), {0.0f, 800.0f, 0.0f});
    expectNear(a->hangPoint(true) - b->hangPoint(true), {0.0f, 800.0f, 0.0f});
    EXPECT_FLOAT_EQ(group.equalizer()->gain(), -4.0f);
}

TEST_F(ColumnGridLayout, HungColumnsAttachedLeftToRightFormOneLabelledRow)
{
    LineArrayGroup group;
    group.setName("Main");
    LineArray* first = makeColumn(group, "COL");
    ASSERT_TRUE(group.insertArray(first, nullptr, 0.0f, 0.0f, true));
    LineArray* second = attach(group, "COL", first, quarter);
    LineArray* third = attach(group, "COL", second, quarter);
    ASSERT_TRUE(second && third);
    EXPECT_EQ(group.columns(), (std::vector<LineArray*>{first, second, third}));
    ColumnGrid grid;
    // The call fills the grid and the row count is fixed by ASSERT, since the flattened names
    // below would not reveal a break between rows.
    ASSERT_TRUE(group.columnGrid(grid));
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(gridNames(grid), (std::vector<std::string>{"Main [col 1]", "Main [col 2]", "Main [col 3]"}));

    // One attached to the left of the first moves the others one cell on.
    LineArray* left = attach(group, "COL", first, 3.0f * quarter);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(group.columns(), (std::vector<LineArray*>{left, first, second, third}));
    int row = -1, cell = -1;
    // The first argument is an index into columns(): 1 is the former first column, now in row 0,
    // cell 1. An index past the end, such as 7, puts the cell back to 0 instead of keeping the 1.
    group.gridPosition(1, row, cell);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(cell, 1);
    group.gridPosition(7, row, cell);
    EXPECT_EQ(cell, 0);
    // Labels follow the place in the row, not the column: the one that was "[col 1]" is now "[col
    // 2]".
    EXPECT_EQ(names(group), (std::vector<std::string>{"Main [col 1]", "Main [col 2]", "Main [col 3]", "Main [col 4]"}));
}

TEST_F(ColumnGridLayout, ASubwooferBlockIsLabelledByRowFromTheFrontAndCell)
{
    LineArrayGroup group;
    group.setName("Subs");
    LineArray* frontLeft = makeColumn(group, "SUBCOL", true);
    ASSERT_TRUE(group.insertArray(frontLeft, nullptr, 0.0f, 0.0f, true));
    LineArray* frontRight = attach(group, "SUBCOL", frontLeft, quarter, true);
    LineArray* backLeft = attach(group, "SUBCOL", frontLeft, 2.0f * quarter, true);
    LineArray* backRight = attach(group, "SUBCOL", backLeft, quarter, true);
    ASSERT_TRUE(frontRight && backLeft && backRight);
    // The columns are ordered row by row from the front, each row from left to right, whatever the
    // order of attaching.
    EXPECT_EQ(group.columns(), (std::vector<LineArray*>{frontLeft, frontRight, backLeft, backRight}));
    ColumnGrid rows;
    ASSERT_TRUE(group.arrayRows(rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].size() + rows[1].size(), 4u);
    EXPECT_EQ(names(group),
              (std::vector<std::string>{"Subs [col 1:1]", "Subs [col 1:2]", "Subs [col 2:1]", "Subs [col 2:2]"}));

    // A name of its own keeps its words; a label of the other form stays.
    frontLeft->setName("Sub [col 9] left");
    frontRight->setName("Sub right [col 7:3]");
    group.updateColumnLabels();
    EXPECT_EQ(frontLeft->name(), "Sub [col 9] left");
    // This column stands in row 1, cell 2, so its 7:3 gives way to 1:2 in the middle of the name.
    EXPECT_EQ(frontRight->name(), "Sub right [col 1:2]");
}

TEST_F(ColumnGridLayout, ClustersThatNoRecordJoinsArePartedByOneEmptyCell)
{
    LineArrayGroup group;
    LineArray* lone = makeColumn(group, "COL");
    LineArray* other = makeColumn(group, "TWIN");
    // addColumn needs no matching record, whereas inserting beside a reference does. That is how
    // two unrelated columns come to share a group.
    ASSERT_TRUE(group.addColumn(lone));
    ASSERT_TRUE(group.addColumn(other));
    ColumnGrid grid;
    ASSERT_TRUE(group.columnGrid(grid));
    ASSERT_EQ(grid.size(), 1u);
    // The null cell keeps the clusters from looking like neighbours, so code that walks a grid has
    // to expect null pointers.
    EXPECT_EQ(grid[0], (std::deque<LineArray*>{lone, nullptr, other}));
    ColumnGrid rows;
    ASSERT_TRUE(group.arrayRows(rows));
    EXPECT_EQ(rows, (ColumnGrid{{lone, other}})) << "the rows leave the empty cell out";
    group.updateColumnLabels();
    // A name without a label keeps it.
    EXPECT_EQ(names(group), (std::vector<std::string>{"Array [col 1]", "Array 2"}));

    LineArrayGroup empty;
    // An empty group reports success without touching the grid it is given, so a caller that
    // reuses a grid keeps its old rows. The pointer inside is mere filler.
    ColumnGrid untouched{{lone}};
    EXPECT_TRUE(empty.columnGrid(untouched));
    EXPECT_EQ(untouched.size(), 1u);
}

TEST_F(ColumnGridLayout, AColumnOnlyItsNeighbourSeesStandsInOneCell)
{
    // The right column turned a quarter: the left one's record still finds it, its
    // own records no longer find the left one.
    LineArrayGroup laidOut;
    // This first group only serves to find a properly attached pair of positions, which the second
    // group then copies.
    LineArray* left = makeColumn(laidOut, "COL");
    ASSERT_TRUE(laidOut.insertArray(left, nullptr, 0.0f, 0.0f, true));
    LineArray* right = attach(laidOut, "COL", left, quarter);
    ASSERT_NE(right, nullptr);

    LineArrayGroup group;
    LineArray* turned = makeColumn(group, "COL");
    LineArray* seeing = makeColumn(group, "COL");
    // The turned column is added first, so the first column in the list is the one that finds no
    // neighbour of its own.
    ASSERT_TRUE(group.addColumn(turned) && group.addColumn(seeing));
    turned->setAimAngle(right->aimAngle() + quarter);
    turned->setHangPoint(right->hangPoint(true));
    seeing->setAimAngle(left->aimAngle());
    seeing->setHangPoint(left->hangPoint(true));
    // These two make sure the relation really is one-sided; otherwise the grid check below would
    // prove nothing.
    ASSERT_EQ(group.attachedNeighbours(seeing).size(), 1u);
    ASSERT_TRUE(group.attachedNeighbours(turned).empty());

    ColumnGrid grid;
    ASSERT_TRUE(group.columnGrid(grid));
    EXPECT_EQ(gridColumns(grid), columnSet(group));
    group.reorderColumns();
    EXPECT_EQ(group.columns().size(), 2u);
}

TEST_F(ColumnGridLayout, RecordsThatDoNotPointBackEndTheWalk)
{
    // Three columns in one place whose records see each other in front and behind:
    // walked without a bound, the grid would recurse until the stack gave out.
    LineArrayGroup group;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(group.addColumn(makeColumn(group, "ODD")));
    // Each column finds both others, each of them in front and behind: 2 x 2 = 4 entries for only
    // two neighbours. A walk has to note the columns it has placed, not count entries.
    ASSERT_EQ(group.attachedNeighbours(group.columns()[0]).size(), 4u);
    ColumnGrid grid;
    ASSERT_TRUE(group.columnGrid(grid));
    EXPECT_EQ(gridColumns(grid), columnSet(group));
    group.reorderColumns();
    group.updateColumnLabels();
    group.reverseColumns();
    EXPECT_EQ(group.columns().size(), 3u);
    int row = 0, cell = 0;
    // No position is expected here; the call only has to return.
    group.gridPosition(2, row, cell);
}

TEST_F(ColumnConnectionAngle, OnlyAnAimEveryNeighbourAllowsIsTaken)
{
    // The middle column is turned 0.2 against both neighbours' frames; the left one
    // allows 0.1 and 0.2, the right one 0.2 and 0.3.
    LineArrayGroup group;
    LineArray* left = placeColumn(group, "LEFTCOL", {0.0f, 0.0f, 6000.0f}, 0.0f);
    LineArray* middle = placeColumn(group, "MIDCOL", {0.0f, 0.0f, 6000.0f}, 0.2f);
    ColumnConnection step = GroupProducts::record("MIDCOL", GroupProducts::quarter, 0.2, 1000.0);
    // The middle column's aim was set when it was placed, and its hang point is worked out for
    // that aim. Turning it afterwards would move its first item off the record.
    middle->setHangPoint(LineArrayGroup::attachmentPoint(*middle, step, *left));
    LineArray* right = placeColumn(group, "RIGHTCOL", {0.0f, 0.0f, 6000.0f}, 0.0f);
    ColumnConnection back = GroupProducts::record("MIDCOL", 3.0 * GroupProducts::quarter, 0.2, 1000.0);
    // Where the right column must stand for the middle one to hang at its record.
    const Point3D offset = LineArrayGroup::attachmentPoint(*middle, back, *right) - right->hangPoint(true);
    // attachmentPoint gives the place of the new column from the reference, but here the reference
    // is sought. As the right column's aim stays the same, the offset does too, and the sum comes
    // down to the middle's hang point minus the offset.
    right->setHangPoint(right->hangPoint(true) + (middle->hangPoint(true) - (right->hangPoint(true) + offset)));
    ASSERT_EQ(group.attachedNeighbours(middle).size(), 2u);

    // 0.1 suits only the left neighbour and 0.3 only the right one; 0.2 is the one angle in both
    // lists.
    EXPECT_FALSE(group.setColumnConnectionAngle(middle, 0.1f));
    EXPECT_FALSE(group.setColumnConnectionAngle(middle, 0.3f));
    EXPECT_TRUE(group.setColumnConnectionAngle(middle, 0.2f));
    EXPECT_NEAR(middle->aimAngle() - left->aimAngle(), 0.2f, 1e-5f);
}

TEST_F(ColumnConnectionAngle, AChangeKeepsTheMeanHangPointAtTheReferencePoint)
{
    LineArrayGroup group;
    LineArray* left = placeColumn(group, "LEFTCOL", {0.0f, 0.0f, 6000.0f}, 0.0f);
    LineArray* middle = placeColumn(group, "MIDCOL", {0.0f, 0.0f, 6000.0f}, 0.2f);
    middle->setHangPoint(LineArrayGroup::attachmentPoint(
        *middle, GroupProducts::record("MIDCOL", GroupProducts::quarter, 0.2, 1000.0), *left));
    // The middle column is attached 1000 to the right of the left one, so y = 500 puts the group's
    // reference point about halfway between them.
    group.setPosition({0.0f, 500.0f, 6000.0f}, false);
    const Point3D reference = group.hangPoint(true);

    ASSERT_TRUE(group.setColumnConnectionAngle(middle, 0.1f));
    expectNear(meanHangPoint(group), reference);
    EXPECT_NEAR(normalizeAngle(middle->aimAngle() - left->aimAngle()), 0.1f, 1e-5f);
    // The group's aim lies on the columns' mean aim.
    EXPECT_NEAR(left->aimAngle() + middle->aimAngle(), 2.0f * group.aimAngle(), 1e-5f);
}

TEST_F(ColumnConnectionAngle, AnAngleAgreesAcrossTheTurnAndALoneColumnRefusesAll)
{
    LineArrayGroup group;
    LineArray* first = makeColumn(group, "COL");
    ASSERT_TRUE(group.insertArray(first, nullptr, 0.0f, 0.0f, true));
    // With no neighbour there is no record to allow an angle, so even 0 is refused.
    EXPECT_FALSE(group.setColumnConnectionAngle(first, 0.0f));
    LineArray* second = attach(group, "COL", first, quarter);
    ASSERT_NE(second, nullptr);
    // Just under a full turn counts as the allowed 0, so angles are compared round the circle with
    // a small tolerance: a gap of 0.00005 passes and one of 0.01 does not.
    EXPECT_TRUE(group.setColumnConnectionAngle(second, 6.2831855f - 0.00005f));
    EXPECT_FALSE(group.setColumnConnectionAngle(second, 0.01f));
    EXPECT_FALSE(group.setColumnConnectionAngle(nullptr, 0.0f));
}

} // namespace
} // namespace zok::testing
