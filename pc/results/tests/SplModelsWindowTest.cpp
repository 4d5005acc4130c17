/*
 * Drives the dock's list of SPL models with real mouse, key and menu events and checks that the
 * list and a live manager agree. The fixture builds fresh settings, three arrays, the manager and
 * a hand-made widget tree. A test then adds models and calls openDock, which has to come before
 * any helper that reads a row. Models can also be added, moved or removed while the dock is open,
 * and the rows are expected to follow. Menus and editors work through the event loop, so the
 * helpers arm timers and the tests wait for a condition instead of checking at once.
 */
#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "resources/Resources.h"
#include "results/SplCalcThreadDockWidget.h"
#include "results/SplItemsWidget.h"
#include "results/SplModelRows.h"
#include "results/tests/FreqRespWindowFixture.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

// Counts the settings' change broadcasts.
class BroadcastCounter : public juce::ChangeListener
{
public:
    // Only the number of calls matters: a second broadcast after one change would mean that
    // somebody wrote the setting again.
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// The dock's children as the main window's form holds them, a document with the
// arrays "Left", "Right" and "Fill", and the live SPL-model manager on it.
class SplModelsWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        // The instance goes before its folder is removed, so the next call of instance() starts
        // without values left by an earlier test. The calculation setting is then written before
        // the manager exists, so that no worker sees it switched on.
        WorkspaceSettings::deleteInstance();
        QDir(settingsFolder() + "/user").removeRecursively();
        // The models' workers stay idle: these tests are about the list.
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("enableCalculations"), false);
        for (const char* name : {"Left", "Right", "Fill"}) {
            auto* array = new LineArray();
            array->setName(name);
            model.addArray(array);
            // The index is what the tests use: 0 is Left, 1 is Right and 2 is Fill.
            arrays.push_back(array);
        }
        manager = std::make_unique<SplCalcThreadManager>();
        manager->setModel(&model);

        // The dock is handed only this widget and the manager, so whatever it drives, the box and
        // the arrows included, has to be found among the children built here.
        root = std::make_unique<QWidget>();
        root->resize(320, 260);
        auto* contents = new QWidget(root.get());
        contents->setObjectName(QStringLiteral("dockWidgetSPLModelsContents"));
        auto* column = new QVBoxLayout(contents);
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        auto* row = new QHBoxLayout();
        enableBox = new QCheckBox(QStringLiteral("Enable Calculations"), contents);
        enableBox->setObjectName(QStringLiteral("checkBoxSplModelsEnable"));
        row->addWidget(enableBox);
        row->addStretch();
        up = new QToolButton(contents);
        up->setObjectName(QStringLiteral("toolButtonSPLModelsUp"));
        up->setArrowType(Qt::UpArrow);
        down = new QToolButton(contents);
        down->setObjectName(QStringLiteral("toolButtonSPLModelsDown"));
        down->setArrowType(Qt::DownArrow);
        row->addWidget(up);
        row->addWidget(down);
        column->addLayout(row);
        (new QVBoxLayout(root.get()))->addWidget(contents);
    }
    // The dock holds on to widgets under root and to the manager, so it goes first. Root then
    // deletes its child widgets, and the manager goes while the model it was given still exists,
    // because the model is a fixture member and outlives TearDown.
    void TearDown() override
    {
        dock.reset();
        root.reset();
        manager.reset();
        WorkspaceSettings::deleteInstance();
    }

    void openDock()
    {
        // Models added before this call test how the list is first filled; those added after it
        // test how the open list follows the manager.
        dock = std::make_unique<SplCalcThreadDockWidget>(root.get(), manager.get());
        tree = dock->itemsWidget()->tree();
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    }
    SplCalcThread* addModel(std::vector<AbstractLineArray*> members, const QString& name)
    {
        manager->addCalcThread(members, name);
        // Relies on a new model being appended at the end of the manager's list. An empty name is
        // passed for models of one array, whose row shows the array's name instead.
        return manager->calcThreads().back();
    }
    QTreeWidgetItem* row(int index) const { return tree->topLevelItem(index); }
    // The cast is unchecked, so this is for top-level rows only; the child rows stand for arrays,
    // not models.
    SplCalcThread* modelOf(int index) const { return static_cast<SplCalcThread*>(treeItemPointer(row(index))); }
    int checkedRows() const
    {
        // Counts top-level rows only. The tests expect exactly 1, since the check marks act like
        // radio buttons: one model is current.
        int checked = 0;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            checked += row(i)->checkState(0) == Qt::Checked;
        return checked;
    }
    void select(int index) { tree->setCurrentItem(row(index)); }
    // The rectangle is in viewport coordinates, which is why clicks go to the viewport and not to
    // the tree. A child row has a usable rectangle only once its parent is expanded.
    QPoint centreOf(const QTreeWidgetItem* item) const { return tree->visualItemRect(item).center(); }
    // As a user double-clicks: the first click selects, the second opens.
    void doubleClick(const QTreeWidgetItem* item)
    {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(item));
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, centreOf(item));
    }
    // The texts of the context menu the row opens; empty when none opens.
    QStringList menuTexts(int index)
    {
        QStringList texts;
        // Armed before the menu is requested, because a menu that runs its own event loop would
        // not return until closed. The timer then fires inside that loop, reads the entries and
        // closes the menu, which lets the request return.
        QTimer::singleShot(50, [&texts] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    texts << action->text();
                menu->close();
            }
        });
        emit tree->customContextMenuRequested(centreOf(row(index)));
        // The timer writes to a local by reference, so it must have fired before this function
        // returns, even when no menu opened. Waiting 80 ms covers its 50 ms.
        runEventLoopFor(80);
        return texts;
    }
    // Picks the entry of the row's context menu.
    void chooseFromMenu(int index, const QString& text)
    {
        // The text is captured by value because nothing here waits for the timer, which may fire
        // after this function has returned. Callers therefore wait for the effect of the entry
        // themselves.
        QTimer::singleShot(50, [text] {
            // The entry is matched by its full text, mnemonic included, as in "&Remove". It is
            // made active and confirmed with Return, so the menu closes and triggers it as it
            // would for a keyboard user.
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                for (QAction* action : menu->actions())
                    if (action->text() == text)
                        menu->setActiveAction(action), QTest::keyClick(menu, Qt::Key_Return);
        });
        emit tree->customContextMenuRequested(centreOf(row(index)));
    }

    // Declared ahead of the manager, which keeps working on its address, so that it is destroyed
    // later.
    Model model;
    std::vector<LineArray*> arrays;
    std::unique_ptr<SplCalcThreadManager> manager;
    std::unique_ptr<QWidget> root;
    // The box and the two arrows belong to root through their Qt parent and are gone once root is
    // reset.
    QCheckBox* enableBox = nullptr;
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    std::unique_ptr<SplCalcThreadDockWidget> dock;
    // Borrowed from the dock: null until openDock has run and not to be used after the dock is
    // reset.
    QTreeWidget* tree = nullptr;
};

