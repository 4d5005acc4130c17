/*
 * Fills the amplifier box with one group of rows per output of the device. Each output gets its
 * own data object, and its parameters are picked by the ending of their names. A bridge parameter
 * becomes a check row and a load type becomes a combo row, whose choices come from the model's
 * definition record. The bridge pointer is carried from one output to the next, so outputs must be
 * visited in order.
 */
#include "panels/AmpWidgetTovra.h"

#include "definitions/ProductCodes.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/OnlineDeviceRecord.h"
#include "panels/ProcWidgetDataTovra.h"

namespace zok {

namespace {

const char* const bridgeSuffix = "AmpBridge";
const char* const loadTypeSuffix = "DriverLoadType";

bool endsWith(const PParam& parameter, const char* suffix)
{
    return parameter.name().endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

ProcEnumI* findDefinitionEntry(const OnlineDeviceRecord* definitions, const PParam& parameter)
{
    // A negative enumId means that the parameter has no enumeration type.
    if (!definitions || parameter.enumId() < 0)
        return nullptr;
    for (const DeviceEnum& entry : definitions->enums()) {
        // The cast is needed because the record is const while the return type is not.
        if (entry.number() == parameter.enumId())
            return const_cast<DeviceEnum*>(&entry);
    }
    return nullptr;
}

namespace processor_ui {

QString AmpWidgetTovra::bridgeLabel()
{
    return tr("Bridge");
}

AmpWidgetTovra::AmpWidgetTovra(TovraProcessor* processor, QWidget* parent)
    : AmpWidget(parent)
{
    TovraParamMap* parameters = processor ? processor->paramMap() : nullptr;
    if (!parameters)
        return;
    clearData();
    const OnlineDeviceRecord* definitions =
        OnlineDeviceManager::instance()->getDevice(productNameFromCode(processor->productCode()));
    // An even output shows the bridge of the odd output before it: one switch per pair.
    PParam* bridge = nullptr;
    for (int i = 0; i < parameters->outputCount(); ++i) {
        TovraChanMap* output = parameters->output(i);
        // The data object counts outputs from 1, the loop from 0.
        auto* data = new ProcWidgetDataTovra(processor, i + 1);
        appendData(data);
        data->setGroup(output);
        const bool pairLeader = i % 2 == 0;
        // Cleared at each new pair, so a pair whose first output has no bridge doesn't show the
        // previous pair's.
        if (pairLeader)
            bridge = nullptr;
        bool loadTypeDone = false;
        for (const auto& entry : output->params()) {
            PParam* p = output->param(entry.first)->toPParam();
            const PParam& parameter = *p;
            if (endsWith(parameter, bridgeSuffix)) {
                if (pairLeader)
                    bridge = p;
                // The second output's own bridge parameter only decides where its row goes; the
                // row is bound to the first output's. Example: i = 2 stores its bridge, and i = 3
                // shows that same one.
                if (bridge)
                    addCheckRow(data, bridgeLabel(), bridge, ProcRow::AskBothWays, ampControls, rowList);
                // Both rows exist by now, so the remaining parameters can be skipped.
                if (loadTypeDone)
                    break;
            } else if (endsWith(parameter, loadTypeSuffix)) {
                addComboRow(data, tr("Load Type"), p, findDefinitionEntry(definitions, parameter), ampControls,
                            rowList);
                loadTypeDone = true;
            }
        }
    }
}

} // namespace processor_ui
} // namespace zok
