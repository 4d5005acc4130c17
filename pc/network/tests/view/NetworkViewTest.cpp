// The network view built from its form, offscreen: its tree and scene, its colours,
// its document pair, its actions in a host tool bar and the tree's menus.
#include "network/NetworkView.h"

#include "core/SelectionManager.h"
#include "core/tests/SettingsFixture.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/queue/ParameterQueue.h"
#include "gui/DeviceWindowOpener.h"
#include "gui/Theme.h"
#include "gui/ThemeColors.h"
#include "model/LineArray.h"
#include "model/Model.h"
#include "network/DeviceListModel.h"
#include "network/DeviceRow.h"
#include "network/IdentifyManager.h"
#include "network/NetworkDeviceItem.h"
#include "network/NetworkInput.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLogWindow.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/OnlineDevicesListManager.h"
#include "network/ParameterManager.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace zok {
namespace {

using testing::runEventLoopFor;

// Every window the view asked for, as "<family> <processor or none>".
class RecordingViewOpener : public DeviceWindowOpener
{
public:
    // Keeps a reference to a list owned by the test, so the view must not ask for a window once
    // that list is gone.
    explicit RecordingViewOpener(QStringList& asked) : asked(asked) {}
    bool runInputDialog(node::BaseNode*, int, DanteDevice*, QWidget*) override { return false; }
    QWidget* openDiagnostics(DanteDevice*, QWidget*, node::BaseNode*) override
    {
        asked << QStringLiteral("dante");
        return nullptr;
    }
    QWidget* openQuembraDiagnostics(QuembraDevice*, QWidget*, Processor*) override
    {
        asked << QStringLiteral("quembra");
        return nullptr;
    }
    QWidget* openHaverstrandDiagnostics(HaverstrandDevice*, QWidget*, Processor*) override
    {
        asked << QStringLiteral("haverstrand");
        return nullptr;
    }
    QStringList& asked;
};

// The menu the tree opens: its entries with whether each is enabled; closed unchosen.
struct ShownMenu
{
    // A disabled entry carries a suffix, as in "Refresh Neighbor List (disabled)", so that one
    // list comparison checks text, order and state.
    QStringList entries;
    // Tells a menu that opened without entries from no menu at all; both leave the list empty.
    bool shown = false;
};

// The reader is queued before open() is called, because a menu with its own event loop blocks that
// call until it is closed. The timer fires inside that loop, notes the entries and closes the
// menu, which lets open() return.
ShownMenu readMenu(const std::function<void()>& open)
{
    // Shared ownership keeps the result alive for the lambda even if it were to run after this
    // function has returned.
    auto seen = std::make_shared<ShownMenu>();
    QTimer::singleShot(0, [seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        seen->shown = true;
        for (QAction* action : menu->actions())
            seen->entries << action->text() + (action->isEnabled() ? "" : " (disabled)");
        menu->close();
    });
    open();
    // Without a menu the look comes after the call.
    runEventLoopFor(5);
    return *seen;
}

// The main window's tool bar with the actions the view borrows, then the view.
class NetworkViewForm : public SettingsFixture
{
protected:
    // Runs once for the suite, before the first view is built from its form.
    static void SetUpTestSuite() { initSonoplexisResources(); }

    void SetUp() override
    {
        SettingsFixture::SetUp();
        toolBar = new QToolBar(&window);
        window.addToolBar(toolBar);
        // Has a text but no object name, so toolBarTexts() shows it as an empty string; that is
        // the QString() at the front of the expected lists.
        before = toolBar->addAction(QStringLiteral("Before"));
        // These stand in for the main window's actions and must exist before the view that borrows
        // them is made. They are created in the reverse of the order in which the view lists them,
        // so the tool bar test shows the view's order and not that of creation.
        for (const char* name : {"actionUploadArrayParameters", "actionAutoIdentify"}) {
            auto* action = new QAction(QLatin1String(name), &window);
            action->setObjectName(QLatin1String(name));
            // toggle() does nothing on an action that is not checkable, so the auto-identify test
            // depends on this.
            action->setCheckable(true);
        }
        view = new NetworkView(&window);
        window.setCentralWidget(view);
        window.resize(900, 500);
    }

    void TearDown() override
    {
        setDeviceWindowOpener(nullptr);
        SelectionManager::instance()->select(nullptr, false);
        // Deleted explicitly while the window and the settings still exist. A child widget leaves
        // its parent when destroyed, so the window does not delete it a second time.
        delete view;
        view = nullptr;
        SettingsFixture::TearDown();
    }

