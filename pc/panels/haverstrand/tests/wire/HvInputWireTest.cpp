// The input page's panels of an amplifier bound to the simulated amplifier, a process
// of its own on loopback, whose Dante module (named otherwise than by its MAC address)
// and a rack with transmit channels are peers on a simulated Dante hub in the test
// process: what the mixer and generator write, and the subscriptions the Dante source
// boxes show and make on the hub.
#include "conmon/ConMonClientInternal.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/tests/HubFixture.h"
#include "devices/dante/tests/manager/ManagerFixture.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandSyncPrompts.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "model/AbstractNetworkDevice.h"
#include "panels/AudioMeterWidget.h"
#include "panels/DanteSelector.h"
#include "panels/GainSlider.h"
#include "panels/haverstrand/HvGeneratorWidget.h"
#include "panels/haverstrand/HvInputDanteWidget.h"
#include "panels/haverstrand/HvInputMixerWidget.h"
#include "panels/haverstrand/tests/HvDanteHubSupport.h"
#include "panels/haverstrand/tests/HvInputPageFixture.h"
#include "sim/dante/SimDanteController.h"
#include "testing/TestSupport.h"
#include "ui_HvGeneratorWidget.h"

#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace zok::processor_ui {
namespace {

using testing::SimAmplifierProcess;

// The limit in milliseconds for each wait on the amplifier, the hub or a window. The waits end as
// soon as their condition holds, so a generous limit costs time only on failure.
constexpr int hvInputWireWaitMs = 15000;
// The hub commands in SetUp() and several expected texts spell these two names out, so they have
// to change together.
const char* const hvInputWireModule = "Amp-Dante";
const char* const hvInputWireRack = "Stage-Rack";
const char* const hvInputWireSerial = "2226000001";

// Joins three parties: the simulated amplifier in its own process, the hub with its two peers, and
// the program's own DanteManager. What ties them together is the module's MAC address, which the
// hub lists and the amplifier is told to report. Tests add panels with show(), act on them, and
// check the amplifier's received lines or the hub's subscriptions.
class HvInputWire : public testing::HvInputPageFixture
{
protected:
    void SetUp() override
    {
        HvInputPageFixture::SetUp();
        ASSERT_TRUE(sim.started());
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub));
        // Set before the manager is first asked for below. TearDown() removes it again, so that it
        // does not reach later tests in the same process.
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        for (const char* name : {hvInputWireModule, hvInputWireRack}) {
            // The module's controller is the first in the list, and hubCommand() sends through
            // peers.front(), so this order matters to the tests that remove the rack.
            peers.push_back(std::make_unique<sim::SimDanteController>(hub.port(), name));
            ASSERT_TRUE(peers.back()->connected()) << name;
        }
        // The module gets four receive channels and the rack four transmit channels, named 01 to
        // 04. The answer has to begin with "ok": rfind() from position 0 gives 0 for that and npos
        // otherwise.
        for (const char* line : {"routing Amp-Dante rx-channels 48000 01 02 03 04",
                                 "module Stage-Rack tx-channels 48000 01 02 03 04",
                                 "module Stage-Rack manufacturer OtherAudio"})
            ASSERT_EQ(hubCommand(line).rfind("ok", 0), 0u) << line;
        dante = DanteManager::instance();
        dante->connectNetwork();
        ASSERT_TRUE(testing::runEventLoopUntil(
            [this] {
                // Both devices may be unknown or incomplete at first, hence the null checks and
                // the count of four channels, which later makes the unchecked lookup in
                // subscribeOnTheHub() possible.
                const DanteDevice* module = dante->getDevice(QLatin1String(hvInputWireModule));
                const DanteDevice* rack = dante->getDevice(QLatin1String(hvInputWireRack));
                return module && module->rxChannels().size() == 4 && !module->id().isEmpty() && rack &&
                       rack->txChannels().size() == 4;
            },
            hvInputWireWaitMs));

