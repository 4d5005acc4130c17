/*
 * Checks how SelfRecognizedArray turns the neighbour links that devices report into a grid of
 * modules with angles. A test builds its devices through the fixture, adds or clears reports,
 * calls recognize from a start device and compares the grid's size and content. In a cell, x
 * counts depth from the front, y the side from the left and z the height from the top. The cases
 * run from plain links over one-way, ring-shaped and contradicting ones to the grid's bound,
 * product lines, turns and flips. Loops that build several layouts make the manager forget its
 * devices first, so that no report survives into the next case.
 */
#include "network/tests/RecognitionFixture.h"

#include "devices/dante/DanteNeighbor.h"

namespace zok::recognitiontest {
namespace {

// A module as a test writes it down: its cell, its name and its angle in degrees. expected turns
// these into the tuples that modulesOf returns.
struct Placed
{
    int x, y, z;
    const char* name;
    int angle;
};

// Reduces an array to plain tuples and sizes, so that one comparison covers a whole grid and a
// failure prints its content.
class ArrayRecognition : public RecognitionFixture
{
protected:
    // Every module of the array with its place and angle, in x, y, z order.
    static std::vector<std::tuple<int, int, int, QString, int>> modulesOf(const SelfRecognizedArray& array)
    {
        std::vector<std::tuple<int, int, int, QString, int>> found;
        int depth = 0, side = 0, height = 0;
        array.dimensions(depth, side, height);
        for (int x = 0; x < depth; ++x)
            for (int y = 0; y < side; ++y)
                for (int z = 0; z < height; ++z) {
                    int angle = 0;
                    const QString name = nameAt(array, x, y, z, &angle);
                    // Cells with an empty name are left out, so an equal list also shows that no
                    // further cell is filled.
                    if (!name.isEmpty())
                        found.emplace_back(x, y, z, name, angle);
                }
        return found;
    }

    // Keeps the order it is given and does not sort. Tests must therefore list modules as
    // modulesOf finds them, with z changing fastest, then y, then x.
    static std::vector<std::tuple<int, int, int, QString, int>> expected(std::initializer_list<Placed> modules)
    {
        std::vector<std::tuple<int, int, int, QString, int>> list;
        for (const Placed& module : modules)
            list.emplace_back(module.x, module.y, module.z, QLatin1String(module.name), module.angle);
        return list;
    }

