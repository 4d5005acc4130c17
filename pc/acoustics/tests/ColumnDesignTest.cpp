/*
 * Checks how ArrayDesigner splits a wide audience among columns and builds them into a group.
 * Planning tests scan the venue first, then let planColumns fill a ColumnPlan with azimuths,
 * products, module counts and shortfalls for one pass. designColumnGroup needs no such
 * preparation: it plans by itself, lowers the target from pass to pass, writes the azimuths back
 * into the request and returns a group the caller owns. The designer reads the request object
 * given to it, so a change to it takes effect in the next call. The products come from a shared
 * DefinitionLibrary, which one helper throws away and fills again.
 */
#include "acoustics/ArrayDesigner.h"
#include "acoustics/tests/DesignProducts.h"

#include "model/LineArrayGroup.h"

#include <cmath>
#include <limits>
#include <memory>

namespace zok::testing {
namespace {

constexpr double degree = M_PI / 180.0;

// Column products: flybars "CFA" (columns 31 degrees apart, 2 m to the side) and
// "CFB" (70 degrees), each carrying its own box ("COLA" at 140 dB, "COLB" at 120 dB
// at 1 m); "CF0", one whose columns stand parallel 1 m to the side, "CFN" the same
// with a hang mode without holes, and "CFC", one whose columns stand too close.
class ColumnDesign : public DesignProducts
{
protected:
    // Describes the step from one column to the next in polar form: theta is its direction in
    // radians and rho its length in millimetres, while angle is the turn between the two aims.
    static ColumnConnection columnRecord(const char* item, double angle, double theta, double rho)
    {
        ColumnConnection entry;
        entry.item = QLatin1String(item);
        entry.angle = angle;
        entry.theta = theta;
        entry.rho = rho;
        return entry;
    }

    void addFlybar(const char* ident, const char* box, double angle, double rho, bool holes = true,
                   double rating = 100000.0)
    {
        ZokDefinitionFile fly = product(ident, 10.0, flybarBox);
        // The holes reach x = 100 and their y values average 0, which the offset test relies on.
        // Without holes the mode keeps the name "Fly", so a request can still find it.
        if (holes)
            fly.hangModes.append(hangMode("Fly", false, 3,
                                          {hole("l", 100, -200, 0, rating), hole("r", 100, 200, 0, rating),
                                           hole("m", -100, 0, 0, rating)},
                                          -0.5, 0.5));
        else
            fly.hangModes.append(hangMode("Fly", false, 0));
        connect(fly, {splayOf(box, 0, 0.0, 100.0f)});
        // The record is stored under the flybar's own name, because the neighbouring column hangs
        // from the same kind of flybar.
        fly.connectionData->columns[ident] = {columnRecord(ident, angle, M_PI / 2, rho)};
        install(fly);
    }

    void addBox(const char* ident, double level)
    {
        ZokDefinitionFile p = product(ident, 20.0, mainBox);
        speaker(p, false);
        // The level is set after speaker() has filled in the acoustic data. It decides how many
        // modules a column needs.
        p.acousticData->spl_1m = level;
        connect(p, {splayOf(ident, 0, 0.0, 400.0f)});
        install(p);
    }

    void SetUp() override
    {
        DesignProducts::SetUp();
        installProducts();
        addBox("COLA", 140.0);
        addBox("COLB", 120.0);
        addFlybar("CFA", "COLA", 31.0 * degree, 2000.0);
        addFlybar("CFB", "COLB", 70.0 * degree, 2000.0);
        addFlybar("CFN", "COLA", 0.0, 1000.0, false);
        addFlybar("CFC", "COLA", 31.0 * degree, 500.0);
        addFlybar("CF0", "COLA", 0.0, 1000.0);
        // An audience floor around the hang point, mirrored about the aim.
        addFloor(*model.venue(), -40000, 40000, -40000, 40000);
    }

