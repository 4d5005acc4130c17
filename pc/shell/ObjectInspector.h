#pragma once

#include <QObject>

class QAction;
class QDockWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zok {
class Model;
namespace node {
class BaseNode;
}
} // namespace zok

// The project explorer over the dock's tree "treeWidgetObjectInspector": one row per
// node of the document, named by the node. This form of it lists the tree as it is
// when a document becomes current; it offers no context actions yet.
class ObjectInspector : public QObject
{
    Q_OBJECT

public:
    explicit ObjectInspector(QDockWidget* dock);

    QTreeWidget* tree() const { return tree_; }

signals:
    void actionTriggered(QAction* action);

public slots:
    void setModel(zok::Model* model);

private:
    void addRows(QTreeWidgetItem* parent, const zok::node::BaseNode* node);

    QTreeWidget* tree_;
};
