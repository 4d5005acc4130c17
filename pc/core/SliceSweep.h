#pragma once

#include "core/Line3D.h"
#include "core/Segment2D.h"

#include <vector>

namespace zok {
namespace geometry {
namespace experimental {

// A point of a segment in one slice: its start (kind 0), the hit of the slice's ray
// (1) or its end (2).
struct SegPt
{
    // The segment's position in the input.
    int index = -1;
    int id = -1;
    int kind = 0;
    Point2D pt;
    float dist = 0.0f;
    float angle = 0.0f;
};

// Points of one slice at about the same distance, in order of index.
struct SegPts
{
    // Goes after every point of equal or smaller index.
    void insert(const SegPt& p);

    int seq = 0;
    // The distance of the point that opened the group.
    float key = 0.0f;
    std::vector<SegPt> points;
};

// Everything present at one angle about the viewpoint, grouped by distance.
struct AngleSlice
{
    using BeforeTest = bool (*)(const SegPt&, const SegPts&);
    using DistanceTest = bool (*)(float, float);

    AngleSlice(float angle, int flag);

    void addPoint(const SegPt& p);
    // The first group holding something other than end points; -1 when none does.
    int firstVisibleGroup() const;

    BeforeTest before;
    DistanceTest sameDistance;
    float angle = 0.0f;
    std::vector<SegPts> groups;
    int flag = 0;
    int counter = 0;
};

// The slices of a run in ascending angle, each angle once.
struct SliceSet
{
    void insertPoint(const SegPt& p);

    int flag = 0;
    std::vector<AngleSlice> slices;
};

struct VisiblePiece
{
    SegPt a;
    SegPt b;
    bool closed = false;
};

// Replaces segments, relative to the viewpoint, by their visible pieces. Flag 1
// orders the groups of every slice farthest first, so the farthest segment wins;
// any other flag nearest first.
void sweepSlices(std::vector<Segment2D>& segments, int flag);

} // namespace experimental

// The slice sweep on 3-D segments seen in the x-z plane from viewpoint; the pieces
// come back with y = 0.
void visibleSegmentsXZ(std::vector<Segment3D>& segments, const Point3D& viewpoint, int flag);

} // namespace geometry
} // namespace zok
