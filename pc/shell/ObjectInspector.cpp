#include "shell/ObjectInspector.h"

#include "model/AbstractLineArray.h"
#include "model/Model.h"
#include "model/Surface.h"

#include <QAction>
#include <QDockWidget>
#include <QIcon>
#include <QTreeWidget>

namespace {

QString rowText(const zok::node::BaseNode* node)
{
    const QString type = QString::fromStdString(node->typeName());
    QString name;
    if (const auto* array = dynamic_cast<const zok::AbstractLineArray*>(node))
        name = QString::fromStdString(array->name());
    else if (const auto* surface = dynamic_cast<const zok::Surface*>(node))
        name = surface->name();
    return name.isEmpty() ? type : name;
}

} // namespace

ObjectInspector::ObjectInspector(QDockWidget* dock)
    : QObject(dock), tree_(dock->findChild<QTreeWidget*>(QStringLiteral("treeWidgetObjectInspector")))
{
}

void ObjectInspector::setModel(zok::Model* model)
{
    if (!tree_)
        return;
    tree_->clear();
    if (!model)
        return;
    for (const zok::node::BaseNode* child : model->getChildren())
        addRows(tree_->invisibleRootItem(), child);
    tree_->expandToDepth(0);
}

void ObjectInspector::addRows(QTreeWidgetItem* parent, const zok::node::BaseNode* node)
{
    auto* row = new QTreeWidgetItem(parent, {rowText(node)});
    for (const zok::node::BaseNode* child : node->getChildren())
        addRows(row, child);
}

QAction* ObjectInspector::addContextAction(std::type_index nodeClass, const QString& text, const QIcon& icon,
                                           int index, EnableTest test)
{
    auto* action = new QAction(icon, text, this);
    action->setStatusTip(text);
    connect(action, &QAction::triggered, this, [this, action] { emit actionTriggered(action); });
    QList<QAction*>& list = contextActions_[nodeClass];
    if (index < 0) {
        list.append(action);
    } else {
        while (list.size() <= index)
            list.append(nullptr);
        list[index] = action;
    }
    if (test)
        enableTests_[action] = std::move(test);
    return action;
}

QList<QAction*> ObjectInspector::contextActions(std::type_index nodeClass) const
{
    const auto found = contextActions_.find(nodeClass);
    return found == contextActions_.end() ? QList<QAction*>() : found->second;
}

bool ObjectInspector::isContextActionEnabled(QAction* action, const zok::node::BaseNode* node) const
{
    const auto found = enableTests_.find(action);
    return found == enableTests_.end() || found->second(node);
}
