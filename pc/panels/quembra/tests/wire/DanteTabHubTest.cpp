// The "Dante" tab of an amplifier bound to the simulated one, whose Dante module
// (named otherwise than by its MAC address) and a mixing desk are peers on a
// simulated Dante hub in the test process: what the tab shows of the module's
// subscriptions, also while the network is disconnected, and the routing requests
// its pop-up sends, and the module's inputs the "Routing" tab offers.
#include "conmon/ConMonClientInternal.h"
#include "core/TextFunctions.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteManagerPrivate.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/tests/HubFixture.h"
#include "devices/dante/tests/manager/ManagerFixture.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/Model.h"
#include "panels/DanteSelector.h"
#include "panels/quembra/ChannelRoutingWidget.h"
#include "panels/quembra/DanteRoutingWidget.h"
#include "panels/quembra/SingleChannelWidget.h"
#include "sim/dante/SimDanteController.h"
#include "testing/QtTextPrinters.h"

#include "QuembraDeviceFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

namespace zok {
namespace {

using namespace quembra_test;
using namespace processor_ui;

// Runs the Dante tab and the Routing tab against two simulations at once: an amplifier process and
// a Dante hub with a module and a desk as peers. The fixture joins the two by writing the module's
// MAC address, as the hub lists it, into the amplifier's module record. Subscriptions then travel
// from the tab or the DanteManager to the hub and come back through the manager to the rows. Since
// that path is asynchronous, most checks poll with a generous limit, and many look at the hub
// before the tab. The derived fixture repeats the setup with the module reported absent.
constexpr int danteTabHubWaitMs = 15000;
const char* const danteTabModule = "Amp-Module";
const char* const danteTabDesk = "Desk";

// Holds both simulations, the document with its amplifier, and the tab, which a test opens itself
// once subscriptions and bindings are as it needs them.
class QuembraDanteTabOnTheHub : public QuembraDeviceFixture
{
protected:
    void SetUp() override
    {
        QuembraDeviceFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(dantetest::startHubForManager(hub_));
        // Set before the manager connects, so that this process joins the hub under its own name,
        // apart from the two peers.
        setenv("SONOPLEXIS_DANTE_NAME", "SonoplexisPC", 1);
        for (const char* name : {danteTabModule, danteTabDesk}) {
            peers_.push_back(std::make_unique<sim::SimDanteController>(hub_.port(), name));
            ASSERT_TRUE(peers_.back()->connected()) << name;
        }
        // The module gets eight receive channels and the desk two transmit channels. A reply
        // counts as success only if it begins with "ok", which is what rfind at position 0
        // yielding 0 means.
        for (const char* line : {"routing Amp-Module rx-channels 48000 01 02 03 04 05 06 07 08",
                                 "module Desk tx-channels 48000 01 02", "module Desk manufacturer OtherAudio"})
            ASSERT_EQ(hubCommand(line).rfind("ok", 0), 0u) << line;
        dante_ = DanteManager::instance();
        dante_->connectNetwork();
        // Devices and their channels arrive one by one. Later code indexes rxChannels() and needs
        // the module's identity, so the setup goes on only when both devices are complete.
        ASSERT_TRUE(waitUntil(
            [this] {
                const DanteDevice* module = dante_->getDevice(QLatin1String(danteTabModule));
                const DanteDevice* desk = dante_->getDevice(QLatin1String(danteTabDesk));
                return module && module->rxChannels().size() == 8 && !module->id().isEmpty() && desk &&
                       desk->txChannels().size() == 2;
            },
            danteTabHubWaitMs));

        // The amplifier reports its module by the module's MAC address.
        moduleMac_ = managertest::listedMacText(hubCommand("devices"), danteTabModule);
        ASSERT_FALSE(moduleMac_.isEmpty());
        // The record is plain hex without separators: the presence byte, then the address. An
        // address aa:bb:cc:dd:ee:ff with presence 01 is stored as 01aabbccddeeff.
        const QString macHex = QString(moduleMac_).remove(QLatin1Char(':'));
        ASSERT_TRUE(sim_.command(QStringLiteral("store system/dante_mod %1%2").arg(modulePresence(), macHex)));
        ASSERT_NE(makeDevice(sim_), nullptr);
        ASSERT_TRUE(handshake());
        ASSERT_TRUE(waitUntil([this] { return device_->isConnected(); }, 5000));
        // The amplifier's device gives the address back with its colons, exactly as the hub lists
        // it. This equality is what lets the tab find the module, whose own name is different.
        ASSERT_EQ(device_->danteDeviceName(), moduleMac_);
        // The document takes the processor over, so the fixture keeps a plain pointer and does not
        // delete it.
        amplifier_ = new AmplifierKVQ7126("KVQ7126", &document_);
        document_.addProcessor(amplifier_);
        amplifier_->setDevice(device_.get());
    }

