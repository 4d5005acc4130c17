#include "results/SplCalcThreadDockWidget.h"

#include "acoustics/SplCalcThreadManager.h"
#include "core/WorkspaceSettings.h"

#include <QDockWidget>
#include <QListWidget>

namespace zok {

SplCalcThreadDockWidget::SplCalcThreadDockWidget(QDockWidget* dock, SplCalcThreadManager* manager)
    : QObject(dock), manager_(manager), list_(new QListWidget(dock))
{
    list_->setObjectName(QStringLiteral("listWidgetSplModels"));
    dock->setWidget(list_);
    connect(manager_, &SplCalcThreadManager::calcThreadsChanged, this, &SplCalcThreadDockWidget::fillList);
    connect(manager_, &SplCalcThreadManager::currentCalcThreadChanged, this, &SplCalcThreadDockWidget::fillList);
    WorkspaceSettings::instance()->addChangeListener(this);
    fillList();
}

SplCalcThreadDockWidget::~SplCalcThreadDockWidget()
{
    if (WorkspaceSettings* settings = WorkspaceSettings::existingInstance())
        settings->removeChangeListener(this);
}

void SplCalcThreadDockWidget::changeListenerCallback(juce::ChangeBroadcaster*)
{
    fillList();
}

void SplCalcThreadDockWidget::fillList()
{
    list_->clear();
    for (SplCalcThread* thread : manager_->calcThreads()) {
        auto* row = new QListWidgetItem(thread->name(), list_);
        if (thread == manager_->currentCalcThread())
            list_->setCurrentItem(row);
    }
}

} // namespace zok
