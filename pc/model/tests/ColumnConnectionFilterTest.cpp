#include "model/tests/CoverageFixture.h"

#include "model/ColumnConnectionFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

constexpr double filterFullTurn = 6.283185307179586;

ColumnConnection candidate(double angle, double theta)
{
    ColumnConnection c;
    c.item = QStringLiteral("SUBW");
    c.angle = angle;
    c.theta = theta;
    c.rho = 600.0;
    return c;
}

class ColumnConnectionFilterTest : public CoverageFixture
{
protected:
    static void fill(LineArray& array, const char* product, float aim)
    {
        ASSERT_TRUE(array.addItemForProduct(product, -1, false, false));
        array.setAimAngle(aim);
    }
};

TEST_F(ColumnConnectionFilterTest, SubwooferColumnsAreOfferedOnlyFacingTheSameWay)
{
    LineArray subwoofers, beside;
    fill(subwoofers, "SUBW", 0.5f);
    fill(beside, "SUBW", 0.5f);
    const ColumnConnectionFilterRotation filter = ColumnConnectionFilterRotation::forInsertColumn(subwoofers);
    EXPECT_TRUE(filter.useRotation);
    EXPECT_TRUE(filter.invert);
    EXPECT_DOUBLE_EQ(filter.minimum, 0.01);
    EXPECT_DOUBLE_EQ(filter.maximum, filterFullTurn - 0.01);

    ColumnConnection same = candidate(0.0, 1.2);
    EXPECT_TRUE(filter.accepts(&subwoofers, &beside, same));
    EXPECT_EQ(same.angle, 0.0);
    EXPECT_EQ(same.theta, 1.2);
    ColumnConnection opposite = candidate(3.141592653589793, 1.2);
    EXPECT_FALSE(filter.accepts(&subwoofers, &beside, opposite));
    EXPECT_EQ(opposite.angle, 3.141592653589793);

    // The neighbour aimed 0.5 rad less: its turn back to face the same way is taken
    // out first, and the candidate keeps both turned angles.
    LineArray turned;
    fill(turned, "SUBW", 0.0f);
    ColumnConnection back = candidate(filterFullTurn - 0.5, 1.2);
    EXPECT_TRUE(filter.accepts(&subwoofers, &turned, back));
    EXPECT_NEAR(std::remainder(back.angle, filterFullTurn), 0.0, 1e-6);
    EXPECT_GE(back.angle, 0.0);
    EXPECT_NEAR(back.theta, 1.7, 1e-6);
    ColumnConnection facing = candidate(0.0, 1.2);
    EXPECT_FALSE(filter.accepts(&subwoofers, &turned, facing));
    EXPECT_EQ(facing.theta, 1.2);

    ColumnConnection any = candidate(0.0, 0.0);
    EXPECT_FALSE(filter.accepts(nullptr, &beside, any));
    EXPECT_FALSE(filter.accepts(&subwoofers, nullptr, any));
}

TEST_F(ColumnConnectionFilterTest, OtherColumnsAreOfferedAtEveryRotationUnchanged)
{
    LineArray full, beside;
    fill(full, "FULL", 0.5f);
    fill(beside, "SUBW", 0.0f);
    const ColumnConnectionFilterRotation filter = ColumnConnectionFilterRotation::forInsertColumn(full);
    EXPECT_FALSE(filter.useRotation);
    EXPECT_FALSE(filter.invert);
    for (const double angle : {0.0, 0.01, 1.0, 3.141592653589793, filterFullTurn - 0.01, filterFullTurn}) {
        ColumnConnection c = candidate(angle, 2.0);
        EXPECT_TRUE(filter.accepts(&full, &beside, c)) << angle;
        EXPECT_EQ(c.angle, angle);
        EXPECT_EQ(c.theta, 2.0);
    }
    ColumnConnection outside = candidate(-0.1, 2.0);
    EXPECT_FALSE(filter.accepts(&full, &beside, outside));

    // A mixed array is not one of subwoofers.
    LineArray mixed;
    fill(mixed, "SUBW", 0.0f);
    ASSERT_TRUE(mixed.addItemForProduct("FULL", -1, false, false));
    EXPECT_FALSE(ColumnConnectionFilterRotation::forInsertColumn(mixed).invert);
}

} // namespace
} // namespace zok::testing
