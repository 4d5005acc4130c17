#pragma once

#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/haverstrand/HvParamControls.h"
#include "panels/haverstrand/HvWidget.h"

#include <QVariant>

#include <array>
#include <memory>

class QAbstractButton;

namespace Ui {
class InputChannelAudioWidget;
}

namespace zok::processor_ui {

class HvLinkGroupTag;
class HvLinkTagFollower;

// One analogue input's panel: its sensitivity as four buttons labelled by the
// amplifier's own list, the input EQ and high-pass switches, the button that opens
// the EQ view, and the input's link group.
class HvInputAudioWidget : public HvWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    static constexpr int sensitivityButtons = 4;

    HvInputAudioWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvInputAudioWidget() override;

    // Closes this input's EQ view first when it is open.
    void setShown(bool shown) override;
    void valueChanged(int parameterId, const QVariant& value) override;

    QAbstractButton* showEqButton() const;
    QAbstractButton* sensitivityButton(int index) const;
    QAbstractButton* enableEqButton() const;
    QAbstractButton* hpfButton() const;
    HvLinkGroupTag* linkTag() const { return tag; }
    HvLinkTagFollower* linkFollower() const { return follower.get(); }

signals:
    void enableEQClicked(bool enabled);
    void showEQClicked(bool shown);
    void enableHPFClicked(bool enabled);
    void nextChannel(int channel, int direction);

public slots:
    void onInputSensitivityClicked(int id);
    void onShowEQClicked();

private:
    void bindParameters();
    void setupSensitivityButton(int index, QAbstractButton* button, unsigned current);

    std::unique_ptr<Ui::InputChannelAudioWidget> form;
    HvLinkGroupTag* tag = nullptr;
    std::unique_ptr<HvLinkTagFollower> follower;
    HvCheckedParam hpfBinding;
    HvCheckedParam eqBinding;
    HvParameterPtr sensitivity;
    std::array<QVariant, sensitivityButtons> sensitivityValues;
};

} // namespace zok::processor_ui
