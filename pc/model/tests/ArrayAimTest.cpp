/*
 * Checks how an array's aim and its coverage target are derived from the way it hangs. The fixture
 * adds products to the coverage catalogue, and the tests hang them, tilt them or switch their
 * mode, then build an ArrayAim or ArrayCoverageTarget from the array. Both are built anew after
 * each change of the array, and the expected points come from the box geometry or from
 * endFaceCentres.
 */
#include "model/tests/CoverageFixture.h"

#include "model/ArrayAim.h"
#include "model/HangStyle.h"
#include "model/LineArrayItem.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

constexpr float aimHalfTurnTest = 3.1415927f;

// Beside the coverage catalogue: "TILT", hung on a mode that tilts within +-2 rad
// ("tilt") or one that does not ("fixed"); "QK5M", a module of the QK5 line; "BAR", a
// flybar without a loudspeaker.
class ArrayAimFixture : public CoverageFixture
{
protected:
    void SetUp() override
    {
        CoverageFixture::SetUp();
        HangMode tilting = CoverageProducts::hangMode("tilt");
        tilting.tilt_min = -2.0;
        tilting.tilt_max = 2.0;
        DefinitionLibrary& library = *DefinitionLibrary::instance();
        library.addDefinition(
            CoverageProducts::box("TILT", {"TILT"}, false, 0.8, {tilting, CoverageProducts::hangMode("fixed")}));
        ZokDefinitionFile qk5 = CoverageProducts::box("QK5M", {"QK5M"}, false, 0.7, {tilting});
        qk5.acousticData->steerable = true;
        library.addDefinition(qk5);
        ZokDefinitionFile bar = CoverageProducts::box("BAR", {"TILT"}, false, 0.0, {tilting});
        // Without acoustic data the bar is an item of the array but no loudspeaker, so target
        // points and product name have to pass over it.
        bar.acousticData.reset();
        library.addDefinition(bar);
    }

    static void fill(LineArray& array, std::initializer_list<const char*> products)
    {
        // ASSERT_TRUE returns from this helper only: a refused product ends the filling, while the
        // calling test runs on with a shorter array.
        for (const char* product : products)
            ASSERT_TRUE(array.addItemForProduct(product, -1, false, false)) << product;
    }

    static Point3D edgeCentre(const LineArrayItem* item, int first, int second)
    {
        // On face 4, corners 0 and 1 bound the lower edge, corners 2 and 3 the upper one; the
        // result is the midpoint of the two corners given.
        const Plane3D face = item->boxPlane(4);
        return (face.corner(first) + face.corner(second)) * 0.5f;
    }
};

TEST_F(ArrayAimFixture, TiltsBeyondAQuarterTurnFoldBackAndTurnTheAzimuthUnwrapped)
{
    struct Case
    {
        float tilt, azimuth, foldedTilt, turnedAzimuth;
    };
    const float steep = 100.0f * aimHalfTurnTest / 180.0f;
    const float folded = 80.0f * aimHalfTurnTest / 180.0f;
    // A tilt of 100 degrees becomes 80 with the azimuth turned by half a turn, which is the same
    // direction. Exactly a quarter turn is not folded. In the last case the azimuth becomes 4.0 +
    // 3.14 = 7.14, past a full turn, and is left so.
    const Case cases[] = {
        {steep, 0.0f, folded, aimHalfTurnTest},
        {-steep, 0.0f, -folded, aimHalfTurnTest},
        {1.5707964f, 0.0f, 1.5707964f, 0.0f},
        {-1.5707964f, 0.3f, -1.5707964f, 0.3f},
        {steep, 4.0f, folded, 4.0f + aimHalfTurnTest},
    };
    for (const Case& c : cases) {
        // The constructor takes the azimuth before the tilt, the reverse of their order in Case.
        const ArrayAim aim(c.azimuth, c.tilt, 1.0f, 2.0f, 3.0f);
        EXPECT_NEAR(aim.tilt, c.foldedTilt, 1e-6f) << c.tilt;
        EXPECT_FLOAT_EQ(aim.azimuth, c.turnedAzimuth) << c.tilt;
        EXPECT_EQ(Point3D(aim), Point3D(1.0f, 2.0f, 3.0f));
        EXPECT_TRUE(aim.productName.empty());
    }
}

TEST_F(ArrayAimFixture, AnArraysAimTakesItsTiltOnlyFromAHangModeThatTilts)
{
    LineArray array;
    fill(array, {"TILT", "TILT"});
    array.firstItem()->hangStyle()->wrapAngle(0.3f);
    ASSERT_NEAR(array.tiltAngle(), 0.3f, 1e-6f);
    EXPECT_NEAR(ArrayAim(array).tilt, 0.3f, 1e-6f);
    EXPECT_EQ(ArrayAim(array).productName, "TILT");

    // The first item's mode decides for the array. "fixed" has no tilt range, so the aim reports 0
    // whatever angle was wrapped before.
    array.firstItem()->hangStyle()->setStyle("fixed");
    ASSERT_FALSE(array.hangModeHasTiltRange());
    EXPECT_EQ(ArrayAim(array).tilt, 0.0f);

    LineArray qk5;
    fill(qk5, {"QK5M"});
    // A module of this line is reported under the name of the line, not under its own ident
    // "QK5M".
    EXPECT_EQ(ArrayAim(qk5).productName, "QK5");
}