    // Takes things down from the user of the data to its source: the tab, the binding, the Dante
    // manager, the peers and finally the hub. The null checks are needed because a failed
    // assertion in SetUp can leave the later members unset.
    void TearDown() override
    {
        tab_.reset();
        if (amplifier_)
            amplifier_->setDevice(nullptr);
        if (dante_) {
            // Pop-ups and other objects waiting for deletion go while the manager still exists.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            dante_->disconnectNetwork();
            // The worker's context is reached through the manager, so its queues have to be freed
            // after the network is disconnected but before the instance is deleted.
            cmc_free_queues(&dante_->worker()->context);
            DanteManager::deleteInstance();
        }
        peers_.clear();
        hub_.stop();
        // Environment variables last as long as the process, so they are cleared for tests that
        // run afterwards.
        unsetenv("SONOPLEXIS_DANTE_HUB");
        unsetenv("SONOPLEXIS_DANTE_NAME");
        QuembraDeviceFixture::TearDown();
    }

    // The first byte of the amplifier's module record: 01 when the module is fitted.
    virtual QString modulePresence() const { return QStringLiteral("01"); }

    // Speaks to the hub over the first peer's connection, so it can be used only after SetUp has
    // filled peers_. Removing the desk does not disturb it, as the module comes first in the list.
    std::string hubCommand(const std::string& line) { return peers_.front()->command(line); }

    // The hub's line of the module's receive channel: "<tx>@<device> <status>".
    QString subscriptionOf(int channel)
    {
        // Both places take the same number: channel 3 gives "3 03 ". The fixed zero suits the
        // module's channels 1 to 8, which have one digit.
        const QString prefix = QStringLiteral("%1 0%1 ").arg(channel);
        const QStringList lines = QString::fromStdString(hubCommand("routing Amp-Module subscriptions")).split('\n');
        for (const QString& line : lines)
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        // An empty text stands for a channel without a line. It matches none of the expected
        // beginnings, so a waiting caller simply polls on.
        return QString();
    }
    // Counts log lines equal to the whole entry, so a request sent twice is noticed where checking
    // the final subscription would not show it.
    int routingRequests(const QString& entry)
    {
        const QStringList lines = QString::fromStdString(hubCommand("routing-log")).split('\n');
        return int(std::count(lines.begin(), lines.end(), entry));
    }

    void openTab()
    {
        tab_ = std::make_unique<DanteRoutingWidget>(amplifier_);
        tab_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab_.get()));
    }
    // Rows count from zero and Dante channels from one: row 2 is receive channel 3.
    QLineEdit* routingEdit(int row) const { return tab_->row(row).routingEdit; }
    // Subscribes through the manager's device rather than the tab, so a test can have a routing in
    // place before the tab exists. The channel number starts at 1, hence the subtraction, and must
    // not exceed the module's eight channels.
    void subscribeOnTheHub(int rx, const char* tx)
    {
        DanteDevice* module = dante_->getDevice(QLatin1String(danteTabModule));
        module->rxChannels()[size_t(rx - 1)]->subscribe(QLatin1String(danteTabDesk), QLatin1String(tx));
    }

    // Clicks as a user would, on the middle of the row's rectangle. The text must match exactly
    // one row. Being a separate function, its failed assertion ends only itself, so callers wrap
    // it in ASSERT_NO_FATAL_FAILURE.
    static void clickRow(QListWidget* list, const QString& text)
    {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // The rectangle is in viewport coordinates, so a row scrolled out of view would lie
        // outside the area that receives the click.
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    }

