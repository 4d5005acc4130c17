#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraMeters.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPathTable.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraDeviceState.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/QuembraSyncPrompts.h"

#include "QuembraFixtureDefinition.h"
#include "SimAmpProcess.h"

#include "core/WorkspaceSettings.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/Venue.h"

#include <QTimer>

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
        setQuembraSyncPrompts({[this](const QString&, const SynchroInfo& info, QuembraDeviceState&) {
                                   reasons_ << info.reason;
                                   return answer_;
                               },
                               [this](const QString& title, const QString& text) { failures_ << title + ": " + text; }});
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

    // Offline the design's trim changes; back online the processor compares again
    // and the dialog is answered.
    bool resyncWithTrim(int trim)
    {
        const int asked = reasons_.size();
        amp_->goOffline();
        member(QStringLiteral("ampli/dir_mode/trim")).setValue(trim);
        amp_->goOnline();
        return waitUntil([&] { return reasons_.size() == asked + 1 && amp_->deviceState() == nullptr; }, 8000);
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
    int answer_ = QuembraDeviceState::Pulled;
    QStringList reasons_;
    QStringList failures_;
};

// Takes a capture's answers in place of the device state, when a test answers
// for the device itself. Answers that come only after the test, on a loaded
// machine, find no listener gone: it leaves the registry before it goes.
struct CaptureStandIn : VospaPayloadListener
{
    explicit CaptureStandIn(VospaRequestRegistry& registry) : registry(registry) {}
    ~CaptureStandIn() { registry.removeListenerEverywhere(this); }
    void payloadReceived(int, const QByteArray&) override {}
    VospaRequestRegistry& registry;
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
    QuembraPayload& payload = *map().findPayload(QLatin1String(QuembraProcessor::ampStatusPath));
    QuembraMeters& status = *payload.meters();
    // The channels' levels after the temperature and the supply, all 0.
    const QString channels(2 * (payload.byteSize() - 5), QLatin1Char('0'));
    auto raise = [&] {
        // 50.0 and 7.
        return sim_.command(QStringLiteral("store status/ampli/base 0000484207") + channels)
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
        ASSERT_TRUE(sim_.command(QStringLiteral("store status/ampli/base 0000000000") + channels));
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
    EXPECT_EQ(member(QStringLiteral("spkr/preset/1/section#0_preset_index")).value().toInt(), 5);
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

// Counts the undoable change notices of one node.
class ChangeLog : public node::BaseNode::Listener
{
public:
    explicit ChangeLog(node::BaseNode* watched) : node(watched) { node->addListener(this); }
    ~ChangeLog() override { node->removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        if (notice.source == node && notice.kind == node::BaseNode::Notice::Changed
            && (notice.flags & node::BaseNode::Notice::Undoable))
            ++changes;
    }
    node::BaseNode* node;
    int changes = 0;
};

QRegularExpression oneShot(const QString& path)
{
    return rx(QStringLiteral("^rx primary type=0 code=1 .*observe=- path=%1 ").arg(QRegularExpression::escape(path)));
}

const QString trimPath = QStringLiteral("ampli/dir_mode/trim");

TEST_F(QuembraProcessorLink, ACaptureReadsEveryRowOnceAndInStepAsksNothing)
{
    ASSERT_TRUE(bound());
    QuembraDevice* device = amp_->device();
    ASSERT_TRUE(waitUntil([&] { return amp_->deviceState() == nullptr; }, 3000));
    pause(300);
    // Observed rows are read once by the capture, then registered; the others are
    // read once more by the subscription.
    const auto file = device->definitionFile();
    int rows = 0;
    for (const QuembraPathRow* row : QuembraDataMap::applicableRows(device->firmwareFeatureLevel())) {
        if (!file->findParameterByPath(row->path))
            continue;
        ++rows;
        // The handshake reads some of the others too.
        if (row->observe)
            EXPECT_EQ(sim_.count(oneShot(row->path)), 1) << row->path.toStdString();
        else
            EXPECT_GE(sim_.count(oneShot(row->path)), 2) << row->path.toStdString();
    }
    EXPECT_GT(rows, 10);

    // A new connection compares again: now in step, nothing is asked and the design
    // follows the device.
    const int asked = reasons_.size();
    emit device->connectionChanged({VospaConnection::Connected, VospaConnection::Connecting});
    ASSERT_NE(amp_->deviceState(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return amp_->deviceState() == nullptr; }, 5000));
    EXPECT_EQ(reasons_.size(), asked);
    ASSERT_TRUE(sim_.command(QStringLiteral("store ampli/dir_mode 05000000")));
    EXPECT_TRUE(waitUntil([&] { return member(trimPath).value().toInt() == 5; }, 3000));
}

TEST_F(QuembraProcessorLink, AnswersWithinTheSilenceCompleteAndRepeatsChangeNothing)
{
    ASSERT_TRUE(bound());
    ASSERT_TRUE(waitUntil([&] { return amp_->deviceState() == nullptr; }, 3000));
    QuembraDeviceState state(amp_->device(), &map());
    int reports = 0;
    bool success = false;
    QObject::connect(&state, &QuembraDeviceState::stateCaptured, [&](bool ok) { ++reports, success = ok; });
    // The device's own answers go elsewhere; this test answers for it.
    CaptureStandIn nobody(amp_->device()->registry());
    state.capture(&nobody);
    ASSERT_GT(state.pending(), 2);
    std::vector<int> ids;
    for (const auto& [id, entry] : state.entries())
        ids.push_back(id);
    state.onPayload(ids[0], QByteArray("\x01", 1));
    EXPECT_TRUE(state.timer().isActive());
    pause(150);
    const int left = state.timer().remainingTime();
    state.onPayload(ids[0], QByteArray("\x02", 1));
    state.onPayload(ids[1], QByteArray());
    state.onPayload(99999, QByteArray("\x02", 1));
    EXPECT_LE(state.timer().remainingTime(), left);
    EXPECT_EQ(state.pending(), int(ids.size()) - 1);
    EXPECT_EQ(state.entries().at(ids[0]).bytes, QByteArray("\x01", 1));
    for (std::size_t i = 1; i < ids.size(); ++i)
        state.onPayload(ids[i], QByteArray("\x00", 1));
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(success);
    EXPECT_FALSE(state.timer().isActive());
    // A time-out with nothing pending does nothing.
    QMetaObject::invokeMethod(&state, "timeout");
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(state.timedOut());
}

TEST_F(QuembraProcessorLink, PushWritesOnlyWhatDiffersAndRefusesInStandby)
{
    // The simulated amplifier's zeroed equalisers are out of the design's range and
    // its zeroed backup settings differ from the design's defaults, so they start as
    // the design has them.
    for (int channel = 0; channel < 4; ++channel) {
        for (const QString& path : {QStringLiteral("spkr/%1/user_eq").arg(channel),
                                    QStringLiteral("ampli/%1/bkp_sett").arg(channel)})
            ASSERT_TRUE(sim_.command(QStringLiteral("store %1 %2").arg(
                path, QString::fromLatin1(map().findPayload(path)->toByteArray().toHex()))));
    }
    ASSERT_TRUE(bound());
    ASSERT_TRUE(waitUntil([&] { return amp_->deviceState() == nullptr; }, 3000));
    ASSERT_TRUE(sim_.command(QStringLiteral("store ampli/pwron_cmd 00")));
    answer_ = QuembraDeviceState::Pushed;
    const int puts = int(sim_.lines().filter(QStringLiteral("code=3")).size());
    ASSERT_TRUE(resyncWithTrim(7));
    EXPECT_EQ(reasons_.last(), QStringLiteral("<b>No PUSH -- Amplifier in Standby</b><p>The amplifier must be powered "
                                              "on before settings can be sent.</p>"));
    ASSERT_TRUE(sim_.waitForLine(put(QStringLiteral("ampli/dir_mode")), 3000));
    pause(300);
    const QStringList written = sim_.lines().filter(QStringLiteral("code=3")).mid(puts);
    ASSERT_EQ(written.size(), 1) << written.join('\n').toStdString();
    EXPECT_TRUE(written[0].contains(QStringLiteral("path=ampli/dir_mode payload=07")));
    EXPECT_EQ(amp_->device()->dataMap(), &map());

    // Powered on and with a Sablink the amplifier lacks, only the Sablinks refuse.
    ASSERT_TRUE(sim_.command(QStringLiteral("store ampli/pwron_cmd 01")));
    map().setChannelSablink(0, std::make_unique<QuembraSablinkRecord>(QStringLiteral("Bi"), 200, 3, 2));
    ASSERT_TRUE(resyncWithTrim(9));
    EXPECT_EQ(reasons_.last(), QStringLiteral("<b>No PUSH -- Missing Sablinks</b><p>The following sablinks are not "
                                              "available on the amplifier.</p><ul><li>AB : Bi Rev3*</li></ul>"));
}

TEST_F(QuembraProcessorLink, PullTakesTheDevicesValuesAndCancelUnbinds)
{
    ASSERT_TRUE(bound());
    ASSERT_TRUE(waitUntil([&] { return amp_->deviceState() == nullptr; }, 3000));
    ASSERT_TRUE(resyncWithTrim(7));
    EXPECT_TRUE(waitUntil([&] { return member(trimPath).value().toInt() == 0; }, 3000));

    answer_ = QuembraDeviceState::Cancelled;
    ASSERT_TRUE(resyncWithTrim(7));
    EXPECT_EQ(amp_->device(), nullptr);
    EXPECT_FALSE(amp_->networkDevice()->hasDevice());
    EXPECT_EQ(map().device(), nullptr);
    EXPECT_EQ(member(trimPath).value().toInt(), 7);
}

TEST_F(QuembraProcessorLink, APullClearsTheSablinkOverridesAndSaysSoOnlyThen)
{
    ASSERT_TRUE(bound());
    ASSERT_TRUE(waitUntil([&] { return amp_->deviceState() == nullptr; }, 3000));
    ChangeLog mapChanges(&map());
    CaptureStandIn nobody(amp_->device()->registry());
    const auto decide = [&] {
        QuembraDeviceState state(amp_->device(), &map());
        state.capture(&nobody);
        // Nothing of the design matches a lone zero byte.
        for (const auto& [id, entry] : state.entries())
            state.onPayload(id, QByteArray(1, '\0'));
        return state.compareAndAsk();
    };
    EXPECT_EQ(decide(), QuembraDeviceState::Pulled);
    EXPECT_EQ(mapChanges.changes, 0);
    map().setChannelSablink(2, std::make_unique<QuembraSablinkRecord>(QStringLiteral("Bi"), 200, 3, 2));
    EXPECT_EQ(decide(), QuembraDeviceState::Pulled);
    EXPECT_EQ(map().channelSablinkOverride(2), nullptr);
    EXPECT_EQ(mapChanges.changes, 1);
}

TEST_F(QuembraProcessorLink, AResourceLeftUnansweredFailsTheSyncAndClearsTheBinding)
{
    // An empty answer is no answer.
    ASSERT_TRUE(sim_.command(QStringLiteral("store ampli/dir_mode")));
    discover();
    ASSERT_TRUE(waitUntil([&] { return amp_->deviceState() != nullptr; }, 8000));
    ASSERT_TRUE(waitUntil([&] { return !failures_.isEmpty(); }, 12000));
    EXPECT_EQ(failures_.join('|').toStdString(),
              QStringLiteral("Failed Sync: The Device '%1' failed to sync!").arg(amp_->displayTitle().trimmed()).toStdString());
    EXPECT_EQ(amp_->device(), nullptr);
    EXPECT_EQ(amp_->deviceState(), nullptr);
    EXPECT_FALSE(amp_->networkDevice()->hasDevice());
}

TEST_F(QuembraProcessorLink, APayloadObservedOutsideThePathTableHearsTheDeviceAfterTheCapture)
{
    ASSERT_TRUE(bound());
    ASSERT_TRUE(waitUntil([&] { return amp_->deviceState() == nullptr; }, 3000));
    QuembraPayload* gain = map().findPayload(QStringLiteral("ampli/main_gain"));
    ASSERT_NE(gain, nullptr);
    ASSERT_FALSE(gain->isObservedByTable());
    ASSERT_TRUE(gain->setObserved(true));
    // A new connection captures again, which takes the map's listener from it.
    emit amp_->device()->connectionChanged({VospaConnection::Connected, VospaConnection::Connecting});
    ASSERT_TRUE(waitUntil([&] { return amp_->deviceState() == nullptr; }, 5000));
    pause(200);
    ASSERT_TRUE(sim_.command(QStringLiteral("store ampli/main_gain 0000404101")));
    EXPECT_TRUE(waitUntil([&] { return member(QStringLiteral("ampli/main_gain/mute")).value().toInt() == 1; }, 3000));
}

} // namespace
} // namespace zok
