#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

#include <QPointer>

#include <memory>

class QAbstractButton;

namespace Ui {
class HvSourceRoutingWidget;
}

namespace zok::processor_ui {

class HvZoneRestrictionsWidget;

// A zone's "Source" panel: the primary input among the allowed ones, and how a
// priority input takes over (not at all, by overriding or by ducking the primary),
// with the detector's settings in their default or their full form.
class HvZoneSourceWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    HvZoneSourceWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvZoneSourceWidget() override;

    // The zone's restrictions panel, whose buttons give the input lists.
    void setRestrictionsWidget(HvZoneRestrictionsWidget* panel);
    void valueChanged(int parameterId, const QVariant& value) override;

    Ui::HvSourceRoutingWidget& controls() const { return *form; }

public slots:
    void onPriorityButtonClicked(QAbstractButton* button);
    void onTAHRButtonClicked(QAbstractButton* button);
    void onOverrideVolumeToggled(int state);
    void onPrimaryInputChanged(int index);
    void onPriorityInputChanged(int index);
    void onRestrictionChanged(HvChannelInfo channel, bool enabled, bool paired);

private:
    void bindParameters();
    void checkModeButton(unsigned mode);

    std::unique_ptr<Ui::HvSourceRoutingWidget> form;
    QPointer<HvZoneRestrictionsWidget> restrictions;
    HvParameterPtr primarySource;
    HvParameterPtr prioritySource;
    HvParameterPtr mode;
    HvParameterPtr automatic;
    HvSpinParam thresholdBinding;
    HvSpinParam depthBinding;
    HvSpinParam attackBinding;
    HvSpinParam releaseBinding;
    HvSpinParam holdBinding;
    HvSpinParam overrideGainBinding;
    HvCheckedParam overrideEnableBinding;
};

} // namespace zok::processor_ui
