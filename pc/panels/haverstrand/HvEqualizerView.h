#pragma once

#include "core/BaseNode.h"
#include "devices/haverstrand/HvChannelInfo.h"

#include <QWidget>

namespace zok {

class EQData;
class EqualizerView;
class HaverstrandProcessor;
class LinkGroupManager;

namespace processor_ui {

class ChannelLinkWidget;
class EQWidget;

// The EQ area beside one channel column: the curve on the left, the channel's EQ
// editor above its link settings on the right. Dragging in the curve writes the
// band's parameter; a band selected on one side is selected on the other.
class HvEqualizerView : public QWidget, public node::BaseNode::Listener
{
    Q_OBJECT

public:
    // Without a parent: the page places it. The page calls setChannel before showing it.
    HvEqualizerView(HaverstrandProcessor* processor, HvChannelInfo channel);
    ~HvEqualizerView() override;

    // Retargets curve, editor and link settings without building anything again.
    void setChannel(HvChannelInfo channel);
    HvChannelInfo channel() const { return channel_; }

    EqualizerView* curve() const { return curve_; }
    EQWidget* editor() const { return editor_; }
    ChannelLinkWidget* linkWidget() const { return linkWidget_; }
    LinkGroupManager* linkManager() const { return linkManager_; }

    void nodeChanged(const node::BaseNode::Notice& notice) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void filterFreqChanged(int band, float value);
    void filterGainChanged(int band, float value);
    void filterQFactorChanged(int band, float value);
    void filterEnabledChanged(int band, bool enabled);
    void onEnableAll(bool enabled);
    void selectedFilterChanged(int index);
    void setSelectedDragger(int index);

private:
    // The equalizer of the channel's map; null when any link is missing.
    EQData* channelData() const;
    void refreshLinkLabel();
    void writeBand(int band, int kind, const QVariant& value);

    EqualizerView* curve_ = nullptr;
    EQWidget* editor_ = nullptr;
    LinkGroupManager* linkManager_ = nullptr;
    ChannelLinkWidget* linkWidget_ = nullptr;
    HaverstrandProcessor* processor_;
    HvChannelInfo channel_;
};

} // namespace processor_ui
} // namespace zok
