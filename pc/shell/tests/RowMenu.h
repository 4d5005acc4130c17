#pragma once

#include "core/BaseNode.h"
#include "shell/ContextActionManager.h"
#include "shell/ObjectInspector.h"
#include "testing/ShotFolder.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace zok::testing {

// Right-clicks the tree at the point and answers the context menu that opens: chooses
// the entry of the text, or closes the menu for an empty one. Gives the entries it
// showed; none when no menu opened.
inline QStringList answerRowMenu(QTreeWidget& tree, const QPoint& at, const QString& choice, const QString& shotName)
{
    QStringList shown;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (!action->isVisible())
                continue;
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (!action->isSeparator() && action->text() == choice)
                chosen = action;
        }
        saveShot(menu, shotName);
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    // The platform follows a right click by a context-menu event.
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &event);
    QTest::qWait(120);
    return shown;
}

// The explorer row of the node in the window's object inspector; null when none.
inline QTreeWidgetItem* explorerRowOf(const QWidget& window, const node::BaseNode* node)
{
    auto* inspector = window.findChild<ObjectInspector*>();
    if (!inspector)
        return nullptr;
    for (QTreeWidgetItemIterator it(inspector->tree()); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).value<node::BaseNode*>() == node)
            return *it;
    return nullptr;
}

// Right-clicks the explorer row on its text and chooses the entry of its menu.
inline QStringList chooseFromExplorerRow(QTreeWidgetItem& row, const QString& choice, const QString& shotName)
{
    QTreeWidget* tree = row.treeWidget();
    tree->scrollToItem(&row);
    const QRect rect = tree->visualItemRect(&row);
    return answerRowMenu(*tree, QPoint(rect.left() + 20, rect.center().y()), choice, shotName);
}

} // namespace zok::testing
