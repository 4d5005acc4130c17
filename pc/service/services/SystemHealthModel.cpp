/*
 * Reduces the tree of array groups, columns and modules to health values and counts. A column
 * works out its share of working cells; an array, and then the model, picks its weakest child
 * through weakest() at a fixed tolerance and asks that child again at the caller's. Because of
 * this second call, another child may be lower at the caller's tolerance than the value returned.
 * The counts walk the modules directly and apply their own conditions.
 */
#include "service/services/SystemHealthModel.h"

#include <algorithm>
#include <array>

namespace zok {

namespace {

// The tolerance by which the weakest column and array are chosen, whatever the
// tolerance of the value asked for.
constexpr float selectionTolerance = 0.1f;

int countExcluded(const std::vector<CellHealthEntry>& cells)
{
    return int(std::count_if(cells.begin(), cells.end(), [](const CellHealthEntry& cell) { return cell.excluded; }));
}

// The entry whose health at the selection tolerance is lowest; the first of equal ones.
template <class Map>
const typename Map::mapped_type* weakest(const Map& entries)
{
    const typename Map::mapped_type* found = nullptr;
    float lowest = 0.0f;
    for (const auto& entry : entries) {
        const float value = entry.second.health(selectionTolerance);
        // The test on found lets the first entry in whatever its value, so the initial 0 in lowest
        // is never compared. An empty map gives null.
        if (!found || value < lowest) {
            found = &entry.second;
            lowest = value;
        }
    }
    return found;
}

// The visitor is taken by value, so one that counts must capture its total by reference.
template <class Visit>
void forEachModule(const SystemHealthModel& model, Visit visit)
{
    for (const auto& array : model.arrays)
        for (const auto& column : array.second.columns)
            for (const auto& module : column.second.modules)
                visit(module.second);
}

} // namespace

int ModuleHealthData::excludedCellCount() const
{
    // Cells marked excluded count even when the module itself is excluded.
    return countExcluded(lfCells) + countExcluded(mfCells) + countExcluded(hfCells);
}

float ColumnHealthData::health(float threshold) const
{
    std::array<int, 3> included{};
    std::array<int, 3> working{};
    bool anyCells = false;
    for (const auto& entry : modules) {
        const ModuleHealthData& module = entry.second;
        const std::vector<CellHealthEntry>* bands[] = {&module.lfCells, &module.mfCells, &module.hfCells};
        for (int band = 0; band < 3; ++band) {
            anyCells = anyCells || !bands[band]->empty();
            if (module.excluded)
                continue;
            int count = 0;
            int ok = 0;
            for (const CellHealthEntry& cell : *bands[band]) {
                if (cell.excluded)
                    continue;
                ++count;
                ok += cell.faulty ? 0 : 1;
            }
            // A slow module's cells stay in the total in full and lose weight in the working
            // count, which is cut to a whole number: 4 good cells at 1/12 add 4 here and int(0.33)
            // = 0 below. Responsiveness equal to the threshold is not reduced.
            included[band] += count;
            working[band] += module.responsiveness < threshold ? int(float(ok) * module.responsiveness) : ok;
        }
    }
    if (!anyCells)
        return 1.0f;
    float value = 1.0f;
    // A band without included cells is passed over, which avoids a division by zero and leaves a
    // fully excluded column at 1.
    for (int band = 0; band < 3; ++band)
        if (included[band] > 0)
            value = std::min(value, float(working[band]) / float(included[band]));
    return value;
}

float ArrayHealthData::health(float threshold) const
{
    const ColumnHealthData* column = weakest(columns);
    return column ? column->health(threshold) : 1.0f;
}

float SystemHealthModel::healthValue(float tolerance) const
{
    const ArrayHealthData* array = weakest(arrays);
    return array ? array->health(tolerance) : 1.0f;
}

int SystemHealthModel::excludedModuleCount() const
{
    int count = 0;
    forEachModule(*this, [&count](const ModuleHealthData& module) { count += module.excluded ? 1 : 0; });
    return count;
}

int SystemHealthModel::excludedCellCount() const
{
    int count = 0;
    forEachModule(*this, [&count](const ModuleHealthData& module) { count += module.excludedCellCount(); });
    return count;
}

int SystemHealthModel::impairedModuleCount() const
{
    int count = 0;
    forEachModule(*this, [&count](const ModuleHealthData& module) {
        if (module.online && !module.excluded && (!module.responding || module.responsiveness < 1.0f))
            ++count;
    });
    return count;
}

} // namespace zok
