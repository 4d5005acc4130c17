/*
 * Runs the loops that fill surface grids, surface sections, SPL maps, microphone levels and
 * frequency responses, and compares what they store with direct splAt queries for the same points.
 * The fixture builds a one-source engine model, and its helpers return loop structs already
 * pointing at caller-owned buffers; a test adjusts a struct, runs the loop, then looks at the
 * buffers, the shared counter, the recorded progress reports and the bridge's point cache.
 * Counter, reports and cache carry over between runs, so a test that checks them again clears them
 * first. Later tests vary the OpenMP worker count, break the loop inputs, and run a map through a
 * real calculation thread. The last test covers the progress task list alone.
 */
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/bridge/GLModelInterfacePrivate.h"
#include "acoustics/calc/ProgressTaskList.h"
#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SplSampling.h"
#include "acoustics/calc/tests/PreparationFixtures.h"
#include "engine/AcouSource.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "model/Model.h"
#include "model/QuadSurface.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <limits>
#include <mutex>
#include <thread>

namespace zok {
namespace {

// Output buffers are filled with this before a loop runs, so a slot that still compares equal to
// it was not written. That separates a skipped point from one the loop visited and set to 0.
constexpr float sentinel = -999.0f;
const float notANumber = std::numeric_limits<float>::quiet_NaN();

// Every report, in the order they came; a report that arrives while another is
// still inside is an overlap.
class RecordingTasks : public ProgressTasks
{
public:
    // One call of updateTask, with its arguments copied so it can be examined after the loop has
    // ended.
    struct Report
    {
        unsigned id;
        QString text;
        double progress;
    };

    void updateTask(unsigned id, const QString& text, double progress) override
    {
        // fetch_add returns the number of callers already inside, so anything but 0 means two
        // reports overlap. The check stands outside the mutex on purpose: under the lock callers
        // would be serialised here and an overlap could never show.
        if (inside.fetch_add(1) != 0)
            overlapped = true;
        // Giving up the time slice while counted as inside widens the window in which a second,
        // unserialised caller would be noticed.
        std::this_thread::yield();
        {
            // Keeps the vector intact even when reports do overlap, so the test fails on the flag
            // and not through a corrupted list.
            const std::lock_guard<std::mutex> lock(mutex);
            reports.push_back({id, text, progress});
        }
        inside.fetch_sub(1);
    }
    // Reads the list without the mutex, as highest() does, so call both only after the loops that
    // report have finished. The progress is compared exactly, which suits values such as 1.0.
    bool has(const QString& text, double progress) const
    {
        for (const Report& report : reports)
            if (report.text == text && report.progress == progress)
                return true;
        return false;
    }
    // Gives 0 when nothing was reported, so an upper bound checked against it also holds for an
    // empty list.
    double highest() const
    {
        double most = 0.0;
        for (const Report& report : reports)
            most = std::max(most, report.progress);
        return most;
    }

    std::vector<Report> reports;
    std::atomic<bool> overlapped{false};

private:
    std::mutex mutex;
    std::atomic<int> inside{0};
};

// An item that answers "outdated" once it has been asked allowed times.
class SamplingItem : public SplCalcItem
{
public:
    SamplingItem() : SplCalcItem(orderSurface) {}
    // Unregisters here, while this class's overrides are still in place; once the base destructor
    // runs, virtual calls no longer reach them.
    ~SamplingItem() override { unregister(); }

    void invalidate() override {}
    bool getSplRange(float&, float&) override { return false; }
    void applyResults() override {}
    bool needsRecalculation() override
    {
        // The atomic increment hands each asking its own number, so exactly allowed askings pass
        // whatever the number of workers: with 20, the numbers 0 to 19 go on to the base class and
        // the next one reads as outdated. A negative limit stops before the increment, so nothing
        // is counted then.
        if (allowed >= 0 && checks.fetch_add(1) >= allowed)
            return true;
        return SplCalcItem::needsRecalculation();
    }

    int allowed = -1;
    // Not reset between loops, so allowed limits the askings over the item's whole life and not
    // per loop.
    std::atomic<int> checks{0};
};

// A passive thread whose engine model holds one unit point source; the items are
// registered with it.
class SplSampling : public ::testing::Test
{
protected:
    // The source must be placed and the items registered before restartRequested is cleared, or
    // the loops would find their item outdated and skip every point.
    void SetUp() override
    {
        placeSource(XFGL::vector(0.0, 0.0, 0.0));
        thread.addItem(&item);
        thread.addItem(&other);
        // Registering asks for a new calculation, which would read as outdated.
        thread.restartRequested = false;
        // Not the defaults, so that a loop must take them from the thread.
        thread.displayFrequency = 2000.0f;
        thread.displayBandType = GLModelInterface::bandOctave;
        floor.setName(QStringLiteral("Floor"));
        // A rectangle of 8000 by 4000 mm in the plane z = 0, so grid steps along its sides map
        // directly to x and y and expected points can be written down by hand.
        floor.setCorners(Plane3D({0.0f, 0.0f, 0.0f}, {8000.0f, 0.0f, 0.0f}, {8000.0f, 4000.0f, 0.0f},
                                 {0.0f, 4000.0f, 0.0f}));
        floor.setEarHeight(1200.0);
    }

