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

#include <gtest/gtest.h>

namespace {

using namespace zok;

using quembra_dialog_test::installMeteredQuembra;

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
        ASSERT_TRUE(amplifier->dataMap());
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitionLibrary::instance()->unload();
        SettingsFixture::TearDown();
    }

    int parameterId(const char* path) const
    {
        QuembraParameter* parameter = amplifier->getParameter(QLatin1String(path));
        EXPECT_TRUE(parameter) << path;
        return parameter ? parameter->id() : -1;
    }

    Model document;
    AmplifierKVQ7126* amplifier = nullptr;
};

TEST_F(QuembraDialogMeters, OutputsAreNamedByLetterAndSpanByTheOutputMode)
{
    ProcessorDialog dialog(nullptr, amplifier);
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(bank->meter(i)->nameLabel()->text(), QStringLiteral("%1 Out").arg(QChar('A' + i - 4))) << i;
        EXPECT_EQ(bank->meter(i)->status(), 0);
    }
    EXPECT_EQ(bank->outputModeParameterId(), parameterId("spkr/devices/output_mode"));

    dialog.paramValueChanged(bank->outputModeParameterId(), 3);
    EXPECT_EQ(bank->meter(0)->span(), 2) << "mode 3 joins A and B";
    EXPECT_EQ(bank->meter(2)->span(), 2) << "and C and D";
    dialog.paramValueChanged(bank->outputModeParameterId(), 4);
    EXPECT_EQ(bank->meter(0)->span(), 4) << "mode 4 joins all four into A";
    dialog.paramValueChanged(bank->outputModeParameterId(), 0);
    EXPECT_EQ(bank->meter(0)->span(), 1);
    // A mode the device should not send changes nothing and breaks nothing.
    dialog.paramValueChanged(bank->outputModeParameterId(), 200);
    dialog.paramValueChanged(bank->outputModeParameterId(), -1);
    EXPECT_EQ(bank->meter(0)->span(), 1);
}

TEST_F(QuembraDialogMeters, ThePowerSwitchShowsTheParameterAndStartsDisabled)
{
    ProcessorDialog dialog(nullptr, amplifier);
    PowerButton* power = dialog.metersTitleBar()->powerSwitch();
    ASSERT_TRUE(power);
    EXPECT_EQ(power->parameterId(), parameterId("ampli/pwron_cmd/enable"));
    EXPECT_FALSE(power->isEnabled());
    dialog.paramValueChanged(power->parameterId(), true);
    EXPECT_TRUE(power->isOn());
    dialog.paramValueChanged(power->parameterId(), false);
    EXPECT_FALSE(power->isOn());
}

TEST_F(QuembraDialogMeters, StatusGroupsAreHeardOnlyWhileShownAndFeedTheMeters)
{
    ProcessorDialog dialog(nullptr, amplifier);
    EXPECT_FALSE(dialog.isListeningToStatus());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.isListeningToStatus());
    dialog.hide();
    EXPECT_FALSE(dialog.isListeningToStatus()) << "hidden, it leaves the status groups";
    dialog.show();
    EXPECT_TRUE(dialog.isListeningToStatus());
    // A group the window never registered on is ignored.
    QuembraMeters stranger(0, 9999, true);
    dialog.quembraMetersReceived(&stranger);
    dialog.quembraMetersReceived(nullptr);
}

TEST_F(QuembraDialogMeters, EachInputMeterShowsItsLinkGroupsNumber)
{
    auto* group = new ProcessorLinkGroup("Link");
    document.linkGroups()->addGroup(group);
    group->setNumber(3);
    ProcessorDialog dialog(nullptr, amplifier);
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    EXPECT_EQ(bank->meter(1)->meter()->badgeNumber(), 0);
    QuembraChannelMap* inputB = amplifier->dataMap()->channelAt(AudioChannelInfo::input(1));
    ASSERT_TRUE(inputB);
    ASSERT_TRUE(group->addNode(ProcessorLinkGroup::equalizerOf(inputB)));
    group->notifyChanged(false, false);
    EXPECT_EQ(bank->meter(1)->meter()->badgeNumber(), 3) << "the group's change reaches the meter";
    EXPECT_EQ(bank->meter(0)->meter()->badgeNumber(), 0);
    dialog.onLinkGroupChanged(AudioChannelInfo::input(2), 5);
    EXPECT_EQ(bank->meter(2)->meter()->badgeNumber(), 5);
}

} // namespace