    // Reads the entries of the first strip's main input box in their order, so positions in the
    // result are also indices into the box.
    QStringList mainInputTexts(const ChannelRoutingWidget& routing) const
    {
        QStringList texts;
        const QComboBox* box = routing.strip(0)->mainInputBox();
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    // Members are destroyed in reverse order, so the order here matters if TearDown has not
    // cleared them: the tab goes before the document, and the peers before the hub they are
    // connected to.
    sim::SimDanteHub hub_;
    std::vector<std::unique_ptr<sim::SimDanteController>> peers_;
    DanteManager* dante_ = nullptr;
    QString moduleMac_;
    SimAmpProcess sim_{simArguments()};
    Model document_;
    AmplifierKVQ7126* amplifier_ = nullptr;
    std::unique_ptr<DanteRoutingWidget> tab_;
};

// Follows one subscription through its life: made, shown, its source lost and its source back.
TEST_F(QuembraDanteTabOnTheHub, TheModuleIsFoundByItsMacAndShowsItsSubscriptions)
{
    EXPECT_EQ(dante_->findDeviceByName(moduleMac_), dante_->getDevice(QLatin1String(danteTabModule)))
        << "a module named otherwise is found by its MAC text";
    EXPECT_EQ(dante_->findDeviceByName(QLatin1String(danteTabDesk)), dante_->getDevice(QLatin1String(danteTabDesk)));
    // An address that nobody on the hub has must give null and not just any device.
    EXPECT_FALSE(dante_->findDeviceByName(QStringLiteral("00:00:00:00:00:01")));

    subscribeOnTheHub(3, "01");
    ASSERT_TRUE(waitUntil([this] { return subscriptionOf(3).startsWith("01@Desk "); }, danteTabHubWaitMs));
    // The hub knowing the subscription is not enough. The tab reads the manager's copy, so the
    // test waits until that has caught up; index 2 is channel 3.
    ASSERT_TRUE(waitUntil(
        [this] {
            return dante_->getDevice(QLatin1String(danteTabModule))->rxChannels()[2]->subscribedDevice == "Desk";
        },
        danteTabHubWaitMs));
    openTab();
    EXPECT_EQ(tab_->findChild<QLabel*>(QStringLiteral("labelDanteChannel"))->text(), "Dante Channel Routing");
    EXPECT_TRUE(routingEdit(2)->isEnabled());
    EXPECT_EQ(routingEdit(2)->text(), "Desk => 01");
    EXPECT_EQ(routingEdit(0)->text(), "---");
    const QPalette colours = routingEdit(2)->palette();
    // The style sheet has to carry the same text colour as the palette, since a style sheet
    // overrides the palette when the edit is painted.
    EXPECT_TRUE(routingEdit(2)->styleSheet().contains(
        QStringLiteral("color:rgb(%1,%2,%3);")
            .arg(colours.color(QPalette::Active, QPalette::Text).red())
            .arg(colours.color(QPalette::Active, QPalette::Text).green())
            .arg(colours.color(QPalette::Active, QPalette::Text).blue())))
        << routingEdit(2)->styleSheet().toStdString();

    // The desk leaving the network and coming back.
    ASSERT_EQ(hubCommand("remove Desk").rfind("ok", 0), 0u);
    // Losing the desk does not end the subscription. The row stays subscribed to a device that is
    // gone and marks this in red.
    ASSERT_TRUE(waitUntil([this] { return routingEdit(2)->palette().color(QPalette::Text) == Qt::red; },
                          danteTabHubWaitMs));
    EXPECT_TRUE(routingEdit(2)->styleSheet().contains(QStringLiteral("color:rgb(255,0,0);")))
        << "the row's style sheet would paint over the palette's red: " << routingEdit(2)->styleSheet().toStdString();
    // The desk returns as a new connection under the old name. Its transmit channels are set up
    // again, so the subscription to channel 01 can find its source.
    peers_.push_back(std::make_unique<sim::SimDanteController>(hub_.port(), danteTabDesk));
    ASSERT_TRUE(peers_.back()->connected());
    ASSERT_EQ(hubCommand("module Desk tx-channels 48000 01 02").rfind("ok", 0), 0u);
    EXPECT_TRUE(waitUntil([this] { return routingEdit(2)->palette().color(QPalette::Text) == Qt::black; },
                          danteTabHubWaitMs));
}

TEST_F(QuembraDanteTabOnTheHub, WhileTheNetworkIsDisconnectedTheRoutingTakesTheDisabledColours)
{
    subscribeOnTheHub(3, "01");
    ASSERT_TRUE(waitUntil(
        [this] {
            return dante_->getDevice(QLatin1String(danteTabModule))->rxChannels()[2]->subscribedDevice == "Desk";
        },
        danteTabHubWaitMs));
    openTab();
    // The palette an edit has without the style sheet the tab gives it.
    const QPalette colours = QApplication::palette(routingEdit(2));
    // Builds the exact style sheet expected for a colour group, background first and then text, so
    // whole strings can be compared.
    auto sheet = [&colours](QPalette::ColorGroup group) {
        return QStringLiteral("background-color:%1;color:%2;")
            .arg(colorToRgbString(colours.color(group, QPalette::Base)),
                 colorToRgbString(colours.color(group, QPalette::Text)));
    };
    // If both groups had the same colours, the comparisons below would pass without proving
    // anything.
    ASSERT_NE(sheet(QPalette::Active), sheet(QPalette::Disabled)) << "the palette tells the two apart";
    EXPECT_EQ(routingEdit(2)->styleSheet(), sheet(QPalette::Active));
    const QColor activeBase = colours.color(QPalette::Active, QPalette::Base);
    const QColor disabledBase = colours.color(QPalette::Disabled, QPalette::Base);
    // Samples a pixel near the right edge at half height: inside the frame, yet beyond the end of
    // a short text such as "Desk => 01", so it shows the background alone. This checks what is
    // painted and not just what the style sheet says.
    auto filledWith = [this](const QColor& colour) {
        const QImage frame = routingEdit(2)->grab().toImage();
        return frame.pixelColor(frame.width() - 4, frame.height() / 2) == colour;
    };
    EXPECT_TRUE(filledWith(activeBase));

    // What the network menu's disconnect does: the worker ends and every device it
    // reported is forgotten.
    dante_->disconnectNetwork();
    // There is no waiting here: when disconnectNetwork() returns, the worker has ended and the
    // rows already have their disabled look.
    ASSERT_FALSE(dante_->isWorkerRunning());
    EXPECT_EQ(routingEdit(2)->styleSheet(), sheet(QPalette::Disabled));
    EXPECT_EQ(routingEdit(2)->text(), "Desk => 01") << "the last routing known stays in view";
    EXPECT_EQ(routingEdit(0)->text(), "---");
    EXPECT_TRUE(filledWith(disabledBase)) << "the disabled Base is what the edit paints";
    // Nothing the stop left behind turns them back.
    QTest::qWait(300);
    // After a while of running events, late notices from the stopped worker must not have restored
    // the active colours.
    EXPECT_EQ(routingEdit(2)->styleSheet(), sheet(QPalette::Disabled));

    // Connected again, the module's routing comes back in the active colours.
    dante_->connectNetwork();
    // Text and colours are waited for together, because the text alone never changed and would
    // satisfy the wait at once.
    EXPECT_TRUE(waitUntil(
        [&] { return routingEdit(2)->text() == "Desk => 01" && routingEdit(2)->styleSheet() == sheet(QPalette::Active); },
        danteTabHubWaitMs))
        << routingEdit(2)->text().toStdString() << " " << routingEdit(2)->styleSheet().toStdString();
    EXPECT_TRUE(filledWith(activeBase));
}

// Goes through the pop-up twice, once to subscribe and once to disconnect, checking the hub's
// state before the row's text each time.
TEST_F(QuembraDanteTabOnTheHub, ThePencilsPopUpSubscribesAndDisconnects)
{
    openTab();
    QToolButton* pencil = tab_->row(2).editButton;
    QTest::mouseClick(pencil, Qt::LeftButton);
    DanteSelector* selector = tab_->openSelector();
    ASSERT_TRUE(selector);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(selector));
    // Under its edit (the platform may add a frame of a pixel or two).
    const QPoint under = routingEdit(2)->mapToGlobal(QPoint(0, routingEdit(2)->height()));
    EXPECT_LE((selector->pos() - under).manhattanLength(), 4);
    // The channel has no subscription yet, so the pop-up starts on the entry for none.
    EXPECT_EQ(selector->channelList()->currentItem()->text(), "-- Disconnect --");
    // The source is picked before the channel, since the channel "02" belongs to the desk.
    ASSERT_NO_FATAL_FAILURE(clickRow(selector->sourceList(), QStringLiteral("Desk")));
    ASSERT_NO_FATAL_FAILURE(clickRow(selector->channelList(), QStringLiteral("02")));
    // The pop-up's deletion is deferred, so it is carried out here before openSelector() is
    // expected to return null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tab_->openSelector()) << "closed by the choice";

