/*
 * Ties the rows of one Tovra channel to its map and its processor. Rows read and write through the
 * map; changes come back through the listener methods, which update the row and, if this data owns
 * the control, the widget too. Map and processor may both be destroyed before this object, so each
 * raw pointer is paired with a QPointer and used through group() or processor(). Once the map is
 * gone, writes are dropped and reads fail, which makes the rows show their defaults.
 */
#include "panels/ProcWidgetDataTovra.h"

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/services/ProcEnumI.h"
#include "panels/AmpWidgetTovra.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListView>

#include <set>

namespace zok::processor_ui {

namespace {

const char* const sourcesEnumerationName = "Sources";
const char* const sourceSelectSuffix = "SourceSelectSource";

// The inputs that outputs with a Sablink loaded take their signal from.
std::set<int> sourcesInUse(const TovraParamMap& parameters)
{
    // A set, so two outputs fed from the same input count once.
    std::set<int> used;
    for (int i = 0; i < parameters.outputCount(); ++i) {
        TovraChanMap* output = parameters.output(i);
        int id = 0;
        if (!output->isSablinkLoaded() || !output->findParamBySuffix(QLatin1String(sourceSelectSuffix), &id))
            continue;
        QVariant value;
        // A source value of 0 is not collected, so an item with that value stays in the list.
        if (output->getParamAnywhere(id, &value, ParamManagerI::FromProgram) && value != QVariant(0))
            used.insert(value.toInt());
    }
    return used;
}

} // namespace

ProcWidgetDataTovra::ProcWidgetDataTovra(TovraProcessor* processor, int channelNumber)
    : processorGuard(processor)
    , tovra(processor)
    , number(channelNumber)
{
}

ProcWidgetDataTovra::~ProcWidgetDataTovra()
{
    // Without this the map could still call a listener that no longer exists. If the map went
    // first, there is nothing to leave.
    if (ParamManagerI* manager = group())
        manager->releaseListener(this);
    map = nullptr;
}

TovraProcessor* ProcWidgetDataTovra::processor() const
{
    // The guard turns null when the processor is destroyed, while the raw pointer would keep its
    // old address.
    return processorGuard ? tovra : nullptr;
}

ParamManagerI* ProcWidgetDataTovra::group() const
{
    return mapGuard ? map : nullptr;
}

void ProcWidgetDataTovra::setGroup(ParamManagerI* group)
{
    map = group;
    // Every map a panel hands over is a channel map, which is a QObject.
    mapGuard = dynamic_cast<QObject*>(group);
}

void ProcWidgetDataTovra::setParamValue(int id, const QVariant& value)
{
    if (ParamManagerI* manager = group())
        manager->setParamAnywhere(id, value, ParamManagerI::FromProgram, false);
}

bool ProcWidgetDataTovra::paramValue(int id, QVariant& value)
{
    ParamManagerI* manager = group();
    return manager && manager->getParamAnywhere(id, &value, ParamManagerI::FromProgram);
}

ProcParamI* ProcWidgetDataTovra::param(int id)
{
    TovraProcessor* owner = processor();
    return group() && owner ? owner->param(id) : nullptr;
}

Processor* ProcWidgetDataTovra::owner()
{
    return processor();
}

void ProcWidgetDataTovra::adjustCombo(QComboBox* combo, const ProcRow&, const EQEnumSource& source)
{
    // A list view of its own lets single items be hidden from the pop-up.
    auto* list = new QListView(combo);
    combo->setView(list);
    TovraProcessor* owner = processor();
    if (!owner || !owner->paramMap() || !source.enumeration ||
        source.enumeration->name() != QLatin1String(sourcesEnumerationName))
        return;
    const std::set<int> used = sourcesInUse(*owner->paramMap());
    // Matched by item data, because the index differs from the source value when the list does not
    // start at the first position.
    for (int i = 0; i < combo->count(); ++i)
        list->setRowHidden(i, used.count(combo->itemData(i).toInt()) != 0);
}

void ProcWidgetDataTovra::adjustCheck(QAbstractButton*, ProcRow& row)
{
    TovraProcessor* owner = processor();
    TovraParamMap* parameters = owner ? owner->paramMap() : nullptr;
    // The label picks out the bridge row, and the range check keeps the channel number valid as an
    // output number.
    if (!parameters || row.label != AmpWidgetTovra::bridgeLabel() || number < 1 || number > parameters->outputCount())
        return;
    // The pair's even output, 0-based: output 2 for outputs 1 and 2.
    const int even = number % 2 == 1 ? number : number - 1;
    // With 3 outputs, output 3 gives index 3, which does not exist, so its row is left as it is.
    if (even < parameters->outputCount() && parameters->output(even)->isSablinkLoaded())
        row.shown = false;
}

void ProcWidgetDataTovra::valueChanged(int parameterId, const QVariant& value)
{
    setRowValue(parameterId, value);
}

void ProcWidgetDataTovra::reloaded(int)
{
    refreshRows();
}

void ProcWidgetDataTovra::hiddenChanged(int parameterId, bool hidden)
{
    ProcRow* row = rowById(parameterId);
    if (!row)
        return;
    // Recorded in the row even while another channel owns the control; only the owner may touch
    // the widget.
    row->shown = !hidden;
    ProcRowControl* control = row->control;
    if (control && control->owner == this) {
        control->parameterVisible = !hidden;
        // A row hidden by its panel stays hidden when the parameter becomes visible.
        control->container->setVisible(control->parameterVisible && control->panelVisible);
    }
}

void ProcWidgetDataTovra::enabledChanged(int parameterId, bool enabled)
{
    ProcRow* row = rowById(parameterId);
    if (!row)
        return;
    row->enabled = enabled;
    // A read-only row stays disabled even when its parameter is enabled. If another channel owns
    // the control, the stored flag takes effect at the next refreshRows.
    if (row->control && row->control->owner == this && row->control->control)
        row->control->control->setEnabled(enabled && !row->readOnly);
}

} // namespace zok::processor_ui
