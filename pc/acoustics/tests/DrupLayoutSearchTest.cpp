#include "acoustics/DrupLayoutSearch.h"
#include "acoustics/tests/DesignProducts.h"

#include "model/LineArrayGroup.h"

#include <limits>
#include <map>
#include <memory>

namespace zok::testing {
namespace {

class DrupLayouts : public DesignProducts
{
protected:
    static constexpr Box dsubBox{-400.0f, 400.0f, -300.0f, 300.0f, -500.0f, 0.0f};

    static ColumnConnection column(const char* item, double theta, double rho)
    {
        ColumnConnection entry;
        entry.item = QLatin1String(item);
        entry.theta = theta;
        entry.rho = rho;
        return entry;
    }

    // "DSUB", a subwoofer of 800 x 600 x 500 mm (60 kg), and "DFLY", its flybar (rated
    // as given) carrying it straight or turned by a quarter; columns of either stand
    // beside each other to the right and behind.
    void SetUp() override
    {
        DesignProducts::SetUp();
        installProducts();
        installSubs(10000.0);
    }

    void installSubs(double rating)
    {
        ZokDefinitionFile sub = product("DSUB", 60.0, dsubBox);
        speaker(sub, true);
        connect(sub, {splayOf("DSUB", 0, 0.0, 500.0f)});
        sub.connectionData->columns["DSUB"] = {column("DSUB", M_PI / 2, 600.0), column("DSUB", M_PI, 800.0)};
        install(sub);
        ZokDefinitionFile fly = product("DFLY", 10.0, flybarBox);
        fly.hangModes.append(hangMode("Hang", false, 1, {hole("h", 0, 0, 0, rating)}, -0.5, 0.5));
        connect(fly, {below("DSUB", 0, 0.0, 0.0, -M_PI / 2, 100.0), below("DSUB", 1, -M_PI / 2, 0.0, -M_PI / 2, 100.0)});
        fly.connectionData->columns["DFLY"] = {column("DFLY", M_PI / 2, 600.0), column("DFLY", M_PI, 800.0)};
        install(fly);
    }

    static ArrayDesignRequest request()
    {
        ArrayDesignRequest r;
        r.arrayName = "Subs";
        r.productA = "DSUB";
        r.quantityA = 20;
        r.coverageEnd = 50000.0f;
        r.splRequirement = 5;
        r.coverageGoal = 5;
        r.spaceRestriction = {4, 4, 4};
        r.minTrim = 3000.0f;
        r.maxHang = 12000.0f;
        r.hangPoint = {0.0f, 0.0f, 8000.0f};
        return r;
    }

    static QStringList labels(const QList<DrupLayout>& layouts)
    {
        QStringList out;
        for (const DrupLayout& layout : layouts)
            out << layout.label;
        return out;
    }

