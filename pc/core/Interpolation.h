#pragma once

namespace zok {

// A value inside one cell of a regular grid; x runs along the first grid index and y
// along the second, both fractions in [0, 1]. Instances live on the stack and are
// evaluated for every refined point of an SPL map, so they neither allocate nor
// branch beyond what choosing a corner needs.
class Interpolation
{
public:
    virtual float evaluate(float x, float y) const { return interpolate(x, y); }
    virtual float interpolate(float x, float y) const = 0;

protected:
    ~Interpolation() = default;
};

// The four corner values of a cell: c00 at (0, 0), c10 at (1, 0), c01 at (0, 1), c11
// at (1, 1).
class CornerInterpolation : public Interpolation
{
public:
    CornerInterpolation(float c00, float c10, float c01, float c11) : c00(c00), c10(c10), c01(c01), c11(c11) {}

    float c00, c10, c01, c11;

protected:
    ~CornerInterpolation() = default;
};

class NearestNeighborInterpolation : public CornerInterpolation
{
public:
    using CornerInterpolation::CornerInterpolation;

    // The corner of the quarter holding the point, halves going to the lower
    // corner; 0 for a point that is not a number.
    float interpolate(float x, float y) const override;
};

class BilinearInterpolation : public CornerInterpolation
{
public:
    using CornerInterpolation::CornerInterpolation;

    float interpolate(float x, float y) const override;
};

// Catmull-Rom over the 4 x 4 neighbourhood of the cell.
class BicubicInterpolation : public Interpolation
{
public:
    // p[r][s], r along the first grid index; the cell spans p[1][1] to p[2][2].
    void computeCoefficients(const float (&p)[4][4]);
    float interpolate(float x, float y) const override;

    // The value is the sum of a[i][j] x^i y^j.
    float a[4][4] = {};
};

} // namespace zok
