#pragma once

#include "service/dialogs/HealthTreeWidgets.h"
#include "service/dialogs/SystemHealthOverviewWidget.h"

class QScrollArea;

namespace zok {

// The System Health dialog's body: the overview above the scrolling cells of every
// array, column and module. The news of modules that stop answering fully reaches
// the overview through it.
class SystemHealthWidget : public QWidget, public HealthStateChangeNotify
{
    Q_OBJECT

public:
    explicit SystemHealthWidget(QWidget* parent);

    void setHealth(const SystemHealth& health);
    void healthStateChanged(bool below) override;
    SystemHealthOverviewWidget* overviewWidget() const { return overview; }
    ArraysHealthWidget* arraysWidget() const { return arrays; }

signals:
    void healClicked();

protected:
    QWidget* notifyWidget() override { return this; }

private:
    SystemHealthOverviewWidget* overview;
    ArraysHealthWidget* arrays;
};

} // namespace zok
