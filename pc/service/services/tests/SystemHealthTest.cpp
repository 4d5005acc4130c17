/*
 * Tests the health tree from single modules up to the whole system, then the owner that files
 * reports into it. Most cases build modules with module(), place them under made-up keys and
 * compare health values, texts or counts worked out by hand. Several tests change the same tree
 * step by step, so the order of their statements matters. The recurring rule is that the weakest
 * child is chosen at 0.1 and then valued at the tolerance asked for.
 */
#include "service/services/NetworkHealthStatus.h"
#include "service/services/SystemHealth.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using zok::ColumnHealth;
using zok::ModuleHealth;
using zok::SystemHealth;

// Distinct keys for the maps, which are ordered by identity only.
template <class Node>
Node* key(std::uintptr_t n)
{
    // The addresses are made up and must not be dereferenced. A lower n sorts first in the maps,
    // which the tests on equal columns rely on.
    return reinterpret_cast<Node*>(n * 16);
}

// Gives an answering module on the network whose first cells, as many as faulty says, are faulty.
// The other bands stay empty and the node pointers are not set.
ModuleHealth module(int lfCells, int faulty, float responsiveness = 1.0f)
{
    ModuleHealth report;
    report.assigned = report.online = report.responding = true;
    report.responsiveness = responsiveness;
    for (int i = 0; i < lfCells; ++i)
        report.lfCells.push_back({i, i < faulty, false});
    return report;
}

TEST(SystemHealth, TheWeakestBandOfTheIncludedCellsGivesAColumnItsHealth)
{
    ColumnHealth column;
    EXPECT_EQ(column.health(0.1f), 1.0f) << "no modules";
    column.modules[key<zok::LineArrayItem>(1)] = ModuleHealth();
    EXPECT_EQ(column.health(0.1f), 1.0f) << "no cells";

    // One faulty of four, beside four of a module that hardly answers: weighted
    // down at 0.1, counted whole at 0.
    column.modules[key<zok::LineArrayItem>(1)] = module(4, 1);
    column.modules[key<zok::LineArrayItem>(2)] = module(4, 0, 1.0f / 12.0f);
    // The slow module adds int(4 / 12) = 0 working cells but 4 to the total: (3 + 0) / 8 = 0.375.
    // At 0 it is not reduced, which gives (3 + 4) / 8.
    EXPECT_FLOAT_EQ(column.health(0.1f), 0.375f);
    EXPECT_FLOAT_EQ(column.health(0.0f), 7.0f / 8.0f);

    // Excluded cells and modules leave the count; a band of excluded cells is whole.
    column.modules[key<zok::LineArrayItem>(1)].lfCells[0].excluded = true;
    // With the one faulty cell left out, 3 of 3 and 4 of 4 remain.
    EXPECT_FLOAT_EQ(column.health(0.0f), 1.0f);
    ModuleHealth& other = column.modules[key<zok::LineArrayItem>(2)];
    other.hfCells = {{0, true, false}, {1, false, false}};
    // The low band is still whole, so the high band with 1 of 2 working decides.
    EXPECT_FLOAT_EQ(column.health(0.0f), 0.5f);
    other.excluded = true;
    EXPECT_FLOAT_EQ(column.health(0.0f), 1.0f);
}

TEST(SystemHealth, TheArrayWeakestAtATenthDecidesAndCountsCoverTheWholeTree)
{
    SystemHealth model;
    EXPECT_EQ(model.health(0.0f), 1.0f);
    zok::ArrayHealth& first = model.arrays[key<zok::LineArrayGroup>(1)];
    first.columns[key<zok::LineArray>(1)].modules[key<zok::LineArrayItem>(1)] = module(4, 1);
    zok::ArrayHealth& second = model.arrays[key<zok::LineArrayGroup>(2)];
    // At 0.1 this one is weighted down to 0, so it is the weakest; at 0 it counts whole.
    second.columns[key<zok::LineArray>(2)].modules[key<zok::LineArrayItem>(2)] = module(10, 0, 0.05f);
    // The second array has int(10 * 0.05) = 0 of 10 working, against 3 of 4 in the first.
    EXPECT_FLOAT_EQ(model.health(0.1f), 0.0f);
    // The first array would give 0.75 here, but the second was chosen at 0.1 and is whole at 0.
    EXPECT_FLOAT_EQ(model.health(0.0f), 1.0f);

    ModuleHealth& excluded = first.columns[key<zok::LineArray>(1)].modules[key<zok::LineArrayItem>(1)];
    excluded.excluded = true;
    excluded.mfCells = {{0, false, true}, {1, false, true}};
    EXPECT_EQ(model.excludedModuleCount(), 1);
    // The two cells count although their module is excluded as well.
    EXPECT_EQ(model.excludedCellCount(), 2);
    // Online, included and not answering every time.
    EXPECT_EQ(model.impairedModuleCount(), 1);
}