TEST_F(SplModelsWindow, theMainModelAloneStaysCheckedHasNoMenuAndCannotMove)
{
    openDock();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->indexOfTopLevelItem(row(0)), 0);
    EXPECT_EQ(row(0)->text(0), QStringLiteral("Main: All Arrays"));
    select(0);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    EXPECT_TRUE(menuTexts(0).isEmpty());

    // Unchecking the current row is no valid choice, as some model has to be current. The list
    // must put the mark back at once, and the manager must still name the first model.
    row(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(row(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(manager->currentCalcThread(), manager->calcThreads().front());
    saveShot(root.get(), QStringLiteral("spl-models-main-only"));
}

TEST_F(SplModelsWindow, theArrowsMoveModelsBelowTheMainOneAndKeepTheirRows)
{
    SplCalcThread* a = addModel({arrays[0]}, {});
    openDock();
    // With the main model and one other there is nothing to swap: row 0 is fixed, and row 1 is
    // both the first and the last row that could move.
    for (int index : {0, 1}) {
        select(index);
        EXPECT_FALSE(up->isEnabled()) << index;
        EXPECT_FALSE(down->isEnabled()) << index;
    }

    SplCalcThread* b = addModel({arrays[1]}, {});
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // The item pointers are kept so that the later comparisons show the rows themselves moving. A
    // list that was cleared and refilled would show the same texts but fail here.
    QTreeWidgetItem* rowA = row(1);
    QTreeWidgetItem* rowB = row(2);
    select(2);
    EXPECT_TRUE(up->isEnabled());
    EXPECT_FALSE(down->isEnabled());
    QTest::mouseClick(up, Qt::LeftButton);
    // The order is now main, B, A. The next click on the up arrow gives main, A, B, and the down
    // arrow then brings back main, B, A.
    EXPECT_EQ(manager->calcThreads()[1], b);
    EXPECT_EQ(row(1), rowB);
    EXPECT_EQ(row(2), rowA);

    select(2); // A again, now last
    QTest::mouseClick(up, Qt::LeftButton);
    ASSERT_EQ(manager->calcThreads()[1], a);
    // Row 1 is the highest place a model can take, because the main model keeps row 0, so only the
    // down arrow is open.
    select(1);
    EXPECT_FALSE(up->isEnabled());
    EXPECT_TRUE(down->isEnabled());
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(manager->calcThreads()[2], a);
    EXPECT_EQ(row(2), rowA);
    EXPECT_EQ(row(1), rowB);
    EXPECT_EQ(modelOf(0), manager->calcThreads().front());
}

TEST_F(SplModelsWindow, checkingOrDoubleClickingARowMakesItsModelCurrent)
{
    SplCalcThread* a = addModel({arrays[0]}, {});
    SplCalcThread* b = addModel({arrays[0], arrays[1], arrays[2]}, QStringLiteral("Everything"));
    openDock();
    const int current = manager->calcThreads().size() > 0 ? 0 : -1;
    ASSERT_EQ(current, 0);

    // Checking a row must also clear the mark on the main row, hence the count of one below.
    row(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(manager->currentCalcThread(), a);
    EXPECT_EQ(checkedRows(), 1);
    EXPECT_EQ(row(1)->checkState(0), Qt::Checked);

    // This row has three arrays and so can be renamed. A double click must still pick the model
    // and not open the name editor, which would show as a focused line edit.
    doubleClick(row(2));
    EXPECT_EQ(manager->currentCalcThread(), b);
    EXPECT_EQ(checkedRows(), 1);
    EXPECT_EQ(QApplication::focusWidget() ? qobject_cast<QLineEdit*>(QApplication::focusWidget()) : nullptr, nullptr);

    // A member row never picks a model.
    tree->expandAll();
    doubleClick(row(2)->child(0));
    EXPECT_EQ(manager->currentCalcThread(), b);

    select(2);
    tree->setFocus();
    // Renaming stays reachable by the edit key, which shows that only the double click was taken
    // away from the editor.
    QTest::keyClick(tree, Qt::Key_F2);
    EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
}

TEST_F(SplModelsWindow, rowsShowTheirArraysAndModelsOfSeveralArraysCanBeRenamed)
{
    // The solo state is set on Left alone, so the "S" must appear in column 1 of its own model's
    // row and of its member row, but not beside Right.
    model.soloArray(arrays[0]);
    addModel({arrays[0]}, {});
    SplCalcThread* group = addModel({arrays[0], arrays[1], arrays[2]}, QStringLiteral("Everything"));
    openDock();
    EXPECT_EQ(row(1)->text(0), QStringLiteral("Left"));
    EXPECT_EQ(row(1)->text(1), QStringLiteral("S"));
    // A model of one array has no child rows and borrows the array's name. It therefore cannot be
    // edited, and its menu offers no rename.
    EXPECT_EQ(row(1)->childCount(), 0);
    EXPECT_FALSE(row(1)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(menuTexts(1), QStringList{QStringLiteral("&Remove")});

    ASSERT_EQ(row(2)->childCount(), 3);
    EXPECT_EQ(row(2)->child(2)->text(0), QStringLiteral("Fill"));
    EXPECT_EQ(row(2)->child(0)->text(1), QStringLiteral("S"));
    EXPECT_EQ(row(2)->child(1)->text(1), QString());
    EXPECT_EQ(menuTexts(2), (QStringList{QStringLiteral("&Rename"), QStringLiteral("&Remove")}));
    tree->expandAll();
    saveShot(root.get(), QStringLiteral("spl-models-three"));

    chooseFromMenu(2, QStringLiteral("&Rename"));
    // The editor opens from the menu's event loop, so its focus has to be waited for before any
    // key is sent.
    ASSERT_TRUE(runEventLoopUntil([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }, 2000));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Fronts & fills"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over from the event loop.
    EXPECT_TRUE(runEventLoopUntil([group] { return group->name() == QStringLiteral("Fronts & fills"); }, 2000));
    EXPECT_EQ(row(2)->text(0), QStringLiteral("Fronts & fills"));
}

TEST_F(SplModelsWindow, aRefreshThatLeavesOneArrayRenamesTheModel)
{
    SplCalcThread* pair = addModel({arrays[0], arrays[1]}, QStringLiteral("Pair"));
    openDock();
    ASSERT_EQ(row(1)->childCount(), 2);
    pair->removeArray(arrays[0]);
    // The row is checked straight after this call, with no turn of the event loop, so the refresh
    // has to happen within the notification. With one of two arrays left, both child rows go and
    // "Pair" becomes "Right" in the row and in the model.
    pair->notifyChanged(false, false);
    EXPECT_EQ(row(1)->text(0), QStringLiteral("Right"));
    EXPECT_EQ(pair->name(), QStringLiteral("Right"));
    EXPECT_EQ(row(1)->childCount(), 0);
}

TEST_F(SplModelsWindow, removingTheCurrentModelFallsBackOnTheMainModel)
{
    SplCalcThread* a = addModel({arrays[0]}, {});
    addModel({arrays[1], arrays[2]}, QStringLiteral("Pair"));
    openDock();
    manager->setCurrentCalcThread(a);
    ASSERT_EQ(row(1)->checkState(0), Qt::Checked);

    // Starts as null, so the test also fails if the removal notice never comes.
    SplCalcThread* currentWhenDeleted = nullptr;
    // Records which model is current at the moment of the notice. The manager must have switched
    // to the main model by then, or listeners would still find the model being removed as the
    // current one.
    struct Watch : node::BaseNode::Listener {
        SplCalcThreadManager* manager;
        SplCalcThread** seen;
        void nodeChanged(const node::BaseNode::Notice& notice) override
        {
            if (notice.kind == node::BaseNode::Notice::Removed)
                *seen = manager->currentCalcThread();
        }
    } watch;
    watch.manager = manager.get();
    watch.seen = &currentWhenDeleted;
    a->addListener(&watch);

    chooseFromMenu(1, QStringLiteral("&Remove"));
    // Three models, main, Left and Pair, become two.
    ASSERT_TRUE(runEventLoopUntil([this] { return manager->calcThreads().size() == 2; }, 2000));
    EXPECT_EQ(currentWhenDeleted, manager->calcThreads().front());
    EXPECT_EQ(manager->currentCalcThread(), manager->calcThreads().front());
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(row(1)->text(0), QStringLiteral("Pair"));
    EXPECT_EQ(row(0)->checkState(0), Qt::Checked);
    // The removed model was made of Left alone, so the manager must no longer listen to that
    // array. Right still belongs to Pair and must be listened to exactly once; a count also
    // catches double registration.
    const auto& leftListeners = arrays[0]->listeners();
    EXPECT_EQ(std::count(leftListeners.begin(), leftListeners.end(), manager.get()), 0);
    const auto& rightListeners = arrays[1]->listeners();
    EXPECT_EQ(std::count(rightListeners.begin(), rightListeners.end(), manager.get()), 1);
}

TEST_F(SplModelsWindow, theEnableBoxWritesTheSettingAndFollowsItWithoutWritingBack)
{
    openDock();
    EXPECT_EQ(enableBox->checkState(), Qt::Unchecked);
    QTest::mouseClick(enableBox, Qt::LeftButton);
    EXPECT_TRUE(WorkspaceSettings::instance()->settings->value(QStringLiteral("enableCalculations")).toBool());

    // Lets the broadcast caused by the click pass before the counter is attached, so that it is
    // not counted.
    runEventLoopFor(50);
    BroadcastCounter counter;
    WorkspaceSettings::instance()->addChangeListener(&counter);
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("enableCalculations"), false);
    ASSERT_TRUE(runEventLoopUntil([&] { return enableBox->checkState() == Qt::Unchecked; }, 2000));
    // The box already shows the new state here. The extra time gives a write back from the box the
    // chance to broadcast, which would raise the count to 2.
    runEventLoopFor(100);
    EXPECT_EQ(counter.count, 1);
    // The counter lives on the stack and has to be unregistered before it goes out of scope.
    WorkspaceSettings::instance()->removeChangeListener(&counter);
}

} // namespace
} // namespace zok::testing
