// The network view's tree over live devices: the debug device list's loudspeakers
// while the Dante layer runs against a hub in the test process, and a simulated
// Quembra amplifier that the program's Quembra manager discovers on loopback.
#include "network/tests/tree/TreeFixture.h"

#include "core/SelectionManager.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraProcessor.h"
#include "gui/DeviceWindowOpener.h"
#include "model/AbstractNetworkDevice.h"
#include "model/NetworkFamilyDevices.h"
#include "network/NetworkAmplifierStatusItems.h"
#include "network/NetworkDeviceItem.h"
#include "network/NetworkScene.h"

#include "QuembraFixtureDefinition.h"
#include "SimAmpProcess.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>
#include <thread>

namespace zok::treetest {
namespace {

using testing::runEventLoopUntil;

// The same twelve bytes that the simulator gets as --uid=0102030405060708090a0b0c, written with
// colons, which is the form used in the row's key and in the manager's lookup.
const QString viewTestUid = QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:0c");
// Discovery and the handshake on a loaded machine.
constexpr int viewDiscoveryMs = 20000;

// What the view asked the opener for: the family, the design node or processor given.
struct AskedWindow
{
    QString family;
    // Used for comparing addresses and not dereferenced. One field serves both a design node and a
    // processor; null means that the view passed none.
    const void* with = nullptr;
};

// Stands in for the real windows: the two diagnostics calls append a record and return null, so no
// window opens. The records go to a list owned by the fixture, which the tests read after the
// click.
class ViewDevicesOpener : public DeviceWindowOpener
{
public:
    explicit ViewDevicesOpener(std::vector<AskedWindow>& asked) : asked(asked) {}
    bool runInputDialog(node::BaseNode*, int, DanteDevice*, QWidget*) override { return false; }
    QWidget* openDiagnostics(DanteDevice*, QWidget*, node::BaseNode* node) override
    {
        asked.push_back({QStringLiteral("dante"), node});
        return nullptr;
    }
    QWidget* openQuembraDiagnostics(QuembraDevice*, QWidget*, Processor* processor) override
    {
        asked.push_back({QStringLiteral("quembra"), processor});
        return nullptr;
    }
    std::vector<AskedWindow>& asked;
};

class NetworkViewDevices : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        setDeviceWindowOpener(std::make_unique<ViewDevicesOpener>(asked));
        window.show();
        // Mouse events and row rectangles need a window that is laid out and on screen, so the
        // tests start once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The opener refers to the fixture's list and the selection manager is a single instance
    // shared between tests. Both are reset first, while the fixture's members and the nodes that
    // may be selected still exist.
    void TearDown() override
    {
        setDeviceWindowOpener(nullptr);
        SelectionManager::instance()->select(nullptr, false);
        TreeFixture::TearDown();
    }

    // Scrolling comes first because visualRect() is in viewport coordinates: for a row scrolled
    // out of view the centre would lie outside the viewport and the click would miss it.
    // scrollTo() also opens collapsed parents.
    QPoint centreOf(const QStandardItem* item) const
    {
        view->treeView()->scrollTo(item->index());
        return view->treeView()->visualRect(item->index()).center();
    }

    // The press that a user's double click starts with, then the double click.
    void doubleClick(const QStandardItem* item) const
    {
        QTest::mouseClick(view->treeView()->viewport(), Qt::LeftButton, {}, centreOf(item));
        QTest::mouseDClick(view->treeView()->viewport(), Qt::LeftButton, {}, centreOf(item));
    }

