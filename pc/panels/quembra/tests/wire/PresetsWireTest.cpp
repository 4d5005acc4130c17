// The presets panel of a KVQ7126 bound to the simulated amplifier on loopback: what
// Edit asks of the amplifier and what Apply puts on the wire.
#include "../PresetsPanelFixture.h"

#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraDeviceState.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraSyncPrompts.h"
#include "devices/quembra/vospa/tests/SimAmpProcess.h"
#include "model/AbstractNetworkDevice.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace zok::presets_test {
namespace {

using namespace vospa_test;
using processor_ui::PresetsWidgetQuembra;

// Tests the presets panel from the click to the wire, with a simulated amplifier found through the
// real discovery. SetUp prepares settings, library and document, bound() starts the manager and
// waits for the amplifier, and only then do the wire tests create the panel. The same button
// starts editing and applies the changes. Message boxes are answered by a helper that has to exist
// before the click, and the simulator's log shows what was written and in which order.
const QString presetsSimUid = QStringLiteral("0a:0b:0c:0d:0e:0f:10:11:12:13:14:15");
// The size of the amplifier's library text in its definition.
constexpr int presetsLibraryBytes = 128;

// Gives the library text as hex, filled with zeros to its fixed size: a text of 100 bytes gets 28
// zeros. The text must not be longer than 128 bytes.
QString libraryInfoHex()
{
    QByteArray text = readFixture(SIM_QUEMBRA_LIBRARY).trimmed().toLatin1();
    text.append(QByteArray(presetsLibraryBytes - text.size(), '\0'));
    return QString::fromLatin1(text.toHex());
}

class PresetsWire : public PresetsPanelFixture
{
protected:
    // Calls SettingsFixture::SetUp directly and then does the product, document and amplifier
    // setup itself, since the library must be stored in the simulator and the settings written
    // before anything connects.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::instance()->unload();
        ASSERT_TRUE(installPresetsProduct());
        ASSERT_TRUE(sim.running());
        ASSERT_TRUE(sim.command(QStringLiteral("store system/lib_info ") + libraryInfoHex()));
        settings->setValue(QStringLiteral("vospa/targets"), QStringLiteral("127.0.0.1:%1").arg(sim.primaryPort));
        // Port 0 leaves the choice of a free local port to the system.
        settings->setValue(QStringLiteral("vospa/bindPort"), 0);
        // Removes a manager left from before, so that the next one is created after the target
        // settings are in place.
        QuembraManager::deleteInstance();
        // The design follows the amplifier.
        setQuembraSyncPrompts({[](const QString&, const SynchroInfo&, QuembraDeviceState&) {
                                   return int(QuembraDeviceState::Pulled);
                               },
                               [](const QString&, const QString&) {}});
        document.setCurrent(true);
        amplifier = new AmplifierKVQ7126("KVQ7126", &document);
        document.addProcessor(amplifier);
        ASSERT_TRUE(amplifier->dataMap());
        // The identifier has the same bytes as the simulator's --uid argument, which is how the
        // discovered amplifier is matched to this processor.
        amplifier->networkDevice()->setDeviceFromTexts(presetsSimUid, QStringLiteral("Amp"));
    }

    // The panel goes first because it shows the amplifier's data. existingInstance() is used so
    // that a test that never connected does not create a manager just to stop it.
    void TearDown() override
    {
        panel.reset();
        if (QuembraManager* manager = QuembraManager::existingInstance())
            manager->networkDisconnect();
        pause(50);
        QuembraManager::deleteInstance();
        // The prompts are global to the process, so the answers installed by SetUp are taken back.
        setQuembraSyncPrompts({});
        PresetsPanelFixture::TearDown();
    }

