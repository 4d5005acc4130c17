#pragma once

#include "devices/haverstrand/HaverstrandMeterFrame.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

#include <memory>

class QHBoxLayout;
class QLineEdit;

namespace Ui {
class HvTitleWidget;
}

namespace zok {
class AudioMeterWidget;
class HaverstrandDataMap;
}

namespace zok::processor_ui {

class GainSlider;
class IdentNum;
class MuteButton;
class StereoButton;

// The head of a channel column: the channel's badge and name, its meter with the
// stereo and mute buttons, and its gain. It hides itself when its channel is the
// second of a joined stereo pair or of a bridged output pair, and says so.
class HvTitleWidget : public HvWidget, public ParamChangeListener, public HaverstrandMeterListener
{
    Q_OBJECT

public:
    enum Part : int { MeterPart = 1, MutePart = 2, StereoPart = 4, GainPart = 8 };
    static constexpr int zoneParts = MeterPart | MutePart | StereoPart | GainPart;
    static constexpr int inputParts = MeterPart | StereoPart | GainPart;
    static constexpr int outputParts = MeterPart | MutePart | GainPart;
    static constexpr float sliderMinimumDb = -30.0f;
    static constexpr float sliderMaximumDb = 15.0f;
    static constexpr int meterHeight = 28;
    static constexpr int buttonSize = 24;
    static constexpr int badgePointSize = 10;
    static constexpr int kindPointSize = 28;
    // The badge entries: the channel alone, and the pair it leads.
    static constexpr int singleEntry = 1;
    static constexpr int pairEntry = 2;

    HvTitleWidget(HaverstrandProcessor* processor, HvChannelInfo channel, int parts, QWidget* parent = nullptr);
    ~HvTitleWidget() override;

    void channelChanged() override;
    void setShown(bool shown) override;
    // False for the second channel of a joined stereo pair or of a bridged pair.
    bool isChannelActive() const;

    void refreshStereo();
    void refreshBridge();
    void refreshMuteEnable();
    void refreshGpioVolumeControl();
    // The arrows that step to the neighbouring channel while the EQ view is open.
    void setArrowsShown(bool shown);

    void valueChanged(int parameterId, const QVariant& value) override;
    void metersUpdated(const HaverstrandMeterFrame& meters) override;

    int parts() const { return flags; }
    AudioMeterWidget* meter() const { return meterWidget; }
    GainSlider* gainSlider() const { return slider; }
    IdentNum* badge() const { return badgeLabel; }
    MuteButton* muteButton() const { return mute; }
    StereoButton* stereoButton() const { return stereo; }
    QLineEdit* nameEdit() const;
    int meterIndex() const { return firstMeter; }
    int secondMeterIndex() const { return secondMeter; }

signals:
    void nextChannel(int channel, int direction);
    void visibilityChanged(bool visible);

public slots:
    void onArrowClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onMuteToggled(bool muted);

private:
    HaverstrandDataMap* dataMap() const;
    QHBoxLayout* addStereoButton(bool wanted);
    void addMuteButton(QHBoxLayout*& row, int side);
    void buildMeterRow();
    void buildGainRow();
    void bindStereo();
    void applyVisibility(bool visible);
    void showLevels(const HaverstrandMeterFrame& meters);
    bool isGenerator() const;
    bool isMixer() const;
    bool isBridged() const;

    std::unique_ptr<Ui::HvTitleWidget> form;
    int flags;
    AudioMeterWidget* meterWidget = nullptr;
    int firstMeter = -1;
    int secondMeter = -1;
    float shownLevel = 0.0f;
    float shownSecondLevel = 0.0f;
    IdentNum* badgeLabel = nullptr;
    GainSlider* slider = nullptr;
    MuteButton* mute = nullptr;
    StereoButton* stereo = nullptr;
    HvLineEditParam nameBinding;
    HvCheckedParam muteBinding;
    HvCheckedParam stereoBinding;
    HvGainParam gainBinding;
    // The title's own registrations; destroyed before its listener part.
    HvParameterPtr stereoHandle;
    HvParameterPtr gainMinimum;
    HvParameterPtr gainMaximum;
    HvParameterPtr gpioVolumeControl;
    HvParameterPtr muteEnable;
    HvParameterPtr outputMode;
};

} // namespace zok::processor_ui
