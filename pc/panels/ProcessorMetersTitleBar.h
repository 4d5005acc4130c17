#pragma once

#include <QToolButton>
#include <QWidget>

namespace zok {

class Processor;
class ProcessorStatusWidget;

// The round power switch of an amplifier: its picture shows the state, and while
// it is enabled a green (on) or red (off) disc stands behind it.
class PowerButton : public QToolButton
{
    Q_OBJECT

public:
    PowerButton(int paramId, QWidget* parent);

    bool isOn() const { return on; }
    int parameterId() const { return paramId; }
    // Stores and repaints; the title bar decides what to tell.
    void setOn(bool state);

signals:
    void powerStateToggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap pixmapOn;
    QPixmap pixmapOff;
    bool on = false;
    int paramId;
};

// The strip above a processor window's meters: the power switch (when the device
// has one) at the left, the connection light at the right, in a black frame.
class ProcessorMetersTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessorMetersTitleBar(Processor* processor);

    ProcessorStatusWidget* statusLight() const { return statusWidget; }
    PowerButton* powerSwitch() const { return powerButton; }
    // Once; later calls keep the first button.
    void addPowerButton(int paramId);
    // An enabled button tells its new state; a disabled one only shows it.
    void setPowerOn(bool on);

signals:
    void powerOnSet(bool on);
    void powerOnClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProcessorStatusWidget* statusWidget = nullptr;
    PowerButton* powerButton = nullptr;
};

} // namespace zok