    ASSERT_TRUE(waitUntil([this] { return subscriptionOf(3).startsWith("02@Desk "); }, danteTabHubWaitMs))
        << subscriptionOf(3).toStdString();
    // Row 2 turns into receive channel 3 in the request, and one choice must send exactly one
    // request.
    EXPECT_EQ(routingRequests(QStringLiteral("subscribe Amp-Module 3 02@Desk")), 1);
    EXPECT_TRUE(waitUntil([this] { return routingEdit(2)->text() == QLatin1String("Desk => 02"); }, danteTabHubWaitMs))
        << routingEdit(2)->text().toStdString();

    // "-- Disconnect --" hands back two empty texts, which unsubscribe.
    QTest::mouseClick(pencil, Qt::LeftButton);
    selector = tab_->openSelector();
    ASSERT_TRUE(selector);
    // The earlier pop-up is gone, so the spy is attached to the new one, and before the click that
    // makes it emit.
    QSignalSpy accepted(selector, &DanteSelector::accepted);
    ASSERT_NO_FATAL_FAILURE(clickRow(selector->channelList(), QStringLiteral("-- Disconnect --")));
    ASSERT_EQ(accepted.size(), 1);
    // The signal carries the row number, 2, and not the Dante channel number, 3, followed by
    // device and channel.
    EXPECT_EQ(accepted.front(), (QVariantList{2, QString(), QString()}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Without a subscription both names are empty, so the hub's line begins with the bare "@" and
    // a space.
    EXPECT_TRUE(waitUntil([this] { return subscriptionOf(3).startsWith("@ "); }, danteTabHubWaitMs))
        << subscriptionOf(3).toStdString();
    EXPECT_TRUE(waitUntil([this] { return routingEdit(2)->text() == QLatin1String("---"); }, danteTabHubWaitMs));
}

// Checks the tab with no device bound, then binds one while the tab is open, and finally sets row
// states directly that are hard to bring about through the network.
TEST_F(QuembraDanteTabOnTheHub, WithoutABoundDeviceTheRoutingColumnIsNotAvailable)
{
    amplifier_->setDevice(nullptr);
    openTab();
    EXPECT_EQ(tab_->findChild<QLabel*>(QStringLiteral("labelDanteChannel"))->text(),
              "Dante Channel Routing -- Not Available");
    for (int i = 0; i < DanteRoutingWidget::danteRows; ++i) {
        EXPECT_FALSE(routingEdit(i)->isEnabled());
        EXPECT_FALSE(tab_->row(i).editButton->isEnabled());
        EXPECT_TRUE(routingEdit(i)->text().isEmpty()) << "no device of the amplifier's Dante name";
    }

    // Bound again: the processor's notice brings the module's routing.
    amplifier_->setDevice(device_.get());
    // The heading and rows are checked straight after binding, so the tab must update within
    // setDevice() itself.
    EXPECT_EQ(tab_->findChild<QLabel*>(QStringLiteral("labelDanteChannel"))->text(), "Dante Channel Routing");
    EXPECT_EQ(routingEdit(0)->text(), "---");

    // While the Dante layer does not run, a known source takes the disabled colours.
    tab_->showRowRouting(4, QStringLiteral("Desk"), QStringLiteral("01"), false, false);
    const QPalette colours = routingEdit(4)->palette();
    auto rgb = [](const QColor& c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue()); };
    EXPECT_EQ(routingEdit(4)->styleSheet(),
              QStringLiteral("background-color:%1;color:%2;")
                  .arg(rgb(colours.color(QPalette::Disabled, QPalette::Base)),
                       rgb(colours.color(QPalette::Disabled, QPalette::Text))));
    tab_->showRowRouting(5, QStringLiteral("Gone"), QStringLiteral("01"), true, true);
    // Only the ending is compared because the text colour comes last; the background does not
    // matter for a missing source.
    EXPECT_TRUE(routingEdit(5)->styleSheet().endsWith(QLatin1String("color:rgb(255,0,0);")));
    EXPECT_EQ(routingEdit(5)->text(), "Gone => 01");
}

// Labels are set in the amplifier's data map before the widget is made, and must appear behind the
// short names of both analog and Dante inputs.
TEST_F(QuembraDanteTabOnTheHub, TheRoutingTabOffersTheModulesInputsUnderTheirLabels)
{
    QuembraDataMap* map = amplifier_->dataMap();
    map->findParameter(QStringLiteral("ampli/dev_labels/dante_input#3_name"))->setValue(QStringLiteral("Stage Box"));
    map->findParameter(QStringLiteral("ampli/dev_labels/analog_input#1_name"))->setValue(QStringLiteral("Desk L"));
    ChannelRoutingWidget routing(amplifier_, AudioChannelInfo::input(0));
    const QStringList texts = mainInputTexts(routing);
    // Four analog inputs come first, then the module's eight, which is why mid(4) below yields the
    // Dante entries.
    ASSERT_EQ(texts.size(), 12) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("A1: Desk L"));
    const QStringList dante = texts.mid(4);
    EXPECT_EQ(dante, (QStringList{"N1", "N2", "N3: Stage Box", "N4", "N5", "N6", "N7", "N8"}))
        << "the amplifier's Dnt entries, under the module's letter";
    // The entry keeps the enumeration's value, which is what a choice writes.
    EXPECT_EQ(routing.strip(0)->mainInputBox()->itemData(6).toInt(), 10);
}

