/*
 * Stores which modules and cells are excluded, followed by the state of the health indicator, and
 * puts both back into an open document. Nodes are written as ids, and before reading, a NodeTable
 * maps the ids of the current model to its nodes. Exclusions are applied record by record as they
 * are read, while the health state is collected in locals and assigned only once it is complete.
 * The write and read functions mirror each other value by value, so a change to one side needs the
 * same change on the other.
 */
#include "acoustics/archive/ModelData.h"

#include "acoustics/archive/ArchiveFormat.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "service/services/NetworkHealthStatus.h"

#include <map>
#include <set>

namespace zok::archive {

namespace {

// With cells 2 and 5 excluded the record takes 29 bytes: kind 4, id 8, flag 1, the 64-bit count 8
// and two cells of 4 each.
void writeModule(cereal::BinaryOutputArchive& ar, const LineArrayItem& module)
{
    ar(std::int32_t(moduleKind), nodeReference(&module), module.excluded);
    const std::set<int>& cells = module.excludedCells();
    ar(cereal::make_size_tag(static_cast<cereal::size_type>(cells.size())));
    for (int cell : cells)
        ar(std::int32_t(cell));
}

void writeArray(cereal::BinaryOutputArchive& ar, const LineArray& array)
{
    const std::vector<LineArrayItem*> items = array.getItems(false);
    ar(std::int32_t(lineArrayKind), nodeReference(&array), std::int32_t(items.size()));
    for (const LineArrayItem* item : items)
        writeModule(ar, *item);
}

void writeCells(cereal::BinaryOutputArchive& ar, const std::vector<CellHealth>& cells)
{
    ar(std::int32_t(cells.size()));
    for (const CellHealth& cell : cells)
        ar(std::int32_t(cellHealthTag), cell.index, cell.faulty, cell.excluded);
}

void writeModuleHealth(cereal::BinaryOutputArchive& ar, const ModuleHealth& module)
{
    ar(std::int32_t(moduleHealthTag), nodeReference(module.arrayNode), nodeReference(module.columnNode),
        nodeReference(module.moduleNode), module.responsiveness, module.assigned, module.online, module.responding,
        module.excluded);
    // The three lists have the same form and carry no mark of which is which, so only this order,
    // repeated in readModuleHealth, keeps them apart.
    writeCells(ar, module.lfCells);
    writeCells(ar, module.mfCells);
    writeCells(ar, module.hfCells);
}

void writeSystemHealth(cereal::BinaryOutputArchive& ar, const SystemHealth& system)
{
    const auto arrays = system.arrays;
    // The two flags the main window sets again after every change are not stored.
    ar(std::int32_t(systemHealthTag), system.acousticModelCalculating, system.acousticModelCalculated, system.parametersSynchronized,
        std::int32_t(arrays.size()));
    // On each of the three levels the map key is written as a reference of its own, ahead of a
    // record that names its node again. readSystemHealth resolves the two separately.
    for (const auto& array : arrays) {
        ar(nodeReference(array.first));
        const auto columns = array.second.columns;
        ar(std::int32_t(arrayHealthTag), nodeReference(array.second.arrayNode), std::int32_t(columns.size()));
        for (const auto& column : columns) {
            ar(nodeReference(column.first));
            const auto modules = column.second.modules;
            ar(std::int32_t(columnHealthTag), nodeReference(column.second.columnNode), std::int32_t(modules.size()));
            for (const auto& module : modules) {
                ar(nodeReference(module.first));
                writeModuleHealth(ar, module.second);
            }
        }
    }
}

void writeHealth(cereal::BinaryOutputArchive& ar, const NetworkHealthStatus& health)
{
    const auto pending = health.reports;
    ar(std::int32_t(healthTag), std::int32_t(health.indicatorValue), std::int32_t(pending.size()));
    for (const auto& entry : pending) {
        ar(std::int32_t(entry.first));
        writeModuleHealth(ar, entry.second);
    }
    writeSystemHealth(ar, health.health);
    ar(health.acousticModelRequiredCopy, health.shownForDocument, health.networkRunning, health.healthValue, health.showIcon);
}

// The nodes the references of one archive may name, by their stored ids.
struct NodeTable {
    std::map<std::int64_t, LineArrayItem*> modules;
    std::map<std::int64_t, LineArrayGroup*> healthGroups;
    std::map<std::int64_t, LineArray*> healthArrays;
    std::map<std::int64_t, LineArrayItem*> healthModules;

