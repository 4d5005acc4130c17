#pragma once

#include "devices/haverstrand/HaverstrandMeterFrame.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

class QLabel;

namespace zok {
class AudioMeterWidget;
class HaverstrandDataMap;
}

namespace zok::processor_ui {

class GainSlider;
class IdentNum;
class MuteButton;
class OutputInfoWidget;

// One zone on the main page: its badge and name, mute and meter, gain, primary input
// and the outputs it feeds. The first zone of a joined pair speaks for both; the
// second hides.
class HvZoneInfoWidget : public HvWidget, public ParamChangeListener, public HaverstrandMeterListener
{
    Q_OBJECT

public:
    static constexpr float sliderMinimumDb = -80.0f;
    static constexpr float sliderMaximumDb = 0.0f;
    static constexpr float taperExponent = 0.7f;
    static constexpr int rowHeight = 28;
    static constexpr int namePointSize = 10;
    static constexpr int inputPointSize = 9;
    static constexpr int boldWeight = 75;
    // The badge entries: the zone alone, and the pair it leads.
    static constexpr int singleEntry = 1;
    static constexpr int pairEntry = 2;
    static constexpr const char* muteDisabledTip = "Mute Disabled\nSee: Zone > Volume > Allow Mute";

    HvZoneInfoWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent);
    ~HvZoneInfoWidget() override;

    void updateStereo();
    void updateMuteEnable();
    void updateGpioVolumeControl();

    void valueChanged(int parameterId, const QVariant& value) override;
    void metersUpdated(const HaverstrandMeterFrame& meters) override;

    IdentNum* badge() const { return badgeLabel; }
    QLabel* nameLabel() const { return nameBinding.control(); }
    QLabel* sourceLabel() const { return primarySource; }
    MuteButton* muteButton() const { return mute; }
    AudioMeterWidget* meter() const { return meterWidget; }
    GainSlider* gainSlider() const { return slider; }
    OutputInfoWidget* outputSummary() const { return outputs; }
    int meterIndex() const { return zoneMeter; }
    int partnerMeterIndex() const { return partnerMeter; }

private:
    HaverstrandDataMap* dataMap() const;
    HvParameter* zoneParameter(const char* key) const;

    IdentNum* badgeLabel = nullptr;
    HvLabelParam nameBinding;
    QLabel* primarySource = nullptr;
    AudioMeterWidget* meterWidget = nullptr;
    int zoneMeter = -1;
    int partnerMeter = -1;
    float shownLevel = 0.0f;
    float shownSecondLevel = 0.0f;
    MuteButton* mute = nullptr;
    GainSlider* slider = nullptr;
    OutputInfoWidget* outputs = nullptr;
    HvCheckedParam muteBinding;
    HvGainParam gainBinding;
    // The strip's own registrations; released before its listener part goes.
    HvParameterPtr muteEnable;
    HvParameterPtr stereo;
    HvParameterPtr primarySourceHandle;
    HvParameterPtr gpioVolumeControl;
};

} // namespace zok::processor_ui
