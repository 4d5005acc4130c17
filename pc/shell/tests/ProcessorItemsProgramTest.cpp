// The network view's processor items in the running program, each bound to the
// simulated amplifier of its family: the titles, band colours and live bars, the
// Quembra power indicator, and the control window that "Edit" and a double click on
// a meter open.
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/quembra/QuembraProcessor.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkProcessorButtons.h"
#include "panels/dialog/ProcessorDialog.h"
#include "shell/tests/ProcessorItemsProgramFixture.h"
#include "testing/ShotFolder.h"

#include <QGraphicsView>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace zok;
using namespace zok::testing;

TEST_F(ProcessorItemsInTheProgram, EachItemShowsItsAmplifierInItsBandWithLiveBars)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return allAttached(); }, itemWaitMs)) << states().toStdString();
    NetworkProcessor* tovraItem = itemOf(processors[0]);
    NetworkProcessor* quembraItem = itemOf(processors[1]);
    NetworkProcessor* haverstrandItem = itemOf(processors[2]);

    // "model: device name", with the names the amplifiers gave.
    const QStringList titles{QStringLiteral("KVQ7120: Demo"), QStringLiteral("KVQ7126: Delay Tower"),
                             QStringLiteral("KVQ7113: Stage left")};
    for (std::size_t i = 0; i < processors.size(); ++i) {
        const NetworkProcessor* item = itemOf(processors[i]);
        EXPECT_TRUE(runEventLoopUntil([&] { return item->titleItem()->toPlainText() == titles[int(i)]; }, itemWaitMs))
            << item->titleItem()->toPlainText().toStdString();
        EXPECT_EQ(item->meterBank()->meters().size(), 8u) << titles[int(i)].toStdString();
    }
    EXPECT_EQ(haverstrandItem->titleBand(), QColor(25, 166, 114, 96));
    EXPECT_TRUE(tovraItem->titleBand().isValid());
    EXPECT_TRUE(quembraItem->titleBand().isValid());
    EXPECT_NE(tovraItem->titleBand(), quembraItem->titleBand());

    // The Tarix amplifier's levels as it sends them.
    const std::vector<NetworkLabelledMeter*>& tovraMeters = tovraItem->meterBank()->meters();
    ASSERT_TRUE(tarix->command(
        QStringLiteral("set 0 %1 %2 %3").arg(input1Level).arg(tarixLevelMethod).arg(tarixLevelHex(-3))));
    ASSERT_TRUE(tarix->command(
        QStringLiteral("set 0 %1 %2 %3").arg(output2Level).arg(tarixLevelMethod).arg(tarixLevelHex(-10))));
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return tovraMeters[0]->bar()->level() == -3 && tovraMeters[5]->bar()->level() == -10; }, itemWaitMs));

    // The Haverstrand amplifier's zone and output levels change with every frame it sends.
    const NetAudioMeter* zoneA = haverstrandItem->meterBank()->findMeter(AudioChannelInfo::input(0))->bar();
    const NetAudioMeter* output1 = haverstrandItem->meterBank()->findMeter(AudioChannelInfo::output(0))->bar();
    const double zoneBefore = zoneA->level();
    const double outputBefore = output1->level();
    EXPECT_TRUE(runEventLoopUntil(
        [&] { return zoneA->level() != zoneBefore && output1->level() != outputBefore; }, itemWaitMs))
        << zoneA->level() << " " << output1->level();

    // The Quembra amplifier's input bars show the input each channel routes, its
    // output bars the output levels.
    const std::array<QuembraChannelLevels, 4> quembraLevels{{{-4.0f, -13.0f, quembraMainInput, -2.0f},
                                                              {-14.0f, -6.5f, quembraBackupInput, -9.0f},
                                                              {-8.0f, -12.0f, quembraMainInput, -5.5f},
                                                              {-11.0f, -3.0f, quembraBackupInput, -7.0f}}};
    ASSERT_TRUE(quembra->command(QStringLiteral("store status/ampli/base ") + quembraStatusHex(quembraLevels)));
    const std::vector<NetworkLabelledMeter*>& quembraMeters = quembraItem->meterBank()->meters();
    const auto quembraBarsShow = [&](const std::array<QuembraChannelLevels, 4>& levels) {
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const QuembraChannelLevels& channel = levels[k];
            const float input = channel.routed == quembraBackupInput ? channel.backup : channel.main;
            if (quembraMeters[k]->bar()->level() != input || quembraMeters[k + 4]->bar()->level() != channel.output)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(runEventLoopUntil([&] { return quembraBarsShow(quembraLevels); }, itemWaitMs))
        << quembraMeters[0]->bar()->level() << " " << quembraMeters[1]->bar()->level() << " "
        << quembraMeters[4]->bar()->level();
    // The channels switched to their other input.
    std::array<QuembraChannelLevels, 4> switched = quembraLevels;
    for (QuembraChannelLevels& channel : switched)
        channel.routed = channel.routed == quembraMainInput ? quembraBackupInput : quembraMainInput;
    ASSERT_TRUE(quembra->command(QStringLiteral("store status/ampli/base ") + quembraStatusHex(switched)));
    EXPECT_TRUE(runEventLoopUntil([&] { return quembraBarsShow(switched); }, itemWaitMs))
        << quembraMeters[0]->bar()->level() << " " << quembraMeters[1]->bar()->level();

    // The Quembra amplifier switched on and off from its own side.
    ProcessorPowerButton* power = quembraItem->powerButton();
    ASSERT_TRUE(power);
    ASSERT_TRUE(runEventLoopUntil([&] { return power->isVisible() && power->connected(); }, itemWaitMs));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/pwron_cmd 01")));
    EXPECT_TRUE(runEventLoopUntil([&] { return power->on(); }, itemWaitMs));
    EXPECT_EQ(power->discColour(), QColor(145, 210, 145));
    saveShot(window.get(), QStringLiteral("network-view-processor-items"));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/pwron_cmd 00")));
    EXPECT_TRUE(runEventLoopUntil([&] { return !power->on(); }, itemWaitMs));
    EXPECT_EQ(power->discColour(), QColor(210, 145, 145));
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

TEST_F(ProcessorItemsInTheProgram, EditAndADoubleClickOnAnOutputOpenTheControlWindow)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return allAttached(); }, itemWaitMs)) << states().toStdString();
    QWidget* viewport = window->networkView()->graphicsView()->viewport();
    for (Processor* processor : processors) {
        SCOPED_TRACE(processor->productName().toStdString());
        NetworkProcessor* item = itemOf(processor);
        ASSERT_TRUE(item && item->editButton());
        const QRectF edit = item->editButton()->boundingRect();
        // Past the last double click, so this click is one of its own.
        runEventLoopFor(QApplication::doubleClickInterval() + 100);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, shown(item->editButton(), edit.center()));
        ProcessorDialog* dialog = nullptr;
        ASSERT_TRUE(runEventLoopUntil([&] { return (dialog = windowOf(processor)) != nullptr; }, itemWaitMs))
            << openWindows().toStdString();
        dialog->close();
        QApplication::processEvents();

        // Output meter 2 opens the window on output 2; a Quembra output on the input
        // that feeds it.
        NetworkLabelledMeter* output2 = item->meterBank()->findMeter(AudioChannelInfo::output(1));
        ASSERT_TRUE(output2 && output2->isVisible());
        // A double click as the view sees one: a click, then the second press and its
        // release, which QTest leaves out.
        const QPoint bar = shown(output2->bar(), output2->bar()->barRect().center());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, bar);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, bar);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, bar);
        ASSERT_TRUE(runEventLoopUntil([&] { return (dialog = windowOf(processor)) != nullptr; }, itemWaitMs));
        const AudioChannelInfo expected =
            processor->isQuembra() ? AudioChannelInfo::input(1) : AudioChannelInfo::output(1);
        EXPECT_EQ(dialog->currentChannel().kind(), expected.kind());
        EXPECT_EQ(dialog->currentChannel().index(), expected.index());
        dialog->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

// Each item leaves the devices' and managers' listener lists as its processor goes,
// while the amplifiers go on sending levels and notices.
TEST_F(ProcessorItemsInTheProgram, RemovingTheAttachedProcessorsLeavesNothingListening)
{
    ASSERT_TRUE(runEventLoopUntil([&] { return allAttached(); }, itemWaitMs)) << states().toStdString();
    for (Processor* processor : processors) {
        SCOPED_TRACE(processor->productName().toStdString());
        window->removeProcessor(processor);
        QApplication::processEvents();
        EXPECT_EQ(itemOf(processor), nullptr);
    }
    processors.clear();
    ASSERT_TRUE(tarix->command(
        QStringLiteral("set 0 %1 %2 %3").arg(input1Level).arg(tarixLevelMethod).arg(tarixLevelHex(-6))));
    ASSERT_TRUE(quembra->command(QStringLiteral("store ampli/pwron_cmd 01")));
    runEventLoopFor(1000);
    EXPECT_TRUE(window->currentModel()->processors().processors().empty());
    EXPECT_TRUE(dialogTitles.isEmpty()) << dialogTitles.join(", ").toStdString();
}

} // namespace
