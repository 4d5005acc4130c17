#pragma once

#include "devices/processor/services/ParamChangeListener.h"
#include "panels/ProcWidgetData.h"

#include <QPointer>

namespace zok {

class ParamManagerI;
class TovraProcessor;

namespace processor_ui {

// The rows of one channel of a Tovra panel, bound to the channel's map. Writes take
// the routed path through the device's map; reads and lookups cover the whole device,
// so that a row may show a partner channel's parameter (the bridge of an output pair).
// Heard only where its panel puts it onto parameters.
class ProcWidgetDataTovra : public ProcWidgetData, public ParamChangeListener
{
    Q_OBJECT

public:
    // channelNumber counts the panel's inputs or outputs from 1.
    ProcWidgetDataTovra(TovraProcessor* processor, int channelNumber);
    // Leaves every parameter of its channel.
    ~ProcWidgetDataTovra() override;

    // The channel's map; null until set, and once the map is gone.
    ParamManagerI* group() const;
    void setGroup(ParamManagerI* group);
    int channelNumber() const { return number; }

    void setParamValue(int id, const QVariant& value) override;
    bool paramValue(int id, QVariant& value) override;
    ProcParamI* param(int id) override;
    Processor* owner() override;
    // Items a Sablink-loaded output feeds from leave a "Sources" list's pop-up.
    void adjustCombo(QComboBox* combo, const ProcRow& row, const EQEnumSource& source) override;
    // The "Bridge" row of a pair hides while the pair's even output has a Sablink.
    void adjustCheck(QAbstractButton* button, ProcRow& row) override;

    void valueChanged(int parameterId, const QVariant& value) override;
    void reloaded(int what) override;
    void hiddenChanged(int parameterId, bool hidden) override;
    void enabledChanged(int parameterId, bool enabled) override;

private:
    TovraProcessor* processor() const;

    QPointer<QObject> processorGuard;
    TovraProcessor* tovra = nullptr;
    const int number;
    ParamManagerI* map = nullptr;
    QPointer<QObject> mapGuard;
};

} // namespace processor_ui
} // namespace zok