        // The amplifier reports its module by the module's MAC address, in capitals.
        moduleMac = managertest::listedMacText(hubCommand("devices"), hvInputWireModule);
        ASSERT_FALSE(moduleMac.isEmpty());
        // If the name equalled the MAC address, finding the module by name would succeed too and
        // the tests would prove nothing about the lookup.
        ASSERT_NE(moduleMac, QLatin1String(hvInputWireModule));
        // The address has to be in place before collectSystemInfo() reads it. It goes in as
        // capitals, and danteMac() is later expected in the hub's own spelling.
        ASSERT_TRUE(sim.control(QStringLiteral("value SYSTEM.DANTE.MAC \"%1\"").arg(moduleMac.toUpper())));

        HaverstrandSyncPrompts prompts;
        // The answer is given from the event loop, after ask() has returned, and is dropped if the
        // context object is gone by then. It is installed before the device is bound, so a
        // question does not wait for a user.
        prompts.ask = [](const QString&, const SynchroInfo&, QObject* context, std::function<void(int)> answered) {
            QTimer::singleShot(0, context, [answered] { answered(2); });
        };
        setHaverstrandSyncPrompts(prompts);
        device = std::make_unique<HaverstrandDevice>(
            QHostAddress(QHostAddress::LocalHost), sim.linePort(),
            QMap<QString, QString>{{"serial", hvInputWireSerial}, {"device_name", "Stage left"}});
        // The port has to be known before the collecting starts.
        device->connection().setHttpPort(sim.httpPort());
        device->collectSystemInfo();
        ASSERT_TRUE(testing::runEventLoopUntil([this] { return !device->isCollecting(); }, hvInputWireWaitMs));
        ASSERT_EQ(device->danteMac(), moduleMac);
        amplifier->networkDevice()->setDevice(hvInputWireSerial, "Stage left");
        amplifier->bindDevice(device.get());
        // Pulled: every value the panels bind has come from the amplifier, the mixes'
        // gains last (the definition's default of the first is not the amplifier's).
        ASSERT_TRUE(testing::runEventLoopUntil(
            [this] {
                return map().hasDevice() && parameter("IN-103.NAME").value().toString() == QLatin1String("IN-103") &&
                       parameter("MIX-1.GAIN-100").value().toFloat() == 0.0f;
            },
            hvInputWireWaitMs))
            << sim.printed();
        // Writes still queued from the binding are let out first, or they would be counted among
        // the lines a test looks for.
        ASSERT_TRUE(testing::runEventLoopUntil([this] { return map().sendQueue().empty(); }, hvInputWireWaitMs));
        page.resize(700, 500);
        layout = new QVBoxLayout(&page);
    }

    void TearDown() override
    {
        // The panels go first, while the amplifier, the device and the manager they use still
        // exist. The page is a member and would otherwise keep them until after TearDown().
        delete layout;
        // Only direct children are listed, because deleting one also deletes its own children, and
        // a full list would then hold dangling pointers.
        for (QWidget* child : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            delete child;
        // The amplifier lets go of the device before the device is destroyed.
        amplifier->bindDevice(nullptr);
        device.reset();
        setHaverstrandSyncPrompts({});
        // The pointer is null when SetUp() stopped before reaching the manager.
        if (dante) {
            // Objects waiting for deleteLater() are destroyed while the manager still exists. The
            // queues are freed after the disconnect and before deleteInstance(), since the worker
            // is reached through the manager.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            dante->disconnectNetwork();
            cmc_free_queues(&dante->worker()->context);
            DanteManager::deleteInstance();
        }
        // The peers are clients of the hub, so they close before it stops.
        peers.clear();
        hub.stop();
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
    }

    template <class Panel>
    Panel* show(Panel* panel)
    {
        // The layout makes the page the panel's parent, so tests create panels with new and
        // TearDown() deletes them.
        layout->addWidget(panel);
        page.show();
        // An ASSERT needs a function returning void, so a window that does not appear is only
        // recorded here and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&page));
        return panel;
    }

    std::string hubCommand(const std::string& line) { return peers.front()->command(line); }
    QString subscriptionOf(int channel) { return testing::hvHubSubscription(*peers.front(), hvInputWireModule, channel); }
    int routingRequests(const QString& entry) { return testing::hvHubRoutingRequests(*peers.front(), entry); }
    void subscribeOnTheHub(int rx, const char* tx)
    {
        // Receive channels are numbered from 1 on the hub and from 0 in the vector, so rx 2 is
        // element 1. The call goes through the program's manager, and the wait confirms that the
        // hub has taken it: "04" is awaited as "04@Stage-Rack ", with the space ending the device
        // name.
        dante->getDevice(QLatin1String(hvInputWireModule))
            ->rxChannels()[size_t(rx - 1)]
            ->subscribe(QLatin1String(hvInputWireRack), QLatin1String(tx));
        ASSERT_TRUE(testing::runEventLoopUntil(
            [&] { return subscriptionOf(rx).startsWith(QStringLiteral("%1@Stage-Rack ").arg(QLatin1String(tx))); },
            hvInputWireWaitMs));
    }
    int setLines(const QString& start, int from) const
    {
        int found = 0;
        // A match adds 1. An empty start leaves just "SET ", which counts every write.
        for (const auto& line : sim.lines(QStringLiteral("rx"), from))
            found += line.text.startsWith(QLatin1String("SET ") + start);
        return found;
    }
    // Presses the field and waits for its picker.
    DanteSelector* openPicker(HvDanteChannelSelectorWidget* field)
    {
        QTest::mouseClick(field, Qt::LeftButton);
        // The picker may appear some time after the click. A null result leaves it to the caller
        // to assert.
        if (!testing::runEventLoopUntil([field] { return field->selector() != nullptr; }, hvInputWireWaitMs))
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(field->selector()));
        return field->selector();
    }

    SimAmplifierProcess sim{QStringLiteral("127.0.0.1"), {QStringLiteral("--strip-channels")}};
    sim::SimDanteHub hub;
    std::vector<std::unique_ptr<sim::SimDanteController>> peers;
    // Owned by the manager's own instance() and deleteInstance(), not by the fixture.
    DanteManager* dante = nullptr;
    QString moduleMac;
    std::unique_ptr<HaverstrandDevice> device;
    QWidget page;
    QVBoxLayout* layout = nullptr;
};

