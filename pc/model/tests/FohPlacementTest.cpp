#include "model/FohPlacement.h"
#include "model/QuadSurface.h"

#include <gtest/gtest.h>

namespace {

using zok::FohPlacement;
using zok::Point3D;
using zok::QuadSurface;

TEST(FohPlacement, PositionMovesOnlyByWholeMillimetres)
{
    QuadSurface surface;
    FohPlacement foh;
    foh.setPosition(&surface, {5000, 2000, 0});
    EXPECT_TRUE(foh.isChanged());
    EXPECT_EQ(foh.position(), Point3D(5000, 2000, 0));
    foh.setChanged(false);
    foh.setPosition(&surface, {5000.4f, 1999.6f, 0.3f});
    EXPECT_FALSE(foh.isChanged());
    EXPECT_EQ(foh.position(), Point3D(5000, 2000, 0));
}

TEST(FohPlacement, PointOutsideTheSurfaceIsKeptOnIt)
{
    QuadSurface surface;
    FohPlacement foh;
    foh.setPosition(&surface, {12000, 0, 0});
    EXPECT_FLOAT_EQ(foh.position().x, 10000.0f);
}

TEST(FohPlacement, WithoutSurfaceThePointGoesToTheFloorAndKeepsItsFractions)
{
    QuadSurface surface;
    FohPlacement foh;
    foh.setPosition(&surface, {2500, 0, 0});
    const Point3D fractions = foh.fractions();
    foh.setPosition(nullptr, {3000, 100, 800});
    EXPECT_EQ(foh.position(), Point3D(3000, 100, 0));
    EXPECT_EQ(foh.fractions(), fractions);
}

TEST(FohPlacement, UpdateFollowsTheEditedSurface)
{
    QuadSurface surface;
    FohPlacement foh;
    foh.setPosition(&surface, {5000, 0, 0});
    foh.update(&surface);
    foh.setChanged(false);
    foh.update(&surface);
    EXPECT_FALSE(foh.isChanged());
    surface.setLength(20000);
    foh.update(&surface);
    EXPECT_TRUE(foh.isChanged());
    EXPECT_NEAR(foh.position().x, 10000.0f, 0.01f);
    EXPECT_NEAR(foh.position().y, 0.0f, 0.01f);
}

} // namespace
