/*
 * Measures how long a line-array group takes to sample its coverage over a ring of audience quads,
 * beside a plain ray-against-quad loop over the same quads. The model is filled once before the
 * loop. Each iteration then times one sampling and one plain pass in turn, so both meet similar
 * machine conditions. Only the sampling counts as the benchmark's time; the plain pass feeds the
 * ratio and its own counter. Both run under the OpenMP thread count taken from the benchmark
 * argument.
 */
#include "KernelTiming.h"
#include "core/Plane3D.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <vector>

// Named, so that its helpers keep apart from the other benchmarks of the unity build.
namespace coverage_sampling_bench {

// Steps are in degrees and lengths in millimetres. referenceRayPass cuts 360 / azimuthStep and 180
// / elevationStep down to whole numbers, so a step that does not divide evenly would leave part of
// the turn without rays.
constexpr int tiers = 10;
constexpr int sectors = 20;
constexpr float azimuthStep = 15.0f;
constexpr float elevationStep = 5.0f;
constexpr float rayLength = 1000000.0f;
constexpr float halfTurn = 3.14159265f;

// 200 audience quads all round the group: ten rising tiers from 6 m to 46 m out, each
// cut into twenty sectors, from 2 m below the group to 4.3 m above it.
std::vector<zok::Plane3D> audienceQuads()
{
    std::vector<zok::Plane3D> quads;
    for (int tier = 0; tier < tiers; ++tier) {
        // Tier 0 runs from 6000 to 9500 and tier 9 from 42000 to 45500. The step of 4000 against a
        // depth of 3500 leaves 500 open between neighbouring tiers.
        const float near = 6000.0f + 4000.0f * float(tier);
        const float far = near + 3500.0f;
        const float low = -2000.0f + 700.0f * float(tier);
        const float high = low + 500.0f;
        for (int sector = 0; sector < sectors; ++sector) {
            // A sector is 18 degrees wide but its quad fills only 0.9 of it, 16.2 degrees, so some
            // rays can pass between quads.
            const float a0 = 2.0f * halfTurn * float(sector) / sectors;
            const float a1 = a0 + 2.0f * halfTurn * 0.9f / sectors;
            // Corners go round the outline, near edge first, then back along the far edge. The
            // edge tests in referenceRayPass rely on this order. Both edges are parallel chords,
            // which keeps the four corners in one plane.
            quads.emplace_back(zok::Point3D(near * std::cos(a0), near * std::sin(a0), low),
                               zok::Point3D(near * std::cos(a1), near * std::sin(a1), low),
                               zok::Point3D(far * std::cos(a1), far * std::sin(a1), high),
                               zok::Point3D(far * std::cos(a0), far * std::sin(a0), high));
        }
    }
    return quads;
}

struct Vec
{
    double x, y, z;
};

Vec minus(const Vec& a, const Vec& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double dot(const Vec& a, const Vec& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Whether p and q lie on one side of the edge a-b, in the plane they span.
bool sameSide(const Vec& a, const Vec& b, const Vec& p, const Vec& q)
{
    // Both cross products stand at right angles to the plane, and they point the same way when p
    // and q share a side. With a = (0,0,0), b = (1,0,0), p = (0,1,0) and q = (0,-1,0) they are
    // (0,0,1) and (0,0,-1), whose dot product is -1, so the answer is false. A point exactly on
    // the edge gives 0 and counts as inside.
    const Vec d = minus(b, a);
    return dot(cross(d, minus(p, a)), cross(d, minus(q, a))) >= 0.0;
}

// The ray pass as plain arithmetic: every ray of the fan against every quad, the
// nearest hit kept, the rays shared out by the same OpenMP team.
double referenceRayPass(const std::vector<zok::Plane3D>& quads, const Vec& origin)
{
    const int azimuths = int(360.0f / azimuthStep);
    const int rows = int(180.0f / elevationStep);
    const int rays = rows * azimuths;
    // Flattened once so that the ray loop reads plain doubles: quad q owns entries 4q to 4q + 3.
    // The threads share this list and only read it.
    std::vector<Vec> corners;
    for (const zok::Plane3D& quad : quads)
        for (int i = 0; i < 4; ++i)
            corners.push_back({quad.corner(i).x, quad.corner(i).y, quad.corner(i).z});
    // Each thread adds to a copy of its own and the copies are summed at the end. The order of
    // that sum is not fixed, so the last digits may differ between runs.
    double total = 0.0;
#pragma omp parallel for schedule(static) reduction(+ : total)
    for (int ray = 0; ray < rays; ++ray) {
        // The quotient picks the elevation row and the remainder the azimuth. Ray 0 points
        // straight up; ray 863 is row 35, column 23, so elevation -85 and azimuth 345 degrees.
        const double elevation = (90.0 - double(ray / azimuths) * elevationStep) * halfTurn / 180.0;
        const double azimuth = double(ray % azimuths) * azimuthStep * halfTurn / 180.0;
        const Vec end{origin.x + rayLength * std::cos(elevation) * std::cos(azimuth),
                      origin.y + rayLength * std::cos(elevation) * std::sin(azimuth),
                      origin.z + rayLength * std::sin(elevation)};
        double nearest = std::numeric_limits<double>::max();
        for (size_t q = 0; q < quads.size(); ++q) {
            const Vec* c = &corners[4 * q];
            // Three corners give the plane's normal, which holds for the whole quad only because
            // its corners are coplanar.
            const Vec n = cross(minus(c[1], c[0]), minus(c[2], c[0]));
            const double w = dot(n, minus(origin, end));
            // Zero means the ray runs parallel to the plane, and the division below would have no
            // meaning.
            if (w == 0.0)
                continue;
            // t is the share of the way from origin to end. A ray straight down from height 0 to
            // -1000000 meets a plane at -2000 at t = 0.002. A negative t lies behind the origin.
            const double t = dot(n, minus(origin, c[0])) / w;
            if (t < 0.0)
                continue;
            const Vec hit{origin.x + t * (end.x - origin.x), origin.y + t * (end.y - origin.y),
                          origin.z + t * (end.z - origin.z)};
            const Vec offset = minus(hit, origin);
            const double distance = std::sqrt(dot(offset, offset));
            // Each edge is checked against a corner that is not on it, so a hit must lie inside
            // all four edges. This works for convex quads.
            if (sameSide(c[0], c[1], hit, c[2]) && sameSide(c[1], c[2], hit, c[3]) && sameSide(c[2], c[3], hit, c[0])
                && sameSide(c[3], c[0], hit, c[1]) && distance < nearest)
                nearest = distance;
        }
        // A ray that met no quad still holds the starting maximum and must not enter the sum.
        if (nearest < std::numeric_limits<double>::max())
            total += nearest;
    }
    return total;
}

// The group's coverage sampled over the quads with the steps the derived heights use:
// 24 azimuths by 36 elevations, 864 rays. The ratio is to the plain ray pass.
void BM_SampleCoverageOutline(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    // omp_set_num_threads stays in force after this function, so the former value is kept to be
    // put back after the counters.
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    zok::Model model;
    const std::vector<zok::Plane3D> quads = audienceQuads();
    for (const zok::Plane3D& corners : quads) {
        // A refused quad stops the benchmark, since otherwise the two passes would work on
        // different sets of quads.
        if (!zok::QuadSurface::acceptsCorners(corners)) {
            state.SkipWithError("an audience quad is not one the venue takes");
            return;
        }
        auto* quad = new zok::QuadSurface();
        quad->setCorners(corners);
        quad->setAudience(true);
        model.venue()->addSurface(quad);
    }
    auto* group = new zok::LineArrayGroup();
    model.addArray(group);
    const zok::Point3D at = group->hangPoint(true);
    std::vector<zok::Point3D> probe;
    // One sampling outside the loop, its points unused, so that any work done only on a first call
    // stays out of the timings.
    group->sampleCoverageOutline(probe, nullptr, nullptr, false, azimuthStep, elevationStep);

    double groupTotal = 0.0;
    double referenceTotal = 0.0;
    size_t points = 0;
    for (auto _ : state) {
        double groupCheck = 0.0;
        double referenceCheck = 0.0;
        const double sampled = Seconds(
            [&] {
                // A fresh vector each time, so the growth of the result is part of the measured
                // cost.
                std::vector<zok::Point3D> out;
                group->sampleCoverageOutline(out, nullptr, nullptr, false, azimuthStep, elevationStep);
                points = out.size();
                return double(out.size());
            },
            groupCheck);
        // The plain fan starts at the hang point's x and y, but at height 0.
        const double reference =
            Seconds([&] { return referenceRayPass(quads, {at.x, at.y, 0.0}); }, referenceCheck);
        benchmark::DoNotOptimize(groupCheck);
        benchmark::DoNotOptimize(referenceCheck);
        state.SetIterationTime(sampled);
        groupTotal += sampled;
        referenceTotal += reference;
    }
    // Above 1 the group's sampling is slower than the plain pass: 30 ms against 10 ms gives 3.
    state.counters["x_reference"] = groupTotal / referenceTotal;
    state.counters["reference_ms"] = 1000.0 * referenceTotal / double(state.iterations());
    state.counters["points"] = double(points);
    state.counters["quads"] = double(quads.size());
    state.counters["threads"] = threads;
    omp_set_num_threads(before);
}
BENCHMARK(BM_SampleCoverageOutline)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace coverage_sampling_bench
