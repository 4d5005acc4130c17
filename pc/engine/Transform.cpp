#include "engine/Transform.h"

#include "mfc/Archive.h"

#include <cmath>

IMPLEMENT_SERIAL(quaternion, CObject, 1)

quaternion::quaternion()
    : quaternion(1.0)
{
}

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
    ar >> version;
    for (auto& row : elem) {
        for (double& v : row)
            ar >> v;
    }
}

quaternion quaternion::MakeTranslation(const XFGL::vector& v)
{
    quaternion m;
    m.elem[3][0] = v.x;
    m.elem[3][1] = v.y;
    m.elem[3][2] = v.z;
    return m;
}

quaternion quaternion::MakeRotationX(double angle)
{
    quaternion m;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    m.elem[1][1] = c;
    m.elem[1][2] = s;
    m.elem[2][1] = -s;
    m.elem[2][2] = c;
    return m;
}

quaternion quaternion::MakeRotationY(double angle)
{
    // The rotation by -angle in the x-z plane.
    quaternion m;
    const double c = std::cos(-angle);
    const double s = std::sin(-angle);
    m.elem[0][0] = c;
    m.elem[0][2] = -s;
    m.elem[2][0] = s;
    m.elem[2][2] = c;
    return m;
}

quaternion quaternion::MakeRotationZ(double angle)
{
    quaternion m;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    m.elem[0][0] = c;
    m.elem[0][1] = s;
    m.elem[1][0] = -s;
    m.elem[1][1] = c;
    return m;
}

quaternion quaternion::Product(const quaternion& n) const
{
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
    return XFGL::vector(p.x * elem[0][0] + p.y * elem[1][0] + p.z * elem[2][0] + elem[3][0],
        p.x * elem[0][1] + p.y * elem[1][1] + p.z * elem[2][1] + elem[3][1],
        p.x * elem[0][2] + p.y * elem[1][2] + p.z * elem[2][2] + elem[3][2]);
}

bool quaternion::operator==(const quaternion& other) const
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (elem[r][c] != other.elem[r][c])
                return false;
        }
    }
    return true;
}