    // Opens the row's menu and picks the entry; whether the menu offered it.
    bool choose(const QStandardItem* item, const QString& entry)
    {
        // Shared with the timer's lambda, so that the flag stays valid whenever the timer fires,
        // even if this function has returned by then.
        auto offered = std::make_shared<bool>(false);
        // Queued before the menu is requested: a menu run with its own event loop holds up the
        // emit below until it closes, so the choice has to be made from inside that loop.
        QTimer::singleShot(0, [offered, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions()) {
                // An entry that is present but disabled counts as not offered.
                if (action->text() == entry && action->isEnabled()) {
                    *offered = true;
                    // Making the action active and pressing Return triggers it through the menu's
                    // own key handling and closes the menu, as it would for a user.
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            // Without a match the menu must still be closed, or its event loop would go on and the
            // emit would not return.
            menu->close();
        });
        emit view->treeView()->customContextMenuRequested(centreOf(item));
        // If no menu opened, the timer has not fired yet; this short run lets it find no popup and
        // leave the result false.
        testing::runEventLoopFor(5);
        return *offered;
    }

    std::vector<AskedWindow> asked;
};

TEST_F(NetworkViewDevices, AnArrayRowSelectsTheDevicesOfAllItsModules)
{
    joinSubwooferColumns();
    // Two columns of two devices make one array with four modules, which the tree shows as the
    // single row "Array 1".
    ASSERT_NO_FATAL_FAILURE(connectWith("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=2\n"
                                        "Column1=DEMO-SUB18-A1, DEMO-SUB18-A2\nColumn2=DEMO-SUB18-B1, DEMO-SUB18-B2\n"));
    ASSERT_EQ(texts(root()), QStringList{"Array 1"});
    // An array outside the tree's one is selected beforehand. If the click merely added to the
    // selection, this node would still be in the set and the comparison would fail.
    LineArray* other = bindInDesign(subwooferName, QStringLiteral("elsewhere"));
    SelectionManager* selection = SelectionManager::instance();
    selection->select(other, false);

    QTest::mouseClick(view->treeView()->viewport(), Qt::LeftButton, {}, centreOf(root()->child(0)));
    const std::vector<node::BaseNode*> chosen = selection->selection();
    // Sets are compared because the order in which the modules join the selection is not part of
    // the expectation.
    const std::set<node::BaseNode*> selected(chosen.begin(), chosen.end());
    std::set<node::BaseNode*> modules;
    for (const char* name : {"DEMO-SUB18-A1", "DEMO-SUB18-A2", "DEMO-SUB18-B1", "DEMO-SUB18-B2"})
        modules.insert(device(name));
    EXPECT_EQ(selected, modules) << "the first replaced the design's selection, the rest joined it";

    // One module row selects its device alone; the root row clears the selection.
    QStandardItem* module = find(root(), QStringLiteral("2: DEMO-SUB18-B2"));
    ASSERT_TRUE(module);
    QTest::mouseClick(view->treeView()->viewport(), Qt::LeftButton, {}, centreOf(module));
    // The comparison is with a vector of exactly one node, so it also shows that the four nodes
    // selected before are gone.
    EXPECT_EQ(selection->selection(), std::vector<node::BaseNode*>{device("DEMO-SUB18-B2")});
    QTest::mouseClick(view->treeView()->viewport(), Qt::LeftButton, {}, centreOf(root()));
    EXPECT_TRUE(selection->selection().empty());
}

TEST_F(NetworkViewDevices, AModuleOpensItsDiagnosticsWithItsDesignItem)
{
    ASSERT_NO_FATAL_FAILURE(
        connectWith("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=1\nColumn1=DEMO-LA12-1, DEMO-LA12-2\n"));
    // The design array is bound to the second device, so the opener should receive a node of this
    // array when the row of DEMO-LA12-2 is opened.
    LineArray* design = bindInDesign(lineArrayName, QStringLiteral("DEMO-LA12-2"));
    settle();
    QStandardItem* module = find(root(), QStringLiteral("2: DEMO-LA12-2"));
    ASSERT_TRUE(module) << texts(root()).join(", ").toStdString();
    doubleClick(module);
    // ASSERT guards the index below: with no record, asked[0] would read past the end of the
    // vector.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].family, "dante");
    EXPECT_EQ(asked[0].with, design->items().front());

    EXPECT_TRUE(choose(module, QStringLiteral("Diagnostic View")));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].with, design->items().front());
    // The root row has no diagnostics; the array row's key names no device.
    doubleClick(root()->child(0));
    // Still 2, one from the double click and one from the menu: the array row added nothing.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(choose(root()->child(0), QStringLiteral("Diagnostic View")));
}

