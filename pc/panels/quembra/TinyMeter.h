#pragma once

#include "devices/quembra/QuembraMeters.h"

#include <QWidget>

namespace zok::processor_ui {

// A narrow vertical level bar of -60 to 0 dBFS, fed from the amplifier's status
// meters while active; grey while not.
class TinyMeter : public QWidget, public QuembraMeterListener
{
    Q_OBJECT

public:
    // The position of the meter's value in its status group.
    explicit TinyMeter(int index = 0);

    void setActive(bool on);
    bool isActive() const { return active; }
    // Clamped to the scale; repaints only when the bar moves.
    void setValue(double level);
    double level() const { return value; }
    int barTopRow() const { return barTop; }
    int meterIndex() const { return index; }
    void setMeterIndex(int position) { index = position; }

    void metersUpdated(QuembraMeters* meters) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // True when the bar moved.
    bool computeBarTop();

    int index;
    bool active = false;
    double value = -60.0;
    double minimum = -60.0;
    double maximum = 0.0;
    int barTop = 0;
};

} // namespace zok::processor_ui
