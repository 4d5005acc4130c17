// Recognition of an array from the neighbours its modules report: a walk over the
// links that places each module once, growing the grid as the modules spread.

#include "network/SelfRecognizedArray.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteNeighbor.h"

#include <QtMath>

#include <array>
#include <cmath>
#include <set>

namespace zok {

namespace {

constexpr int lastPosition = DantePositionBottom2;
// The order in which a module's neighbours are followed.
constexpr std::array<int, 8> visitingOrder = {DantePositionTop,   DantePositionTop2,  DantePositionLeft,
                                              DantePositionRight, DantePositionFront, DantePositionBack,
                                              DantePositionBottom, DantePositionBottom2};

struct Offset
{
    int x = 0;
    int y = 0;
    int z = 0;
};

int roundedHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

// Where the neighbour at the position stands from a module facing at angle.
Offset offsetOf(int position, int angle)
{
    const double radians = qDegreesToRadians(double(angle));
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    switch (position) {
    case DantePositionTop:
    case DantePositionTop2:
        return {0, 0, -1};
    case DantePositionBottom:
    case DantePositionBottom2:
        return {0, 0, 1};
    case DantePositionLeft:
        return {roundedHalfUp(-s), roundedHalfUp(-c), 0};
    case DantePositionRight:
        return {roundedHalfUp(s), roundedHalfUp(c), 0};
    case DantePositionFront:
        return {roundedHalfUp(-c), roundedHalfUp(s), 0};
    case DantePositionBack:
        return {roundedHalfUp(c), roundedHalfUp(-s), 0};
    default:
        return {};
    }
}

// The turn of a neighbour reported at theirs by a module that reports it at own;
// 0 for the pairs not listed (top with bottom, left with right, front with back).
int relativeAngle(int own, int theirs)
{
    struct Pair
    {
        int own;
        int theirs;
        int angle;
    };
    static const Pair table[] = {
        {DantePositionTop, DantePositionBottom2, 90},    {DantePositionBottom, DantePositionTop2, 180},
        {DantePositionLeft, DantePositionLeft, 180},     {DantePositionLeft, DantePositionFront, 90},
        {DantePositionLeft, DantePositionBack, 270},     {DantePositionRight, DantePositionRight, 180},
        {DantePositionRight, DantePositionFront, 270},   {DantePositionRight, DantePositionBack, 90},
        {DantePositionFront, DantePositionLeft, 270},    {DantePositionFront, DantePositionRight, 90},
        {DantePositionFront, DantePositionFront, 180},   {DantePositionBack, DantePositionLeft, 90},
        {DantePositionBack, DantePositionRight, 270},    {DantePositionBack, DantePositionBack, 180},
        {DantePositionTop2, DantePositionBottom, 180},   {DantePositionTop2, DantePositionBottom2, 270},
        {DantePositionBottom2, DantePositionTop, 270},   {DantePositionBottom2, DantePositionTop2, 90},
    };
    for (const Pair& pair : table)
        if (pair.own == own && pair.theirs == theirs)
            return pair.angle;
    return 0;
}

// The last position at which the device reports the other one; -1 when at none.
int reportedPosition(const DanteDevice& device, const DanteDevice& other)
{
    if (other.id().isEmpty())
        return -1;
    int found = -1;
    for (int position = DantePositionUnknown; position <= lastPosition; ++position)
        if (device.neighbor(position).neighbor == other.id())
            found = position;
    return found;
}

// A link to another product does not extend an array of the governor loudspeakers.
bool linksAnotherProduct(const DanteDevice& device, const DanteDevice& neighbour)
{
    const DanteDeviceSpecifics* own = device.specifics();
    const DanteDeviceSpecifics* theirs = neighbour.specifics();
    return own && theirs && dynamic_cast<const DanteDeviceSpecificsYub*>(own)
        && own->productName() != theirs->productName();
}

} // namespace

// The modules placed so far: each one is placed once.
struct SelfRecognizedArray::Walk
{
    const DanteManager* manager = nullptr;
    std::set<const DanteDevice*> placed;
};

int neighbourOrientation(const DanteDevice* device, int angle, const DanteDevice* neighbour)
{
    if (!device || !neighbour)
        return 0;
    const int own = reportedPosition(*device, *neighbour);
    const int theirs = reportedPosition(*neighbour, *device);
    if (own < 0 || theirs < 0)
        return 0;
    return turnedAngle(relativeAngle(own, theirs), angle);
}

bool SelfRecognizedArray::recognize(DanteDevice* start)
{
    design_.reset();
    grid_.clear();
    Walk walk;
    walk.manager = DanteManager::existingInstance();
    int x = 0, y = 0, z = 0;
    const bool placed = placeModule(walk, start, x, y, z, 0);
    if (placed && grid_.size() == 1 && grid_.front().size() == 1 && grid_.front().front().size() > 1
        && isSubwooferArray())
        *this = turnedByTopModule();
    return placed;
}

void SelfRecognizedArray::growDepth(bool back)
{
    int depth = 0, side = 0, height = 0;
    dimensions(depth, side, height);
    const Slice slice = Slice(size_t(side), Column(size_t(height)));
    if (back)
        grid_.push_back(slice);
    else
        grid_.push_front(slice);
}

void SelfRecognizedArray::growSide(bool back)
{
    int depth = 0, side = 0, height = 0;
    dimensions(depth, side, height);
    for (Slice& slice : grid_) {
        if (back)
            slice.push_back(Column(size_t(height)));
        else
            slice.push_front(Column(size_t(height)));
    }
}

void SelfRecognizedArray::growHeight(bool back)
{
    for (Slice& slice : grid_)
        for (Column& column : slice) {
            if (back)
                column.push_back(ModuleCell());
            else
                column.push_front(ModuleCell());
        }
}

bool SelfRecognizedArray::bringIntoGrid(DanteDevice* device, int& x, int& y, int& z, bool& ringClosed)
{
    ringClosed = false;
    int depth = 0, side = 0, height = 0;
    dimensions(depth, side, height);
    // Growing one axis adds a layer as large as the other two make.
    const auto mayGrow = [this](int layer) { return cellCount() + layer <= maxCells; };
    const auto holds = [this, device](int cx, int cy, int cz) {
        const ModuleCell* cell = cellAt(cx, cy, cz);
        return cell && cell->device() == device;
    };

    if (x < 0 || x >= depth) {
        const bool front = x < 0;
        if (holds(front ? depth - 1 : 0, y, z)) {
            ringClosed = true;
            return true;
        }
        if (x < -1 || x > depth || !mayGrow(side * height))
            return false;
        growDepth(!front);
        if (front)
            ++x;
    }
    if (y < 0 || y >= side) {
        const bool front = y < 0;
        if (holds(x, front ? side - 1 : 0, z)) {
            ringClosed = true;
            return true;
        }
        if (y < -1 || y > side || !mayGrow(int(grid_.size()) * height))
            return false;
        growSide(!front);
        if (front)
            ++y;
    }
    if (z < 0 || z >= height) {
        const bool front = z < 0;
        if (holds(x, y, front ? height - 1 : 0)) {
            ringClosed = true;
            return true;
        }
        if (z < -1 || z > height || !mayGrow(int(grid_.size() * grid_.front().size())))
            return false;
        growHeight(!front);
        if (front)
            ++z;
    }
    return true;
}

bool SelfRecognizedArray::placeModule(Walk& walk, DanteDevice* device, int& x, int& y, int& z, int angle)
{
    if (!device)
        return true;
    if (grid_.empty()) {
        grid_.assign(1, Slice(1, Column(1, ModuleCell(device, angle))));
        walk.placed.insert(device);
    } else {
        bool ringClosed = false;
        if (!bringIntoGrid(device, x, y, z, ringClosed)) {
            grid_.clear();
            return false;
        }
        if (ringClosed)
            return true;
        ModuleCell& cell = grid_[size_t(x)][size_t(y)][size_t(z)];
        // A module is visited once; reached again, only its angle is compared.
        if (cell.device() == device)
            return cell.angle() == angle;
        if (cell.device() || walk.placed.count(device) != 0)
            return false;
        cell = ModuleCell(device, angle);
        walk.placed.insert(device);
    }

    struct Neighbour
    {
        DanteDevice* device;
        Offset offset;
    };
    std::vector<Neighbour> neighbours;
    for (const int position : visitingOrder) {
        const QString id = device->neighbor(position).neighbor;
        DanteDevice* neighbour = walk.manager && !id.isEmpty() ? walk.manager->findDeviceById(id) : nullptr;
        neighbours.push_back({neighbour, offsetOf(position, angle)});
    }

    bool result = true;
    for (const Neighbour& neighbour : neighbours) {
        if (!result)
            break;
        if (!neighbour.device || linksAnotherProduct(*device, *neighbour.device))
            continue;
        // Earlier neighbours may have grown the grid at the front, moving this module.
        int tx = x + neighbour.offset.x;
        int ty = y + neighbour.offset.y;
        int tz = z + neighbour.offset.z;
        const int bx = tx, by = ty, bz = tz;
        result = placeModule(walk, neighbour.device, tx, ty, tz, neighbourOrientation(device, angle, neighbour.device));
        x += tx - bx;
        y += ty - by;
        z += tz - bz;
    }
    if (!result)
        grid_.clear();
    return result;
}

} // namespace zok
