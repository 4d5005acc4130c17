#pragma once

// The running program's project explorer: the row of a document node and the entries
// of its context menu.
#include "core/BaseNode.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspector.h"
#include "shell/tests/RowMenu.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace zok::testing {

// The explorer's row of the node; null when it shows none.
inline QTreeWidgetItem* explorerRow(const QWidget& window, const node::BaseNode* node)
{
    auto* inspector = window.findChild<ObjectInspector*>();
    if (!inspector)
        return nullptr;
    for (QTreeWidgetItemIterator it(inspector->tree()); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).value<node::BaseNode*>() == node)
            return *it;
    return nullptr;
}

// Right-clicks the row on its text and chooses the entry of its context menu; the
// menu is saved under the shot name.
inline QStringList chooseFromExplorerRow(QTreeWidgetItem* row, const QString& choice, const QString& shotName)
{
    QTreeWidget* tree = row->treeWidget();
    tree->scrollToItem(row);
    const QRect rect = tree->visualItemRect(row);
    return answerRowMenu(*tree, QPoint(rect.left() + 20, rect.center().y()), choice, shotName);
}

} // namespace zok::testing
