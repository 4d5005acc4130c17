#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/QuembraSyncPrompts.h"

#include "QuembraFixtureDefinition.h"
#include "SimAmpProcess.h"

#include "core/WorkspaceSettings.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <gtest/gtest.h>
#include <memory>

namespace zok {
namespace {

using namespace quembra_test;
using namespace vospa_test;

const QString simUid = QStringLiteral("0a:0b:0c:0d:0e:0f:10:11:12:13:14:15");

// The amplifier's library: one full-range speaker (id 100, revision 1) and one
// bi-amplified (id 200, revision 2); the text the amplifier answers, zero padded.
QString libraryInfoHex()
{
    QByteArray text("3,128,1;v1.0.0.0,61,1,Full,100,1,0,0,1,Bi,200,2,0,");
    text.append(QByteArray(64 - text.size(), '\0'));
    return QString::fromLatin1(text.toHex());
}

class MeterLog : public QuembraMeterListener
{
public:
    void metersUpdated(QuembraMeters*) override { ++updates; }
    int updates = 0;
};

// A KVQ7126 of a document whose binding names the simulated amplifier, which the
// program's Quembra manager discovers on loopback.
class QuembraProcessorLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(installFixtureDefinition(), nullptr);
        ASSERT_TRUE(sim_.running());
        ASSERT_TRUE(sim_.command(QStringLiteral("store system/lib_info ") + libraryInfoHex()));
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->setValue(QStringLiteral("vospa/targets"), QStringLiteral("127.0.0.1:%1").arg(sim_.primaryPort));
        settings->setValue(QStringLiteral("vospa/bindPort"), 0);
        QuembraManager::deleteInstance();
        // The design takes the amplifier's settings whenever they differ.
        setQuembraSyncPrompts({[](const QString&, const SynchroInfo&, QuembraDeviceState&) { return 2; },
                               [this](const QString&, const QString& text) { failures_ << text; }});
        // Only the current document's processors are online.
        document_.setCurrent(true);
        amp_ = new AmplifierKVQ7126("KVQ7126", &document_);
        document_.addProcessor(amp_);
        ASSERT_NE(amp_->dataMap(), nullptr);
        amp_->networkDevice()->setDeviceFromTexts(simUid, QStringLiteral("Amp"));
    }

    void TearDown() override
    {
        if (QuembraManager* manager = QuembraManager::existingInstance())
            manager->networkDisconnect();
        pause(50);
        QuembraManager::deleteInstance();
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->remove(QStringLiteral("vospa/targets"));
        settings->remove(QStringLiteral("vospa/bindPort"));
        setQuembraSyncPrompts({});
    }

    void discover()
    {
        QuembraManager* manager = QuembraManager::instance();
        manager->discovery().startDiscovery();
        manager->networkStarted();
    }

    // Discovered, bound, and the data map following the device, which the processor
    // connected again after the handshake had ended its link.
    bool bound()
    {
        discover();
        const QRegularExpression writer = rx(QStringLiteral("^rx primary type=0 code=1 .*observe=0 path=\\.vospa/writers"));
        return waitUntil(
            [&] {
                return amp_->device() && map().device() == amp_->device() && amp_->device()->isConnected()
                       && sim_.count(writer) >= 2;
            },
            8000);
    }

    QuembraDataMap& map() { return *amp_->dataMap(); }
    QuembraParameter& member(const QString& path) { return *map().findParameter(path); }

    static QRegularExpression put(const QString& path)
    {
        return rx(QStringLiteral("^rx primary type=0 code=3 .*path=%1 payload=").arg(path));
    }

    SimAmpProcess sim_{{QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION), QStringLiteral("--heartbeat-ms=100"),
                        QStringLiteral("--uid=0a0b0c0d0e0f101112131415")}};
    Model document_;
    AmplifierKVQ7126* amp_ = nullptr;
    QStringList failures_;
};

TEST_F(QuembraProcessorLink, TheManagersAnnouncementBindsTheNamedDevice)
{
    // Before the manager knows the id, nothing binds.
    amp_->updateDeviceBinding();
    EXPECT_EQ(amp_->device(), nullptr);
    ASSERT_TRUE(bound());
    QuembraDevice* device = QuembraManager::instance()->deviceByUid(simUid);
    EXPECT_EQ(amp_->device(), device);

    // Another device of the same id, a removal elsewhere: the binding stays.
    VospaDiscoveryInfo info;
    info.uid = device->uid();
    VospaConnection lookalikeLink(info);
    QuembraDevice lookalike(&lookalikeLink);
    amp_->deviceChanged(&lookalike);
    EXPECT_EQ(amp_->device(), device);
    document_.venue()->notifyRemoved();
    EXPECT_EQ(amp_->device(), device);

    // Offline, nothing binds until it is online again.
    amp_->goOffline();
    EXPECT_EQ(amp_->device(), nullptr);
    EXPECT_EQ(map().device(), nullptr);
    amp_->deviceAdded(device);
    EXPECT_EQ(amp_->device(), nullptr);
    amp_->goOnline();
    EXPECT_EQ(amp_->device(), device);
    ASSERT_TRUE(waitUntil([&] { return map().device() == device; }, 5000));

    // An emptied binding unbinds; the manager's removal of the device too.
    amp_->networkDevice()->clearDevice();
    EXPECT_EQ(amp_->device(), nullptr);
    amp_->networkDevice()->setDeviceFromTexts(simUid, QStringLiteral("Amp"));
    ASSERT_TRUE(waitUntil([&] { return amp_->device() == device && map().device() == device; }, 5000));
    QuembraManager::instance()->networkDisconnect();
    EXPECT_EQ(amp_->device(), nullptr);
    EXPECT_EQ(map().device(), nullptr);
}

