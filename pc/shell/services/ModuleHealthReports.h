#pragma once

#include "service/services/SystemHealth.h"

namespace zok {

// The status bar's health light as a status lamp sees it: a lamp takes one token
// when it is made and files its module's report under it, replacing the last one.
// The light is the top-level window's child "networkHealthStatus". GUI thread only.
class ModuleHealthReports
{
public:
    virtual ~ModuleHealthReports();

    // A token never handed out before.
    virtual int takeReportToken() = 0;
    // The caller then runs updateHealth.
    virtual void setReport(int reporterKey, const ModuleHealth& report) = 0;
    // Refreshing when asked to.
    virtual void removeReport(int reporterKey, bool refresh) = 0;
    virtual void updateHealth() = 0;
};

} // namespace zok
