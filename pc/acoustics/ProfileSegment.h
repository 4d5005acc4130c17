#pragma once

#include "core/Line3D.h"
#include "core/Point3D.h"

namespace zok {

// One straight piece of a vertical section through the venue, in millimetres.
// Sections keep their pieces in the order in which they were built.
struct ProfileSegment {
    bool flag = false;
    // The venue surface the piece comes from; negative when none.
    int surfaceIndex = -1;
    int secondIndex = 0;
    Point3D startPoint;
    Point3D endPoint;

    void setEnds(const Point3D& start, const Point3D& end)
    {
        startPoint = start;
        endPoint = end;
    }
    Point3D start() const { return startPoint; }
    Point3D end() const { return endPoint; }
    Line3D line() const { return Line3D(startPoint, endPoint); }
};

} // namespace zok
