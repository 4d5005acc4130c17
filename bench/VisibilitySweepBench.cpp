#include "core/VisibilitySweep.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Edges of venue surfaces as a section through an array sees them: short segments at
// 1 to 60 m from the array, all round it, the same set on every run.
std::vector<zok::Segment2D> venueSection(int count)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> distance(1000.0f, 60000.0f);
    std::uniform_real_distribution<float> length(200.0f, 4000.0f);
    std::vector<zok::Segment2D> segments;
    segments.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const float a = angle(random), d = distance(random), l = length(random), turn = angle(random);
        zok::Segment2D s;
        s.id = i;
        s.start = zok::Point2D(d * std::cos(a), d * std::sin(a));
        s.end = zok::Point2D(s.start.x + l * std::cos(turn), s.start.y + l * std::sin(turn));
        segments.push_back(s);
    }
    return segments;
}

void visibilitySweep(benchmark::State& state)
{
    const std::vector<zok::Segment2D> segments = venueSection(int(state.range(0)));
    const zok::Point2D viewpoint(250.0f, -120.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(zok::geometry::visibleSegments(segments, viewpoint, 0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The calculation thread keeps one sweep and one result list for all its sections.
void visibilitySweepReused(benchmark::State& state)
{
    const std::vector<zok::Segment2D> segments = venueSection(int(state.range(0)));
    const zok::Point2D viewpoint(250.0f, -120.0f);
    zok::geometry::VisibilitySweep sweep;
    std::vector<zok::Segment2D> pieces;
    for (auto _ : state) {
        zok::geometry::visibleSegments(segments, viewpoint, 0, sweep, pieces);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(visibilitySweep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(visibilitySweepReused)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