    // The width of 62 degrees is two columns of type A at 31 degrees each. Type B is fully
    // described but has no stock, so a test brings it in by raising quantityB alone.
    ArrayDesignRequest request() const
    {
        ArrayDesignRequest r;
        r.arrayName = "Main";
        r.productA = "COLA";
        r.flybarA = "CFA";
        r.hangStyleA = "Fly";
        r.productB = "COLB";
        r.flybarB = "CFB";
        r.hangStyleB = "Fly";
        r.quantityA = 8;
        r.quantityB = 0;
        r.splRequirement = 3;
        r.coverageWidth = float(62.0 * degree);
        r.hangPoint = {0.0f, 0.0f, 8000.0f};
        r.minTrim = 4000.0f;
        r.maxHang = 10000.0f;
        r.coverageGoal = 6;
        return r;
    }

    // The requirement of a column of a product's coverage at the azimuth in pass 0.
    static double requirementAt(ArrayDesigner& designer, const Point3D& source, double azimuth, double coverage)
    {
        SliceStatistics slice;
        designer.evaluateSlice(source, 0, 0, azimuth, coverage, slice);
        // Area and distance each add ten times their logarithm to the target. For example, 1000
        // square metres and 40 m give 30 + 16 + 105 = 151 dB. The slice must have hits, since an
        // empty one reports a distance of -1, which has no logarithm.
        return 10 * std::log10(designer.sliceArea(source, 0, 0, azimuth, coverage))
               + 10 * std::log10(slice.farDistance) + columnTargetLevel(3, 0);
    }

    // Installs type A anew with a level the given decibels below what a single
    // 31 degree column at the aim requires, and type B with none when asked.
    void installColumnBoxBelowRequirement(ArrayDesignRequest r, double shortBy, bool withTypeB)
    {
        // The requirement is measured with the first set of products, before the library is
        // dropped. The request is a copy, so the caller's stays unchanged.
        ArrayDesigner probe(r, model.venue());
        probe.scanVenue(source, false);
        const double required = requirementAt(probe, source, 0.0, 31.0 * degree);
        // Dropping the library removes the old COLA, so the box with the new level is the one that
        // designs will find. The basic products go with it and are installed again.
        DefinitionLibrary::deleteInstance();
        installProducts();
        addBox("COLA", required - shortBy);
        addFlybar("CFA", "COLA", 31.0 * degree, 2000.0);
        if (withTypeB) {
            // At 0 dB type B is no match for type A, so its stock can be left over without the
            // plan turning to it.
            addBox("COLB", 0.0);
            addFlybar("CFB", "COLB", 70.0 * degree, 2000.0);
        }
    }

