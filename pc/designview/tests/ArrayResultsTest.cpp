/*
 * Hands made-up calculation results to the design view's handlers and checks which items of which
 * array take them. The maps are keyed by the array's place in the model, 0 for the one added
 * first, and their values are dealt out along the items, passing over those that cannot use them.
 * Results that repeat the current state cause no notice, and an empty map clears what earlier
 * results set.
 */
#include "ArrayResultsFixture.h"

#include "model/EqualizerZone.h"
#include "model/ZoneEqualizer.h"
#include "testing/MessageCapture.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace zok::testing {
namespace {

// An unset aim reads as -9.0, which no test here sends, because moduleAim gives 0.0 after clearing
// and could not be told from a real aim of 0.
std::vector<double> aimsOf(const LineArray& array)
{
    std::vector<double> aims;
    for (const LineArrayItem* item : array.items())
        aims.push_back(item->isModuleAimSet() ? item->moduleAim() : -9.0);
    return aims;
}

TEST_F(ArrayResultsTest, AimsFillTheIncludedModulesInOrderAndAnEmptyMapClearsThem)
{
    LineArray* excludedMiddle = addArray({"STEER", "STEER", "STEER"});
    LineArray* shortVector = addArray({"STEER", "STEER", "STEER"});
    LineArray* plain = addArray({"PLAIN", "PLAIN"});
    excludedMiddle->itemAt(1)->excluded = true;
    // The excluded module gets an aim of its own, so being skipped looks different from being
    // overwritten or cleared. The count is reset afterwards to leave this change out.
    excludedMiddle->itemAt(1)->setModuleAim(0.5, true);
    notices.counts.clear();

    // The values go to the included modules in turn: from 0.1, 0.2, 0.3 the first item takes 0.1,
    // the third takes 0.2, and 0.3 is left over.
    const MapArrayToDoubles aims{{0, {0.1, 0.2, 0.3}}, {1, {0.4, 0.6}}, {2, {0.7, 0.8}}};
    sendAims(aims);
    EXPECT_EQ(aimsOf(*excludedMiddle), (std::vector<double>{0.1, 0.5, 0.2})) << "the excluded module keeps its aim";
    EXPECT_EQ(aimsOf(*shortVector), (std::vector<double>{0.4, 0.6, -9.0})) << "the third has no value";
    EXPECT_EQ(aimsOf(*plain), (std::vector<double>{-9.0, -9.0})) << "no steerable item";
    EXPECT_EQ(notices.of(excludedMiddle->itemAt(0)), 1);
    EXPECT_EQ(notices.of(excludedMiddle->itemAt(1)), 0);

    notices.counts.clear();
    sendAims(aims);
    EXPECT_TRUE(notices.counts.empty()) << "the same results again change nothing";

    // Clearing is wider than filling: the excluded module loses its 0.5 as well.
    sendAims({});
    EXPECT_EQ(aimsOf(*excludedMiddle), (std::vector<double>{-9.0, -9.0, -9.0}));
    EXPECT_EQ(aimsOf(*shortVector), (std::vector<double>{-9.0, -9.0, -9.0}));
    EXPECT_EQ(excludedMiddle->itemAt(1)->moduleAim(), 0.0);
    for (const LineArrayItem* item : {excludedMiddle->itemAt(0), excludedMiddle->itemAt(1), shortVector->itemAt(1)})
        EXPECT_EQ(notices.of(item), 1);
    EXPECT_EQ(notices.of(shortVector->itemAt(2)), 0) << "it had no aim to clear";
}

TEST_F(ArrayResultsTest, TheZonesAreInvalidFromTheAimsUntilTheCellRecordsAreApplied)
{
    LineArray* array = addArray({"STEER", "STEER", "STEER"});
    ZoneEqualizer* zones = array->zoneEqualizer();
    ASSERT_NE(zones, nullptr);
    // Marked valid by hand, so that the false after the aims can come from nothing but the aims.
    zones->setZonesValid(true);
    // Values no assignment gives.
    for (EqualizerZone* zone : zones->zones())
        zone->setBorderValue1(-1234.0f);

    sendAims({{0, {0.1, 0.2, 0.3}}});
    EXPECT_FALSE(zones->zonesValid());
    sendCells({{0, {cell(1, 0.1), cell(2, 0.2), cell(3, 0.3)}}});
    EXPECT_TRUE(zones->zonesValid());
    for (const EqualizerZone* zone : zones->zones())
        EXPECT_NE(zone->borderValue1(), -1234.0f) << "the zones were worked out again";
}

TEST_F(ArrayResultsTest, SeamsAreSharedByNeighboursSubwoofersTakeNoneAndAShortVectorStops)
{
    LineArray* array = addArray({"STEER", "STEERSUB", "STEER", "STEER"});
    LineArray* cut = addArray({"STEER", "STEER", "STEER"});
    // A module takes two values and moves on by one, so its lower seam is the next module's upper
    // one. The subwoofer does not move the counter: 1, 2, 3, 4 give items 0, 2 and 3 the pairs
    // 1/2, 2/3 and 3/4. In the second array 5, 6 make one pair, and the next module has no lower
    // value left.
    sendSeams({{0, {1.0, 2.0, 3.0, 4.0}}, {1, {5.0, 6.0}}});

    // Unset seams give an empty vector, because the seam values themselves read 0.0 when unset.
    const auto seams = [](const LineArrayItem* item) {
        return item->areSeamsSet() ? std::vector<double>{item->upperSeam(), item->lowerSeam()} : std::vector<double>{};
    };
    EXPECT_EQ(seams(array->itemAt(0)), (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(seams(array->itemAt(1)), std::vector<double>{}) << "the subwoofer's";
    EXPECT_EQ(seams(array->itemAt(2)), (std::vector<double>{2.0, 3.0})) << "the counter stayed";
    EXPECT_EQ(seams(array->itemAt(3)), (std::vector<double>{3.0, 4.0}));
    EXPECT_EQ(seams(cut->itemAt(0)), (std::vector<double>{5.0, 6.0}));
    EXPECT_EQ(seams(cut->itemAt(1)), std::vector<double>{});

    notices.counts.clear();
    sendSeams({{0, {1.0, 2.0, 3.0, 4.0}}, {1, {5.0, 6.0}}});
    EXPECT_TRUE(notices.counts.empty());
    sendSeams({});
    for (const LineArrayItem* item : array->items())
        EXPECT_FALSE(item->areSeamsSet());
    EXPECT_EQ(array->itemAt(0)->upperSeam(), 0.0);
    // The subwoofer had no seams, so clearing changes nothing on it and sends no notice.
    EXPECT_EQ(notices.of(array->itemAt(1)), 0);
    EXPECT_EQ(notices.of(array->itemAt(0)), 1);
}

TEST_F(ArrayResultsTest, CellRecordsGoToTheSteerableSpeakersByTheirNumber)
{
    LineArray* array = addArray({"STEER", "PLAIN", "STEER", "STEER", "STEER"});
    array->itemAt(3)->excluded = true;
    // The two setters differ in what the empty map does later: records given through setCellInfo
    // are cleared, even on an excluded module, while those given through setCellRecords stay.
    array->itemAt(3)->setCellInfo({cell(9, 9.0)});
    array->itemAt(1)->setCellRecords({cell(8, 8.0)});
    // Speaker numbers start at 1 and count the steerable, included items: items 0, 2 and 4 are 1,
    // 2 and 3. The records come out of order, number 2 has two of them, and number 4 matches no
    // speaker and is dropped.
    const MapArrayToCellInfo cells{{0, {cell(2, 0.2), cell(1, 0.1), cell(3, 0.3), cell(2, 0.25), cell(4, 0.4)}}};
    sendCells(cells);

    EXPECT_EQ(array->itemAt(0)->cellRecords(), std::vector<CellInfo>{cell(1, 0.1)});
    EXPECT_EQ(array->itemAt(2)->cellRecords(), (std::vector<CellInfo>{cell(2, 0.2), cell(2, 0.25)}))
        << "in entry order";
    EXPECT_EQ(array->itemAt(4)->cellRecords(), std::vector<CellInfo>{cell(3, 0.3)});
    EXPECT_EQ(array->itemAt(1)->cellRecords(), std::vector<CellInfo>{cell(8, 8.0)}) << "not steerable";
    EXPECT_EQ(array->itemAt(3)->cellRecords(), std::vector<CellInfo>{cell(9, 9.0)}) << "excluded";

    notices.counts.clear();
    sendCells(cells);
    EXPECT_EQ(notices.of(array->itemAt(0)), 0);
    EXPECT_EQ(notices.of(array->itemAt(2)), 0);

    sendCells({});
    EXPECT_TRUE(array->itemAt(0)->cellRecords().empty());
    EXPECT_FALSE(array->itemAt(0)->areCellsSet());
    EXPECT_TRUE(array->itemAt(3)->cellRecords().empty()) << "every module whose records a build set";
    EXPECT_EQ(array->itemAt(1)->cellRecords().size(), 1u) << "records no build set stay";
}

} // namespace
} // namespace zok::testing
