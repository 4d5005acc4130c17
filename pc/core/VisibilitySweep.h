#pragma once

#include "core/Segment2D.h"

#include <vector>

namespace zok {
namespace geometry {

// |a - b| within tol times the operand of smaller magnitude; with a zero operand only
// exact equality passes.
bool nearlyEqual(float a, float b, float tol);

constexpr float sweepAngleTolerance = 0.00017f;
constexpr float sweepDistanceTolerance = 0.001f;
// The float of 2 pi, the angle of a split segment's end.
constexpr float sweepFullTurn = 6.2831855f;

// A segment end as seen from the viewpoint at the origin. The default value is also
// what every failed construction gives.
struct SweepPoint
{
    Point2D pt;
    float dist = 0.0f;
    // [0, 2 pi) for real points.
    float angle = 0.0f;
    // 'S' start, 'E' end, 'I' computed.
    char kind = 'S';
    // The record's position in the table.
    int index = -2;
    int id = -1;
};

struct SweepSegment
{
    // The point of this segment's line in the direction (dx, dy), carrying rayAngle.
    SweepPoint rayHit(float dx, float dy, float rayAngle) const;
    // Where the two segments cross within both.
    SweepPoint intersect(const SweepSegment& other) const;

    int id = -1;
    int index = -1;
    SweepPoint start;
    SweepPoint end;
};

// One angular sweep counter-clockwise about the origin, following the nearest segment
// from event to event. An object may be reused for many runs: its tables keep their
// room, so repeated runs do not allocate once they have grown.
class VisibilitySweep
{
public:
    // The visible pieces of segments already relative to the viewpoint, in sweep
    // order from the positive x direction, written into result.
    void run(const std::vector<Segment2D>& segments, std::vector<Segment2D>& result);

private:
    friend void visibleSegments(const std::vector<Segment2D>& segments, const Point2D& viewpoint,
                                int mode, VisibilitySweep& sweep, std::vector<Segment2D>& result);

    // The event list is a doubly linked list kept in a pool, so that events can be
    // inserted anywhere while it is walked. The links carry the angle, which is all
    // that most steps of an insertion walk look at, apart from the points.
    struct Link
    {
        float angle;
        int prev;
        int next;
    };

    void reset();
    void buildEvents(const std::vector<Segment2D>& segments);
    void appendRecord(int id, const SweepPoint& start, const SweepPoint& end);
    // A restart is not queued where the same segment already waits at the very same
    // place; the segments' own events always are.
    void insertEvent(const SweepPoint& p, bool restart);
    void linkBefore(int before, const SweepPoint& p);
    void unlink(int event);
    const SweepPoint& currentEvent() const { return points[std::size_t(cursor)]; }
    SweepSegment recordFromEvent(const SweepPoint& p) const;
    void restartSegment(int index, const SweepPoint& p);
    void dropSegment(int index);
    void emitPiece(int id, const SweepPoint& a, const SweepPoint& b);
    void handleStart(const SweepPoint& ev);
    void mergePieces();

    std::vector<Link> links;
    std::vector<SweepPoint> points;
    int head = -1;
    int tail = -1;
    int cursor = -1;
    std::vector<SweepSegment> records;
    SweepSegment cur;
    std::vector<SweepSegment> output;
    std::vector<Segment2D> shifted;
};

// The visible pieces of segments seen from viewpoint, in the caller's coordinates.
// Mode 0 runs the angular sweep, mode 1 the slice sweep nearest first; any other mode
// returns the segments unchanged. The form with a sweep reuses its room and result's.
std::vector<Segment2D> visibleSegments(const std::vector<Segment2D>& segments, const Point2D& viewpoint,
                                       int mode);
void visibleSegments(const std::vector<Segment2D>& segments, const Point2D& viewpoint, int mode,
                     VisibilitySweep& sweep, std::vector<Segment2D>& result);

} // namespace geometry
} // namespace zok
