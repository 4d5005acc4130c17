#pragma once

#include "service/services/SystemHealthModel.h"

#include <QDialog>

namespace zok {

class SystemHealthOverviewWidget;

// The "System Health" dialog that the status bar's health light opens: the health
// of every bound module, from the copy of the model the light gives it. This form
// of it shows the overview of that copy; it heals nothing yet.
class NetworkHealthStatusDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NetworkHealthStatusDialog(QWidget* parent);

    // Takes a copy of the model and refreshes the overview from it.
    void setHealth(const SystemHealthModel& model);
    const SystemHealthModel& health() const { return health_; }
    SystemHealthOverviewWidget* overview() const { return overview_; }

private:
    SystemHealthOverviewWidget* overview_;
    SystemHealthModel health_;
};

} // namespace zok
