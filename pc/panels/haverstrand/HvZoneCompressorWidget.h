#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

#include <memory>

class QAbstractButton;

namespace Ui {
class HvZoneCompressorWidget;
}

namespace zok::processor_ui {

// A zone's "Compressor" panel: the compressor on or bypassed, its threshold, and in
// the manual mode its times, ratio and knee. The enable button writes through its
// binding alone.
class HvZoneCompressorWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    HvZoneCompressorWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvZoneCompressorWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;

    Ui::HvZoneCompressorWidget& controls() const { return *form; }

public slots:
    void onModeClicked(QAbstractButton* button);

private:
    void bindParameters();
    void showManualSection(bool shown);

    std::unique_ptr<Ui::HvZoneCompressorWidget> form;
    HvParameterPtr automatic;
    HvCheckedParam enableBinding;
    HvSpinParam thresholdBinding;
    HvSpinParam attackBinding;
    HvSpinParam releaseBinding;
    HvSpinParam holdBinding;
    HvSpinParam ratioBinding;
    HvSpinParam kneeBinding;
};

} // namespace zok::processor_ui
