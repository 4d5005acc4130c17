/*
 * Checks the quaternion transform and the XFGL vector against small hand-worked cases. The
 * transform tests build rotations and translations, combine them with Product and apply them to
 * vectors, and the vector tests cover rotation in a plane, rounding, length comparisons and
 * arithmetic. Results that pass through sine and cosine go through ExpectNear, and the others are
 * compared exactly.
 */
#include "engine/Transform.h"
#include "engine/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using XFGL::vector;

namespace {

// The tolerance is absolute because the expected components are often 0, and cos(M_PI / 2) is
// about 6e-17 in floating point.
void ExpectNear(const vector& a, const vector& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

}

TEST(Transform, RotationsAndTranslation)
{
    EXPECT_EQ(quaternion::MakeTranslation(vector(10, 20, 30)).Transform(vector(1, 2, 3)), vector(11, 22, 33));
    const quaternion z = quaternion::MakeRotationZ(M_PI / 2);
    ExpectNear(z.Transform(vector(1, 0, 0)), vector(0, 1, 0));
    ExpectNear(z.Transform(vector(0, 1, 0)), vector(-1, 0, 0));
    // A positive angle about Y turns x towards +z, the same sense as RotatedXZ below. Code that
    // expects x to go to -z needs the opposite sign.
    ExpectNear(quaternion::MakeRotationY(M_PI / 2).Transform(vector(1, 0, 0)), vector(0, 0, 1));
    ExpectNear(quaternion::MakeRotationX(M_PI / 2).Transform(vector(0, 1, 0)), vector(0, 0, 1));
}

TEST(Transform, ProductAppliesTheArgumentFirst)
{
    const quaternion r = quaternion::MakeRotationZ(0.7);
    const vector t(3, -1, 2);
    const quaternion rt = r.Product(quaternion::MakeTranslation(t));
    // The zero vector is first moved to t and then rotated. In the other order the result would be
    // t itself.
    ExpectNear(rt.Transform(vector()), r.Transform(t));
    const vector p(1, 2, 3);
    ExpectNear(rt.Transform(p), r.Transform(p + t));
}

TEST(Transform, DiagonalAndEquality)
{
    const quaternion zero(0.0);
    EXPECT_EQ(zero.Transform(vector(1, 2, 3)), vector());
    EXPECT_EQ(quaternion(), quaternion(1.0));
    quaternion m;
    // A difference in one off-diagonal element is enough to make two transforms unequal.
    m.elem[2][3] = 5;
    EXPECT_NE(m, quaternion());
}

TEST(Transform, CreatedByClassName)
{
    // CreateObject hands over a new object, which the unique_ptr deletes through its CObject base.
    std::unique_ptr<CObject> m(CRuntimeClass::FromName("quaternion")->CreateObject());
    EXPECT_EQ(*static_cast<quaternion*>(m.get()), quaternion(1.0));
    std::unique_ptr<CObject> v(CRuntimeClass::FromName("vector")->CreateObject());
    EXPECT_EQ(*static_cast<vector*>(v.get()), vector());
    EXPECT_TRUE(v->IsKindOf(RUNTIME_CLASS(vector)));
}

TEST(Vector, Operations)
{
    ExpectNear(vector(1, 0, 5).RotatedXY(M_PI / 2), vector(0, 1, 5));
    ExpectNear(vector(1, 5, 0).RotatedXZ(M_PI / 2), vector(0, 5, 1));
    ExpectNear(vector(5, 1, 0).RotatedYZ(M_PI / 2), vector(5, 0, 1));
    vector r(1.5, -1.5, 2.4);
    // Halves round away from zero: 1.5 gives 2 and -1.5 gives -2.
    EXPECT_EQ(r.Round(), vector(2, -2, 2));
    vector big(3e9, 0.5, -0.5);
    // A component beyond the 32-bit integer range comes out as -2147483648, even when it is
    // positive.
    EXPECT_EQ(big.Round(), vector(-2147483648.0, 1, -1));
    // The limit is exclusive: the length is exactly 5, which is not within 5.
    EXPECT_FALSE(vector(3, 4, 0).IsWithin(5));
    EXPECT_TRUE(vector(3, 4, 0).IsWithin(5.0001));
    EXPECT_TRUE(vector(1, 0, 0).IsShorterThan(vector(0, 2, 0)));
    EXPECT_EQ(vector(3, 4, 0).Normalized(), vector(0.6, 0.8, 0));
    EXPECT_EQ(2.0 * vector(1, 2, 3) - vector(1, 1, 1) / 0.5, vector(0, 2, 4));
}
