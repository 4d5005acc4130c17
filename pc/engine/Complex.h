#pragma once

class CArchive;

// The engine's complex number. Archived without a version number: a value is
// always embedded in an object that carries one.
class ecomplex
{
public:
    ecomplex() = default;
    ecomplex(double real, double imaginary)
        : R(real)
        , X(imaginary)
    {
    }

    virtual void Serialize(CArchive& ar);

    double Magnitude() const;
    double MagnitudeSquared() const { return R * R + X * X; }
    double Phase() const;

    ecomplex& operator*=(const ecomplex& b);
    // No zero test here, unlike the quotient operator: a zero divisor gives
    // infinities or not-a-number.
    ecomplex& operator/=(const ecomplex& b);

    double R = 0.0;
    double X = 0.0;
};

ecomplex operator+(const ecomplex& a, const ecomplex& b);
ecomplex operator+(double d, const ecomplex& a);
ecomplex operator+(const ecomplex& a, double d);
ecomplex operator-(const ecomplex& a, const ecomplex& b);
ecomplex operator*(const ecomplex& a, const ecomplex& b);
// A zero divisor gives 0 + 0j.
ecomplex operator/(const ecomplex& a, const ecomplex& b);
ecomplex operator/(const ecomplex& a, double d);
bool operator==(const ecomplex& a, const ecomplex& b);
bool operator!=(const ecomplex& a, const ecomplex& b);

ecomplex Pow(const ecomplex& z, double p);
// z to the complex power w; the point operation of the curve power.
ecomplex Pow(const ecomplex& z, const ecomplex& w);
