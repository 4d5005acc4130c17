/*
 * Archives, measures, divides and raises complex numbers to powers; both powers work in polar
 * form, with the angle from atan2 between -pi and pi.
 */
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
    // The quotient is complete before the assignment, so b may be this very object.
    const double n = b.R * b.R + b.X * b.X;
    *this = ecomplex((R * b.R + X * b.X) / n, (X * b.R - R * b.X) / n);
    return *this;
}

ecomplex Pow(const ecomplex& z, double p)
{
    // 0 + 1j to the power 2: m = 1 and phi = pi/2, giving -1 + 0j up to rounding.
    const double m = std::pow(z.Magnitude(), p);
    const double phi = std::atan2(z.X, z.R);
    return ecomplex(m * std::cos(p * phi), m * std::sin(p * phi));
}

ecomplex Pow(const ecomplex& z, const ecomplex& w)
{
    const double phi = std::atan2(z.X, z.R);
    // log z is L + j phi, and the result is exp(w log z).
    const double L = std::log(z.Magnitude());
    return ecomplex(std::exp(w.R * L - w.X * phi), 0.0) * ecomplex(std::cos(w.R * phi), std::sin(w.R * phi))
        * ecomplex(std::cos(w.X * L), std::sin(w.X * L));
}
