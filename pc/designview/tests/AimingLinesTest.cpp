/*
 * Checks the lines that a line array's view item derives from its cabinets: aiming lines, compared
 * by start point and elevation, and coloured cell lines. An array is filled, given seams or cell
 * records and wrapped in an item; the aiming tests also select it before reading aimingLines().
 * Seams are angles in radians added to the array's tilt. The expected lists start with the first
 * cabinet's upper and lower line and go on with the further cabinets in order.
 */
#include "LineArrayItemFixture.h"

#include "designview/DesignViewLineArrayPrivate.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

class AimingLines : public LineArrayItemTest
{
protected:
    // Seams of the i-th item: 0.1 (i + 1) above, -0.05 (i + 1) below.
    static void setSeams(LineArray& array)
    {
        // The values grow with the index, so no two cabinets share a seam and an expected angle
        // tells which cabinet supplied it.
        for (int i = 0; i < array.itemCount(); ++i)
            array.itemAt(i)->setSeams(0.1 * (i + 1), -0.05 * (i + 1), true);
    }

    static void expectElevations(const std::vector<AimingLine>& lines, std::initializer_list<float> expected)
    {
        // Stops on a wrong count before lines[i] can run past the end. ASSERT_EQ leaves just this
        // helper; the calling test goes on.
        ASSERT_EQ(lines.size(), expected.size());
        size_t i = 0;
        for (float elevation : expected) {
            EXPECT_NEAR(elevationOf(Line3D(lines[i].start, lines[i].end)), elevation, 1e-4f) << "line " << i;
            ++i;
        }
    }
};

TEST_F(AimingLines, AStackOfLoskCabinetsTakesItsSeamsFromTheMirroredCabinetAndTheLastDrawsTwoLines)
{
    // Cabinet i reads the seams of cabinet 0 + 2 - i: index 0 takes 0.3 and -0.15 from index 2,
    // index 1 mirrors onto itself with -0.1, and index 2 takes 0.1 and -0.05 from index 0.
    LineArray* array = addArray({"Losk", "Losk", "Losk"}, {0.0f, 0.0f, 1000.0f});
    ASSERT_TRUE(array->hasLoskOrMirtItem());
    setSeams(*array);
    DesignViewLineArray* item = makeItem(array);
    select(array);
    const float c = array->tiltAngle();
    // First cabinet: the third one's seams; the middle its own; the last the first one's
    // upper seam from its upper edge and its lower seam from its lower edge.
    expectElevations(item->aimingLines(), {c + 0.3f, c - 0.15f, c - 0.1f, c + 0.1f, c - 0.05f});
    const FrontEdges last = frontEdges(*array->itemAt(2));
    EXPECT_EQ(item->aimingLines()[3].start, last.upper);
    EXPECT_EQ(item->aimingLines()[4].start, last.lower);
}

TEST_F(AimingLines, AnOrdinaryArrayUsesItsOwnSeamsAndWithoutSeamsItsCabinetsTilt)
{
    LineArray* array = addArray({"STEER", "STEER", "STEER"});
    DesignViewLineArray* item = makeItem(array);
    select(array);
    const float tilt = array->itemTilt(array->itemAt(0), true);
    // Without seams the first cabinet's two lines have the same elevation, as both follow its own
    // tilt.
    expectElevations(item->aimingLines(), {tilt, tilt, array->itemTilt(array->itemAt(1), true),
                                           array->itemTilt(array->itemAt(2), true)});

    setSeams(*array);
    // Gives the event loop a pass. Validity is checked before aimingLines() is called again, so a
    // rebuild made by that call can't hide a missed notice.
    runEventLoopFor(0);
    ASSERT_TRUE(item->aimingLinesValid()) << "the seams' notices had the lines rebuilt";
    const float c = array->tiltAngle();
    expectElevations(item->aimingLines(), {c + 0.1f, c - 0.05f, c - 0.1f, c - 0.15f});
}

TEST_F(AimingLines, ACabinetOutsideTheFullRangeOnesKeepsItsOwnSeamsInsteadOfReadingPastTheList)
{
    LineArray* array = addArray({"Losk", "Losk", "LFRAME"}, {0.0f, 0.0f, 1000.0f});
    ASSERT_EQ(array->itemCount(), 3);
    setSeams(*array);
    DesignViewLineArray* item = makeItem(array);
    select(array);
    // The two full-range cabinets mirror each other: index 0 reads 0.2 and -0.1 from index 1, and
    // index 1 reads -0.05 from index 0.
    const float c = array->tiltAngle();
    // The frame, at index 2 between the full-range cabinets 0 and 1, has no mirrored
    // place (0 + 1 - 2 lies before the list): its own seams give its two closing lines.
    expectElevations(item->aimingLines(), {c + 0.2f, c - 0.1f, c - 0.05f, c + 0.3f, c - 0.15f});
}

