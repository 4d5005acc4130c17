#include "acoustics/calc/SplSampling.h"

#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/SplCalcItem.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/ProgressTasks.h"
#include "model/QuadSurface.h"

#include <QCoreApplication>

#include <climits>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace zok {

namespace {

// Named critical sections as plain mutexes: GCC gives a named critical
// less storage than some OpenMP runtimes write into it.
std::mutex splSamplingA;
std::mutex splSamplingB;
std::mutex splSamplingC;
std::mutex splSamplingD;

constexpr float millimetresPerMetre = 1000.0f;
constexpr float rotationThreshold = 0.001f;

QString itemText(const char* text)
{
    return QCoreApplication::translate("DesignViewItem", text);
}

double fractionOf(int count, long long total)
{
    return total > 0 ? double(count) / double(total) : 0.0;
}

void report(ProgressTasks* statusBar, unsigned taskId, const QString& text, double fraction)
{
    if (statusBar)
        statusBar->updateTask(taskId, text, fraction);
}

QString countText(const QString& pattern, int count, long long total)
{
    return pattern.arg(QString::number(count), QString::number(total));
}

// In one pass, so that a name holding a marker stays as it is.
QString namedCountText(const QString& pattern, const QString& name, int count, long long total)
{
    return pattern.arg(name, QString::number(count), QString::number(total));
}

// The owner thread of a loop's item, or null when there is nothing to ask.
SplCalcThread* ownerOf(SplCalcItem* item)
{
    return item ? item->owner() : nullptr;
}

float levelAt(SplCalcThread& thread, const Point3D& point, double frequency, int bandType, bool smooth)
{
    if (!isFinitePoint(point))
        return 0.0f;
    return float(thread.splAt(double(point.x) / millimetresPerMetre, double(point.y) / millimetresPerMetre,
                              double(point.z) / millimetresPerMetre, frequency, bandType, smooth));
}

float displayLevelAt(SplCalcThread& thread, const Point3D& point)
{
    return levelAt(thread, point, thread.displayFrequency.load(), thread.displayBandType.load(), false);
}

Point3D atEarHeight(const Surface& surface, Point3D point)
{
    if (surface.isAudience())
        if (const auto* quad = dynamic_cast<const QuadSurface*>(&surface))
            point.z += float(quad->earHeight());
    return point;
}

float numberOrZero(float value)
{
    return std::isnan(value) ? 0.0f : value;
}

bool positiveFinite(float value)
{
    return std::isfinite(value) && value > 0.0f;
}

// Whether a grid of first x second values, second-fastest with the stride, fits
// the list; the counts are positive.
bool gridFits(const std::vector<float>& values, int first, int second, int stride)
{
    return stride >= second && (long long)(first - 1) * stride + second <= (long long)values.size();
}

// Finished points reach the shared counter in batches of this many per worker,
// and each batch is reported: often enough for a status bar, seldom enough that
// the workers do not meet at every point.
constexpr int progressBatch = 256;

// The finished points of one worker not yet counted. A batch is added to the
// counter and reported by the given call, which runs in the loop's named critical
// section, so that the reports of loops of one name, even those of other items,
// come one at a time and each loop's in the order of its counts. What is left is
// counted when the worker leaves its share.
template <class Report>
class BatchedProgress
{
public:
    BatchedProgress(SamplingCounter& counter, Report report)
        : counter_(counter)
        , report_(report)
    {
    }
    ~BatchedProgress() { flush(); }
    BatchedProgress(const BatchedProgress&) = delete;
    BatchedProgress& operator=(const BatchedProgress&) = delete;

    void finished()
    {
        if (++pending_ == progressBatch)
            flush();
    }

private:
    void flush()
    {
        if (pending_ == 0)
            return;
        report_(counter_, pending_);
        pending_ = 0;
    }