    Model model;
    RecordingCallback callback;
    // The same point as the hang point in request(); the two must be kept equal for scans to start
    // where the array hangs.
    const Point3D source{0.0f, 0.0f, 8000.0f};
};

TEST_F(ColumnDesign, TheTargetDropsByOneDecibelPerPassAndTheGapDivisorFollowsTheRequirement)
{
    // These values fit 98 + 7/3 of the requirement, less one per pass: 98 + 7 - 0 = 105 and 98 +
    // 14 - 0 = 112.
    EXPECT_DOUBLE_EQ(columnTargetLevel(3, 0), 105.0);
    EXPECT_DOUBLE_EQ(columnTargetLevel(3, 1), 104.0);
    EXPECT_DOUBLE_EQ(columnTargetLevel(0, 0), 98.0);
    EXPECT_DOUBLE_EQ(columnTargetLevel(6, 0), 112.0);
    EXPECT_DOUBLE_EQ(columnGapDivisor(3), 6.0);
}

TEST_F(ColumnDesign, ASymmetricVenueWithAnEvenColumnNumberStartsHalfACoverageUpWithHalfTheStock)
{
    ArrayDesignRequest r = request();
    ArrayDesigner designer(r, model.venue());
    designer.scanVenue(source, false);
    ColumnPlan plan;
    EXPECT_EQ(designer.planColumns(source, 0, plan), PlanFits);
    ASSERT_EQ(plan.columnCount, 2);
    // Two columns of 31 degrees leave no column on the aim itself, so the first stands half a
    // coverage to one side and the second follows 31 degrees further down.
    EXPECT_NEAR(plan.azimuths[0], 15.5 * degree, 1e-6);
    EXPECT_NEAR(plan.azimuths[1], -15.5 * degree, 1e-6);
    EXPECT_EQ(plan.products, (QStringList{"COLA", "COLA"}));
    // Mirrored columns must come out alike, so each may draw on half of the 8 modules.
    EXPECT_LE(plan.moduleCounts[0], 4);
    EXPECT_EQ(plan.shortfalls, (QList<int>{0, 0}));
    EXPECT_NEAR(plan.spanOffset, 0.0, 1e-9);
}

TEST_F(ColumnDesign, AColumnThatNeedsMoreThanIsLeftGetsTheRestAndAShortfall)
{
    ArrayDesignRequest r = request();
    r.coverageWidth = float(31.0 * degree);
    r.quantityA = 3;
    // A level 12 dB below what the single column requires asks for 4 modules.
    installColumnBoxBelowRequirement(r, 12.0, true);
    ArrayDesigner designer(r, model.venue());
    designer.scanVenue(source, false);
    ColumnPlan plan;
    EXPECT_EQ(designer.planColumns(source, 0, plan), PlanShortOfModules);
    ASSERT_EQ(plan.columnCount, 1);
    // Four modules are needed and three are in stock, so the column takes all three and the
    // shortfall is 4 - 3 = 1.
    EXPECT_EQ(plan.moduleCounts[0], 3);
    EXPECT_EQ(plan.shortfalls[0], 1);
    // After the first pass, with type B stock left over, the code says so.
    r.quantityB = 2;
    // One pass later the need is 11 dB, which still asks for 4 modules, so the column stays short.
    // The different code comes from the later pass together with the unused type B stock.
    EXPECT_EQ(designer.planColumns(source, 1, plan), PlanShortWithStockLeft);
    // The plan object is used a second time, and the single entry shows that planning starts it
    // afresh instead of appending.
    EXPECT_EQ(plan.products, QStringList{"COLA"});
}

TEST_F(ColumnDesign, PassesLowerTheTargetUntilTheStockSuffices)
{
    ArrayDesignRequest r = request();
    r.coverageWidth = float(31.0 * degree);
    r.quantityA = 3;
    // 12 dB short asks for 4 modules, 11 dB still for 4, 10 dB for 3.
    installColumnBoxBelowRequirement(r, 12.0, false);
    ArrayDesigner designer(r, model.venue());
    designer.scanVenue(source, false);
    ColumnPlan plan;
    // The counts match 10^(dB / 20) rounded to the nearest whole number: 12 dB gives 3.98, 11 dB
    // gives 3.55 and 10 dB gives 3.16. Pass 1 therefore still needs 4 modules, and pass 2 is the
    // first that fits a stock of 3.
    EXPECT_EQ(designer.planColumns(source, 1, plan), PlanShortOfModules);
    EXPECT_EQ(designer.planColumns(source, 2, plan), PlanFits);
    EXPECT_EQ(plan.moduleCounts, QList<int>{3});

    std::unique_ptr<LineArrayGroup> group(designer.designColumnGroup());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->columns().size(), 1u);
    // The item count includes the flybar at the top, hence one more than the modules.
    EXPECT_EQ(group->columns()[0]->itemCount(), 1 + 3);
}

TEST_F(ColumnDesign, AProductWithoutStockIsNotChosenWhileTheOtherHasSome)
{
    ArrayDesignRequest r = request();
    r.quantityA = 0;
    r.quantityB = 4;
    ArrayDesigner designer(r, model.venue());
    designer.scanVenue(source, false);
    ColumnPlan plan;
    designer.planColumns(source, 0, plan);
    // Without at least one column the loop below would check nothing and pass.
    ASSERT_GE(plan.columnCount, 1);
    for (const QString& product : plan.products)
        EXPECT_EQ(product, "COLB");
}

TEST_F(ColumnDesign, TheCoveredWidthStaysWithinThreeHundredDegreesAndOneColumn)
{
    ArrayDesignRequest r = request();
    r.productA = "COLB";
    r.flybarA = "CFB";
    // A large stock keeps the module count from limiting the columns, so the width decides.
    r.quantityA = 50;
    r.coverageWidth = float(2 * M_PI);
    ArrayDesigner designer(r, model.venue());
    designer.scanVenue(source, false);
    ColumnPlan plan;
    designer.planColumns(source, 0, plan);
    ASSERT_GE(plan.columnCount, 2);
    EXPECT_LE(plan.columnCount, ArrayDesigner::mostColumns);
    // The bound is 370 degrees: five columns make 350 and pass, six would make 420.
    EXPECT_LE(plan.columnCount * 70.0, 300.0 + 70.0);
}

TEST_F(ColumnDesign, ThePlanNeverHoldsMoreThanSixColumns)
{
    ArrayDesignRequest r = request();
    r.quantityA = 50;
    r.coverageWidth = float(2 * M_PI);
    ArrayDesigner designer(r, model.venue());
    designer.scanVenue(source, false);
    ColumnPlan plan;
    designer.planColumns(source, 0, plan);
    // The width limit of 300 degrees would have room for more than nine columns of 31 degrees, so
    // it is the cap on columns that stops the plan here.
    EXPECT_EQ(plan.columnCount, ArrayDesigner::mostColumns);
    EXPECT_EQ(plan.azimuths.size(), ArrayDesigner::mostColumns);
}

TEST_F(ColumnDesign, AStoredColumnAzimuthAppliesItsBandOnlyToExactlyThatAzimuth)
{
    ArrayDesignRequest r = request();
    r.coverageWidth = float(31.0 * degree);
    ArrayDesigner designer(r, model.venue());
    designer.scanVenue(source, false);
    ColumnPlan plain;
    designer.planColumns(source, 0, plain);
    ASSERT_EQ(plain.columnCount, 1);
    // The plain column must need more than one module, or the drop to 1 at the end could not be
    // seen.
    ASSERT_GT(plain.moduleCounts[0], 1);

    // A band with no audience in it leaves nothing to require.
    r.modifyCoverage = true;
    // The floor's corners are about 57 m from the source, so a band from 90 to 95 m holds no hits.
    r.columnStart[0] = 90000.0f;
    r.columnEnd[0] = 95000.0f;
    r.columnAzimuths[0] = float(plain.azimuths[0]) + 1e-4f;
    ColumnPlan near;
    designer.planColumns(source, 0, near);
    EXPECT_EQ(near.moduleCounts, plain.moduleCounts);
    // The request stores floats and the plan doubles. The cast yields the very float the match
    // expects, whereas the 1e-4 added above was enough to have the band ignored.
    r.columnAzimuths[0] = float(plain.azimuths[0]);
    ColumnPlan banded;
    designer.planColumns(source, 0, banded);
    EXPECT_EQ(banded.moduleCounts, QList<int>{1});
}

TEST_F(ColumnDesign, WidthsOfNothingOrNoNumberAndNegativeStocksPlanNothing)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so each case can carry
        // its own change to a fresh request.
        void (*change)(ArrayDesignRequest&);
    };
    const Case cases[] = {
        {"width 0", [](ArrayDesignRequest& r) { r.coverageWidth = 0.0f; }},
        {"width no number", [](ArrayDesignRequest& r) { r.coverageWidth = std::nanf(""); }},
        {"width infinite", [](ArrayDesignRequest& r) { r.coverageWidth = INFINITY; }},
        {"negative stock A", [](ArrayDesignRequest& r) { r.quantityA = -3; }},
        {"negative stock B", [](ArrayDesignRequest& r) { r.quantityB = -3; }},
    };
    for (const Case& c : cases) {
        ArrayDesignRequest r = request();
        c.change(r);
        ArrayDesigner designer(r, model.venue());
        designer.scanVenue(source, false);
        ColumnPlan plan;
        EXPECT_EQ(designer.planColumns(source, 0, plan), PlanFits) << c.name;
        // A plan without columns still returns PlanFits, so the code alone does not tell whether
        // there is anything to build.
        EXPECT_EQ(plan.columnCount, 0) << c.name;
    }
}