    QStringList toolBarTexts() const
    {
        QStringList texts;
        // The anchor is recognized by its address and the others by object name.
        for (QAction* action : toolBar->actions())
            texts << (action == view->anchorAction() ? QStringLiteral("anchor") : action->objectName());
        return texts;
    }

    // In viewport coordinates, as the mouse events and the context menu signal expect. Unlike a
    // click helper it does not scroll, so the row must already be in view.
    QRect rowRect(QStandardItem* item) const { return view->treeView()->visualRect(item->index()); }

    // Declared first, and the parent of the tool bar, the actions and the view, so the raw
    // pointers below are not owning.
    QMainWindow window;
    QToolBar* toolBar = nullptr;
    QAction* before = nullptr;
    NetworkView* view = nullptr;
};

TEST_F(NetworkViewForm, ASelTreeViewTakesTheFormsTreeInTheSplitter)
{
    QWidget* form = view->findChild<QWidget*>(QStringLiteral("networkView"));
    ASSERT_TRUE(form);
    auto* splitter = form->findChild<QSplitter*>(QStringLiteral("splitter"));
    ASSERT_TRUE(splitter);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), view->treeView());
    EXPECT_TRUE(qobject_cast<SelTreeView*>(splitter->widget(0)));
    // The search goes through all descendants, so a form tree that was only hidden or taken out of
    // the splitter but left under the view would make the count 2.
    EXPECT_EQ(view->findChildren<QTreeView*>().size(), 1) << "the form's own tree is gone";
    EXPECT_EQ(view->treeView()->objectName(), "treeView");
    EXPECT_EQ(view->treeView()->indentation(), 10);
    EXPECT_TRUE(view->treeView()->isHeaderHidden());
    EXPECT_EQ(view->treeView()->dragDropMode(), QAbstractItemView::DragOnly);
    EXPECT_EQ(view->treeView()->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(splitter->widget(1), view->graphicsView());
    EXPECT_EQ(view->graphicsView()->objectName(), "graphicsView");
    // The splitter gives extra width according to this stretch, so the scene grows and the tree
    // does not when the window is widened.
    EXPECT_EQ(view->graphicsView()->sizePolicy().horizontalStretch(), 1);
    EXPECT_TRUE(view->graphicsView()->acceptDrops());
    EXPECT_EQ(view->graphicsView()->scene(), view->scene());
    EXPECT_EQ(view->logWindow()->objectName(), "NetworkLogWindow");
    // The log window is a child of the main window and not of the view.
    EXPECT_EQ(view->logWindow()->parentWidget(), &window);

    QStandardItem* root = view->onlineDevicesItem();
    EXPECT_EQ(root->text(), "Online Devices");
    EXPECT_EQ(root->font().weight(), DeviceRow::boldWeight);
    // The tree allows dragging in general, so the root row has to refuse it for itself.
    EXPECT_FALSE(root->isDragEnabled());
    EXPECT_FALSE(root->isEditable());
    EXPECT_TRUE(view->treeView()->isExpanded(root->index()));
}