TEST_F(AimingLines, AnArrayTiltedPastVerticalAimsBackwardsFromItsExchangedEdges)
{
    LineArray* array = addArray({"TILT"});
    // 2 radians is past the vertical, which lies at about 1.571.
    array->firstItem()->hangStyle()->wrapAngle(2.0f);
    ASSERT_TRUE(array->isTiltBeyondVertical());
    array->firstItem()->setSeams(0.1, -0.05, true);
    DesignViewLineArray* item = makeItem(array);
    select(array);
    const std::vector<AimingLine>& lines = item->aimingLines();
    ASSERT_EQ(lines.size(), 2u);
    const FrontEdges edges = frontEdges(*array->firstItem());
    EXPECT_EQ(lines[0].start, edges.lower) << "upside down, the upper line leaves the lower edge";
    EXPECT_EQ(lines[1].start, edges.upper);
    // Tilted by the array's tilt minus its own seam, turned round by a half turn.
    const float upper = array->tiltAngle() - 0.1f;
    // Past vertical the cosine is negative, while elevation is measured against its size: 1.9
    // would fold to pi - 1.9, about 1.24. The x and y checks below keep the sign, which combines
    // with the half turn in back.
    EXPECT_NEAR(elevationOf(Line3D(lines[0].start, lines[0].end)),
                std::atan2(std::sin(upper), std::fabs(std::cos(upper))), 1e-4f);
    const Point3D direction = (lines[0].end - lines[0].start).normalized();
    const float back = array->itemAzimuth(array->firstItem(), true) + 3.1415927f;
    EXPECT_NEAR(direction.x, std::cos(upper) * std::cos(back), 1e-4f);
    EXPECT_NEAR(direction.y, std::cos(upper) * std::sin(back), 1e-4f);
}

TEST_F(AimingLines, CellsGiveOneLinePerDrivenCellInTheirBandsColour)
{
    struct Case
    {
        const char* product;
        // Cell counts of the three bands, the A, B and C of the comment below. They must agree
        // with the product's definition.
        int first, second, third;
    };
    for (const Case& bands : {Case{"Losk", 2, 4, 8}, Case{"QK5", 6, 0, 30}, Case{"QK3", 8, 0, 24},
                              Case{"CELLS", 2, 6, 14}}) {
        LineArray* array = addArray({bands.product}, {0.0f, 0.0f, 3000.0f});
        std::vector<CellInfo> cells;
        // Runs one past A + B + C, so there is a cell after the last non-driver. For Losk that is
        // 0 to 15: red 0 and 1, magenta 3 to 5, cyan 7 to 13 and 15, which makes 2, 3 and 8.
        for (int c = 0; c <= bands.first + bands.second + bands.third + 1; ++c) {
            CellInfo cell;
            cell.tagName = c;
            cell.aimAngle = -0.01 * c;
            cells.push_back(cell);
        }
        array->firstItem()->setCellRecords(cells);
        DesignViewLineArray* item = makeItem(array);
        const std::vector<DesignViewLineArray::CellLine> lines = item->cellLines();
        int red = 0, magenta = 0, cyan = 0;
        for (const auto& line : lines) {
            red += line.colour == QColor(Qt::red) ? 1 : 0;
            magenta += line.colour == QColor(Qt::magenta) ? 1 : 0;
            cyan += line.colour == QColor(Qt::cyan) ? 1 : 0;
        }
        // The cells A, A + B and A + B + C are no drivers; the band-3 count goes on past
        // the last of them.
        EXPECT_EQ(red, bands.first) << bands.product;
        // With B = 0, as for QK5, the cells A and A + B are the same one, so the count is held at
        // 0 instead of -1.
        EXPECT_EQ(magenta, std::max(0, bands.second - 1)) << bands.product;
        EXPECT_EQ(cyan, bands.third) << bands.product;
        EXPECT_EQ(int(lines.size()), red + magenta + cyan);

        const FrontEdges edges = frontEdges(*array->firstItem());
        // Band 1 divides the front edge into A equal steps, and each line starts at the lower end
        // of its step: with A = 2 the first starts halfway down and the second on the lower edge.
        const Point3D step = (edges.upper - edges.lower) * (1.0f / float(bands.first));
        EXPECT_LT((lines[0].line.start - (edges.upper - step)).length(), 0.5f) << bands.product;
        EXPECT_LT((lines[size_t(bands.first - 1)].line.start - edges.lower).length(), 0.5f) << bands.product;
        // Cell 1 adds its own aim angle of -0.01 to the array's tilt.
        EXPECT_NEAR(elevationOf(Line3D(lines[1].line.start, lines[1].line.end)), array->tiltAngle() - 0.01f, 1e-4f);
    }

    LineArray* missing = addArray({"CELLS"});
    missing->firstItem()->setCellRecords({CellInfo()});
    DesignViewLineArray* item = makeItem(missing);
    ASSERT_EQ(item->cellLines().size(), 1u);
    // The same item gives another answer once the library is gone, so cellLines() must look the
    // cabinet up again and not keep an earlier result.
    DefinitionLibrary::deleteInstance();
    EXPECT_TRUE(item->cellLines().empty()) << "a cabinet missing from the library has no cells to draw";
}

} // namespace
} // namespace zok::testing
