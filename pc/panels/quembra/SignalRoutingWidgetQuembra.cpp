/*
 * Builds a bold heading over a routing diagram and keeps both on one channel of one processor.
 * Channel changes, by key or by value, end in the typed setChannel, which stores the channel and
 * passes it to the diagram. The panel listens to the processor only to learn of its removal, then
 * unsubscribes and tells the diagram to let go. Without a processor the constructor stops early
 * and the diagram stays null, so later calls check for it.
 */
#include "panels/quembra/SignalRoutingWidgetQuembra.h"

#include "core/WorkspaceSettings.h"
#include "devices/quembra/QuembraProcessor.h"
#include "panels/quembra/SignalRoutingDiagram.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zok::processor_ui {

namespace {

constexpr int routingPanelHeadingPoints = 10;
constexpr int routingPanelSpacing = 3;
constexpr double routingPanelMaximumWidth = 190.0;

} // namespace

SignalRoutingWidgetQuembra::SignalRoutingWidgetQuembra(QuembraProcessor* quembra, QWidget* parent)
    : SignalRoutingWidget(parent)
{
    if (!quembra)
        return;
    processor = quembra;
    processor->addListener(this);

    auto* heading = new QLabel(tr("Signal Routing"), this);
    heading->setObjectName(QStringLiteral("signalRoutingHeading"));
    heading->setBackgroundRole(QPalette::Window);
    heading->setForegroundRole(QPalette::WindowText);
    QFont headingFont = heading->font();
    headingFont.setPointSize(routingPanelHeadingPoints);
    headingFont.setWeight(QFont::Bold);
    heading->setFont(headingFont);

    diagram = new SignalRoutingDiagram(quembra, channel, false, false);
    diagram->setObjectName(QStringLiteral("signalRoutingDiagram"));
    diagram->setBackgroundRole(QPalette::Window);
    diagram->setForegroundRole(QPalette::WindowText);

    auto* column = new QVBoxLayout;
    column->setSpacing(routingPanelSpacing);
    column->addWidget(heading);
    column->addWidget(diagram);
    // The heading gets this panel as parent directly; the diagram has none until setLayout gives
    // it one.
    setLayout(column);
    setMaximumWidth(dpiScaleRounded(routingPanelMaximumWidth));
}

SignalRoutingWidgetQuembra::~SignalRoutingWidgetQuembra()
{
    if (processor)
        processor->removeListener(this);
}

QuembraProcessor* SignalRoutingWidgetQuembra::boundProcessor() const
{
    return processor;
}

void SignalRoutingWidgetQuembra::setChannel(AudioChannelInfo shown)
{
    channel = shown;
    if (diagram)
        diagram->setChannel(shown);
}

void SignalRoutingWidgetQuembra::setChannel(int key)
{
    AudioChannelInfo shown;
    // The key is taken as the raw bits of the channel, not as an index.
    shown.bits = uint32_t(key);
    setChannel(shown);
}

void SignalRoutingWidgetQuembra::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (notice.kind != node::BaseNode::Notice::Removed || !processor || notice.source != processor.data())
        return;
    // Unsubscribing needs the pointer, so it comes before the reset. The destructor then finds
    // null and does not unsubscribe a second time.
    processor->removeListener(this);
    processor = nullptr;
    if (diagram)
        diagram->dropProcessor();
}

} // namespace zok::processor_ui
