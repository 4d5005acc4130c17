#pragma once

#include "core/BaseNode.h"
#include "devices/dante/DanteManagerListener.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraPayload.h"
#include "panels/DanteHelper.h"
#include "panels/DanteSelector.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace Ui {
class DanteRoutingWidget;
}

namespace zok {

class DanteDevice;
class QuembraParameter;
class QuembraProcessor;

namespace processor_ui {


// One of the amplifier's Dante receive channels on the "Dante" tab.
struct DanteChannelRow
{
    QuembraParameter* nameParameter = nullptr;
    QString shortName;
    QLabel* nameLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* routingEdit = nullptr;
    QToolButton* editButton = nullptr;
    // What feeds the channel; empty when nothing does.
    QString txDevice;
    QString txChannel;
    // The ground the routing is shown on, kept for a later change of its text's colour.
    QColor background;
};

// The "Dante" tab of a Quembra amplifier: the names of its eight Dante receive
// channels, what each is subscribed to (with a pop-up to choose anew) and the
// delay that lines the analog and AES inputs up with the Dante latency.
class DanteRoutingWidget : public QWidget,
                           public DanteManagerListener,
                           public DanteHelper,
                           public QuembraPayloadListener,
                           public node::BaseNode::Listener
{
    Q_OBJECT

public:
    static constexpr int danteRows = 8;

    explicit DanteRoutingWidget(QuembraProcessor* processor, QWidget* parent = nullptr);
    ~DanteRoutingWidget() override;

    void setRoutingAvailable(bool available);
    void refreshRouting();
    void showDeviceRouting(DanteDevice* device);
    void showRowRouting(int row, const QString& txDevice, const QString& txChannel, bool layerRunning,
                        bool deviceMissing);
    void payloadUpdated(QuembraPayload* payload);
    void processorChanged(const node::BaseNode::Notice& notice);

    void danteStopped() override;
    void danteStarted() override;
    void deviceAdded(DanteDevice* device) override;
    void deviceRemoved(DanteDevice* device) override;
    void deviceChanged(DanteDevice* device) override;
    void payloadChanged(QuembraPayload* payload) override;
    void nodeChanged(const node::BaseNode::Notice& notice) override;

    const DanteChannelRow& row(int index) const { return rows[size_t(index)]; }
    // The pop-up of the last edit click while it is open.
    DanteSelector* openSelector() const { return selector; }

public slots:
    void onEditClicked();
    void onEditFinished();
    void onDanteChanged(int row, const QString& device, const QString& channel);
    void onDelayValueChanged(double value);
    void onDelayEnableChanged(int state);

private:
    bool routingAvailable() const;
    QString boundDanteName() const;
    void setRowTextColour(const DanteDevice* device, const QColor& colour);
    void setRowStyle(DanteChannelRow& entry, const QColor& text);
    QuembraDataMap* liveMap() const { return dataMap; }

    QPointer<QuembraProcessor> processor;
    QPointer<QuembraDataMap> dataMap;
    int labelsPayloadId = -1;
    int delayPayloadId = -1;
    QuembraParameter* delayEnable = nullptr;
    QuembraParameter* delay = nullptr;
    std::array<DanteChannelRow, danteRows> rows{};
    std::unique_ptr<Ui::DanteRoutingWidget> ui;
    QPointer<DanteSelector> selector;
};

} // namespace processor_ui
} // namespace zok
