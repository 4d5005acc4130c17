#include "service/services/SystemHealthModel.h"

#include <gtest/gtest.h>

namespace {

using zok::ColumnHealthData;
using zok::ModuleHealthData;
using zok::SystemHealthModel;

// Distinct keys for the maps, which are ordered by identity only.
template <class Node>
Node* key(std::uintptr_t n)
{
    return reinterpret_cast<Node*>(n * 16);
}

ModuleHealthData module(int lfCells, int faulty, float responsiveness = 1.0f)
{
    ModuleHealthData report;
    report.assigned = report.online = report.responding = true;
    report.responsiveness = responsiveness;
    for (int i = 0; i < lfCells; ++i)
        report.lfCells.push_back({i, i < faulty, false});
    return report;
}

TEST(SystemHealthModel, TheWeakestBandOfTheIncludedCellsGivesAColumnItsHealth)
{
    ColumnHealthData column;
    EXPECT_EQ(column.health(0.1f), 1.0f) << "no modules";
    column.modules[key<zok::LineArrayItem>(1)] = ModuleHealthData();
    EXPECT_EQ(column.health(0.1f), 1.0f) << "no cells";

    // One faulty of four, beside four of a module that hardly answers: weighted
    // down at 0.1, counted whole at 0.
    column.modules[key<zok::LineArrayItem>(1)] = module(4, 1);
    column.modules[key<zok::LineArrayItem>(2)] = module(4, 0, 1.0f / 12.0f);
    EXPECT_FLOAT_EQ(column.health(0.1f), 0.375f);
    EXPECT_FLOAT_EQ(column.health(0.0f), 7.0f / 8.0f);

    // Excluded cells and modules leave the count; a band of excluded cells is whole.
    column.modules[key<zok::LineArrayItem>(1)].lfCells[0].excluded = true;
    EXPECT_FLOAT_EQ(column.health(0.0f), 1.0f);
    ModuleHealthData& other = column.modules[key<zok::LineArrayItem>(2)];
    other.hfCells = {{0, true, false}, {1, false, false}};
    EXPECT_FLOAT_EQ(column.health(0.0f), 0.5f);
    other.excluded = true;
    EXPECT_FLOAT_EQ(column.health(0.0f), 1.0f);
}

TEST(SystemHealthModel, TheArrayWeakestAtATenthDecidesAndCountsCoverTheWholeTree)
{
    SystemHealthModel model;
    EXPECT_EQ(model.healthValue(0.0f), 1.0f);
    zok::ArrayHealthData& first = model.arrays[key<zok::LineArrayGroup>(1)];
    first.columns[key<zok::LineArray>(1)].modules[key<zok::LineArrayItem>(1)] = module(4, 1);
    zok::ArrayHealthData& second = model.arrays[key<zok::LineArrayGroup>(2)];
    // At 0.1 this one is weighted down to 0, so it is the weakest; at 0 it counts whole.
    second.columns[key<zok::LineArray>(2)].modules[key<zok::LineArrayItem>(2)] = module(10, 0, 0.05f);
    EXPECT_FLOAT_EQ(model.healthValue(0.1f), 0.0f);
    EXPECT_FLOAT_EQ(model.healthValue(0.0f), 1.0f);

    ModuleHealthData& excluded = first.columns[key<zok::LineArray>(1)].modules[key<zok::LineArrayItem>(1)];
    excluded.excluded = true;
    excluded.mfCells = {{0, false, true}, {1, false, true}};
    EXPECT_EQ(model.excludedModuleCount(), 1);
    EXPECT_EQ(model.excludedCellCount(), 2);
    // Online, included and not answering every time.
    EXPECT_EQ(model.impairedModuleCount(), 1);
}

} // namespace
