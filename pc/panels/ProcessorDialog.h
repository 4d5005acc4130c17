#pragma once

#include "core/BaseNode.h"
#include "devices/processor/Processor.h"
#include "devices/processor/services/AudioChannelInfo.h"

#include <QDialog>
#include <QPointer>

#include <vector>

class QLabel;
class QTabBar;

namespace zok {

// The control window of one processor of the design. At most one is open per
// processor: the main window finds it in openDialogs. This form of it shows the
// processor's title, its pages and the selected channel; the family panels, meters
// and the live device come with the panels themselves. It closes and deletes
// itself when its processor leaves the document.
class ProcessorDialog : public QDialog, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    ProcessorDialog(QWidget* parent, Processor* processor);
    ~ProcessorDialog() override;

    // The process-wide list of open windows, one entry each.
    static const std::vector<ProcessorDialog*>& openDialogs();
    static void addOpenDialog(ProcessorDialog* dialog);
    // The open window of the processor; null when there is none.
    static ProcessorDialog* openDialogFor(const Processor* processor);

    // The process-wide warning-hiding switch, copied into every new window and
    // applied to every open one.
    static void setHideWarnings(bool hide);
    static bool hideWarningsState();
    bool warningsHidden() const { return hideWarnings; }
    void setWarningsHidden(bool hide) { hideWarnings = hide; }

    Processor* processorNode() const { return processor; }
    QTabBar* pageButtons() const { return tabBar; }
    AudioChannelInfo currentChannel() const { return selectedChannel; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;

public slots:
    // Selects the channel's meter.
    void selectChannel(zok::AudioChannelInfo channel);

private:
    void showChannel();

    QPointer<Processor> processor;
    QTabBar* tabBar = nullptr;
    QLabel* channelLabel = nullptr;
    AudioChannelInfo selectedChannel{AudioChannelInfo::Input, -1};
    bool hideWarnings = false;
};

} // namespace zok
