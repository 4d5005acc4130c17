/*
 * Checks how the tree rows of an SPL model are brought in line with the model's members and the
 * soloed arrays. Each row carries a raw pointer in its user data, the model on the top row and an
 * array on each child row. The tests build rows with outdated texts, change the document or the
 * model, call refreshSplModelItem and compare the texts. Nothing refreshes by itself, so each
 * change needs its own call.
 */
#include "acoustics/calc/SplCalcThread.h"
#include "core/tests/SettingsFixture.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "results/SplModelRows.h"

#include <QSignalSpy>
#include <QTreeWidget>

namespace zok {
namespace {

// Taking void* stores every pointer under one variant type, whatever class it points to, which is
// the form treeItemPointer reads back.
QVariant pointerValue(void* pointer)
{
    return QVariant::fromValue(pointer);
}

// A document with the arrays "Left", "Right" and "Fill", and the rows of an SPL
// model in a list as the SPL models window builds them.
class SplModelRows : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        for (const char* name : {"Left", "Right", "Fill"}) {
            auto* array = new LineArray();
            array->setName(name);
            document.addArray(array);
            arrays.push_back(array);
        }
        splModel = std::make_unique<SplCalcThread>(&document, true, nullptr);
        splModel->setName(QStringLiteral("Mains"));
        tree.setColumnCount(2);
        // QSignalSpy can record the arguments of itemChanged only if their type is registered.
        qRegisterMetaType<QTreeWidgetItem*>("QTreeWidgetItem*");
    }
    void TearDown() override
    {
        // The rows hold raw pointers to the model, so they go first.
        tree.clear();
        splModel.reset();
        SettingsFixture::TearDown();
    }

    // The model's row with the given member rows, each with stale texts.
    QTreeWidgetItem* modelRow(std::initializer_list<LineArray*> memberRows)
    {
        auto* row = new QTreeWidgetItem(&tree, {QStringLiteral("Mains")});
        row->setData(0, Qt::UserRole, pointerValue(splModel.get()));
        for (LineArray* array : memberRows) {
            auto* member = new QTreeWidgetItem(row, {QStringLiteral("old"), QStringLiteral("?")});
            member->setData(0, Qt::UserRole, pointerValue(array));
        }
        return row;
    }
    void join(std::initializer_list<LineArray*> members)
    {
        for (LineArray* array : members)
            splModel->addArray(array);
    }
    // One "name|marker" text for the row itself, followed by one for each child in order.
    static QStringList shown(const QTreeWidgetItem* row)
    {
        QStringList texts{row->text(0) + '|' + row->text(1)};
        for (int i = 0; i < row->childCount(); ++i)
            texts << row->child(i)->text(0) + '|' + row->child(i)->text(1);
        return texts;
    }
    static bool editable(const QTreeWidgetItem* row) { return row->flags().testFlag(Qt::ItemIsEditable); }

    Model document;
    std::vector<LineArray*> arrays;
    std::unique_ptr<SplCalcThread> splModel;
    QTreeWidget tree;
};

TEST_F(SplModelRows, TheSoloMarkerOfAMemberShowsOnTheModelRowUntilTheSoloIsLifted)
{
    join({arrays[0], arrays[1]});
    QTreeWidgetItem* row = modelRow({arrays[0], arrays[1]});
    document.soloArray(arrays[1]);
    refreshSplModelItem(row);
    EXPECT_EQ(shown(row), (QStringList{"Mains|S", "Left|", "Right|S"}));
    EXPECT_TRUE(editable(row));
    EXPECT_EQ(row->checkState(0), Qt::Checked);

    // A pass that changes nothing keeps the marker and raises no item change.
    QSignalSpy changes(&tree, &QTreeWidget::itemChanged);
    refreshSplModelItem(row);
    EXPECT_EQ(shown(row), (QStringList{"Mains|S", "Left|", "Right|S"}));
    // A handler of itemChanged would otherwise run on every refresh, even with nothing to update.
    EXPECT_EQ(changes.count(), 0);

    document.unsoloArray(arrays[1]);
    refreshSplModelItem(row);
    EXPECT_EQ(shown(row), (QStringList{"Mains|", "Left|", "Right|"}));
    // The check box follows the model's running flag.
    splModel->running = false;
    refreshSplModelItem(row);
    EXPECT_EQ(row->checkState(0), Qt::Unchecked);
}

