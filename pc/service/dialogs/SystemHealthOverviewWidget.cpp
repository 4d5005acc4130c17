#include "service/dialogs/SystemHealthOverviewWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zok {

namespace {

constexpr int overviewMinimumWidth = 600;
constexpr int overviewMinimumHeight = 50;
constexpr int largerPoints = 2;

QFont largerFont(QFont font, bool bold)
{
    font.setPointSize(font.pointSize() + largerPoints);
    font.setBold(bold);
    return font;
}

} // namespace

SystemHealthOverviewWidget::SystemHealthOverviewWidget(QWidget* parent)
    : QWidget(parent), titleLabel(new QLabel(tr("System Health"), this)), statusLabel(new QLabel(this))
{
    setMinimumSize(overviewMinimumWidth, overviewMinimumHeight);
    titleLabel->setFont(largerFont(titleLabel->font(), true));
    statusLabel->setFont(largerFont(statusLabel->font(), false));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setAlignment(Qt::AlignTop);
    column->addWidget(titleLabel);
    column->addWidget(statusLabel);
}

void SystemHealthOverviewWidget::setHealth(const SystemHealthModel& health)
{
    statusLabel->setText(statusText(health));
}

QString SystemHealthOverviewWidget::shownStatus() const
{
    return statusLabel->text();
}

QString SystemHealthOverviewWidget::statusText(const SystemHealthModel& health)
{
    if (health.warningsHidden)
        return tr("No issues.");
    const bool anyExcluded = health.excludedModuleCount() > 0 || health.excludedCellCount() > 0;
    if (health.healthValue(0.1f) < 1.0f)
        return tr("System needs healing");
    const bool modelNeeded = health.arraysBound && !health.modelCalculated;
    if (anyExcluded) {
        if (health.calculating)
            return tr("Cells/modules have been excluded. Calculating acoustic model.");
        if (modelNeeded)
            return tr("Cells/modules have been excluded. Acoustic model needs to be calculated.");
        if (health.parametersInSync)
            return tr("System has been healed. Some modules need examination later.");
        return tr("Cells/modules have been excluded. Array parameters need to be uploaded.");
    }
    if (modelNeeded)
        return health.calculating ? tr("Acoustic model recalculating") : tr("Acoustic model needs to be calculated");
    if (health.parametersInSync)
        return health.impairedModuleCount() > 0 ? tr("Some modules are not responding.") : tr("No issues");
    return tr("Array parameters need to be uploaded");
}

} // namespace zok