    // The sizes along x, y and z, in that order; a column of two modules gives {1, 1, 2}.
    static std::array<int, 3> sizeOf(const SelfRecognizedArray& array)
    {
        std::array<int, 3> size{};
        array.dimensions(size[0], size[1], size[2]);
        return size;
    }
};

// Each list turns its cells as its names say; the start module stands at angle 0.
TEST_F(ArrayRecognition, TheReportedPositionsGiveEachNeighbourItsPlaceAndAngle)
{
    const struct
    {
        const char* what;
        // One text for each column from left to right, naming its modules from top to bottom: "A1,
        // A2" fills z 0 and z 1. An ending such as -R90 gives the angle and is not part of the
        // module's name.
        QList<QByteArray> columns;
        const char* start;
        std::array<int, 3> size;
        std::initializer_list<Placed> modules;
    } cases[] = {
        // Both report the other at "left": back to back, the link back leads into the
        // start's cell at 180 + 180 - 360 = 0.
        {"left with left", {"B-R180", "A"}, "A", {1, 2, 1}, {{0, 0, 0, "B", 180}, {0, 1, 0, "A", 0}}},
        // A reports B at "top", B reports A at "bottom2".
        {"top with bottom2", {"B-R90, A"}, "A", {1, 1, 2}, {{0, 0, 0, "B", 90}, {0, 0, 1, "A", 0}}},
        {"top with bottom", {"B, A"}, "A", {1, 1, 2}, {{0, 0, 0, "B", 0}, {0, 0, 1, "A", 0}}},
        // The start may lie anywhere: the grid grows at the front as modules spread.
        {"three by two", {"A1, A2", "B1, B2", "C1, C2"}, "B2", {1, 3, 2},
         {{0, 0, 0, "A1", 0}, {0, 0, 1, "A2", 0}, {0, 1, 0, "B1", 0}, {0, 1, 1, "B2", 0}, {0, 2, 0, "C1", 0},
          {0, 2, 1, "C2", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse names such as "A" and "B", so devices and reports of the case before
        // must be gone.
        manager->worker()->forgetAllDevices();
        // A fatal failure inside a helper only leaves that helper; this wrapper ends the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(buildColumns(c.columns));
        SelfRecognizedArray array;
        EXPECT_TRUE(array.recognize(device(c.start)));
        EXPECT_EQ(sizeOf(array), c.size);
        EXPECT_EQ(modulesOf(array), expected(c.modules));
        EXPECT_EQ(array.moduleCount(), int(c.modules.size()));
    }
}

TEST_F(ArrayRecognition, ALinkReportedOneWayIsFollowedAtAngleZero)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"B-R90, A"}));
    // Only A's report of B above it is left. That still gives B its cell, but the angle needs both
    // sides of the link, so B is expected at 0 and not at the 90 it was built with.
    device("B")->clearNeighbors();
    SelfRecognizedArray array;
    EXPECT_TRUE(array.recognize(device("A")));
    EXPECT_EQ(modulesOf(array), expected({{0, 0, 0, "B", 0}, {0, 0, 1, "A", 0}}));
}

TEST_F(ArrayRecognition, ARowWhoseLastModuleNamesTheFirstClosesIntoARing)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"R1", "R2", "R3"}));
    // Taken literally, this puts R1 a second time at y 3. Because the link closes the row on its
    // own first module, it is accepted and the grid stays three cells wide.
    report("R3", DantePositionRight, "R1");
    SelfRecognizedArray array;
    EXPECT_TRUE(array.recognize(device("R1")));
    EXPECT_EQ(sizeOf(array), (std::array<int, 3>{1, 3, 1}));
    EXPECT_EQ(modulesOf(array), expected({{0, 0, 0, "R1", 0}, {0, 1, 0, "R2", 0}, {0, 2, 0, "R3", 0}}));
}