TEST_F(ColumnDesign, OutOfRangeStocksAndSlidersStillGiveABoundedGroup)
{
    // Being constexpr, both values can be used in the lambdas without a capture. Two stocks of
    // this size add up to more than an int can hold.
    constexpr int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    struct Case
    {
        const char* name;
        void (*change)(ArrayDesignRequest&);
    };
    const Case cases[] = {
        {"both stocks at the limit", [](ArrayDesignRequest& r) { r.quantityA = r.quantityB = most; }},
        {"one stock at the limit", [](ArrayDesignRequest& r) { r.quantityB = most; }},
        {"coverage goal at the bottom", [](ArrayDesignRequest& r) { r.coverageGoal = least; }},
        {"SPL requirement at the top", [](ArrayDesignRequest& r) { r.splRequirement = most; }},
    };
    for (const Case& c : cases) {
        ArrayDesignRequest r = request();
        c.change(r);
        ArrayDesigner designer(r, model.venue());
        std::unique_ptr<LineArrayGroup> group(designer.designColumnGroup());
        ASSERT_TRUE(group) << c.name;
        EXPECT_LE(group->columns().size(), size_t(ArrayDesigner::mostColumns)) << c.name;
        for (const LineArray* column : group->columns())
            EXPECT_LE(column->itemCount(), 1 + LineArray::maxSpeakerCount) << c.name;
    }
}

