// A Quembra amplifier's meters in its processor window: the outputs' names and
// spans by output mode, the power switch, and the status groups it hears while
// shown.
#include "core/tests/SettingsFixture.h"
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/MeterLayout.h"
#include "definitions/NetworkData.h"
#include "definitions/OperatingMode.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraPayload.h"
#include "devices/quembra/QuembraProcessor.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/dialog/tests/QuembraDialogProduct.h"
#include "testing/ShotFolder.h"

#include <QFile>
#include <QLabel>
#include <QTest>

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace zok;

using quembra_dialog_test::installMeteredQuembra;

// These tests drive a shown or hidden ProcessorDialog by two routes and read the result from its
// AudioMeterBank. Parameter values are handed straight to paramValueChanged() with a parameter's
// id, and status levels are sent as raw bytes through QuembraMeters::update(), which reaches the
// window only while it is shown. SetUp() installs the product before it creates the amplifier,
// since the amplifier needs the definition for its data map. Meters 0 to 3 are inputs and 4 to 7
// outputs throughout.
class QuembraDialogMeters : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::instance()->unload();
        ASSERT_TRUE(installMeteredQuembra());
        amplifier = new AmplifierKVQ7126("KVQ7126", &document);
        document.addProcessor(amplifier);
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use
        // dataMap() without checking it again.
        ASSERT_TRUE(amplifier->dataMap());
    }
    void TearDown() override
    {
        // Queued deletions are delivered before the library is emptied, so objects that are still
        // going away find it as they knew it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitionLibrary::instance()->unload();
        SettingsFixture::TearDown();
    }

    int parameterId(const char* path) const
    {
        QuembraParameter* parameter = amplifier->getParameter(QLatin1String(path));
        // A function that returns a value can't use ASSERT, so a missing parameter is reported
        // here and the caller goes on with -1.
        EXPECT_TRUE(parameter) << path;
        return parameter ? parameter->id() : -1;
    }

    Model document;
    AmplifierKVQ7126* amplifier = nullptr;
};

TEST_F(QuembraDialogMeters, OutputsAreNamedByLetterAndSpanByTheOutputMode)
{
    ProcessorDialog dialog(nullptr, amplifier);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    for (int i = 0; i < 8; ++i) {
        // The product names no levels: every meter takes the window's own scale.
        const AudioMeterSettings& scale = bank->meter(i)->meter()->settings();
        // The fields are gathered into one list so that a single comparison covers the scale: top
        // 0, red from -2, yellow from -4, bottom and rest at -40, no offset, and reduction from 0
        // to 40.
        const std::vector<float> numbers{scale.top,  scale.redThreshold, scale.yellowThreshold,  scale.bottom,
                                         scale.rest, scale.offset,       scale.reductionMinimum, scale.reductionMaximum};
        EXPECT_EQ(numbers, (std::vector<float>{0, -2, -4, -40, -40, 0, 0, 40})) << i;
    }
    for (int i = 4; i < 8; ++i) {
        // The letter counts from the first output: i = 4 gives "A Out" and i = 7 gives "D Out".
        EXPECT_EQ(bank->meter(i)->nameLabel()->text(), QStringLiteral("%1 Out").arg(QChar('A' + i - 4))) << i;
        EXPECT_EQ(bank->meter(i)->status(), 0);
    }

    // An output meter does not take a click, on its bar or beside it; an input does.
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::input(0));
    AudioLabelledMeter* outputB = bank->meter(5);
    QTest::mouseClick(outputB->meter(), Qt::LeftButton, Qt::NoModifier,
                      outputB->meter()->barRect().center().toPoint());
    // This point lies in the bottom left corner of the labelled meter, so the click goes to the
    // surrounding widget instead of the bar.
    QTest::mouseClick(outputB, Qt::LeftButton, Qt::NoModifier, QPoint(1, outputB->height() - 2));
    EXPECT_FALSE(outputB->meter()->isSelected());
    EXPECT_TRUE(bank->meter(0)->meter()->isSelected());
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::input(0));
    AudioMeterWidget* inputC = bank->meter(2)->meter();
    QTest::mouseClick(inputC, Qt::LeftButton, Qt::NoModifier, inputC->barRect().center().toPoint());
    EXPECT_TRUE(inputC->isSelected());
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::input(2));
    EXPECT_EQ(bank->outputModeParameterId(), parameterId("spkr/devices/output_mode"));

    // The value goes to the window directly, so the amplifier's own output_mode parameter stays as
    // it was and only the window's handling is tested.
    dialog.paramValueChanged(bank->outputModeParameterId(), 3);
    EXPECT_EQ(bank->meter(0)->span(), 2) << "mode 3 joins A and B";
    EXPECT_EQ(bank->meter(2)->span(), 2) << "and C and D";
    // Mode 4 has to be a case of its own: its two low bits are 0, which alone would leave the four
    // meters separate.
    dialog.paramValueChanged(bank->outputModeParameterId(), 4);
    EXPECT_EQ(bank->meter(0)->span(), 4) << "mode 4 joins all four into A";
    dialog.paramValueChanged(bank->outputModeParameterId(), 0);
    EXPECT_EQ(bank->meter(0)->span(), 1);
    // Any other mode from the device joins by its two low bits.
    dialog.paramValueChanged(bank->outputModeParameterId(), 200);
    // 200 is 11001000 in binary; its low bits 00 act like mode 0 and leave every input on its own.
    EXPECT_EQ(bank->meter(0)->span(), 1);
    EXPECT_EQ(bank->meter(2)->span(), 1);
    dialog.paramValueChanged(bank->outputModeParameterId(), -1);
    // -1 has all bits set, so its low bits 11 act like mode 3 and join both pairs.
    EXPECT_EQ(bank->meter(0)->span(), 2);
    EXPECT_EQ(bank->meter(2)->span(), 2);
}