    // An id without a node in the table gives null. readModule then skips the module, while the
    // health readers store the null as it is.
    template <class Node>
    static Node* find(const std::map<std::int64_t, Node*>& table, std::int64_t id)
    {
        const auto found = table.find(id);
        return found == table.end() ? nullptr : found->second;
    }
};

// Exclusions can belong to modules of groups and of arrays standing alone, so both fill the
// modules table. The health tables take only groups and what they hold, so the id of a lone array
// resolves to null there. If an id occurs twice in a table, emplace keeps the first node.
NodeTable buildTable(const Model& model)
{
    NodeTable table;
    for (AbstractLineArray* entry : model.arrays()) {
        if (auto* group = dynamic_cast<LineArrayGroup*>(entry)) {
            table.healthGroups.emplace(group->getId(true), group);
            for (LineArray* column : group->columns()) {
                table.healthArrays.emplace(column->getId(true), column);
                for (LineArrayItem* item : column->items()) {
                    table.modules.emplace(item->getId(true), item);
                    table.healthModules.emplace(item->getId(true), item);
                }
            }
        } else if (auto* array = dynamic_cast<LineArray*>(entry)) {
            for (LineArrayItem* item : array->items())
                table.modules.emplace(item->getId(true), item);
        }
    }
    return table;
}

// The smallest records, for checking counts against the bytes left.
constexpr std::size_t cellHealthSize = 4 + 4 + 1 + 1;
// Tag, three ids, responsiveness, four flags and three empty cell lists make 48 bytes.
// readSystemHealth adds 8 for the key, so with 100 bytes left a count of 1 passes and a count of 2
// ends the entry. A minimum larger than the real smallest record would refuse valid entries.
constexpr std::size_t moduleHealthSize = 4 + 3 * 8 + 4 + 4 + 3 * 4;
constexpr std::size_t columnHealthSize = 4 + 8 + 4;
constexpr std::size_t arrayHealthSize = 4 + 8 + 4;
// Kind, id, flag and the count of an empty cell list: 21 bytes.
constexpr std::size_t moduleRecordSize = 4 + 8 + 1 + 8;
constexpr std::size_t lineArrayRecordSize = 4 + 8 + 4;

// The caller has already taken the kind. The whole record is read before the id is looked up, so a
// module that the document lacks still leaves the reader at the start of the next record.
void readModule(EntryReader& in, const NodeTable& table)
{
    const std::int64_t id = in.int64();
    const bool excluded = in.boolean();
    std::set<int> cells;
    for (std::size_t n = in.count64(sizeof(std::int32_t)); n > 0; --n)
        cells.insert(in.int32());
    LineArrayItem* module = NodeTable::find(table.modules, id);
    if (!module)
        return;
    module->setExcludedCells(cells);
    // This step sends a notice only when the flag really differs, so reading an unchanged state
    // stays quiet here.
    if (module->excluded != excluded) {
        module->excluded = excluded;
        module->notifyChanged(false, true);
    }
}

void readLineArray(EntryReader& in, const NodeTable& table)
{
    // The array's own id is read past, because its modules are found by their ids alone.
    in.int64();
    for (std::size_t n = in.count32(moduleRecordSize); n > 0; --n)
        if (in.int32() == moduleKind)
            readModule(in, table);
        else
            throw EntryEnded();
}

void readArrays(EntryReader& in, const NodeTable& table)
{
    // An empty array or group is the smallest top-level record.
    for (std::size_t n = in.count32(lineArrayRecordSize); n > 0; --n) {
        switch (in.int32()) {
        // Modules directly in a group, like modules at the top level, are accepted here although
        // writeModelData puts only arrays into a group.
        case groupKind:
            in.int64();
            for (std::size_t m = in.count32(lineArrayRecordSize); m > 0; --m) {
                const std::int32_t kind = in.int32();
                if (kind == lineArrayKind)
                    readLineArray(in, table);
                else if (kind == moduleKind)
                    readModule(in, table);
                else
                    throw EntryEnded();
            }
            break;
        case lineArrayKind:
            readLineArray(in, table);
            break;
        case moduleKind:
            readModule(in, table);
            break;
        default:
            // A record of no known kind has no known length.
            throw EntryEnded();
        }
    }
}

std::vector<CellHealth> readCells(EntryReader& in)
{
    // The count is checked before the vector is sized: with 40 bytes left, 4 cells pass and 5
    // throw EntryEnded.
    std::vector<CellHealth> cells(in.count32(cellHealthSize));
    for (CellHealth& cell : cells) {
        in.int32();
        cell.index = in.int32();
        cell.faulty = in.boolean();
        cell.excluded = in.boolean();
    }
    return cells;
}

ModuleHealth readModuleHealth(EntryReader& in, const NodeTable& table)
{
    in.int32();
    ModuleHealth module;
    // The three ids are looked up in different tables, so they must be taken in the order array,
    // column, module in which writeModuleHealth puts them.
    module.arrayNode = NodeTable::find(table.healthGroups, in.int64());
    module.columnNode = NodeTable::find(table.healthArrays, in.int64());
    module.moduleNode = NodeTable::find(table.healthModules, in.int64());
    in.float32();
    // A restored report counts as healthy until the module reports again.
    module.responsiveness = 1.0f;
    module.assigned = in.boolean();
    module.online = in.boolean();
    module.responding = in.boolean();
    module.excluded = in.boolean();
    module.lfCells = readCells(in);
    module.mfCells = readCells(in);
    module.hfCells = readCells(in);
    return module;
}

SystemHealth readSystemHealth(EntryReader& in, const NodeTable& table)
{
    in.int32();
    SystemHealth system;
    system.acousticModelCalculating = in.boolean();
    system.acousticModelCalculated = in.boolean();
    system.parametersSynchronized = in.boolean();
    for (std::size_t a = in.count32(8 + arrayHealthSize); a > 0; --a) {
        LineArrayGroup* key = NodeTable::find(table.healthGroups, in.int64());
        in.int32();
        ArrayHealth array;
        array.arrayNode = NodeTable::find(table.healthGroups, in.int64());
        for (std::size_t c = in.count32(8 + columnHealthSize); c > 0; --c) {
            LineArray* columnKey = NodeTable::find(table.healthArrays, in.int64());
            in.int32();
            ColumnHealth column;
            column.columnNode = NodeTable::find(table.healthArrays, in.int64());
            for (std::size_t m = in.count32(8 + moduleHealthSize); m > 0; --m) {
                // The key is read in a statement of its own. As two arguments of one emplace call,
                // the reads of key and record would have no fixed order.
                LineArrayItem* moduleKey = NodeTable::find(table.healthModules, in.int64());
                column.modules.emplace(moduleKey, readModuleHealth(in, table));
            }
            array.columns.emplace(columnKey, std::move(column));
        }
        system.arrays.emplace(key, std::move(array));
    }
    return system;
}

// The version decides whether shownForDocument is in the data. Taking a byte for it that was never
// written would shift networkRunning and all that follows; without it the indicator keeps its
// present flag.
void readHealth(EntryReader& in, std::int32_t version, const NodeTable& table, NetworkHealthStatus& health)
{
    // Read whole first: a cut section leaves the indicator as it was.
    const std::int32_t indicatorValue = in.int32();
    std::map<int, ModuleHealth> pending;
    for (std::size_t n = in.count32(4 + moduleHealthSize); n > 0; --n) {
        // Read ahead of the emplace call for the same reason as the keys in readSystemHealth: the
        // key comes first in the data.
        const std::int32_t key = in.int32();
        pending.emplace(key, readModuleHealth(in, table));
    }
    SystemHealth system = readSystemHealth(in, table);
    const bool acousticModelRequiredCopy = in.boolean();
    // Version 1 did not store it.
    const bool shownForDocument = version == modelDataVersion ? in.boolean() : health.shownForDocument;
    const bool networkRunning = in.boolean();
    const float value = in.float32();
    const bool showIcon = in.boolean();

    // All reading is done by now, so EntryEnded can no longer leave the indicator with a mix of
    // old and restored values.
    health.indicatorValue = indicatorValue;
    health.reports = std::move(pending);
    health.health = std::move(system);
    health.acousticModelRequiredCopy = acousticModelRequiredCopy;
    health.shownForDocument = shownForDocument;
    health.networkRunning = networkRunning;
    health.healthValue = value;
    health.showIcon = showIcon;
    // Comes after the assignments so that it works on the complete restored state.
    health.updateHealth();
}

} // namespace

// Without an indicator the entry ends after the arrays. readModelData then runs out of bytes at
// the health tag and returns false, with the exclusions already applied.
void writeModelData(cereal::BinaryOutputArchive& ar, const Model& model, const NetworkHealthStatus* health)
{
    ar(std::int32_t(modelDataVersion), std::int32_t(arraysTag), std::int32_t(model.arrays().size()));
    for (const AbstractLineArray* entry : model.arrays()) {
        if (const auto* group = dynamic_cast<const LineArrayGroup*>(entry)) {
            const std::vector<LineArray*> columns = group->columns();
            ar(std::int32_t(groupKind), nodeReference(group), std::int32_t(columns.size()));
            for (const LineArray* column : columns)
                writeArray(ar, *column);
        } else if (const auto* array = dynamic_cast<const LineArray*>(entry)) {
            writeArray(ar, *array);
        }
    }
    if (health)
        writeHealth(ar, *health);
}

bool readModelData(EntryReader& in, Model& model, NetworkHealthStatus* health)
{
    // The table holds plain pointers into the model, so the nodes must stay in place until reading
    // is over.
    const NodeTable table = buildTable(model);
    try {
        const std::int32_t version = in.int32();
        if (in.int32() != arraysTag)
            return false;
        readArrays(in, table);
        if (in.int32() != healthTag)
            return false;
        // Without an indicator, finding the tag is enough for true; the section behind it is left
        // unread.
        if (health)
            readHealth(in, version, table, *health);
        return true;
    } catch (const EntryEnded&) {
        return false;
    }
}

} // namespace zok::archive
