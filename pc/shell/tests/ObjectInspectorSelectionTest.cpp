/*
 * Checks that the tree's selection and the SelectionManager's follow each other in both
 * directions. Clicks on rows are read back through selection(), and selections made through the
 * manager are read back from the tree. The manager works on nodes, some of which have no row, and
 * a row may carry a node from outside the document, so both mismatches are covered too.
 */
#include "shell/tests/ObjectInspectorFixture.h"

#include <QItemSelectionModel>
#include <QSignalSpy>

namespace zok::testing {
namespace {

using ExplorerSelection = ObjectInspectorFixture;

TEST_F(ExplorerSelection, AnAddedObjectBecomesTheOnlySelectedOne)
{
    LineArray* array = addArray("Main", {"FULL"});
    start();
    // Something else is selected first, so the test also shows that the new drawing replaces the
    // old selection and does not join it.
    SelectionManager::instance()->select(array, false);
    auto* drawing = new Drawing();
    drawing->setName(QStringLiteral("Plan"));
    model->venue()->drawings().addDrawing(drawing);
    EXPECT_EQ(selection(), std::vector<node::BaseNode*>{drawing});
    EXPECT_EQ(selectedTexts(), QStringList{"Plan"});
    EXPECT_TRUE(top("Drawings")->isExpanded());
}

TEST_F(ExplorerSelection, AClickSelectsTheRowsNodeAloneWithOneNotice)
{
    LineArray* array = addArray("Main", {"FULL"});
    start();
    // The spy and the log are set up after start(), so changes made while the tree is filled are
    // not counted.
    QSignalSpy treeChanges(tree().selectionModel(), &QItemSelectionModel::selectionChanged);
    SelectionLog log;
    click(top("Arrays"));
    // Rows below a collapsed parent have no place on screen, so the array's row can be clicked
    // only once this one is open.
    top("Arrays")->setExpanded(true);
    // The "Arrays" row stands for the model itself, which is why a click on it selects the model.
    EXPECT_EQ(selection(), std::vector<node::BaseNode*>{model.get()});
    EXPECT_EQ(log.notices, 1);
    // The explorer's own change does not come back to redo the tree's selection.
    EXPECT_EQ(treeChanges.count(), 1);

    log.notices = 0;
    click(rowOf(array), Qt::ControlModifier);
    EXPECT_EQ(selection().size(), 2u);
    EXPECT_EQ(log.notices, 1);
    // A second click with Ctrl takes the model out again and leaves the array.
    click(top("Arrays"), Qt::ControlModifier);
    EXPECT_EQ(selection(), std::vector<node::BaseNode*>{array});
}

TEST_F(ExplorerSelection, ClickingARowDropsASelectedNodeWithoutARow)
{
    LineArray* array = addArray("Main", {"FULL"});
    start();
    Speaker* speaker = array->firstItem()->speaker();
    ASSERT_TRUE(speaker);
    SelectionManager::instance()->select(speaker, false);
    // The speaker is selected in the manager but no row shows it, so the tree alone cannot tell
    // that there is something to drop. The click below must still replace it.
    EXPECT_EQ(selectedTexts(), QStringList());
    click(top("Venue"));
    EXPECT_EQ(selection(), std::vector<node::BaseNode*>{model->venue()});
}

TEST_F(ExplorerSelection, ASelectionMadeElsewhereIsShownExpandedAndInView)
{
    // Forty surfaces under the expanded Venue row push the arrays far down. With the tree scrolled
    // to the top, the item's row comes into view only if the selection scrolls to it.
    for (int i = 1; i <= 40; ++i)
        addSurface(qPrintable(QStringLiteral("Floor %1").arg(i)));
    LineArray* array = addArray("Main", {"FULL", "FULL", "FULL"});
    start();
    top("Venue")->setExpanded(true);
    tree().scrollToTop();
    SelectionManager::instance()->select(nullptr, false);

    LineArrayItem* item = array->itemAt(2);
    SelectionManager::instance()->select(item, false);
    QTreeWidgetItem* row = rowOf(item);
    EXPECT_EQ(tree().selectedItems(), QList<QTreeWidgetItem*>{row});
    EXPECT_TRUE(rowOf(array)->isExpanded());
    EXPECT_TRUE(top("Arrays")->isExpanded());
    EXPECT_TRUE(tree().viewport()->rect().contains(tree().visualItemRect(row)));
    shoot("explorer-selection");

    // With true the node joins the selection, with false it replaces it; a null node with false
    // clears it.
    SelectionManager::instance()->select(array->itemAt(0), true);
    EXPECT_EQ(tree().selectedItems().size(), 2);
    SelectionManager::instance()->select(nullptr, false);
    EXPECT_EQ(tree().selectedItems(), QList<QTreeWidgetItem*>());
}

TEST_F(ExplorerSelection, ARowOfANodeOutsideTheDocumentDoesNothing)
{
    start();
    LineArray stranger;
    auto* row = new QTreeWidgetItem(top("Arrays"), {QStringLiteral("Stranger")});
    // The cast matters: a QVariant keeps the static type, and reading it as node::BaseNode* would
    // give null for a stored LineArray*.
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<node::BaseNode*>(&stranger)));
    top("Arrays")->setExpanded(true);
    // An action for LineArray is registered so that the empty menu below is due to the node being
    // outside the document, not to a lack of actions.
    inspector->registerAction<LineArray>(QStringLiteral("Remove"), QIcon(), -1);
    click(row);
    EXPECT_EQ(selection(), std::vector<node::BaseNode*>());
    EXPECT_EQ(answerMenu(row, QString()), QStringList());
    // The row goes before the stranger, which dies at the end of the scope; otherwise the tree
    // would keep a pointer to a destroyed node. Deleting the item also takes it out of its parent.
    delete row;
}

} // namespace
} // namespace zok::testing
