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

    void Serialize(CArchive& ar);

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

// Inline, as the transfer-function loops apply them at every point.
inline ecomplex operator+(const ecomplex& a, const ecomplex& b)
{
    return ecomplex(a.R + b.R, a.X + b.X);
}

inline ecomplex operator+(double d, const ecomplex& a)
{
    return ecomplex(d + a.R, a.X);
}

inline ecomplex operator+(const ecomplex& a, double d)
{
    return ecomplex(a.R + d, a.X);
}

inline ecomplex operator-(const ecomplex& a, const ecomplex& b)
{
    return ecomplex(a.R - b.R, a.X - b.X);
}

inline ecomplex operator*(const ecomplex& a, const ecomplex& b)
{
    return ecomplex(a.R * b.R - a.X * b.X, a.X * b.R + a.R * b.X);
}

// A zero divisor gives 0 + 0j.
inline ecomplex operator/(const ecomplex& a, const ecomplex& b)
{
    const double n = b.R * b.R + b.X * b.X;
    if (n == 0.0)
        return ecomplex();
    return ecomplex((a.R * b.R + a.X * b.X) / n, (a.X * b.R - a.R * b.X) / n);
}

inline ecomplex operator/(const ecomplex& a, double d)
{
    return ecomplex(a.R / d, a.X / d);
}

inline bool operator==(const ecomplex& a, const ecomplex& b)
{
    return a.R == b.R && a.X == b.X;
}

inline bool operator!=(const ecomplex& a, const ecomplex& b)
{
    return !(a == b);
}

ecomplex Pow(const ecomplex& z, double p);
// z to the complex power w; the point operation of the curve power.
ecomplex Pow(const ecomplex& z, const ecomplex& w);