TEST_F(NetworkViewForm, AThemeGivesTheSceneItsColourAndTheDarkThemeItsRowColours)
{
    EXPECT_EQ(view->graphicsView()->backgroundBrush().style(), Qt::NoBrush) << "no theme: the default background";

    const QColor themed(12, 34, 56);
    // The theme colour and the row colours are shared by all views, so their old values are kept
    // here to be set again at the end.
    const QColor oldColour = themeColor(QStringLiteral("NetworkView"));
    const DanteRowColours oldRows = NetworkDanteDeviceItem::rowColours();
    // The rollback objects restore both flags when the scope is left, including when an ASSERT
    // returns early.
    QScopedValueRollback<bool> applied(theme::themeApplied, true);
    QScopedValueRollback<bool> dark(theme::isDark, true);
    ASSERT_TRUE(setThemeColor(QStringLiteral("NetworkView"), themed));
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(230, 231, 232));
    palette.setColor(QPalette::Window, QColor(40, 41, 42));
    palette.setColor(QPalette::Button, QColor(70, 71, 72));
    palette.setColor(QPalette::Highlight, QColor(1, 2, 200));
    window.setPalette(palette);
    auto* themedView = new NetworkView(&window);
    // The palette is set on the view itself, then initColors() is called to work out the shared
    // colours from it.
    themedView->setPalette(palette);
    themedView->initColors();

    EXPECT_EQ(themedView->graphicsView()->backgroundBrush().color(), themed);
    const DanteRowColours& rows = NetworkDanteDeviceItem::rowColours();
    EXPECT_EQ(rows.notBound, QColor(230, 231, 232));
    EXPECT_EQ(rows.bound, QColor(Qt::green));
    EXPECT_EQ(rows.notResponding, QColor("darkorange"));
    EXPECT_EQ(NetworkProcessor::textColour, QColor(230, 231, 232));
    EXPECT_EQ(NetworkProcessor::buttonColour, QColor(70, 71, 72));
    // The window colour (40, 41, 42) plus 30 on each channel gives (70, 71, 72).
    EXPECT_EQ(NetworkProcessor::itemColour, QColor(70, 71, 72)) << "a dark window lifted by 30";
    const NetworkInput::Colours& input = NetworkInput::colours();
    EXPECT_EQ(input.selection, QColor(1, 2, 200));
    EXPECT_EQ(input.text, QColor(230, 231, 232));
    // darker(150) divides the brightness by 1.5: dark cyan (0, 128, 128) becomes about (0, 85,
    // 85). The pen is the fill darkened once more by the same factor, to about (0, 57, 57).
    EXPECT_EQ(input.fill, QColor(Qt::darkCyan).darker(150)) << "light text";
    EXPECT_EQ(input.themedPen, input.fill.darker(150));

    // A light window keeps the light grey and dark text the plain cyan.
    palette.setColor(QPalette::Window, QColor(127, 127, 127));
    palette.setColor(QPalette::WindowText, QColor(20, 20, 20));
    themedView->setPalette(palette);
    themedView->initColors();
    // A window of 127 on each channel counts as light, so nothing is added to it and the item
    // takes the fixed grey. The text of 20 on each channel counts as dark, so the fill stays
    // undarkened.
    EXPECT_EQ(NetworkProcessor::itemColour, QColor(Qt::lightGray));
    EXPECT_EQ(NetworkInput::colours().fill, QColor(Qt::darkCyan));

    delete themedView;
    setThemeColor(QStringLiteral("NetworkView"), oldColour);
    NetworkDanteDeviceItem::setRowColours(oldRows);
    window.setPalette(QPalette());
    view->initColors();
}

TEST_F(NetworkViewForm, EachDocumentGetsAQueueThenAManagerAndTheTreeKeepsItsItems)
{
    EXPECT_EQ(view->parameterQueue(), nullptr);
    EXPECT_EQ(view->parameterManager(), nullptr);
    // Both documents are locals and the view outlives them, so the test must end with
    // setModel(nullptr).
    Model first;
    Model second;
    auto* array = new LineArray();
    array->setName("Main");
    first.addArray(array);

    view->setModel(&first);
    // A QPointer becomes null when its object is deleted. The checks after the switch to the
    // second document thus prove that the old pair was destroyed, not merely replaced in the view.
    QPointer<ParameterQueue> firstQueue = view->parameterQueue();
    QPointer<ParameterManager> firstManager = view->parameterManager();
    ASSERT_TRUE(firstQueue && firstManager);
    EXPECT_EQ(ParameterQueue::current(), firstQueue);
    EXPECT_EQ(ParameterManager::current(), firstManager);
    EXPECT_EQ(view->scene()->model(), &first);
    EXPECT_EQ(view->devicesList()->model(), &first);
    // The tree is filled from the event loop and not within setModel(), so it is run before the
    // first child is read.
    runEventLoopFor(20);
    const QStandardItem* status = view->onlineDevicesItem()->child(0);
    ASSERT_TRUE(status);

    // Setting the document that is already shown must leave the queue and its manager in place; a
    // new pair would lose whatever the old one held.
    view->setModel(&first);
    EXPECT_EQ(view->parameterQueue(), firstQueue) << "the same document keeps its pair";

    view->setModel(&second);
    EXPECT_FALSE(firstQueue);
    EXPECT_FALSE(firstManager);
    ASSERT_TRUE(view->parameterQueue() && view->parameterManager());
    EXPECT_EQ(ParameterManager::current(), view->parameterManager());
    EXPECT_EQ(view->scene()->model(), &second);
    runEventLoopFor(20);
    view->setModel(&first);
    runEventLoopFor(20);
    // Compares addresses: after two switches the first child is still the same item. Keeping the
    // items lets the tree's selection and expanded rows survive a rebuild, since their indexes
    // stay valid.
    EXPECT_EQ(view->onlineDevicesItem()->child(0), status) << "the rebuild merges into the items there";
    EXPECT_EQ(view->scene()->model(), &first);
    bool arrayShown = false;
    // Searches by class, because the scene also holds other items and their order is of no
    // interest here.
    for (QGraphicsItem* item : view->scene()->items())
        arrayShown = arrayShown || dynamic_cast<NetworkLineArray*>(item);
    EXPECT_TRUE(arrayShown) << "the scene follows the document";

    view->setModel(nullptr);
    EXPECT_EQ(view->parameterQueue(), nullptr);
    EXPECT_EQ(view->parameterManager(), nullptr);
    // The static accessors must be cleared along with the view's own, or other code would reach a
    // deleted object through current().
    EXPECT_EQ(ParameterQueue::current(), nullptr);
    EXPECT_EQ(ParameterManager::current(), nullptr);
    EXPECT_TRUE(view->scene()->items().isEmpty());
}

