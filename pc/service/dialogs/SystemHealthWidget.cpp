/*
 * Stacks the overview above a scroll area with the arrays' cells, hands each new model to both,
 * and passes the heal click up and the response news down.
 */
#include "service/dialogs/SystemHealthWidget.h"

#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace zok {

namespace {

constexpr int overviewGap = 10;

} // namespace

SystemHealthWidget::SystemHealthWidget(QWidget* parent)
    : QWidget(parent), overview(new SystemHealthOverviewWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(overview);
    layout->addItem(new QSpacerItem(0, overviewGap, QSizePolicy::Minimum, QSizePolicy::Minimum));
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    arrays = new ArraysHealthWidget(scroll);
    // The scroll area takes ownership of the widget and reparents it.
    scroll->setWidget(arrays);
    layout->addWidget(scroll);
    connect(overview, &SystemHealthOverviewWidget::healClicked, this, &SystemHealthWidget::healClicked);
}

// The resize comes last because the new model may change the size hint.
void SystemHealthWidget::setHealth(const SystemHealth& health)
{
    overview->setHealth(health);
    arrays->setHealth(health);
    // The scroll area leaves its widget's size alone.
    arrays->resize(arrays->sizeHint());
}

void SystemHealthWidget::healthStateChanged(bool below)
{
    overview->healthStateChanged(below);
}

} // namespace zok
