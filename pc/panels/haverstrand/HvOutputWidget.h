#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

#include <array>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;

namespace Ui {
class HvOutputChannelWidget;
}

namespace zok::processor_ui {

class HvLinkGroupTag;
class HvLinkTagFollower;
class PolarityButton;

// One amplifier output's panel: its loudspeaker preset, its source zone (or stereo
// zone pair and channel), the output EQ switch and the button that opens the EQ view,
// the polarity, and the delay in a unit of choice with a line showing all four.
class HvOutputWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    // The delay units of the unit list, in its order.
    enum DelayUnit : int { DelayMilliseconds = 0, DelayFeet = 1, DelayMeters = 2, DelaySamples = 3 };
    static constexpr float speedOfSoundMeters = 343.0f;
    static constexpr float speedOfSoundFeet = 1125.0f;
    static constexpr float sampleRate = 48000.0f;
    // The data roles of a preset entry.
    static constexpr int familyRole = Qt::UserRole;
    static constexpr int presetNameRole = Qt::UserRole + 1;
    static constexpr int presetIdRole = Qt::UserRole + 2;
    static constexpr int outputModeRole = Qt::UserRole + 3;
    static constexpr int stereoPairs = 4;

    HvOutputWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvOutputWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;

    QAbstractButton* showEqButton() const;
    QAbstractButton* enableEqButton() const;
    QAbstractButton* clearPresetButton() const;
    QAbstractButton* delaySwitch() const;
    PolarityButton* polarityButton() const { return polarity; }
    QComboBox* presetList() const;
    QComboBox* sourceList() const;
    QComboBox* sourceChannelList() const;
    QComboBox* delayUnitList() const;
    QDoubleSpinBox* delayBox() const;
    QLabel* delayInfo() const;
    HvLinkGroupTag* linkTag() const { return tag; }
    HvLinkTagFollower* linkFollower() const { return follower.get(); }

signals:
    void enableEQClicked(bool enabled);
    void showEQClicked(bool shown);
    void nextChannel(int channel, int direction);

public slots:
    void onShowEQClicked();
    void onSourceIndexChanged(int index);
    void onSourceChannelChanged(int index);
    void onDelayUnitsIndexChanged(int index);
    void onPresetIndexChanged(int index);
    void onPolarityChanged(bool checked);
    void updatePresets();

private:
    void bindParameters();
    void updateDelayInfo();
    void updatePolarity();
    void updateSourceList();
    // Fills the source channel list for the entry; writes the entry's source only when
    // asked, so that showing the amplifier's value never routes the output anew.
    void applySource(int index, bool write = true);
    void applyPreset(int index);
    bool isSecondsDelay() const;
    bool pairIsStereo(int pair) const;

    std::unique_ptr<Ui::HvOutputChannelWidget> form;
    HvLinkGroupTag* tag = nullptr;
    std::unique_ptr<HvLinkTagFollower> follower;
    PolarityButton* polarity = nullptr;
    HvCheckedParam eqBinding;
    HvSpinParam delayBinding;
    HvCheckedParam delaySwitchBinding;
    HvParameterPtr polarityHandle;
    HvParameterPtr sourceHandle;
    HvParameterPtr sourceChannelHandle;
    std::array<HvParameterPtr, stereoPairs> zoneStereo;
    HvParameterPtr presetHandle;
    // Registered directly: the info line follows the delay.
    HvParameterPtr delayHandle;
};

} // namespace zok::processor_ui
