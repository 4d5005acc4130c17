/*
 * Reduces the tree of module reports to what the indicator shows: one value, a badge and whether
 * it is visible.
 */
#include "shell/services/NetworkHealthStatus.h"

#include <algorithm>

namespace zok {

void NetworkHealthStatus::updateHealth()
{
    // Starting at 1 gives full health without modules. Values of 0.8 and -0.2 give 0 after the
    // clamp.
    float lowest = 1.0f;
    bool cells = false;
    for (const auto& array : health.arrays)
        for (const auto& column : array.second.columns)
            for (const auto& module : column.second.modules) {
                const ModuleHealthData& report = module.second;
                lowest = std::min(lowest, report.value);
                cells = cells || !report.cells1.empty() || !report.cells2.empty() || !report.cells3.empty();
            }
    healthValue = std::clamp(lowest, 0.0f, 1.0f);
    badge = cells;
    shown_ = flagC && flagD;
}

} // namespace zok
