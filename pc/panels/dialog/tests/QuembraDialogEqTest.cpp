// The EQ page on a Quembra processor window's "Main/EQ" tab: shown for the selected
// input, tied to the curve, its Enable and Disable buttons switching every band, and
// the window outliving its processor without touching what went with it.
#include "assistant/EqualizerView.h"
#include "assistant/services/EQData.h"
#include "panels/dialog/ProcessorDialog.h"
#include "panels/quembra/EQWidgetQuembra.h"
#include "panels/quembra/tests/QuembraPanelsFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace zok;
using zok::quembra_panels_test::QuembraPanels;

class QuembraDialogEq : public QuembraPanels
{
protected:
    void SetUp() override
    {
        build();
        // A channel without a speaker model keeps its EQ switched off.
        member(QStringLiteral("spkr/devices/speaker_id_ChA")).setValue(7);
    }
};

TEST_F(QuembraDialogEq, TheInputPageShowsChannelAAndSwitchesAllItsBands)
{
    ProcessorDialog dialog(nullptr, amplifier);
    auto* page = qobject_cast<processor_ui::EQWidgetInputQuembra*>(dialog.inputEqualizer());
    ASSERT_TRUE(page);
    dialog.selectChannel(AudioChannelInfo(AudioChannelInfo::Input, 1));
    ASSERT_TRUE(page->channel());
    EXPECT_EQ(page->currentChannelKey(), AudioChannelInfo::input(0));
    EXPECT_EQ(page->comboSelectFilter->itemText(0), QStringLiteral("EQ 1"));
    EXPECT_TRUE(page->btnEnableAllEQ->isVisibleTo(page));
    EXPECT_EQ(page->btnFlattenChannelEQ->text(), QStringLiteral("Flatten"));

    EQData* data = amplifier->channelEQ(AudioChannelInfo::input(0));
    ASSERT_TRUE(data);
    page->btnDisableAllEQ->click();
    for (int band = 0; band < data->peqBandCount(); ++band)
        EXPECT_FALSE(data->isPEQEnabled(band)) << band;
    EXPECT_EQ(member(QStringLiteral("spkr/0/user_eq/peq2_enable")).value().toUInt(), 0u);
    EXPECT_EQ(member(QStringLiteral("spkr/1/user_eq/peq2_enable")).value().toUInt(), 1u) << "channel B keeps its bands";
    page->btnEnableAllEQ->click();
    for (int band = 0; band < data->peqBandCount(); ++band)
        EXPECT_TRUE(data->isPEQEnabled(band)) << band;

    // The page and the curve follow each other's band.
    auto* view = dialog.findChild<EqualizerView*>(QStringLiteral("eqView"));
    ASSERT_TRUE(view);
    QSignalSpy current(page, &processor_ui::EQWidget::currentFilterChanged);
    page->setCurrentFilter(2);
    ASSERT_EQ(current.count(), 1);
    emit view->selectedFilterChanged(current.at(0).at(0).toInt() - 1);
    EXPECT_EQ(page->channel()->currentFilterIndex(), 1);
}

TEST_F(QuembraDialogEq, RemovingTheProcessorLeavesTheOpenWindowHarmless)
{
    QPointer<ProcessorDialog> dialog = new ProcessorDialog(nullptr, amplifier);
    dialog->selectChannel(AudioChannelInfo(AudioChannelInfo::Input, 1));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QPointer<processor_ui::EQWidget> page = dialog->inputEqualizer();
    document.processors().remove(amplifier);
    amplifier = nullptr;
    // Whatever is left reads and writes nothing that went with the processor.
    if (page) {
        page->setCurrentFilter(1);
        page->btnDisableAllEQ->click();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog) << "the window of a removed processor goes";
    delete dialog;
}

} // namespace
