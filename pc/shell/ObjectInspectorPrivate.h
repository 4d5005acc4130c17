#pragma once

#include "core/AsynchronousUpdater.h"
#include "shell/ObjectInspector.h"

#include <QObject>
#include <QPointer>

#include <algorithm>
#include <vector>

class QTreeWidgetItem;

namespace zok {
class LineArray;
class LineArrayGroup;
}

// The tree side of the project explorer: its rows, their texts, order and button
// strips, the context menu and the selection sync. Rebuilds (request 0) and strip
// refreshes (any other request) run deferred on the GUI thread.
class ObjectInspector::PrivateImpl : public QObject, public zok::AsynchronousUpdater
{
public:
    enum Request
    {
        RebuildRequest = 0,
        ButtonsRequest = 1
    };
    static constexpr int buttonsDelayMs = 200;

    PrivateImpl(ObjectInspector& owner, QTreeWidget* tree);

    void handleAsyncUpdate() override { rebuild(); }
    void handleAsyncUpdate(int) override { refreshButtons(); }

    // Rows.
    void rebuild();
    // The node's row under the parent node's row (top level without one) at the
    // position, -1 for the node's place in its list; null when the parent has no row
    // or the node has one already.
    QTreeWidgetItem* addItem(zok::node::BaseNode* node, zok::node::BaseNode* parent, int position);
    QTreeWidgetItem* addItemAndSync(zok::node::BaseNode* node, zok::node::BaseNode* parent, int position);
    // An array's row with its spatial equalization and item rows.
    void addArrayRows(zok::LineArray* array, zok::node::BaseNode* parent, int position);
    void addSpatialEqualizationRows(zok::LineArray* array);
    void addItemRows(zok::LineArray* array);
    void removeRow(QTreeWidgetItem* row);
    void updateItemText(zok::node::BaseNode* node);
    void reorderChildren(zok::LineArrayGroup* group);
    // Keeps the first child of an array's row in step with its zone equalizer.
    void followZoneEqualizer(zok::LineArray* array);
    QTreeWidgetItem* findRow(const zok::node::BaseNode* node) const;
    QString rowText(const zok::node::BaseNode* node, bool added) const;

    // Actions.
    void setupItemButtons(QTreeWidgetItem* row);
    void refreshButtons();
    void showContextMenu(const QPoint& position);
    QVariant nodeValue(zok::node::BaseNode* node) const;
    const QList<ValidatableAction*>* slotsFor(const zok::node::BaseNode* node) const;

    // Selection.
    void applySelection(const QItemSelection& selected, const QItemSelection& deselected);
    void syncTreeSelection();
    // Whether the node is the document or one of its nodes; compares pointers only.
    bool knownNode(const zok::node::BaseNode* node) const;

    ObjectInspector& owner;
    QPointer<QTreeWidget> tree;
    zok::Model* document = nullptr;
    const Registry& registry;
    const int iconSize;
    const int buttonSize;
    bool processorsShown = false;
};

zok::node::BaseNode* rowNode(const QTreeWidgetItem* row);

// The node's place in a list of the document, -1 when it is not there.
template <typename Node>
int indexIn(const std::vector<Node*>& list, const zok::node::BaseNode* node)
{
    const auto found = std::find(list.begin(), list.end(), node);
    return found == list.end() ? -1 : int(found - list.begin());
}
