#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvWidget.h"

#include <QButtonGroup>
#include <QTimer>

#include <memory>
#include <vector>

namespace Ui {
class HvSettingsPowerWidget;
}

namespace zok {
struct HvPDFEnumValue;
}

namespace zok::processor_ui {

class TimeSlider;

// The amplifier's automatic power-on mode, asked for before a mode that takes the
// network away in standby, and its standby and mute times.
class HvSettingsPowerWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    struct PowerMode
    {
        // The power-on enumeration's item of the mode; null when it has none.
        const HvPDFEnumValue* item = nullptr;
        // The network goes off in standby: ask first.
        bool confirm = false;
        // The standby time applies.
        bool standby = false;
    };

    // How long after the question was cancelled the device's mode is checked again.
    static constexpr int restoreDelayMs = 1;

    HvSettingsPowerWidget(HaverstrandProcessor* processor, QWidget* parent);
    ~HvSettingsPowerWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;
    // The first registered mode of that value word; -1 for none.
    int indexOfMode(const QString& valueWord) const;

    const QButtonGroup& modeGroup() const { return group; }
    TimeSlider* standbyTimeSlider() const { return standbySlider; }
    TimeSlider* muteTimeSlider() const { return muteSlider; }

public slots:
    void onCheckIdClicked(int index);
    void onSliderChanged(int seconds);

private:
    void registerModes();
    TimeSlider* addSlider(const HvParameterPtr& handle, const QString& title,
                          const std::vector<std::pair<QString, int>>& steps);
    void checkMode(int index);

    std::unique_ptr<Ui::HvSettingsPowerWidget> form;
    std::vector<PowerMode> modes;
    QButtonGroup group;
    HvParameterPtr powerOn;
    HvParameterPtr standbyHandle;
    TimeSlider* standbySlider = nullptr;
    HvParameterPtr muteHandle;
    TimeSlider* muteSlider = nullptr;
    QTimer restoreTimer;
    int restoreIndex = -1;
};

} // namespace zok::processor_ui
