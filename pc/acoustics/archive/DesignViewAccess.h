#pragma once

#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/SplCalcThread.h"
#include "model/CellInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace zok {

namespace node {
class BaseNode;
}
class SplCalcItem;
class SplPosition;
class SpotMeasure;
class DVVisitor;

// What the acoustic-model archive needs of the design view and its items. The
// view's items derive from these; each accepts a visitor by calling the visitor's
// operation for its own kind.
class ArchiveViewItem
{
public:
    virtual ~ArchiveViewItem() = default;
    // The document node the item shows; null when it shows none.
    virtual node::BaseNode* documentNode() const = 0;
    // Has the item's view widget repaint.
    virtual void repaint() = 0;
    virtual void accept(DVVisitor* visitor) = 0;
};

// An audience surface and the venue's SPL map: items whose results a calculation
// thread holds.
class ArchiveSplResultItem : public ArchiveViewItem
{
public:
    virtual SplCalcItem* splCalcItem() = 0;
    // Where a surface's side profile is kept when not with its grid: the item of the
    // view that computes it; null keeps it with the grid.
    virtual SplCalcItem* sectionCalcItem() { return nullptr; }
};

// The records of a surface's grid and side profile in the thread: the profile's
// are the grid's unless the item keeps them apart.
template <class Data>
std::shared_ptr<Data> sectionResults(SplCalcThread* thread, ArchiveSplResultItem* item);

// A microphone: its SPL value and whether it holds one.
class ArchiveSpotMeasureItem : public ArchiveViewItem
{
public:
    virtual bool hasSplValue() const = 0;
    virtual float splValue() const = 0;
    // Marks the value present and takes it as a change.
    virtual void setSplValue(float value) = 0;
    virtual SpotMeasure* spotMeasure() const = 0;
};

// The SPL cross-section marker.
class ArchiveSplPositionItem : public ArchiveViewItem
{
public:
    // 0 never, 1 when an array, 2 when a surface, 3 when either is selected.
    virtual void setUpdateMethod(int method) = 0;
    virtual SplPosition* splPosition() const = 0;
};

// Visits the design-view items that carry archived state; every operation is empty
// here.
class DVVisitor
{
public:
    virtual ~DVVisitor() = default;
    virtual void visitSplPosition(ArchiveSplPositionItem*) {}
    virtual void visitSpotMeasure(ArchiveSpotMeasureItem*) {}
    virtual void visitSplMap(ArchiveSplResultItem*) {}
    virtual void visitQuadSurface(ArchiveSplResultItem*) {}
};

// What the last build computed for the Velmaric arrays, by array index.
struct DesignViewState {
    MapArrayToDoubles moduleAims;
    MapArrayToCellInfo cellInfo;
    MapArrayToDoubles moduleSeams;
    GLModelInterface::MapArrayToSpeakerParams speakerParams;
};

// The item's results in the thread as the record type asked for; null without a
// thread, without a record or for a record of another type.
template <class Data>
std::shared_ptr<Data> itemResults(SplCalcThread* thread, ArchiveSplResultItem* item)
{
    if (!thread || !item || !item->splCalcItem())
        return nullptr;
    return std::dynamic_pointer_cast<Data>(thread->itemData(item->splCalcItem()));
}

template <class Data>
std::shared_ptr<Data> sectionResults(SplCalcThread* thread, ArchiveSplResultItem* item)
{
    SplCalcItem* section = item ? item->sectionCalcItem() : nullptr;
    if (!thread || !section)
        return itemResults<Data>(thread, item);
    return std::dynamic_pointer_cast<Data>(thread->itemData(section));
}

class ArchiveDesignView
{
public:
    virtual ~ArchiveDesignView() = default;
    // The view's items that carry archived state, in the view's order.
    virtual std::vector<ArchiveViewItem*> archiveItems() const = 0;
};

// The design's results that the archive keeps in the view's section, and the
// items of their surfaces, which stand in for a view's where there is none.
class ArchiveResults
{
public:
    virtual ~ArchiveResults() = default;
    virtual std::vector<ArchiveViewItem*> archiveItems() const { return {}; }
    virtual DesignViewState viewState() const = 0;
    // Results read from an archive: kept in place of the last build's, then handed to
    // the four result handlers in the order aims, cell records, seams, filter settings.
    virtual void applyViewState(const DesignViewState& state) = 0;
};

} // namespace zok
