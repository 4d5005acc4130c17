/*
 * Checks the levels of a surface grid against an independent calculation and against stored
 * values. The fixture builds one array and a floor; levels() samples the floor with a chosen
 * number of OpenMP workers and leaves the sampled positions in points. The free functions work out
 * the same levels from source positions, distance, delay and air absorption alone. The tests
 * compare both with splAt, so levels() has to run before points is read.
 */
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/tests/PreparationFixtures.h"
#include "engine/AirTerms.h"
#include "engine/Model.h"
#include "model/Equalizer.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <complex>
#include <set>
#include <vector>

namespace zok {
namespace {

constexpr int gridSide = 20;
constexpr int pointCount = gridSide * gridSide;
constexpr float earHeight = 1200.0f;
// In dB, set on the array equalizer and used again by pressure() as the factor 10^(-4/20), about
// 0.631.
constexpr float arrayGain = -4.0f;
constexpr double temperature = 20.0;
constexpr double humidity = 50.0;

// One flown array of three synthetic boxes turned down by the array equalizer,
// over a 20 x 20 audience grid one metre apart at ear height.
class SplGridValues : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing::SyntheticProducts::instance();
        model.venue()->setTemperature(float(temperature));
        model.venue()->setHumidity(float(humidity));
        LineArray* array = testing::addArray(model, "Main", "SYNTH", 3);
        array->setHangPoint(Point3D(0.0f, 0.0f, 8000.0f));
        array->equalizer()->setEnabled(true);
        array->equalizer()->setGain(arrayGain);
        ASSERT_TRUE(thread.build());
        thread.addItem(&item);
        thread.restartRequested = false;
        thread.displayFrequency = 1000.0f;
        floor.setName(QStringLiteral("Floor"));
        // Both sides are 19000 long, which is 19 steps of 1000 and so 20 points each way. These
        // numbers must agree with gridSide and with the step and extents in levels().
        floor.setCorners(Plane3D({4000.0f, -9500.0f, 0.0f}, {23000.0f, -9500.0f, 0.0f}, {23000.0f, 9500.0f, 0.0f},
                                 {4000.0f, 9500.0f, 0.0f}));
        floor.setEarHeight(earHeight);
        // All 400 cells are listed, so the sampling has to fill every value.
        for (int row = 0; row < gridSide; ++row)
            for (int column = 0; column < gridSide; ++column)
                cells.insert({row, column});
    }

    // The grid's levels for the band type on the given number of workers, computed
    // afresh.
    std::vector<float> levels(int bandType, int workers)
    {
        thread.displayBandType = bandType;
        // Without this a second run would read the responses cached by the first, and comparing
        // worker counts would prove nothing.
        thread.modelInterface()->clearPointCache();
        // Starts the values at a level that no point reaches, so a cell left unwritten shows up in
        // the comparison.
        std::vector<float> xs(pointCount), ys(pointCount), zs(pointCount), values(pointCount, -999.0f);
        SamplingCounter counter{0};
        SurfaceGridSampling loop;
        loop.item = &item;
        loop.surface = &floor;
        loop.counter = &counter;
        loop.corners = floor.polygon();
        loop.cells = &cells;
        loop.columns = gridSide;
        loop.rows = gridSide;
        loop.step = 1000.0f;
        loop.columnExtent = 19000.0f;
        loop.rowExtent = 19000.0f;
        loop.x = &xs;
        loop.y = &ys;
        loop.z = &zs;
        loop.values = &values;
        loop.stride = gridSide;
        // The thread count outlasts this call, so the earlier one is put back for whatever runs
        // next.
        const int before = omp_get_max_threads();
        omp_set_num_threads(workers);
        sampleSurfaceGrid(loop);
        omp_set_num_threads(before);
        // Rebuilt at each call, in grid order. The sampled z lies on the surface, so the ear
        // height is added to get the place where the level is heard.
        points.clear();
        for (int i = 0; i < pointCount; ++i)
            points.push_back(Point3D(xs[size_t(i)], ys[size_t(i)], zs[size_t(i)] + earHeight));
        return values;
    }

    // Where the engine model's point sources stand, in metres.
    std::vector<XFGL::vector> sources() const
    {
        std::vector<XFGL::vector> found;
        const CGLObject& engine = thread.modelInterface()->acousticModel();
        XF_Model::CurveStack stack;
        int key = 0;
        while (XferFxnDisplay* curve = engine.m_pRoot->m_pThisModel->NextCurveDeep(stack, &key, XF_Model::anyCurve)) {
            const auto* source = dynamic_cast<const XF_AcouSource*>(curve);
            // A group also passes the cast to a source. Counted beside its members, it would add a
            // source that does not sound by itself.
            if (source && !dynamic_cast<const XF_Group*>(curve))
                found.push_back(source->GetWorldPosition(nullptr));
        }
        return found;
    }

    Model model;
    // Takes the model's address, so the model is declared above it and outlives it.
    testing::DocumentThread thread{&model};
    testing::PlainItem item{SplCalcItem::orderSurface};
    QuadSurface floor;
    std::set<GridCell> cells;
    std::vector<Point3D> points;
};

