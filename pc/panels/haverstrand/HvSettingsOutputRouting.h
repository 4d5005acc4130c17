/*
 * Declares the strip for one digital output and the widget that stacks a bank's strips. The strip
 * receives changes by three routes: valueChanged for parameters, metersUpdated for levels and
 * sourcesUpdated for the source list. The bank widget owns the one source monitor, and the strips
 * get its list through onSourcesChanged.
 */
#pragma once

#include "devices/haverstrand/HaverstrandMeterFrame.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/haverstrand/HvSourceRoutingMonitor.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvWidget.h"

#include <memory>

class QComboBox;

namespace zok {
class AudioMeterWidget;
}

namespace zok::processor_ui {

class GainSlider;
class IdentNum;

// One digital output's strip: the source it carries, the channel of a stereo source,
// its level and its gain.
class HvSettingsOutputRoutingChannelWidget : public HvWidget,
                                             public ParamChangeListener,
                                             public HaverstrandMeterListener,
                                             public HvSourceRoutingMonitor::Listener
{
    Q_OBJECT

public:
    // Holds the source's integer code; it must stay Qt::UserRole, where QComboBox::addItem puts
    // its data.
    static constexpr int sourceIdRole = Qt::UserRole;
    static constexpr int stereoRole = Qt::UserRole + 2;
    // Slider limits in dB; the minimum is also the value shown when there is no gain parameter.
    static constexpr double minimumGainDb = -40.0;
    static constexpr double maximumGainDb = 20.0;

    HvSettingsOutputRoutingChannelWidget(HaverstrandProcessor* processor, HvChannelInfo channel);
    ~HvSettingsOutputRoutingChannelWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;
    void metersUpdated(const HaverstrandMeterFrame& meters) override;
    void sourcesUpdated(const std::vector<HvSourceEntry>& sources) override;

    IdentNum* label() const { return ident; }
    QComboBox* sourceBox() const { return sources; }
    QComboBox* sourceChannelBox() const { return sourceChannels; }
    GainSlider* gainSlider() const { return gain; }
    AudioMeterWidget* meter() const { return meterWidget; }
    int meterIndex() const { return meterRow; }

public slots:
    void onSourceIndexChanged(int index);
    void onSourceChannelIndexChanged(int index);
    void onGainSliderChanged(double dB);
    void onSourcesChanged();
    void updateSourceChannels(bool is_stereo);

private:
    // Shows a source without writing it to the device, then rebuilds the channel box to suit.
    void selectSource(int sourceId);

    AudioMeterWidget* meterWidget = nullptr;
    // Stays -1 without a data map, and metersUpdated then leaves the meter alone.
    int meterRow = -1;
    GainSlider* gain = nullptr;
    QComboBox* sources = nullptr;
    QComboBox* sourceChannels = nullptr;
    IdentNum* ident = nullptr;
    HvParameterPtr sourceHandle;
    HvParameterPtr sourceChannelHandle;
    HvParameterPtr gainHandle;
};

// The strips of one bank of digital outputs, S/PDIF or Dante, under one source list.
class HvSettingsOutputRoutingWidget : public HvWidget
{
public:
    // The source enumeration of the first S/PDIF output serves both banks.
    static constexpr const char* sourceParameter = "ROUT-200.SRC";

    HvSettingsOutputRoutingWidget(HaverstrandProcessor* processor, int bank, QWidget* parent);
    ~HvSettingsOutputRoutingWidget() override;

    HvSourceRoutingMonitor* monitor() const { return sourceMonitor.get(); }
    const QList<HvSettingsOutputRoutingChannelWidget*>& strips() const { return channelStrips; }

private:
    std::unique_ptr<HvSourceRoutingMonitor> sourceMonitor;
    // Plain pointers to strips that this widget owns as their Qt parent; empty when the bank has
    // no title.
    QList<HvSettingsOutputRoutingChannelWidget*> channelStrips;
};

} // namespace zok::processor_ui
