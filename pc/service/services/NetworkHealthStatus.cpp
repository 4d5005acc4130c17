/*
 * Keeps two views of the module reports in step, one by reporter and one by array, column and
 * module, and derives the light's value, icon and visibility from them. Filing or removing a
 * report changes only the views; updateHealth has to follow before the light's fields reflect it.
 */
#include "service/services/NetworkHealthStatus.h"

#include <algorithm>
#include <cmath>

namespace zok {

void NetworkHealthStatus::setReport(int reporterKey, const ModuleHealth& report)
{
    const auto earlier = reports.find(reporterKey);
    // The old report still holds the nodes it was filed under, so it leaves the tree before it is
    // overwritten; otherwise a module that moved to another column would stay in both.
    if (earlier != reports.end())
        removeFromTree(earlier->second);
    ModuleHealth& filed = reports[reporterKey] = report;
    // Device counts can be anything; NaN counts as silent.
    filed.responsiveness = std::isnan(report.responsiveness) ? 0.0f : std::clamp(report.responsiveness, 0.0f, 1.0f);
    ArrayHealth& array = health.arrays[filed.arrayNode];
    array.arrayNode = filed.arrayNode;
    ColumnHealth& column = array.columns[filed.columnNode];
    column.columnNode = filed.columnNode;
    column.modules[filed.moduleNode] = filed;
}

bool NetworkHealthStatus::removeReport(int reporterKey)
{
    const auto found = reports.find(reporterKey);
    if (found == reports.end())
        return false;
    // Takes a reference into the reports map, so the entry is erased only afterwards.
    removeFromTree(found->second);
    reports.erase(found);
    return true;
}

void NetworkHealthStatus::removeFromTree(const ModuleHealth& report)
{
    const auto array = health.arrays.find(report.arrayNode);
    if (array == health.arrays.end())
        return;
    const auto column = array->second.columns.find(report.columnNode);
    if (column == array->second.columns.end())
        return;
    column->second.modules.erase(report.moduleNode);
    if (column->second.modules.empty())
        array->second.columns.erase(column);
    if (array->second.columns.empty())
        health.arrays.erase(array);
}

void NetworkHealthStatus::updateHealth()
{
    healthValue = std::clamp(health.health(0.0f), 0.0f, 1.0f);
    showIcon = health.excludedModuleCount() > 0 || health.excludedCellCount() > 0;
    shown_ = networkRunning && shownForDocument;
}

} // namespace zok
