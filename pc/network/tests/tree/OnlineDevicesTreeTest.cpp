// The online-devices tree over the debug device list while the Dante layer runs.
#include "network/tests/tree/TreeFixture.h"

#include "gui/Theme.h"
#include "model/HangStyle.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "model/LineArrayGroup.h"
#include "network/DeviceLibraryMimeData.h"
#include "network/NetworkDeviceItem.h"

#include <QFontMetrics>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTest>
#include <QTreeView>

namespace zok::treetest {
namespace {

using testing::runEventLoopUntil;

// Runs the whole path from a described device list to the rows on screen. A test hands over an ini
// text naming arrays and their columns, connects, and lets pending events settle; it then reads
// texts, roles and colours from the items below the root. Changes to the design, the network or
// the warnings setting are followed by another settle() or a direct rebuild(), and pointers taken
// earlier show which items were kept. A second fixture records the debug output to check how
// contradictory neighbour reports are handled. In the list here, the empty entry in Column2 leaves
// a gap at the second place.
const QByteArray twoColumnsOneGap = "[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=2\n"
                                    "Column1=DEMO-SUB18-A1, DEMO-SUB18-A2, DEMO-SUB18-A3\n"
                                    "Column2=DEMO-SUB18-B1, , DEMO-SUB18-B3\n";

// Items keyed by text, for comparing one tree with the next.
QMap<QString, QStandardItem*> itemsByText(QStandardItem* parent, QMap<QString, QStandardItem*> found = {})
{
    for (int row = 0; row < parent->rowCount(); ++row) {
        // A text that occurs twice keeps the item found last, so the trees compared this way need
        // distinct row texts.
        found.insert(parent->child(row)->text(), parent->child(row));
        // The map goes down into the branch and comes back with the branch's items added, so one
        // map gathers all levels.
        found = itemsByText(parent->child(row), found);
    }
    return found;
}

// Adds nothing to TreeFixture; it gives these tests a suite name of their own, apart from the
// suite below that also captures messages.
class OnlineDevicesTree : public TreeFixture
{
};

TEST_F(OnlineDevicesTree, WithTheDanteLayerStoppedTheDantePartIsOneStatusRow)
{
    list()->rebuild();
    // Neither the Dante layer nor the discovery service is running at this point.
    EXPECT_EQ(texts(root()), QStringList{"Not Online"});
    EXPECT_FALSE(root()->child(0)->isDragEnabled());

    // The settings are written before discovery starts, and they keep it on the loopback
    // interface.
    settings->setValue("wexa/group", "127.0.0.2");
    settings->setValue("wexa/port", 9);
    settings->setValue("wexa/interfaces", "127.0.0.1");
    WEXADiscoveryService::instance()->startDiscovery();
    ASSERT_TRUE(WEXADiscoveryService::instance()->isRunning());
    list()->rebuild();
    // With discovery running and the Dante layer still stopped, the status text changes, though it
    // remains a single row.
    EXPECT_EQ(texts(root()), QStringList{"Dante Network Offline"});
    // The service is a shared instance and would otherwise still be running when the next test
    // expects "Not Online".
    WEXADiscoveryService::instance()->stopDiscovery();
}

TEST_F(OnlineDevicesTree, AGroupedArrayListsBoldColumnsAndMarksTheMissingModule)
{
    joinSubwooferColumns();
    // An ASSERT that fails inside a helper only leaves the helper; this wrapper makes the test
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(connectWith(twoColumnsOneGap));
    ASSERT_EQ(texts(root()), QStringList{"Array 1"});
    QStandardItem* array = root()->child(0);
    EXPECT_TRUE(isBold(array));
    EXPECT_TRUE(isExpanded(array));
    EXPECT_TRUE(array->isDragEnabled());
    // The registering function returns the type's id, so this checks that the role holds a
    // recognised array and not just some value.
    EXPECT_EQ(array->data(deviceroles::array).userType(), registerSelfRecognizedArrayMetaType());
    // For an array of one product the mixed role is left unset, not set to an empty text.
    EXPECT_FALSE(array->data(deviceroles::mixed).isValid());
    ASSERT_EQ(texts(array), QStringList({"Array 1[col 1:1]", "Array 1[col 1:2]"}));
    for (int column = 0; column < 2; ++column) {
        EXPECT_TRUE(isBold(array->child(column)));
        EXPECT_TRUE(isExpanded(array->child(column)));
        // The drag belongs to the array row above, which stands for both columns together.
        EXPECT_FALSE(array->child(column)->isDragEnabled());
    }
    EXPECT_EQ(texts(array->child(0)), QStringList({"1: DEMO-SUB18-A1", "2: DEMO-SUB18-A2", "3: DEMO-SUB18-A3"}));
    // The empty entry keeps its place: B3 remains number 3 and the gap takes number 2.
    EXPECT_EQ(texts(array->child(1)), QStringList({"1: DEMO-SUB18-B1", "2: NOT DETECTED", "3: DEMO-SUB18-B3"}));
    const QStandardItem* module = array->child(0)->child(0);
    // A module's key is its device id behind "DID:"; a drag of the module carries this key.
    EXPECT_EQ(module->data(deviceroles::key).toString(), "DID:DEMO-SUB18-A1");
    EXPECT_TRUE(module->isDragEnabled());
    EXPECT_EQ(module->foreground().color(), view->palette().color(QPalette::WindowText));
    const QStandardItem* missing = array->child(1)->child(1);
    EXPECT_EQ(missing->foreground().color(), QColor(Qt::red));
    // Without a device there is no key to carry, so the placeholder row can't be dragged.
    EXPECT_FALSE(missing->data(deviceroles::key).isValid());
    EXPECT_FALSE(missing->isDragEnabled());

    // The rows are read without settle(), so the setting has to take effect within this call. The
    // item pointers from above are still used, so the rows are updated in place.
    list()->setWarningsHidden(true);
    // With warnings hidden the gap keeps its row and number and loses only the alarming text and
    // the red.
    EXPECT_EQ(texts(array->child(1)), QStringList({"1: DEMO-SUB18-B1", "2: item", "3: DEMO-SUB18-B3"}));
    EXPECT_EQ(array->child(1)->child(1)->foreground().color(), view->palette().color(QPalette::WindowText));
}

TEST_F(OnlineDevicesTree, AnUngroupedArrayIsOneBoldColumnThatCarriesTheDragAndADeviceAloneIsLooseAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(connectWith("[General]\nArrays=Main,Spare\n[Main]\nSizeX=1\nSizeY=1\n"
                                        "Column1=DEMO-LA12-1, DEMO-LA12-2\n"
                                        "[Spare]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-0\n"));
    // The array with a single device, Spare, doesn't become an array row: its device is listed by
    // its bare id, without a number.
    ASSERT_EQ(texts(root()), QStringList({"Array 1", "DEMO-LA12-0"}));
    QStandardItem* column = root()->child(0);
    EXPECT_TRUE(isBold(column));
    // There is no separate column level here, so the column row itself carries the array role and
    // the drag that the array row has in a grouped array.
    EXPECT_TRUE(column->isDragEnabled());
    EXPECT_TRUE(column->data(deviceroles::array).isValid());
    EXPECT_EQ(texts(column), QStringList({"1: DEMO-LA12-1", "2: DEMO-LA12-2"}));
    QStandardItem* loose = root()->child(1);
    EXPECT_FALSE(isBold(loose));
    EXPECT_EQ(loose->data(deviceroles::key).toString(), "DID:DEMO-LA12-0");
    EXPECT_TRUE(loose->isDragEnabled());
    // The manager's own lists agree with the rows: one array, one loose device.
    ASSERT_EQ(list()->recognizedArrays().size(), 1u);
    ASSERT_EQ(list()->looseDanteDevices().size(), 1u);
    EXPECT_EQ(list()->looseDanteDevices().front()->id(), "DEMO-LA12-0");
}

TEST_F(OnlineDevicesTree, AFlippedColumnOfThreeIsNumberedFromTheOtherEnd)
{
    // A ground stack of three in the design turns the recognised column over.
    auto* stack = new LineArray();
    for (int item = 0; item < 3; ++item)
        ASSERT_TRUE(stack->addItemForProduct(QLatin1String(subwooferName), -1, false, false));
    // The style is set through the first item, so the items have to be added before it.
    stack->firstItem()->hangStyle()->setStyle(QStringLiteral("Ground stack"));
    ASSERT_TRUE(stack->isGroundStacked());
    stack->setName("Stack");
    // The design holds the stack before the devices connect, so the very first recognition can
    // already match against it.
    document->addArray(stack);
    ASSERT_NO_FATAL_FAILURE(
        connectWith("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=1\nColumn1=DEMO-SUB18-T, DEMO-SUB18-M, DEMO-SUB18-B\n"));
    ASSERT_EQ(list()->recognizedArrays().size(), 1u);
    EXPECT_TRUE(list()->recognizedArrays().front().isFlipped());
    ASSERT_EQ(root()->rowCount(), 1);
    // The match turns the column over without renaming it.
    EXPECT_EQ(root()->child(0)->text(), "Array 1") << "matched with no item bound: not named after the design";
    const QStringList modules = texts(root()->child(0));
    ASSERT_EQ(modules.size(), 3);
    // The device listed first, at the top, gets the highest number, so the numbering runs 3, 2, 1
    // down the rows.
    EXPECT_TRUE(modules[0].startsWith("3: ")) << modules.join(", ").toStdString();
    EXPECT_TRUE(modules[1].startsWith("2: "));
    EXPECT_TRUE(modules[2].startsWith("1: "));
}

TEST_F(OnlineDevicesTree, ARecognisedArrayTakesTheNameOfTheDesignGroupBoundToEveryModule)
{
    joinSubwooferColumns();
    ASSERT_NO_FATAL_FAILURE(
        connectWith("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=1\nColumn1=DEMO-SUB18-1, DEMO-SUB18-2\n"));
    ASSERT_EQ(texts(root()), QStringList{"Array 1"});
    // A group whose column faces the modules' way.
    auto* group = new LineArrayGroup();
    auto* subwoofers = new LineArray(group);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(subwoofers->addItemForProduct(QLatin1String(subwooferName), -1, false, false));
    // The azimuth the item already has is subtracted from the wanted one below, so the column ends
    // up at -π/2 wherever it began: from 0 it is turned by -π/2, from -π/2 by nothing.
    const float placed = subwoofers->itemAzimuth(subwoofers->firstItem(), false);
    ASSERT_TRUE(group->insertArray(subwoofers, nullptr, float(-M_PI / 2) - placed, 0.0f, true));
    group->setName("Left Subs");
    document->addArray(group);
    settle();
    // A group of fitting shape in the design is not enough to rename the array; its items must be
    // bound to the modules.
    EXPECT_EQ(texts(root()), QStringList{"Array 1"}) << "nothing of the group is bound yet";

    // This call does the binding. The rows still have to be rebuilt afterwards, which settle()
    // brings about.
    ASSERT_TRUE(list()->recognizedArrays().front().matches(group, true));
    settle();
    EXPECT_EQ(texts(root()), QStringList{"Left Subs"});
    // The recognised array itself carries the new name, and the row texts, including the column's
    // "Left Subs[col 1:1]", follow it.
    EXPECT_EQ(list()->recognizedArrays().front().name(), "Left Subs");
    ASSERT_EQ(root()->rowCount(), 1);
    EXPECT_EQ(texts(root()->child(0)), QStringList{"Left Subs[col 1:1]"});
    EXPECT_FALSE(root()->child(0)->isDragEnabled()) << "its modules are bound";
}

TEST_F(OnlineDevicesTree, TwoHomogeneousArraysOfDifferentProductsAreNeitherMixed)
{
    ASSERT_NO_FATAL_FAILURE(connectWith("[General]\nArrays=Lines,Subs\n[Lines]\nSizeX=1\nSizeY=1\n"
                                        "Column1=DEMO-LA12-1, DEMO-LA12-2\n"
                                        "[Subs]\nSizeX=1\nSizeY=1\nColumn1=DEMO-SUB18-1, DEMO-SUB18-2\n"));
    ASSERT_EQ(texts(root()), QStringList({"Array 1", "Array 2"}));
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(root()->child(row)->data(deviceroles::array).isValid());
        // Mixed is judged within one array. Two products in the tree as a whole don't set it as
        // long as each array holds one product.
        EXPECT_FALSE(root()->child(row)->data(deviceroles::mixed).isValid()) << row;
    }
}

TEST_F(OnlineDevicesTree, BindingAModuleTurnsItGreenAndKeepsItAndItsArrayFromBeingDragged)
{
    ASSERT_NO_FATAL_FAILURE(
        connectWith("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-1, DEMO-LA12-2\n"));
    // One of the two modules is bound, so the checks below can tell the effect on that module from
    // the effect on its sibling and on the column.
    bindInDesign(lineArrayName, QStringLiteral("DEMO-LA12-2"));
    settle();
    QStandardItem* column = root()->child(0);
    ASSERT_EQ(texts(column), QStringList({"1: DEMO-LA12-1", "2: DEMO-LA12-2"}));
    EXPECT_EQ(column->child(1)->foreground().color(), QColor(Qt::darkGreen));
    EXPECT_FALSE(column->child(1)->isDragEnabled());
    // The sibling is still free and can be dragged on its own.
    EXPECT_TRUE(column->child(0)->isDragEnabled());
    EXPECT_FALSE(column->isDragEnabled());
    // The array role is withdrawn together with the drag flag, since the whole array can no longer
    // be placed once one module is in use.
    EXPECT_FALSE(column->data(deviceroles::array).isValid());

    // The theme flag is a plain bool, so rebuild() is called to have the rows coloured again. The
    // rollback restores the flag when the test ends, even if a check fails.
    const QScopedValueRollback<bool> dark(theme::isDark, true);
    list()->rebuild();
    EXPECT_EQ(column->child(1)->foreground().color(), QColor(Qt::green));
}

TEST_F(OnlineDevicesTree, OneMoreDeviceKeepsEveryOtherItemItsBranchAndTheSelection)
{
    const QByteArray listed = "[General]\nArrays=Main,Spare\n[Main]\nSizeX=1\nSizeY=1\n"
                              "Column1=DEMO-LA12-1, DEMO-LA12-2\n[Spare]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-X\n";
    ASSERT_NO_FATAL_FAILURE(connectWith(listed));
    // The pointers are kept for comparison with the tree after the change. The map is const, so
    // looking up a text doesn't insert an entry.
    const QMap<QString, QStandardItem*> before = itemsByText(root());
    ASSERT_EQ(texts(root()), QStringList({"Array 1", "DEMO-LA12-X"}));
    QTreeView* tree = view->treeView();
    // Collapsing differs from the expanded state the array row starts in, so a branch made afresh
    // would give itself away.
    tree->collapse(before["Array 1"]->index());
    tree->selectionModel()->select(before["2: DEMO-LA12-2"]->index(), QItemSelectionModel::Select);
    // Select adds to the selection and doesn't replace it, so both rows are now selected, one of
    // them inside the collapsed branch.
    tree->selectionModel()->select(before["DEMO-LA12-X"]->index(), QItemSelectionModel::Select);

    // Listed before the other loose device.
    ASSERT_NO_FATAL_FAILURE(buildList(listed.left(listed.indexOf("[Main]")).replace("Main,Spare", "Main,Spare,New")
                                      + listed.mid(listed.indexOf("[Main]"))
                                      + "[New]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-A\n"));
    settle();
    // The new row lands between the two old ones, so the old loose row has to move down without
    // being replaced.
    ASSERT_EQ(texts(root()), QStringList({"Array 1", "DEMO-LA12-A", "DEMO-LA12-X"}));
    const QMap<QString, QStandardItem*> after = itemsByText(root());
    // Addresses are compared because rows made afresh would carry the same texts and pass a
    // comparison by text.
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry)
        EXPECT_EQ(after.value(entry.key()), entry.value()) << entry.key().toStdString();
    // The added device got an item of its own and didn't take over one from another row.
    EXPECT_FALSE(before.values().contains(after["DEMO-LA12-A"]));
    EXPECT_FALSE(tree->isExpanded(before["Array 1"]->index()));
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    // Exactly the two rows from before: the insertion neither dropped a selection nor added one to
    // the new row.
    EXPECT_EQ(selected.size(), 2);
    EXPECT_TRUE(tree->selectionModel()->isSelected(before["2: DEMO-LA12-2"]->index()));
    EXPECT_TRUE(tree->selectionModel()->isSelected(before["DEMO-LA12-X"]->index()));
}

