/*
 * Condenses module reports into one health value, fault counts and summary texts. The counts walk
 * the tree of arrays, columns and modules through the forEachModule overloads, while the value
 * follows a single path: the weakest array, its weakest column, and that column's weakest band.
 * Nothing is cached, so each call reads the tree as it stands and the tree must not change
 * meanwhile.
 */
#include "service/services/SystemHealth.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace zok {

namespace {

// The threshold by which the weakest column and array are chosen, whatever the
// threshold of the value asked for.
constexpr float selectionThreshold = 0.1f;
constexpr int bandCount = 3;

QString translated(const char* text)
{
    return QCoreApplication::translate("SystemHealth", text);
}

// Fixes the order LF, MF, HF on which the cell numbering rests. The pointers lead into the module
// and are valid only as long as it is.
std::array<const std::vector<CellHealth>*, bandCount> bandsOf(const ModuleHealth& module)
{
    return {&module.lfCells, &module.mfCells, &module.hfCells};
}

int countCells(const std::vector<CellHealth>& cells, bool CellHealth::*flag)
{
    return int(std::count_if(cells.begin(), cells.end(), [flag](const CellHealth& cell) { return cell.*flag; }));
}

// The entry whose health at the selection threshold is lowest; the first of equal ones.
template <class Map>
const typename Map::mapped_type* weakest(const Map& entries)
{
    const typename Map::mapped_type* found = nullptr;
    float lowest = 0.0f;
    for (const auto& entry : entries) {
        const float value = entry.second.health(selectionThreshold);
        // The strict comparison keeps the first of equal entries. The maps are ordered by node
        // pointer, so which of them comes first depends on addresses, not on the document's order.
        if (!found || value < lowest) {
            found = &entry.second;
            lowest = value;
        }
    }
    return found;
}

template <class Visit>
void forEachModule(const ColumnHealth& column, Visit visit)
{
    for (const auto& module : column.modules)
        visit(module.second);
}

// The overload for columns has to stand above this one, and this one above the system's:
// argument-dependent lookup does not search the unnamed namespace, so a later overload would not
// be found.
template <class Visit>
void forEachModule(const ArrayHealth& array, Visit visit)
{
    for (const auto& column : array.columns)
        forEachModule(column.second, visit);
}

template <class Visit>
void forEachModule(const SystemHealth& system, Visit visit)
{
    for (const auto& array : system.arrays)
        forEachModule(array.second, visit);
}

template <class Tree, class Test>
int countModules(const Tree& tree, Test test)
{
    int count = 0;
    // The visitor is passed down by value, so the tally is captured by reference; the copies made
    // at each level then add to the same count.
    forEachModule(tree, [&count, &test](const ModuleHealth& module) { count += test(module) ? 1 : 0; });
    return count;
}

// Looks at the faulty flag alone, so excluded cells and the cells of excluded modules are counted
// too.
template <class Tree>
int countFaulty(const Tree& tree, std::vector<CellHealth> ModuleHealth::*band)
{
    int count = 0;
    forEachModule(tree, [&count, band](const ModuleHealth& module) {
        count += countCells(module.*band, &CellHealth::faulty);
    });
    return count;
}

void append(QString& text, const QString& piece)
{
    if (!text.isEmpty())
        text += QStringLiteral(", ");
    text += piece;
}

// A count of zero adds nothing, which leaves the text empty when there is nothing to tell. The
// pattern is translated before the number goes in, so a translation may move the placeholder.
void appendCount(QString& text, const char* pattern, int count)
{
    if (count != 0)
        append(text, translated(pattern).arg(count));
}

// The summary of a column or an array: the same counts over one or over all columns.
template <class Tree>
QString describeTree(const Tree& tree)
{
    QString text;
    appendCount(text, "%1 unassigned", tree.unassignedModuleCount());
    appendCount(text, "%1 offline", tree.offlineModuleCount());
    appendCount(text, "%1 not responding", tree.notRespondingModuleCount());
    appendCount(text, "%1 excluded", tree.excludedModuleCount());
    appendCount(text, "%1 faulty LF cells", tree.faultyLfCellCount());
    appendCount(text, "%1 faulty MF cells", tree.faultyMfCellCount());
    appendCount(text, "%1 faulty HF cells", tree.faultyHfCellCount());
    return text;
}

bool isUnassigned(const ModuleHealth& module)
{
    return !module.assigned;
}

// Asks for an assignment first, so that a module without a device counts as unassigned and not as
// offline as well.
bool isOffline(const ModuleHealth& module)
{
    return module.assigned && !module.online;
}

bool isNotResponding(const ModuleHealth& module)
{
    return module.online && !module.responding;
}

bool isExcluded(const ModuleHealth& module)
{
    return module.excluded;
}

} // namespace

