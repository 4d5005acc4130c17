/*
 * Removes the parts of section lines that other lines hide from a viewpoint, working in x and z.
 * trimShadowedLines turns each line to start at its smaller angle, sorts the lines and runs a
 * TrimPass, which compares overlapping pairs and stops after the first pair that changes
 * something. Each change can upset orientation and order, so both are redone before the next pass.
 * The result is final when a pass changes nothing.
 */
#include "core/ShadowTrimming.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace zok {
namespace geometry {

namespace {

float angleAbout(const Point3D& v, const Point3D& p)
{
    return std::atan2(p.z - v.z, p.x - v.x);
}

// Left squared because it is only compared with other squared distances.
float distanceSquared(const Point3D& v, const Point3D& p)
{
    const float dx = p.x - v.x, dz = p.z - v.z;
    return dx * dx + dz * dz;
}

Point3D onSection(const QPointF& p)
{
    return {float(p.x()), 0.0f, float(p.y())};
}

Point3D onSection(const Point3D& p)
{
    return {p.x, 0.0f, p.z};
}

QLineF sectionLine(const Line3D& line)
{
    return {line.start.x, line.start.z, line.end.x, line.end.z};
}

// One pass over the sorted lines; stops at the first case that changes anything.
class TrimPass
{
public:
    TrimPass(std::vector<Line3D>& lines, const Point3D& viewpoint) : lines(lines), v(viewpoint) {}

    bool run();

private:
    float angle(const Point3D& p) const { return angleAbout(v, p); }
    // Where the ray from the viewpoint through p meets line, within both.
    bool rayMeets(const Point3D& p, const Line3D& line, Point3D& meeting) const;
    bool linesMeet(const Line3D& a, const Line3D& b, Point3D& meeting) const;
    void add(const Point3D& start, const Point3D& end);
    void drop(std::size_t index);
    // Moves the end (or start) of a line; a line left without length is dropped.
    void setEnd(std::size_t index, const Point3D& end, bool dropWhenEmpty);
    void setStart(std::size_t index, const Point3D& start);

    void lineInFront(std::size_t i, std::size_t k);
    void lineCrossingAway(std::size_t i, std::size_t k);
    void lineBehind(std::size_t i, std::size_t k);
    void lineCrossingTowards(std::size_t i, std::size_t k);

    std::vector<Line3D>& lines;
    Point3D v;
    bool changed = false;
};

bool TrimPass::rayMeets(const Point3D& p, const Line3D& line, Point3D& meeting) const
{
    QLineF ray(v.x, v.z, p.x, p.z);
    // Stretches the ray far past p, so that the bounded test also finds lines behind p. If p is
    // the viewpoint itself, the ray has no length and meets nothing.
    ray.setLength(1e7);
    QPointF at;
    if (ray.intersects(sectionLine(line), &at) != QLineF::BoundedIntersection)
        return false;
    meeting = onSection(at);
    return true;
}

bool TrimPass::linesMeet(const Line3D& a, const Line3D& b, Point3D& meeting) const
{
    QPointF at;
    if (sectionLine(a).intersects(sectionLine(b), &at) != QLineF::BoundedIntersection)
        return false;
    meeting = onSection(at);
    return true;
}

void TrimPass::add(const Point3D& start, const Point3D& end)
{
    // A piece with equal ends is not a change; counting it would start another pass for nothing.
    if (start == end)
        return;
    // Goes to the end of the vector, so the indices i and k of the calling method stay valid.
    lines.emplace_back(start, end);
    changed = true;
}

void TrimPass::drop(std::size_t index)
{
    lines.erase(lines.begin() + std::ptrdiff_t(index));
    changed = true;
}

void TrimPass::setEnd(std::size_t index, const Point3D& end, bool dropWhenEmpty)
{
    lines[index].end = end;
    changed = true;
    if (dropWhenEmpty && lines[index].start == lines[index].end)
        drop(index);
}

void TrimPass::setStart(std::size_t index, const Point3D& start)
{
    lines[index].start = start;
    changed = true;
}

// lk lies wholly on the viewpoint's side of li, so li loses its middle. Seen from the origin, with
// points as (x, z), li from (10, -10) to (10, 10) behind lk from (5, -2) to (5, 2) leaves (10,
// -10) to (10, -4) and a new line (10, 4) to (10, 10).
void TrimPass::lineInFront(std::size_t i, std::size_t k)
{
    // Copies, because add may reallocate the vector and the edits below change the lines while
    // their old ends are still needed.
    const Line3D li = lines[i], lk = lines[k];
    Point3D p;
    if (!(angle(li.end) < angle(lk.end)) && rayMeets(lk.end, li, p))
        add(p, li.end);
    if (!rayMeets(lk.start, li, p)) {
        drop(i);
        return;
    }
    // When both lines start at the same angle, p is li's own start; nothing remains before lk and
    // li is dropped.
    if (li.end != p)
        setEnd(i, p, true);
}

// lk starts in front of li and ends behind it. With li from (10, -10) to (10, 10) and lk from (5,
// -1) to (15, 1), they cross at (10, 0): lk ends there, li ends at (10, -2), and a new line runs
// from (10, 0) to (10, 10).
void TrimPass::lineCrossingAway(std::size_t i, std::size_t k)
{
    const Line3D li = lines[i], lk = lines[k];
    Point3D x;
    if (linesMeet(li, lk, x)) {
        add(x, onSection(li.end));
        Point3D y;
        if (angle(li.end) < angle(lk.end) && rayMeets(li.end, lk, y))
            add(y, onSection(lk.end));
        // k is greater than i, so dropping k here leaves index i right for the step below.
        if (lk.end != x)
            setEnd(k, x, true);
    }
    Point3D p;
    if (rayMeets(lk.start, li, p) && li.end != p)
        setEnd(i, p, false);
}

void TrimPass::lineBehind(std::size_t i, std::size_t k)
{
    const Line3D li = lines[i], lk = lines[k];
    Point3D y;
    // The part of lk before the ray through li's end is hidden. With li from (5, -5) to (5, 0), lk
    // from (10, -5) to (10, 5) then starts at (10, 0). The last test keeps a start that is already
    // there from counting as a change.
    if (angle(li.end) < angle(lk.end) && rayMeets(li.end, lk, y) && lk.start != y)
        setStart(k, y);
}

void TrimPass::lineCrossingTowards(std::size_t i, std::size_t k)
{
    const Line3D li = lines[i], lk = lines[k];
    Point3D p;
    if (!(angle(li.end) < angle(lk.end)) && rayMeets(lk.end, li, p))
        add(p, onSection(li.end));
    Point3D x;
    // Lines that already hand over at x are left alone; otherwise every pass would report a change
    // and the trimming would not settle.
    if (linesMeet(li, lk, x) && !(li.end == x && lk.start == x)) {
        setEnd(i, x, false);
        setStart(k, x);
    }
}

bool TrimPass::run()
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t k = i + 1; k < lines.size(); ++k) {
            const Line3D li = lines[i], lk = lines[k];
            // The lines are sorted by start angle, so once one starts at or past li's end, the
            // later ones do too.
            if (!(angle(lk.start) < angle(li.end)))
                break;
            const bool startInFront = li.sameSide(v, lk.start);
            const bool endInFront = li.sameSide(v, lk.end);
            if (startInFront && endInFront)
                lineInFront(i, k);
            else if (startInFront)
                lineCrossingAway(i, k);
            else if (endInFront)
                lineCrossingTowards(i, k);
            else
                lineBehind(i, k);
            if (changed)
                return true;
        }
    }
    return false;
}

} // namespace