TEST_F(SplModelRows, AMemberThatLeftTheModelLosesItsRowAndTheNextRowIsStillUpdated)
{
    join({arrays[0], arrays[2]});
    // Right has a row but is not a member. Removing it moves Fill down to its index, so a loop
    // that simply steps on would skip Fill and leave its old text.
    QTreeWidgetItem* row = modelRow({arrays[0], arrays[1], arrays[2]});
    document.soloArray(arrays[2]);
    refreshSplModelItem(row);
    EXPECT_EQ(shown(row), (QStringList{"Mains|S", "Left|", "Fill|S"}));
}

TEST_F(SplModelRows, AOneMemberModelShowsItsArrayInItsOwnRow)
{
    join({arrays[1]});
    QTreeWidgetItem* row = modelRow({arrays[0], arrays[1]});
    // The flag is set beforehand so that the refresh has to clear it: with one member the child
    // rows go, and the row shows the array's name instead of the model's.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    document.soloArray(arrays[1]);
    refreshSplModelItem(row);
    EXPECT_EQ(shown(row), (QStringList{"Right|S"}));
    EXPECT_FALSE(editable(row));
}

TEST_F(SplModelRows, AModelOfAllArraysKeepsItsTextAndIsMarkedWhileAnyArrayIsSoloed)
{
    // No array was added to the model, which stands for all arrays of the document. So any solo
    // marks the row, though it has no child rows to show which one.
    QTreeWidgetItem* row = modelRow({});
    refreshSplModelItem(row);
    EXPECT_EQ(shown(row), (QStringList{"Mains|"}));
    document.soloArray(arrays[2]);
    refreshSplModelItem(row);
    EXPECT_EQ(shown(row), (QStringList{"Mains|S"}));
    EXPECT_FALSE(editable(row));

    // Without a document nothing is soloed.
    splModel->setModel(nullptr);
    refreshSplModelItem(row);
    EXPECT_EQ(shown(row), (QStringList{"Mains|"}));
}

TEST_F(SplModelRows, TheRowsPointerReadsAsNullUnlessOneIsStored)
{
    QTreeWidgetItem row;
    EXPECT_EQ(treeItemPointer(&row), nullptr);
    // A variant of another type must read as null rather than be converted.
    row.setData(0, Qt::UserRole, QStringLiteral("Mains"));
    EXPECT_EQ(treeItemPointer(&row), nullptr);
    row.setData(0, Qt::UserRole, pointerValue(arrays[0]));
    EXPECT_EQ(treeItemPointer(&row), arrays[0]);
    EXPECT_EQ(treeItemPointer(nullptr), nullptr);

    // A row that carries no SPL model is left as it is.
    row.setText(1, QStringLiteral("x"));
    // The array pointer has to be removed before the refresh: a void* does not tell what it points
    // to, so it would be taken for a model.
    row.setData(0, Qt::UserRole, QVariant());
    refreshSplModelItem(&row);
    EXPECT_EQ(row.text(1), "x");
}

TEST_F(SplModelRows, TheEditableFlagFollowsTheChildRowsAndIsWrittenOnlyWhenItChanges)
{
    auto* row = new QTreeWidgetItem(&tree, {QStringLiteral("Group")});
    QSignalSpy changes(&tree, &QTreeWidget::itemChanged);
    updateSplModelItemEditable(row);
    EXPECT_FALSE(editable(row));
    // A new tree item is not editable by default, so without children there is nothing to write.
    EXPECT_EQ(changes.count(), 0);
    new QTreeWidgetItem(row, {QStringLiteral("Left")});
    // Signals from adding the child are dropped, so that the count covers the two updates below:
    // the first sets the flag, the second finds it already set.
    changes.clear();
    updateSplModelItemEditable(row);
    EXPECT_TRUE(editable(row));
    updateSplModelItemEditable(row);
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
} // namespace zok