float cellGroupHealth(const std::vector<CellHealth>& cells)
{
    // Keeps the division below from running on zero cells. With 4 cells of which 1 is faulty the
    // result is 0.75.
    if (cells.empty())
        return 1.0f;
    const int working = int(cells.size()) - countCells(cells, &CellHealth::faulty);
    return float(working) / float(cells.size());
}

float ModuleHealth::health() const
{
    // A missing band yields 1 and so never decides. One faulty of 2 LF cells and none of 4 HF
    // cells give 0.5. Exclusion and responsiveness play no part here, unlike in
    // ColumnHealth::health.
    return std::min({cellGroupHealth(lfCells), cellGroupHealth(mfCells), cellGroupHealth(hfCells)});
}

int ModuleHealth::excludedCellCount() const
{
    int count = 0;
    for (const std::vector<CellHealth>* band : bandsOf(*this))
        count += countCells(*band, &CellHealth::excluded);
    return count;
}

// Tests the exclusion of single cells only; a module that is excluded as a whole can still return
// true.
bool ModuleHealth::hasFaultyIncludedCell() const
{
    for (const std::vector<CellHealth>* band : bandsOf(*this))
        for (const CellHealth& cell : *band)
            if (cell.faulty && !cell.excluded)
                return true;
    return false;
}

QString ModuleHealth::describe() const
{
    QString text;
    // Only the first state that applies is named, since an unassigned module would otherwise read
    // as offline and not responding too. An excluded module that answers and has 2 faulty LF cells
    // reads "excluded, 2 faulty LF cells" before translation.
    if (!assigned)
        text = translated("unassigned");
    else if (!online)
        text = translated("offline");
    else if (!responding)
        text = translated("not responding");
    if (excluded)
        append(text, translated("excluded"));
    appendCount(text, "%1 faulty LF cells", countCells(lfCells, &CellHealth::faulty));
    appendCount(text, "%1 excluded LF cells", countCells(lfCells, &CellHealth::excluded));
    appendCount(text, "%1 faulty MF cells", countCells(mfCells, &CellHealth::faulty));
    appendCount(text, "%1 excluded MF cells", countCells(mfCells, &CellHealth::excluded));
    appendCount(text, "%1 faulty HF cells", countCells(hfCells, &CellHealth::faulty));
    appendCount(text, "%1 excluded HF cells", countCells(hfCells, &CellHealth::excluded));
    // Depends on the measured share of replies, not on the responding flag, so this line can
    // follow a text that names no such state. It stands on a line of its own when other text
    // precedes it.
    if (responsiveness < 1.0f) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += translated("Not responding");
    }
    return text;
}

std::set<int> ModuleHealth::faultyCellNumbers() const
{
    std::set<int> numbers;
    int number = 1;
    for (const std::vector<CellHealth>* band : bandsOf(*this))
        for (const CellHealth& cell : *band) {
            if (cell.faulty)
                numbers.insert(number);
            // Advances for working cells too, as the number is a position across the bands. With 2
            // LF, 1 MF and 3 HF cells, the second HF cell is number 5.
            ++number;
        }
    return numbers;
}

// Sums included and working cells per band over all modules before dividing, so a module with more
// cells weighs more than one with few.
float ColumnHealth::health(float threshold) const
{
    std::array<int, bandCount> included{};
    std::array<int, bandCount> working{};
    bool anyCells = false;
    for (const auto& entry : modules) {
        const ModuleHealth& module = entry.second;
        const auto bands = bandsOf(module);
        for (int band = 0; band < bandCount; ++band) {
            anyCells = anyCells || !bands[band]->empty();
            // Leaves the module out of both sums, so its faults do not lower the share and its
            // working cells do not raise it.
            if (module.excluded)
                continue;
            int count = 0;
            int ok = 0;
            for (const CellHealth& cell : *bands[band]) {
                if (cell.excluded)
                    continue;
                ++count;
                ok += cell.faulty ? 0 : 1;
            }
            included[band] += count;
            // The product is cut to whole cells: at threshold 0.1, 6 working cells with
            // responsiveness 0.05 give 0.3 and count as 0, while at responsiveness 0.5 all 6
            // count. With threshold 0 and a responsiveness of at least 0 nothing is scaled.
            working[band] += module.responsiveness < threshold ? int(float(ok) * module.responsiveness) : ok;
        }
    }
    if (!anyCells)
        return 1.0f;
    float value = 1.0f;
    // A band without included cells is skipped, which also avoids dividing by zero. LF with 7 of 8
    // and HF with 3 of 6 working give 0.5.
    for (int band = 0; band < bandCount; ++band)
        if (included[band] > 0)
            value = std::min(value, float(working[band]) / float(included[band]));
    return value;
}