    // Bound, following the amplifier, with its library of four speakers.
    bool bound()
    {
        QuembraManager* manager = QuembraManager::instance();
        manager->discovery().startDiscovery();
        manager->networkStarted();
        return waitUntil(
            [&] {
                // A connection alone is not enough: the processor and its data map must share the
                // device, the four speaker records must have arrived and no device state may
                // remain. After ten seconds the result is false.
                return amplifier->device() && map().device() == amplifier->device() && amplifier->device()->isConnected()
                       && map().sablinkLibrary().records().size() == 4 && amplifier->deviceState() == nullptr;
            },
            10000);
    }

    // Changes the state on the amplifier's side and waits until the local parameter shows it,
    // because the panel judges by the local value.
    bool powered(bool on)
    {
        return sim.command(QStringLiteral("store ampli/pwron_cmd ") + (on ? "01" : "00"))
               && waitUntil([&] { return member(QStringLiteral("ampli/pwron_cmd/enable"))->value().toInt() == int(on); },
                            3000);
    }

    // Unlike a mere test for a write, this captures the payload up to the end of the line for
    // payloadsOf().
    static QRegularExpression put(const QString& path)
    {
        return rx(QStringLiteral("^rx primary type=0 code=3 .*path=%1 payload=([0-9a-f]*)$").arg(path));
    }

    // Returns one payload for each matching write in the order received, so comparing with a list
    // of one also rules out a second write.
    QStringList payloadsOf(const QRegularExpression& pattern) const
    {
        QStringList payloads;
        for (const QString& line : sim.lines())
            if (const QRegularExpressionMatch match = pattern.match(line); match.hasMatch())
                payloads << match.captured(1);
        return payloads;
    }

    void clickEdit() { QTest::mouseClick(child<QPushButton>("pushButtonApply"), Qt::LeftButton); }

    SimAmpProcess sim{{QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION), QStringLiteral("--heartbeat-ms=100"),
                       QStringLiteral("--uid=0a0b0c0d0e0f101112131415"), QStringLiteral("--name=Tower")}};
};

// In standby the click only brings up a message; the same click starts editing once the amplifier
// is powered.
TEST_F(PresetsWire, AnAmplifierInStandbyCannotBeEdited)
{
    ASSERT_TRUE(bound());
    ASSERT_TRUE(powered(false));
    makePanel();
    {
        PresetsBoxAnswerer boxes(QStringLiteral("Ok"));
        clickEdit();
        ASSERT_EQ(boxes.titles, QStringList{QStringLiteral("Amplifier Powered State")});
        EXPECT_EQ(boxes.texts.first(),
                  amplifier->device()->displayName()
                      + QStringLiteral(" must be powered on to edit sablink settings.\nAmplifier must not be in standby."));
        EXPECT_TRUE(boxes.texts.first().contains(QStringLiteral("Tower")));
        EXPECT_EQ(boxes.buttons.first(), QStringLiteral("Ok"));
    }
    EXPECT_FALSE(panel->isEditing());
    ASSERT_TRUE(powered(true));
    clickEdit();
    EXPECT_TRUE(panel->isEditing());
}

// Uses a device on a link that was never connected, without calling bound(). The message has the
// same title as the one for standby.
TEST_F(PresetsWire, ADisconnectedAmplifierCannotBeEdited)
{
    makePanel();
    VospaDiscoveryInfo info;
    VospaConnection link(info);
    QuembraDevice unreachable(&link);
    amplifier->setDevice(&unreachable);
    ASSERT_FALSE(unreachable.isConnected());
    PresetsBoxAnswerer boxes(QStringLiteral("Ok"));
    clickEdit();
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Amplifier Powered State")});
    EXPECT_FALSE(panel->isEditing());
    // The device is a local object, so it is unbound before it goes out of scope and leaves the
    // amplifier with a dangling pointer.
    amplifier->setDevice(nullptr);
}