    SamplingCounter& counter_;
    Report report_;
    int pending_ = 0;
};

template <class Report>
BatchedProgress<Report> batchedProgress(SamplingCounter& counter, Report report)
{
    return BatchedProgress<Report>(counter, report);
}

// Shares the points below n out over the workers: each computes its points by the
// given call, unless the item went out of date, and counts them in batches.
template <class Report, class Compute>
void sharePoints(long long n, SplCalcItem& item, SamplingCounter& counter, Report report, Compute compute)
{
#pragma omp parallel
    {
        auto progress = batchedProgress(counter, report);
#pragma omp for schedule(static)
        for (long long i = 0; i < n; ++i) {
            if (item.needsRecalculation())
                continue;
            compute(i);
            progress.finished();
        }
    }
}

// The batch report of the two surface loops: the pattern names the surface and
// the count.
auto surfaceReport(ProgressTasks* statusBar, unsigned taskId, const QString& pattern, const QString& name, long long n)
{
    return [=](SamplingCounter& counter, int batch) {
        {
            const std::lock_guard<std::mutex> held(splSamplingA);
            const int count = counter += batch;
            report(statusBar, taskId, pattern.isEmpty() ? QString() : namedCountText(pattern, name, count, n),
                   fractionOf(count, n));
        }
    };
}

} // namespace

SampledSurface sampledSurface(const Surface& surface)
{
    return {surface.name(), atEarHeight(surface, Point3D()).z};
}

void sampleSurfaceGrid(const SurfaceGridSampling& loop)
{
    SplCalcThread* thread = ownerOf(loop.item);
    if (!thread || (!loop.surface && !loop.sampled) || !loop.counter || !loop.x || !loop.y || !loop.z || !loop.values)
        return;
    if (loop.columns <= 0 || loop.rows <= 0)
        return;
    const long long n = (long long)loop.columns * loop.rows;
    if (n > INT_MAX || (long long)loop.x->size() < n || (long long)loop.y->size() < n ||
        (long long)loop.z->size() < n || !gridFits(*loop.values, loop.rows, loop.columns, loop.stride))
        return;
    const Plane3D& c = loop.corners;
    const bool geometry = isFinitePoint(c.corner(0)) && isFinitePoint(c.corner(1)) && isFinitePoint(c.corner(2)) &&
                          isFinitePoint(c.corner(3)) && positiveFinite(loop.step) &&
                          positiveFinite(loop.columnExtent) && positiveFinite(loop.rowExtent);
    const QString pattern = itemText("Calculating SPL values for '%1' (%2/%3)");
    const SampledSurface read = loop.sampled ? *loop.sampled : sampledSurface(*loop.surface);
    const QString& name = read.name;

    sharePoints(n, *loop.item, *loop.counter, surfaceReport(loop.statusBar, loop.taskId, pattern, name, n),
                [&](long long i) {
                    const int row = int(i / loop.columns);
                    const int column = int(i % loop.columns);
                    Point3D point;
                    if (geometry) {
                        const float u = float(row - loop.border) * loop.step / loop.rowExtent;
                        const float w = float(column - loop.border) * loop.step / loop.columnExtent;
                        const Point3D left = c.corner(0) + (c.corner(3) - c.corner(0)) * u;
                        const Point3D right = c.corner(1) + (c.corner(2) - c.corner(1)) * u;
                        point = left + (right - left) * w;
                    }
                    (*loop.x)[size_t(i)] = point.x;
                    (*loop.y)[size_t(i)] = point.y;
                    (*loop.z)[size_t(i)] = point.z;
                    float& value = (*loop.values)[size_t(row) * size_t(loop.stride) + size_t(column)];
                    if (!geometry || (loop.cells && !loop.cells->count(GridCell(row, column))))
                        value = 0.0f;
                    else
                        value = displayLevelAt(*thread, point + Point3D(0.0f, 0.0f, read.earHeight));
                });
}

void sampleSurfaceSection(const SurfaceSectionSampling& loop)
{
    SplCalcThread* thread = ownerOf(loop.item);
    if (!thread || !loop.surface || !loop.counter || !loop.parameters || !loop.values)
        return;
    const long long n = (long long)loop.parameters->size();
    if (n == 0 || n > INT_MAX || (long long)loop.values->size() < n)
        return;
    const QString pattern =
        loop.countInText ? itemText("Calculating SPL values for side of '%1' (%2/%3)") : QString();
    const QString name = loop.surface->name();

    sharePoints(n, *loop.item, *loop.counter, surfaceReport(loop.statusBar, loop.taskId, pattern, name, n),
                [&](long long i) {
                    const float t = (*loop.parameters)[size_t(i)];
                    const Point3D point = loop.p0 + (loop.p1 - loop.p0) * t;
                    const float value = displayLevelAt(*thread, atEarHeight(*loop.surface, point));
                    (*loop.values)[size_t(i)] = {t, numberOrZero(value)};
                });
}