TEST_F(HvInputWire, OpeningWritesNothingAndTheEditsReachTheAmplifier)
{
    // Taken before the panels are built, so that a write from their constructors is counted too.
    const int opened = sim.allLines().size();
    auto* mixer = show(new HvInputMixerWidget(amplifier, HvChannelInfo(HvChannelInfo::Mix, 0)));
    auto* generator = show(new HvGeneratorWidget(amplifier, HvChannelInfo(HvChannelInfo::Generator, 0)));
    EXPECT_TRUE(generator->controls().buttonSine->isChecked()) << "the amplifier's sine, its list's first item";
    HvSingleMixerWidget* first = mixer->strips().at(0);
    EXPECT_EQ(first->nameLabel()->text(), "IN-100");
    // The strips show what the amplifier reported: 0 dB for the first input and -80 dB for the
    // second.
    EXPECT_DOUBLE_EQ(first->gainSlider()->readOut()->value(), 0.0);
    EXPECT_DOUBLE_EQ(mixer->strips().at(1)->gainSlider()->readOut()->value(), -80.0);

    // The amplifier's meter lines move the first input's bar.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return first->meter()->level() > -60.0; }, hvInputWireWaitMs))
        << sim.printed();
    // Writes leave after a delay, so the event loop runs for two such delays and a margin.
    // Checking at once would find no lines even if some were waiting.
    testing::runEventLoopFor(2 * HaverstrandDataMap::sendDelayMs + 200);
    EXPECT_EQ(setLines(QString(), opened), 0) << "opening the panels sends nothing";
    EXPECT_EQ(setLines(QStringLiteral("GENERATOR.TYPE"), opened), 0);

    int from = sim.allLines().size();
    GainSlider* slider = first->gainSlider();
    // The slider's positions are not decibels, so -12 dB is converted by the slider itself.
    slider->slider()->setValue(slider->positionForValue(-12.0));
    // waitFor() gives the index of the matching line, or a negative number if none came in time.
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET MIX-1.GAIN-100 -12"), hvInputWireWaitMs, from), 0)
        << sim.printed();

    from = sim.allLines().size();
    QTest::mouseClick(generator->controls().buttonPink, Qt::LeftButton);
    EXPECT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET GENERATOR.TYPE PINK"), hvInputWireWaitMs, from), 0)
        << sim.printed();
    // The index is taken anew before each edit, so that an earlier line cannot satisfy a later
    // wait.
    from = sim.allLines().size();
    generator->controls().doubleSpinBoxSineFreq->setValue(440.5);
    EXPECT_GE(
        sim.waitFor(QStringLiteral("rx"), QStringLiteral("SET GENERATOR.SINE.FREQ 440.5"), hvInputWireWaitMs, from), 0)
        << sim.printed();

    // The amplifier's own change of the type only shows.
    from = sim.allLines().size();
    // "value" only changes what the simulated amplifier holds; "announce" makes it tell its
    // clients.
    ASSERT_TRUE(sim.control(QStringLiteral("value GENERATOR.TYPE SINE")));
    ASSERT_TRUE(sim.control(QStringLiteral("announce GENERATOR.TYPE")));
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return generator->controls().buttonSine->isChecked(); },
                                           hvInputWireWaitMs));
    testing::runEventLoopFor(2 * HaverstrandDataMap::sendDelayMs + 200);
    // Counting starts after the PINK line above, so only a write caused by the announcement could
    // appear here.
    EXPECT_EQ(setLines(QStringLiteral("GENERATOR.TYPE"), from), 0);
}