// ISO 9613-1 pure-tone absorption in dB per metre at the reference pressure.
double alpha(double f)
{
    using namespace air_terms;
    const double t = temperature + KelvinOffset;
    const double tr = t / ReferenceKelvin;
    const double h = WaterVapour(t, humidity);
    // The relaxation frequencies of oxygen and nitrogen. The pressure ratio of the standard's
    // formula is 1 here and therefore left out.
    const double frO = 24.0 + 40400.0 * h * (0.02 + h) / (0.391 + h);
    const double frN = std::pow(tr, -0.5) * (9.0 + 280.0 * h * std::exp(-4.17 * (std::pow(tr, -1.0 / 3.0) - 1.0)));
    const double f2 = f * f;
    // 8.686 is 20 / ln 10, which turns nepers into decibels.
    return 8.686 * f2 *
           (1.84e-11 * std::sqrt(tr) +
            std::pow(tr, -2.5) * (0.01275 * std::exp(-2239.1 / t) / (frO + f2 / frO) +
                                  0.1068 * std::exp(-3352.0 / t) / (frN + f2 / frN)));
}

// The coherent sum at a point (metres) and frequency: every source's response
// (the array equalizer's gain) over the distance, delayed by its travel time and
// lowered by the air over it.
std::complex<double> pressure(const std::vector<XFGL::vector>& sources, const XFGL::vector& point, double f)
{
    // About 343.3 m/s at 20 degrees.
    const double c = 331.4 * std::sqrt((temperature + 273.0) / 273.0);
    const double gain = std::pow(10.0, arrayGain / 20.0);
    std::complex<double> sum;
    for (const XFGL::vector& source : sources) {
        const double r = (point - source).Length();
        const double air = std::pow(10.0, -alpha(f) * r / 20.0);
        // Complex terms are added, so phase counts: at 1000 Hz a path difference of about 0.17 m
        // is half a period, and two equal sources nearly cancel. Dividing by r in metres refers
        // the level to one metre.
        sum += gain * air / r * std::polar(1.0, -2.0 * M_PI * f * r / c);
    }
    return sum;
}

XFGL::vector metres(const Point3D& p)
{
    // The document's lengths are in millimetres and the engine's in metres: 4000 becomes 4.
    return XFGL::vector(p.x / 1000.0, p.y / 1000.0, p.z / 1000.0);
}

// The broadband level: the power average over the calculation sweep, per octave of
// the model sweep.
double broadbandLevel(const std::vector<XFGL::vector>& sources, const XFGL::vector& point, const SweepDef& sweep)
{
    // Sources add as pressures within one frequency, but the frequencies add as powers; std::norm
    // is the squared magnitude.
    double power = 0.0;
    for (int i = 0; i < sweep.GetNumPts(); ++i)
        power += std::norm(pressure(sources, point, sweep.FrequencyAt(i)));
    const double octaves = std::log(sweep.m_StopF / sweep.m_StartF) / std::log(2.0);
    return 10.0 * std::log10(power / (sweep.m_PointsPerOctave * octaves));
}

TEST_F(SplGridValues, EveryPointIsTheCoherentSumOfTheSourcesOnAnyNumberOfWorkers)
{
    const SweepDef sweep = SweepDef::GetDefault();
    // The reference sums over the default sweep, so it is comparable only if the engine model
    // calculates with the same one.
    ASSERT_EQ(thread.modelInterface()->acousticModel().m_CalcSweep, sweep);
    const std::vector<XFGL::vector> placed = sources();
    ASSERT_EQ(placed.size(), 3u);
    for (const int band : {GLModelInterface::bandBroadband, GLModelInterface::bandRaw}) {
        SCOPED_TRACE(band);
        const std::vector<float> one = levels(band, 1);
        // Exact equality is meant: each point is summed by one worker in a fixed order, so the
        // number of workers may not change even the rounding.
        EXPECT_EQ(levels(band, 8), one) << "the workers share the points, not the sums";
        for (int i = 0; i < pointCount; ++i) {
            const XFGL::vector p = metres(points[size_t(i)]);
            const double expected = band == GLModelInterface::bandBroadband
                                        ? broadbandLevel(placed, p, sweep)
                                        : 20.0 * std::log10(std::abs(pressure(placed, p, 1000.0)));
            const double level = thread.splAt(p.x, p.y, p.z, 1000.0, band, false);
            // The point cache keeps its responses in single precision, which moves
            // a level by well under 1e-6 dB.
            EXPECT_NEAR(level, expected, 1e-6) << i;
            // The map must hold the very value splAt gives, rounded once to float.
            EXPECT_EQ(one[size_t(i)], float(level)) << i;
        }
    }
}

// The grid's levels as they were computed before the point sum was rearranged for
// speed: only rounding may move them.
TEST_F(SplGridValues, TheLevelsAreThoseOfTheGoldenFile)
{
    QFile file(QStringLiteral(SPL_GRID_GOLDEN));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    std::vector<std::vector<float>> maps;
    // The order of the bands is that of the file's columns: index, broadband, raw. The loop below
    // relies on the same order.
    for (const int band : {GLModelInterface::bandBroadband, GLModelInterface::bandRaw})
        maps.push_back(levels(band, 8));
    int lines = 0;
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_EQ(fields.size(), 3);
        const int index = fields[0].toInt();
        // Checked before the index is used on points and maps.
        ASSERT_GE(index, 0);
        ASSERT_LT(index, pointCount);
        const XFGL::vector p = metres(points[size_t(index)]);
        // Field 0 is the index, so column 1 belongs to maps[0].
        int column = 1;
        for (const int band : {GLModelInterface::bandBroadband, GLModelInterface::bandRaw}) {
            const double level = thread.splAt(p.x, p.y, p.z, 1000.0, band, false);
            EXPECT_NEAR(level, fields[column].toDouble(), 1e-6) << index << " " << band;
            EXPECT_EQ(maps[size_t(column - 1)][size_t(index)], float(level)) << index << " " << band;
            ++column;
        }
        ++lines;
    }
    // One line for each of the 400 points, so a file cut short fails.
    EXPECT_EQ(lines, pointCount);
}

} // namespace
} // namespace zok
