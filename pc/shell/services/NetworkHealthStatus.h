#pragma once

#include "service/services/SystemHealthData.h"

#include <map>

namespace zok {

// The state of the status bar's system-health indicator: the module reports it
// holds, the health tree built from them, its flags and the value it shows.
class NetworkHealthStatus
{
public:
    NetworkHealthStatus() { updateHealth(); }

    // Recomputes the health value and the badge from the tree; the indicator is
    // shown only while flagC and flagD are both set.
    void updateHealth();
    bool isShown() const { return shown_; }

    int indicatorValue = 0;
    std::map<int, ModuleHealthData> pendingModules;
    SystemHealthData health;
    bool flagB = false;
    bool flagC = false;
    bool flagD = false;
    // 0 to 1: the weakest module's value, 1 without modules.
    float healthValue = 1.0f;
    // Some module reports a cell.
    bool badge = false;

private:
    bool shown_ = false;
};

} // namespace zok