    // Replaces the whole engine root, so a second call leaves only the new source. The engine must
    // be recalculated and the point cache cleared afterwards, or points asked earlier could still
    // answer with the old source's levels.
    void placeSource(const XFGL::vector& position)
    {
        CGLObject& engine = thread.modelInterface()->acousticModel();
        engine.m_pRoot = std::make_unique<XF_Group>();
        XF_Model& root = *engine.m_pRoot->m_pThisModel;
        auto* source = new XF_AcouSource;
        source->SetPosition(position);
        source->SetFormula("1");
        root.AddCurve(source);
        root.RecalcAll(true);
        thread.modelInterface()->clearPointCache();
    }

    // The level the loops must store for a point in millimetres.
    float displayLevel(const Point3D& p)
    {
        // Coordinates are divided down from millimetres to metres, and the result is narrowed to
        // float as in the loops' buffers, which lets the tests compare for exact equality without
        // a tolerance.
        return float(thread.splAt(p.x / 1000.0, p.y / 1000.0, p.z / 1000.0, thread.displayFrequency,
                                  thread.displayBandType, false));
    }
    // The points the bridge was asked for, in millimetres.
    std::set<Point3D, PointOrder> queried()
    {
        // Cache keys are in metres and double precision. Scaling by 1000 and rounding to float
        // brings them back to the millimetre points the tests build, so 1.2 becomes 1200 again and
        // the sets can be compared directly.
        std::set<Point3D, PointOrder> points;
        for (const auto& entry : thread.modelInterface()->privateImpl().pointCache.ordered())
            points.insert(Point3D(float(entry.first.x * 1000.0), float(entry.first.y * 1000.0),
                                  float(entry.first.z * 1000.0)));
        return points;
    }

    // The returned loop only points at the four vectors and the cells, so they must outlive the
    // run. Each call refills the vectors with the sentinel, which also wipes the results of an
    // earlier run in the same buffers.
    SurfaceGridSampling grid(std::vector<float>& xs, std::vector<float>& ys, std::vector<float>& zs,
                             std::vector<float>& values, const std::set<GridCell>& cells)
    {
        SurfaceGridSampling loop;
        loop.item = &item;
        loop.surface = &floor;
        loop.statusBar = &tasks;
        loop.taskId = 7;
        loop.counter = &counter;
        loop.corners = floor.polygon();
        loop.cells = &cells;
        // Ten columns at a step of 1000 reach x = 9000, one step past the 8000 mm side, while the
        // five rows end exactly on the 4000 mm side. The grid therefore also covers points beyond
        // the surface's edge.
        loop.columns = 10;
        loop.rows = 5;
        loop.step = 1000.0f;
        loop.columnExtent = 8000.0f;
        loop.rowExtent = 4000.0f;
        xs.assign(50, sentinel);
        ys.assign(50, sentinel);
        zs.assign(50, sentinel);
        values.assign(50, sentinel);
        loop.x = &xs;
        loop.y = &ys;
        loop.z = &zs;
        loop.values = &values;
        loop.stride = 10;
        return loop;
    }

    // The total is passed apart from the positions, so a test can give one that does not match
    // them, such as 0. Entries are added to the caller's map, which is not cleared here.
    MicrophoneSampling microphones(const std::vector<Point3D>& positions, std::map<Point3D, float, PointOrder>& results,
                                   int total)
    {
        MicrophoneSampling loop;
        loop.item = &item;
        loop.statusBar = &tasks;
        loop.text = QStringLiteral("(%1/%2)");
        loop.counter = &counter;
        loop.results = &results;
        loop.positions = &positions;
        loop.total = total;
        return loop;
    }

    // The loop keeps pointers to the distances and heights. Braced lists passed straight in live
    // only until the end of the full expression, so such a call must be nested inside
    // sampleSplMap; storing the loop needs named vectors.
    SplMapSampling map(const std::vector<float>& distances, const std::vector<float>& heights,
                       std::vector<float>& values, int stride)
    {
        SplMapSampling loop;
        loop.item = &item;
        loop.statusBar = &tasks;
        loop.taskId = 3;
        loop.counter = &counter;
        loop.heightCount = int(heights.size());
        loop.distanceCount = int(distances.size());
        loop.distances = &distances;
        loop.heights = &heights;
        // Values are laid out distance by distance: height hi of distance di sits at di * stride +
        // hi. A stride larger than the number of heights leaves unused slots at the end of each
        // distance.
        values.assign(size_t(stride) * distances.size(), sentinel);
        loop.values = &values;
        loop.stride = stride;
        return loop;
    }

