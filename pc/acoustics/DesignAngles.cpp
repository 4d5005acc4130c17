/*
 * Stateless numeric helpers for means, angles and plan areas. angleInRange relies on wrapAngle to
 * fold its limits, and quadArea splits its shape into two halves for triangleArea.
 */
#include "acoustics/DesignAngles.h"

#include <cmath>
#include <numeric>

namespace zok {

namespace {

constexpr double foldSlack = 0.001;
constexpr double windowSlack = 0.0001;
constexpr double noValueYet = -99999.0;

double triangleArea(const Point3D& a, const Point3D& b, const Point3D& c)
{
    const double cross = (double(a.x) * b.y - double(b.x) * a.y) + (double(b.x) * c.y - double(c.x) * b.y)
                         + (double(c.x) * a.y - double(a.x) * c.y);
    return 0.5 * std::fabs(cross);
}

} // namespace

double meanOfLargest(std::vector<double> values, int k)
{
    std::vector<double> largest;
    // Each pass takes the largest remaining value out of the local copy and refills its slot from
    // the back: 3, 9, 5 with k = 2 gives 9 and 5, a mean of 7.
    for (int pass = 0; pass < k && pass < int(values.size()); ++pass) {
        double best = noValueYet;
        size_t at = values.size();
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] > best) {
                best = values[i];
                at = i;
            }
        largest.push_back(best);
        if (at < values.size()) {
            values[at] = values.back();
            values.pop_back();
        }
    }
    if (largest.empty())
        return noValueYet;
    return std::accumulate(largest.begin(), largest.end(), 0.0) / double(largest.size());
}

double wrapAngle(double a)
{
    // a / |a| is the sign of a, so 3.5 folds to about -2.783; zero never reaches the division.
    if (std::fabs(a) - M_PI > foldSlack)
        return a - (a / std::fabs(a)) * 2.0 * M_PI;
    return a;
}

bool angleInRange(double v, double lo, double hi)
{
    lo = wrapAngle(lo);
    hi = wrapAngle(hi);
    if (lo <= hi)
        return lo - windowSlack <= v && v <= hi + windowSlack;
    // With lo above hi after folding, say 3.0 to -3.0, the window runs through pi: 3.1 and -3.1
    // pass, 0 does not.
    return v >= lo + windowSlack || v <= hi - windowSlack;
}

double quadArea(const Point3D& p0, const Point3D& p1, const Point3D& p2, const Point3D& p3)
{
    return triangleArea(p0, p1, p2) + triangleArea(p0, p2, p3);
}

} // namespace zok