TEST_F(ArrayAimFixture, TheTargetPointsAreTheLowerEdgeOfTheLastLoudspeakerAndTheUpperOfTheFirst)
{
    LineArray array;
    fill(array, {"BAR", "TILT", "TILT", "TILT"});
    array.setCoverageFollowsFloors(false);
    array.setCoverageEnd(20000.0f, false);
    array.setCoverageStart(4000.0f, false);
    const ArrayCoverageTarget target(array);
    EXPECT_EQ(target.kind, ArrayCoverageTarget::ByDistances);
    EXPECT_FLOAT_EQ(target.a, 4000.0f);
    EXPECT_FLOAT_EQ(target.b, 20000.0f);
    // The start, nearest the array, belongs to the bottom box and the end to the top one. Index 1
    // is the first "TILT", since the bar holds index 0.
    EXPECT_EQ(target.start, edgeCentre(array.getItems(false).back(), 0, 1));
    EXPECT_EQ(target.end, edgeCentre(array.getItems(false)[1], 2, 3));
    EXPECT_LT(target.start.z, target.end.z);

    LineArray bare;
    fill(bare, {"BAR"});
    // With no loudspeaker to take an edge from, both points stay at the default and the name stays
    // empty.
    const ArrayCoverageTarget none(bare);
    EXPECT_EQ(none.start, Point3D());
    EXPECT_EQ(none.end, Point3D());
    EXPECT_TRUE(ArrayAim(bare).productName.empty());
}

TEST_F(ArrayAimFixture, AnArrayTiltedPastVerticalExchangesItsTargetPoints)
{
    LineArray array;
    fill(array, {"TILT", "TILT"});
    const float steep = 100.0f * aimHalfTurnTest / 180.0f;
    array.firstItem()->hangStyle()->wrapAngle(steep);
    ASSERT_GT(array.tiltAngle(), 1.5707964f);
    Point3D lower, upper;
    ASSERT_TRUE(array.endFaceCentres(lower, upper));
    // The exchange depends on the tilt alone, so it has to appear under both coverage methods.
    for (const bool byAngles : {false, true}) {
        array.setVerticalCoverageMethod(byAngles);
        const ArrayCoverageTarget target(array);
        EXPECT_EQ(target.kind, byAngles ? ArrayCoverageTarget::ByAngles : ArrayCoverageTarget::ByDistances);
        EXPECT_EQ(target.start, upper);
        EXPECT_EQ(target.end, lower);
    }
    const ArrayAim aim(array);
    // 100 degrees of tilt is reported as 180 - 100 = 80, with the azimuth half a turn on, just as
    // when the values are given directly.
    EXPECT_NEAR(aim.tilt, aimHalfTurnTest - array.tiltAngle(), 1e-6f);
    EXPECT_NEAR(aim.azimuth, array.aimAngle() + aimHalfTurnTest, 1e-6f);
}

TEST_F(ArrayAimFixture, AnOwnTargetPlaneIsUsedUnlessTheCoverageGoesByAngles)
{
    LineArray array;
    fill(array, {"HORIZ"});
    Point3D lower, upper;
    for (const char* style : {"cw", "ccw"}) {
        array.firstItem()->hangStyle()->setStyle(style);
        ASSERT_TRUE(array.hasHorizontalCoverageQuad()) << style;
        // The end points are read again for each style, because setStyle changes how the box
        // hangs.
        ASSERT_TRUE(array.endFaceCentres(lower, upper));
        array.setVerticalCoverageMethod(false);
        const ArrayCoverageTarget plane(array);
        EXPECT_EQ(plane.kind, ArrayCoverageTarget::OwnPlane) << style;
        // The distances play no part when the target is a plane of the array's own, so both values
        // are 0.
        EXPECT_EQ(plane.a, 0.0f);
        EXPECT_EQ(plane.b, 0.0f);
        const bool inverted = array.horizontalCoverageInverted();
        EXPECT_EQ(plane.start, inverted ? upper : lower) << style;
        EXPECT_EQ(plane.end, inverted ? lower : upper) << style;

        array.setVerticalCoverageMethod(true);
        EXPECT_EQ(ArrayCoverageTarget(array).kind, ArrayCoverageTarget::ByAngles) << style;
    }
    // The two styles must differ in inversion; otherwise the loop above would have tried only one
    // of the two orders of start and end.
    array.firstItem()->hangStyle()->setStyle("cw");
    const bool cwInverted = array.horizontalCoverageInverted();
    array.firstItem()->hangStyle()->setStyle("ccw");
    EXPECT_NE(array.horizontalCoverageInverted(), cwInverted);

    // A target made from two distances knows no array, hence the default points.
    const ArrayCoverageTarget values(3000.0f, 9000.0f);
    EXPECT_EQ(values.kind, ArrayCoverageTarget::ByDistances);
    EXPECT_EQ(values.start, Point3D());
    EXPECT_EQ(values.end, Point3D());
}

} // namespace
} // namespace zok::testing