    Model model;
    // Declared after the model and before the items. Members are destroyed in reverse, so the
    // items unregister while the thread still exists, and the thread goes before the model it was
    // given.
    SplCalcThread thread{&model, true, nullptr};
    SamplingItem item;
    SamplingItem other;
    // Not added to the thread in SetUp, which makes it the item without an owner for the bad-input
    // test.
    SamplingItem unregistered;
    QuadSurface floor;
    RecordingTasks tasks;
    // The helpers hand out the address of this one counter, so two loops that run at the same time
    // need a second one, and a repeated run continues from the old count unless it is set back to
    // 0.
    SamplingCounter counter{0};
};

TEST_F(SplSampling, SurfaceGridAsksOnlyForTheSetsCellsAtEarHeightAndCountsEveryPoint)
{
    // Cells are given as row, then column: {1, 3} is index 1 * 10 + 3 = 13, and {4, 9} is the last
    // index, 49.
    const std::set<GridCell> cells = {{0, 0}, {1, 3}, {2, 5}, {4, 9}};
    for (const bool audience : {true, false}) {
        SCOPED_TRACE(audience);
        floor.setAudience(audience);
        thread.modelInterface()->clearPointCache();
        // Without the reset the second pass would start at 50 and its closing report would no
        // longer read 50/50.
        counter = 0;
        tasks.reports.clear();
        std::vector<float> xs, ys, zs, values;
        sampleSurfaceGrid(grid(xs, ys, zs, values, cells));

        // Only an audience surface is queried at ear height; otherwise the query point lies on the
        // surface itself. The stored coordinates stay on the surface in both cases.
        const float raised = audience ? 1200.0f : 0.0f;
        std::set<Point3D, PointOrder> expected;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 10; ++column) {
                const size_t i = size_t(row * 10 + column);
                // The lists hold the surface's own point.
                EXPECT_EQ(Point3D(xs[i], ys[i], zs[i]), Point3D(1000.0f * column, 1000.0f * row, 0.0f)) << i;
                const Point3D ear(xs[i], ys[i], raised);
                if (cells.count({row, column})) {
                    expected.insert(ear);
                    EXPECT_EQ(values[i], displayLevel(ear)) << i;
                } else {
                    // A point outside the cell set is still visited: its coordinates are stored
                    // and it is counted, but its level becomes 0 and not the sentinel, and the
                    // bridge is not asked.
                    EXPECT_EQ(values[i], 0.0f) << i;
                }
            }
        }
        EXPECT_EQ(queried(), expected);
        EXPECT_EQ(counter, 50);
        EXPECT_TRUE(tasks.has(QStringLiteral("Calculating SPL values for 'Floor' (50/50)"), 1.0));
        for (const RecordingTasks::Report& report : tasks.reports)
            EXPECT_EQ(report.id, 7u);
    }
}

