#pragma once

#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/haverstrand/HvParameterPtr.h"
#include "devices/processor/services/ParamChangeListener.h"
#include "panels/DanteHelper.h"
#include "panels/haverstrand/HvWidget.h"

#include <QLineEdit>
#include <QPointer>
#include <QString>

class QToolButton;

namespace zok::processor_ui {

class DanteSelector;
class HvDanteSelectorWidget;
class IdentNum;

// A Dante input's box on the input page's "Dante" tab.
class HvInputDanteWidget : public HvWidget
{
    Q_OBJECT

public:
    HvInputDanteWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvInputDanteWidget() override;

    HvDanteSelectorWidget* selector() const { return box; }

private:
    HvDanteSelectorWidget* box = nullptr;
};

// One receive channel of the amplifier's Dante device: the transmitter channel that
// feeds it, as the Dante layer reports it, and the picker that routes another one
// there. The routing is a Dante subscription; the amplifier's parameters stay as
// they are.
class HvDanteChannelSelectorWidget : public QLineEdit,
                                     public DanteManagerListener,
                                     public DanteHelper,
                                     public node::BaseNode::Listener
{
    Q_OBJECT

public:
    static constexpr const char* noSource = "---";

    HvDanteChannelSelectorWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvDanteChannelSelectorWidget() override;

    // The amplifier's Dante receive channel, from 0.
    int rxIndex() const { return hvChannel.index(); }
    // The text by which the Dante layer knows the amplifier's Dante device.
    const QString& danteIdentity() const { return danteDeviceName(); }
    const QString& sourceDevice() const { return shownDevice; }
    const QString& sourceChannel() const { return shownChannel; }
    // The open picker, while there is one.
    DanteSelector* selector() const;

    void showSource(const QString& txDevice, const QString& txChannel, bool running, bool missing);
    void clearSubscription();
    // The amplifier's Dante device, looked up again.
    void refresh();

    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;

public slots:
    void onEditClicked();
    void onDanteChanged(int rxIndex, const QString& txDevice, const QString& txChannel);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setTextColour(const DanteDevice* device, const QColor& colour);

    QPointer<HaverstrandProcessor> processor;
    HvChannelInfo hvChannel;
    QString shownDevice;
    QString shownChannel;
    QPointer<DanteSelector> picker;
};

// The "Dante Source" box of a Dante input: its row, a second one for the input after
// it while the two are a stereo pair, and the button that clears them.
class HvDanteSelectorWidget : public QWidget, public ParamChangeListener
{
    Q_OBJECT

public:
    HvDanteSelectorWidget(HaverstrandProcessor* processor, HvChannelInfo channel, QWidget* parent = nullptr);
    ~HvDanteSelectorWidget() override;

    void valueChanged(int parameterId, const QVariant& value) override;

    IdentNum* firstBadge() const { return firstNumber; }
    HvDanteChannelSelectorWidget* firstRow() const { return first; }
    IdentNum* secondBadge() const { return secondNumber; }
    HvDanteChannelSelectorWidget* secondRow() const { return second; }
    QToolButton* clearButton() const { return clear; }

public slots:
    void onCancelClicked();

private:
    void updateSecondRow();

    QPointer<HaverstrandProcessor> processor;
    HvChannelInfo channel;
    IdentNum* firstNumber = nullptr;
    HvDanteChannelSelectorWidget* first = nullptr;
    IdentNum* secondNumber = nullptr;
    HvDanteChannelSelectorWidget* second = nullptr;
    QToolButton* clear = nullptr;
    HvParameterPtr stereoHandle;
};

} // namespace zok::processor_ui
