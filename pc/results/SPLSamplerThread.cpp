/*
 * Walks a square grid over each audience surface and counts the level at every point inside the
 * surface into one histogram. The constructor copies what the pass needs from the owner; run()
 * then visits the surfaces in turn, and sampleSurface tests each grid point with pointInQuad,
 * lifts it onto the surface with quadPoint and reads its level through splAt. Progress leaves by
 * signals, and the atomic cancelled flag is the way to stop a pass early.
 */
#include "results/SPLSamplerThread.h"

#include "acoustics/calc/SplCalcThread.h"
#include "core/Line3D.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

// Drops the height, so the lengths and directions computed from the result are those seen from
// above.
Point3D inPlan(const Point3D& p)
{
    return Point3D(p.x, p.y, 0.0f);
}

} // namespace

// The method is clamped to the two known values, so 5 becomes RawSplData and -3 becomes
// CachedSurfaceSpl. A null owner leaves the lists empty, and the pass then reports zero surfaces
// and ends.
SPLSamplerThread::SPLSamplerThread(SplSamplerOwner* owner, float spacing, int method, QObject* parent)
    : QThread(parent), spacing_(spacing), method_(std::clamp(method, CachedSurfaceSpl, RawSplData))
{
    histogram_.setRange(0.0f, SplHistogram::TopDb, 0.1f, SplHistogram::AlignCentre);
    if (!owner)
        return;
    model_ = owner->currentSplModel();
    if (model_) {
        frequency_ = model_->displayFrequency;
        bandType_ = model_->displayBandType;
    }
    for (const std::shared_ptr<SplSampleSurface>& surface : owner->sampleSurfaces()) {
        if (!surface || !surface->isAudience())
            continue;
        // Only the cached method needs a grid. An audience surface without one is left out of the
        // pass but counted, and progressStart reports that count.
        if (method_ == CachedSurfaceSpl && !surface->hasCachedSpl()) {
            ++ignored_;
            continue;
        }
        // The two lists are filled together, so the same index gives a surface and its plane.
        // run() relies on that.
        surfaces_.push_back(surface);
        polygons_.push_back(surface->listeningPlane());
    }
}

SPLSamplerThread::~SPLSamplerThread()
{
    // The flag has to be set before waiting, so that a running pass leaves at its next grid point
    // rather than finishing the venue first.
    cancelled = true;
    wait();
}

void SPLSamplerThread::handleFinished()
{
    if (cancelled)
        deleteLater();
}

void SPLSamplerThread::run()
{
    const int listed = int(surfaces_.size());
    emit progressStart(listed, ignored_);
    emit progress(0, listed, 0.0f);
    // Without a model the raw method has nothing to ask, so no surface is sampled. The closing
    // progress signal still goes out, as it does after a cancelled pass.
    if (method_ == CachedSurfaceSpl || model_) {
        for (int k = 0; k < listed; ++k) {
            if (!sampleSurface(*surfaces_[size_t(k)], polygons_[size_t(k)], k + 1, listed))
                break;
        }
    }
    emit progress(listed, listed, 1.0f);
}

// fmod keeps the sign of the minimum. With spacing 100, 250 gives 250 - 50 + 100 = 300, -250 gives
// -250 + 50 = -200, and 200 gives 300.
float SPLSamplerThread::gridStart(float minimum, float spacing)
{
    return minimum - std::fmod(minimum, spacing) + (minimum > 0.0f ? spacing : 0.0f);
}

