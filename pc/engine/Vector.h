#pragma once

#include "mfc/Object.h"

namespace XFGL {

// A point or direction of the engine's space, in metres.
class vector : public CObject
{
    DECLARE_SERIAL(vector)
public:
    vector() = default;
    vector(double xValue, double yValue, double zValue)
        : x(xValue)
        , y(yValue)
        , z(zValue)
    {
    }
    vector(const vector&) = default;
    vector& operator=(const vector&) = default;

    void Serialize(CArchive& ar) override;

    double Length() const;
    // The zero vector gives non-finite coordinates.
    vector Normalized() const;
    bool IsWithin(double bound) const;
    bool IsShorterThan(const vector& b) const;
    vector RotatedXY(double angle) const;
    vector RotatedXZ(double angle) const;
    vector RotatedYZ(double angle) const;
    // Each coordinate to the nearest whole number, halves away from zero.
    vector& Round();

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

vector operator+(const vector& a, const vector& b);
vector operator-(const vector& a, const vector& b);
vector operator*(double k, const vector& a);
vector operator*(const vector& a, double k);
vector operator/(const vector& a, double k);
bool operator==(const vector& a, const vector& b);
bool operator!=(const vector& a, const vector& b);

}
