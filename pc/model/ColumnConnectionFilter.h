#pragma once

#include "definitions/ConnectionData.h"

namespace zok {

class AbstractLineArray;
class LineArray;

// Decides which ways of connecting a neighbouring column to array a, beside array b
// (another column, or the group that holds a), are offered; an accepted candidate
// may come back changed.
class IColumnConnectionFilter
{
public:
    virtual ~IColumnConnectionFilter();
    virtual bool accepts(const LineArray* a, const AbstractLineArray* b, ColumnConnection& candidate) const = 0;
};

// Accepts a candidate whose rotation, first turned by how much further a is aimed
// than b when useRotation is set, lies within minimum ... maximum, or outside when
// invert is set. An accepted candidate keeps its turned rotation and direction.
class ColumnConnectionFilterRotation : public IColumnConnectionFilter
{
public:
    ColumnConnectionFilterRotation() = default;
    ColumnConnectionFilterRotation(double minimum, double maximum, bool useRotation, bool invert);

    // What the "Insert column" menu offers next to the array: a column of subwoofers
    // only facing the same way as the array, within 0.01 rad; any other column every
    // rotation of a full turn.
    static ColumnConnectionFilterRotation forInsertColumn(const AbstractLineArray& array);

    bool accepts(const LineArray* a, const AbstractLineArray* b, ColumnConnection& candidate) const override;

    double minimum = 0.0;
    double maximum = 6.283185307179586;
    bool useRotation = false;
    bool invert = false;
};

} // namespace zok