// The simulated amplifier found by the program's Quembra manager, and a KVQ7126 of
// the design bound to it.
class NetworkViewQuembra : public NetworkViewDevices
{
protected:
    void SetUp() override
    {
        NetworkViewDevices::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function alone, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        registerQuembraProcessorClasses();
        ASSERT_NE(quembra_test::installFixtureDefinition(), nullptr);
        ASSERT_TRUE(sim.running());
        ASSERT_TRUE(sim.command(QStringLiteral("api 18")));
        // Written before the manager is replaced below, which reads its settings once, when it is
        // made.
        settings->setValue(QStringLiteral("vospa/targets"), QStringLiteral("127.0.0.1:%1").arg(sim.primaryPort));
        settings->setValue(QStringLiteral("vospa/bindPort"), 0);
        // The manager reads where to look when it is made: a view of its own after it.
        delete view;
        // The old view is gone by now, so it cannot go on using the instance that is deleted here.
        // The call to instance() then makes a manager with the new settings.
        QuembraManager::deleteInstance();
        QuembraManager* manager = QuembraManager::instance();
        // Assigned to the fixture's own pointer, so that the inherited helpers work on this view.
        // It starts without a document or size, so both are given again.
        view = new NetworkView(&window);
        view->setModel(document.get());
        view->resize(window.size());
        view->show();
        manager->discovery().startDiscovery();
        manager->networkStarted();
        // Waits for the row and not just for the device, since the tests begin with a click on it.
        // On a timeout the message lists the rows that did appear.
        ASSERT_TRUE(runEventLoopUntil([&] { return amplifierRow() != nullptr; }, viewDiscoveryMs))
            << texts(root()).join(", ").toStdString();
        amplifier = manager->deviceByUid(viewTestUid);
        ASSERT_TRUE(amplifier);
    }

    void TearDown() override
    {
        // existingInstance() is used so that tearing down does not create a manager when SetUp()
        // stopped early. The event loop then runs briefly, while the view is still there to handle
        // what the disconnect has queued.
        if (QuembraManager* manager = QuembraManager::existingInstance())
            manager->networkDisconnect();
        testing::runEventLoopFor(50);
        NetworkViewDevices::TearDown();
    }

    // Looks among the root's direct children by key, "PID:" followed by the uid, and not by the
    // visible name. Null means not found yet, which SetUp() relies on while it polls.
    QStandardItem* amplifierRow() const
    {
        for (int row = 0; row < root()->rowCount(); ++row)
            if (root()->child(row)->data(deviceroles::key).toString() == "PID:" + viewTestUid)
                return root()->child(row);
        return nullptr;
    }

    // A member, so the simulator is constructed before SetUp() and destroyed after TearDown(): it
    // outlasts the manager's disconnect.
    vospa_test::SimAmpProcess sim{{QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION),
                                   QStringLiteral("--heartbeat-ms=100"), QStringLiteral("--uid=0102030405060708090a0b0c"),
                                   QStringLiteral("--name=Fill")}};
    // Belongs to the manager; null until discovery has succeeded in SetUp().
    QuembraDevice* amplifier = nullptr;
};

TEST_F(NetworkViewQuembra, ADoubleClickOpensWithoutTheProcessorAndTheMenuPassesIt)
{
    // Made by class name, which needs the registration done in SetUp(). A null result or another
    // class would leave the cast null and stop the test.
    auto* processor = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), document.get()));
    ASSERT_TRUE(processor);
    document->addProcessor(processor);
    processor->setDevice(amplifier);
    ASSERT_EQ(processor->device(), amplifier);
    settle();

    doubleClick(amplifierRow());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].family, "quembra");
    EXPECT_EQ(asked[0].with, nullptr) << "a double click names no processor";
    EXPECT_TRUE(choose(amplifierRow(), QStringLiteral("Diagnostic View")));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].with, processor);
    // Unbinds the device while the processor and the amplifier both still exist, before the
    // teardown disconnects the manager.
    processor->setDevice(nullptr);
}

TEST_F(NetworkViewQuembra, AConnectionStateFromAnotherThreadReachesTheLamp)
{
    std::unique_ptr<AbstractNetworkDevice> binding(AbstractNetworkDevice::create(NetworkDeviceType::Quembra, nullptr));
    ASSERT_TRUE(binding->setDevice(viewTestUid.toStdString(), "Fill"));
    auto* lamp = new NetworkQuembraStatusItem(view, dynamic_cast<NetworkQuembraDevice*>(binding.get()));
    view->scene()->addItem(lamp);
    ASSERT_EQ(lamp->device(), amplifier);
    ASSERT_FALSE(lamp->isUnresponsive());

    // Emitting from a thread other than the lamp's makes Qt's automatic connection a queued one.
    // join() makes sure the event has been posted, but this thread has not run its event loop
    // since, so the lamp must still show the old state on the next line.
    std::thread([this] { emit amplifier->connectionChanged({VospaConnection::Stale, VospaConnection::Connected}); })
        .join();
    EXPECT_FALSE(lamp->isUnresponsive()) << "queued to the lamp's thread";
    ASSERT_TRUE(runEventLoopUntil([&] { return lamp->isUnresponsive(); }, 5000));
    // Deleted by hand before the binding, which goes at the end of the scope and whose device
    // object the lamp was given. The item's destructor also takes it out of the scene.
    delete lamp;
}

} // namespace
} // namespace zok::treetest
