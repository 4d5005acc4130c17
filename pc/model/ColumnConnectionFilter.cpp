/*
 * Tests the rotation of a candidate connection against a range of angles and, when it passes,
 * writes the turned angles back to the candidate. forInsertColumn picks the range and the switches
 * from what the array holds; accepts then only reads them.
 */
#include "model/ColumnConnectionFilter.h"

#include "core/Units.h"
#include "model/LineArray.h"

namespace zok {

namespace {

constexpr double columnFullTurn = 6.283185307179586;
// How far from facing the same way a subwoofer column may be turned.
constexpr double sameFacingTolerance = 0.01;

} // namespace

IColumnConnectionFilter::~IColumnConnectionFilter() = default;

ColumnConnectionFilterRotation::ColumnConnectionFilterRotation(double minimum, double maximum, bool useRotation,
                                                               bool invert)
    : minimum(minimum)
    , maximum(maximum)
    , useRotation(useRotation)
    , invert(invert)
{
}

ColumnConnectionFilterRotation ColumnConnectionFilterRotation::forInsertColumn(const AbstractLineArray& array)
{
    const bool subwoofers = array.allItemsSubwoofers();
    const double margin = subwoofers ? sameFacingTolerance : 0.0;
    // For subwoofers the range is the part to refuse, 0.01 ... 6.273: rotations of 0.005 and 6.28
    // lie outside it and pass, 3.14 does not.
    return ColumnConnectionFilterRotation(margin, columnFullTurn - margin, subwoofers, subwoofers);
}

bool ColumnConnectionFilterRotation::accepts(const LineArray* a, const AbstractLineArray* b,
                                             ColumnConnection& candidate) const
{
    if (!a || !b)
        return false;
    const float turn = useRotation ? a->aimAngle() - b->aimAngle() : 0.0f;
    double rotation = candidate.angle;
    double direction = candidate.theta;
    if (turn != 0.0f) {
        rotation = normalizeAngle(rotation + double(turn));
        direction = normalizeAngle(direction + double(turn));
    }
    const bool inside = minimum <= rotation && rotation <= maximum;
    // Refusal comes before the write-back, so a refused candidate keeps its angles.
    if (inside == invert)
        return false;
    candidate.angle = rotation;
    candidate.theta = direction;
    return true;
}

} // namespace zok