TEST_F(ColumnDesign, TwoColumnsGetOppositeOffsetsAlongTheConnectionTurnedByTheFirstAzimuth)
{
    ArrayDesignRequest r = request();
    r.flybarA = "CF0";
    r.columnAzimuthsSorted[0] = 0.3f;
    ArrayDesigner designer(r, model.venue());
    // Holes x 100 at most, y 0 on average; a step of 1 m at a quarter turn.
    const Point3D first = designer.columnOffset(0, 2), second = designer.columnOffset(1, 2);
    // The 1000 mm step is shared out as 500 mm to either side of the centre. Turned by 0.3 the
    // direction is pi/2 + 0.3, which puts the second column at about (-148, 478) and the first at
    // (148, -478).
    EXPECT_NEAR(second.x, 500.0 * std::cos(M_PI / 2 + 0.3), 0.01);
    EXPECT_NEAR(second.y, 500.0 * std::sin(M_PI / 2 + 0.3), 0.01);
    EXPECT_NEAR(first.x, -second.x, 0.01);
    EXPECT_NEAR(first.y, -second.y, 0.01);
    EXPECT_EQ(designer.columnOffset(0, 1).length(), 0.0f);

    // A hang mode without holes takes its mean hole as 0.
    r.flybarA = "CFN";
    // An average over no holes would divide zero by zero, so the offset is checked to be finite
    // before its length is compared.
    const Point3D holeless = designer.columnOffset(1, 2);
    EXPECT_TRUE(std::isfinite(holeless.x) && std::isfinite(holeless.y));
    EXPECT_NEAR(holeless.length(), 500.0f, 0.01f);
}

