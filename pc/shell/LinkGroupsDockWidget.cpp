#include "shell/LinkGroupsDockWidget.h"

#include "core/gui/LoadedFormDialog.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"

#include <QDockWidget>
#include <QTreeWidget>

LinkGroupsDockWidget::LinkGroupsDockWidget(QWidget* mainWindow)
    : QObject(mainWindow),
      dockWidget_(qobject_cast<QDockWidget*>(
          loadForm(QStringLiteral(":/sonoplexisUiFiles/docks/linkGroupsDockWidget/linkGroupsDockWidget.ui"),
                   mainWindow)))
{
    if (!dockWidget_)
        dockWidget_ = new QDockWidget(tr("Link Groups"), mainWindow);
    treeWidget_ = dockWidget_->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
    if (treeWidget_)
        treeWidget_->setColumnWidth(0, 150);
}

void LinkGroupsDockWidget::setModel(zok::Model* model)
{
    if (!treeWidget_)
        return;
    treeWidget_->clear();
    if (!model || !model->linkGroups())
        return;
    for (const zok::node::BaseNode* node : model->linkGroups()->getChildren())
        if (const auto* group = dynamic_cast<const zok::LinkGroup*>(node))
            new QTreeWidgetItem(treeWidget_, {QStringLiteral("%1: %2").arg(group->number()).arg(
                                                 QString::fromStdString(group->name()))});
}
