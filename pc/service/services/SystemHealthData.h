#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace zok {

class LineArray;
class LineArrayGroup;
class LineArrayItem;

// The health the loudspeaker modules of a bound system report, arranged by array
// group, column and module. The nodes are the document's and are not owned; a
// report may name none of them.

// One cell of a module's report.
struct CellHealthEntry {
    std::int32_t cell = 0;
    bool first = false;
    bool second = false;
};

struct ModuleHealthData {
    LineArrayGroup* group = nullptr;
    LineArray* array = nullptr;
    LineArrayItem* module = nullptr;
    // From 0 (failed) to 1 (healthy).
    float value = 1.0f;
    bool state1 = false;
    bool state2 = false;
    bool state3 = false;
    bool state4 = false;
    std::vector<CellHealthEntry> cells1;
    std::vector<CellHealthEntry> cells2;
    std::vector<CellHealthEntry> cells3;
};

struct ColumnHealthData {
    LineArray* array = nullptr;
    std::map<LineArrayItem*, ModuleHealthData> modules;
};

struct ArrayHealthData {
    LineArrayGroup* group = nullptr;
    std::map<LineArray*, ColumnHealthData> columns;
};

struct SystemHealthData {
    bool state1 = false;
    bool state2 = false;
    bool state3 = false;
    bool state4 = false;
    bool state5 = false;
    std::map<LineArrayGroup*, ArrayHealthData> arrays;
};

} // namespace zok