TEST_F(QuembraDialogMeters, ThePowerSwitchShowsTheParameterAndStartsDisabled)
{
    ProcessorDialog dialog(nullptr, amplifier);
    PowerButton* power = dialog.metersTitleBar()->powerSwitch();
    ASSERT_TRUE(power);
    EXPECT_EQ(power->parameterId(), parameterId("ampli/pwron_cmd/enable"));
    EXPECT_FALSE(power->isEnabled());
    // The switch takes on the parameter's value even though it started out disabled.
    dialog.paramValueChanged(power->parameterId(), true);
    EXPECT_TRUE(power->isOn());
    dialog.paramValueChanged(power->parameterId(), false);
    EXPECT_FALSE(power->isOn());
}

TEST_F(QuembraDialogMeters, StatusGroupsAreHeardOnlyWhileShownAndFeedTheMeters)
{
    ProcessorDialog dialog(nullptr, amplifier);
    // Building the window isn't enough to register it; showing it does that.
    EXPECT_FALSE(dialog.isListeningToStatus());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.isListeningToStatus());
    dialog.hide();
    EXPECT_FALSE(dialog.isListeningToStatus()) << "hidden, it leaves the status groups";
    dialog.show();
    // No wait is needed this time: the window is listening again as soon as show() returns.
    EXPECT_TRUE(dialog.isListeningToStatus());
    // A group the window never registered on is ignored.
    QuembraMeters stranger(0, 9999, true);
    dialog.quembraMetersReceived(&stranger);
    // Neither call has an expectation of its own. The test passes when both the unknown group and
    // the null pointer are dropped without a crash.
    dialog.quembraMetersReceived(nullptr);
}

// A status group's bytes as the amplifier sends them: each entry little-endian in its
// own width, floats as floats.
QByteArray statusLevelsBytes(QuembraMeters& group, const std::vector<float>& values)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < group.records().size(); ++i) {
        const QuembraMeters::Record& record = group.records()[i];
        // Entries beyond the end of the list are sent as 0, so a caller may give only the leading
        // values.
        const float value = i < values.size() ? values[i] : 0.0f;
        quint32 word = quint32(value);
        // A float entry carries its bit pattern, not its whole-number value: 1.0f is 0x3F800000
        // and goes out as 00 00 80 3F.
        if (record.widthCode == QuembraMeters::floatWidthCode)
            std::memcpy(&word, &value, sizeof word);
        // The low three bits of the width code are the number of bytes, lowest byte first: a
        // two-byte entry holding 3 is sent as 03 00.
        for (quint32 b = 0; b < (record.widthCode & 7); ++b)
            bytes.append(char((word >> (8 * b)) & 0xFF));
    }
    return bytes;
}

