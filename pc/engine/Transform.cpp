/*
 * Builds, chains and applies 4 x 4 transforms of row vectors. The factories start from the
 * identity and overwrite only the elements their motion needs; Product joins two results into one
 * matrix, and Transform applies a matrix to a point. The archive form is a version number followed
 * by the sixteen elements row by row.
 */
#include "engine/Transform.h"

#include "mfc/Archive.h"

#include <cmath>

IMPLEMENT_SERIAL(quaternion, CObject, 1)

quaternion::quaternion()
    : quaternion(1.0)
{
}

// 1 gives the identity that the factories start from, 0 the empty sum that Product fills.
quaternion::quaternion(double diagonal)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            elem[r][c] = r == c ? diagonal : 0.0;
    }
}

void quaternion::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t(4);
        for (const auto& row : elem) {
            for (double v : row)
                ar << v;
        }
        return;
    }
    std::int32_t version;
    // Reading the version moves the archive on to the elements; it selects no other layout.
    ar >> version;
    for (auto& row : elem) {
        for (double& v : row)
            ar >> v;
    }
}

quaternion quaternion::MakeTranslation(const XFGL::vector& v)
{
    quaternion m;
    // Transform adds the fourth row unscaled, so the origin lands exactly on v.
    m.elem[3][0] = v.x;
    m.elem[3][1] = v.y;
    m.elem[3][2] = v.z;
    return m;
}

namespace {

// The identity with the rotation by angle in the plane of the axes a and b.
quaternion PlaneRotation(int a, int b, double angle)
{
    quaternion m;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    m.elem[a][a] = c;
    // The sine's signs turn axis a toward axis b: a quarter turn in the plane of 0 and 1 takes (1,
    // 0, 0) to (0, 1, 0).
    m.elem[a][b] = s;
    m.elem[b][a] = -s;
    m.elem[b][b] = c;
    return m;
}

}

quaternion quaternion::MakeRotationX(double angle)
{
    return PlaneRotation(1, 2, angle);
}

// Turns x toward z: the right-handed rotation about y by -angle.
quaternion quaternion::MakeRotationY(double angle)
{
    return PlaneRotation(0, 2, angle);
}

quaternion quaternion::MakeRotationZ(double angle)
{
    return PlaneRotation(0, 1, angle);
}

quaternion quaternion::Product(const quaternion& n) const
{
    // The sums go to a separate matrix, so multiplying a matrix by itself reads unchanged
    // elements.
    quaternion r(0.0);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += n.elem[i][k] * elem[k][j];
            r.elem[i][j] = sum;
        }
    }
    return r;
}

XFGL::vector quaternion::Transform(const XFGL::vector& p) const
{
    // The fourth column is not used and nothing is divided by it, so perspective has no effect
    // here.
    return XFGL::vector(p.x * elem[0][0] + p.y * elem[1][0] + p.z * elem[2][0] + elem[3][0],
        p.x * elem[0][1] + p.y * elem[1][1] + p.z * elem[2][1] + elem[3][1],
        p.x * elem[0][2] + p.y * elem[1][2] + p.z * elem[2][2] + elem[3][2]);
}

bool quaternion::operator==(const quaternion& other) const
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Exact comparison: matrices that differ only by rounding are unequal.
            if (elem[r][c] != other.elem[r][c])
                return false;
        }
    }
    return true;
}
