#pragma once

#include "network/ModuleCell.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zok {

class AbstractLineArray;
class DanteDevice;
class LineArray;
class LineArrayGroup;
class LineArrayItem;

// How a group of linked loudspeaker modules is physically arranged, rebuilt from the
// neighbours each module reports over its infra-red links: a grid of cells indexed
// (x, y, z), x the depth (slices), y the side (columns of a slice), z the height
// (cells of a column, 0 at the top). For a module at angle 0 its front lies towards
// lower x, its right towards higher y and its top towards lower z. The grid is always
// rectangular.
//
// A value: copies take the flag, the name and the grid, never the design array built
// from them, which the object owns. GUI thread only.
class SelfRecognizedArray
{
public:
    using Column = std::deque<ModuleCell>;
    using Slice = std::deque<Column>;
    using Grid = std::deque<Slice>;

    // Recognition fails rather than grow the grid beyond this many cells: a physical
    // array comes nowhere near it, reports that string modules out along a diagonal
    // would.
    static constexpr int maxCells = 65536;

    SelfRecognizedArray();
    // All cells empty.
    SelfRecognizedArray(int depth, int side, int height);
    SelfRecognizedArray(const SelfRecognizedArray& other);
    SelfRecognizedArray& operator=(const SelfRecognizedArray& other);
    virtual ~SelfRecognizedArray();

    // --- Recognition.
    // Rebuilds the grid from the links, the start module at angle 0. Fails, leaving
    // an empty grid, when the links contradict each other: a module placed in a cell
    // another one holds, a module in two cells, a module reached again at another
    // angle. A single column of subwoofers is then turned so that its top module
    // faces 0.
    bool recognize(DanteDevice* start);

    // --- Queries.
    int moduleCount() const;
    // Depth, the first slice's columns and the first column's cells; 0 where missing.
    void dimensions(int& depth, int& side, int& height) const;
    // Null and angle 0 for an index outside the grid.
    DanteDevice* moduleAt(int x, int y, int z, int& angle) const;
    bool contains(const DanteDevice* device) const;
    // The first module, in x, y, z order, whose device has specifics.
    DanteDevice* firstDevice() const;
    // The first module's product is a subwoofer.
    bool isSubwooferArray() const;
    bool isKestor() const;
    // The cells, which keep the ids of the modules that stood there.
    const Grid& grid() const { return grid_; }

    // Set: built up from the ground (its design array stands on hang modes that build
    // up) rather than flown.
    bool isFlipped() const { return flip_; }
    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    bool holdsDesignArray() const { return design_ != nullptr; }

    // --- Orientation: copies without design array.
    // Every column upside down, the flag toggled.
    SelfRecognizedArray flipped() const;
    // Turned by 90 degrees: depth and side exchanged, column (i, j) taken from
    // (depth - 1 - j, i), every module's angle increased by 90.
    SelfRecognizedArray rotated90() const;
    SelfRecognizedArray rotated180() const;
    SelfRecognizedArray rotated270() const;

    // --- The design array: one LineArray per column, in a LineArrayGroup when the
    // product's rigging joins columns, every module an item bound to its device.
    // A new array without parent, the caller's; null when the grid gives none.
    AbstractLineArray* createLineArray() const;
    // Made once and held. Without strict, a grid that gives none is built flipped.
    // Null unless the held array is a single column.
    LineArray* lineArray(bool strict);
    // Made once and held; null unless the held array is a group.
    LineArrayGroup* lineArrayGroup();
    // The held design array, for whoever takes it into a document; none is held then.
    std::unique_ptr<AbstractLineArray> takeDesignArray();
    // Whether the first product's rigging, hung or stacked, joins columns.
    bool buildsGroup(bool hung) const;
    // The orientations whose design array is a single column, at most four: as found,
    // flipped, and each of those turned round. A Kestor array whose first module
    // reports standing upside down starts from the other flag.
    std::vector<SelfRecognizedArray> candidates() const;

    // --- Matching a design array.
    // Where the QK5 run and the subwoofer run of a design column's speaker items lie;
    // true for a column that holds both.
    static bool itemRuns(const std::vector<LineArrayItem*>& items, int& aStart, int& aCount, int& bStart,
                         int& bCount);
    // Whether some orientation of the grid fits the design array, column by column,
    // each module the product of the item at its place (and for subwoofers facing its
    // way). The orientation is copied into result. With assign every item is bound to
    // its module; allBound then tells true, else whether every item with a binding is
    // bound to exactly its module. Without a match allBound is false.
    bool match(AbstractLineArray* design, bool assign, SelfRecognizedArray* result, bool* allBound) const;
    bool matches(AbstractLineArray* design, bool assign) const;

private:
    struct Walk;

    bool placeModule(Walk& walk, DanteDevice* device, int& x, int& y, int& z, int angle);
    // Grows the grid until the indices lie in it, moving them with growth at the
    // front; ringClosed instead when the far end of an axis holds the device already.
    // False when the grid would grow beyond maxCells.
    bool bringIntoGrid(DanteDevice* device, int& x, int& y, int& z, bool& ringClosed);
    void growDepth(bool back);
    void growSide(bool back);
    void growHeight(bool back);
    int cellCount() const;
    const ModuleCell* cellAt(int x, int y, int z) const;
    // A single column turned so that its top module faces 0.
    SelfRecognizedArray turnedByTopModule() const;

    bool flip_ = false;
    std::string name_;
    std::unique_ptr<AbstractLineArray> design_;
    Grid grid_;
};

// The angle at which the neighbour stands next to a module facing at angle, from the
// positions at which each reports the other: the last matching one of each. A link
// that either does not report, or a pair of positions the table lacks, gives 0 as
// it is, not added to the angle.
int neighbourOrientation(const DanteDevice* device, int angle, const DanteDevice* neighbour);

} // namespace zok
