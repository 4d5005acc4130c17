/*
 * Holds the grid of modules, answers what stands where, and makes turned or upside-down copies of
 * it. The questions about the product let the first module with specifics speak for the whole
 * array. Each orientation is a new object that leaves this one as it was. All rotations are built
 * from one quarter turn, which moves the columns and turns their cells together, so that places
 * and angles keep agreeing.
 */
#include "network/SelfRecognizedArray.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecifics.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "model/AbstractLineArray.h"

#include <algorithm>

namespace zok {

namespace {

constexpr int rightAngle = 90;

} // namespace

SelfRecognizedArray::SelfRecognizedArray() = default;

// Negative sizes become 0 before the cast, which would otherwise make them huge.
SelfRecognizedArray::SelfRecognizedArray(int depth, int side, int height)
    : grid_(size_t(std::max(depth, 0)), Slice(size_t(std::max(side, 0)), Column(size_t(std::max(height, 0)))))
{
}

// Written out because the unique_ptr design_ cannot be copied; a new member has to be added here
// and in operator=. With these declared there is no implicit move, so moving an object copies it
// too.
SelfRecognizedArray::SelfRecognizedArray(const SelfRecognizedArray& other)
    : flip_(other.flip_)
    , name_(other.name_)
    , grid_(other.grid_)
{
}

SelfRecognizedArray& SelfRecognizedArray::operator=(const SelfRecognizedArray& other)
{
    // Dropped even on self-assignment; pointers to the held design array dangle afterwards.
    design_.reset();
    if (this == &other)
        return *this;
    flip_ = other.flip_;
    name_ = other.name_;
    grid_ = other.grid_;
    return *this;
}

// Defined here, where AbstractLineArray is complete, as the unique_ptr needs to delete it.
SelfRecognizedArray::~SelfRecognizedArray() = default;

int SelfRecognizedArray::moduleCount() const
{
    int count = 0;
    for (const Slice& slice : grid_)
        for (const Column& column : slice)
            for (const ModuleCell& cell : column)
                if (cell.device())
                    ++count;
    return count;
}

// Empty cells count too: 2 by 3 by 4 gives 24, however few modules stand there.
int SelfRecognizedArray::cellCount() const
{
    int depth = 0, side = 0, height = 0;
    dimensions(depth, side, height);
    return depth * side * height;
}

void SelfRecognizedArray::dimensions(int& depth, int& side, int& height) const
{
    depth = int(grid_.size());
    side = grid_.empty() ? 0 : int(grid_.front().size());
    height = side == 0 ? 0 : int(grid_.front().front().size());
}

const ModuleCell* SelfRecognizedArray::cellAt(int x, int y, int z) const
{
    if (x < 0 || size_t(x) >= grid_.size())
        return nullptr;
    const Slice& slice = grid_[size_t(x)];
    if (y < 0 || size_t(y) >= slice.size())
        return nullptr;
    const Column& column = slice[size_t(y)];
    if (z < 0 || size_t(z) >= column.size())
        return nullptr;
    return &column[size_t(z)];
}

DanteDevice* SelfRecognizedArray::moduleAt(int x, int y, int z, int& angle) const
{
    const ModuleCell* cell = cellAt(x, y, z);
    angle = cell ? cell->angle() : 0;
    return cell ? cell->device() : nullptr;
}

bool SelfRecognizedArray::contains(const DanteDevice* device) const
{
    // Empty cells have a null device, so a null argument would otherwise be found in them.
    if (!device)
        return false;
    for (const Slice& slice : grid_)
        for (const Column& column : slice)
            for (const ModuleCell& cell : column)
                if (cell.device() == device)
                    return true;
    return false;
}

DanteDevice* SelfRecognizedArray::firstDevice() const
{
    for (const Slice& slice : grid_)
        for (const Column& column : slice)
            for (const ModuleCell& cell : column)
                if (cell.device() && cell.device()->specifics())
                    return cell.device();
    return nullptr;
}

// The specifics need no check, since firstDevice skips devices without them. A product missing
// from the library, or one without acoustic data, gives false.
bool SelfRecognizedArray::isSubwooferArray() const
{
    const DanteDevice* first = firstDevice();
    const DefinitionLibrary* library = first ? DefinitionLibrary::instance() : nullptr;
    const ZokDefinitionFile* product = library ? library->findByIdent(first->specifics()->productName()) : nullptr;
    return product && product->acousticData && product->acousticData->type == AcousticType::Subwoofer;
}

bool SelfRecognizedArray::isKestor() const
{
    const DanteDevice* first = firstDevice();
    return first && dynamic_cast<const DanteDeviceSpecificsKestor*>(first->specifics());
}

// The modules keep their angles; flipping twice restores both order and flag.
SelfRecognizedArray SelfRecognizedArray::flipped() const
{
    SelfRecognizedArray copy(*this);
    copy.flip_ = !flip_;
    for (Slice& slice : copy.grid_)
        for (Column& column : slice)
            std::reverse(column.begin(), column.end());
    return copy;
}

SelfRecognizedArray SelfRecognizedArray::rotated90() const
{
    int depth = 0, side = 0, height = 0;
    dimensions(depth, side, height);
    // Built new because the sides change places, so flag and name are carried over by hand. In a
    // grid of depth 2 and side 3, the column at (0, 1) moves to (1, 1).
    SelfRecognizedArray turned(side, depth, height);
    turned.flip_ = flip_;
    turned.name_ = name_;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < depth; ++j) {
            Column& column = turned.grid_[size_t(i)][size_t(j)];
            column = grid_[size_t(depth - 1 - j)][size_t(i)];
            for (ModuleCell& cell : column)
                cell.turn(rightAngle);
        }
    return turned;
}

SelfRecognizedArray SelfRecognizedArray::rotated180() const
{
    return rotated90().rotated90();
}

SelfRecognizedArray SelfRecognizedArray::rotated270() const
{
    return rotated180().rotated90();
}

SelfRecognizedArray SelfRecognizedArray::turnedByTopModule() const
{
    // Needs at least one cell, as front() on an empty deque is undefined. Each case adds what is
    // missing to a full turn: a top module at 90 gets 270 more.
    switch (grid_.front().front().front().angle()) {
    case rightAngle:
        return rotated270();
    case 2 * rightAngle:
        return rotated180();
    case 3 * rightAngle:
        return rotated90();
    default:
        return *this;
    }
}

} // namespace zok
