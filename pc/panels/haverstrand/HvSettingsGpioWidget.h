#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvWidget.h"

#include <QButtonGroup>
#include <QStringList>

#include <memory>
#include <vector>

namespace zok::processor_ui {

// A group of the amplifier's GPIO connector pins: per pin its header, its fixed
// function or the exclusive boxes of the functions it can take, each described.
class HvSettingsGPIOWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    // The connector's pins a kind shows; any other kind shows all eight.
    enum Kind : int { FirstPins = 1, MiddlePins = 2, LastPins = 3 };
    // A box's id is its option index times this plus the pin number.
    static constexpr int optionIdStep = 256;

    struct GpioPin
    {
        int pin = 0;
        HvParameterPtr handle;
        QButtonGroup group;
        // The value word of each box, in the order they joined the group.
        QStringList values;
    };

    HvSettingsGPIOWidget(HaverstrandProcessor* processor, QWidget* parent, int kind);
    ~HvSettingsGPIOWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;

    const std::vector<std::unique_ptr<GpioPin>>& pins() const { return pinRecords; }

public slots:
    void onCheckIdClicked(int id);

private:
    void synchronise(GpioPin& record);

    std::vector<std::unique_ptr<GpioPin>> pinRecords;
};

} // namespace zok::processor_ui
