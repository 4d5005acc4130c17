// The processor window's connection light: the colour it paints for what the
// device layers say, its flash on traffic, and how it lets go of devices.
#include "panels/ProcessorStatusItem.h"

#include "definitions/NetworkData.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "model/AbstractNetworkDevice.h"
#include "testing/ShotFolder.h"
#include "testing/TestSupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;

const QColor statusLightOrange(255, 165, 0);

// What the scripted light answers of the family's service and the device's link.
struct StatusLightScript
{
    // The defaults describe a running service and a live link, so a light whose test leaves the
    // script alone rests at dark green.
    bool running = true;
    bool connected = true;
};

// Replaces the two questions about the outside world with scripted answers and leaves the colour
// choice to the real item.
class ScriptedStatusItem : public ProcessorStatusItem
{
public:
    ScriptedStatusItem(AbstractNetworkDevice* binding, const StatusLightScript& script)
        : ProcessorStatusItem(binding), script(script)
    {
    }
    bool familyServiceRunning() const override { return script.running; }
    bool deviceConnected() const override { return script.connected; }
    void started() override
    {
        // Counts the call and still passes it on, so the item behaves as it does without the
        // script.
        ++managerStarts;
        ProcessorStatusItem::started();
    }
    using ProcessorStatusItem::setQuembraDevice;

    int managerStarts = 0;

    // Held by reference: a change to the fixture's script counts from the next question on, and
    // the script has to outlive the item.
    const StatusLightScript& script;
};

class ScriptedStatusWidget : public ProcessorStatusWidget
{
public:
    ScriptedStatusWidget(AbstractNetworkDevice* binding, const StatusLightScript& script)
        : ProcessorStatusWidget(new ScriptedStatusItem(binding, script))
    {
        resize(20, 20);
    }
    // The cast holds because the constructor always creates a ScriptedStatusItem.
    ScriptedStatusItem* scripted() const { return static_cast<ScriptedStatusItem*>(statusItem()); }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        // Grabbing the widget paints it as well, so compare the count before calling grabbedFill.
        ++paints;
        ProcessorStatusWidget::paintEvent(event);
    }
};

class ProcessorStatusLight : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A binding gives notice when it is destroyed, so the bindings go while the managers still
        // exist. Deleting the managers keeps listeners and state from reaching the next test.
        bindings.clear();
        HaverstrandDeviceManager::deleteInstance();
        QuembraManager::deleteInstance();
        OnlineDeviceManager::deleteInstance();
        TarixManager::deleteInstance();
        WEXADiscoveryService::deleteInstance();
    }

    // The fixture owns the binding and the caller borrows it. Growing the vector moves the owning
    // pointers and not the objects, so earlier results stay valid. Without an id the binding
    // counts as unbound.
    AbstractNetworkDevice* binding(NetworkDeviceType type, bool hasId)
    {
        bindings.emplace_back(AbstractNetworkDevice::create(type, nullptr));
        if (hasId) {
            EXPECT_TRUE(bindings.back()->setDevice("01:02:03:04:05:06:07:08:09:0a:0b:0c", "Amp"));
        }
        return bindings.back().get();
    }

    // The square's fill, after checking that a 10 x 10 square with a black outline
    // stands in the middle of the widget.
    static QColor grabbedFill(QWidget* light)
    {
        const QImage image = light->grab().toImage();
        // In a 20-pixel widget the square starts at (20 - 10) / 2 = 5 and ends at 14, and the fill
        // is read at (10, 10).
        const int left = (image.width() - 10) / 2;
        const int top = (image.height() - 10) / 2;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(image.pixelColor(left + i, top), QColor(Qt::black)) << "top edge at " << i;
            EXPECT_EQ(image.pixelColor(left + i, top + 9), QColor(Qt::black)) << "bottom edge at " << i;
            EXPECT_EQ(image.pixelColor(left, top + i), QColor(Qt::black)) << "left edge at " << i;
            EXPECT_EQ(image.pixelColor(left + 9, top + i), QColor(Qt::black)) << "right edge at " << i;
        }
        EXPECT_NE(image.pixelColor(left - 1, top + 5), QColor(Qt::black)) << "nothing outside the square";
        return image.pixelColor(left + 5, top + 5);
    }

    StatusLightScript script;
    std::vector<std::unique_ptr<AbstractNetworkDevice>> bindings;
};