TEST_F(SplSampling, SurfaceGridBorderStartsOneStepOutside)
{
    const std::set<GridCell> cells;
    std::vector<float> xs, ys, zs, values;
    SurfaceGridSampling loop = grid(xs, ys, zs, values, cells);
    // With a border of 1 both indices shift by one step: index 0 lands at (-1000, -1000), and
    // index 11, which is row 1 and column 1, lands on the surface's corner. The cell set is empty,
    // so coordinates are filled without any query.
    loop.border = 1;
    sampleSurfaceGrid(loop);
    EXPECT_EQ(Point3D(xs[0], ys[0], zs[0]), Point3D(-1000.0f, -1000.0f, 0.0f));
    EXPECT_EQ(Point3D(xs[11], ys[11], zs[11]), Point3D(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(queried().empty());
}

TEST_F(SplSampling, SurfaceSectionStoresParameterAndLevelAtEarHeight)
{
    const std::vector<float> parameters = {0.0f, 0.25f, 0.5f, 1.0f};
    std::vector<std::pair<float, float>> values(4, {sentinel, sentinel});
    SurfaceSectionSampling loop;
    loop.item = &item;
    loop.surface = &floor;
    loop.statusBar = &tasks;
    loop.taskId = 2;
    loop.counter = &counter;
    loop.parameters = &parameters;
    // The parameter runs from p0 to p1 as a fraction: 0.25 gives y = 0.25 * 4000 = 1000. The
    // section lies on the surface, and the loop adds the 1200 mm ear height for the query.
    loop.p0 = Point3D(2000.0f, 0.0f, 0.0f);
    loop.p1 = Point3D(2000.0f, 4000.0f, 0.0f);
    loop.values = &values;
    sampleSurfaceSection(loop);
    for (size_t i = 0; i < parameters.size(); ++i) {
        EXPECT_EQ(values[i].first, parameters[i]);
        EXPECT_EQ(values[i].second, displayLevel(Point3D(2000.0f, 4000.0f * parameters[i], 1200.0f)));
    }
    // Counted and reported together, so the last report is the full count; a
    // worker reports its points in one batch here.
    ASSERT_FALSE(tasks.reports.empty());
    // At most one report per point, reached only when each of the four points falls to a different
    // worker.
    EXPECT_LE(tasks.reports.size(), 4u);
    EXPECT_EQ(tasks.reports.back().text, QStringLiteral("Calculating SPL values for side of 'Floor' (4/4)"));
    EXPECT_EQ(tasks.reports.back().progress, 1.0);

    // A source no distance can be measured from gives levels that are no number.
    placeSource(XFGL::vector(std::nan(""), 0.0, 0.0));
    // Confirms the premise first: if the engine gave a number here, the zeros expected below would
    // say nothing about how the loop treats NaN.
    ASSERT_TRUE(std::isnan(displayLevel(Point3D(2000.0f, 0.0f, 1200.0f))));
    // Reuses the loop and its buffers, so the levels of the first run must be overwritten with 0
    // while the parameters stay as they were.
    sampleSurfaceSection(loop);
    for (size_t i = 0; i < parameters.size(); ++i)
        EXPECT_EQ(values[i], std::make_pair(parameters[i], 0.0f));
    // The SPL map keeps what the query gives.
    std::vector<float> mapValues;
    sampleSplMap(map({1000.0f}, {0.0f}, mapValues, 1));
    EXPECT_TRUE(std::isnan(mapValues[0]));
}

TEST_F(SplSampling, SplMapPlacesDistanceAndHeightAndTurnsOnlyWhenRotated)
{
    const std::vector<float> distances = {1000.0f, 2000.0f, 3000.0f};
    const std::vector<float> heights = {0.0f, 1500.0f};
    const float angle = 0.5f;
    for (const bool rotated : {false, true}) {
        SCOPED_TRACE(rotated);
        thread.modelInterface()->clearPointCache();
        counter = 0;
        tasks.reports.clear();
        std::vector<float> values;
        // One slot more than the heights per distance: it is never written.
        SplMapSampling loop = map(distances, heights, values, 3);
        // The angle is set in both passes, so the unrotated pass also shows that sine and cosine
        // are ignored there. For d = 1000 the rotated point is about (977.6, 79.4), from 100 +
        // 877.6 and -400 + 479.4; the unrotated one is (1100, 700), taking y from fixedY and not
        // from originY.
        loop.sinAngle = std::sin(angle);
        loop.cosAngle = std::cos(angle);
        loop.rotated = rotated;
        loop.fixedY = 700.0f;
        loop.originX = 100.0f;
        loop.originY = -400.0f;
        sampleSplMap(loop);

        std::set<Point3D, PointOrder> expected;
        for (size_t di = 0; di < distances.size(); ++di) {
            const float d = distances[di];
            for (size_t hi = 0; hi < heights.size(); ++hi) {
                const Point3D point = rotated ? Point3D(100.0f + d * std::cos(angle), -400.0f + d * std::sin(angle),
                                                        heights[hi])
                                              : Point3D(100.0f + d, 700.0f, heights[hi]);
                expected.insert(point);
                EXPECT_EQ(values[di * 3 + hi], displayLevel(point)) << di << " " << hi;
            }
            EXPECT_EQ(values[di * 3 + 2], sentinel);
        }
        EXPECT_EQ(queried(), expected);
        ASSERT_FALSE(tasks.reports.empty());
        // Six points in all, so even one point per worker cannot give more than six reports.
        EXPECT_LE(tasks.reports.size(), 6u);
        EXPECT_EQ(tasks.reports.back().text, QStringLiteral("Calculating SPL values for 'SPL Map' (6/6)"));
        EXPECT_EQ(tasks.reports.back().progress, 1.0);
    }

    // Rotation counts only in the slice view, and only when the angle's size passes a small
    // threshold: 0.0005 is still taken as unrotated, 0.002 is not, with either sign. In modes 1
    // and 4 even 0.5 is ignored.
    const struct {
        int mode;
        float angle;
        bool rotated;
    } cases[] = {{sliceViewMode, 0.0005f, false}, {sliceViewMode, -0.0005f, false}, {sliceViewMode, 0.002f, true},
                 {sliceViewMode, -0.002f, true},   {1, 0.5f, false},                {4, 0.5f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(splMapRotated(c.mode, c.angle), c.rotated) << c.mode << " " << c.angle;
}

TEST_F(SplSampling, MicrophonesShareAnEntryPerPositionAndCountBeforeTheIncrement)
{
    const Point3D first(3000.0f, 1000.0f, 1200.0f);
    // The same position twice: both are calculated and counted, but they meet in one map entry.
    const std::vector<Point3D> positions = {first, first};
    std::map<Point3D, float, PointOrder> results;
    MicrophoneSampling loop;
    loop.item = &item;
    loop.statusBar = &tasks;
    loop.taskId = 4;
    loop.text = QStringLiteral("Calculating SPL values for microphones (%1/%2)");
    loop.counter = &counter;
    loop.results = &results;
    loop.positions = &positions;
    loop.total = 2;
    sampleMicrophones(loop);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.at(first), displayLevel(first));
    EXPECT_EQ(counter, 2);
    ASSERT_FALSE(tasks.reports.empty());
    EXPECT_LE(tasks.reports.size(), 2u);
    // A microphone report carries the count read before its own batch is added. One worker with
    // both points reports 0/2, two workers report 0/2 and 1/2, so 2/2 does not appear and the
    // progress stays at or below 0.5 although the counter ends at 2.
    for (const RecordingTasks::Report& report : tasks.reports)
        EXPECT_NE(report.text, QStringLiteral("Calculating SPL values for microphones (2/2)"));
    EXPECT_LE(tasks.highest(), 0.5);

    placeSource(XFGL::vector(std::nan(""), 0.0, 0.0));
    // The map still holds the entry of the first run, so this also shows that an existing entry is
    // replaced. A level that is no number is stored as 0.
    sampleMicrophones(loop);
    EXPECT_EQ(results.at(first), 0.0f);
}

TEST_F(SplSampling, FrequencyResponseIsRawAndSmoothedAndCountsOnlyWithAStatusBar)
{
    const std::vector<double> frequencies = {100.0, 1000.0, 8000.0};
    MicrophoneResponse near{Point3D(2000.0f, 0.0f, 0.0f), std::vector<float>(3, sentinel)};
    MicrophoneResponse far{Point3D(6000.0f, 0.0f, 0.0f), std::vector<float>(3, sentinel)};
    ProgressTaskList list;
    const QString title = QStringLiteral("Calculating SPL values [frequency response curve]");
    const unsigned id = list.beginTask(title);
    FrequencyResponseSampling loop;
    loop.item = &item;
    loop.statusBar = &list;
    loop.taskId = id;
    loop.counter = &counter;
    loop.frequencies = &frequencies;
    // Two microphones with three frequencies each share one counter and one task, so only the
    // second run completes the task: 3/6, then 6/6.
    loop.total = 6;
    for (MicrophoneResponse* response : {&near, &far}) {
        loop.response = response;
        sampleFrequencyResponse(loop);
        // Levels come from the raw band with smoothing on, unlike the other loops, which use the
        // thread's display frequency and band without smoothing.
        for (size_t i = 0; i < frequencies.size(); ++i)
            EXPECT_EQ(response->values[i],
                      float(thread.splAt(response->point.x / 1000.0, 0.0, 0.0, frequencies[i],
                                         GLModelInterface::bandRaw, true)));
    }
    ProgressTaskList::Task task;
    ASSERT_TRUE(list.task(id, task));
    // The progress reports moved the fraction but left the title given to beginTask in place.
    EXPECT_EQ(task.text, title);
    EXPECT_EQ(task.progress, 1.0);
    EXPECT_EQ(counter, 6);

    // Without a status bar the levels are still calculated, but the counter is left alone and
    // stays at 6.
    loop.statusBar = nullptr;
    near.values.assign(3, sentinel);
    loop.response = &near;
    sampleFrequencyResponse(loop);
    EXPECT_NE(near.values[0], sentinel);
    EXPECT_EQ(counter, 6);
}

TEST_F(SplSampling, AnOutdatedCalculationSkipsItsPointsEntirely)
{
    const int workers = omp_get_max_threads();
    // The worker count is fixed so that several workers compete for the 20 passes; the previous
    // setting is put back at the end, since it would otherwise carry over to later tests.
    omp_set_num_threads(3);
    const std::set<GridCell> cells = {{0, 0}, {2, 2}, {4, 4}, {4, 9}};
    std::vector<float> xs, ys, zs, values;
    item.allowed = 20;
    sampleSurfaceGrid(grid(xs, ys, zs, values, cells));
    // Each point asks once whether the item is outdated, so 20 of the 50 points are done and 30
    // keep the sentinel. Which ones depends on the scheduling, so only the number is checked.
    EXPECT_EQ(std::count(xs.begin(), xs.end(), sentinel), 30);
    for (size_t i = 0; i < xs.size(); ++i) {
        // A skipped slot keeps everything the caller set.
        if (xs[i] == sentinel) {
            EXPECT_TRUE(ys[i] == sentinel && zs[i] == sentinel && values[i] == sentinel) << i;
        }
    }
    EXPECT_EQ(counter, 20);
    // Skipped points are not counted, so the progress cannot pass 20/50 = 0.4 and a stopped
    // calculation never looks finished.
    EXPECT_LT(tasks.highest(), 1.0);
    EXPECT_LE(queried().size(), cells.size());

    // Outdated from the start: no loop asks, reports or writes.
    item.allowed = 0;
    thread.modelInterface()->clearPointCache();
    tasks.reports.clear();
    counter = 0;
    sampleSurfaceGrid(grid(xs, ys, zs, values, cells));
    EXPECT_EQ(std::count(values.begin(), values.end(), sentinel), 50);
    std::vector<float> mapValues;
    sampleSplMap(map({1000.0f}, {0.0f, 500.0f}, mapValues, 2));
    EXPECT_EQ(mapValues, std::vector<float>(2, sentinel));
    const std::vector<float> parameters = {0.5f};
    std::vector<std::pair<float, float>> section(1, {sentinel, sentinel});
    // The end points stay at their defaults, because no point of the section is calculated.
    SurfaceSectionSampling sectionLoop;
    sectionLoop.item = &item;
    sectionLoop.surface = &floor;
    sectionLoop.statusBar = &tasks;
    sectionLoop.counter = &counter;
    sectionLoop.parameters = &parameters;
    sectionLoop.values = &section;
    sampleSurfaceSection(sectionLoop);
    EXPECT_EQ(section[0].first, sentinel);
    const std::vector<Point3D> positions = {Point3D(1.0f, 2.0f, 3.0f)};
    std::map<Point3D, float, PointOrder> results;
    MicrophoneSampling microphones;
    microphones.item = &item;
    microphones.statusBar = &tasks;
    microphones.counter = &counter;
    microphones.results = &results;
    microphones.positions = &positions;
    microphones.total = 1;
    sampleMicrophones(microphones);
    EXPECT_TRUE(results.empty());
    const std::vector<double> frequencies = {1000.0};
    MicrophoneResponse response{Point3D(1.0f, 2.0f, 3.0f), {sentinel}};
    FrequencyResponseSampling curve;
    curve.item = &item;
    curve.statusBar = &tasks;
    curve.counter = &counter;
    curve.response = &response;
    curve.frequencies = &frequencies;
    curve.total = 1;
    sampleFrequencyResponse(curve);
    EXPECT_EQ(response.values[0], sentinel);
    EXPECT_EQ(counter, 0);
    EXPECT_TRUE(tasks.reports.empty());
    EXPECT_TRUE(queried().empty());
    omp_set_num_threads(workers);
}

TEST_F(SplSampling, ValuesDoNotDependOnTheNumberOfWorkers)
{
    std::vector<float> distances, heights;
    for (int d = 0; d < 40; ++d)
        distances.push_back(500.0f + 250.0f * float(d));
    for (int h = 0; h < 9; ++h)
        heights.push_back(300.0f * float(h));
    const std::set<GridCell> cells = {{0, 1}, {1, 1}, {3, 7}, {4, 0}};
    std::vector<float> maps[2];
    std::vector<float> grids[2];
    const int before = omp_get_max_threads();
    const int workers[2] = {1, 8};
    for (int run = 0; run < 2; ++run) {
        omp_set_num_threads(workers[run]);
        // Clearing the cache forces the run with eight workers to calculate its own levels instead
        // of reading back those of the single worker.
        thread.modelInterface()->clearPointCache();
        SplMapSampling loop = map(distances, heights, maps[run], 9);
        loop.originX = 250.0f;
        sampleSplMap(loop);
        std::vector<float> xs, ys, zs;
        sampleSurfaceGrid(grid(xs, ys, zs, grids[run], cells));
    }
    // Restored before the first ASSERT, because a fatal failure returns from the test at once and
    // would leave the changed setting behind.
    omp_set_num_threads(before);
    ASSERT_EQ(maps[0].size(), maps[1].size());
    // Compares the bytes, which is stricter than comparing floats: it tells 0 from -0 and accepts
    // NaN only with the same bits.
    EXPECT_EQ(std::memcmp(maps[0].data(), maps[1].data(), maps[0].size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(grids[0].data(), grids[1].data(), grids[0].size() * sizeof(float)), 0);
}

TEST_F(SplSampling, SplMapsForkedAtOnceReportOneAtATime)
{
    std::vector<float> distances, heights;
    for (int d = 0; d < 30; ++d)
        distances.push_back(1000.0f + 100.0f * float(d));
    for (int h = 0; h < 10; ++h)
        heights.push_back(200.0f * float(h));
    std::vector<float> firstValues, secondValues;
    // The second map needs its own counter; on a shared one the counts would mix and neither map
    // would end at 300/300. The status bar stays shared, since overlapping reports there are what
    // the test looks for.
    SamplingCounter second{0};
    SplMapSampling firstLoop = map(distances, heights, firstValues, 10);
    SplMapSampling secondLoop = map(distances, heights, secondValues, 10);
    secondLoop.item = &other;
    secondLoop.counter = &second;
    secondLoop.originY = 500.0f;
    std::thread one([&] {
        // The OpenMP worker count belongs to the thread that sets it, so each of the two threads
        // must set it itself; a call in the test's own thread would not reach them.
        omp_set_num_threads(4);
        sampleSplMap(firstLoop);
    });
    std::thread two([&] {
        omp_set_num_threads(4);
        sampleSplMap(secondLoop);
    });
    one.join();
    two.join();
    EXPECT_FALSE(tasks.overlapped);
    // Each of the four workers of a map reports its 75 points as one batch.
    EXPECT_LE(tasks.reports.size(), 8u);
    // Counting and reporting happen as one step within a map, so exactly one report of each map
    // carries its full count.
    EXPECT_EQ(std::count_if(tasks.reports.begin(), tasks.reports.end(),
                            [](const RecordingTasks::Report& report) {
                                return report.text == QStringLiteral("Calculating SPL values for 'SPL Map' (300/300)");
                            }),
              2);
    EXPECT_EQ(counter, 300);
    EXPECT_EQ(second, 300);
}

// A worker counts and reports every 256 points and what is left when its share
// ends, so the reports of one loop rise to the full count; the microphone entries
// come with the batches.
TEST_F(SplSampling, ProgressComesInBatchesOfAFewHundredPoints)
{
    std::vector<float> distances, heights;
    for (int d = 0; d < 100; ++d)
        distances.push_back(1000.0f + 50.0f * float(d));
    for (int h = 0; h < 10; ++h)
        heights.push_back(200.0f * float(h));
    const int before = omp_get_max_threads();
    // Cuts the running count out of the report text: from "(256/1000)" the first section leaves
    // "256/1000)" and the second "256".
    const auto counts = [this] {
        std::vector<int> read;
        for (const RecordingTasks::Report& report : tasks.reports) {
            const QString text = report.text.section(QLatin1Char('('), 1).section(QLatin1Char('/'), 0, 0);
            read.push_back(text.toInt());
        }
        return read;
    };

    omp_set_num_threads(1);
    std::vector<float> values;
    sampleSplMap(map(distances, heights, values, 10));
    // One worker has all 1000 points: three full batches of 256 make 768, and the remaining 232
    // are reported when its share ends.
    EXPECT_EQ(counts(), (std::vector<int>{256, 512, 768, 1000}));
    EXPECT_EQ(tasks.reports.back().progress, 1.0);

#ifndef __SANITIZE_THREAD__
    tasks.reports.clear();
    counter = 0;
    // Four workers get 250 points each, which stays below a batch of 256, so each reports once.
    // The counts must rise in report order and end at 1000.
    omp_set_num_threads(4);
    sampleSplMap(map(distances, heights, values, 10));
    const std::vector<int> four = counts();
    ASSERT_EQ(four.size(), 4u);
    EXPECT_TRUE(std::is_sorted(four.begin(), four.end()));
    EXPECT_EQ(four.back(), 1000);
#endif

    std::vector<Point3D> positions;
    // The modulo gives 300 different positions, each appearing twice, 300 places apart. Two
    // workers may therefore store the same entry, yet all 600 are counted and 300 entries remain.
    for (int i = 0; i < 600; ++i)
        positions.push_back(Point3D(2000.0f + 10.0f * float(i % 300), 0.0f, 1200.0f));
    std::map<Point3D, float, PointOrder> results;
    tasks.reports.clear();
    counter = 0;
    omp_set_num_threads(3);
    sampleMicrophones(microphones(positions, results, 600));
    EXPECT_EQ(counter, 600);
    ASSERT_EQ(results.size(), 300u);
    for (const Point3D& p : positions)
        EXPECT_EQ(results.at(p), displayLevel(p));
    // Every report reads the count before its batch.
    for (const RecordingTasks::Report& report : tasks.reports)
        EXPECT_LT(report.progress, 1.0);
    omp_set_num_threads(before);
}

TEST_F(SplSampling, BadCountsAndGeometryGiveEmptyLoopsOrZeros)
{
    const std::set<GridCell> cells = {{0, 0}, {1, 1}};
    // Each case breaks one aspect of an otherwise valid grid. Counts that do not fit the buffers,
    // or an item without an owner, stop the loop before it writes; geometry that is zero or not
    // finite lets it run and store 0. Six rows, for instance, would need 60 slots where there are
    // 50.
    const struct {
        const char* name;
        std::function<void(SurfaceGridSampling&)> spoil;
        float stored; // sentinel: the loop did nothing
    } cases[] = {
        {"no columns", [](SurfaceGridSampling& l) { l.columns = 0; }, sentinel},
        {"negative rows", [](SurfaceGridSampling& l) { l.rows = -3; }, sentinel},
        {"rows past the values", [](SurfaceGridSampling& l) { l.rows = 6; }, sentinel},
        {"stride below columns", [](SurfaceGridSampling& l) { l.stride = 9; }, sentinel},
        {"count overflowing", [](SurfaceGridSampling& l) { l.columns = l.rows = 1 << 20; }, sentinel},
        {"no owner", [this](SurfaceGridSampling& l) { l.item = &unregistered; }, sentinel},
        {"zero step", [](SurfaceGridSampling& l) { l.step = 0.0f; }, 0.0f},
        {"zero column extent", [](SurfaceGridSampling& l) { l.columnExtent = 0.0f; }, 0.0f},
        {"zero row extent", [](SurfaceGridSampling& l) { l.rowExtent = 0.0f; }, 0.0f},
        {"corner no number", [](SurfaceGridSampling& l) { l.corners.setCorner(2, {notANumber, 0.0f, 0.0f}); },
         0.0f},
        {"infinite step", [](SurfaceGridSampling& l) { l.step = std::numeric_limits<float>::infinity(); }, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> xs, ys, zs, values;
        SurfaceGridSampling loop = grid(xs, ys, zs, values, cells);
        c.spoil(loop);
        sampleSurfaceGrid(loop);
        // Indices 0 and 11 are the cells {0, 0} and {1, 1}, the only two in the set. Points
        // outside the set get 0 anyway, so a 0 proves something about the geometry only here.
        EXPECT_EQ(values[0], c.stored);
        EXPECT_EQ(values[11], c.stored);
        EXPECT_TRUE(queried().empty());
    }

    std::vector<float> mapValues;
    const std::vector<float> twoDistances = {1000.0f, 2000.0f};
    const std::vector<float> oneHeight = {0.0f};
    SplMapSampling map3 = map(twoDistances, oneHeight, mapValues, 1);
    // Three distances need three slots but the buffer has two, so nothing is written, not even the
    // two that would fit. A height count of 0 is refused in the same way.
    map3.distanceCount = 3;
    sampleSplMap(map3);
    map3.distanceCount = 2;
    map3.heightCount = 0;
    sampleSplMap(map3);
    EXPECT_EQ(mapValues, std::vector<float>(2, sentinel));
    const std::vector<float> distances = {notANumber};
    const std::vector<float> heights = {0.0f};
    // A distance that is no number stores 0 without asking the bridge. That differs from a valid
    // point whose queried level is NaN, which the map keeps.
    sampleSplMap(map(distances, heights, mapValues, 1));
    EXPECT_EQ(mapValues[0], 0.0f);
    EXPECT_TRUE(queried().empty());

    // Without a total the fraction stays 0; a position with no number has no entry.
    const std::vector<Point3D> positions = {Point3D(notANumber, 0.0f, 0.0f)};
    std::map<Point3D, float, PointOrder> results;
    tasks.reports.clear();
    counter = 0;
    // A total of 0 must not be divided by: the progress is reported as 0. The unusable position is
    // still counted and reported, it just leaves no entry.
    sampleMicrophones(microphones(positions, results, 0));
    EXPECT_TRUE(results.empty());
    ASSERT_EQ(tasks.reports.size(), 1u);
    EXPECT_EQ(tasks.reports[0].progress, 0.0);

    const std::vector<double> frequencies = {100.0, 1000.0};
    // One slot for two frequencies: the loop leaves the list untouched instead of filling the part
    // that fits.
    MicrophoneResponse shortList{Point3D(1.0f, 0.0f, 0.0f), {sentinel}};
    FrequencyResponseSampling curve;
    curve.item = &item;
    curve.counter = &counter;
    curve.response = &shortList;
    curve.frequencies = &frequencies;
    sampleFrequencyResponse(curve);
    EXPECT_EQ(shortList.values[0], sentinel);
}

// An SPL map item as the design view will have it: its calculation opens a task,
// forks the map loop on the worker and hands the values over when they are current.
class MapItem : public SplCalcItem
{
public:
    MapItem(ProgressTaskList& tasks, testing::RecordingListener& journal)
        : SplCalcItem(orderSplMap)
        , tasks(tasks)
        , journal(journal)
    {
    }
    ~MapItem() override { unregister(); }

    void invalidate() override {}
    // The counter can be local because the loop is done with it when sampleSplMap returns. The
    // result is false if the item became outdated meanwhile, as the values may then have gaps that
    // still hold the sentinel.
    bool calculate() override
    {
        SamplingCounter counter{0};
        values.assign(distances.size() * heights.size(), sentinel);
        taskId = tasks.beginTask(QStringLiteral("Calculating SPL values for 'SPL Map'"));
        SplMapSampling loop;
        loop.item = this;
        loop.statusBar = &tasks;
        loop.taskId = taskId;
        loop.counter = &counter;
        loop.fixedY = 0.0f;
        loop.heightCount = int(heights.size());
        loop.distanceCount = int(distances.size());
        loop.distances = &distances;
        loop.heights = &heights;
        loop.values = &values;
        loop.stride = int(heights.size());
        sampleSplMap(loop);
        return !needsRecalculation();
    }
    void publishResults() override
    {
        // The copy must come before the journal entry: the test waits for that entry and reads
        // published right after it.
        published = values;
        journal.add("publish");
    }
    bool getSplRange(float&, float&) override { return false; }
    void applyResults() override {}

    const std::vector<float> distances = {4000.0f, 8000.0f, 16000.0f};
    const std::vector<float> heights = {0.0f, 1700.0f};
    std::vector<float> values;
    std::vector<float> published;
    unsigned taskId = 0;

private:
    ProgressTaskList& tasks;
    testing::RecordingListener& journal;
};

TEST(SplSamplingRoad, TheWorkerForksTheMapOverTheEngineModelOfTheDocument)
{
    testing::SyntheticProducts::instance();
    Model model;
    testing::addArray(model, "Main", "SYNTH", 2);
    // The task list and journal are declared before the thread and the item, so they are destroyed
    // last; the item holds references to both and the worker uses them.
    ProgressTaskList tasks;
    testing::RecordingListener journal;
    SplCalcThread thread(&model, false, nullptr);
    MapItem item(tasks, journal);
    thread.addItem(&item);
    // Called directly in place of a timer tick, so the calculation starts without an event loop.
    // The wait that follows blocks until the values have been published.
    thread.timerEvent(nullptr);
    journal.waitForCount("publish", 1);

    ASSERT_EQ(item.published.size(), 6u);
    for (size_t di = 0; di < item.distances.size(); ++di) {
        for (size_t hi = 0; hi < item.heights.size(); ++hi) {
            // Two heights per distance, so the index is di * 2 + hi; indices 0 and 4 are the
            // nearest and the farthest distance at height 0.
            const float level = item.published[di * 2 + hi];
            EXPECT_TRUE(std::isfinite(level));
            EXPECT_EQ(level, float(thread.splAt(item.distances[di] / 1000.0, 0.0, item.heights[hi] / 1000.0,
                                                thread.displayFrequency, thread.displayBandType, false)));
        }
    }
    // Farther is quieter.
    EXPECT_GT(item.published[0], item.published[4]);
    ProgressTaskList::Task task;
    ASSERT_TRUE(tasks.task(item.taskId, task));
    EXPECT_EQ(task.text, QStringLiteral("Calculating SPL values for 'SPL Map' (6/6)"));
    EXPECT_EQ(task.progress, 1.0);
}

TEST(ProgressTaskListTest, KeepsTheLatestOfEachOpenTask)
{
    ProgressTaskList list;
    const unsigned first = list.beginTask(QStringLiteral("first"));
    const unsigned second = list.beginTask(QStringLiteral("second"));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    list.updateTask(first, QStringLiteral("first (1/2)"), 0.5);
    // An empty text changes only the progress and keeps the text the task had, which lets a loop
    // report without knowing the title.
    list.updateTask(second, QString(), 0.25);
    // An id that was not handed out is ignored and does not create a task, as the lookup of 9
    // below shows.
    list.updateTask(9, QStringLiteral("nobody"), 1.0);
    ProgressTaskList::Task task;
    ASSERT_TRUE(list.task(first, task));
    EXPECT_EQ(task.text, QStringLiteral("first (1/2)"));
    EXPECT_EQ(task.progress, 0.5);
    ASSERT_TRUE(list.task(second, task));
    EXPECT_EQ(task.text, QStringLiteral("second"));
    EXPECT_EQ(task.progress, 0.25);
    list.endTask(first);
    EXPECT_FALSE(list.task(first, task));
    EXPECT_FALSE(list.task(9, task));
    // Ids are not reused: the first task has ended, yet the next one gets 3, so a late report for
    // an ended task cannot reach a newer one.
    EXPECT_EQ(list.beginTask(QStringLiteral("third")), 3u);
}

} // namespace
} // namespace zok