TEST(SystemHealth, EmptyLevelsAreHealthyAndTheFirstOfEqualColumnsIsTheWeakest)
{
    SystemHealth empty;
    EXPECT_EQ(empty.health(0.1f), 1.0f);
    zok::ArrayHealth array;
    EXPECT_EQ(array.health(0.1f), 1.0f) << "no columns";
    EXPECT_TRUE(array.describe().isEmpty());
    zok::ColumnHealth silent;
    ModuleHealth offline;
    offline.assigned = true;
    offline.excluded = true;
    silent.modules[key<zok::LineArrayItem>(1)] = offline;
    EXPECT_EQ(silent.health(0.1f), 1.0f) << "modules without cells";

    // Both are 0.75 at 0.1; at a threshold of 1 the half-answering one falls to 1 of
    // 4, but the one chosen at 0.1 gives the value.
    const ModuleHealth steady = module(4, 1);
    const ModuleHealth halting = module(4, 1, 0.5f);
    // Swapping the two columns shows that map order, not content, settles the tie.
    for (const bool steadyFirst : {true, false}) {
        array.columns.clear();
        array.columns[key<zok::LineArray>(1)].modules[key<zok::LineArrayItem>(1)] = steadyFirst ? steady : halting;
        array.columns[key<zok::LineArray>(2)].modules[key<zok::LineArrayItem>(2)] = steadyFirst ? halting : steady;
        EXPECT_FLOAT_EQ(array.health(0.1f), 0.75f);
        // At 1 the halting column has int(3 * 0.5) = 1 of 4 working, or 0.25; the steady one, at
        // full responsiveness, is not reduced and keeps 0.75.
        EXPECT_FLOAT_EQ(array.health(1.0f), steadyFirst ? 0.75f : 0.25f) << steadyFirst;
        SystemHealth system;
        system.arrays[key<zok::LineArrayGroup>(1)] = array;
        // The system has a single array, so its value must equal that array's.
        EXPECT_FLOAT_EQ(system.health(1.0f), steadyFirst ? 0.75f : 0.25f) << steadyFirst;
    }
}

TEST(SystemHealth, ModuleAndColumnTextsAndFaultyCellNumbers)
{
    ModuleHealth offline;
    offline.assigned = true;
    offline.responsiveness = 0.0f;
    EXPECT_EQ(offline.describe(), QStringLiteral("offline\nNot responding"));

    ModuleHealth excluded = module(0, 0);
    excluded.excluded = true;
    excluded.mfCells = {{0, true, false}, {1, true, true}, {2, false, false}};
    // Cell 1 is both faulty and excluded and appears in both counts, so clearing its exclusion
    // below removes the second phrase and leaves the first unchanged.
    EXPECT_EQ(excluded.describe(), QStringLiteral("excluded, 2 faulty MF cells, 1 excluded MF cells"));
    excluded.mfCells[1].excluded = false;
    EXPECT_EQ(excluded.describe(), QStringLiteral("excluded, 2 faulty MF cells"));
    EXPECT_TRUE(module(2, 0).describe().isEmpty());
    ModuleHealth unassigned;
    EXPECT_EQ(unassigned.describe(), QStringLiteral("unassigned"));

    // The column counts the excluded module's faulty cells too.
    zok::ColumnHealth column;
    column.modules[key<zok::LineArrayItem>(1)] = excluded;
    column.modules[key<zok::LineArrayItem>(2)] = offline;
    column.modules[key<zok::LineArrayItem>(3)] = unassigned;
    // The offline module does not respond either, yet it is counted once, as offline. A separate
    // count of silent modules appears below when one that is on the network is added.
    EXPECT_EQ(column.describe(), QStringLiteral("1 unassigned, 1 offline, 1 excluded, 2 faulty MF cells"));
    ModuleHealth silent = module(1, 1);
    silent.responding = false;
    column.modules[key<zok::LineArrayItem>(4)] = silent;
    EXPECT_EQ(column.describe(),
              QStringLiteral("1 unassigned, 1 offline, 1 not responding, 1 excluded, 1 faulty LF cells, 2 faulty MF cells"));

    ModuleHealth numbered = module(2, 0);
    numbered.lfCells[1].faulty = true;
    numbered.mfCells = {{0, true, true}, {1, false, false}, {2, false, false}};
    // Numbers start at 1 and run on from band to band: the second low cell is 2 and the first mid
    // cell, after two low ones, is 3. An excluded cell that is faulty is still listed.
    EXPECT_EQ(numbered.faultyCellNumbers(), (std::set<int>{2, 3}));
}

