// The presets panel of the running program's processor window, for the demo Quembra
// amplifier bound to the simulated "Delay Tower" on loopback.
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/quembra/PresetsWidgetQuembra.h"
#include "shell/tests/AmplifiersProgramFixture.h"
#include "shell/tests/RowMenu.h"
#include "testing/ShotFolder.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace zok;
using namespace zok::testing;

// SetUp fills the simulated amplifier, installs a handler that answers the modal dialogs, opens
// the program and binds a processor to the amplifier. The test waits until following() finds the
// processor fully in step, then opens the window from the explorer and changes a speaker in the
// presets panel. The result is checked on both sides: in the amplifier's log through puts(), and
// in the window's channel and labels. The handler has to be in place before connecting, because
// the synchronisation question may come up from then on.
constexpr int presetsWaitMs = 15000;
constexpr int presetsLibraryBytes = 128;

QString presetsLibraryHex()
{
    QFile file(QStringLiteral(SIM_QUEMBRA_LIBRARY));
    QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    // The text is filled up with zero bytes to the resource's fixed 128: a text of 100 bytes gets
    // 28. A file that cannot be opened gives 128 zero bytes.
    text.append(QByteArray(presetsLibraryBytes - text.size(), '\0'));
    return QString::fromLatin1(text.toHex());
}

class QuembraPresetsInTheProgram : public TarixProgramTest
{
protected:
    // This hides the base class's static function, so that one is called explicitly. The processor
    // classes are registered before SetUp creates a processor by its model name.
    static void SetUpTestSuite()
    {
        TarixProgramTest::SetUpTestSuite();
        registerQuembraProcessorClasses();
    }

    void SetUp() override
    {
        QSettings* settings = clearSettings();
        // The macro is needed because a failed ASSERT inside the called function returns only from
        // there; without it SetUp would go on with no amplifier.
        ASSERT_NO_FATAL_FAILURE(startProgramQuembra(settings, quembra));
        // The amplifier holds the demo library, is powered on and drives one "point 8"
        // on channel D.
        for (const QString& line : {QStringLiteral("store system/lib_info ") + presetsLibraryHex(),
                                    QStringLiteral("store ampli/pwron_cmd 01"),
                                    QStringLiteral("store spkr/devices 00000000000000640000000001")})
            ASSERT_TRUE(quembra->command(line)) << line.toStdString();
        // The handler returns true for a dialog it has dealt with and false for one that is not
        // its own or not ready yet.
        closeDialogs([this](QWidget* modal) {
            if (auto* synchro = qobject_cast<SynchroMessageBox*>(modal)) {
                // The message box may be seen before it is shown or has its button. Pulling takes
                // the amplifier's values into the processor, which the test relies on.
                if (!synchro->isVisible() || !synchro->pullButton())
                    return false;
                synchro->pullButton()->click();
                return true;
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || box->windowTitle() != QLatin1String("Preset Ovewrite Warning"))
                return false;
            // The text is kept because the box is gone by the time the test can check which
            // channel it warned about.
            warnings << box->text();
            // The button is found by its caption, as the box is closed by a click just as the user
            // would do it.
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QLatin1String("Apply"))
                    button->click();
            return true;
        });
        openWindow();
        Model* document = window->currentModel();
        ASSERT_TRUE(document);
        amplifier = dynamic_cast<QuembraProcessor*>(createProcessor(QStringLiteral("KVQ7126"), document));
        ASSERT_TRUE(amplifier && amplifier->networkDevice());
        ASSERT_TRUE(amplifier->networkDevice()->setDeviceFromTexts(quembraProgramUid, QStringLiteral("Delay Tower")));
        document->addProcessor(amplifier);
        trigger("actionConnect");
    }

    void TearDown() override
    {
        // The program closes first, then the manager goes, and the simulated amplifier last, so
        // that nothing is still talking to it when it ends.
        closeProgram();
        QuembraManager::deleteInstance();
        quembra.reset();
    }

    bool following() const
    {
        // The order of the terms matters: device and map are tested before they are used. The last
        // term shows that the stored speaker has arrived: bytes 64 00 in the little-endian id of
        // channel D are 100.
        QuembraDataMap* map = amplifier->dataMap();
        return amplifier->device() && amplifier->device()->isConnected() && map && map->device() == amplifier->device()
               && map->sablinkLibrary().records().size() == 4 && amplifier->deviceState() == nullptr
               && map->findParameter(QStringLiteral("spkr/devices/speaker_id_ChD"))->value().toInt() == 100;
    }

    int puts(const QString& path) const
    {
        // The pattern ends the path with " payload=", so "spkr/preset/2" does not also count a
        // write to "spkr/preset/20".
        return quembra->count(
            vospa_test::rx(QStringLiteral("^rx primary type=0 code=3 .*path=%1 payload=").arg(path)));
    }

    std::unique_ptr<vospa_test::SimAmpProcess> quembra;
    QuembraProcessor* amplifier = nullptr;
    QStringList warnings;
};