int ColumnHealth::unassignedModuleCount() const
{
    return countModules(*this, isUnassigned);
}

int ColumnHealth::offlineModuleCount() const
{
    return countModules(*this, isOffline);
}

int ColumnHealth::notRespondingModuleCount() const
{
    return countModules(*this, isNotResponding);
}

int ColumnHealth::excludedModuleCount() const
{
    return countModules(*this, isExcluded);
}

int ColumnHealth::faultyLfCellCount() const
{
    return countFaulty(*this, &ModuleHealth::lfCells);
}

int ColumnHealth::faultyMfCellCount() const
{
    return countFaulty(*this, &ModuleHealth::mfCells);
}

int ColumnHealth::faultyHfCellCount() const
{
    return countFaulty(*this, &ModuleHealth::hfCells);
}

QString ColumnHealth::describe() const
{
    return describeTree(*this);
}

float ArrayHealth::health(float threshold) const
{
    // The column is chosen at the fixed threshold and then measured at the caller's, so the same
    // column is reported whichever threshold is asked for.
    const ColumnHealth* column = weakest(columns);
    return column ? column->health(threshold) : 1.0f;
}

int ArrayHealth::unassignedModuleCount() const
{
    return countModules(*this, isUnassigned);
}

int ArrayHealth::offlineModuleCount() const
{
    return countModules(*this, isOffline);
}

int ArrayHealth::notRespondingModuleCount() const
{
    return countModules(*this, isNotResponding);
}

int ArrayHealth::excludedModuleCount() const
{
    return countModules(*this, isExcluded);
}

int ArrayHealth::faultyLfCellCount() const
{
    return countFaulty(*this, &ModuleHealth::lfCells);
}

int ArrayHealth::faultyMfCellCount() const
{
    return countFaulty(*this, &ModuleHealth::mfCells);
}

int ArrayHealth::faultyHfCellCount() const
{
    return countFaulty(*this, &ModuleHealth::hfCells);
}

QString ArrayHealth::describe() const
{
    return describeTree(*this);
}

float SystemHealth::health(float threshold) const
{
    // The choice calls ArrayHealth::health for each array, which in turn picks that array's
    // weakest column. A silent module can therefore decide which array is chosen even when the
    // caller's threshold of 0 keeps it from lowering the value.
    const ArrayHealth* array = weakest(arrays);
    return array ? array->health(threshold) : 1.0f;
}

int SystemHealth::excludedModuleCount() const
{
    return countModules(*this, isExcluded);
}

// Cells flagged in an excluded module count as well; the module's own exclusion adds nothing here.
int SystemHealth::excludedCellCount() const
{
    int count = 0;
    forEachModule(*this, [&count](const ModuleHealth& module) { count += module.excludedCellCount(); });
    return count;
}

int SystemHealth::includedModuleCount() const
{
    return countModules(*this, [](const ModuleHealth& module) { return !module.excluded; });
}

int SystemHealth::includedRespondingModuleCount() const
{
    return countModules(*this, [](const ModuleHealth& module) { return module.responding && !module.excluded; });
}

int SystemHealth::faultyModuleCount() const
{
    return countModules(*this, [](const ModuleHealth& module) {
        // The exclusion is checked per cell: a module whose only faulty cell is excluded does not
        // count, but one more faulty cell in use makes it count once.
        return module.responding && module.hasFaultyIncludedCell();
    });
}

int SystemHealth::impairedModuleCount() const
{
    return countModules(*this, [](const ModuleHealth& module) {
        // Offline modules are left to the other counts. A module flagged as responding with
        // responsiveness 0.9 still counts, and one that meets both conditions counts once.
        return module.online && !module.excluded && (!module.responding || module.responsiveness < 1.0f);
    });
}

} // namespace zok
