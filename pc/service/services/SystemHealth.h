#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace zok {

class LineArray;
class LineArrayGroup;
class LineArrayItem;

// The health the loudspeaker modules of a bound system report, arranged by array
// group, column and module, with the flags other parts of the program set. Plain
// values, copied freely, built and read on the GUI thread. The nodes are the
// document's and are not owned; a report may name none of them.
//
// A module's cells are numbered across its bands from 1: the LF cells first, then
// MF, then HF. The design's excluded-cell sets hold such numbers.

// One driver cell of a module's band.
struct CellHealth {
    // The cell's place in its band, from 0.
    std::int32_t index = 0;
    // The device reports the cell as faulty.
    bool faulty = false;
    // The design leaves the cell out.
    bool excluded = false;
};

// The share of a band's cells that are not faulty, excluded ones counted alike; 1
// for an empty band.
float cellGroupHealth(const std::vector<CellHealth>& cells);

// One module's report.
struct ModuleHealth {
    // The group holding the module's column; null for a column outside any group.
    LineArrayGroup* arrayNode = nullptr;
    LineArray* columnNode = nullptr;
    LineArrayItem* moduleNode = nullptr;
    // From 0 (no reply) to 1 (every reply came).
    float responsiveness = 1.0f;
    // The module's binding names a device.
    bool assigned = false;
    // The bound device is on the network.
    bool online = false;
    bool responding = false;
    // The design leaves the module out.
    bool excluded = false;
    // The bands, low to high; empty when the module has no cell of a band.
    std::vector<CellHealth> lfCells;
    std::vector<CellHealth> mfCells;
    std::vector<CellHealth> hfCells;

    // The weakest band's cell health; 1 without cells.
    float health() const;
    int excludedCellCount() const;
    // Some faulty cell is still used by the design.
    bool hasFaultyIncludedCell() const;
    // Empty when there is nothing to report.
    QString describe() const;
    // The numbers of the faulty cells, excluded or not.
    std::set<int> faultyCellNumbers() const;
};

struct ColumnHealth {
    LineArray* columnNode = nullptr;
    std::map<LineArrayItem*, ModuleHealth> modules;

    // The share of the included cells that work, band by band, the weakest band
    // deciding; a module answering less than the threshold counts its cells by its
    // responsiveness. 1 without modules or cells.
    float health(float threshold) const;
    int unassignedModuleCount() const;
    int offlineModuleCount() const;
    int notRespondingModuleCount() const;
    int excludedModuleCount() const;
    // Faulty cells of every module, excluded or not.
    int faultyLfCellCount() const;
    int faultyMfCellCount() const;
    int faultyHfCellCount() const;
    QString describe() const;
};

struct ArrayHealth {
    // Null for the entry of the columns outside any group.
    LineArrayGroup* arrayNode = nullptr;
    std::map<LineArray*, ColumnHealth> columns;

    // The health at the threshold of the column that is weakest at 0.1 (the first of
    // equal ones); 1 without columns.
    float health(float threshold) const;
    int unassignedModuleCount() const;
    int offlineModuleCount() const;
    int notRespondingModuleCount() const;
    int excludedModuleCount() const;
    int faultyLfCellCount() const;
    int faultyMfCellCount() const;
    int faultyHfCellCount() const;
    QString describe() const;
};

struct SystemHealth {
    // The acoustic model is being calculated.
    bool acousticModelCalculating = false;
    // The acoustic model is up to date.
    bool acousticModelCalculated = false;
    // The array parameters in the modules match the design.
    bool parametersSynchronized = false;
    // The design needs a calculated acoustic model before its array parameters can
    // be uploaded.
    bool acousticModelRequired = false;
    bool warningsHidden = false;
    std::map<LineArrayGroup*, ArrayHealth> arrays;

    // The health at the threshold of the array that is weakest at 0.1 (the first of
    // equal ones); 1 when no report is held.
    float health(float threshold) const;
    int excludedModuleCount() const;
    int excludedCellCount() const;
    int includedModuleCount() const;
    int includedRespondingModuleCount() const;
    // Answering modules, excluded or not, with a faulty cell the design still uses.
    int faultyModuleCount() const;
    // Modules on the network and included that do not answer, or not every time.
    int impairedModuleCount() const;
};

// The threshold of the dialog's cells and of the status text.
constexpr float healthDialogThreshold = 0.1f;

} // namespace zok
