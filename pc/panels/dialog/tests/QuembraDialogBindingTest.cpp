// A Quembra amplifier's processor window bound to its data map: the zone names
// and speakers the map holds, the speaker payload that enables the selected
// input, the outputs' colours, and the order in which the window lets go of it
// all.
#include "assistant/EqualizerView.h"
#include "core/tests/SettingsFixture.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/dialog/tests/QuembraDialogProduct.h"
#include "panels/quembra/PresetsWidgetQuembra.h"

#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using quembra_dialog_test::installMeteredQuembra;

// Each test builds the same chain: install the product, add the amplifier to the document, write
// parameters by path through set(), then read what a ProcessorDialog made of them. The order
// matters, because addAmplifier() checks for a data map and the library starts out empty. Values
// written before the window is built test what it picks up on construction, and values written
// afterwards test its bindings. In the meter bank, meters 0 to 3 are inputs A to D and meters 4 to
// 7 are outputs A to D.
class QuembraDialogBinding : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        DefinitionLibrary::instance()->unload();
    }
    void TearDown() override
    {
        // Deletions still queued run first, while the library, the manager and the document exist;
        // the document is a member and goes only after TearDown has returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DefinitionLibrary::instance()->unload();
        QuembraManager::deleteInstance();
        SettingsFixture::TearDown();
    }

    void addAmplifier()
    {
        // A failed assertion in this helper returns only from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        amplifier = new AmplifierKVQ7126("KVQ7126", &document);
        document.addProcessor(amplifier);
        ASSERT_TRUE(amplifier->dataMap());
    }

    // Sets the parameter as an edit or the device would; false without it.
    bool set(const char* path, const QVariant& value) const
    {
        // The path must match a parameter of the data map exactly. An unknown path gives false
        // instead of a null dereference, and the tests assert on that result.
        QuembraParameter* found = amplifier->getParameter(QLatin1String(path));
        if (found)
            found->setValue(value);
        return found != nullptr;
    }

    Model document;
    AmplifierKVQ7126* amplifier = nullptr;
};

TEST_F(QuembraDialogBinding, TheInputsTakeTheirZoneNamesAndSpeakersFromTheDataMap)
{
    ASSERT_TRUE(installMeteredQuembra());
    ASSERT_NO_FATAL_FAILURE(addAmplifier());
    ASSERT_TRUE(set("ampli/dev_labels/ChA_zone_name", QStringLiteral("Stage")));
    ASSERT_TRUE(set("spkr/devices/speaker_id_ChC", 7));
    ProcessorDialog dialog(nullptr, amplifier);
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    EXPECT_EQ(bank->meter(0)->nameEditor()->text(), QStringLiteral("Stage"));
    // A channel's colour is its index plus one, so input C at index 2 gives 3; without a speaker
    // the status is 0.
    EXPECT_EQ(bank->meter(2)->status(), 3) << "input C has a speaker: its colour";
    EXPECT_EQ(bank->meter(6)->status(), 3) << "and the output it feeds takes it";
    EXPECT_EQ(bank->meter(1)->status(), 0);
    EXPECT_EQ(bank->meter(5)->status(), 0);

    // A later name reaches the meter through its binding.
    ASSERT_TRUE(set("ampli/dev_labels/ChB_zone_name", QStringLiteral("Fill")));
    EXPECT_EQ(bank->meter(1)->nameEditor()->text(), QStringLiteral("Fill"));
}

TEST_F(QuembraDialogBinding, TheSpeakerPayloadEnablesTheSelectedInput)
{
    ASSERT_TRUE(installMeteredQuembra());
    ASSERT_NO_FATAL_FAILURE(addAmplifier());
    ProcessorDialog dialog(nullptr, amplifier);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EqualizerView* graph = dialog.equalizerView();
    ASSERT_TRUE(graph);
    // selectChannel() counts channels from one while currentChannel() counts from zero, so
    // input(2) here selects B, which is input(1).
    dialog.selectChannel(AudioChannelInfo::input(2));
    ASSERT_EQ(dialog.currentChannel(), AudioChannelInfo::input(1));
    EXPECT_FALSE(graph->isEnabled());
    EXPECT_EQ(graph->overlayText(), QStringLiteral("Select a Speaker Model\nto enable channel."));

    // A speaker id other than 0 enables the channel, and 0 means no speaker, as the later change
    // back to 0 shows.
    ASSERT_TRUE(set("spkr/devices/speaker_id_ChB", 12));
    EXPECT_TRUE(graph->isEnabled()) << "the payload's change enables input B";
    EXPECT_TRUE(graph->overlayText().isEmpty());
    // Another input's speaker leaves the selected one as it is.
    ASSERT_TRUE(set("spkr/devices/speaker_id_ChD", 0));
    EXPECT_TRUE(graph->isEnabled());
    ASSERT_TRUE(set("spkr/devices/speaker_id_ChB", 0));
    EXPECT_FALSE(graph->isEnabled());
    EXPECT_FALSE(graph->overlayText().isEmpty());
}

