#include "service/services/NetworkHealthStatus.h"

#include <algorithm>

namespace zok {

void NetworkHealthStatus::setReport(int reporterKey, const ModuleHealthData& report)
{
    reports[reporterKey] = report;
    ArrayHealthData& array = health.arrays[report.group];
    array.group = report.group;
    ColumnHealthData& column = array.columns[report.array];
    column.array = report.array;
    column.modules[report.module] = report;
}

bool NetworkHealthStatus::removeReport(int reporterKey)
{
    const auto found = reports.find(reporterKey);
    if (found == reports.end())
        return false;
    removeFromTree(found->second);
    reports.erase(found);
    return true;
}

void NetworkHealthStatus::removeFromTree(const ModuleHealthData& report)
{
    const auto array = health.arrays.find(report.group);
    if (array == health.arrays.end())
        return;
    const auto column = array->second.columns.find(report.array);
    if (column == array->second.columns.end())
        return;
    column->second.modules.erase(report.module);
    if (column->second.modules.empty())
        array->second.columns.erase(column);
    if (array->second.columns.empty())
        health.arrays.erase(array);
}

void NetworkHealthStatus::updateHealth()
{
    healthValue = std::clamp(health.healthValue(0.0f), 0.0f, 1.0f);
    showIcon = health.excludedModuleCount() > 0 || health.excludedCellCount() > 0;
    shown_ = networkRunning && shownForDocument;
}

} // namespace zok