TEST_F(QuembraPresetsInTheProgram, ProcessingOpensTheWindowWhosePresetsPanelAssignsTheAmplifiersSpeaker)
{
    // The window is opened only once the amplifier's library and speaker are there, as the panel
    // takes its names from them.
    ASSERT_TRUE(runEventLoopUntil([&] { return following(); }, presetsWaitMs));
    QTreeWidgetItem* row = explorerRowOf(*window, amplifier);
    ASSERT_TRUE(row);
    const QStringList entries =
        chooseFromExplorerRow(*row, QStringLiteral("Processing"), QStringLiteral("context-menu-quembra-amplifier"));
    EXPECT_TRUE(entries.contains(QStringLiteral("Processing"))) << entries.join(", ").toStdString();
    ProcessorDialog* dialog = nullptr;
    ASSERT_TRUE(runEventLoopUntil(
        [&] { return (dialog = ProcessorDialog::openDialogFor(amplifier)) && dialog->isVisible(); }, presetsWaitMs));

    // Channel D: its speaker in view.
    dialog->selectChannel(AudioChannelInfo::input(4));
    processor_ui::PresetsWidgetQuembra* presets = dialog->presetsPanel();
    ASSERT_TRUE(presets && presets->isVisible());
    auto* name = presets->findChild<QLabel*>(QStringLiteral("labelSpeakerModel"));
    EXPECT_EQ(name->text(), QStringLiteral("point 8 Rev1"));
    // One button serves both steps: it reads "Edit" while viewing, the first click starts editing
    // and the second applies the choice.
    auto* edit = presets->findChild<QPushButton*>(QStringLiteral("pushButtonApply"));
    EXPECT_EQ(edit->text(), QStringLiteral("Edit"));
    saveShot(dialog, QStringLiteral("quembra-presets-view"));

    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(presets->isEditing());
    auto* model = presets->findChild<QComboBox*>(QStringLiteral("comboBoxSpeakerModel"));
    EXPECT_EQ(model->currentText(), QStringLiteral("point 8 Rev1"));
    // The entry is chosen by the speaker id kept as its data, so its place in the list does not
    // matter.
    model->setCurrentIndex(model->findData(200));
    QApplication::processEvents();
    saveShot(dialog, QStringLiteral("quembra-presets-edit"));
    QTest::mouseClick(edit, Qt::LeftButton);
    // The handler answers the warning while the click is still being processed, so its text is
    // already here when mouseClick returns.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("on channel D"))) << warnings.first().toStdString();

    // The amplifier gets C's speaker, then its sections; the window moves to C.
    EXPECT_TRUE(runEventLoopUntil([&] { return puts(QStringLiteral("spkr/devices")) == 1; }, presetsWaitMs));
    EXPECT_TRUE(runEventLoopUntil([&] { return puts(QStringLiteral("spkr/preset/2")) == 1; }, presetsWaitMs));
    EXPECT_EQ(dialog->currentChannel(), AudioChannelInfo::input(2));
    EXPECT_EQ(presets->channel(), AudioChannelInfo::input(2));
    // The label read at the start now shows the speaker with id 200, and the panel is back to
    // viewing.
    EXPECT_EQ(name->text(), QStringLiteral("Bi 12 Rev1"));
    EXPECT_FALSE(presets->isEditing());
    saveShot(dialog, QStringLiteral("quembra-presets-applied"));
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

} // namespace