TEST_F(OnlineDevicesTree, ALooseModuleReportingTwoFirmwareVersionsShowsTheWarningSymbol)
{
    ASSERT_NO_FATAL_FAILURE(buildList("[General]\nArrays=One,Two\n[One]\nSizeX=1\nSizeY=1\nColumn1=QK5-1\n"
                                      "[Two]\nSizeX=1\nSizeY=1\nColumn1=QK5-2\n"));
    // Connecting is kept apart from settle() here, so that the version pairs can be put in place
    // before the tree is updated.
    manager->connectNetwork();
    // As the governors reported them, before the tree asks: the second one agrees.
    auto* mismatched = dynamic_cast<DanteDeviceSpecificsDornetHP*>(device("QK5-1")->specifics());
    auto* agreeing = dynamic_cast<DanteDeviceSpecificsDornetHP*>(device("QK5-2")->specifics());
    // The casts give null if a device has other specifics, which would make the writes below
    // invalid.
    ASSERT_TRUE(mismatched && agreeing);
    // The entries that begin with 7 disagree on this device, with 100, 0 and 200, while on the
    // other device both say 100. The remaining entries are the same on both.
    mismatched->softwareInfo.pairs = {{1, 1}, {2, 1}, {7, 100}, {7, 0}, {7, 200}};
    agreeing->softwareInfo.pairs = {{1, 1}, {2, 1}, {7, 100}, {7, 100}};
    settle();
    ASSERT_EQ(texts(root()), QStringList({"QK5-1", "QK5-2"}));
    const QStandardItem* warned = root()->child(0);
    const QPixmap symbol = warned->data(Qt::DecorationRole).value<QPixmap>();
    EXPECT_FALSE(symbol.isNull());
    // The symbol is scaled to the font's height, so it stands as tall as the row's text.
    EXPECT_EQ(symbol.height(), QFontMetrics(root()->font()).height());
    EXPECT_EQ(warned->toolTip(), "Firmware versions mismatch.\nFirmware upgrade required.");
    EXPECT_FALSE(root()->child(1)->data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(root()->child(1)->toolTip().isEmpty());
    // No worker exists, so the tree used the pairs that were already there and started no query.
    EXPECT_FALSE(mismatched->softwareInfo.worker) << "answered already: not asked again";

    // Hiding warnings removes both the symbol and the tool tip, again without a settle() in
    // between.
    list()->setWarningsHidden(true);
    EXPECT_FALSE(root()->child(0)->data(Qt::DecorationRole).isValid());
    EXPECT_TRUE(root()->child(0)->toolTip().isEmpty());
}

// The simulated amplifier names the loose Dante device as its Dante interface.
TEST_F(OnlineDevicesTree, AnAmplifierAdoptsTheRowOfItsDanteInterfaceWithItsItem)
{
    const QString interface = QStringLiteral("00:1D:C1:0A:0B:0C");
    ASSERT_NO_FATAL_FAILURE(connectWith("[General]\nArrays=Amp\n[Amp]\nSizeX=1\nSizeY=1\nColumn1=" + interface.toLatin1()
                                        + "\n"));
    // Before an amplifier is known, the device is an ordinary loose row at the top level.
    ASSERT_EQ(texts(root()), QStringList{interface});

    testing::SimAmplifierProcess sim;
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(sim.control(QStringLiteral("mdns txt device_name=Stage Left")));
    // The simulated amplifier reports the very id of the listed Dante device. This equality is
    // what ties the two rows together.
    ASSERT_TRUE(sim.control(QStringLiteral("value SYSTEM.DANTE.MAC \"%1\"").arg(interface)));
    // Target and port have to be in the settings before networkConnect() below.
    settings->setValue(QStringLiteral("haverstrand/targets"), sim.mdnsTarget());
    settings->setValue(QStringLiteral("haverstrand/bindPort"), 0);
    HaverstrandDeviceManager* amplifiers = HaverstrandDeviceManager::instance();
    amplifiers->networkConnect();
    // Connecting starts the family afresh: every row is made again.
    list()->rebuild();
    ASSERT_EQ(texts(root()), QStringList{interface}) << "the amplifier is not ready yet";
    // Taken after the rebuild above, because a pointer from before it would refer to a row that
    // has since been replaced.
    QStandardItem* danteRow = root()->child(0);
    // The amplifier answers from a process of its own, so the test waits up to ten seconds for the
    // row to appear with one child; on failure it prints the rows it found.
    ASSERT_TRUE(runEventLoopUntil([&] { return root()->rowCount() == 1 && root()->child(0)->rowCount() == 1; }, 10000))
        << texts(root()).join(", ").toStdString();
    QStandardItem* amplifier = root()->child(0);
    EXPECT_TRUE(amplifier->text().endsWith("Stage Left")) << amplifier->text().toStdString();
    // The amplifier's key begins with "PID:", unlike the "DID:" of Dante devices, so the two kinds
    // can't be confused by key.
    EXPECT_TRUE(amplifier->data(deviceroles::key).toString().startsWith("PID:"));
    EXPECT_TRUE(dynamic_cast<NetworkHaverstrandDeviceItem*>(amplifier));
    // The item is moved under the amplifier, not copied, so its address stays the same.
    EXPECT_EQ(amplifier->child(0), danteRow) << "the Dante row keeps its item";
    EXPECT_EQ(amplifier->child(0)->text(), interface);
    amplifiers->networkDisconnect();
    settle();
    // Once the amplifier is gone its Dante device returns to the top level and isn't lost along
    // with the parent row.
    EXPECT_EQ(texts(root()), QStringList{interface});
}

// Counts the rebuilds of a list of its own over the same managers.
class CountingList : public NetworkView::OnlineDevicesListManager
{
public:
    using OnlineDevicesListManager::OnlineDevicesListManager;
    // Notices don't rebuild by themselves; they ask for an update that arrives here later.
    // Counting at this point counts delivered updates, and the call to the base class still does
    // the real work.
    void handleAsyncUpdate() override
    {
        ++rebuilds;
        OnlineDevicesListManager::handleAsyncUpdate();
    }
    int rebuilds = 0;
};

TEST_F(OnlineDevicesTree, TenNoticesInOnePassRebuildOnce)
{
    ASSERT_NO_FATAL_FAILURE(
        connectWith("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-1, DEMO-LA12-2\n"));
    DeviceListModel model;
    auto* ownRoot = new NaturalSortStandardItem(QStringLiteral("Online Devices"));
    model.invisibleRootItem()->appendRow(ownRoot);
    // Declared after the model that owns its root item, so the list is destroyed first and never
    // holds a root that is gone.
    CountingList counting(nullptr, document.get(), ownRoot);
    DanteDevice* first = device("DEMO-LA12-1");
    // Even numbers send deviceAdded and odd ones deviceChanged, five of each, so both kinds have
    // to share one pending update.
    for (int notice = 0; notice < 10; ++notice) {
        if (notice % 2)
            counting.deviceChanged(first);
        else
            counting.deviceAdded(first);
    }
    settle();
    EXPECT_EQ(counting.rebuilds, 1);
    // The notices named one device, yet the array with both modules is listed: an update reads the
    // whole device list.
    EXPECT_EQ(texts(ownRoot), QStringList{"Array 1"});
    settle();
    // A second pass finds nothing pending, so the rebuild didn't request another one.
    EXPECT_EQ(counting.rebuilds, 1);
}

TEST_F(OnlineDevicesTree, StoppingTheDanteLayerEmptiesTheKeptArraysAndLeavesTheStatusRow)
{
    ASSERT_NO_FATAL_FAILURE(connectWith("[General]\nArrays=Main,Spare\n[Main]\nSizeX=1\nSizeY=1\n"
                                        "Column1=DEMO-LA12-1, DEMO-LA12-2\n[Spare]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-0\n"));
    // Makes sure that there is something to empty; otherwise the checks after disconnecting would
    // prove nothing.
    ASSERT_FALSE(list()->recognizedArrays().empty());
    manager->disconnectNetwork();
    // Checked before events run: the lists must be empty as soon as disconnecting returns, since
    // the loose list holds plain device pointers. The rows follow later, with settle().
    EXPECT_TRUE(list()->recognizedArrays().empty());
    EXPECT_TRUE(list()->looseDanteDevices().empty());
    settle();
    EXPECT_EQ(texts(root()), QStringList{"Not Online"});
}

// The debug output of a recognition, and the loose devices it leaves.
class RecognitionErrors : public TreeFixture
{
protected:
    // The list of lines is static and outlives a test, so it is cleared here. The handler goes in
    // last, which keeps the base fixture's own output out of it.
    void SetUp() override
    {
        TreeFixture::SetUp();
        captured().clear();
        previous = qInstallMessageHandler(&capture);
    }
    // The reverse order of SetUp: the former handler is back before the base fixture is taken
    // down.
    void TearDown() override
    {
        qInstallMessageHandler(previous);
        TreeFixture::TearDown();
    }

    // A Qt message handler is a plain function without an object, so the lines are kept in a
    // static and not in a member.
    static QStringList& captured()
    {
        static QStringList lines;
        return lines;
    }
    // Messages are recorded and not passed on, so they don't reach the usual output while a test
    // runs.
    static void capture(QtMsgType, const QMessageLogContext&, const QString& text) { captured() << text; }

    // Keeps the order of the manager's list, so the comparisons in the tests check the order as
    // well.
    QStringList looseIds() const
    {
        QStringList ids;
        for (const DanteDevice* device : list()->looseDanteDevices())
            ids << device->id();
        return ids;
    }

    QtMessageHandler previous = nullptr;
};

TEST_F(RecognitionErrors, TwoClustersSharingADeviceAreBothListedLoose)
{
    ASSERT_NO_FATAL_FAILURE(connectWith("[General]\nArrays=One,Two\n[One]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-A\n"
                                        "[Two]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-B\n"));
    // Seen from B only: the walk from A finds A alone, the one from B finds both.
    report("DEMO-LA12-B", DantePositionBottom, "DEMO-LA12-A");
    list()->rebuild();
    // contains() compares whole lines, so the message must match exactly.
    EXPECT_TRUE(captured().contains("ERROR 1: invalid connection data detected")) << captured().join("\n").toStdString();
    EXPECT_TRUE(list()->recognizedArrays().empty());
    // Device A belongs to both clusters and is nevertheless listed once.
    EXPECT_EQ(looseIds(), QStringList({"DEMO-LA12-A", "DEMO-LA12-B"}));
    EXPECT_EQ(texts(root()), QStringList({"DEMO-LA12-A", "DEMO-LA12-B"}));
}

TEST_F(RecognitionErrors, AFailedRecognitionAndACountMismatchListTheirDevicesLoose)
{
    ASSERT_NO_FATAL_FAILURE(connectWith("[General]\nArrays=Main,Other,Kestor,Side\n"
                                        "[Main]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-T, DEMO-LA12-S\n"
                                        "[Other]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-U\n"
                                        "[Kestor]\nSizeX=1\nSizeY=1\nColumn1=ORVO8|1, ORVO8|2\n"
                                        "[Side]\nSizeX=1\nSizeY=1\nColumn1=ORVO8|3\n"));
    // The starting point: Main and Kestor are arrays, U and ORVO8|3 are loose. The reports below
    // are therefore what breaks both arrays up.
    ASSERT_EQ(list()->recognizedArrays().size(), 2u);
    // U claims T's cell above S.
    report("DEMO-LA12-S", DantePositionTop2, "DEMO-LA12-U");
    // Beside the Kestor column: recognition places it, the walk over the stacking
    // links does not.
    report("ORVO8|1", DantePositionLeft, "ORVO8|3");
    // Called directly, so the messages are already captured when the next line looks for them.
    list()->rebuild();
    EXPECT_TRUE(captured().contains("ERROR 4: invalid connection data detected")) << captured().join("\n").toStdString();
    EXPECT_TRUE(captured().contains("ERROR 3: invalid connection data detected")) << captured().join("\n").toStdString();
    EXPECT_TRUE(list()->recognizedArrays().empty());
    // An array that fails gives up all its devices: T and S as well as both Kestor modules appear
    // beside the two that were loose before, sorted by id.
    EXPECT_EQ(looseIds(), QStringList({"DEMO-LA12-S", "DEMO-LA12-T", "DEMO-LA12-U", "ORVO8|1", "ORVO8|2", "ORVO8|3"}));
    // Six devices and six rows, so none is missing and no array row is left over.
    EXPECT_EQ(root()->rowCount(), 6);
}

} // namespace
} // namespace zok::treetest
