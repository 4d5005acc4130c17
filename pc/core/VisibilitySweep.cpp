/*
 * Finds the parts of line segments that are visible from a point by turning a ray once around it.
 * visibleSegments moves the viewpoint to the origin; run then turns each segment into a start and
 * an end event, sorted by angle in a linked list, and walks that list. cur is the nearest segment
 * at the ray, and handleStart decides at each new start whether it stays so. Hidden segments are
 * dropped or given a later start event ahead of the cursor. The visible pieces are collected in
 * output, merged where they continue each other, and moved back.
 */
#include "core/VisibilitySweep.h"

#include "core/SliceSweep.h"

#include <cmath>

namespace zok {
namespace geometry {

namespace {

constexpr double pi = 3.14159265358979323846;

// std::atan2 gives negative angles below the x axis; adding a full turn makes the order run from 0
// upwards, so (0, -1) gets about 4.712 instead of -1.571.
float sweepAngle(float x, float y)
{
    const float angle = std::atan2(y, x);
    if (angle < 0.0f)
        return float(double(angle) + pi + pi);
    return angle;
}

SweepPoint sweepPoint(const Point2D& p, char kind, int index, int id)
{
    SweepPoint s;
    s.pt = p;
    s.dist = std::sqrt(p.x * p.x + p.y * p.y);
    s.angle = sweepAngle(p.x, p.y);
    s.kind = kind;
    s.index = index;
    s.id = id;
    return s;
}

// The piece test of merging: the two directions are parallel to within a thousandth.
bool parallelPieces(float cross)
{
    return std::trunc(1000.0 * double(cross)) == 0.0;
}

} // namespace

// The tolerance is relative to the smaller magnitude: 100 and 101 are equal at 0.02, as 1 <= 2.
// Against 0 only an exact 0 is equal, which matters for events at angle 0.
bool nearlyEqual(float a, float b, float tol)
{
    const float m = std::fabs(a) > std::fabs(b) ? b : a;
    return std::fabs(a - b) <= tol * std::fabs(m);
}

// Meets the whole line through the segment, not just the part between its ends, so callers must
// pass a direction the segment spans. The segment (2, -1) to (2, 1) with direction (1, 0) gives
// (2, 0). A parallel direction gives a default point.
SweepPoint SweepSegment::rayHit(float dx, float dy, float rayAngle) const
{
    // Scaling both components keeps the direction; t shrinks by the same factor, so the hit stays
    // where it is.
    if (std::fabs(dx) < 1000.0f || std::fabs(dy) < 1000.0f) {
        dx *= 1000.0f;
        dy *= 1000.0f;
    }
    const float ex = end.pt.x - start.pt.x;
    const float ey = end.pt.y - start.pt.y;
    const float den = ey * dx - ex * dy;
    if (den == 0.0f)
        return {};
    const float t = ((0.0f - start.pt.y) * ex - (0.0f - start.pt.x) * ey) / den;
    SweepPoint hit;
    hit.pt = Point2D(t * dx, t * dy);
    hit.dist = std::sqrt(hit.pt.x * hit.pt.x + hit.pt.y * hit.pt.y);
    // Taken from the caller instead of being computed from the hit, so that the hit sorts exactly
    // with the event it belongs to.
    hit.angle = rayAngle;
    hit.kind = 'I';
    hit.index = index;
    hit.id = id;
    return hit;
}

// Unlike rayHit, this counts only a crossing within both segments; u is the position along this
// one and v along the other. The negated range tests also turn away NaN.
SweepPoint SweepSegment::intersect(const SweepSegment& other) const
{
    const float dx2 = other.end.pt.x - other.start.pt.x;
    const float dy2 = other.end.pt.y - other.start.pt.y;
    const float dx1 = end.pt.x - start.pt.x;
    const float dy1 = end.pt.y - start.pt.y;
    const float den = dy1 * dx2 - dx1 * dy2;
    if (den == 0.0f)
        return {};
    const float ox = other.start.pt.x - start.pt.x;
    const float oy = other.start.pt.y - start.pt.y;
    const float u = (oy * dx2 - ox * dy2) / den;
    if (!(u >= 0.0f && u <= 1.0f))
        return {};
    const float v = (oy * dx1 - ox * dy1) / den;
    if (!(v >= 0.0f && v <= 1.0f))
        return {};
    SweepPoint p = sweepPoint(Point2D(other.start.pt.x + v * dx2, other.start.pt.y + v * dy2), 'I', -2, -1);
    return p;
}

void VisibilitySweep::reset()
{
    links.clear();
    points.clear();
    head = tail = cursor = -1;
    records.clear();
    cur = SweepSegment();
    output.clear();
}

// A node's number is its index in both links and points, so the two must grow together. A negative
// before appends at the tail.
void VisibilitySweep::linkBefore(int before, const SweepPoint& p)
{
    const int node = int(links.size());
    points.push_back(p);
    if (before < 0) {
        links.push_back({p.angle, tail, -1});
        if (tail >= 0)
            links[std::size_t(tail)].next = node;
        else
            head = node;
        tail = node;
        return;
    }
    const int prev = links[std::size_t(before)].prev;
    links.push_back({p.angle, prev, before});
    if (prev >= 0)
        links[std::size_t(prev)].next = node;
    else
        head = node;
    links[std::size_t(before)].prev = node;
}

// Takes the event out of the chain only; its entries stay in the arrays, so the numbers of other
// nodes remain valid.
void VisibilitySweep::unlink(int event)
{
    const Link& e = links[std::size_t(event)];
    if (e.prev >= 0)
        links[std::size_t(e.prev)].next = e.next;
    else
        head = e.next;
    if (e.next >= 0)
        links[std::size_t(e.next)].prev = e.prev;
    else
        tail = e.prev;
}

// Keeps the list ascending by angle. At nearly equal angles an end goes before a start, so that a
// segment is closed before its neighbour begins, while a start goes behind the events already
// there.
void VisibilitySweep::insertEvent(const SweepPoint& p, bool restart)
{
    for (int at = head; at >= 0; at = links[std::size_t(at)].next) {
        const float angle = links[std::size_t(at)].angle;
        if (!nearlyEqual(p.angle, angle, sweepAngleTolerance)) {
            if (p.angle < angle) {
                linkBefore(at, p);
                return;
            }
            continue;
        }
        const SweepPoint& e = points[std::size_t(at)];
        // A second start of one segment at one place would be taken for a segment
        // starting on itself and drop it. Another segment's start there is left to
        // the sweep, which keeps whichever of the two is nearer.
        if (restart && p.kind == e.kind && p.pt == e.pt && p.index == e.index)
            return;
        if (p.kind == 'E' && e.kind == 'S') {
            linkBefore(at, p);
            return;
        }
    }
    linkBefore(-1, p);
}

void VisibilitySweep::appendRecord(int id, const SweepPoint& start, const SweepPoint& end)
{
    SweepSegment r;
    r.id = id;
    // The index ties both events to their record, so it must be the position at which the record
    // is stored. The kinds are set anew because a split point arrives as "I".
    r.index = int(records.size());
    r.start = start;
    r.start.kind = 'S';
    r.start.index = r.index;
    r.start.id = id;
    r.end = end;
    r.end.kind = 'E';
    r.end.index = r.index;
    r.end.id = id;
    records.push_back(r);
    insertEvent(r.start, false);
    insertEvent(r.end, false);
}

void VisibilitySweep::buildEvents(const std::vector<Segment2D>& segments)
{
    for (const Segment2D& s : segments) {
        // An end that is not a finite number has no angle to sort by.
        if (!hasFiniteEnds(s))
            continue;
        Point2D a = s.start, b = s.end;
        // The cross product is positive when b lies counter-clockwise from a; otherwise the ends
        // are swapped, so that each segment starts where the turning ray meets it first. From (0,
        // 1) to (1, 0) it is -1, and the segment is taken from (1, 0) to (0, 1).
        const float turn = b.y * a.x - b.x * a.y;
        // A line through the viewpoint is seen edge-on even where its ends' angles
        // differ: an end at the viewpoint has no angle of its own, and ends on either
        // side of it lie half a turn apart. Kept, it would hide everything it spans.
        if (turn == 0.0f)
            continue;
        if (turn < 0.0f)
            std::swap(a, b);
        const int k = int(records.size());
        const SweepPoint pa = sweepPoint(a, 'S', k, s.id);
        const SweepPoint pb = sweepPoint(b, 'E', k, s.id);
        if (nearlyEqual(pa.angle, pb.angle, sweepAngleTolerance))
            continue;
        if (pa.angle < pb.angle) {
            appendRecord(s.id, pa, pb);
            continue;
        }
        // The segment crosses the positive x direction: split it there.
        SweepSegment whole;
        whole.id = s.id;
        whole.index = k;
        whole.start = pa;
        whole.end = pb;
        SweepPoint h = whole.rayHit(1.0f, 0.0f, 0.0f);
        appendRecord(s.id, h, pb);
        // The split point serves twice: as a start at angle 0 and as an end after a full turn,
        // where it sorts last. The segment (2, -1) to (2, 1) becomes (2, 0) to (2, 1) from angle
        // 0, and (2, -1) to (2, 0) from about 5.82.
        h.angle = sweepFullTurn;
        appendRecord(s.id, pa, h);
    }
}

// A restarted segment begins partway along its record, so the start comes from the event and only
// the end from the record.
SweepSegment VisibilitySweep::recordFromEvent(const SweepPoint& p) const
{
    if (p.index < 0)
        return {};
    SweepSegment r = records[p.index];
    r.start = p;
    return r;
}

// Schedules the rest of a segment from p on. Nothing is added when p lies at or past the segment's
// end, as no visible width would be left.
void VisibilitySweep::restartSegment(int index, const SweepPoint& p)
{
    if (index < 0 || index >= int(records.size()))
        return;
    const float endAngle = records[index].end.angle;
    if (nearlyEqual(p.angle, endAngle, sweepAngleTolerance) || endAngle <= p.angle)
        return;
    SweepPoint restart;
    restart.pt = p.pt;
    restart.dist = p.dist;
    restart.angle = p.angle;
    restart.kind = 'S';
    restart.index = index;
    restart.id = records[index].id;
    insertEvent(restart, true);
}

// Searches only behind the cursor and stops at the end event, the last one a segment has. The next
// node is read before unlinking.
void VisibilitySweep::dropSegment(int index)
{
    int at = links[std::size_t(cursor)].next;
    while (at >= 0) {
        const int next = links[std::size_t(at)].next;
        const SweepPoint& e = points[std::size_t(at)];
        if (e.index == index) {
            const bool wasEnd = e.kind == 'E';
            unlink(at);
            if (wasEnd)
                return;
        }
        at = next;
    }
}

// Pieces too narrow to tell their two angles apart are left out. The index is set to the caller's
// id, as a piece no longer refers to a record.
void VisibilitySweep::emitPiece(int id, const SweepPoint& a, const SweepPoint& b)
{
    if (nearlyEqual(a.angle, b.angle, sweepAngleTolerance))
        return;
    SweepSegment piece;
    piece.id = id;
    piece.index = id;
    piece.start = a;
    piece.end = b;
    piece.end.kind = 'E';
    output.push_back(piece);
}

// Compares the new segment n with cur along the ray through n's start, where h is the point on
// cur. Which one is in front later on is judged at the end that comes first, as up to there both
// are present.
void VisibilitySweep::handleStart(const SweepPoint& ev)
{
    const SweepSegment n = recordFromEvent(ev);
    const SweepPoint h = cur.rayHit(ev.pt.x, ev.pt.y, ev.angle);
    auto takeOver = [&](bool dropCurrent, const SweepPoint& restartAt) {
        emitPiece(cur.id, cur.start, h);
        if (dropCurrent)
            dropSegment(cur.index);
        else
            restartSegment(cur.index, restartAt);
        cur = n;
    };

    if (nearlyEqual(h.dist, ev.dist, sweepDistanceTolerance)) {
        // n starts on cur.
        if (nearlyEqual(cur.end.angle, n.end.angle, sweepAngleTolerance)) {
            if (nearlyEqual(cur.end.dist, n.end.dist, sweepDistanceTolerance) || n.end.dist > cur.end.dist)
                dropSegment(n.index);
            else
                takeOver(true, h);
        } else if (n.end.angle > cur.end.angle) {
            // n reaches further than cur. If it is behind at cur's end, it stays hidden until
            // there and starts again at h2; otherwise it covers the rest of cur.
            const SweepPoint h2 = n.rayHit(cur.end.pt.x, cur.end.pt.y, cur.end.angle);
            if (nearlyEqual(cur.end.dist, h2.dist, sweepDistanceTolerance) || h2.dist > cur.end.dist)
                restartSegment(n.index, h2);
            else
                takeOver(true, h);
        } else {
            // n ends first. Behind cur it is never seen; in front it takes over, and cur comes
            // back into view at h2.
            const SweepPoint h2 = cur.rayHit(n.end.pt.x, n.end.pt.y, n.end.angle);
            if (nearlyEqual(h2.dist, n.end.dist, sweepDistanceTolerance) || n.end.dist > h2.dist)
                dropSegment(n.index);
            else
                takeOver(false, h2);
        }
    } else if (ev.dist > h.dist) {
        // n starts behind cur.
        if (n.end.angle < cur.end.angle && !nearlyEqual(n.end.angle, cur.end.angle, sweepAngleTolerance)) {
            const SweepPoint h3 = cur.rayHit(n.end.pt.x, n.end.pt.y, n.end.angle);
            // When n is still behind at its own end, nothing is scheduled, and run passes over its
            // end event because n never became cur. Otherwise n comes forward where the two cross.
            if (!(nearlyEqual(h3.dist, n.end.dist, sweepDistanceTolerance) || n.end.dist > h3.dist))
                restartSegment(n.index, cur.intersect(n));
        } else {
            const SweepPoint h4 = n.rayHit(cur.end.pt.x, cur.end.pt.y, cur.end.angle);
            if (nearlyEqual(h4.dist, cur.end.dist, sweepDistanceTolerance) || cur.end.dist <= h4.dist)
                restartSegment(n.index, h4);
            else
                restartSegment(n.index, cur.intersect(n));
        }
    } else if (ev.dist < h.dist) {
        // n starts in front of cur.
        emitPiece(cur.id, cur.start, h);
        // The restart is handled next as a start behind n, which moves it on to n's end. With cur
        // from (4, 0) to (4, 4) and n from (2, 1) to (2, 1.5), the piece (4, 0) to (4, 2) is
        // emitted, and cur resumes first at (4, 2), then at (4, 3).
        restartSegment(cur.index, h);
        cur = n;
    }
}

void VisibilitySweep::mergePieces()
{
    std::size_t i = 0;
    while (i + 1 < output.size()) {
        SweepSegment& p = output[i];
        const SweepSegment& q = output[i + 1];
        const float cross = (p.end.pt.x - p.start.pt.x) * (q.end.pt.y - q.start.pt.y)
            - (p.end.pt.y - p.start.pt.y) * (q.end.pt.x - q.start.pt.x);
        // Only neighbours of the same id that share a point are joined. i stays put after a join,
        // so the grown piece is compared with the next one too.
        if (p.end.pt == q.start.pt && parallelPieces(cross) && p.id == q.id) {
            p.end = q.end;
            output.erase(output.begin() + std::ptrdiff_t(i) + 1);
        } else {
            ++i;
        }
    }
    if (output.size() < 2)
        return;
    SweepSegment& f = output.front();
    const SweepSegment& l = output.back();
    const float cross = (f.end.pt.y - f.start.pt.y) * (l.end.pt.x - l.start.pt.x)
        - (f.end.pt.x - f.start.pt.x) * (l.end.pt.y - l.start.pt.y);
    // Rejoins a segment that was split at angle 0.
    if (l.end.pt == f.start.pt && parallelPieces(cross) && f.id == l.id) {
        f.start = l.start;
        output.pop_back();
    }
}

void VisibilitySweep::run(const std::vector<Segment2D>& segments, std::vector<Segment2D>& result)
{
    reset();
    buildEvents(segments);
    for (cursor = head; cursor >= 0; cursor = links[std::size_t(cursor)].next) {
        // A copy, because handling the event can add further events to the list.
        const SweepPoint ev = currentEvent();
        if (ev.index < 0)
            continue;
        if (ev.kind == 'E') {
            // The end of any other segment is hidden behind cur and changes nothing.
            if (ev.index == cur.index) {
                emitPiece(cur.id, cur.start, ev);
                cur = SweepSegment();
            }
        } else if (cur.index < 0) {
            cur = recordFromEvent(ev);
        } else {
            handleStart(ev);
        }
    }
    mergePieces();
    result.clear();
    result.reserve(output.size());
    for (const SweepSegment& piece : output) {
        Segment2D s;
        s.id = piece.id;
        s.flag = 0;
        s.start = piece.start.pt;
        s.end = piece.end.pt;
        result.push_back(s);
    }
}

void visibleSegments(const std::vector<Segment2D>& segments, const Point2D& viewpoint, int mode,
                     VisibilitySweep& sweep, std::vector<Segment2D>& result)
{
    // Any other mode switches the visibility test off and returns the segments as they are.
    if (mode != 0 && mode != 1) {
        result = segments;
        return;
    }
    // The working copy lives in the sweep object, and segments is read completely before result is
    // written.
    std::vector<Segment2D>& shifted = sweep.shifted;
    shifted.assign(segments.begin(), segments.end());
    for (Segment2D& s : shifted) {
        s.start = Point2D(s.start.x - viewpoint.x, s.start.y - viewpoint.y);
        s.end = Point2D(s.end.x - viewpoint.x, s.end.y - viewpoint.y);
    }
    if (mode == 0) {
        sweep.run(shifted, result);
    } else {
        experimental::sweepSlices(shifted, 0);
        result.swap(shifted);
    }
    for (Segment2D& s : result) {
        s.start = Point2D(s.start.x + viewpoint.x, s.start.y + viewpoint.y);
        s.end = Point2D(s.end.x + viewpoint.x, s.end.y + viewpoint.y);
    }
}

std::vector<Segment2D> visibleSegments(const std::vector<Segment2D>& segments, const Point2D& viewpoint,
                                       int mode)
{
    VisibilitySweep sweep;
    std::vector<Segment2D> result;
    visibleSegments(segments, viewpoint, mode, sweep, result);
    return result;
}

} // namespace geometry
} // namespace zok