TEST_F(HvInputWire, TheModuleIsFoundByItsMacAndThePickerSubscribesOnTheHub)
{
    EXPECT_EQ(dante->findDeviceByName(moduleMac), dante->getDevice(QLatin1String(hvInputWireModule)))
        << "a module named otherwise than its MAC is found by the amplifier's identity";
    // Channel 2 is subscribed before the panel exists, so the panel has to pick up a subscription
    // it did not see being made.
    subscribeOnTheHub(2, "04");
    auto* input = show(new HvInputDanteWidget(amplifier, HvChannelInfo(HvChannelInfo::Dante, 0)));
    HvDanteChannelSelectorWidget* field = input->selector()->firstRow();
    EXPECT_EQ(field->danteIdentity(), moduleMac);
    EXPECT_EQ(field->text(), "---");
    EXPECT_EQ(field->styleSheet(), "background-color:white;color:black;");
    EXPECT_EQ(input->selector()->secondRow()->text(), "Stage-Rack => 04") << "shown while hidden";

    DanteSelector* picker = openPicker(field);
    ASSERT_TRUE(picker);
    const QPoint under = field->mapToGlobal(QPoint(0, field->height()));
    // The picker should open at the field's lower left corner. Up to 4 pixels, both directions
    // added, are allowed for the placing of the window.
    EXPECT_LE((picker->pos() - under).manhattanLength(), 4);
    ASSERT_NO_FATAL_FAILURE(testing::hvClickListRow(picker->sourceList(), QStringLiteral("Stage-Rack")));
    ASSERT_NO_FATAL_FAILURE(testing::hvClickListRow(picker->channelList(), QStringLiteral("03")));
    // The picker is deleted through a posted event, which is delivered here by hand so that the
    // field's pointer can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(field->selector()) << "closed by the choice";
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return subscriptionOf(1).startsWith("03@Stage-Rack "); },
                                           hvInputWireWaitMs))
        << subscriptionOf(1).toStdString();
    // Exactly one request: a choice handled twice would leave the same subscription and show only
    // in this count.
    EXPECT_EQ(routingRequests(QStringLiteral("subscribe Amp-Dante 1 03@Stage-Rack")), 1);
    // The field is awaited separately because it changes only once the hub's news has come back to
    // the program.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return field->text() == QLatin1String("Stage-Rack => 03"); },
                                           hvInputWireWaitMs))
        << field->text().toStdString();
    EXPECT_EQ(field->styleSheet(), "background-color:white;color:black;");

    // "-- Disconnect --" hands back two empty texts, which unsubscribe.
    picker = openPicker(field);
    ASSERT_TRUE(picker);
    ASSERT_NO_FATAL_FAILURE(testing::hvClickListRow(picker->channelList(), QStringLiteral("-- Disconnect --")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A cleared channel has neither a channel nor a device name, which leaves just "@" before the
    // space.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return subscriptionOf(1).startsWith("@ "); }, hvInputWireWaitMs))
        << subscriptionOf(1).toStdString();
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return field->text() == QLatin1String("---"); }, hvInputWireWaitMs));
    // The first word is the source; what follows it in the hub's answer does not matter here.
    EXPECT_EQ(subscriptionOf(2).section(' ', 0, 0), "04@Stage-Rack") << "the other channel keeps its source";

    // The rack leaving the network turns the shown source red.
    subscribeOnTheHub(1, "01");
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return field->text() == QLatin1String("Stage-Rack => 01"); },
                                           hvInputWireWaitMs));
    ASSERT_EQ(peers.front()->command("remove Stage-Rack").rfind("ok", 0), 0u);
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return field->palette().color(QPalette::Text) == Qt::red; },
                                           hvInputWireWaitMs));
}