// The amplifier reports its module absent, yet keeps its MAC address, which a device
// on the network still has.
class QuembraDanteTabWithoutModule : public QuembraDanteTabOnTheHub
{
protected:
    // SetUp calls this virtual method while building the module record, so the override alone
    // changes what the amplifier reports.
    QString modulePresence() const override { return QStringLiteral("00"); }
};

TEST_F(QuembraDanteTabWithoutModule, ABoundAmplifierWithoutModuleHasNoDanteRoutingOrInputs)
{
    // The address can still be resolved on the network. The empty tab below is therefore due to
    // the presence byte and not to a device that was not found.
    ASSERT_TRUE(dante_->findDeviceByName(moduleMac_));
    openTab();
    auto expectNotAvailable = [this] {
        EXPECT_EQ(tab_->findChild<QLabel*>(QStringLiteral("labelDanteChannel"))->text(),
                  "Dante Channel Routing -- Not Available");
        for (int i = 0; i < DanteRoutingWidget::danteRows; ++i) {
            EXPECT_FALSE(routingEdit(i)->isEnabled()) << i;
            EXPECT_FALSE(tab_->row(i).editButton->isEnabled()) << i;
            EXPECT_TRUE(routingEdit(i)->text().isEmpty()) << routingEdit(i)->text().toStdString();
        }
    };
    expectNotAvailable();
    // The processor's notice of a new binding asks again.
    amplifier_->setDevice(nullptr);
    // Unbinding and binding again makes the tab decide afresh, and it must come to the same
    // result.
    amplifier_->setDevice(device_.get());
    expectNotAvailable();

    ChannelRoutingWidget routing(amplifier_, AudioChannelInfo::input(0));
    // The letter N marks the module's inputs, so no entry may begin with it; the analog entries
    // begin with A.
    for (const QString& text : mainInputTexts(routing))
        EXPECT_FALSE(text.startsWith(QLatin1Char('N'))) << text.toStdString();
}

} // namespace
} // namespace zok
