// The main page's routing panel and the Quembra input selection.
#include "panels/quembra/ProcessorInputDialogQuembra.h"
#include "panels/quembra/SRItems.h"
#include "panels/quembra/SignalRoutingDiagram.h"
#include "panels/quembra/SignalRoutingWidgetQuembra.h"

#include "QuembraPanelsFixture.h"
#include "core/WorkspaceSettings.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace zok {
namespace {

using namespace processor_ui;
using quembra_panels_test::QuembraPanels;

using SignalRoutingPanelQuembra = QuembraPanels;

// Drives the Quembra routing panel and the input selection dialog directly, without showing a main
// page. Each test calls build() first, which provides the amplifier, then sets parameters through
// member() and reads back what the diagram or dialog reports. The panel only hosts the diagram and
// passes the channel on to it, so most checks look at the diagram. The tests also cover a null
// amplifier and one that is deleted while a panel still displays it.
TEST_F(SignalRoutingPanelQuembra, HeadingOverTheCompactDiagramOfTheChannel)
{
    build();
    QWidget page;
    SignalRoutingWidgetQuembra panel(amplifier, &page);
    auto* heading = panel.findChild<QLabel*>(QStringLiteral("signalRoutingHeading"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), QStringLiteral("Signal Routing"));
    EXPECT_EQ(heading->font().pointSize(), 10);
    EXPECT_EQ(heading->font().weight(), QFont::Bold);
    ASSERT_TRUE(panel.routingDiagram());
    EXPECT_FALSE(panel.routingDiagram()->isLarge());
    EXPECT_EQ(panel.routingDiagram()->parentWidget(), &panel);
    EXPECT_EQ(panel.maximumWidth(), dpiScaleRounded(190));
    EXPECT_EQ(panel.routingDiagram()->currentChannel(), AudioChannelInfo::input(0));

    // The index in the path counts from zero, so ampli/2 belongs to input(2), which the diagram
    // labels DSP C.
    member("ampli/2/bkp_sett/mode").setValue(1);
    panel.setChannel(AudioChannelInfo::input(2));
    EXPECT_EQ(panel.routingDiagram()->backupModeValue(), 1);
    EXPECT_EQ(panel.routingDiagram()->dsp().label, QStringLiteral("DSP C"));
    // The channel can also be given as the packed integer of its bits and must select the same
    // channel as the typed overload.
    panel.setChannel(int(AudioChannelInfo::input(3).bits));
    EXPECT_EQ(panel.currentChannel(), AudioChannelInfo::input(3));

    // With a null amplifier the panel creates neither heading nor diagram, so a caller must expect
    // routingDiagram() to be null.
    SignalRoutingWidgetQuembra empty(nullptr, &page);
    EXPECT_EQ(empty.routingDiagram(), nullptr);
    EXPECT_EQ(empty.findChild<QLabel*>(), nullptr);
    empty.setChannel(AudioChannelInfo::input(1));
}

TEST_F(SignalRoutingPanelQuembra, ARemovedProcessorLeavesTheLastTextsAndNoParameterTouched)
{
    build();
    member("ampli/routing_mtx/main_input_ChA").setValue(2);
    // Routing value 2 counts from zero while the names count from one: value 2 is shown as A3 and
    // takes the name of analog_input#3.
    member("ampli/dev_labels/analog_input#3_name").setValue(QStringLiteral("Lectern"));
    member("ampli/0/bkp_sett/mode").setValue(3);
    auto panel = std::make_unique<SignalRoutingWidgetQuembra>(amplifier, nullptr);
    SignalRoutingDiagram* diagram = panel->routingDiagram();
    panel->resize(190, 240);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    EXPECT_EQ(diagram->mainHeading()->subtitleText(), QStringLiteral("A3 - Lectern"));

    // Removing it from the document deletes it; the notice comes first.
    document.processors().remove(amplifier);
    amplifier = nullptr;
    EXPECT_EQ(panel->boundProcessor(), nullptr);
    EXPECT_EQ(diagram->boundProcessor(), nullptr);
    // The removal only schedules the diagram's adjustment. Waiting for it proves that the delayed
    // pass copes with having no processor and keeps the old texts.
    EXPECT_TRUE(diagram->isAdjustPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !diagram->isAdjustPending(); }, 2000));
    EXPECT_EQ(diagram->mainHeading()->subtitleText(), QStringLiteral("A3 - Lectern"));
    EXPECT_EQ(diagram->aux().label, QStringLiteral("Pilot"));
    EXPECT_EQ(diagram->dsp().label, QStringLiteral("DSP A"));
    // Nothing is bound any more: a channel change, a repaint and the end read nothing.
    panel->setChannel(AudioChannelInfo::input(1));
    diagram->refresh();
    // An explicit refresh, unlike the delayed adjustment, does replace the last text, here with a
    // placeholder.
    EXPECT_EQ(diagram->main().label, QStringLiteral("--"));
    EXPECT_FALSE(panel->grab().isNull());
    panel.reset();
}

TEST_F(SignalRoutingPanelQuembra, InputSelectionShowsTwoLinesAndNoRows)
{
    build();
    QWidget owner;
    // The dialog must be on the heap because closing it deletes it. The QPointer turns null at
    // that moment, which the last check relies on.
    QPointer<ProcessorInputDialogQuembra> dialog = new ProcessorInputDialogQuembra(amplifier, &owner);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Input Selection"));
    EXPECT_FALSE(dialog->isBuilding());
    auto* first = qobject_cast<QLabel*>(dialog->widgetAt(0, 1));
    auto* second = qobject_cast<QLabel*>(dialog->widgetAt(1, 1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->text(), QStringLiteral("Nothing to see here."));
    EXPECT_EQ(second->text(), QStringLiteral("Move along."));
    EXPECT_EQ(dialog->inputCount(), 0);
    EXPECT_FALSE(dialog->isDanteInput(1));
    EXPECT_FALSE(dialog->setChannelParam(1, 1, QVariant(3)));
    // The answer is the same 1 for both channels, so it says nothing about a real source.
    EXPECT_EQ(dialog->inputSource(0), 1);
    EXPECT_EQ(dialog->inputSource(5), 1);
    EXPECT_EQ(dialog->danteConnectionWidget(1), nullptr);
    EXPECT_EQ(dialog->sourceCombo(1), nullptr);
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    dialog->show();
    dialog->close();
    // Closing only posts the deletion, and no event loop runs here to carry it out, so it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
} // namespace zok
