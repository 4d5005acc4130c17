/*
 * Checks which control panels a processor window shows for the selected channel, and which channel
 * each panel then edits. Selecting an output shows the scroll area with the limiter and amplifier
 * panels, selecting an input shows the one with the routing panel, and the panels of the hidden
 * side let go of their channel. A second product shows that a window can lack the amplifier panel
 * and still have a limiter.
 */
#include "panels/dialog/ProcessorDialog.h"

#include "panels/AmpWidgetTovra.h"
#include "panels/LimiterWidgetTovra.h"
#include "panels/SignalRoutingWidget.h"
#include "panels/tests/TovraPanelsFixture.h"
#include "testing/ShotFolder.h"

#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

using namespace zok;

class TovraDialogPanels : public zok::testing::TovraPanelProducts
{
};

TEST_F(TovraDialogPanels, TheSelectedChannelsKindShowsItsPanelsOnThatChannel)
{
    TovraProcessor amplifier(nullptr, QStringLiteral("KVQ7116"));
    ProcessorDialog dialog(nullptr, &amplifier);
    dialog.show();
    auto* outputControls = dialog.findChild<QScrollArea*>("scrollControls3");
    auto* inputControls = dialog.findChild<QScrollArea*>("scrollControls4");
    ASSERT_TRUE(outputControls && inputControls);
    ASSERT_TRUE(dialog.ampPanel() && dialog.limiterPanel() && dialog.signalRoutingPanel());
    EXPECT_TRUE(outputControls->isAncestorOf(dialog.ampPanel()));
    EXPECT_TRUE(outputControls->isAncestorOf(dialog.limiterPanel()));
    EXPECT_TRUE(inputControls->isAncestorOf(dialog.signalRoutingPanel()));
    EXPECT_LT(dialog.limiterPanel()->y(), dialog.ampPanel()->y()) << "the limiter above the amplifier";

    dialog.selectChannel(AudioChannelInfo::output(2));
    EXPECT_TRUE(outputControls->isVisible());
    EXPECT_FALSE(inputControls->isVisible());
    // Channel numbers count from 1 here and data indexes from 0, so output(2) is index 1 and
    // output(4) further down is index 3.
    EXPECT_EQ(dialog.ampPanel()->currentDataIndex(), 1);
    EXPECT_EQ(dialog.limiterPanel()->currentDataIndex(), 1);
    EXPECT_TRUE(dialog.ampPanel()->isVisible());
    saveShot(&dialog, QStringLiteral("processor-dialog-tovra-output"));

    dialog.selectChannel(AudioChannelInfo::input(1));
    EXPECT_FALSE(outputControls->isVisible());
    EXPECT_TRUE(inputControls->isVisible());
    EXPECT_EQ(dialog.signalRoutingPanel()->currentDataIndex(), 0);
    // An index of -1 means the panel is on no channel, so a hidden panel does not keep the output
    // selected earlier.
    EXPECT_EQ(dialog.ampPanel()->currentDataIndex(), -1) << "released from the output";
    EXPECT_EQ(dialog.limiterPanel()->currentDataIndex(), -1);
    dialog.selectChannel(AudioChannelInfo::output(4));
    EXPECT_EQ(dialog.signalRoutingPanel()->currentDataIndex(), -1);
    EXPECT_EQ(dialog.ampPanel()->currentDataIndex(), 3);

    TovraProcessor processor(nullptr, QStringLiteral("KV72"));
    // This window is not shown: whether a panel exists and which area holds it is settled by
    // construction alone.
    ProcessorDialog kv72(nullptr, &processor);
    EXPECT_EQ(kv72.ampPanel(), nullptr);
    ASSERT_TRUE(kv72.limiterPanel());
    EXPECT_TRUE(kv72.findChild<QScrollArea*>("scrollControls3")->isAncestorOf(kv72.limiterPanel()));
}

} // namespace
