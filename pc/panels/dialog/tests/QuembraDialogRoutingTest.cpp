// The signal routing panel on a Quembra processor window's main page and the
// window's input selection.
#include "panels/dialog/ProcessorDialog.h"
#include "panels/quembra/ProcessorInputDialogQuembra.h"
#include "panels/quembra/SignalRoutingDiagram.h"
#include "panels/quembra/SignalRoutingWidgetQuembra.h"
#include "panels/quembra/tests/QuembraPanelsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace {

using namespace zok;
using zok::quembra_panels_test::QuembraPanels;

// The tests read the routing panel that the window embeds and the modal dialog it opens for input
// selection. The fixture's build() comes first, because the member() calls write parameters of the
// amplifier it provides. The diagram follows the window's selected input and ignores outputs.
class QuembraDialogRouting : public QuembraPanels
{
protected:
    void SetUp() override
    {
        build();
        member(QStringLiteral("spkr/devices/speaker_id_ChA")).setValue(7);
    }
};

TEST_F(QuembraDialogRouting, TheMainPageShowsTheCompactDiagramOfTheSelectedChannel)
{
    // Parameter paths count channels from zero, so this sets input C, the channel selected below;
    // it is set before the window is built.
    member(QStringLiteral("ampli/2/bkp_sett/mode")).setValue(4);
    ProcessorDialog dialog(nullptr, amplifier);
    processor_ui::SignalRoutingWidgetQuembra* panel = dialog.quembraRoutingPanel();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(dialog.isAncestorOf(panel));
    processor_ui::SignalRoutingDiagram* diagram = panel->routingDiagram();
    ASSERT_TRUE(diagram);
    EXPECT_FALSE(diagram->isLarge());
    dialog.selectChannel(AudioChannelInfo(AudioChannelInfo::Input, 3));
    EXPECT_EQ(diagram->currentChannel(), AudioChannelInfo::input(2));
    EXPECT_EQ(diagram->aux().label, QStringLiteral("AES"));
    EXPECT_EQ(diagram->dsp().label, QStringLiteral("DSP C"));
    // An output keeps the last input's drawing.
    dialog.selectChannel(AudioChannelInfo(AudioChannelInfo::Output, 1));
    EXPECT_EQ(diagram->currentChannel(), AudioChannelInfo::input(2));
}

TEST_F(QuembraDialogRouting, TheInputSelectionOpensModallyWithNoRows)
{
    ProcessorDialog dialog(nullptr, amplifier);
    QString shown;
    // showInputDialog() doesn't return until the dialog is closed, so the check is queued
    // beforehand and runs in the dialog's own event loop. The captured locals are still alive
    // then, because this function is waiting in that call.
    QTimer::singleShot(0, [&] {
        auto* input = qobject_cast<processor_ui::ProcessorInputDialogQuembra*>(QApplication::activeModalWidget());
        if (input) {
            // The text is copied out before close(), since closing deletes the dialog and its
            // label.
            shown = qobject_cast<QLabel*>(input->widgetAt(1, 1))->text();
            input->close();
        }
    });
    dialog.showInputDialog();
    // An empty string here would mean that no input dialog was active when the timer fired.
    EXPECT_EQ(shown, QStringLiteral("Move along."));
    EXPECT_EQ(dialog.findChild<processor_ui::ProcessorInputDialogQuembra*>(), nullptr) << "deleted on close";
}

} // namespace
