/*
 * Moves, reshapes and checks four-cornered patches, locates points in them and cuts them with
 * lines and with each other. Normals are taken from the squared-up quad of toRectangle, and
 * unitNormal then feeds contains, intersectPlane and edgeCut. intersectLine works in double
 * precision; contains reuses it, and so does the clipped form of intersectPlane, which turns the
 * quad's edges into upright fences. intersectPlane finds its line through eliminate, the solver
 * behind solveEquationSystem as well. intersectionSegment takes another way and overlaps the two
 * edgeCut results. Failure shows as a false or an empty result.
 */
#include "core/Plane3D.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

Point3D mid(const Point3D& p, const Point3D& q)
{
    return p + (q - p) * 0.5f;
}

// Double-precision vector for the plane tests. Coordinates are millimetres, and products of them
// soon pass what a float holds exactly: 10000 * 10000 is 1e8, beyond the 2^24 up to which floats
// hold each whole number.
struct DVec
{
    double x, y, z;
};

DVec widen(const Point3D& p)
{
    return {p.x, p.y, p.z};
}

DVec sub(const DVec& a, const DVec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double dot(const DVec& a, const DVec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

DVec cross(const DVec& a, const DVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Gauss-Jordan on a row-major augmented matrix of rows x (columns + 1), in place; the
// solution is left in the last column.
void eliminate(double* m, int rows, int columns)
{
    const int stride = columns + 1;
    auto at = [&](int r, int col) -> double& { return m[r * stride + col]; };
    int pivotRow = 0;
    // Forward pass. For 2x + y = 5 and x + 3y = 10 the first row becomes (1, 0.5, 2.5) and the
    // second (0, 1, 3); the backward pass then takes 0.5 * 3 from 2.5, leaving x = 1, y = 3.
    for (int col = 0; col < columns && pivotRow < rows; ++col) {
        int best = pivotRow;
        for (int r = pivotRow + 1; r < rows; ++r)
            if (std::fabs(at(r, col)) > std::fabs(at(best, col)))
                best = r;
        const double pivot = at(best, col);
        // A column of zeros has no pivot. The row is kept for the next column, so pivotRow can lag
        // behind col.
        if (pivot == 0.0)
            continue;
        if (best != pivotRow)
            for (int k = 0; k < stride; ++k)
                std::swap(at(best, k), at(pivotRow, k));
        for (int k = 0; k < stride; ++k)
            at(pivotRow, k) /= pivot;
        for (int r = pivotRow + 1; r < rows; ++r) {
            // Copied before the loop, which overwrites at(r, col) when k reaches col. The pivot
            // being exactly 1, that entry becomes exactly 0, and the search for leading entries
            // below relies on it.
            const double factor = at(r, col);
            for (int k = 0; k < stride; ++k)
                at(r, k) -= factor * at(pivotRow, k);
        }
        ++pivotRow;
    }
    // Every pivot row starts with its pivot, exactly 1 after the division.
    for (int p = pivotRow - 1; p >= 0; --p) {
        // Skipped columns can put a pivot to the right of the diagonal, so its column is searched
        // for instead of taken as p.
        int col = 0;
        while (col < columns - 1 && at(p, col) == 0.0)
            ++col;
        for (int r = 0; r < p; ++r) {
            const double factor = at(r, col);
            for (int k = 0; k < stride; ++k)
                at(r, k) -= factor * at(p, k);
        }
    }
}

} // namespace

Plane3D::Plane3D(const Point3D& c0, const Point3D& c1, const Point3D& c2, const Point3D& c3)
    : c{c0, c1, c2, c3}
{
}

Plane3D::~Plane3D() = default;

void Plane3D::setCorner(unsigned index, const Point3D& point)
{
    // The index is unsigned, so a negative int passed in arrives as a huge value and is ignored
    // too.
    if (index <= 3)
        c[index] = point;
}

Plane3D& Plane3D::translate(const Point3D& offset)
{
    for (Point3D& p : c)
        p += offset;
    return *this;
}

Plane3D Plane3D::translated(const Point3D& offset) const
{
    Plane3D q(*this);
    return q.translate(offset);
}

Plane3D Plane3D::translatedBack(const Point3D& offset) const
{
    return translated(-offset);
}

Point3D Plane3D::center() const
{
    // Equals the average of the four corners, whatever the shape.
    return mid(mid(c[0], c[1]), mid(c[2], c[3]));
}

Line3D Plane3D::midSegment01to23() const
{
    return {mid(c[0], c[1]), mid(c[2], c[3])};
}

Line3D Plane3D::midSegment03to12() const
{
    return {mid(c[0], c[3]), mid(c[1], c[2])};
}

Point3D Plane3D::pointAt(float u, float v) const
{
    // c2 plays no part: (1, 1) gives c1 + c3 - c0, which is c2 only in a parallelogram.
    return c[0] + (c[1] - c[0]) * u + (c[3] - c[0]) * v;
}

bool Plane3D::isRightAngled() const
{
    // Both edges are unit vectors, so the limit applies to the cosine of the angle and does not
    // depend on the size of the quad.
    return std::fabs((c[1] - c[0]).normalized().dot((c[3] - c[0]).normalized())) < 1e-5f;
}

Plane3D Plane3D::toRectangle() const
{
    if (isRightAngled())
        return *this;
    // Half the longer edge; both pairs of corners are set this far from their midpoints. With
    // edges of 4 and 2, h is 2: the longer edge stays, and the corners of the shorter move from 1
    // to 2 away from its middle.
    const float h = std::max((c[2] - c[3]).length(), (c[0] - c[1]).length()) * 0.5f;
    const Point3D m1 = mid(c[0], c[1]);
    const Point3D m2 = mid(c[2], c[3]);
    return {m1 + (c[0] - m1).normalized() * h, m1 + (c[1] - m1).normalized() * h,
            m2 + (c[2] - m2).normalized() * h, m2 + (c[3] - m2).normalized() * h};
}

Point3D Plane3D::normal() const
{
    const Plane3D r = toRectangle();
    // Corners (0,0,0), (1,0,0), (1,1,0) give (-1,0,0) x (0,1,0) = (0,0,-1), the downward normal
    // for counter-clockwise corners.
    return (r.c[0] - r.c[1]).cross(r.c[2] - r.c[1]);
}

Point3D Plane3D::unitNormal() const
{
    return normal().normalized();
}

bool Plane3D::isValidQuad() const
{
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (c[i] == c[j])
                return false;

    // If c0, c1 and c2 lie on one line, n is zero and the coplanarity test passes; the diagonal
    // test below then rejects the quad, as its product is 0.
    const Point3D n = (c[1] - c[0]).normalized().cross((c[2] - c[0]).normalized()).normalized();
    if (std::fabs(double((c[3] - c[0]).normalized().dot(n))) > 0.001)
        return false;

    const Point3D p = c[2] - c[0];
    // c1 and c3 must lie strictly on opposite sides of the diagonal 0-2, which makes the two cross
    // products point opposite ways. The negated form also rejects NaN.
    if (!(p.cross(c[1] - c[0]).dot(p.cross(c[3] - c[0])) < 0.0f))
        return false;

    const Point3D axis = (mid(c[2], c[3]) - mid(c[0], c[1])).normalized();
    return !(std::fabs(double((c[1] - c[0]).normalized().dot(axis))) > 0.001);
}

void Plane3D::rotateAboutCenter(float ax, float ay, float az)
{
    // Taken once before the loop, since center() would shift as the corners are turned.
    const Point3D centre = center();
    for (Point3D& p : c) {
        p -= centre;
        p.rotate(ax, ay, az);
        p += centre;
    }
}

Plane3D Plane3D::taperedLike(const Plane3D& shape, const Plane3D& rectangle)
{
    Plane3D q(rectangle);
    const double a = (shape.c[2] - shape.c[3]).length();
    const double b = (shape.c[0] - shape.c[1]).length();
    // A shape without any edge length says nothing about a ratio.
    if (a == 0.0 && b == 0.0)
        return q;
    auto pull = [](Point3D& corner, const Point3D& towards, float s) {
        corner += (towards - corner).normalized() * s;
    };
    // The edge that is shorter in shape is narrowed, each end moving by half the excess. With
    // shape edges a = 4, b = 2 and a rectangle 10 wide, s is (10 - 10 * 2 / 4) / 2 = 2.5, so edge
    // 0-1 shrinks to 5. Equal edges take the other branch with s = 0.
    if (a > b) {
        const double length = (q.c[2] - q.c[3]).length();
        const float s = float((length - length * b / a) / 2.0);
        // The midpoint is fixed before either corner moves, so that both are pulled towards the
        // same point.
        const Point3D m = mid(q.c[0], q.c[1]);
        pull(q.c[0], m, s);
        pull(q.c[1], m, s);
    } else {
        const double length = (q.c[0] - q.c[1]).length();
        const float s = float((length - length * a / b) / 2.0);
        const Point3D m = mid(q.c[2], q.c[3]);
        pull(q.c[2], m, s);
        pull(q.c[3], m, s);
    }
    return q;
}

bool Plane3D::intersectLine(const Line3D& line, Point3D& hit, float& distance, bool bounded,
                            bool allowBehind) const
{
    const DVec c0 = widen(c[0]);
    const DVec n = cross(sub(widen(c[1]), c0), sub(widen(c[2]), c0));
    const DVec s = widen(line.start);
    const DVec e = widen(line.end);
    // Zero when the line runs parallel to the plane, and also when the quad has no normal or the
    // line no length.
    const double w = dot(n, sub(s, e));
    if (w == 0.0)
        return false;
    // With the plane at z = 0, a start at z = 3 and an end at z = 1, t is 3 / 2 = 1.5 and the hit
    // has z = 3 - 1.5 * 2 = 0. A t above 1 is accepted: the end gives a direction and is no limit.
    const double t = dot(n, sub(s, c0)) / w;
    if (bounded && !allowBehind && t < 0.0)
        return false;
    hit = Point3D(float(s.x + t * (e.x - s.x)), float(s.y + t * (e.y - s.y)), float(s.z + t * (e.z - s.z)));
    distance = (hit - line.start).length();
    if (!bounded)
        return true;
    // For each edge the hit must lie on the side of the following corner, which stands for the
    // inside.
    return Line3D(c[0], c[1]).sameSide(hit, c[2]) && Line3D(c[1], c[2]).sameSide(hit, c[3])
        && Line3D(c[2], c[3]).sameSide(hit, c[0]) && Line3D(c[3], c[0]).sameSide(hit, c[1]);
}

bool Plane3D::contains(const Point3D& point) const
{
    const Point3D n = unitNormal();
    Point3D hit;
    float distance = 0.0f;
    // The probe runs one unit to each side of the point, so a point in the plane is met at t =
    // 0.5. A degenerate quad has a zero normal, the probe has no length, and the result is false.
    if (!intersectLine(Line3D(point + n, point - n), hit, distance, true, false))
        return false;
    const DVec d = sub(widen(point), widen(hit));
    return std::sqrt(dot(d, d)) < 0.01;
}

bool Plane3D::containsInPlane(const Point3D& point) const
{
    for (int i = 0; i < 4; ++i)
        if (!Line3D(c[i], c[(i + 1) % 4]).sameSide(point, c[(i + 3) % 4]))
            return false;
    return true;
}

bool Plane3D::clipSegment(Point3D& a, Point3D& b) const
{
    const Line3D segment(a, b);
    Point3D hits[2];
    int count = 0;
    // The search ends at the second crossing, which also keeps hits[count] within the array.
    for (int i = 0; i < 4 && count < 2; ++i) {
        const Line3D edge(c[(i + 3) % 4], c[i]);
        if (edge.intersectSegment(segment, hits[count]))
            ++count;
    }
    // The ends are replaced in the order the edges are visited, starting with edge 3-0, so the
    // segment may come back with its direction reversed.
    if (count == 2) {
        a = hits[0];
        b = hits[1];
        return true;
    }
    // One crossing means one end is inside; that end is kept and the other moves to the boundary.
    if (count == 1) {
        if (containsInPlane(a))
            b = hits[0];
        else
            a = hits[0];
        return true;
    }
    // Without a crossing the segment is wholly inside or wholly outside, so testing one end is
    // enough.
    return containsInPlane(a);
}

Point3D Plane3D::clampPoint(const Point3D& point) const
{
    for (int i = 0; i < 4; ++i) {
        const Point3D& a = c[i];
        const Point3D& b = c[(i + 1) % 4];
        if (Line3D(a, b).sameSide(point, c[(i + 3) % 4]))
            continue;
        const Point3D e = b - a;
        const float m = e.lengthSquared();
        // Position of the foot of the perpendicular along the edge, 0 at a and 1 at b. An edge
        // without length gives 0, which leads to a.
        const float s = m == 0.0f ? 0.0f : (point - a).dot(e) / m;
        if (s < 0.0f)
            return a;
        // With s not negative this means s > 1. For an edge of length 4 and a foot at 6, m is 16
        // and s is 1.5: 36 > 16, so b is returned.
        if (s * s * m > m)
            return b;
        return a + e * s;
    }
    return point;
}

Point3D Plane3D::fractionsOf(const Point3D& point) const
{
    const Point3D e = c[1] - c[0];
    const float m = e.lengthSquared();
    const Point3D w = point - c[0];
    // The part of w square to edge 0-1. It is then rounded to whole millimetres, so a point less
    // than half a millimetre off the edge in each coordinate counts as on it.
    Point3D perp = m == 0.0f ? w : w - e * (w.dot(e) / m);
    perp = Point3D(std::round(perp.x), std::round(perp.y), std::round(perp.z));

    float f03 = 0.0f;
    if (perp != Point3D()) {
        const float divisor = std::fabs((c[3] - c[0]).dot(perp));
        // A step f along 0-3 covers f times that edge's share in the direction of perp; solving
        // for f gives this quotient. With c0 (0,0,0), c1 (10,0,0), c3 (4,8,0) and the point
        // (7,4,0), perp is (0,4,0) and f03 is 16 / 32 = 0.5.
        f03 = divisor == 0.0f ? 0.0f : perp.lengthSquared() / divisor;
    }

    // s and t are the ends of the cross line at height f03, on edges 0-3 and 1-2. In the same
    // example s is (2,4,0), t is (12,4,0) and the point lies 5 of 10 along, so f01 is 0.5.
    const Point3D s = c[0] + (c[3] - c[0]) * f03;
    const Point3D t = c[1] + (c[2] - c[1]) * f03;
    const float k = m == 0.0f ? 0.0f : (point - s).dot(e) / m;
    const float across = (t - s).length();
    const float f01 = across == 0.0f ? 0.0f : (e * k).length() / across;
    return {std::min(f03, 1.0f), std::min(f01, 1.0f), 0.0f};
}

namespace {

// The fence of edge from -> to: the edge pushed 100 m to both sides of its quad, so
// that a line in the quad's plane crosses it where it crosses the edge.
Plane3D edgeFence(const Point3D& from, const Point3D& to, const Point3D& unitNormal)
{
    const Point3D push = unitNormal * 100000.0f;
    return {from + push, to + push, to - push, from - push};
}

// The crossings of the line with the boundary of quad; false unless exactly two
// distinct ones.
bool boundaryCrossings(const Plane3D& quad, const Line3D& line, Point3D& first, Point3D& second)
{
    const Point3D n = quad.unitNormal();
    Point3D hits[2];
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        Point3D hit;
        float distance = 0.0f;
        const Plane3D fence = edgeFence(quad.corner(i), quad.corner((i + 1) % 4), n);
        // Crossings behind the start count, because the line is endless and its start is an
        // arbitrary point on it.
        if (!fence.intersectLine(line, hit, distance, true, true))
            continue;
        // A line through a corner meets two fences at one point, which must count once. The
        // std::min keeps the search inside the array when count has passed 2.
        if (std::find(hits, hits + std::min(count, 2), hit) != hits + std::min(count, 2))
            continue;
        if (count < 2)
            hits[count] = hit;
        ++count;
    }
    if (count != 2)
        return false;
    first = hits[0];
    second = hits[1];
    return true;
}

} // namespace

bool Plane3D::intersectPlane(const Plane3D& other, Line3D& line, bool clip) const
{
    const Point3D nA = unitNormal();
    const Point3D nB = other.unitNormal();
    const Point3D dir = nA.cross(nB);
    const float adx = std::fabs(dir.x), ady = std::fabs(dir.y), adz = std::fabs(dir.z);
    // The cross product of unit normals is as long as the sine of the angle between the planes. A
    // quad without a normal gives zero and is turned away here as well.
    if (adx < 1e-6f && ady < 1e-6f && adz < 1e-6f)
        return false;

    const float dA = nA.dot(c[0]);
    const float dB = nB.dot(other.c[0]);
    const float a[3] = {nA.x, nA.y, nA.z};
    const float b[3] = {nB.x, nB.y, nB.z};
    // One coordinate of the wanted point can be set to 0. Choosing the largest component of dir
    // makes the remaining 2 x 2 determinant, which equals that component up to sign, as far from
    // zero as possible.
    int fixed = 1;
    if (adx >= ady && adx >= adz)
        fixed = 0;
    else if (ady < adz)
        fixed = 2;
    const int i = fixed == 0 ? 1 : 0;
    const int j = fixed == 2 ? 1 : 2;
    // Planes z = 2 and x = 5 give dir along y, so y is fixed at 0 and the rows (0, 1, 2) and (1,
    // 0, 5) solve to x = 5, z = 2.
    double system[6] = {a[i], a[j], dA, b[i], b[j], dB};
    eliminate(system, 2, 2);
    float p[3] = {0.0f, 0.0f, 0.0f};
    p[i] = float(system[2]);
    p[j] = float(system[5]);
    const Point3D point(p[0], p[1], p[2]);
    line = Line3D(point - dir, point + dir);
    if (!clip)
        return true;

    struct Tagged
    {
        Point3D point;
        bool ofThis;
    };
    Tagged ends[4];
    if (!boundaryCrossings(*this, line, ends[0].point, ends[1].point))
        return false;
    if (!boundaryCrossings(other, line, ends[2].point, ends[3].point))
        return false;
    ends[0].ofThis = ends[1].ofThis = true;
    ends[2].ofThis = ends[3].ofThis = false;
    const Point3D origin = ends[0].point;
    const Point3D along = ends[1].point - ends[0].point;
    // Orders the four crossings along the line, measured from this quad's first crossing towards
    // its second.
    std::sort(std::begin(ends), std::end(ends), [&](const Tagged& l, const Tagged& r) {
        return (l.point - origin).dot(along) < (r.point - origin).dot(along);
    });
    // If the first two belong to one quad, the stretches lie apart. Otherwise the middle two bound
    // the overlap: 0 to 4 and 3 to 9 sort to 0, 3, 4, 9 and give 3 to 4.
    if (ends[0].ofThis == ends[1].ofThis)
        return false;
    line = Line3D(ends[1].point, ends[2].point);
    return true;
}

bool Plane3D::edgeCut(const Plane3D& other, Line3D& line) const
{
    const Point3D n = unitNormal();
    const float d = n.dot(c[0]);
    bool haveFirst = false;
    Point3D first;
    for (int i = 0; i < 4; ++i) {
        const Point3D& p = other.c[(i + 3) % 4];
        const Point3D& q = other.c[i];
        const float denominator = n.dot(q - p);
        // An edge parallel to the plane is skipped, even one lying in it; its neighbours supply
        // the cuts at its ends.
        if (denominator == 0.0f)
            continue;
        const float t = (d - n.dot(p)) / denominator;
        if (!(t >= 0.0f && t <= 1.0f))
            continue;
        const Point3D cut = p + (q - p) * t;
        if (!haveFirst) {
            first = cut;
            haveFirst = true;
        } else if (cut != first) {
            // A corner on the plane is met by two edges, so a cut equal to the first is passed
            // over until a distinct one turns up.
            line = Line3D(first, cut);
            return true;
        }
    }
    if (!haveFirst)
        return false;
    // The plane touches the boundary in a single point, reported as a line of no length.
    line = Line3D(first, first);
    return true;
}

bool Plane3D::intersectionSegment(const Plane3D& other, Line3D& line) const
{
    Line3D s1, s2;
    // s1 is the chord across other and s2 the chord across this quad; both lie on the line common
    // to the two planes.
    if (!edgeCut(other, s1) || !other.edgeCut(*this, s2))
        return false;
    const Point3D d = s1.end - s1.start;
    const bool reversed = (s2.end - s2.start).dot(d) < 0.0f;
    const Point3D nearEnd = reversed ? s2.end : s2.start;
    const Point3D farEnd = reversed ? s2.start : s2.end;
    // Strict comparisons: chords that just touch, or an s1 without length, give false.
    if (!((farEnd - s1.start).dot(d) > 0.0f && (nearEnd - s1.end).dot(d) < 0.0f))
        return false;
    // The later start and the earlier end bound the common part. With s1 from 0 to 6 and s2 from 9
    // to 4, s2 is reversed to 4 to 9 and the result is 4 to 6.
    const Point3D start = (nearEnd - s1.start).dot(d) > 0.0f ? nearEnd : s1.start;
    const Point3D end = (farEnd - s1.end).dot(d) < 0.0f ? farEnd : s1.end;
    line = Line3D(start, end);
    return true;
}

std::vector<double> solveEquationSystem(const std::vector<std::vector<double>>& rows,
                                        const std::vector<double>& rhs)
{
    if (rows.size() != rhs.size() || rows.empty())
        return {};
    const std::size_t columns = rows.front().size();
    std::vector<double> augmented;
    augmented.reserve(rows.size() * (columns + 1));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != columns)
            return {};
        augmented.insert(augmented.end(), rows[r].begin(), rows[r].end());
        augmented.push_back(rhs[r]);
    }
    // Works on the augmented copy, so the caller's rows and rhs stay as they were. Entry r of the
    // result is unknown r when each column finds a pivot.
    eliminate(augmented.data(), int(rows.size()), int(columns));
    std::vector<double> solution;
    solution.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        solution.push_back(augmented[r * (columns + 1) + columns]);
    return solution;
}

} // namespace zok