TEST_F(QuembraDialogMeters, TheStatusGroupsEntriesReachTheirMeters)
{
    ProcessorDialog dialog(nullptr, amplifier);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    QuembraDataMap* map = amplifier->dataMap();
    QuembraMeters* base = map->findPayload(QStringLiteral("status/ampli/base"))->meters();
    ASSERT_TRUE(base);
    // 2 single entries, 4 pilot tones and 4 groups of 4 channels make 22. The values below are
    // placed by position, so a changed layout has to stop the test here.
    ASSERT_EQ(base->records().size(), 22u);

    // Temperature, supply, four pilot tones, then by channel the main and the backup
    // input, the routed input and the output: A routes its main input, B its backup,
    // C its main again (2), D none of them (3), which shows entry 0.
    std::vector<float> values{-12.0f, 1.0f, -60.0f, -60.0f, -60.0f, -60.0f};
    // The four blocks follow each other from entry 6: main inputs at 6 to 9, backups at 10 to 13,
    // routes at 14 to 17 and outputs at 18 to 21.
    for (float main : {-4.0f, -14.0f, -8.0f, -11.0f})
        values.push_back(main);
    for (float backup : {-13.0f, -6.5f, -12.0f, -3.0f})
        values.push_back(backup);
    for (float routed : {0.0f, 1.0f, 2.0f, 3.0f})
        values.push_back(routed);
    for (float output : {-2.0f, -9.0f, -5.5f, -7.0f})
        values.push_back(output);
    // The window is told within update() itself, so the levels can be read right after it.
    base->update(statusLevelsBytes(*base, values));
    // Each value shows which entry was chosen: A takes entry 6, B its backup in entry 11, C its
    // main input in entry 8, and D entry 0, since -12 is neither its main level of -11 nor its
    // backup of -3.
    const double inputs[] = {-4.0, -6.5, -8.0, -12.0};
    const double outputs[] = {-2.0, -9.0, -5.5, -7.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(bank->meter(i)->meter()->level(), inputs[i]) << "input " << i;
        EXPECT_DOUBLE_EQ(bank->meter(4 + i)->meter()->level(), outputs[i]) << "output " << i;
    }

    // A speaker group's entries 12 and 13 add up on its output's second bar, compressed
    // by four beyond 40.
    const struct
    {
        int channel;
        float first;
        float second;
        double shown;
    } speakers[] = {{0, 30.0f, 18.0f, 42.0}, {1, 25.0f, 15.0f, 40.0}, {2, 3.5f, 0.0f, 3.5}, {3, 60.0f, 20.0f, 50.0}};
    // The sums are 48, 40, 3.5 and 80. Only the part above 40 is divided by four, so 48 shows as
    // 40 + 8 / 4 = 42 and 80 as 40 + 40 / 4 = 50, while 40 itself is unchanged.
    for (const auto& speaker : speakers) {
        QuembraMeters* group =
            map->findPayload(QStringLiteral("status/spkr/%1/ext").arg(speaker.channel))->meters();
        ASSERT_TRUE(group);
        ASSERT_EQ(group->records().size(), 14u);
        // All other entries stay 0, so whatever the second bar shows comes from entries 12 and 13.
        std::vector<float> entries(14, 0.0f);
        entries[12] = speaker.first;
        entries[13] = speaker.second;
        group->update(statusLevelsBytes(*group, entries));
        EXPECT_DOUBLE_EQ(bank->meter(4 + speaker.channel)->meter()->secondLevel(), speaker.shown) << speaker.channel;
    }
    EXPECT_DOUBLE_EQ(bank->meter(4)->meter()->level(), -2.0) << "the first bar keeps the output level";

    // Bytes too short for the entries read as 0; hidden, the window hears nothing more.
    base->update(QByteArray(4, '\0'));
    EXPECT_DOUBLE_EQ(bank->meter(5)->meter()->level(), 0.0);
    dialog.hide();
    base->update(statusLevelsBytes(*base, values));
    // Output B is -9 in these values, so reading -9 here would mean that the hidden window had
    // still been listening.
    EXPECT_NE(bank->meter(5)->meter()->level(), -9.0);
}

TEST_F(QuembraDialogMeters, EachInputMeterShowsItsLinkGroupsNumber)
{
    auto* group = new ProcessorLinkGroup("Link");
    document.linkGroups()->addGroup(group);
    group->setNumber(3);
    ProcessorDialog dialog(nullptr, amplifier);
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    // The group already exists with number 3, but the badge stays 0 until the channel belongs to
    // it.
    EXPECT_EQ(bank->meter(1)->meter()->badgeNumber(), 0);
    QuembraChannelMap* inputB = amplifier->dataMap()->channelAt(AudioChannelInfo::input(1));
    ASSERT_TRUE(inputB);
    // What joins the group is the channel's equalizer, not the channel itself.
    ASSERT_TRUE(group->addNode(ProcessorLinkGroup::equalizerOf(inputB)));
    group->notifyChanged(false, false);
    EXPECT_EQ(bank->meter(1)->meter()->badgeNumber(), 3) << "the group's change reaches the meter";
    EXPECT_EQ(bank->meter(0)->meter()->badgeNumber(), 0);
    // The handler is called directly with a number that no group in the document has. Unlike
    // selectChannel(), it counts channels from zero, so input(2) is meter 2.
    dialog.onLinkGroupChanged(AudioChannelInfo::input(2), 5);
    EXPECT_EQ(bank->meter(2)->meter()->badgeNumber(), 5);
}

} // namespace