bool splMapRotated(int viewMode, float sectionAngle)
{
    return viewMode == sliceViewMode && std::fabs(sectionAngle) > rotationThreshold;
}

void sampleSplMap(const SplMapSampling& loop)
{
    SplCalcThread* thread = ownerOf(loop.item);
    if (!thread || !loop.counter || !loop.distances || !loop.heights || !loop.values)
        return;
    if (loop.heightCount <= 0 || loop.distanceCount <= 0)
        return;
    const long long n = (long long)loop.heightCount * loop.distanceCount;
    if (n > INT_MAX || (long long)loop.distances->size() < loop.distanceCount ||
        (long long)loop.heights->size() < loop.heightCount ||
        !gridFits(*loop.values, loop.distanceCount, loop.heightCount, loop.stride))
        return;
    const QString pattern = itemText("Calculating SPL values for 'SPL Map' (%1/%2)");

    const auto splMapReport = [&](SamplingCounter& counter, int batch) {
        {
            const std::lock_guard<std::mutex> held(splSamplingB);
            const int count = counter += batch;
            report(loop.statusBar, loop.taskId, countText(pattern, count, n), fractionOf(count, n));
        }
    };
    sharePoints(n, *loop.item, *loop.counter, splMapReport, [&](long long i) {
        const int di = int(i / loop.heightCount);
        const int hi = int(i % loop.heightCount);
        const float d = (*loop.distances)[size_t(di)];
        const Point3D point(loop.rotated ? loop.originX + d * loop.cosAngle : loop.originX + d,
                            loop.rotated ? loop.originY + d * loop.sinAngle : loop.fixedY, (*loop.heights)[size_t(hi)]);
        (*loop.values)[size_t(di) * size_t(loop.stride) + size_t(hi)] = displayLevelAt(*thread, point);
    });
}

void sampleMicrophones(const MicrophoneSampling& loop)
{
    SplCalcThread* thread = ownerOf(loop.item);
    if (!thread || !loop.counter || !loop.results || !loop.positions)
        return;
    const long long n = (long long)loop.positions->size();
    if (n == 0 || n > INT_MAX)
        return;

#pragma omp parallel
    {
        // Each worker keeps its entries and hands them to the map with its last
        // batch; a report shows the count before its batch.
        std::vector<std::pair<Point3D, float>> staged;
        auto progress = batchedProgress(*loop.counter, [&](SamplingCounter& counter, int batch) {
            {
                const std::lock_guard<std::mutex> held(splSamplingC);
                const int count = counter.fetch_add(batch);
                report(loop.statusBar, loop.taskId, countText(loop.text, count, loop.total),
                       fractionOf(count, loop.total));
                for (const auto& entry : staged)
                    (*loop.results)[entry.first] = entry.second;
                staged.clear();
            }
        });
#pragma omp for schedule(static)
        for (long long i = 0; i < n; ++i) {
            if (loop.item->needsRecalculation())
                continue;
            const Point3D& point = (*loop.positions)[size_t(i)];
            const float value = numberOrZero(displayLevelAt(*thread, point));
            // A coordinate that is no number has no place in the map's order.
            if (!std::isnan(point.x) && !std::isnan(point.y) && !std::isnan(point.z))
                staged.emplace_back(point, value);
            progress.finished();
        }
    }
}

void sampleFrequencyResponse(const FrequencyResponseSampling& loop)
{
    SplCalcThread* thread = ownerOf(loop.item);
    if (!thread || !loop.counter || !loop.response || !loop.frequencies)
        return;
    const long long n = (long long)loop.frequencies->size();
    if (n == 0 || n > INT_MAX || (long long)loop.response->values.size() < n)
        return;
    const Point3D point = loop.response->point;

#pragma omp parallel
    {
        auto progress = batchedProgress(*loop.counter, [&](SamplingCounter& counter, int batch) {
            {
                const std::lock_guard<std::mutex> held(splSamplingD);
                const int count = counter += batch;
                loop.statusBar->updateTask(loop.taskId, QString(), fractionOf(count, loop.total));
            }
        });
#pragma omp for schedule(static)
        for (long long i = 0; i < n; ++i) {
            if (loop.item->needsRecalculation())
                continue;
            loop.response->values[size_t(i)] =
                levelAt(*thread, point, (*loop.frequencies)[size_t(i)], GLModelInterface::bandRaw, loop.smooth);
            if (loop.statusBar)
                progress.finished();
        }
    }
}

} // namespace zok