// Reports come from the network: what contradicts itself recognises nothing, and
// ids of no device are passed over.
TEST_F(ArrayRecognition, ContradictingReportsLeaveAnEmptyGridAndUnknownIdsAreIgnored)
{
    // Main holds T above S. U sits in an array of its own, so it has no link to them until the
    // test reports one.
    ASSERT_NO_FATAL_FAILURE(buildList("[General]\nArrays=Main, Other\n"
                                      "[Main]\nSizeX=1\nSizeY=1\nColumn1=T, S\n"
                                      "[Other]\nSizeX=1\nSizeY=1\nColumn1=U\n"));
    report("S", DantePositionLeft, "NO-SUCH-DEVICE");
    SelfRecognizedArray array;
    EXPECT_TRUE(array.recognize(device("S")));
    EXPECT_EQ(array.moduleCount(), 2);

    // U claims T's cell above S.
    report("S", DantePositionTop2, "U");
    // The same object held two modules from the call before. A failed call must empty it as well,
    // down to a size of 0, 0, 0, and not leave the old grid standing.
    EXPECT_FALSE(array.recognize(device("S")));
    EXPECT_EQ(sizeOf(array), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(array.moduleCount(), 0);

    // A module in two cells: T above S reports S at its left as well.
    device("S")->clearNeighbors();
    report("S", DantePositionTop, "T");
    report("T", DantePositionLeft, "S");
    EXPECT_FALSE(array.recognize(device("S")));
    EXPECT_EQ(array.moduleCount(), 0);
}

// A walk spreading the modules along a diagonal would grow the grid by whole layers
// with every step; it stops at the grid's bound.
TEST_F(ArrayRecognition, AWalkAlongADiagonalStopsAtTheGridsBound)
{
    // For each axis, the side on which a device reports the next one and the opposite side for the
    // report back. Taking the three in turn moves the walk one step along y, then z, then x.
    const int sides[3][2] = {{DantePositionRight, DantePositionLeft},
                             {DantePositionBottom, DantePositionTop},
                             {DantePositionBack, DantePositionFront}};
    // With 30 devices the 29 links split into 10, 10 and 9 steps, so the grid needs 11 x 11 x 10 =
    // 1210 cells and is expected to fit. With 130 devices there are 43 steps on each axis, and 44
    // x 44 x 44 = 85184 cells are expected to be too many.
    for (const int count : {30, 130}) {
        SCOPED_TRACE(count);
        manager->worker()->forgetAllDevices();
        QByteArray ini = "[General]\nArrays=";
        QByteArray arrays;
        for (int i = 0; i < count; ++i) {
            ini += (i ? ",D" : "D") + QByteArray::number(i);
            // Each device is an array of its own with a single cell, so the only links between
            // them are the ones reported below.
            arrays += "[D" + QByteArray::number(i) + "]\nSizeX=1\nSizeY=1\nColumn1=D" + QByteArray::number(i) + "\n";
        }
        ASSERT_NO_FATAL_FAILURE(buildList(ini + "\n" + arrays));
        for (int i = 0; i + 1 < count; ++i) {
            const QByteArray from = "D" + QByteArray::number(i);
            const QByteArray to = "D" + QByteArray::number(i + 1);
            report(from.constData(), sides[i % 3][0], to.constData());
            report(to.constData(), sides[i % 3][1], from.constData());
        }
        SelfRecognizedArray array;
        const bool recognised = array.recognize(device("D0"));
        const std::array<int, 3> size = sizeOf(array);
        // Has to hold whether or not the walk succeeds.
        EXPECT_LE(size[0] * size[1] * size[2], SelfRecognizedArray::maxCells);
        EXPECT_EQ(recognised, count == 30);
        // A walk that hits the bound keeps no partial result: the count is 0, not the number of
        // modules placed so far.
        EXPECT_EQ(array.moduleCount(), count == 30 ? 30 : 0);
    }
}

TEST_F(ArrayRecognition, AGovernorLoudspeakerDoesNotFollowALinkToAnotherProduct)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-LA12-1, DEMO-SUB18-1", "ORVO8|1"}));
    // The two cabinets are stacked and ORVO8|1 stands to their right. From either cabinet every
    // link leads to another product, so the array is just the start module.
    for (const char* start : {"DEMO-LA12-1", "DEMO-SUB18-1"}) {
        SelfRecognizedArray array;
        EXPECT_TRUE(array.recognize(device(start)));
        EXPECT_EQ(modulesOf(array), expected({{0, 0, 0, start, 0}})) << start;
    }
    // The Kestor line is none of them: its links are followed, and only the way back
    // is not.
    SelfRecognizedArray kestor;
    EXPECT_TRUE(kestor.recognize(device("ORVO8|1")));
    // The link to the left is followed and places DEMO-LA12-1 at y 0. DEMO-SUB18-1 is missing
    // because only DEMO-LA12-1 leads to it, and that cabinet's links to other products are not
    // followed.
    EXPECT_EQ(modulesOf(kestor), expected({{0, 0, 0, "DEMO-LA12-1", 0}, {0, 1, 0, "ORVO8|1", 0}}));
}

TEST_F(ArrayRecognition, ASingleSubwooferColumnTurnsUntilItsTopModuleFacesZero)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"DEMO-SUB18-T-R90, DEMO-SUB18-B", "DEMO-LA12-T-R90, DEMO-LA12-B"}));
    SelfRecognizedArray subwoofers;
    EXPECT_TRUE(subwoofers.recognize(device("DEMO-SUB18-B")));
    EXPECT_TRUE(subwoofers.isSubwooferArray());
    // Seen from the start module B, T stands at 90 and B at 0. The whole column is then turned
    // back by 90, which gives T 0 and B 0 - 90 + 360 = 270.
    EXPECT_EQ(modulesOf(subwoofers), expected({{0, 0, 0, "DEMO-SUB18-T", 0}, {0, 0, 1, "DEMO-SUB18-B", 270}}));

    SelfRecognizedArray cabinets;
    EXPECT_TRUE(cabinets.recognize(device("DEMO-LA12-B")));
    EXPECT_FALSE(cabinets.isSubwooferArray());
    // The same arrangement of cabinets that are no subwoofers is not turned: the start module
    // stays at 0 and T at 90.
    EXPECT_EQ(modulesOf(cabinets), expected({{0, 0, 0, "DEMO-LA12-T", 90}, {0, 0, 1, "DEMO-LA12-B", 0}}));
}

