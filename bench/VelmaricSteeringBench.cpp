/*
 * Times the steering computation for a high and a low driver section and sets it beside a
 * straight-line version of the same work. RunBesideReference receives one callable for each side;
 * both build their requests from the round number, so equal rounds mean equal input. Both sides
 * write into the same delay and EQ buffers and return a sum of results, which keeps the work
 * observable.
 */
#include "ReferenceRun.h"

#include "governor-builds/dornet/velmaric/Velmaric.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace velmaric_steering_bench {

// The steering of the longest array, fifteen cabinets, both driver sections
// with the EQ, as the array function computes it after a change of settings.
const int32_t cabinets = 15;
const int32_t highDrivers = 30;
const int32_t lowDrivers = 6;
// Widening a float keeps its rounding, so this is the float nearest to 0.03175, not the double.
const double highPitch = double(0.03175f);
const double highEnd = double(0.06925f);
const double lowPitch = double(0.15875f);
const double lowEnd = double(0.196225f);
const double pi = 3.14159265358979323846;

SteeringRequest Request(int32_t drivers, double pitch, double endAllowance, int round)
{
    // The settings move a little each round, as a user turning the encoder does.
    return SteeringRequest{cabinets, drivers, 2, pitch, endAllowance, 8.0f + 0.01f * float(round % 16), 4.0f, 60.0f};
}

// The same work written straight through: the venue's six angles, the walk
// of 32 steps, a ray and segment slope pair per sample, the two guard
// points, a weight per point and an aim point per gap found by a moving
// search, without the computation's records and helpers.
struct Point {
    double x, z;
};

// Turns p about the origin by a radians, from x towards z: (1, 0) turned by pi / 2 becomes (0, 1).
Point Turn(Point p, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return Point{p.x * c - p.z * s, p.x * s + p.z * c};
}

// Takes degrees, unlike Turn; the two tens cancel, leaving the tangent.
double Slope(double a)
{
    const double r = a * 0.017453292519943295;
    return (10.0 * std::sin(r)) / (10.0 * std::cos(r));
}

double ReferenceSection(const SteeringRequest& r, double* delays, SteeringEqBand* eq)
{
    // For the high section 15 * (29 * 0.03175 + 0.06925) = 14.85.
    const double length = r.count * ((r.drivers - 1) * r.pitch + r.endAllowance);
    const double b = r.baseAboveEar, half = length / 2.0;
    Point nearEnd{r.start, -(b + length) + half}, farEnd{r.end, -(b + length) + half};
    // Each odd index ends a segment that starts one below it: a two-degree extension before the
    // near end, the stretch between the ends, and another extension past the far end.
    Point p[6] = {Turn(nearEnd, -0.03490658503988659), nearEnd, nearEnd, farEnd, farEnd,
                  Turn(farEnd, 0.03490658503988659)};
    double angle[6];
    for (int i = 0; i < 6; ++i) {
        p[i].x -= 0.109;
        angle[i] = std::atan2(p[i].z, p[i].x);
    }
    const double step = 0.03125 * (angle[5] - angle[0]);
    Point q[70];
    int n = 1;
    // Slot 0 stays free for the first guard point. The limit of 68 leaves room in q for the last
    // one.
    for (double ray = angle[5]; ray > angle[0] && n < 68; ray -= step) {
        const int i = ray > angle[3] ? 5 : ray > angle[1] ? 3 : 1;
        const double direction = std::atan2(p[i].z - p[i - 1].z, p[i].x - p[i - 1].x) * 180.0 / pi;
        const double m1 = Slope(ray * 180.0 / pi), m2 = Slope(direction);
        const bool vertical = std::fabs(std::cos(ray)) < 1e-15 || std::fabs(std::cos(direction * pi / 180.0)) < 1e-15;
        const double b2 = p[i - 1].z - p[i - 1].x * m2;
        // Where the ray z = m1 x meets the line z = b2 + m2 x. With m1 = -1, m2 = 0 and b2 =
        // -15.4, x is 15.4.
        const double x = vertical ? 0.0 : b2 / (m1 - m2);
        q[n++] = Point{x, x * m1};
    }
    q[0] = Turn(q[1], 2.0 * step);
    q[n] = Turn(q[n - 1], -2.0 * step);
    ++n;
    double energy[70] = {0.0};
    for (int k = 1; k < n; ++k) {
        const double radius = std::sqrt(q[k].x * q[k].x + q[k].z * q[k].z);
        // The 80th power matters only near the vertical: at 30 degrees it is about 1e-24.
        const double w = radius + 0.95 * radius * std::pow(std::sin(std::atan2(q[k].z, q[k].x)), 80);
        energy[k] = energy[k - 1] + w * w;
    }
    const int drivers = r.count * r.drivers;
    double delay = 0.0, earliest = 0.0;
    int k = 1;
    delays[0] = 0.0;
    for (int gap = 1; gap < drivers; ++gap) {
        // Aims at the middle of equal shares: with 450 drivers, from 0.5 / 449 to 448.5 / 449 of
        // the total.
        const double target = (gap - 0.5) / (drivers - 1) * energy[n - 1];
        // The targets rise with gap, so k never has to move back.
        while (k < n - 1 && energy[k] < target)
            ++k;
        const double along = (target - energy[k - 1]) / (energy[k] - energy[k - 1]);
        const double aim =
            std::atan2(q[k - 1].z + along * (q[k].z - q[k - 1].z), q[k - 1].x + along * (q[k].x - q[k - 1].x));
        // Every r.drivers-th gap lies between two cabinets and takes endAllowance instead of
        // pitch.
        delay += 1000.0 * (-(gap % r.drivers == 0 ? r.endAllowance : r.pitch) * std::sin(aim) / 345.01953125);
        delays[gap] = delay;
        earliest = delay < earliest ? delay : earliest;
    }
    // Shifts all delays so that the smallest is zero.
    for (int i = 0; i < drivers; ++i)
        delays[i] -= earliest;
    if (eq)
        Velmaric_SteeringEq(std::fabs(angle[5] - angle[0]) * 180.0 / pi, r.count, r.voicing, eq);
    return delays[drivers - 1];
}

void BM_VelmaricSteering(benchmark::State& state)
{
    std::vector<double> highs(size_t(cabinets * highDrivers)), lows(size_t(cabinets * lowDrivers));
    SteeringEqBand eq[VELMARIC_EQ_BANDS] = {};
    const ReferenceRunTotals totals = RunBesideReference(
        state,
        [&](int round) {
            Velmaric_ComputeSteering(Request(highDrivers, highPitch, highEnd, round), highs.data(), eq);
            Velmaric_ComputeSteering(Request(lowDrivers, lowPitch, lowEnd, round), lows.data(), nullptr);
            return highs.back() + lows.back() + eq[0].gain;
        },
        [&](int round) {
            return ReferenceSection(Request(highDrivers, highPitch, highEnd, round), highs.data(), eq)
                   + ReferenceSection(Request(lowDrivers, lowPitch, lowEnd, round), lows.data(), nullptr) + eq[0].gain;
        });
    state.counters["drivers"] = double(highs.size() + lows.size());
    state.counters["x_reference"] = totals.ratio();
}
// With manual time the library reports the durations the run hands it, not its own clock.
BENCHMARK(BM_VelmaricSteering)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace velmaric_steering_bench