TEST_F(NetworkViewForm, TheViewsActionsSitInTheHostOnlyWhileItIsShown)
{
    ASSERT_EQ(view->actions().size(), 2);
    EXPECT_EQ(view->actions()[0]->objectName(), "actionAutoIdentify");
    EXPECT_EQ(view->actions()[1]->objectName(), "actionUploadArrayParameters");
    // The window has not been shown yet, so the host receives the anchor and none of the borrowed
    // actions.
    view->setActionHost(toolBar);
    EXPECT_EQ(toolBarTexts(), QStringList({QString(), "anchor"})) << "hidden: the anchor alone";
    EXPECT_FALSE(view->anchorAction()->isVisible());

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The view's actions are inserted in front of the invisible anchor, which marks their place in
    // the tool bar.
    EXPECT_EQ(toolBarTexts(), QStringList({QString(), "actionAutoIdentify", "actionUploadArrayParameters", "anchor"}));
    // Actions the main window adds after the view's stay behind them.
    toolBar->addAction(QStringLiteral("After"))->setObjectName(QStringLiteral("after"));
    view->hide();
    EXPECT_EQ(toolBarTexts(), QStringList({QString(), "anchor", "after"}));
    view->show();
    // The anchor stayed behind while the view was hidden, so the actions come back between
    // "Before" and "after" and not at the end.
    EXPECT_EQ(toolBarTexts(),
              QStringList({QString(), "actionAutoIdentify", "actionUploadArrayParameters", "anchor", "after"}));

    // Another host takes them all; the old one keeps its own.
    QToolBar other;
    view->setActionHost(&other);
    EXPECT_EQ(toolBarTexts(), QStringList({QString(), "after"}));
    // Three: the two borrowed actions and the anchor.
    EXPECT_EQ(other.actions().size(), 3);
    // Without a host the view takes its actions back, and it no longer refers to the local tool
    // bar when that is destroyed at the end of the test.
    view->setActionHost(nullptr);
    EXPECT_TRUE(other.actions().isEmpty());
}

TEST_F(NetworkViewForm, AutoIdentifyToggledReachesTheIdentifyManager)
{
    EXPECT_TRUE(view->identifyManager()->autoIdentifies());
    settings->setValue("networkAutoIdentify", false);
    window.findChild<QAction*>(QStringLiteral("actionAutoIdentify"))->toggle();
    // Polled with the event loop running, for up to five seconds, since the change need not arrive
    // within toggle() itself.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !view->identifyManager()->autoIdentifies(); }, 5000));
}

TEST_F(NetworkViewForm, TheInventoryFollowsTheSettings)
{
    EXPECT_TRUE(view->inventory().isEmpty());
    settings->setValue("inventory", QStringList({"KVQ7126", "Losk"}));
    // Delivers the change within the call, so the next line can read the inventory without running
    // the event loop.
    WorkspaceSettings::instance()->sendSynchronousChangeMessage();
    EXPECT_EQ(view->inventory(), QStringList({"KVQ7126", "Losk"}));
}