TEST_F(ProcessorStatusLight, PaintsWhatTheServiceTheBindingAndTheLinkSay)
{
    struct Row
    {
        const char* what;
        bool running, connected, hasId, stale, hidden, traffic;
        QColor colour;
    };
    // The rows fix the order of precedence: a stopped service wins even over traffic, hidden
    // warnings turn yellow, red and orange into dark green, and traffic on a live link shows
    // bright green even when the link is stale.
    const Row rows[] = {
        {"service stopped", false, true, true, false, false, false, Qt::darkGray},
        {"service stopped, traffic", false, true, true, false, false, true, Qt::darkGray},
        {"unbound", true, false, false, false, false, false, Qt::yellow},
        {"unbound, warnings hidden", true, false, false, false, true, false, Qt::darkGreen},
        {"bound, not connected", true, false, true, false, false, false, Qt::red},
        {"bound, not connected, warnings hidden", true, false, true, false, true, false, Qt::darkGreen},
        {"connected", true, true, true, false, false, false, Qt::darkGreen},
        {"connected, traffic", true, true, true, false, false, true, Qt::green},
        {"connected, stale", true, true, true, true, false, false, statusLightOrange},
        {"connected, stale, warnings hidden", true, true, true, true, true, false, Qt::darkGreen},
        {"connected, stale, hidden, traffic", true, true, true, true, true, true, Qt::green},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Set before the light is built, so the item finds the right answers from its constructor
        // on.
        script = {row.running, row.connected};
        ScriptedStatusWidget light(binding(NetworkDeviceType::Quembra, row.hasId), script);
        QuembraDevice device(nullptr);
        light.scripted()->setQuembraDevice(&device);
        if (row.stale) {
            VospaConnection::State state;
            state.current = VospaConnection::Stale;
            state.previous = VospaConnection::Connected;
            // Emitted by hand, as no real connection exists that could go stale.
            emit device.connectionChanged(state);
        }
        light.setHideWarnings(row.hidden);
        if (row.traffic)
            light.statusItem()->handleMessageSentReceived();
        // The grab follows the message directly, while the flash still lasts.
        EXPECT_EQ(grabbedFill(&light).rgb(), row.colour.rgb());
        // The device is declared after the light and so destroyed before it; the light has to let
        // go of it first.
        light.scripted()->setQuembraDevice(nullptr);
    }
    // A binding of no supported family, and none, stay dark grey whatever is said.
    script = {};
    // The cast gives both entries one type, without which the type of the list cannot be deduced.
    for (AbstractNetworkDevice* other : {binding(NetworkDeviceType::Loudspeaker, true),
                                         static_cast<AbstractNetworkDevice*>(nullptr)}) {
        ProcessorStatusWidget light(other);
        light.resize(20, 20);
        EXPECT_EQ(grabbedFill(&light).rgb(), QColor(Qt::darkGray).rgb());
    }
}

TEST_F(ProcessorStatusLight, ABurstRepaintsAtItsStartAndOnceAfterItsEnd)
{
    ScriptedStatusWidget light(binding(NetworkDeviceType::Tarix, true), script);
    light.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&light));
    // Lets the first paints finish, so that the count taken next includes them.
    QTest::qWait(50);
    const int before = light.paints;
    QElapsedTimer sinceLast;
    for (int i = 0; i < 5; ++i) {
        light.statusItem()->handleMessageSentReceived();
        // Restarted for each message, so in the end it measures from the last of the five and not
        // from the start of the burst.
        sinceLast.start();
        QTest::qWait(20);
    }
    EXPECT_EQ(light.paints, before + 1) << "the burst's first message repaints, the others only restart the timer";
    EXPECT_TRUE(light.statusItem()->isActive());
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return !light.statusItem()->isActive(); }, 2000));
    // Coarse timers may fire up to 5 % early, the flash's timer started just before this
    // clock did, and the clock reads whole milliseconds; a flash timed from the burst's
    // first message would end some 80 ms sooner.
    EXPECT_GE(sinceLast.elapsed(), ProcessorStatusItem::activityMs * 9 / 10);
    // The end of the flash just requests a repaint; this wait lets it happen before the count is
    // read.
    QTest::qWait(20);
    EXPECT_EQ(light.paints, before + 2) << "one more repaint when the flash ends";
    EXPECT_EQ(grabbedFill(&light).rgb(), QColor(Qt::darkGreen).rgb());
}

TEST_F(ProcessorStatusLight, ATarixBindingDestroyedLeavesNoManagerHoldingTheLight)
{
    // The binding tells of its removal from its base's destructor, when it no longer
    // reads as a Tarix binding.
    AbstractNetworkDevice* bound = binding(NetworkDeviceType::Tarix, true);
    ASSERT_TRUE(bound->isTarix());
    // The light deletes itself, so a QPointer is used to see when it is gone.
    QPointer<ScriptedStatusWidget> light = new ScriptedStatusWidget(bound, script);
    ScriptedStatusItem* item = light->scripted();
    OnlineDeviceManager::instance()->started();
    // Proves that the light was registered with the manager; without this the unchanged count
    // further down would mean nothing.
    ASSERT_EQ(item->managerStarts, 1);
    bindings.clear();
    ASSERT_FALSE(light.isNull()) << "deleted later, not inside the notice";
    // Falls between the notice and the actual deletion, so the item still exists and its counter
    // can be read. After the deferred delete below, item must not be used.
    OnlineDeviceManager::instance()->started();
    EXPECT_EQ(item->managerStarts, 1) << "the manager no longer tells the light";
    // Runs the pending deleteLater at once; it would otherwise wait for an event loop to take
    // over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(light.isNull());
}

TEST_F(ProcessorStatusLight, ARemovedBindingTakesTheLightAlongAfterItsNotice)
{
    AbstractNetworkDevice* bound = binding(NetworkDeviceType::Quembra, true);
    QPointer<ScriptedStatusWidget> light = new ScriptedStatusWidget(bound, script);
    QuembraDevice device(nullptr);
    light->scripted()->setQuembraDevice(&device);
    // Sends the notice while the binding itself lives on, so the test can go on using both bound
    // and device afterwards.
    bound->notifyRemoved();
    EXPECT_FALSE(light.isNull()) << "deleted later, not inside the notice";
    // Leaving at once matters because the device could report again before the deferred delete has
    // run.
    EXPECT_EQ(light->statusItem()->watchedQuembraDevice(), nullptr) << "left the device at once";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(light.isNull());
    // Neither the binding nor the device has the light among its listeners any more.
    device.notifyChanged(false, false);
    bound->notifyChanged(false, false);
}

} // namespace
