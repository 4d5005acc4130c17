/*
 * Finds the visible pieces of 2-D segments around the origin by sweeping over the angles of their
 * ends. Each end goes into the slice of its angle, where points are grouped by distance. A second
 * walk adds a hit to a slice for each segment that passes through it, and a third joins the first
 * visible groups of neighbouring slices into pieces. The walks depend on this order, since the
 * joining looks for the same segment index in both slices. visibleSegmentsXZ moves 3-D segments to
 * the viewpoint and back around the sweep.
 */
#include "core/SliceSweep.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace zok {
namespace geometry {
namespace experimental {

namespace {

constexpr double pi = 3.14159265358979323846;

// In (-pi, pi].
float sliceAngle(const Point2D& p)
{
    float angle = std::atan2(p.y, p.x);
    // Negative angles go up by a full turn and those past pi come down again, so -pi/2 returns as
    // itself while -pi ends up at about pi.
    if (angle < 0.0f)
        angle = float(double(angle) + pi + pi);
    if (angle > 3.1415927f)
        angle -= 6.2831855f;
    return angle;
}

SegPt segPt(int index, int id, int kind, const Point2D& p)
{
    SegPt s;
    s.index = index;
    s.id = id;
    s.kind = kind;
    s.pt = p;
    s.dist = std::sqrt(p.x * p.x + p.y * p.y);
    s.angle = sliceAngle(p);
    return s;
}

bool nearerFirst(const SegPt& p, const SegPts& group)
{
    // True when p has to open a group ahead of this one, in a slice ordered nearest first.
    return p.index >= 0 && group.key > p.dist;
}

bool fartherFirst(const SegPt& p, const SegPts& group)
{
    return p.index >= 0 && p.dist > group.key;
}

bool withinAMillimetre(float a, float b)
{
    // Strictly less than 1: distances 100 and 100.9 share a group, 100 and 101 do not.
    return std::fabs(a - b) < 1.0f;
}

// Where the ray from the origin through r meets the segment; the origin on a miss.
Point2D rayHit(const Segment2D& seg, const Point2D& r)
{
    const float ex = seg.end.x - seg.start.x;
    const float ey = seg.end.y - seg.start.y;
    const float den = r.y * ex - r.x * ey;
    if (den == 0.0f)
        return {};
    // t is the position along the segment, 0 at its start and 1 at its end. For a segment from
    // (10, -10) to (10, 10) and r = (5, 1), den is -100 and t is 0.6, which gives the hit (10, 2).
    const float t = (seg.start.y * r.x - seg.start.x * r.y) / den;
    // Written as a negated range so that a t that is not a number also counts as a miss.
    if (!(t >= 0.0f && t <= 1.0f))
        return {};
    return {seg.start.x + t * ex, seg.start.y + t * ey};
}

bool holdsIndex(const SegPts& group, int index)
{
    return std::any_of(group.points.begin(), group.points.end(),
                       [index](const SegPt& p) { return p.index == index; });
}

// The first group of next holding a point of one of group's segments; -1 when none.
int sharingGroup(const SegPts& group, const AngleSlice& next)
{
    for (std::size_t j = 0; j < next.groups.size(); ++j)
        for (const SegPt& p : next.groups[j].points)
            if (holdsIndex(group, p.index))
                return int(j);
    return -1;
}

} // namespace

void SegPts::insert(const SegPt& p)
{
    const auto at = std::upper_bound(points.begin(), points.end(), p,
                                     [](const SegPt& a, const SegPt& b) { return a.index < b.index; });
    points.insert(at, p);
}

AngleSlice::AngleSlice(float angle, int flag)
    : before(flag == 1 ? fartherFirst : nearerFirst)
    , sameDistance(withinAMillimetre)
    , angle(angle)
    , flag(flag)
{
}

// Joins the first group whose key is close enough, or opens a new one at its place in the order.
// Nearest first with keys 100 and 300, a point at 100.5 joins the first group, 200 opens one
// between them and 400 goes to the end. The key stays that of the opening point, so groups do not
// drift as points join.
void AngleSlice::addPoint(const SegPt& p)
{
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        if (sameDistance(group->key, p.dist)) {
            group->insert(p);
            return;
        }
        if (before(p, *group)) {
            groups.insert(group, SegPts{counter++, p.dist, {p}});
            return;
        }
    }
    groups.push_back(SegPts{counter++, p.dist, {p}});
}

int AngleSlice::firstVisibleGroup() const
{
    // A group of end points only has no segment that reaches on to the next slice.
    for (std::size_t g = 0; g < groups.size(); ++g)
        for (const SegPt& p : groups[g].points)
            if (p.kind != 2)
                return int(g);
    return -1;
}

void SliceSet::insertPoint(const SegPt& p)
{
    // Angles must be exactly equal to share a slice; the smallest difference opens another one.
    // Inserting before the first larger angle keeps the slices ascending, as the sweep needs.
    auto at = std::find_if(slices.begin(), slices.end(), [&](const AngleSlice& s) { return s.angle == p.angle; });
    if (at == slices.end()) {
        at = std::find_if(slices.begin(), slices.end(), [&](const AngleSlice& s) { return s.angle > p.angle; });
        at = slices.insert(at, AngleSlice(p.angle, flag));
    }
    at->addPoint(p);
}

void sweepSlices(std::vector<Segment2D>& segments, int flag)
{
    SliceSet set;
    set.flag = flag;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment2D& s = segments[i];
        // An end that is not a finite number has no angle to sort by.
        if (!hasFiniteEnds(s))
            continue;
        SegPt a = segPt(int(i), s.id, 0, s.start);
        SegPt b = segPt(int(i), s.id, 2, s.end);
        if (a.angle > b.angle) {
            std::swap(a, b);
            // The first swap moved the kinds along with the points. Swapping them back leaves kind
            // 0 at the smaller angle and kind 2 at the larger.
            std::swap(a.kind, b.kind);
        }
        set.insertPoint(a);
        set.insertPoint(b);
    }