TEST(SystemHealth, CountsOfTheHealAction)
{
    SystemHealth model;
    // The null key stands for columns outside any group.
    zok::ColumnHealth& column = model.arrays[nullptr].columns[key<zok::LineArray>(1)];
    ModuleHealth faulty = module(4, 2);
    ModuleHealth healed = module(4, 1);
    // Excludes the module's one faulty cell, so no included fault is left in it.
    healed.lfCells[0].excluded = true;
    ModuleHealth silent = module(4, 1);
    silent.responding = false;
    ModuleHealth silentExcluded = silent;
    silentExcluded.excluded = true;
    column.modules[key<zok::LineArrayItem>(1)] = faulty;
    column.modules[key<zok::LineArrayItem>(2)] = healed;
    column.modules[key<zok::LineArrayItem>(3)] = silent;
    column.modules[key<zok::LineArrayItem>(4)] = silentExcluded;
    EXPECT_EQ(model.includedModuleCount(), 3);
    // Of the three included modules, the silent one does not respond. It is also the single
    // impaired one, as its excluded twin is left out of these counts.
    EXPECT_EQ(model.includedRespondingModuleCount(), 2);
    EXPECT_EQ(model.faultyModuleCount(), 1) << "the healed one and the silent ones are not offered";
    EXPECT_EQ(model.impairedModuleCount(), 1);
}

TEST(SystemHealth, TheOwnerClampsResponsivenessAndReplacesAModulesRecord)
{
    zok::NetworkHealthStatus owner;
    ModuleHealth report = module(4, 0);
    report.columnNode = key<zok::LineArray>(1);
    report.moduleNode = key<zok::LineArrayItem>(1);
    const struct {
        float given;
        float filed;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f}, {-3.0f, 0.0f}, {7.5f, 1.0f}, {0.5f, 0.5f}};
    // NaN and values below 0 are filed as 0, values above 1 as 1. The result is checked both in
    // the owner's list of reports and in the health tree, which must agree.
    for (const auto& c : cases) {
        report.responsiveness = c.given;
        owner.setReport(3, report);
        EXPECT_EQ(owner.reports.at(3).responsiveness, c.filed) << c.given;
        EXPECT_EQ(owner.health.arrays.at(nullptr).columns.at(report.columnNode).modules.at(report.moduleNode)
                      .responsiveness,
                  c.filed);
    }
    // Moved to another column: the old column goes with the old record.
    report.columnNode = key<zok::LineArray>(2);
    // The number 3 is reused, so this replaces the record instead of adding a second one.
    owner.setReport(3, report);
    EXPECT_EQ(owner.health.arrays.at(nullptr).columns.size(), 1u);
    EXPECT_EQ(owner.health.arrays.at(nullptr).columns.count(key<zok::LineArray>(2)), 1u);
    // Removing the last report must also clear the column and group that held it, leaving no empty
    // levels.
    EXPECT_TRUE(owner.removeReport(3));
    EXPECT_TRUE(owner.health.arrays.empty());
}

} // namespace
