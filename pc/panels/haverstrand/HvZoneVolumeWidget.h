#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

#include <array>
#include <memory>

namespace Ui {
class HvZoneVolumeWidget;
}

namespace zok::processor_ui {

// A zone's "Volume" panel: the range the zone gain may take, whether the zone may be
// muted, and which GPIO input, if any, controls its volume.
class HvZoneVolumeWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int gpioPins = 4;
    // What "Set" takes without a gain.
    static constexpr float noGain = -80.0f;

    HvZoneVolumeWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvZoneVolumeWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;
    void showCurrentGain(float gain);
    void updateGpioButtons();

    Ui::HvZoneVolumeWidget& controls() const { return *form; }

public slots:
    void onResetClicked();
    void onVolumeGPIOClicked(int id);

private:
    void bindParameters();
    // Each limit box keeps to the other's value.
    void applyCrossLimits();
    HvParameter* gainMinimum() const { return minimumBinding.parameter(); }
    HvParameter* gainMaximum() const { return maximumBinding.parameter(); }

    std::unique_ptr<Ui::HvZoneVolumeWidget> form;
    HvSpinParam minimumBinding;
    HvSpinParam maximumBinding;
    HvParameterPtr gain;
    HvCheckedParam allowMuteBinding;
    HvParameterPtr gpioVolumeControl;
    std::array<HvParameterPtr, gpioPins> pins;
};

} // namespace zok::processor_ui
