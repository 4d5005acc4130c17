#include "definitions/tests/PackageFixture.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/kestor/tests/KestorLinkSupport.h"
#include "network/services/NetworkLogWindow.h"

#include <optional>

#include <gtest/gtest.h>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;

// "speaker_delay_time", "gain" and "trim" of the User segment.
enum UserIds { DelayId = 2, GainId = 5, TrimId = 7 };

class KestorSyncState : public KestorLink
{
protected:
    // A source device with one transmit channel, and the Kestor's first
    // receive channel subscribed to it with the status given.
    void subscribe(const QString& channel, quint32 status)
    {
        auto* source = new DanteDevice(QStringLiteral("Src"), QStringLiteral("Src"), QStringLiteral("id-Src"));
        // The table owns its devices; one of the same name from an earlier case goes.
        delete worker->liveTable.take(source->name());
        worker->liveTable.insert(source->name(), source);
        auto* tx = new DanteTxChannel;
        tx->id = 1;
        tx->name = QStringLiteral("ch1");
        source->setTxChannels({tx});
        DanteRxChannel rx;
        rx.id = 1;
        rx.name = QStringLiteral("in1");
        rx.subscribedDevice = QStringLiteral("Src");
        rx.subscribedChannel = channel;
        rx.subscriptionStatus = status;
        device->setRxChannels({&rx});
        delete tx;
    }

    static TargetParameterMap userValue(int id, float value)
    {
        TargetParameterMap map;
        map[LinkUserGroup][id] = Param(value, 0.0f, -100.0f, 100.0f);
        return map;
    }

    QStringList logTexts()
    {
        QStringList texts;
        for (const NetworkLogWindow::Line& line : window.takeLines())
            texts << line.text;
        return texts;
    }

    NetworkLogWindow window;
};

