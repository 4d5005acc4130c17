#pragma once

#include "service/services/SystemHealth.h"

#include <map>

namespace zok {

// The state of the status bar's system-health light, which the acoustic-model
// archive stores: the last report of each reporting status item, the same reports
// arranged by array, column and module with the health flags, and the value and
// icon the light shows.
class NetworkHealthStatus
{
public:
    NetworkHealthStatus() { updateHealth(); }

    // Files the report under the reporter's key and under its array, column and
    // module, in place of an earlier report of that module (a report naming no node
    // is filed under null). The caller then has the value recomputed.
    void setReport(int reporterKey, const ModuleHealth& report);
    // Takes back the reporter's report, dropping the levels it leaves empty; false
    // when the reporter has none.
    bool removeReport(int reporterKey);

    // Recomputes the value and the icon from the reports; the light is shown only
    // while the network runs for a document with bound arrays.
    void updateHealth();
    bool isShown() const { return shown_; }

    // The light's first integer field, kept as the archive carries it.
    int indicatorValue = 0;
    std::map<int, ModuleHealth> reports;
    SystemHealth health;
    // Set with health.acousticModelRequired by the main window; cleared when the network stops.
    bool acousticModelRequiredCopy = false;
    bool shownForDocument = false;
    bool networkRunning = false;
    // 0 to 1, by the health model with tolerance 0.
    float healthValue = 1.0f;
    // Some module or cell is excluded.
    bool showIcon = false;

private:
    void removeFromTree(const ModuleHealth& report);

    bool shown_ = false;
};

} // namespace zok
