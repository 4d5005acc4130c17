#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace zok {

class LineArray;
class LineArrayGroup;
class LineArrayItem;

// The health the loudspeaker modules of a bound system report, arranged by array
// group, column and module, with the flags other parts of the program set. Plain
// values, copied freely, built and read on the GUI thread. The nodes are the
// document's and are not owned; a report may name none of them.

// One driver cell of a module's band.
struct CellHealthEntry {
    // The cell's place in its band, from 0.
    std::int32_t index = 0;
    // The device reports the cell as faulty.
    bool faulty = false;
    // The design leaves the cell out.
    bool excluded = false;
};

// One module's report.
struct ModuleHealthData {
    // The group holding the module's column; null for a column outside any group.
    LineArrayGroup* group = nullptr;
    LineArray* array = nullptr;
    LineArrayItem* module = nullptr;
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
    std::vector<CellHealthEntry> lfCells;
    std::vector<CellHealthEntry> mfCells;
    std::vector<CellHealthEntry> hfCells;

    int excludedCellCount() const;
};

struct ColumnHealthData {
    LineArray* array = nullptr;
    std::map<LineArrayItem*, ModuleHealthData> modules;

    // The share of the included cells that work, band by band, the weakest band
    // deciding; a module answering less than the threshold counts its cells by its
    // responsiveness. 1 without modules or cells.
    float health(float threshold) const;
};

struct ArrayHealthData {
    LineArrayGroup* group = nullptr;
    std::map<LineArray*, ColumnHealthData> columns;

    // The health at the threshold of the column that is weakest at 0.1 (the first of
    // equal ones); 1 without columns.
    float health(float threshold) const;
};

struct SystemHealthModel {
    // The acoustic model is being calculated.
    bool calculating = false;
    // The array parameters were computed completely from the acoustic model.
    bool modelCalculated = false;
    // Every health-relevant source reports its parameters in step with the design.
    bool parametersInSync = false;
    // The document has arrays bound to network modules.
    bool arraysBound = false;
    bool warningsHidden = false;
    std::map<LineArrayGroup*, ArrayHealthData> arrays;

    // The health at the tolerance of the array that is weakest at 0.1 (the first of
    // equal ones); 1 when no report is held.
    float healthValue(float tolerance) const;
    int excludedModuleCount() const;
    int excludedCellCount() const;
    // Modules on the network and included that do not answer, or not every time.
    int impairedModuleCount() const;
};

} // namespace zok