// The bits of each difference; the Other set's differences are logged.
TEST_F(KestorSyncState, EachKindOfDifferenceHasItsBit)
{
    zok::testing::InternalMode internal(false);
    const TargetParameterMap none;
    const TargetParameterMap delay = userValue(DelayId, 5.0f);
    const struct
    {
        const char* what;
        TargetParameterMap eq, input, other;
        QString source;
        int channel;
        // The subscription: none, or its channel name and status.
        const char* subscribed;
        quint32 status;
        int state;
        int differences;
        bool logged;
    } cases[] = {
        {"all alike", none, none, none, QString(), -1, nullptr, 0, 0, 0, false},
        {"the EQ set", delay, none, none, QString(), -1, nullptr, 0, 1, 2, false},
        {"the Input set", none, delay, none, QString(), -1, nullptr, 0, 1, 1, false},
        {"a source without a subscription", none, none, none, QStringLiteral("Src"), 1, nullptr, 0, 1, 1, false},
        {"another channel subscribed", none, none, none, QStringLiteral("Src"), 1, "ch2", 0, 1, 1, false},
        {"the right subscription", none, none, none, QStringLiteral("Src"), 1, "ch1", 0, 0, 0, false},
        {"the Other set and a broken subscription", none, none, delay, QStringLiteral("Src"), 1, "ch1", 1, 1, 4 | 8,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device->setRxChannels({});
        if (c.subscribed)
            subscribe(QString::fromLatin1(c.subscribed), c.status);
        kestor->setParameterSets(false, c.eq, c.input, c.other, c.source, c.channel);
        kestor->updateSectionChecksums();
        window.takeLines();
        EXPECT_EQ(kestor->syncState({QStringLiteral("ignored")}), c.state);
        EXPECT_EQ(kestor->syncDifferences(), c.differences);
        // Log lines are written in internal mode only; here none at all.
        EXPECT_TRUE(logTexts().isEmpty());
        zok::testing::InternalMode on(true);
        kestor->syncDifferences();
        EXPECT_EQ(!logTexts().isEmpty(), c.logged);
    }
}

// In internal mode a difference no set explains is logged whole.
TEST_F(KestorSyncState, ADifferenceOfNoSetIsLoggedWholeInInternalMode)
{
    kestor->setParameterSets(false, {}, {}, {}, QString(), -1);
    {
        QMutexLocker lock(&kestor->parameterMutex);
        kestor->deviceValues[LinkUserGroup][GainId] = Param(uint32_t(9), 5u, 0u, 10u);
    }
    kestor->updateSectionChecksums();
    EXPECT_EQ(kestor->syncState({}), 1);
    window.takeLines();
    zok::testing::InternalMode on(true);
    EXPECT_EQ(kestor->syncDifferences(), 0);
    EXPECT_FALSE(logTexts().isEmpty());
}

TEST_F(KestorSyncState, InputSourceFollowsTheModeAndTheRouting)
{
    const struct
    {
        uint32_t mode;
        uint32_t routing;
        bool refused;
        int source;
    } cases[] = {{1, 1000, false, 1}, {1, 3000, false, 2}, {1, 2000, false, 255}, {2, 3000, false, 1},
                 {3, 1000, false, 2},  {1, 1000, true, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << " " << c.routing << " refused " << c.refused);
        SimKestorDevice::Script script;
        script.values[LinkDeviceGroup][7] = c.mode;
        script.values[LinkUserGroup][4] = c.routing;
        if (c.refused)
            script.refusedGroups = {LinkDeviceGroup};
        SimKestorDevice peer(script);
        EXPECT_EQ(converse(peer, [&](DanteThreadItem*) { return kestor->inputSource(); }), c.source);
    }
}

struct Subscriber : KestorInputChangeListener
{
    void inputChanged(int mode, int routing, bool connecting) override { heard.push_back({mode, routing, connecting}); }
    struct Heard
    {
        int mode;
        int routing;
        bool connecting;
        bool operator==(const Heard& other) const
        {
            return mode == other.mode && routing == other.routing && connecting == other.connecting;
        }
    };
    std::vector<Heard> heard;
};

TEST_F(KestorSyncState, SubscribersHearTheInputAtOnceAndEveryPushedChange)
{
    // Without definitions: the defaults, and no watchers to change them.
    Kestor bare(maker(), linkModel(), 0);
    Subscriber early;
    bare.addInputListener(&early);
    ASSERT_NE(bare.inputListener, nullptr);
    EXPECT_EQ(early.heard, (std::vector<Subscriber::Heard>{{1, 1000, false}}));
    bare.removeInputListener(&early);
    EXPECT_EQ(bare.inputListener, nullptr);

    Subscriber first;
    Subscriber second;
    kestor->addInputListener(&first);
    kestor->addInputListener(&first);
    kestor->addInputListener(&second);
    EXPECT_EQ(first.heard.size(), 2u);
    EXPECT_EQ(first.heard.back(), (Subscriber::Heard{1, 1000, false}));
    first.heard.clear();
    second.heard.clear();

    // The device pushes its routing: every subscriber hears it, once.
    deliver(WireMessage{50, 0, sim::kestorwire::SetApplicationParameter, {4, pairs | LinkUserGroup << 8, 3000}});
    EXPECT_EQ(first.heard, (std::vector<Subscriber::Heard>{{1, 3000, false}}));
    EXPECT_EQ(second.heard, first.heard);
    deliver(WireMessage{51, 0, sim::kestorwire::SetApplicationParameter, {4, pairs | LinkUserGroup << 8, 3000}});
    EXPECT_EQ(first.heard.size(), 1u);
    ExtParamListener* routing = kestor->inputListener->routingWatcher();
    EXPECT_FALSE(routing->setValue(3000));
    EXPECT_FALSE(routing->setValue(QStringLiteral("1000")));

    kestor->removeInputListener(&first);
    ASSERT_NE(kestor->inputListener, nullptr);
    kestor->removeInputListener(&second);
    EXPECT_EQ(kestor->inputListener, nullptr);
    // The next subscription starts afresh from the device's values.
    Subscriber again;
    kestor->addInputListener(&again);
    EXPECT_EQ(again.heard, (std::vector<Subscriber::Heard>{{1, 3000, false}}));
    kestor->removeInputListener(&again);
}

TEST_F(KestorSyncState, TheInformationTextFollowsItsTemplate)
{
    Kestor::Priv& priv = *kestor->privateState();
    priv.macText = QStringLiteral("00:1d:c1:0a:0b:0c");
    priv.hardwareModelCode = 35;
    priv.applicationVersion = 0x01020304;
    priv.arrayAngle = 180;
    priv.arraySize = 4;
    priv.arrayIndex = 2;
    priv.aboveText = QStringLiteral("0a:0b:0c:0d");
    priv.belowText = QStringLiteral("%1");
    EXPECT_EQ(kestor->dumpText(), QStringLiteral("DanteDeviceSpecificsKestor\n HostId    : 00:1d:c1:0a:0b:0c\n"
                                                 " Model     : 35\n AppVersion: 1.2.3.4\n angle     : 180\n"
                                                 " array size: 4\n array idx : 2\n above     : 0a:0b:0c:0d\n"
                                                 " below     : %1"));
    priv.applicationVersion = 0;
    EXPECT_TRUE(kestor->dumpText().contains(QStringLiteral(" AppVersion: \n")));
}

} // namespace
} // namespace zok::kestortest