// Follows a speaker that needs two channels: chosen on D, it is placed on C, the first of the
// pair, and the panel asks to move there.
TEST_F(PresetsWire, ATwoChannelModelAppliedOnDGoesToCAndItsSectionsFollow)
{
    // D drives one "point 8" (id 100, 0x64) as the amplifier reports it.
    ASSERT_TRUE(sim.command(QStringLiteral("store spkr/devices 00000000000000640000000001")));
    ASSERT_TRUE(bound());
    // speakerId(3) is D. Waiting for 100 makes sure the design holds the amplifier's speaker,
    // since the overwrite warning depends on it.
    ASSERT_TRUE(waitUntil([&] { return speakerId(3)->value().toInt() == 100; }, 3000));
    ASSERT_TRUE(powered(true));
    makePanel();
    panel->setChannel(AudioChannelInfo::input(3));
    EXPECT_EQ(child<QLabel>("labelSpeakerModel")->text(), QStringLiteral("point 8 Rev1"));
    // Attached before applying, so that the request to change the channel is not missed.
    QSignalSpy moves(panel.get(), &PresetsWidgetQuembra::requestChannelChange);

    clickEdit();
    ASSERT_TRUE(panel->isEditing());
    auto* model = child<QComboBox>("comboBoxSpeakerModel");
    model->setCurrentIndex(model->findData(200));
    child<QComboBox>("comboBoxOptC")->setCurrentIndex(1);
    const QRegularExpression devices = put(QStringLiteral("spkr/devices"));
    const QRegularExpression preset = put(QStringLiteral("spkr/preset/2"));
    {
        PresetsBoxAnswerer boxes(QStringLiteral("Cancel"));
        clickEdit();
        ASSERT_EQ(boxes.titles.size(), 1);
    }
    pause(300);
    // The pattern covers the speaker assignment and every channel's sections together. The next
    // click brings the warning again, so cancelling also leaves the panel in editing.
    EXPECT_EQ(sim.count(rx(QStringLiteral("^rx primary type=0 code=3 .*path=spkr/(devices|preset/)"))), 0)
        << "a cancelled warning writes nothing";
    {
        PresetsBoxAnswerer boxes(QStringLiteral("Apply"));
        clickEdit();
        ASSERT_EQ(boxes.titles.size(), 1) << "D's speaker is overwritten";
    }
    // Mode 2 joins C and D; C holds 200 (0x00c8, low byte first) with the entry of
    // two speakers, D nothing.
    ASSERT_TRUE(sim.waitForLine(devices, 3000));
    // Read in order: mode 02, two empty two-byte speakers for A and B, c800 for C, 0000 for D,
    // then one entry byte for each channel with 01 on C. D's former 100 is gone.
    EXPECT_EQ(payloadsOf(devices), QStringList{QStringLiteral("02") + QStringLiteral("00000000") + QStringLiteral("c800")
                                               + QStringLiteral("0000") + QStringLiteral("00000100")})
        << sim.lines().join(QLatin1Char('\n')).toStdString();
    pause(600);
    // Speaker and sections are two separate writes in a fixed order, and 600 ms after the first
    // the second must still be held back.
    EXPECT_EQ(sim.count(preset), 0) << "the sections wait for the amplifier to load the speaker";
    // The preset path ends in 2, the zero-based index of C, so the sections go to the channel that
    // received the speaker and not to D.
    ASSERT_TRUE(sim.waitForLine(preset, 3000));
    // Bi 12's defaults: Air Loss entry 1, LPF entry 0, Size entry 2.
    EXPECT_EQ(payloadsOf(preset), QStringList{QStringLiteral("01000200")});
    pause(300);
    // A further pause shows that neither write is repeated.
    EXPECT_EQ(sim.count(devices), 1);
    EXPECT_EQ(sim.count(preset), 1);

    ASSERT_EQ(moves.size(), 1);
    const auto target = moves.first().first().value<AudioChannelInfo>();
    EXPECT_EQ(target.kind(), 0);
    // The panel was on D, index 3, and asks once for index 2, which is C. It only emits the
    // request; the receiver does the change.
    EXPECT_EQ(target.index(), 2);
}

} // namespace
} // namespace zok::presets_test