    Model model;
};

TEST_F(DrupLayouts, TheSubwooferCountGrowsWithRequirementGoalAndRejection)
{
    ArrayDesignRequest r = request();
    DrupLayoutSearch search(r, model.venue());
    DrupCounts k = search.subwooferCounts();
    EXPECT_EQ(k.a, 6);
    EXPECT_EQ(k.c, 6); // 5.895
    EXPECT_EQ(k.f, 7); // 6.9
    EXPECT_EQ(k.j, 7);
    EXPECT_EQ(k.n, 7);
    // The rejection slider at 4 (1.0) gives v = 10: F times 1.6.
    r.rejection = 1.0f;
    k = search.subwooferCounts();
    EXPECT_EQ(k.j, 11);
    // The stock caps the count.
    r.quantityA = 5;
    EXPECT_EQ(search.subwooferCounts().n, 5);
}

TEST_F(DrupLayouts, TheHangKindKeepsItsThreeLabelsInTheOrderOfTheEmphasis)
{
    ArrayDesignRequest r = request();
    DrupLayoutSearch search(r, model.venue());
    // Coverage first, then SPL.
    EXPECT_EQ(labels(search.findLayouts()), (QStringList{"4: HWD FCS", "1: HDW FCR", "3: DHW FRC"}));
    r.groundStack = true;
    EXPECT_EQ(labels(search.findLayouts()), (QStringList{"2: WHD GCS", "5: WDH: GCR", "6: DWH GRC"}));
    // Rejection first, then coverage.
    r.rejection = 2.0f;
    EXPECT_EQ(labels(search.findLayouts()), (QStringList{"6: DWH GRC", "5: WDH: GCR", "2: WHD GCS"}));
}

TEST_F(DrupLayouts, ACoverageGoalFarBelowTheSliderPutsCoverageFirst)
{
    ArrayDesignRequest r = request();
    r.coverageGoal = std::numeric_limits<int>::min();
    DrupLayoutSearch search(r, model.venue());
    EXPECT_EQ(labels(search.findLayouts()), (QStringList{"4: HWD FCS", "1: HDW FCR", "3: DHW FRC"}));
}

TEST_F(DrupLayouts, DepthAndWidthMaximaDivideByTheOtherExtent)
{
    ArrayDesignRequest r = request();
    r.groundStack = true;
    r.spaceRestriction = {2, 3, 4};
    // nD = floor((2 * 600 + 10) / 800) = 1, nW = floor((3 * 800 + 10) / 600) = 4.
    DrupLayoutSearch search(r, model.venue());
    const QList<DrupLayout> layouts = search.findLayouts();
    const auto six = std::find_if(layouts.begin(), layouts.end(),
                                  [](const DrupLayout& l) { return l.label == "6: DWH GRC"; });
    ASSERT_NE(six, layouts.end());
    EXPECT_EQ(six->depthCount, 1);
    EXPECT_EQ(six->widthCount, 4);
    EXPECT_EQ(six->heightCount, 1);
}

TEST_F(DrupLayouts, AQuotientOverACountOfNoneLeavesTheOtherLimitsToTheFill)
{
    ArrayDesignRequest r = request();
    // No room upward: nH = 0, nD = 3, nW = 5, N = 7.
    r.spaceRestriction = {4, 4, 0};
    DrupLayoutSearch search(r, model.venue());
    std::map<std::string, std::vector<int>> counts;
    for (const DrupLayout& layout : search.findLayouts())
        counts[layout.label.toStdString()] = {layout.depthCount, layout.widthCount, layout.heightCount};
    const std::map<std::string, std::vector<int>> expected{
        {"1: HDW FCR", {3, 1, 1}}, {"3: DHW FRC", {3, 1, 1}}, {"4: HWD FCS", {1, 5, 1}}};
    EXPECT_EQ(counts, expected);
}

TEST_F(DrupLayouts, NormalisingLeavesOnlyTheLargestCountAboveTwo)
{
    struct Case
    {
        int in[3], out[3];
    };
    const Case cases[] = {{{3, 4, 1}, {2, 4, 1}}, {{3, 3, 3}, {2, 2, 3}}, {{0, 5, 0}, {1, 5, 1}}, {{2, 2, 2}, {2, 2, 2}}};
    for (const Case& c : cases) {
        DrupLayout layout;
        layout.depthCount = c.in[0];
        layout.widthCount = c.in[1];
        layout.heightCount = c.in[2];
        layout.normalizeCounts();
        int big = 0;
        for (int count : {layout.depthCount, layout.widthCount, layout.heightCount})
            big += count > 2;
        EXPECT_LE(big, 1) << c.in[0] << c.in[1] << c.in[2];
        std::multiset<int> got{layout.depthCount, layout.widthCount, layout.heightCount};
        EXPECT_EQ(got, (std::multiset<int>{c.out[0], c.out[1], c.out[2]})) << c.in[0] << c.in[1] << c.in[2];
    }
    DrupLayout kept;
    kept.depthCount = 3;
    kept.widthCount = 4;
    kept.heightCount = 1;
    kept.normalizeCounts();
    EXPECT_EQ(kept.depthCount, 2);
    EXPECT_EQ(kept.widthCount, 4);
}

TEST_F(DrupLayouts, WhatCannotBeLaidOutGivesAnEmptyList)
{
    struct Case
    {
        const char* name;
        void (*change)(ArrayDesignRequest&);
    };
    const Case cases[] = {
        {"missing product", [](ArrayDesignRequest& r) { r.productA = "NOSUCH"; }},
        {"no subwoofer", [](ArrayDesignRequest& r) { r.productA = "MAIN"; }},
        {"no stock", [](ArrayDesignRequest& r) { r.quantityA = 0; }},
        {"negative stock", [](ArrayDesignRequest& r) { r.quantityA = -4; }},
        {"negative space", [](ArrayDesignRequest& r) { r.spaceRestriction = {-1, 4, 4}; }},
        {"flat box", [](ArrayDesignRequest& r) { r.productA = "FLATSUB"; }},
    };
    ZokDefinitionFile flat = product("FLATSUB", 10.0, Box{-400, 400, -300, 300, 0, 0});
    speaker(flat, true);
    install(flat);
    for (const Case& c : cases) {
        ArrayDesignRequest r = request();
        c.change(r);
        DrupLayoutSearch search(r, model.venue());
        EXPECT_TRUE(search.findLayouts().isEmpty()) << c.name;
    }
}

TEST_F(DrupLayouts, ALayoutBuildsNamedColumnsTurnedUnderTheirFlybars)
{
    ArrayDesignRequest r = request();
    r.flybarA = "DFLY";
    r.hangStyleA = "Hang";
    DrupLayout layout;
    layout.depthCount = 2;
    layout.widthCount = 2;
    layout.heightCount = 2;
    DrupLayoutSearch(r, model.venue()).buildLayout(layout);
    ASSERT_TRUE(layout.group);
    std::unique_ptr<LineArrayGroup> group(layout.group);
    EXPECT_EQ(group->parent(), nullptr);
    std::vector<std::string> names;
    for (const LineArray* column : group->columns())
        names.push_back(column->name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Subs [col 1:1]", "Subs [col 1:2]", "Subs [col 2:1]",
                                               "Subs [col 2:2]"}));
    // The block stands turned by a quarter, as its first column was inserted.
    for (const LineArray* column : group->columns())
        EXPECT_NEAR(column->aimAngle(), M_PI / 2, 1e-5) << column->name();
    for (const LineArray* column : group->columns()) {
        ASSERT_EQ(column->itemCount(), 3) << column->name();
        EXPECT_FLOAT_EQ(float(column->itemAt(1)->selectedConnection().rotation), float(-M_PI / 2)) << column->name();
        EXPECT_EQ(column->itemAt(2)->selectedConnection().rotation, 0.0);
    }
}

