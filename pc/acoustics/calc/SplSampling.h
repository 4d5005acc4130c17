#pragma once

#include "core/Plane3D.h"
#include "core/Point3D.h"

#include <QString>

#include <atomic>
#include <map>
#include <set>
#include <utility>
#include <vector>

class ProgressTasks;

namespace zok {

class SplCalcItem;
class Surface;

// The parallel loops with which the SPL items sample the predicted level: each
// shares its indexes out statically over the OpenMP team of the calling thread and
// asks the item's owner thread for the SPL at every point (millimetres here, metres
// to the engine). Before every point a loop asks the item whether its calculation
// is outdated and then leaves that point alone entirely, so an outdated
// calculation runs out quickly and its caller discards what it got. A loop whose
// counts are not positive, whose item has no owner thread or whose outputs cannot
// hold its range does nothing; a point with a coordinate that is no number is not
// asked for and gets 0.
//
// Shared among the workers are only the progress counter and the microphone map.
// A worker adds its finished points to the counter a few hundred at a time, and
// the rest when it leaves its share, and reports each such batch: with the count
// after it (the last report reads the whole count), in the microphone loop with
// the count before it. The microphone loop's worker hands the map its entries with
// each batch. Both happen under a named critical section that also excludes the
// loops of the same name forked by other items at the same time.

// Finished points of one calculation; read by the progress texts while other
// workers count.
using SamplingCounter = std::atomic<int>;

// (row, column) of a surface's grid.
using GridCell = std::pair<int, int>;

// Orders points by x, then y, then z; points are the same key only when equal.
struct PointOrder
{
    bool operator()(const Point3D& a, const Point3D& b) const
    {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.z < b.z;
    }
};

// What a grid's sampling reads of its surface, copied on the GUI thread: the name for
// the progress texts and the height above the surface at which the levels are
// taken (an audience floor's ear height, else 0).
struct SampledSurface
{
    QString name;
    float earHeight = 0.0f;
};
SampledSurface sampledSurface(const Surface& surface);

// The grid of a surface seen from above: columns x rows points between the
// surface's corners (c0 to c1 along the columns, c0 to c3 along the rows), one step
// apart; with a border of 1 the grid starts one step outside the surface.
struct SurfaceGridSampling
{
    SplCalcItem* item = nullptr;
    // The surface itself, or what is read of it.
    const Surface* surface = nullptr;
    const SampledSurface* sampled = nullptr;
    ProgressTasks* statusBar = nullptr;
    unsigned taskId = 0;
    SamplingCounter* counter = nullptr;
    Plane3D corners;
    // The cells whose level is wanted; every other cell gets 0 without a query.
    // Null asks for every cell.
    const std::set<GridCell>* cells = nullptr;
    int columns = 0;
    int rows = 0;
    int border = 0;
    float step = 0.0f;
    float columnExtent = 0.0f;
    float rowExtent = 0.0f;
    // One entry per index (row x columns + column): the surface's own point,
    // without the ear height.
    std::vector<float>* x = nullptr;
    std::vector<float>* y = nullptr;
    std::vector<float>* z = nullptr;
    // The level of (row, column) at row x stride + column.
    std::vector<float>* values = nullptr;
    int stride = 0;
};
void sampleSurfaceGrid(const SurfaceGridSampling& loop);

// The line where a surface crosses a view's section plane: the segment p0 to p1 at
// the parameters 0 to 1.
struct SurfaceSectionSampling
{
    SplCalcItem* item = nullptr;
    const Surface* surface = nullptr;
    ProgressTasks* statusBar = nullptr;
    unsigned taskId = 0;
    SamplingCounter* counter = nullptr;
    const std::vector<float>* parameters = nullptr;
    Point3D p0;
    Point3D p1;
    // Entry i becomes {parameter i, level}; a level that is no number becomes 0.
    std::vector<std::pair<float, float>>* values = nullptr;
    // Else the task keeps its own text and only its progress moves.
    bool countInText = true;
};
void sampleSurfaceSection(const SurfaceSectionSampling& loop);

// The vertical SPL map plane: distances along the section line from its origin,
// turned by the section angle when rotated (else along x at the fixed y), times
// heights.
struct SplMapSampling
{
    SplCalcItem* item = nullptr;
    ProgressTasks* statusBar = nullptr;
    unsigned taskId = 0;
    SamplingCounter* counter = nullptr;
    float sinAngle = 0.0f;
    float cosAngle = 1.0f;
    bool rotated = false;
    float fixedY = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    int heightCount = 0;
    int distanceCount = 0;
    const std::vector<float>* distances = nullptr;
    const std::vector<float>* heights = nullptr;
    // The level of distance di and height hi at di x stride + hi.
    std::vector<float>* values = nullptr;
    int stride = 0;
};
void sampleSplMap(const SplMapSampling& loop);
// Whether an SPL map in the view mode is turned by the section angle: only in the
// slice view, and only when the angle lies more than 0.001 rad away from 0.
bool splMapRotated(int viewMode, float sectionAngle);
// The design view's mode that shows the section plane turned.
constexpr int sliceViewMode = 3;

// The microphones: one map entry per distinct position, a level that is no number
// becoming 0. text holds %1 (the points finished before this one) and %2 (total).
struct MicrophoneSampling
{
    SplCalcItem* item = nullptr;
    ProgressTasks* statusBar = nullptr;
    unsigned taskId = 0;
    QString text;
    SamplingCounter* counter = nullptr;
    std::map<Point3D, float, PointOrder>* results = nullptr;
    const std::vector<Point3D>* positions = nullptr;
    int total = 0;
};
void sampleMicrophones(const MicrophoneSampling& loop);

// One microphone's frequency response: its point and one level per frequency.
struct MicrophoneResponse
{
    Point3D point;
    std::vector<float> values;
};

// The frequency response of one microphone at the item's frequencies, single
// frequencies with smoothing as asked. Progress is counted and reported only with
// a status bar, with an empty text, so the task's own text stays; the counter and
// total span all microphones of one calculation.
struct FrequencyResponseSampling
{
    SplCalcItem* item = nullptr;
    ProgressTasks* statusBar = nullptr;
    unsigned taskId = 0;
    SamplingCounter* counter = nullptr;
    MicrophoneResponse* response = nullptr;
    const std::vector<double>* frequencies = nullptr;
    int total = 0;
    bool smooth = true;
};
void sampleFrequencyResponse(const FrequencyResponseSampling& loop);

} // namespace zok
