#pragma once

#include "panels/services/AudioMeterBankI.h"

#include <QWidget>

#include <vector>

namespace zok {

class AudioLabelledMeter;

// The labelled meters of one processor side by side, one of them selected, bridged
// channels shown as one meter.
class AudioMeterBank : public QWidget, public AudioMeterBankI
{
    Q_OBJECT

public:
    static constexpr int horizontalOrientation = 1;
    static constexpr int verticalOrientation = 2;

    AudioMeterBank();

    AudioLabelledMeterI* meterAt(int index) override;
    void selectScale(const QString& unit) override;
    AudioLabelledMeterI* meterForChannel(uint32_t channelKey) override;
    void bridge(uint32_t inputKey, int span) override;

    // The layout is the creator's; the meter joins it.
    void addMeter(AudioLabelledMeter* meter);
    void selectMeter(AudioLabelledMeter* meter);
    // Counted from 1.
    void selectByIndex(int index);
    void resetLevels();
    void setLimiterValue(int index, double value);

    AudioLabelledMeter* meter(int index) const;
    int meterCount() const { return int(meters.size()); }
    int orientation() const { return orientationValue; }
    void setOrientation(int value) { orientationValue = value; }
    bool isDimmed() const { return dimmed; }
    void setDimmed(bool on) { dimmed = on; }
    int outputModeParameterId() const { return outputModeParameter; }
    void setOutputModeParameterId(int id) { outputModeParameter = id; }
    // Where the separators are drawn, in bank coordinates.
    std::vector<int> separatorPositions() const;

signals:
    void meterSelected(AudioLabelledMeter* meter);
    void muteClicked(AudioLabelledMeter* meter);
    void channelNameChanged(AudioLabelledMeter* meter);

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void meterClicked(AudioLabelledMeter* meter);
    void muteToggled();
    void meterNameChanged();
    void bridgeChanged(AudioLabelledMeter* meter, bool bridged);

private:
    int orientationValue = verticalOrientation;
    bool dimmed = false;
    int outputModeParameter = -1;
    std::vector<AudioLabelledMeter*> meters;
};

} // namespace zok