TEST_F(ArrayRecognition, TurnsAndFlipsMoveTheColumnsAndTheAngles)
{
    // F stands in front of K.
    ASSERT_NO_FATAL_FAILURE(buildList("[General]\nArrays=Main\n[Main]\nSizeX=2\nSizeY=1\nColumn1=F\nColumn2=K\n"));
    SelfRecognizedArray array;
    ASSERT_TRUE(array.recognize(device("F")));
    // Set before turning, to see that the turned copy carries the name along.
    array.setName("Front row");
    ASSERT_EQ(modulesOf(array), expected({{0, 0, 0, "F", 0}, {1, 0, 0, "K", 0}}));

    const SelfRecognizedArray turned = array.rotated90();
    EXPECT_EQ(sizeOf(turned), (std::array<int, 3>{1, 2, 1}));
    // Depth becomes side, with y = 2 - 1 - x: F moves from x 0 to y 1 and K from x 1 to y 0. Each
    // module's angle grows by 90.
    EXPECT_EQ(modulesOf(turned), expected({{0, 0, 0, "K", 90}, {0, 1, 0, "F", 90}}));
    EXPECT_EQ(turned.name(), "Front row");
    EXPECT_EQ(modulesOf(array.rotated180()), expected({{0, 0, 0, "K", 180}, {1, 0, 0, "F", 180}}));
    // The two turns add up to 360, so places and angles must be back where they began: 90 + 270 -
    // 360 = 0.
    EXPECT_EQ(modulesOf(turned.rotated270()), modulesOf(array));

    const SelfRecognizedArray upsideDown = array.flipped();
    EXPECT_TRUE(upsideDown.isFlipped());
    // The flip mark has to survive a turn, while a second flip takes it away again.
    EXPECT_TRUE(upsideDown.rotated90().isFlipped());
    EXPECT_FALSE(upsideDown.flipped().isFlipped());
}

TEST_F(ArrayRecognition, FlippingPutsTheBottomModuleFirst)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"T, M, B"}));
    SelfRecognizedArray array;
    // Starting in the middle makes the walk go both up and down the column.
    ASSERT_TRUE(array.recognize(device("M")));
    const SelfRecognizedArray flipped = array.flipped();
    // The height is mirrored, z becoming 3 - 1 - z: B moves from 2 to 0, T from 0 to 2, and M
    // stays at 1.
    EXPECT_EQ(modulesOf(flipped), expected({{0, 0, 0, "B", 0}, {0, 0, 1, "M", 0}, {0, 0, 2, "T", 0}}));
    EXPECT_TRUE(flipped.contains(device("T")));
    EXPECT_FALSE(flipped.contains(nullptr));
}

TEST_F(ArrayRecognition, CellsOutsideTheGridHoldNothing)
{
    ASSERT_NO_FATAL_FAILURE(buildColumns({"ORVO8|1, DEMO-LA12-1"}));
    SelfRecognizedArray array;
    ASSERT_TRUE(array.recognize(device("ORVO8|1")));
    ASSERT_EQ(array.moduleCount(), 2);
    // One step outside the 1 x 1 x 2 grid in each direction. The last place has z 2 because z 1
    // still holds a module.
    for (const std::array<int, 3>& place :
         {std::array<int, 3>{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}}) {
        // Starts at a value no module here has, which shows that moduleAt resets the angle to 0
        // when it finds nothing.
        int angle = 99;
        EXPECT_EQ(array.moduleAt(place[0], place[1], place[2], angle), nullptr);
        EXPECT_EQ(angle, 0);
    }
    // The first module with specifics, in grid order, decides the array's line.
    EXPECT_EQ(array.firstDevice(), device("ORVO8|1"));
    EXPECT_TRUE(array.isKestor());
    // An array made from sizes alone has 2 x 3 x 4 = 24 cells and no module. It has no first
    // device, and isKestor must still answer, with false.
    const SelfRecognizedArray empty(2, 3, 4);
    EXPECT_EQ(sizeOf(empty), (std::array<int, 3>{2, 3, 4}));
    EXPECT_EQ(empty.moduleCount(), 0);
    EXPECT_EQ(empty.firstDevice(), nullptr);
    EXPECT_FALSE(empty.isKestor());
}

} // namespace
} // namespace zok::recognitiontest
