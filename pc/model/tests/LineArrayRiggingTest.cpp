/*
 * Checks how a LineArray works out its rigging: whether it hangs from its centre of gravity,
 * whether it stands on a ground stack plate, and how a pullback may tilt it. The tests install
 * product definitions through the fixture first, then fill an array by product name and read the
 * answer back. The pullback tests also write the inventory into the shared settings, and that list
 * decides whether a pullback can be added to an array that has none.
 */
#include "model/tests/RiggingFixture.h"
#include "model/tests/VenueTestSupport.h"

#include <cmath>

namespace zok::testing {
namespace {

class RiggingOptions : public RiggingFixture
{
};

TEST_F(RiggingOptions, ACentreOfGravityHangNeedsTwoHolesAtTheOriginCloseAcross)
{
    struct Case
    {
        const char* mode;
        float y;
        bool cgHang;
    };
    // The holes sit at y and -y, so 0.03 puts them 0.06 apart and passes, while 0.04 puts them
    // 0.08 apart and fails. The mode name matches in either case, and the same holes under the
    // name "hang" do not count.
    const Case cases[] = {{"cg hang", 0.03f, true}, {"CG Hang", 0.03f, true}, {"cg hang", 0.04f, false},
                          {"hang", 0.03f, false}};
    for (const Case& c : cases) {
        ZokDefinitionFile p = product("CG", 10.0);
        p.hangModes.append(hangMode(c.mode, false, 2, {hole("l", 0, c.y, 0), hole("r", 0, -c.y, 0)}));
        install(p);
        LineArray array;
        fill(array, {"CG"});
        EXPECT_EQ(array.isCgHang(), c.cgHang) << c.mode << " " << c.y;
    }
}

TEST_F(RiggingOptions, AGroundStackPlateIsUsedUnderModulesOnSubwoofersOrWhenPresent)
{
    const char* const idents[] = {"QK5M", "SUB", "QK5 GROUND STACK PLATE"};
    for (const char* ident : idents) {
        ZokDefinitionFile p = product(ident, 10.0);
        if (QLatin1String(ident) != QLatin1String("QK5 GROUND STACK PLATE")) {
            makeSpeaker(p, QLatin1String(ident) == QLatin1String("SUB"));
            p.acousticData->steerable = true;
        }
        p.hangModes.append(hangMode("stack", true, 0));
        // Each product gets a connection to all three, itself included, with top_down off, so that
        // the pairs in the cases below can be stacked in either order.
        for (const char* other : idents) {
            ConnectionItem up = below(other);
            up.top_down = false;
            connect(p, {up});
        }
        install(p);
    }
    struct Case
    {
        std::initializer_list<const char*> items;
        bool plate;
    };
    const Case cases[] = {{{"SUB", "QK5M"}, true},
                          {{"QK5M", "SUB"}, true},
                          {{"QK5M", "QK5M"}, false},
                          {{"SUB", "SUB"}, false},
                          {{"QK5 GROUND STACK PLATE", "SUB"}, true}};
    for (const Case& c : cases) {
        LineArray array;
        fill(array, c.items);
        EXPECT_EQ(array.usesGroundStackPlate(), c.plate) << *c.items.begin();
    }
    EXPECT_FALSE(LineArray().usesGroundStackPlate());
}

TEST_F(RiggingOptions, ThePullupAngleNeverExceedsTheFreeHangAngleAndSnapsToATenthOfADegree)
{
    addPullbackProducts(0.31f);
    LineArray array;
    fill(array, {"MAIN"});
    const float free = array.hangAngles().front();
    ASSERT_NEAR(free, 0.31f, 1e-5f);
    array.setPullupAngle(1.0f);
    EXPECT_FLOAT_EQ(array.pullupAngle(), free);
    // 0.31 rad is about 17.76 degrees. Rounding down gives 17.7, where rounding to the nearest
    // tenth would give 17.8 and pass the free hang angle. The snapped value is stored as well,
    // since the next line reads it back.
    EXPECT_NEAR(array.snapPullupAngle() * 57.295776f, 17.7f, 1e-4f);
    EXPECT_NEAR(array.pullupAngle() * 57.295776f, 17.7f, 1e-4f);
    // 0.1 rad is about 5.73 degrees, not a whole tenth, yet it comes back unchanged: this angle,
    // well below the free hang angle, is not rounded.
    array.setPullupAngle(0.1f);
    EXPECT_FLOAT_EQ(array.snapPullupAngle(), 0.1f);
    array.setPullupAngle(-2.0f);
    EXPECT_FLOAT_EQ(array.pullupAngle(), -1.5707964f);
    EXPECT_FLOAT_EQ(floorToTenth(17.76f), 17.7f);
}

TEST_F(RiggingOptions, APullbackIsOfferedOnlyFromTheInventory)
{
    addPullbackProducts(0.0f);
    LineArray array;
    fill(array, {"MAIN", "MAIN"});
    EXPECT_FALSE(array.canUsePullup());
    settings->setValue("inventory", QStringList{"OTHER"});
    EXPECT_FALSE(array.canUsePullup());
    settings->setValue("inventory", QStringList{"PB"});
    EXPECT_TRUE(array.canUsePullup());
}

TEST_F(RiggingOptions, TheChainMotorSpanIsMeasuredBackFromTheHangPointWhereverTheArrayIsAimed)
{
    addPullbackProducts(0.0f);
    settings->setValue("inventory", QStringList{"PB"});
    std::vector<float> spans;
    // The aims cover ahead, sideways and backwards on both sides, so a span measured along a fixed
    // axis instead of along the aim would differ between them.
    for (const float aim : {0.0f, 1.2f, 2.5f, -2.0f}) {
        LineArray array;
        fill(array, {"MAIN", "MAIN"});
        array.setHangPoint({3000, -2000, 6000});
        array.setAimAngle(aim);
        ASSERT_TRUE(array.setUsePullup(true)) << aim;
        spans.push_back(array.chainMotorSpan());
    }
    // The pullback point lies 1 m behind the pullback item's origin, straight
    // below the hang point.
    EXPECT_NEAR(spans.front(), 1000.0f, 0.01f);
    for (const float span : spans)
        EXPECT_NEAR(span, spans.front(), 0.01f);
}

TEST_F(RiggingOptions, SwitchingThePullbackOnAddsItAndOffRemovesItOnlyWhenLast)
{
    addPullbackProducts(0.0f);
    settings->setValue("inventory", QStringList{"PB"});
    LineArray array;
    fill(array, {"MAIN", "MAIN"});
    ASSERT_TRUE(array.setUsePullup(true));
    EXPECT_EQ(array.itemCount(), 3);
    EXPECT_EQ(array.pullbackItem(), array.itemAt(2));
    EXPECT_TRUE(array.pullupActive());
    EXPECT_GE(array.chainMotorSpan(), 1.0f);
    EXPECT_FALSE(array.setUsePullup(true));
    ASSERT_TRUE(array.setUsePullup(false));
    EXPECT_EQ(array.itemCount(), 2);
    EXPECT_EQ(array.pullbackItem(), nullptr);

    // The inventory is emptied here, yet switching on works because the array already holds a PB.
    // That item is not the last one, so switching off leaves it in place and the array keeps its
    // three items.
    LineArray kept;
    fill(kept, {"MAIN", "PB", "MAIN"});
    settings->setValue("inventory", QStringList());
    ASSERT_TRUE(kept.setUsePullup(true));
    ASSERT_TRUE(kept.setUsePullup(false));
    EXPECT_EQ(kept.itemCount(), 3);
    EXPECT_EQ(kept.pullbackItem(), kept.itemAt(1));
}

} // namespace
} // namespace zok::testing
