#include "shell/ObjectInspector.h"

#include "model/AbstractLineArray.h"
#include "model/Model.h"
#include "model/Surface.h"

#include <QDockWidget>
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
