#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

#include <memory>

class QAbstractButton;

namespace Ui {
class GeneratorWidget;
}

namespace zok::processor_ui {

// The amplifier's signal generator: a sine tone at its frequency, or noise through a
// low-pass and a high-pass filter that each can be switched on.
class HvGeneratorWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int frequencyDecimals = 1;
    static constexpr double frequencyStep = 0.1;

    HvGeneratorWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvGeneratorWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;

    Ui::GeneratorWidget& controls() const { return *form; }

public slots:
    void onButtonClicked(QAbstractButton* button);

private:
    // The button and the rows of the type, without writing it.
    void showType(bool sine);

    std::unique_ptr<Ui::GeneratorWidget> form;
    HvParameterPtr typeHandle;
    HvSpinParam sineFrequency;
    HvCheckedParam lowPassEnable;
    HvSpinParam lowPassFrequency;
    HvCheckedParam highPassEnable;
    HvSpinParam highPassFrequency;
};

} // namespace zok::processor_ui
