#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/BoxyWidget.h"
#include "panels/haverstrand/HvWidget.h"

#include <QPixmap>
#include <QPointer>
#include <QToolButton>

class QLabel;

namespace zok {
class HaverstrandDataMap;
}

namespace zok::processor_ui {

// The power button of the status row: the power image over a disc whose colour tells
// the amplifier's state.
class HvPowButt : public QToolButton
{
    Q_OBJECT

public:
    // The states that draw a filled disc; any higher one draws its outline only.
    enum DiscState : int { NoDisc = 0, RedDisc = 1, GreenDisc = 2, YellowDisc = 3 };
    static constexpr int imageSize = 128;

    HvPowButt();

    int state = NoDisc;
    QPixmap pixmap;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One indicator of the status row: an icon, a bold title and the text of one of the
// amplifier's status parameters, in a box whose colour marks an alarm.
class HvStatusWidget : public BoxyWidget, public ParamChangeListener
{
public:
    static constexpr int valuePointSize = 10;
    static constexpr int titleWeight = 75;
    static constexpr double iconHeightFactor = 1.3;
    // The widest value text the indicators are sized for, with a margin each side.
    static constexpr const char* sizingText = "BOutput: No SignalB";

    QLabel* valueLabel() const { return value; }
    QWidget* iconWidget() const { return icon; }
    HvParameter* parameter() const { return handle.get(); }

protected:
    HvStatusWidget(HaverstrandProcessor* processor, const QString& iconName, const QString& title, const QString& key,
                   QWidget* parent);

    HaverstrandDataMap* dataMap() const;

    QPointer<HaverstrandProcessor> processor;
    QWidget* icon = nullptr;
    QLabel* value = nullptr;
    // Last, so that it leaves the parameter before the widget parts go.
    HvParameterPtr handle;
};

// "Power": the amplifier's state, with the button that switches it on and off.
class HvStatusPowerWidget : public HvStatusWidget
{
    Q_OBJECT

public:
    // The state's positions the button acts on.
    static constexpr int offPosition = 1;
    static constexpr int onPosition = 2;

    HvStatusPowerWidget(HaverstrandProcessor* processor, QWidget* parent);

    HvPowButt* button() const { return powerButton; }
    void valueChanged(int parameterId, const QVariant& value) override;

public slots:
    void onPowButtClicked();

private:
    HvPowButt* powerButton = nullptr;
};

// The input and output signal: a clipping or faulty signal colours the box and shows
// the warning icon.
class HvStatusSignalWidget : public HvStatusWidget
{
public:
    static constexpr const char* warningImage = ":/images/warningSymbol.png";

    void valueChanged(int parameterId, const QVariant& value) override;
    QLabel* warningIcon() const { return warningLabel; }

    static QColor clipColour() { return QColor(255, 240, 176, 255); }
    static QColor faultColour() { return QColor(255, 208, 208, 255); }

protected:
    HvStatusSignalWidget(HaverstrandProcessor* processor, const QString& iconName, const QString& title,
                         const QString& key, QWidget* parent);

private:
    QLabel* warningLabel = nullptr;
};

class HvStatusSignalInWidget : public HvStatusSignalWidget
{
public:
    HvStatusSignalInWidget(HaverstrandProcessor* processor, const QString& iconName, const QString& title,
                           const QString& key, QWidget* parent);
};

class HvStatusSignalOutWidget : public HvStatusSignalWidget
{
public:
    HvStatusSignalOutWidget(HaverstrandProcessor* processor, const QString& iconName, const QString& title,
                            const QString& key, QWidget* parent);
};

// The network indicators show the value's word as it comes.
class HvStatusSignalNetLANWidget : public HvStatusWidget
{
public:
    HvStatusSignalNetLANWidget(HaverstrandProcessor* processor, const QString& iconName, const QString& title,
                               const QString& key, QWidget* parent);
    void valueChanged(int parameterId, const QVariant& value) override;
};

class HvStatusSignalNetWIFIWidget : public HvStatusWidget
{
public:
    HvStatusSignalNetWIFIWidget(HaverstrandProcessor* processor, const QString& iconName, const QString& title,
                                const QString& key, QWidget* parent);
    void valueChanged(int parameterId, const QVariant& value) override;
};

// The row above the main page's zones: power, input, output, LAN and WIFI, gathered
// at the left.
class HvMainStatusWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    HvMainStatusWidget(HaverstrandProcessor* processor, QWidget* parent);

    void valueChanged(int, const QVariant&) override {}

    HvStatusPowerWidget* power() const { return powerIndicator; }
    HvStatusSignalInWidget* input() const { return inputIndicator; }
    HvStatusSignalOutWidget* output() const { return outputIndicator; }
    HvStatusSignalNetLANWidget* lan() const { return lanIndicator; }
    HvStatusSignalNetWIFIWidget* wifi() const { return wifiIndicator; }

private:
    HvStatusPowerWidget* powerIndicator;
    HvStatusSignalInWidget* inputIndicator;
    HvStatusSignalOutWidget* outputIndicator;
    HvStatusSignalNetLANWidget* lanIndicator;
    HvStatusSignalNetWIFIWidget* wifiIndicator;
};

} // namespace zok::processor_ui