TEST_F(DrupLayouts, AFlybarMissingFromTheLibraryTurnsNeitherModuleNorBlock)
{
    // "GSUB" stands on the ground by itself.
    ZokDefinitionFile sub = product("GSUB", 60.0, dsubBox);
    speaker(sub, true);
    sub.hangModes.append(hangMode("Stack", true, 1, {hole("s", 0, 0, 0, 10000.0)}));
    connect(sub, {splayOf("GSUB", 0, 0.0, 500.0f)});
    sub.connectionData->columns["GSUB"] = {column("GSUB", M_PI / 2, 600.0), column("GSUB", M_PI, 800.0)};
    install(sub);
    ArrayDesignRequest r = request();
    r.productA = "GSUB";
    r.flybarA = "NOSUCH";
    r.hangStyleA = "Hang";
    DrupLayout layout;
    layout.depthCount = 2;
    layout.widthCount = 1;
    layout.heightCount = 2;
    DrupLayoutSearch(r, model.venue()).buildLayout(layout);
    std::unique_ptr<LineArrayGroup> group(layout.group);
    ASSERT_EQ(group->columns().size(), 2u);
    for (const LineArray* column : group->columns()) {
        ASSERT_EQ(column->itemCount(), 2) << column->name();
        EXPECT_NEAR(column->aimAngle(), 0.0, 1e-5) << column->name();
    }
}

TEST_F(DrupLayouts, AModuleTheRiggingCannotCarryEndsItsColumn)
{
    DefinitionLibrary::deleteInstance();
    installProducts();
    // 10 kg of flybar and 60 kg per sub on a hole allowing 90 % of 150 kg.
    installSubs(150.0);
    ArrayDesignRequest r = request();
    r.flybarA = "DFLY";
    r.hangStyleA = "Hang";
    DrupLayout layout;
    layout.depthCount = 1;
    layout.widthCount = 1;
    layout.heightCount = 4;
    DrupLayoutSearch(r, model.venue()).buildLayout(layout);
    std::unique_ptr<LineArrayGroup> group(layout.group);
    ASSERT_EQ(group->columns().size(), 1u);
    EXPECT_EQ(group->columns().front()->itemCount(), 1 + 2);
}

} // namespace
} // namespace zok::testing