bool AngleOrder::operator()(const Point3D& p, const Point3D& q) const
{
    const float ap = angleAbout(viewpoint, p), aq = angleAbout(viewpoint, q);
    if (ap < aq)
        return true;
    return tiesByDistance && ap == aq && distanceSquared(viewpoint, p) < distanceSquared(viewpoint, q);
}

void LineOrder::orient(Line3D& line) const
{
    const float as = angleAbout(viewpoint, line.start), ae = angleAbout(viewpoint, line.end);
    // For a line seen end-on both angles are equal, and the nearer end becomes the start.
    if (ae < as || (ae == as && distanceSquared(viewpoint, line.end) <= distanceSquared(viewpoint, line.start)))
        std::swap(line.start, line.end);
}

bool LineOrder::operator()(const Line3D& a, const Line3D& b) const
{
    const float aa = angleAbout(viewpoint, a.start), ab = angleAbout(viewpoint, b.start);
    if (aa != ab)
        return aa < ab;
    return distanceSquared(viewpoint, a.start) < distanceSquared(viewpoint, b.start);
}

std::vector<Line3D> trimShadowedLines(const std::vector<Line3D>& lines, const Point3D& viewpoint)
{
    std::vector<Line3D> result(lines);
    // Three input lines give a limit of 30 lines and 190 passes. For empty input the limit is 0,
    // so the loop returns at once.
    const std::size_t limit = 10 * lines.size();
    // Trimming only ever shortens lines or adds pieces, so real sections settle long
    // before this; it keeps a configuration that keeps changing from running forever.
    const std::size_t passLimit = 10 * lines.size() * lines.size() + 100;
    const LineOrder order{viewpoint};
    for (std::size_t pass = 0;; ++pass) {
        if (result.size() >= limit || pass >= passLimit)
            return lines;
        if (result.size() == 1) {
            Line3D& line = result.front();
            if (!AngleOrder{viewpoint, true}(line.start, line.end))
                std::swap(line.start, line.end);
        } else {
            for (Line3D& line : result)
                order.orient(line);
            // Stable, so that lines whose angles are not numbers cannot upset the sort.
            std::stable_sort(result.begin(), result.end(), order);
        }
        if (!TrimPass(result, viewpoint).run())
            return result;
    }
}

} // namespace geometry
} // namespace zok
