#include "panels/dialog/ProcessorDialog.h"

#include "core/WorkspaceSettings.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/OnlineDevice.h"
#include "panels/AudioLabelledMeter.h"
#include "panels/AudioMeterBank.h"
#include "panels/AudioMeterWidget.h"
#include "panels/ChannelLinkWidget.h"
#include "panels/ProcessorMetersTitleBar.h"
#include "panels/ProcessorStatusItem.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zok {

namespace {

std::vector<ProcessorDialog*>& dialogList()
{
    static std::vector<ProcessorDialog*> dialogs;
    return dialogs;
}

bool hideWarningsSwitch = false;

constexpr int windowMinimumWidth = 1024;
constexpr int windowMinimumHeight = 640;
constexpr int channelLinkMaximumWidth = 190;

} // namespace

ProcessorDialog::ProcessorDialog(QWidget* parent, Processor* processorNode) : QDialog(parent), processor(processorNode)
{
    setObjectName(QStringLiteral("ProcessorDialog"));
    setMinimumSize(dpiScaleRounded(windowMinimumWidth), dpiScaleRounded(windowMinimumHeight));
    auto* layout = new QVBoxLayout(this);
    tabBar = new QTabBar(this);
    tabBar->setObjectName(QStringLiteral("tabBar"));
    tabBar->addTab(tr("Main"));
    layout->addWidget(tabBar);
    channelLabel = new QLabel(this);
    channelLabel->setObjectName(QStringLiteral("labelChannel"));
    layout->addWidget(channelLabel);
    if (auto* tovra = dynamic_cast<TovraProcessor*>(processorNode)) {
        buildTovraEqualizers(tovra);
    } else if ((channelLink = processor_ui::createChannelLinkWidget(processorNode))) {
        channelLink->setMaximumWidth(dpiScaleRounded(channelLinkMaximumWidth));
        inputControlsArea = fillControlArea("scrollControls4", "widgetControls4", {channelLink}, this);
        layout->addWidget(inputControlsArea, 1);
    } else {
        layout->addStretch(1);
    }
    buildMeters();
    if (processor) {
        setWindowTitle(processor->displayTitle());
        processor->addListener(this);
    }
    showChannel();
}

ProcessorDialog::~ProcessorDialog()
{
    if (meteredDevice)
        meteredDevice->subscribeToMeters(false, this);
    if (processor) {
        processor->removeListener(this);
        processor->removeParamListener(this);
    }
    auto& dialogs = dialogList();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

const std::vector<ProcessorDialog*>& ProcessorDialog::openDialogs() { return dialogList(); }

void ProcessorDialog::addOpenDialog(ProcessorDialog* dialog)
{
    auto& dialogs = dialogList();
    if (dialog && std::find(dialogs.begin(), dialogs.end(), dialog) == dialogs.end())
        dialogs.push_back(dialog);
}

ProcessorDialog* ProcessorDialog::openDialogFor(const Processor* processor)
{
    for (ProcessorDialog* dialog : dialogList())
        if (processor && dialog->processor == processor)
            return dialog;
    return nullptr;
}

void ProcessorDialog::setHideWarnings(bool hide)
{
    hideWarningsSwitch = hide;
    for (ProcessorDialog* dialog : dialogList())
        dialog->setWarningsHidden(hide);
}

bool ProcessorDialog::hideWarningsState() { return hideWarningsSwitch; }

bool ProcessorDialog::warningsHidden() const
{
    return titleBar && titleBar->statusLight()->hidesWarnings();
}

void ProcessorDialog::setWarningsHidden(bool hide)
{
    if (titleBar)
        titleBar->statusLight()->setHideWarnings(hide);
}

void ProcessorDialog::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!processor)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed && notice.source && processor->hasAncestor(notice.source)) {
        processor->removeListener(this);
        processor->removeParamListener(this);
        if (meteredDevice)
            meteredDevice->subscribeToMeters(false, this);
        meteredDevice = nullptr;
        processor = nullptr;
        // Gone from the list at once: the next edit of a processor must not find it.
        auto& dialogs = dialogList();
        dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
        close();
        deleteLater();
        return;
    }
    setWindowTitle(processor->displayTitle());
}

void ProcessorDialog::selectChannel(AudioChannelInfo channel)
{
    if (channelLink && channel.isInput())
        channelLink->setChannel(channel);
    if (channel.isInput())
        selectInputChannel(channel.index());
    else if (channel.isOutput())
        selectOutputChannel(channel.index());
    selectedChannel = channel;
    if (bank)
        if (auto* meter = static_cast<AudioLabelledMeter*>(bank->meterForChannel(channel.bits)))
            if (!meter->meter()->isSelected())
                bank->selectMeter(meter);
    showChannel();
}

void ProcessorDialog::showChannel()
{
    if (selectedChannel.index() < 0) {
        channelLabel->setText(tr("No channel selected"));
        return;
    }
    const QString kind = selectedChannel.kind() == AudioChannelInfo::Output ? tr("Output") : tr("Input");
    channelLabel->setText(tr("%1 %2").arg(kind).arg(selectedChannel.index() + 1));
}

} // namespace zok
