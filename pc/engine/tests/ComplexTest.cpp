/*
 * Checks complex arithmetic, division by zero, powers, NaN comparison and the archived layout
 * against values worked out by hand.
 */
#include "engine/Complex.h"

#include "mfc/Archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

TEST(Complex, Arithmetic)
{
    // (1 + 2i)(3 - i) = 3 - i + 6i + 2 = 5 + 5i, and the division below undoes it.
    const ecomplex product = ecomplex(1, 2) * ecomplex(3, -1);
    EXPECT_EQ(product, ecomplex(5, 5));
    EXPECT_EQ(ecomplex(5, 5) / ecomplex(3, -1), ecomplex(1, 2));
    EXPECT_EQ(2.0 + ecomplex(1, 3), ecomplex(3, 3));
    EXPECT_EQ(ecomplex(4, 2) / 2.0, ecomplex(2, 1));
}

TEST(Complex, ZeroDivisorGivesZeroOnlyInTheQuotientOperator)
{
    const ecomplex q = ecomplex(3, -7) / ecomplex(0, 0);
    EXPECT_EQ(q.R, 0.0);
    EXPECT_EQ(q.X, 0.0);
    // Negative zero compares equal to 0.0, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(q.R));

    ecomplex inPlace(3, -7);
    // Unlike the binary operator, the in-place form lets the zero divisor through to a non-finite
    // result, so the two are not interchangeable.
    inPlace /= ecomplex(0, 0);
    EXPECT_FALSE(std::isfinite(inPlace.R));
    EXPECT_FALSE(std::isfinite(inPlace.X));
}

TEST(Complex, Powers)
{
    EXPECT_EQ(Pow(ecomplex(0, 0), 0.0), ecomplex(1, 0));
    EXPECT_EQ(Pow(ecomplex(-3, 4), 0.0), ecomplex(1, 0));
    const ecomplex root = Pow(ecomplex(-1, 0), 0.5);
    EXPECT_NEAR(root.R, 0.0, 1e-15);
    EXPECT_NEAR(root.X, 1.0, 1e-15);
    // i^i = exp(-pi/2)
    const ecomplex ii = Pow(ecomplex(0, 1), ecomplex(0, 1));
    EXPECT_NEAR(ii.R, std::exp(-M_PI / 2), 1e-15);
    EXPECT_NEAR(ii.X, 0.0, 1e-15);
    const ecomplex cube = Pow(ecomplex(1, 1), ecomplex(3, 0));
    EXPECT_NEAR(cube.R, -2.0, 1e-14);
    EXPECT_NEAR(cube.X, 2.0, 1e-14);
}

TEST(Complex, NotANumberIsUnequalToItself)
{
    const ecomplex v(std::nan(""), 1.0);
    // One NaN part is enough to make the values unequal, although the other part matches.
    EXPECT_FALSE(v == v);
    EXPECT_TRUE(v != v);
}

TEST(Complex, ArchivedValueIsSixteenRawBytes)
{
    std::ostringstream out;
    {
        CArchive ar(out);
        ecomplex(1.5, -2.0).Serialize(ar);
    }
    // Stops the test here on a wrong size, because the memcpy below reads 16 bytes regardless.
    ASSERT_EQ(out.str().size(), 16u);
    double parts[2];
    std::memcpy(parts, out.str().data(), 16);
    EXPECT_EQ(parts[0], 1.5);
    EXPECT_EQ(parts[1], -2.0);

    std::istringstream in(out.str());
    CArchive reader(in);
    ecomplex back;
    back.Serialize(reader);
    EXPECT_EQ(back, ecomplex(1.5, -2.0));
}