TEST_F(QuembraProcessorLink, ALostLinkDropsEveryMeterToItsFloor)
{
    ASSERT_TRUE(bound());
    MeterLog log;
    ASSERT_GE(amp_->addAmpStatusListener(&log), 0);
    QuembraMeters& status = *map().findPayload(QLatin1String(QuembraProcessor::ampStatusPath))->meters();
    auto raise = [&] {
        // 50.0 and 7.
        return sim_.command(QStringLiteral("store status/ampli/base 0000484207"))
               && waitUntil([&] { return status.value(0) == 50.0f && status.value(1) == 7.0f; }, 3000);
    };
    ASSERT_TRUE(raise());
    QuembraDevice* device = amp_->device();
    for (const auto state : {VospaConnection::Stale, VospaConnection::Offline}) {
        const int before = log.updates;
        emit device->connectionChanged({state, VospaConnection::Connected});
        EXPECT_EQ(log.updates, before + 1) << state;
        EXPECT_EQ(status.value(0), status.records()[0].minimum) << state;
        EXPECT_EQ(status.value(1), status.records()[1].minimum) << state;
        ASSERT_TRUE(sim_.command(QStringLiteral("store status/ampli/base 0000000000")));
        ASSERT_TRUE(waitUntil([&] { return status.value(1) == 0.0f; }, 3000));
        ASSERT_TRUE(raise());
    }
    const int before = log.updates;
    emit device->connectionChanged({VospaConnection::Connecting, VospaConnection::Connected});
    EXPECT_EQ(log.updates, before);
    EXPECT_EQ(status.value(0), 50.0f);
    map().removeMeterListener(status.payloadId(), &log);
}

TEST_F(QuembraProcessorLink, EachSpeakerOperationIsOneWrite)
{
    ASSERT_TRUE(bound());
    const QRegularExpression devices = put(QLatin1String(QuembraDataMap::speakerDevicesPath));
    const QuembraSablinkRecord bi(QStringLiteral("Bi"), 200, 2, 2);
    map().setSpeakerOnChannel(2, &bi, 2);
    ASSERT_TRUE(sim_.waitForLine(devices, 3000));
    pause(400);
    EXPECT_EQ(sim_.count(devices), 1);
    map().setSpeakerDevices({{&bi, 0, 1}, {&bi, 2, 3}});
    ASSERT_TRUE(waitUntil([&] { return sim_.count(devices) == 2; }, 3000));
    pause(400);
    EXPECT_EQ(sim_.count(devices), 2);
    EXPECT_EQ(member(QLatin1String(QuembraDataMap::outputModePath)).value().toInt(), 3);
}

TEST_F(QuembraProcessorLink, APresetOfABoundAmplifierWaitsBeforeItIsWritten)
{
    ASSERT_TRUE(bound());
    // A device payload that comes during the wait is answered by the write at once:
    // the answers to the observations come first.
    pause(500);
    const QRegularExpression preset = put(QStringLiteral("spkr/preset/1"));
    map().selectPresetsForChannels({{1, {5, 2}}});
    EXPECT_EQ(member(QStringLiteral("spkr/preset/1/speaker")).value().toInt(), 5);
    pause(350);
    EXPECT_EQ(sim_.count(preset), 0);
    ASSERT_TRUE(sim_.waitForLine(preset, 2000));
    pause(300);
    EXPECT_EQ(sim_.count(preset), 1);
    EXPECT_EQ(map().findPayload(QStringLiteral("spkr/preset/1"))->holdOff(), 0);
}

TEST_F(QuembraProcessorLink, MissingSablinksAreThoseTheAmplifiersLibraryLacks)
{
    ASSERT_TRUE(bound());
    // The library now holds the amplifier's own speakers.
    const QuembraSablinkRecord* full = map().sablinkLibrary().find(100);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->origin, QuembraSablinkRecord::DeviceOnly);
    EXPECT_EQ(full->revision, 1);

    member(QStringLiteral("spkr/devices/speaker_id_ChC")).setValue(100);
    map().setChannelSablink(0, std::make_unique<QuembraSablinkRecord>(QStringLiteral("Bi"), 200, 3, 2));
    QStringList missing;
    EXPECT_FALSE(map().missingSablinks(amp_->device(), missing));
    EXPECT_EQ(missing, QStringList{QStringLiteral("AB : Bi Rev3*")});

    missing.clear();
    map().setChannelSablink(0, std::make_unique<QuembraSablinkRecord>(QStringLiteral("Bi"), 200, 2, 2));
    EXPECT_TRUE(map().missingSablinks(amp_->device(), missing));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(map().missingSablinks(nullptr, missing));

    // Unbound, the library is the product's again, which this one has none of.
    amp_->setDevice(nullptr);
    EXPECT_TRUE(map().sablinkLibrary().records().empty());
}

} // namespace
} // namespace zok