TEST_F(HvInputWire, TheClearButtonClearsThePairWhileStereoAndTheFirstRowOtherwise)
{
    auto* input = show(new HvInputDanteWidget(amplifier, HvChannelInfo(HvChannelInfo::Dante, 0)));
    HvDanteSelectorWidget* box = input->selector();
    subscribeOnTheHub(1, "01");
    subscribeOnTheHub(2, "02");
    // The second row is awaited so that the program knows both subscriptions before the button is
    // pressed. Otherwise an untouched second channel would prove little.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return box->secondRow()->text() == QLatin1String("Stage-Rack => 02"); },
                                           hvInputWireWaitMs));
    QTest::mouseClick(box->clearButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return subscriptionOf(1).startsWith("@ "); }, hvInputWireWaitMs));
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return box->firstRow()->text() == QLatin1String("---"); },
                                           hvInputWireWaitMs));
    // Gives a wrongly sent second unsubscribe time to reach the hub before the channel is checked.
    testing::runEventLoopFor(300);
    EXPECT_TRUE(subscriptionOf(2).startsWith("02@Stage-Rack ")) << "mono: the second input is not the box's";

    // The amplifier joins the pair: the second row shows and is cleared too.
    ASSERT_TRUE(sim.control(QStringLiteral("value IN-300.STEREO 1")));
    ASSERT_TRUE(sim.control(QStringLiteral("announce IN-300.STEREO")));
    // Pressing the button before the stereo state has arrived would clear the first channel only.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return box->secondRow()->isVisible(); }, hvInputWireWaitMs));
    // Only channel 1 needs a new source, as channel 2 still has 02 from the mono part. Both are
    // then awaited together, since their clearing may arrive in either order.
    subscribeOnTheHub(1, "03");
    QTest::mouseClick(box->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return subscriptionOf(1).startsWith("@ ") && subscriptionOf(2).startsWith("@ "); }, hvInputWireWaitMs))
        << subscriptionOf(1).toStdString() << " / " << subscriptionOf(2).toStdString();
}

} // namespace
} // namespace zok::processor_ui
