#include "engine/Complex.h"

#include "mfc/Archive.h"

#include <cmath>

void ecomplex::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
        ar >> R >> X;
    else
        ar << R << X;
}

double ecomplex::Magnitude() const
{
    return std::sqrt(R * R + X * X);
}

double ecomplex::Phase() const
{
    return std::atan2(X, R);
}

ecomplex& ecomplex::operator*=(const ecomplex& b)
{
    *this = *this * b;
    return *this;
}

ecomplex& ecomplex::operator/=(const ecomplex& b)
{
    const double n = b.R * b.R + b.X * b.X;
    *this = ecomplex((R * b.R + X * b.X) / n, (X * b.R - R * b.X) / n);
    return *this;
}

ecomplex operator+(const ecomplex& a, const ecomplex& b)
{
    return ecomplex(a.R + b.R, a.X + b.X);
}

ecomplex operator+(double d, const ecomplex& a)
{
    return ecomplex(d + a.R, a.X);
}

ecomplex operator+(const ecomplex& a, double d)
{
    return ecomplex(a.R + d, a.X);
}

ecomplex operator-(const ecomplex& a, const ecomplex& b)
{
    return ecomplex(a.R - b.R, a.X - b.X);
}

ecomplex operator*(const ecomplex& a, const ecomplex& b)
{
    return ecomplex(a.R * b.R - a.X * b.X, a.X * b.R + a.R * b.X);
}

ecomplex operator/(const ecomplex& a, const ecomplex& b)
{
    const double n = b.R * b.R + b.X * b.X;
    if (n == 0.0)
        return ecomplex();
    return ecomplex((a.R * b.R + a.X * b.X) / n, (a.X * b.R - a.R * b.X) / n);
}

ecomplex operator/(const ecomplex& a, double d)
{
    return ecomplex(a.R / d, a.X / d);
}

bool operator==(const ecomplex& a, const ecomplex& b)
{
    return a.R == b.R && a.X == b.X;
}

bool operator!=(const ecomplex& a, const ecomplex& b)
{
    return !(a == b);
}

ecomplex Pow(const ecomplex& z, double p)
{
    const double m = std::pow(z.Magnitude(), p);
    const double phi = std::atan2(z.X, z.R);
    return ecomplex(m * std::cos(p * phi), m * std::sin(p * phi));
}

ecomplex Pow(const ecomplex& z, const ecomplex& w)
{
    const double phi = std::atan2(z.X, z.R);
    const double L = std::log(z.Magnitude());
    return ecomplex(std::exp(w.R * L - w.X * phi), 0.0) * ecomplex(std::cos(w.R * phi), std::sin(w.R * phi))
        * ecomplex(std::cos(w.X * L), std::sin(w.X * L));
}
