#pragma once

#include "core/BaseNode.h"
#include "devices/dante/DanteMeterListener.h"
#include "devices/kestor/KestorInputListener.h"
#include "service/MeterSpecs.h"

#include <QMap>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLayout;

namespace zok {

class DanteDevice;
class DanteDeviceSpecificsKestor;
class DanteDeviceSpecificsYub;
class InputTypeChangeWatcher;
class LineArrayItem;
class MeterWidgetItem;
class NetworkDanteDevice;
class ScaleWidgetItem;

// The live levels of one Dante loudspeaker module: its input meter with a dB scale
// and one meter per amplifier output, grouped "Input", "LF", "MF" and "HF", as the
// module's product definition lays them out. The input scale follows the module's
// input source between dBu and dBFS. It meters only while visible; when its device
// goes away the meters keep their last values.
class MetersWidget : public QWidget,
                     public node::BaseNode::Listener,
                     public DanteMeterListener,
                     public KestorInputChangeListener
{
    Q_OBJECT

public:
    MetersWidget(QWidget* parent, DanteDevice* device, LineArrayItem* lineArrayItem);
    ~MetersWidget() override;

    void nodeChanged(const node::BaseNode::Notice& notice) override;
    void meterValue(quint32 id, quint32 value) override;
    void inputChanged(int mode, int routing, bool connecting) override;

    // Units of the input from the binding's input type text ("analog", "dante", "auto").
    void applyInputTypeText(const QString& text);
    void setInputUnits(bool dbfs);

    // For the window and its tests: the item of a meter id, null when none shows it.
    MeterWidgetItem* meterItem(int id) const { return meters.value(id, nullptr); }
    MeterWidgetItem* inputMeterItem() const { return inputMeter; }
    ScaleWidgetItem* scaleWidgetItem() const { return scaleItem; }
    DanteDevice* shownDevice() const { return device; }
    InputTypeChangeWatcher* inputWatcher() const { return watcher; }

public slots:
    void handleInputTypeChange(int type);
    void onMuteChanged(bool muted);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setDevice(DanteDevice* next);
    void setMetering(bool on);
    void setInputWatch(bool on);
    void stopInputWatch();
    DanteDeviceSpecificsKestor* kestorSpecifics() const;
    bool hasOwnMetering() const;
    void rebuildMeters();
    void buildMeterGroups(const std::vector<MeterSpec>& specs, QGridLayout* grid, bool numbered);
    int buildMeterGroup(QGridLayout* grid, const std::vector<MeterSpec>& specs, int group, int column,
                        const QString& caption, bool numbered, bool withScale);
    MeterWidgetItem* buildMeterItem(const MeterSpec& spec);
    static void emptyLayout(QLayout* layout);

    DanteDevice* device = nullptr;
    LineArrayItem* lineArrayItem = nullptr;
    NetworkDanteDevice* binding = nullptr;
    QMap<int, MeterWidgetItem*> meters;
    MeterWidgetItem* inputMeter = nullptr;
    ScaleWidgetItem* scaleItem = nullptr;
    InputTypeChangeWatcher* watcher = nullptr;
    bool followsBinding = false;
};

} // namespace zok
