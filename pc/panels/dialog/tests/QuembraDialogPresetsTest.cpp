// The presets panel in a Quembra amplifier's processor window: on the main page, on
// the selected channel, moving the window to the channel an assignment went to, and
// refilled when the amplifier comes or changes.
#include "panels/dialog/ProcessorDialog.h"
#include "panels/quembra/tests/PresetsPanelFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zok::presets_test {
namespace {

// The tests work the presets panel through its real child widgets, found by object name, inside a
// ProcessorDialog built on the fixture's amplifier. One follows an assignment from the panel to
// the speaker parameter and back to the window's selected channel. The other sends the window
// device notices and counts the entries of the model list, which is refilled outside an edit and
// left alone during one.
class QuembraDialogPresets : public PresetsPanelFixture
{
protected:
    static QStringList items(QComboBox* combo)
    {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
};

TEST_F(QuembraDialogPresets, ThePanelFollowsTheSelectedChannelAndMovesTheWindowToItsTarget)
{
    ProcessorDialog dialog(nullptr, amplifier);
    processor_ui::PresetsWidgetQuembra* presets = dialog.presetsPanel();
    ASSERT_TRUE(presets);
    QWidget* mainPage = dialog.findChild<QWidget*>(QStringLiteral("widgetTopRight"));
    ASSERT_TRUE(mainPage);
    EXPECT_TRUE(mainPage->isAncestorOf(presets)) << "the panel sits on the Main/EQ page";

    dialog.selectChannel(AudioChannelInfo::input(4));
    // The window was asked for the fourth input, counted from one; the panel reports the same
    // channel D counted from zero.
    EXPECT_EQ(presets->channel(), AudioChannelInfo::input(3));
    QTest::mouseClick(presets->findChild<QPushButton*>(QStringLiteral("pushButtonApply")), Qt::LeftButton);
    auto* model = presets->findChild<QComboBox*>(QStringLiteral("comboBoxSpeakerModel"));
    // The model is looked up by the id stored with its entry, so the test doesn't depend on the
    // order or wording of the list.
    model->setCurrentIndex(model->findData(200));
    // The answerer has to be in place before the click that applies the choice, because the click
    // is handled before mouseClick() returns.
    PresetsBoxAnswerer boxes(QStringLiteral("Apply"));
    QTest::mouseClick(presets->findChild<QPushButton*>(QStringLiteral("pushButtonApply")), Qt::LeftButton);
    // The speaker goes to input C although D was selected; this is what makes the window move.
    EXPECT_EQ(speakerId(2)->value().toInt(), 200);
    EXPECT_EQ(dialog.currentChannel(), AudioChannelInfo::input(2)) << "the window shows C";
    EXPECT_EQ(presets->channel(), AudioChannelInfo::input(2));
    EXPECT_EQ(presets->findChild<QLabel*>(QStringLiteral("labelSpeakerModel"))->text(), QStringLiteral("Bi 12 Rev1"));
}

TEST_F(QuembraDialogPresets, TheManagersNoticeRefillsTheModelsOutsideEditing)
{
    ProcessorDialog dialog(nullptr, amplifier);
    processor_ui::PresetsWidgetQuembra* presets = dialog.presetsPanel();
    auto* model = presets->findChild<QComboBox*>(QStringLiteral("comboBoxSpeakerModel"));
    // Counts are taken relative to this one, so the test doesn't depend on how many models the
    // fixture provides.
    const int before = model->count();
    map().sablinkLibrary().addRecord(std::make_unique<QuembraSablinkRecord>(QStringLiteral("Late"), 800, 1, 1));
    // The device is null in all three notices, so the refill must not depend on which device they
    // name.
    dialog.deviceChanged(static_cast<QuembraDevice*>(nullptr));
    EXPECT_EQ(model->count(), before + 1);
    EXPECT_TRUE(items(model).contains(QStringLiteral("Late Rev1*")));

    presets->beginEdit();
    map().sablinkLibrary().addRecord(std::make_unique<QuembraSablinkRecord>(QStringLiteral("Later"), 900, 1, 1));
    dialog.deviceAdded(static_cast<QuembraDevice*>(nullptr));
    EXPECT_TRUE(presets->isEditing()) << "an edit in progress is left alone";
    // The library now holds two more records than at the start, but the list still shows one.
    EXPECT_EQ(model->count(), before + 1);
    presets->onEditCancelled();
    dialog.deviceRemoved(static_cast<QuembraDevice*>(nullptr));
    // With the edit over, the record that was held back during it appears as well.
    EXPECT_EQ(model->count(), before + 2);
}

} // namespace
} // namespace zok::presets_test