TEST_F(QuembraDialogBinding, TheOutputsShowTheColoursOfTheInputsThatFeedThem)
{
    ASSERT_TRUE(installMeteredQuembra());
    ASSERT_NO_FATAL_FAILURE(addAmplifier());
    ASSERT_TRUE(set("spkr/devices/speaker_id_ChA", 4));
    ASSERT_TRUE(set("spkr/devices/output_mode", 3));
    ProcessorDialog dialog(nullptr, amplifier);
    AudioMeterBank* bank = dialog.meterBank();
    ASSERT_EQ(bank->meterCount(), 8);
    // No parameter is bound to a meter's Colour role here, so the statuses checked below have to
    // come from the speaker payload by another path.
    for (const auto& binding : dialog.meterParameterBindings())
        EXPECT_NE(binding.role, int(ProcessorDialog::MeterBinding::Colour));
    EXPECT_EQ(bank->meter(4)->status(), 1) << "output A on input A";
    EXPECT_EQ(bank->meter(5)->status(), 1) << "output B is fed by input A in mode 3";
    EXPECT_EQ(bank->meter(6)->status(), 0);

    // A speaker on input C colours C and, in mode 3, output D too.
    ASSERT_TRUE(set("spkr/devices/speaker_id_ChC", 2));
    EXPECT_EQ(bank->meter(2)->status(), 3);
    EXPECT_EQ(bank->meter(6)->status(), 3);
    // Mode 3 feeds C and D from input C, so one speaker id colours three meters: 2, 6 and 7.
    EXPECT_EQ(bank->meter(7)->status(), 3);
    // Separate outputs: B and D on their own inputs, which have no speaker.
    ASSERT_TRUE(set("spkr/devices/output_mode", 0));
    // Indexed by output, A to D: A and C keep the colours of their inputs, while B and D lose the
    // ones they borrowed in mode 3.
    const int separate[] = {1, 0, 3, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bank->meter(4 + i)->status(), separate[i]) << i;
    // Taking input A's speaker away takes its colour from output A.
    ASSERT_TRUE(set("spkr/devices/speaker_id_ChA", 0));
    EXPECT_EQ(bank->meter(0)->status(), 0);
    EXPECT_EQ(bank->meter(4)->status(), 0);
}

TEST_F(QuembraDialogBinding, ClosingTheWindowLetsGoOfEverythingAndTakesItsPanels)
{
    ASSERT_TRUE(installMeteredQuembra());
    ASSERT_NO_FATAL_FAILURE(addAmplifier());
    // Created on the heap so that the test can destroy the window midway and go on using the
    // amplifier.
    auto* dialog = new ProcessorDialog(nullptr, amplifier);
    ProcessorDialog::addOpenDialog(dialog);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_TRUE(dialog->isListeningToStatus());
    QPointer<processor_ui::PresetsWidgetQuembra> presets = dialog->presetsPanel();
    ASSERT_TRUE(presets);
    // Confirms that the amplifier really has a status group to listen to, so that the listening
    // check above stands for a real registration.
    QuembraPayload* status = amplifier->dataMap()->findPayload(QLatin1String(QuembraProcessor::ampStatusPath));
    ASSERT_TRUE(status && status->meters());
    delete dialog;
    // The test never takes the window off the list itself; its destruction has to do that.
    EXPECT_TRUE(ProcessorDialog::openDialogs().empty());
    EXPECT_TRUE(presets.isNull()) << "the panels go with the window";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Nothing of the window hears the amplifier's notices any more.
    ASSERT_TRUE(set("spkr/devices/speaker_id_ChA", 9));
    // The changes cover speaker, power, name, output mode and network device in turn. A
    // registration left behind by any of them would call into the deleted window.
    ASSERT_TRUE(set("ampli/pwron_cmd/enable", 1));
    ASSERT_TRUE(set("ampli/dev_labels/ChA_zone_name", QStringLiteral("After")));
    ASSERT_TRUE(set("spkr/devices/output_mode", 4));
    amplifier->networkDevice()->setDeviceFromTexts(QStringLiteral("0a:0b:0c:0d:0e:0f:10:11:12:13:14:15"),
                                                   QStringLiteral("Amp"));
    document.processors().remove(amplifier);
}

} // namespace
