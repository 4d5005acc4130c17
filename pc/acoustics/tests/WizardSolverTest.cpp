#include "acoustics/tests/WizardFixture.h"

#include <cmath>

namespace zok::testing {
namespace {

class WizardSolver : public WizardFixture
{
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        installProducts();
        prepareSolver();
    }

    CWizard::Sizing size(int splOffset)
    {
        CWizard::Sizing out;
        EXPECT_TRUE(wizard.sizeArray(1.0, 0.0, 1.0, splOffset, 23.6, 15.7, 30.0, out));
        return out;
    }
};

TEST_F(WizardSolver, SizingAsksForSubsByTheSplOffsetAndScalesLargeStacksDown)
{
    wizard.subProduct = "SUB";
    wizard.workingSub = 20;

    // Ten exact main boxes: int(6 / 12 * 10) = 5 subs, and nothing is scaled.
    wizard.exactMain = true;
    wizard.availableMain = 10;
    CWizard::Sizing s = size(3);
    EXPECT_EQ(s.boxes, 10);
    EXPECT_EQ(s.subs, 5);

    // Ten boxes of an exact second product with 5 subs (17.5) stay as they are ...
    wizard.exactMain = false;
    wizard.workingMain = 0;
    wizard.exactSecond = true;
    wizard.secondProduct = "MAIN2";
    wizard.availableSecond = 10;
    s = size(3);
    EXPECT_EQ(s.boxes, 10);
    EXPECT_EQ(s.subs, 5);
    // ... twelve with 6 subs (21) are scaled by 18 / 24 to 9 boxes and rint(4.5) subs.
    wizard.availableSecond = 12;
    s = size(3);
    EXPECT_EQ(s.boxes, 9);
    EXPECT_EQ(s.subs, 4);

    // Few boxes with very many subs no longer scale: the subs give way alone.
    wizard.availableSecond = 4;
    s = size(30);
    EXPECT_EQ(s.boxes, 4);
    EXPECT_LE(s.boxes + s.subs * 1.5, 18.0);
    // Twelve boxes and 17 subs scale down to 7 and 9, which the rounding of 18 / 19
    // keeps as they are; the subs give way there too.
    wizard.availableSecond = 12;
    s = size(14);
    EXPECT_EQ(s.boxes, 7);
    EXPECT_EQ(s.subs, 7);

    // However many exact boxes there are, sizing stops at 16.
    wizard.exactSecond = false;
    wizard.exactMain = true;
    wizard.availableMain = 30;
    EXPECT_EQ(size(3).boxes, 16);
}

TEST_F(WizardSolver, TheSplitKeepsTwentyBoxesAndWhatEachSlotHas)
{
    wizard.workingMain = 30;
    wizard.workingSecond = 30;
    wizard.splitBoxCounts(15, 10);
    EXPECT_EQ(wizard.availableMain, 12);
    EXPECT_EQ(wizard.availableSecond, 8);
    wizard.splitBoxCounts(30, 0);
    EXPECT_EQ(wizard.availableMain + wizard.availableSecond, 20);

    // What one slot cannot take moves to the other only up to what that one has.
    wizard.workingMain = 6;
    wizard.workingSecond = 2;
    wizard.splitBoxCounts(8, 2);
    EXPECT_EQ(wizard.availableMain, 6);
    EXPECT_EQ(wizard.availableSecond, 2);

    // An exact second product without main boxes needs one main box when the flybar
    // cannot carry it directly.
    wizard.exactSecond = true;
    wizard.availableMain = 0;
    wizard.availableSecond = 4;
    wizard.secondProduct = "MAIN2";
    wizard.splitBoxCounts(0, 4);
    EXPECT_EQ(wizard.availableMain, 1);
    wizard.availableMain = 0;
    wizard.secondProduct = "MAIN";
    wizard.splitBoxCounts(0, 4);
    EXPECT_EQ(wizard.availableMain, 0);
}

TEST_F(WizardSolver, SortingMakesEachProductRunNonDecreasingFromItsSecondBox)
{
    const std::vector<std::pair<double, const char*>> design = {
        {5, "SUB"}, {3, "SUB"}, {1, "SUB"}, {4, "MAIN"}, {2, "MAIN"}, {1, "MAIN"}, {3, "MAIN2"}, {0, "MAIN2"}};
    for (size_t i = 0; i < design.size(); ++i)
        wizard.table[i] = {design[i].first, design[i].second};
    wizard.sortSplays(int(design.size()));
    std::vector<double> splays;
    for (size_t i = 0; i < design.size(); ++i)
        splays.push_back(wizard.table[i].splay);
    EXPECT_EQ(splays, (std::vector<double>{5, 1, 3, 4, 1, 2, 3, 0}));
}

TEST_F(WizardSolver, ConnectionsAreRefusedByTheFrontLimitAndByHingeExtension)
{
    struct Case
    {
        bool frontForbidden, hingeForbidden;
        double target, expected;
    };
    const Case cases[] = {
        {false, false, 2.0, 2.0},
        {false, true, 1.8, 1.0},  // "EXT" is refused whatever its case
        {false, false, 6.9, 8.0},
        {true, false, 6.9, 0.0},  // square boxes allow no front splay
        {false, false, 500.0, 8.0},
    };
    for (const Case& c : cases) {
        wizard.frontSplaysForbidden = c.frontForbidden;
        wizard.hingeExtensionForbidden = c.hingeForbidden;
        EXPECT_NEAR(wizard.nearestConnectionAngle("MAIN", "MAIN", c.target), c.expected, 1e-6) << c.target;
    }
    // Without rigging geometry or a connection there is no angle.
    EXPECT_EQ(wizard.nearestConnectionAngle("MAIN", "NOSUCH", 2.0), 0.0);
    EXPECT_EQ(wizard.nearestConnectionAngle("MAIN", "OTHER", 2.0), 0.0);
}

TEST_F(WizardSolver, TheCoverageBoxAndTargetsComeFromTheSectionWithinTheRange)
{
    wizard.section = {Line3D({-5000, 0, 0}, {5000, 0, 0}), Line3D({20000, 0, 1000}, {6000, 0, 0}),
                      Line3D({20000, 0, 1000}, {50000, 0, 3000})};
    wizard.coverageStart = 8000.0f;
    const CWizard::Rect box = wizard.coverageBox();
    EXPECT_NEAR(box.x, 8000.0, 1e-3);
    EXPECT_NEAR(box.z, 1000.0 * 2 / 14, 1e-3);
    EXPECT_NEAR(box.width, 32000.0, 1e-3);
    EXPECT_NEAR(box.z + box.height, 1000.0 + 2000.0 * 2 / 3, 1e-2);
    EXPECT_NEAR(wizard.upperTarget().x, 40000.0 / 304.8, 1e-6);
    EXPECT_NEAR(wizard.lowerTarget().z, box.z / 304.8, 1e-6);

    const CWizard::Rect floor = wizard.floorSegmentAtStart();
    EXPECT_NEAR(floor.x, 8000.0, 1e-3);
    EXPECT_NEAR(floor.width, 12000.0, 1e-3);
    EXPECT_NEAR(floor.z + floor.height, 1000.0, 1e-3);

    wizard.venue = nullptr;
    EXPECT_EQ(wizard.upperTarget().x, 0.0);
    EXPECT_EQ(wizard.distanceToAudience(0.0, 10.0, -45.0), -1.0);
}

TEST_F(WizardSolver, TheAimMeetsTheFloorAlongTheNearLine)
{
    // From 10 ft up at 45 degrees down the floor is reached 10 ft ahead.
    EXPECT_NEAR(wizard.distanceToAudience(0.0, 10.0, -45.0), std::sqrt(200.0), 1e-6);
}

TEST_F(WizardSolver, ADegenerateVenueGivesNoBoxCountRatherThanAnUndefinedOne)
{
    int count = -7;
    // No depth, no vertical span, or a height that is no number.
    EXPECT_FALSE(wizard.estimateBoxCount(3, {0.0, 10.0}, {0.0, 0.0}, 1, 0, 1, 20.0, count));
    EXPECT_FALSE(wizard.estimateBoxCount(3, {100.0, 10.0}, {50.0, 10.0}, 1, 0, 1, 10.0, count));
    EXPECT_FALSE(wizard.estimateBoxCount(3, {100.0, 0.0}, {20.0, 0.0}, 1, 0, 1, std::nan(""), count));
    EXPECT_EQ(count, -7);
    // A hang higher than half the throw: the reach below is held to straight down.
    ASSERT_TRUE(wizard.estimateBoxCount(3, {50.0, 0.0}, {10.0, 0.0}, 1, 1000, 1, 100.0, count));
    EXPECT_GE(count, 4);
    EXPECT_LT(count, 1000);
}

TEST_F(WizardSolver, WithoutAPositiveSplayTheShapingStaysWhereItStarted)
{
    wizard.hangStyle = "Standard";
    wizard.availableMain = wizard.workingMain = 4;
    wizard.allowUpperOvershoot = true;
    wizard.frontSplaysForbidden = true;
    bool safe = false;
    std::unique_ptr<LineArray> array(wizard.designArray(&safe));
    ASSERT_TRUE(array);
    EXPECT_TRUE(safe);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wizard.table[size_t(i)].splay, 0.0) << i;
    EXPECT_EQ(wizard.shaping, 4.0);
}

} // namespace
} // namespace zok::testing
