#include "service/dialogs/NetworkHealthStatusDialog.h"

#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "service/dialogs/SystemHealthOverviewWidget.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zok {

namespace {

constexpr int healthDialogWidth = 700;
constexpr int healthDialogHeight = 400;

} // namespace

NetworkHealthStatusDialog::NetworkHealthStatusDialog(QWidget* parent)
    : QDialog(parent), overview_(new SystemHealthOverviewWidget(this))
{
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowMaximizeButtonHint);
    prepareDialogWindow(this, theme::darkTitleBar);
    resize(healthDialogWidth, healthDialogHeight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(overview_);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    setWindowTitle(tr("System Health"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    overview_->setHealth(health_);
}

void NetworkHealthStatusDialog::setHealth(const SystemHealthModel& model)
{
    health_ = model;
    overview_->setHealth(health_);
}

} // namespace zok