TEST_F(ColumnDesign, TheGroupHoldsNamedColumnsAtTheHeightOfTheCoverageGoal)
{
    ArrayDesignRequest r = request();
    // The request asks for 7 and the group ends up with 3.
    r.airAbsorptionCompensation = 7;
    ArrayDesigner designer(r, model.venue());
    designer.setCallback(&callback);
    std::unique_ptr<LineArrayGroup> group(designer.designColumnGroup());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->parent(), nullptr);
    const std::vector<LineArray*> columns = group->columns();
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0]->name(), "Main [col 1]");
    EXPECT_EQ(columns[1]->name(), "Main [col 2]");
    // 4000 + (12 - 6) / 12 * (10000 - 4000).
    EXPECT_NEAR(group->hangPoint(true).z, 7000.0f, 1.0f);
    EXPECT_EQ(group->airAbsorptionCompensation(), 3);
    // Written back: placement azimuths and the relative ones in ascending order.
    EXPECT_NEAR(r.columnAzimuths[0], 15.5 * degree, 1e-6);
    // The request keeps two lists: columnAzimuths starts with the largest angle, as planned, while
    // the sorted list ascends. columnOffset turns its step by the first sorted entry, so the order
    // matters for placement.
    EXPECT_LT(r.columnAzimuthsSorted[0], r.columnAzimuthsSorted[1]);
    EXPECT_TRUE(callback.errors.isEmpty());
    EXPECT_EQ(callback.fractions.back(), 1.0);
}

TEST_F(ColumnDesign, TheHangLimitsOfTheGroupAndItsColumnsAreTheRequestsAboveOrBelowANewArraysOwn)
{
    for (const auto& [low, high] : {std::pair<float, float>{12000.0f, 16000.0f}, {1000.0f, 9000.0f}}) {
        ArrayDesignRequest r = request();
        // The hang point is moved to the middle of the limits, 14000 and then 5000, so that it
        // lies between them in both rounds.
        r.hangPoint = {0.0f, 0.0f, (low + high) / 2.0f};
        r.minTrim = low;
        r.maxHang = high;
        ArrayDesigner designer(r, model.venue());
        std::unique_ptr<LineArrayGroup> group(designer.designColumnGroup());
        ASSERT_TRUE(group);
        EXPECT_EQ(group->hangMin(), low);
        EXPECT_EQ(group->hangMax(), high);
        ASSERT_FALSE(group->columns().empty());
        for (const LineArray* column : group->columns()) {
            EXPECT_EQ(column->hangMin(), low);
            EXPECT_EQ(column->hangMax(), high);
        }
    }
}

TEST_F(ColumnDesign, ColumnsTooCloseToTheFirstEndTheInsertion)
{
    ArrayDesignRequest r = request();
    // This flybar puts columns 500 mm apart while its boxes are 1000 mm wide, so the second would
    // overlap the first. The group is still returned, holding the one column already placed.
    r.flybarA = "CFC";
    ArrayDesigner designer(r, model.venue());
    std::unique_ptr<LineArrayGroup> group(designer.designColumnGroup());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->columns().size(), 1u);
    EXPECT_EQ(group->columns()[0]->name(), "Main [col 1]");
}

TEST_F(ColumnDesign, EveryColumnThatAimsAtNothingIsNamedInAWarning)
{
    Model empty;
    ArrayDesignRequest r = request();
    ArrayDesigner designer(r, empty.venue());
    designer.setCallback(&callback);
    std::unique_ptr<LineArrayGroup> group(designer.designColumnGroup());
    ASSERT_TRUE(group);
    QStringList expected;
    for (const LineArray* column : group->columns())
        expected << QStringLiteral("An array (%1) is not aimed towards any venue surface.")
                        .arg(QString::fromStdString(column->name()));
    // With no columns both lists would be empty and equal, so this check keeps the comparison
    // below from passing on nothing.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(callback.errors, expected);
}

TEST_F(ColumnDesign, ACancelledColumnDesignEndsWithNothing)
{
    ArrayDesignRequest r = request();
    ArrayDesigner designer(r, model.venue());
    designer.setCallback(&callback);
    callback.cancelFrom = 0;
    // A cancel at the first question yields no group at all, not a partly filled one, and the end
    // of the progress is still reported.
    EXPECT_EQ(designer.designColumnGroup(), nullptr);
    EXPECT_EQ(callback.fractions.back(), 1.0);
}

} // namespace
} // namespace zok::testing