bool SPLSamplerThread::sampleSurface(SplSampleSurface& surface, const Plane3D& polygon, int number, int listed)
{
    float minX = polygon.corner(0).x;
    float maxX = minX;
    float minY = polygon.corner(0).y;
    float maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, polygon.corner(i).x);
        maxX = std::max(maxX, polygon.corner(i).x);
        minY = std::min(minY, polygon.corner(i).y);
        maxY = std::max(maxY, polygon.corner(i).y);
    }
    const float s = spacing_;
    const float x0 = gridStart(minX, s);
    const float y0 = gridStart(minY, s);
    // This is the number of grid points in the bounding box, and serves as the divisor for
    // progress. A box from 0 to 1000 both ways with spacing 100 gives 11 * 11 = 121. A zero
    // spacing makes the value NaN, which the test below rejects.
    const float expected = std::trunc(((maxY - y0) / s + 1.0f) * ((maxX - x0) / s + 1.0f));
    emit progress(number, listed, 0.0f);
    // A spacing that is no length, or a box that is not one, has no grid to walk.
    if (!(s > 0.0f) || !std::isfinite(expected) || !(expected > 0.0f))
        return !cancelled;

    // The bar shows per mille: a signal per point would queue a million calls into
    // the GUI thread for a thousand steps it can show.
    int visited = 0;
    int shown = 0;
    for (float x = x0; x <= maxX; x += s) {
        for (float y = y0; y <= maxY; y += s) {
            if (cancelled)
                return false;
            float u = 0.0f;
            float v = 0.0f;
            if (pointInQuad(polygon, x, y, u, v)) {
                const int bin = histogram_.binIndex(splAt(surface, x, y, quadPoint(polygon, u, v)));
                // A negative bin index means the level has no bin, so the point is not counted.
                if (bin >= 0)
                    ++histogram_.bins[size_t(bin)];
            }
            // Points outside the quad count too, because the expected number covers the whole box.
            // The clamp absorbs rounding in that estimate.
            ++visited;
            const float fraction = std::clamp(float(visited) / expected, 0.0f, 1.0f);
            const int perMille = int(fraction * float(PerMille));
            if (perMille != shown) {
                shown = perMille;
                emit progress(number, listed, fraction);
            }
            // Far from the origin a step too small for the float's precision would
            // never move on.
            if (!(y + s > y))
                break;
        }
        if (!(x + s > x))
            break;
    }
    return true;
}

float SPLSamplerThread::splAt(SplSampleSurface& surface, float x, float y, const Point3D& point) const
{
    if (method_ == CachedSurfaceSpl)
        return surface.cachedSplAt(point);
    // The plan coordinates and height are divided by 1000 for the model. run() has already checked
    // that the model exists.
    return float(model_->splAt(double(x) / 1000.0, double(y) / 1000.0, double(point.z) / 1000.0,
                               double(frequency_), bandType_, false));
}

bool SPLSamplerThread::pointInQuad(const Plane3D& quad, float x, float y, float& u, float& v)
{
    const Point3D p0 = inPlan(quad.corner(0));
    const Point3D p1 = inPlan(quad.corner(1));
    const Point3D p2 = inPlan(quad.corner(2));
    const Point3D p3 = inPlan(quad.corner(3));
    // The test line runs parallel to P0-P1. If those two corners coincide in plan they give no
    // direction, so the opposite edge P3-P2 supplies it.
    const Point3D d = (p1.x != p0.x || p1.y != p0.y) ? p1 - p0 : p2 - p3;
    const Point3D q(x, y, 0.0f);
    const Line3D through(q, q + d);
    Point3D h1;
    Point3D h2;
    int along = 0;
    int onEdge = 0;
    if (!Line3D::closestApproach(through, Line3D(p0, p3), h1, along, onEdge) || onEdge != 0)
        return false;
    if (!Line3D::closestApproach(through, Line3D(p1, p2), h2, along, onEdge) || onEdge != 0)
        return false;
    const float toFirst = (q - h1).length();
    const float toSecond = (q - h2).length();
    const float width = (h1 - h2).length();
    // A point between the two side edges splits the width into two parts that add up to it;
    // outside, the sum is larger. With a width of 1000, 400 + 600 passes and 200 + 1200 fails.
    // Truncating both sides forgives rounding, and the negated comparison also rejects NaN.
    if (!(std::trunc(toFirst + toSecond) <= std::trunc(width)))
        return false;
    u = width > 0.0f ? toFirst / width : 0.0f;
    const float side = (p3 - p0).length();
    v = side > 0.0f ? (h1 - p0).length() / side : 0.0f;
    return true;
}

Point3D SPLSamplerThread::quadPoint(const Plane3D& quad, float u, float v)
{
    const Point3D a = quad.corner(0) + (quad.corner(3) - quad.corner(0)) * v;
    const Point3D b = quad.corner(1) + (quad.corner(2) - quad.corner(1)) * v;
    return a + (b - a) * u;
}

} // namespace zok