TEST_F(NetworkViewForm, WithTheDanteLayerStoppedBothNeighbourEntriesAreThereButDisabled)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A precondition: with the worker running, the entries might be enabled and the expected list
    // would not hold.
    ASSERT_FALSE(DanteManager::instance()->isWorkerRunning());
    const QPoint root = rowRect(view->onlineDevicesItem()).center();
    // The signal is emitted directly in place of a right click; its point is in viewport
    // coordinates, like rowRect().
    const ShownMenu menu = readMenu([&] { emit view->treeView()->customContextMenuRequested(root); });
    ASSERT_TRUE(menu.shown);
    EXPECT_EQ(menu.entries,
              QStringList({"Update Neighbor List (disabled)", "Refresh Neighbor List (disabled)"}));
}

TEST_F(NetworkViewForm, RowsWhoseKeyResolvesToNoDeviceOpenNothing)
{
    QStringList asked;
    setDeviceWindowOpener(std::make_unique<RecordingViewOpener>(asked));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Lets queued work on the tree finish before rows are added by hand, so that a late rebuild
    // does not interfere with them.
    runEventLoopFor(20);
    // A Tarix amplifier's key, a Dante device gone from the table, and a row without key.
    const struct
    {
        const char* text;
        // Null stands for a row that gets no key at all, which differs from a key that names no
        // device.
        const char* key;
    } rows[] = {{"Tower", "PID:127.0.0.2"}, {"Gone", "DID:id-gone"}, {"Plain", nullptr}};
    for (const auto& each : rows) {
        auto* item = new NaturalSortStandardItem(QLatin1String(each.text));
        if (each.key)
            item->setData(QLatin1String(each.key), deviceroles::key);
        // The row becomes the property of the root item, so it is not deleted here; the rows of
        // earlier rounds stay in the tree.
        view->onlineDevicesItem()->appendRow(item);
        QTest::mouseClick(view->treeView()->viewport(), Qt::LeftButton, {}, rowRect(item).center());
        QTest::mouseDClick(view->treeView()->viewport(), Qt::LeftButton, {}, rowRect(item).center());
        const ShownMenu menu = readMenu([&] { emit view->treeView()->customContextMenuRequested(rowRect(item).center()); });
        EXPECT_FALSE(menu.shown) << each.text << ": an empty menu is not shown";
    }
    // Checked once after the loop: the list collects the requests from clicks, double clicks and
    // menus of all three rows, and must still be empty.
    EXPECT_TRUE(asked.isEmpty()) << asked.join(", ").toStdString();
}

TEST_F(NetworkViewForm, TheOnlineDevicesRowClearsTheDesignSelection)
{
    Model document;
    auto* array = new LineArray();
    document.addArray(array);
    view->setModel(&document);
    SelectionManager::instance()->select(array, false);
    // Goes through the selection model and not the mouse, as the window is not shown in this test.
    view->treeView()->selectionModel()->select(view->onlineDevicesItem()->index(), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(SelectionManager::instance()->selection().empty());
    // The document is a local, so the view has to let go of it before the scope ends.
    view->setModel(nullptr);
}

TEST_F(NetworkViewForm, AMovedItemIsScrolledIntoViewWithItsMargins)
{
    window.resize(500, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A fixed scene of 4000 by 4000 in a window of 500 by 300 puts the rectangle at (3000, 3000)
    // well outside what is shown at first.
    view->scene()->setSceneRect(0, 0, 4000, 4000);
    auto* far = view->scene()->addRect(3000, 3000, 20, 20);
    emit view->scene()->itemMoving(far);
    QGraphicsView* graphics = view->graphicsView();
    // Mapping to the view gives a polygon in viewport coordinates, whose bounding rectangle can be
    // compared with the viewport.
    const QRect shown = graphics->mapFromScene(far->sceneBoundingRect()).boundingRect();
    EXPECT_TRUE(graphics->viewport()->rect().contains(shown));
    // QGraphicsView::ensureVisible() keeps a margin of 50 pixels by default; 49 leaves room for
    // rounding. The right and bottom edges are the ones measured, because the item lies below and
    // to the right and comes into view from there.
    EXPECT_GE(graphics->viewport()->width() - shown.right(), 49);
    EXPECT_GE(graphics->viewport()->height() - shown.bottom(), 49);
    // The signal may carry null; the test passes if the view's slot takes it without using the
    // item.
    emit view->scene()->itemMoving(nullptr);
}

} // namespace
} // namespace zok
