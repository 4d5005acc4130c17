/*
 * Arithmetic on vectors of three doubles: sums, scaling, lengths, turns in the coordinate planes
 * and rounding to whole coordinates. The operators and the Rotated methods return new vectors,
 * whereas Round and loading from an archive change the object itself. Comparisons of length go
 * through Length, and both turns and rounding through the two local helpers.
 */
#include "engine/Vector.h"

#include "mfc/Archive.h"

#include <cmath>

namespace XFGL {

IMPLEMENT_SERIAL(vector, CObject, 1)

namespace {

// (first + j second) times (cos a + j sin a).
void Rotate(double& first, double& second, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The new first value waits in f because the next line still needs the old one. A quarter turn
    // takes (1, 0) to (0, 1).
    const double f = first * c - second * s;
    second = first * s + second * c;
    first = f;
}

// Outside the 32-bit range (and for not-a-number) the integer conversion gives
// its overflow value.
double RoundedCoordinate(double v)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double r = std::round(v);
    // Written as a negated range test because not-a-number fails both comparisons and so ends up
    // here too.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return -2147483648.0;
    return r;
}

}

void vector::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << std::int32_t(4) << x << y << z;
        return;
    }
    std::int32_t version;
    ar >> version >> x >> y >> z;
}

double vector::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

vector vector::Normalized() const
{
    // Needs a length other than zero; the zero vector would divide 0 by 0.
    return *this / Length();
}

bool vector::IsWithin(double bound) const
{
    // The bound itself is outside: (3, 4, 0) has length 5 and is not within 5.
    return Length() < bound;
}

bool vector::IsShorterThan(const vector& b) const
{
    return Length() < b.Length();
}

vector vector::RotatedXY(double angle) const
{
    vector r = *this;
    Rotate(r.x, r.y, angle);
    return r;
}

vector vector::RotatedXZ(double angle) const
{
    vector r = *this;
    // Turns x toward z, the same direction as quaternion::MakeRotationY.
    Rotate(r.x, r.z, angle);
    return r;
}

vector vector::RotatedYZ(double angle) const
{
    vector r = *this;
    Rotate(r.y, r.z, angle);
    return r;
}

vector& vector::Round()
{
    x = RoundedCoordinate(x);
    y = RoundedCoordinate(y);
    z = RoundedCoordinate(z);
    return *this;
}

vector operator+(const vector& a, const vector& b)
{
    return vector(a.x + b.x, a.y + b.y, a.z + b.z);
}

vector operator-(const vector& a, const vector& b)
{
    return vector(a.x - b.x, a.y - b.y, a.z - b.z);
}

vector operator*(double k, const vector& a)
{
    return vector(k * a.x, k * a.y, k * a.z);
}

vector operator*(const vector& a, double k)
{
    return k * a;
}

vector operator/(const vector& a, double k)
{
    return vector(a.x / k, a.y / k, a.z / k);
}

bool operator==(const vector& a, const vector& b)
{
    // Exact on each coordinate, with no tolerance for rounding.
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool operator!=(const vector& a, const vector& b)
{
    return !(a == b);
}

}