    std::vector<SegPt> active;
    std::vector<SegPt> hits;
    for (AngleSlice& slice : set.slices) {
        // Ends leave the active list before the hits are taken and starts join it after, so a
        // segment that begins or ends in this slice does not get a hit here as well.
        hits.clear();
        for (const SegPts& group : slice.groups)
            for (const SegPt& p : group.points)
                if (p.kind == 2) {
                    const auto entry = std::find_if(active.begin(), active.end(),
                                                    [&](const SegPt& e) { return e.index == p.index; });
                    if (entry != active.end())
                        active.erase(entry);
                }
        // Each slice was opened by a segment end, so a first point exists; this slice's hits are
        // not in yet, so the point is a real end on the ray.
        const Point2D ray = slice.groups.front().points.front().pt;
        for (const SegPt& e : active) {
            const Segment2D& seg = segments[std::size_t(e.index)];
            hits.push_back(segPt(e.index, seg.id, 1, rayHit(seg, ray)));
        }
        for (const SegPts& group : slice.groups)
            for (const SegPt& p : group.points)
                if (p.kind == 0) {
                    const auto entry = std::find_if(active.begin(), active.end(),
                                                    [&](const SegPt& e) { return e.index == p.index; });
                    if (entry != active.end())
                        *entry = p;
                    else
                        active.push_back(p);
                }
        for (const SegPt& hit : hits)
            slice.addPoint(hit);
    }

    std::vector<VisiblePiece> pieces;
    // The group in which the current piece arrived at the following slice. The piece goes on only
    // if that same group is the first visible one there: arriving in group 1 while group 0 is
    // visible means another segment has come in front, and a new piece begins.
    int last = -1;
    for (std::size_t i = 0; i + 1 < set.slices.size(); ++i) {
        const AngleSlice& slice = set.slices[i];
        const int g = slice.firstVisibleGroup();
        if (g < 0) {
            if (!pieces.empty())
                pieces.back().closed = true;
            continue;
        }
        const AngleSlice& next = set.slices[i + 1];
        const int j = sharingGroup(slice.groups[std::size_t(g)], next);
        if (j < 0)
            continue;
        const SegPt& a = slice.groups[std::size_t(g)].points.front();
        const SegPt& b = next.groups[std::size_t(j)].points.front();
        if (pieces.empty() || pieces.back().closed) {
            pieces.push_back({a, b, false});
        } else if (last == -1 || g != last) {
            pieces.back().closed = true;
            pieces.push_back({a, b, false});
        } else {
            // Only the far end moves, so a piece that spans several slices comes out as one
            // segment.
            pieces.back().b = b;
        }
        last = j;
    }

    segments.clear();
    for (const VisiblePiece& piece : pieces) {
        Segment2D s;
        s.id = piece.a.id;
        s.flag = 0;
        s.start = piece.a.pt;
        s.end = piece.b.pt;
        segments.push_back(s);
    }
    qDebug("DONE");
}

} // namespace experimental

// z takes the place of y in the 2-D section. With the viewpoint at (2, 0, 3), a start at (5, 1, 7)
// is swept as (3, 4) and returns as (5, 0, 7); the original height is lost.
void visibleSegmentsXZ(std::vector<Segment3D>& segments, const Point3D& viewpoint, int flag)
{
    std::vector<Segment2D> section;
    section.reserve(segments.size());
    for (const Segment3D& s : segments) {
        Segment2D t;
        t.id = s.id;
        t.flag = 0;
        t.start = Point2D(s.start.x - viewpoint.x, s.start.z - viewpoint.z);
        t.end = Point2D(s.end.x - viewpoint.x, s.end.z - viewpoint.z);
        section.push_back(t);
    }
    experimental::sweepSlices(section, flag);
    segments.clear();
    for (const Segment2D& s : section) {
        Segment3D t;
        t.id = s.id;
        t.start = Point3D(s.start.x + viewpoint.x, 0.0f, s.start.y + viewpoint.z);
        t.end = Point3D(s.end.x + viewpoint.x, 0.0f, s.end.y + viewpoint.z);
        segments.push_back(t);
    }
}

} // namespace geometry
} // namespace zok
