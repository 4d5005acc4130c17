#pragma once

#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <typeindex>
#include <vector>

class QAction;
class QIcon;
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
// when a document becomes current. It keeps the context actions of each kind of
// node, which the main window registers; it does not show them yet.
class ObjectInspector : public QObject
{
    Q_OBJECT

public:
    // Whether a node's context action is offered enabled.
    using EnableTest = std::function<bool(const zok::node::BaseNode* node)>;
    // The kind of the arrays category, which lists the document's line arrays.
    struct LineArrayList
    {
    };

    explicit ObjectInspector(QDockWidget* dock);

    QTreeWidget* tree() const { return tree_; }

    // A new action owned by the inspector, its status tip its text, for nodes of
    // that class: appended for a negative index, else placed there, with empty
    // places before it when the class's list is shorter.
    QAction* addContextAction(std::type_index nodeClass, const QString& text, const QIcon& icon, int index,
                              EnableTest test = {});
    template <class Node>
    QAction* addContextAction(const QString& text, const QIcon& icon, int index, EnableTest test = {})
    {
        return addContextAction(std::type_index(typeid(Node)), text, icon, index, std::move(test));
    }
    // The class's list in order, null for an empty place.
    QList<QAction*> contextActions(std::type_index nodeClass) const;
    // True for an action without a test.
    bool isContextActionEnabled(QAction* action, const zok::node::BaseNode* node) const;

signals:
    void actionTriggered(QAction* action);

public slots:
    void setModel(zok::Model* model);

private:
    void addRows(QTreeWidgetItem* parent, const zok::node::BaseNode* node);

    QTreeWidget* tree_;
    std::map<std::type_index, QList<QAction*>> contextActions_;
    std::map<QAction*, EnableTest> enableTests_;
};
