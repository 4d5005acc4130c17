/*
 * Fills an equalizer editor from the processor's data map. The input and output constructors pass
 * through buildChannels, which makes a channel for each channel map it finds and hands that map's
 * band records to addBands. There each record finds or creates the filter for its band number and
 * adds a row for each parameter it carries, so several records can feed one filter. The rows draw
 * on filterPool and widgetFilters, which the whole editor shares, and connectControls runs once
 * the channels stand.
 */
#include "panels/haverstrand/EQWidgetHaverstrand.h"

#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/services/HvPDFTypes.h"
#include "panels/ParameterUnit.h"
#include "panels/haverstrand/HvEqControls.h"

#include <QLabel>

#include <map>
#include <vector>

namespace zok::processor_ui {

namespace {

using Role = ProcParamI::EqRole;

// Only the trailing box, around the band rows.
constexpr int hvEqBoxFlags = 1;
// Keeps the low 14 bits of a band number as the filter key's index: 5 stays 5, and 0x4005 also
// gives 5. Band numbers that differ only above those bits therefore land on the same filter.
constexpr int hvBandIndexMask = 0x3fff;
// The Q range of the two shelf types that take a Q.
constexpr float hvShelfQMinimum = 0.4f;
constexpr float hvShelfQMaximum = 10.0f;

// The items of the type list; outputs leave out the shelves without a Q.
EQEnumSource hvOfferedTypes(HvParameter& type, bool outputs)
{
    // Inputs, and parameters without an enumeration, keep the source exactly as its constructor
    // made it.
    EQEnumSource source(type.enumeration());
    if (!outputs || !source.enumeration)
        return source;
    // From here the ranges are half-open runs of item positions, the end not included, rebuilt
    // from nothing.
    source.ranges.clear();
    const ProcEnumI* items = source.enumeration;
    int runStart = -1;
    // The loop goes one position past the last item, where offered is false, so that a run
    // reaching the end of the list is closed too. With the items PEQ, LOW_SHELF, HIGH_SHELF,
    // LOW_SHELF_Q the ranges come out as {0, 1} and {3, 4}: the last word ends in _Q and so passes
    // the suffix test.
    for (int position = 0; position <= items->count(); ++position) {
        QVariant word;
        const bool offered = position < items->count() && items->valueAt(position, word) &&
                             !word.toString().toUpper().endsWith(QLatin1String("_SHELF"));
        if (offered && runStart < 0)
            runStart = position;
        if (!offered && runStart >= 0) {
            source.ranges.append({runStart, position});
            runStart = -1;
        }
    }
    return source;
}

// Ties the type row to the band's Q parameter and gives it a second range, with the positions of
// the two shelf types that call for it. A word the enumeration lacks adds no position; without an
// enumeration or a Q the row stays as it was.
void hvAddShelfQRange(EQRow& typeRow, HvParameter& type, const HvParameter* q)
{
    const ProcEnumI* items = type.enumeration();
    if (!items || !q)
        return;
    typeRow.dependentId = q->id();
    typeRow.altMinimum = hvShelfQMinimum;
    typeRow.altMaximum = hvShelfQMaximum;
    for (const char* word : {"HIGH_SHELF_Q", "LOW_SHELF_Q"}) {
        int position = -1;
        if (items->indexOfValue(QString::fromLatin1(word), position))
            typeRow.altRangeValues.append(position);
    }
}

} // namespace

EQWidgetHaverstrand::EQWidgetHaverstrand(HaverstrandProcessor* processor, QWidget* parent,
                                         const QString& controlsTitle)
    : EQWidget(parent, true, hvEqBoxFlags)
    , processor_(processor)
{
    lblTitle->setText(tr("EQ Filters"));
    lblCtrl->setText(controlsTitle);
}

QString EQWidgetHaverstrand::channelName(AudioChannelInfo channel) const
{
    if (processor_)
        return QString(QChar('A' + channel.index()));
    return EQWidget::channelName(channel);
}

void EQWidgetHaverstrand::buildChannels(bool outputs)
{
    // Without a processor or a data map the function leaves before the clear, so the channel list
    // is not touched.
    HaverstrandDataMap* map = processor_ ? processor_->dataMap() : nullptr;
    if (!map)
        return;
    channels.clear();
    const int count = int(outputs ? map->outputs().size() : map->inputs().size());
    for (int i = 0; i < count; ++i) {
        const HvChannelInfo info = outputs ? HvChannelInfo::output(i) : HvChannelInfo(HvChannelInfo::Analog, i);
        HvChannelMap* channelMap = map->findChannelMap(info);
        // A missing map leaves no gap in the list, so a channel's place in channels can be lower
        // than i.
        if (!channelMap)
            continue;
        EQChannelHaverstrand* channel = outputs ? static_cast<EQChannelHaverstrand*>(new EQOutputHaverstrand(channelMap))
                                                : new EQInputHaverstrand(channelMap);
        // The channel is added before its equalizer is looked up: a map without one still gives a
        // channel, only without bands.
        channels.append(channel);
        if (const HvEqualizerData* equalizer = channelMap->equalizer())
            addBands(channel, equalizer->bands(), outputs);
    }
}

void EQWidgetHaverstrand::addBands(EQChannelHaverstrand* channel, const std::vector<HvEqualizerData::Band>& records,
                                   bool outputs)
{
    // Holds the filters of this call alone, so records share a filter within one channel and not
    // across channels.
    std::vector<EQFilterWHaverstrand*> made;
    // A band's state, by its filter: that of the enable flag of whichever record has
    // one, so that a record without a flag neither enables the band nor leaves its own
    // rows out of the state.
    std::map<EQFilterWHaverstrand*, bool> enabledBands;
    for (const HvEqualizerData::Band& band : records) {
        const eq_data::FilterT key(eq_data::PEQ, 0, uint32_t(band.band & hvBandIndexMask));
        EQFilterWHaverstrand* filter = nullptr;
        for (EQFilterWHaverstrand* earlier : made) {
            if (earlier->key.index() == key.index())
                filter = earlier;
        }
        if (!filter) {
            // The name is made from the unmasked band number, while the key holds the masked one.
            filter = new EQFilterWHaverstrand(filterName(0, 0, band.band), key, channel->channelMap());
            made.push_back(filter);
            channel->addFilter(filter);
        }
        if (HvParameter* type = band.paramForKind(Role::BandTypeRole)) {
            addEnumRows(filter, tr("Type"), type, hvOfferedTypes(*type, outputs), filterPool, widgetFilters);
            // rows.back() is the type row only straight after addEnumRows, before the other rows
            // are added; the role test confirms it.
            if (outputs && filter->rows.back().attributeCode == Role::BandTypeRole)
                hvAddShelfQRange(filter->rows.back(), *type, band.paramForKind(Role::WidthRole));
            // An input band's type is also followed by its channel.
            if (!outputs)
                channel->watchParam(type->id());
            // "PEQ 3" becomes "EQ 3". The new name no longer has the prefix, so a second record of
            // the same band leaves it alone.
            if (filter->name.startsWith(QLatin1String("PEQ ")))
                filter->name = QStringLiteral("EQ %1").arg(filter->name.mid(4));
        }
        if (HvParameter* frequency = band.paramForKind(Role::FrequencyRole))
            addFloatRows(filter, tr("Frequency"), frequency, HertzUnit, 1, filterPool, widgetFilters);
        if (HvParameter* gain = band.paramForKind(Role::GainRole))
            addFloatRows(filter, tr("Gain"), gain, DecibelUnit, 2, filterPool, widgetFilters);
        if (HvParameter* q = band.paramForKind(Role::WidthRole))
            addFloatRows(filter, tr("Q"), q, NoConversionUnit, 2, filterPool, widgetFilters);
        // emplace keeps an entry that is already there. If the first record's flag is off and the
        // second has no flag, the second still finds false, not the starting true.
        bool& enabled = enabledBands.emplace(filter, true).first->second;
        if (HvParameter* enable = band.paramForKind(Role::EnableRole)) {
            addBoolRows(filter, tr("Enable"), enable, false, 0, filterPool, widgetFilters);
            // Both directions start as later notices show it: the flag as it acts.
            enabled = enable->effectiveBool();
        }
        // Runs for each record, so the last record of a band passes on the state gathered from all
        // of them.
        channel->setEQFilterEnabled(key, enabled);
    }
}

EQWidgetInputHaverstrand::EQWidgetInputHaverstrand(HaverstrandProcessor* processor, QWidget* parent)
    : EQWidgetHaverstrand(processor, parent, tr("Input"))
{
    // The shared constructor only sets the titles; the channels are built here, ahead of
    // connectControls.
    buildChannels(false);
    connectControls();
}

EQWidgetOutputHaverstrand::EQWidgetOutputHaverstrand(HaverstrandProcessor* processor, QWidget* parent)
    : EQWidgetHaverstrand(processor, parent, tr("Output"))
{
    buildChannels(true);
    connectControls();
}

} // namespace zok::processor_ui
