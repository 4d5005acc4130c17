#include "acoustics/tests/WizardFixture.h"

#include "model/HangStyle.h"

#include <cmath>
#include <map>

namespace zok::testing {
namespace {

class WizardBuild : public WizardFixture
{
protected:
    void prepare(double holeRating = 10000.0)
    {
        installProducts(holeRating);
        prepareSolver();
        wizard.minTrimMm = 3000.0;
        wizard.maxHangMm = 12000.0;
        wizard.setCallback(&callback);
    }

    std::unique_ptr<LineArray> build(std::initializer_list<const char*> products, const QString& style = "Standard",
                                     double feet = 20.0)
    {
        int g = 0;
        for (const char* product : products)
            wizard.table[size_t(g++)] = {0.0, product};
        return std::unique_ptr<LineArray>(wizard.buildArray(g, "FB", style, feet));
    }
};

TEST_F(WizardBuild, BoxesHangUnderTheFlybarDirectlyOrThroughTheAdapterTheyNeed)
{
    prepare();
    std::unique_ptr<LineArray> direct = build({"MAIN", "MAIN", "MAIN2"});
    ASSERT_TRUE(direct);
    EXPECT_EQ(productsOf(*direct), (QStringList{"FB", "MAIN", "MAIN", "MAIN2"}));
    EXPECT_EQ(direct->firstItem()->hangStyle()->currentMode().name, "Standard");
    // Lengths go back with 304.804 mm to the foot.
    EXPECT_NEAR(direct->hangPoint(true).z, 20.0 * 304.804, 0.01);

    std::unique_ptr<LineArray> adapted = build({"MAIN2"});
    ASSERT_TRUE(adapted);
    EXPECT_EQ(productsOf(*adapted), (QStringList{"FB", "ADP", "MAIN2"}));
    EXPECT_TRUE(callback.errors.isEmpty());

    EXPECT_FALSE(build({"MAIN", "OTHER"}));
    EXPECT_EQ(callback.errors,
              QStringList{"Your inventory does not include the adapter bar required to design the array."});
}

TEST_F(WizardBuild, AHoleIsOverloadedBeyondItsShareOfTheRatingUnderTheDesignFactor)
{
    struct Case
    {
        float load;
        bool ratedAsIs;
        int designFactor;
        bool overloaded;
    };
    const Case cases[] = {
        {90.0f, false, 10, false}, {90.5f, false, 10, true},  {180.0f, false, 5, false},
        {181.0f, false, 5, true},  {90.0f, true, 5, false},   {91.0f, true, 5, true},
        {90.5f, false, 0, true},   {90.5f, false, -5, true},  {90.0f, false, -5, false},
        {std::nanf(""), false, 10, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holeOverloaded(c.load, 100.0f, c.ratedAsIs, c.designFactor), c.overloaded)
            << c.load << " " << c.ratedAsIs << " " << c.designFactor;
}

TEST_F(WizardBuild, TheSafetyTestReadsTheDesignFactorAndRefusesEmptyArrays)
{
    prepare(100.0);
    // 10 kg of flybar and 50 kg per box on the pick hole rated 100.
    std::unique_ptr<LineArray> one = build({"MAIN"});
    std::unique_ptr<LineArray> two = build({"MAIN", "MAIN"});
    EXPECT_TRUE(isSafeDesign(one.get()));
    EXPECT_FALSE(isSafeDesign(two.get()));
    settings->setValue("designFactor", 5);
    EXPECT_TRUE(isSafeDesign(two.get()));
    // A factor of 0 would allow any load; it counts as the usual 10.
    settings->setValue("designFactor", 0);
    EXPECT_FALSE(isSafeDesign(two.get()));
    EXPECT_TRUE(isSafeDesign(one.get()));

    LineArray empty;
    EXPECT_FALSE(isSafeDesign(&empty));
    EXPECT_FALSE(isSafeDesign(nullptr));
}

TEST_F(WizardBuild, AFrontAndBackHangIsSearchedByTiltInTwoDegreeSteps)
{
    prepare(1.0);
    wizard.allowUpperOvershoot = true;
    std::unique_ptr<LineArray> array = build({"MAIN"}, "Front/BACK");
    ASSERT_TRUE(array);
    bool safe = true;
    wizard.choosePickPosition(0.0, array.get(), &safe);
    EXPECT_FALSE(safe);
    // Tried: 0, then +-2 and +-4 degrees; the last one tried stays.
    EXPECT_EQ(callback.fractions.size(), 3u);
    EXPECT_FLOAT_EQ(array->firstItem()->hangStyle()->angle(), -2 * 0.034906585f);

    // An upper coverage from a package far beyond a turn starts the walk where a step
    // still moves it, so the walk ends.
    ZokDefinitionFile wide = *DefinitionLibrary::instance()->findByIdent("MAIN");
    wide.acousticData->positive_vertical = -1.0e9;
    DefinitionLibrary::instance()->addDefinition(wide);
    wizard.allowUpperOvershoot = false;
    std::unique_ptr<LineArray> tilted = build({"MAIN"}, "Front/BACK");
    ASSERT_TRUE(tilted);
    wizard.choosePickPosition(0.0, tilted.get(), &safe);
    EXPECT_FALSE(safe);
}

TEST_F(WizardBuild, PickPositionsAreTriedInOrderAndTheNearestSafeOneIsKept)
{
    prepare();
    wizard.allowUpperOvershoot = true;
    std::unique_ptr<LineArray> array = build({"MAIN", "MAIN"});
    ASSERT_TRUE(array);
    HangStyle* style = array->firstItem()->hangStyle();
    ASSERT_EQ(style->positionNames(), (QStringList{"a", "b", "c"}));
    std::map<QString, double> tilt;
    for (const QString& name : style->positionNames()) {
        style->setPosition(name);
        tilt[name] = array->itemTilt(topFullRangeItem(array.get()), true) * 360.0 / 6.283185308;
    }
    // Hung from "a" or "b" the array reaches the same tilt limit, from "c" the other.
    ASSERT_DOUBLE_EQ(tilt["a"], tilt["b"]);
    ASSERT_NE(tilt["a"], tilt["c"]);

    bool safe = false;
    wizard.choosePickPosition(tilt["c"], array.get(), &safe);
    EXPECT_TRUE(safe);
    EXPECT_EQ(style->currentPosition(), "c");
    // Equal aim errors keep the earlier position.
    wizard.choosePickPosition(tilt["b"], array.get(), &safe);
    EXPECT_TRUE(safe);
    EXPECT_EQ(style->currentPosition(), "a");
    // Without overshoot the target is met by the tilt plus the upper coverage (10
    // degrees): halfway between the two tilts and 5 degrees up, "a" comes nearer.
    const double between = (tilt["a"] + tilt["c"]) / 2 + 5.0;
    wizard.choosePickPosition(between, array.get(), &safe);
    EXPECT_EQ(style->currentPosition(), tilt["c"] > tilt["a"] ? "c" : "a");
    wizard.allowUpperOvershoot = false;
    wizard.choosePickPosition(between, array.get(), &safe);
    EXPECT_EQ(style->currentPosition(), tilt["c"] > tilt["a"] ? "a" : "c");
}

TEST_F(WizardBuild, WithNoSafePositionTheFirstIsSelectedAndTheDesignIsUnsafe)
{
    prepare(1.0);
    std::unique_ptr<LineArray> array = build({"MAIN"});
    ASSERT_TRUE(array);
    bool safe = true;
    wizard.choosePickPosition(0.0, array.get(), &safe);
    EXPECT_FALSE(safe);
    EXPECT_EQ(array->firstItem()->hangStyle()->currentPosition(), "a");
}

TEST_F(WizardBuild, TheTopFullRangeItemSkipsSubwoofers)
{
    prepare();
    std::unique_ptr<LineArray> array = build({"SUB", "MAIN"});
    ASSERT_TRUE(array);
    EXPECT_EQ(topFullRangeItem(array.get()), array->itemAt(2));
    std::unique_ptr<LineArray> subs = build({"SUB"});
    EXPECT_EQ(topFullRangeItem(subs.get()), nullptr);
    EXPECT_EQ(topFullRangeItem(nullptr), nullptr);
}

TEST_F(WizardBuild, CoverageLinesNameTheMissInDegreesWithTheirBlanks)
{
    struct Case
    {
        double d;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {0.0, "Upper Coverage: ok\n", "Lower Coverage: ok\n"},
        {1.0, "Upper Coverage: 1.0  degree  under.\n", "Lower Coverage: 1.0  degree  over.\n"},
        {-1.0, "Upper Coverage: 1.0  degrees  over.\n", "Lower Coverage: 1.0  degrees  under.\n"},
        {-2.0, "Upper Coverage: 2.0  degrees  over.\n", "Lower Coverage: 2.0  degrees  under.\n"},
        {-4.3, "Upper Coverage: 4.3  degrees  over.\nBetter results may be obtained by using a pullback.\n",
         "Lower Coverage: 4.3  degrees  under.\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(upperCoverageReport(c.d), c.upper) << c.d;
        EXPECT_EQ(lowerCoverageReport(c.d), c.lower) << c.d;
    }
}

} // namespace
} // namespace zok::testing
