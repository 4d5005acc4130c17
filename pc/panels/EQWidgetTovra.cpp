/*
 * Builds the equalizer channels of the input and output panels from the parameters of their
 * channel maps. Each constructor collects the maps, buildChannels sorts a map's equalizer
 * parameters and hands each to the channel rows or the filter bands, and connectControls runs
 * last. Parameters arrive one at a time, so a filter band comes into being with the first
 * parameter that carries its key and gains rows as the others follow. Output channels also stay
 * connected to their map, so that a change of its Sablink state reaches the rows already built.
 */
#include "panels/EQWidgetTovra.h"

#include "core/WorkspaceSettings.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "panels/EQTovraControls.h"
#include "panels/ParameterUnit.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace zok::processor_ui {

namespace {

// The attributes of the parameters a Tovra panel shows.
enum Attribute : int {
    // The numbers also set the row order, because eqParameters sorts by them. A PEQ band gets Gain
    // (1), Frequency (10), Q (14); a shelf gets Gain, Frequency, Slope, Enable.
    GainAttribute = 1,
    PolarityAttribute = 5,
    DelayAttribute = 7,
    FrequencyAttribute = 10,
    SlopeAttribute = 12,
    QAttribute = 14,
    EnableAttribute = 16,
    TypeAttribute = 20,
};

constexpr int tovraBoxFlags = 3;

QString offText()
{
    return EQWidget::tr("OUT");
}

// Reads the value at which the parameter counts as off, which the rows use as their low or high
// threshold.
float offThreshold(const PParam& parameter)
{
    return parameter.record(PParam::OffRecord).toFloat();
}

// The map's equalizer parameters in the order of their attribute, then their band.
std::vector<PParam*> eqParameters(TovraChanMap* map)
{
    std::vector<PParam*> list;
    for (const auto& entry : map->params()) {
        // Parameters that take no part in the equalizer are dropped here, so the add functions
        // never see them.
        if (entry.second.eqBound)
            list.push_back(static_cast<PParam*>(map->param(entry.first)));
    }
    // The role is compared first, so all gains of a map come before all frequencies. Bands of
    // equal role follow their key bits, and the stable sort leaves full ties in the map's order.
    std::stable_sort(list.begin(), list.end(), [](const PParam* a, const PParam* b) {
        if (a->eqRole != b->eqRole)
            return uint32_t(a->eqRole) < uint32_t(b->eqRole);
        return a->eqKey.bits() < b->eqKey.bits();
    });
    return list;
}

// The kinds that letterFilters names by position. PEQ is absent because its bands carry their own
// index.
bool isNumberedKind(uint8_t kind)
{
    return kind == eq_data::LPF || kind == eq_data::HPF || kind == eq_data::LSF || kind == eq_data::HSF;
}

// Several bands of one kind are told apart by letters, in the order they were made.
void letterFilters(EQChannel* channel)
{
    for (const uint8_t kind : {eq_data::LPF, eq_data::HPF, eq_data::LSF, eq_data::HSF}) {
        std::vector<EQFilterW*> ofKind;
        for (EQFilterW* filter : channel->filterList()) {
            if (filter->key.kind() == kind)
                ofKind.push_back(filter);
        }
        // A lone filter keeps the plain name it got from addFilterRows with band -1.
        if (ofKind.size() < 2)
            continue;
        for (size_t k = 0; k < ofKind.size(); ++k) {
            const eq_data::FilterT key = ofKind[k]->key;
            // The position among filters of the same kind becomes the band argument: two HPF
            // filters get 0 and 1, whatever other kinds stand between them in the list.
            ofKind[k]->name = EQWidget::filterName(int(key.uiTypeIndex()), int(key.shelfSubtypeIndex()), int(k));
        }
    }
}

} // namespace

EQWidgetTovra::EQWidgetTovra(QWidget* parent)
    : EQWidget(parent, false, tovraBoxFlags)
{
}

void EQWidgetTovra::setSablinkLoaded(bool loaded)
{
    // The qualified name calls this class's version directly, without virtual dispatch. It runs
    // inside the slot, so sender() there still returns the map that emitted the signal.
    EQWidgetTovra::sablinkLoadedChanged(loaded);
}

void EQWidgetTovra::sablinkLoadedChanged(bool loaded)
{
    // The map is known only through sender(), so a plain call outside a signal finds null and
    // changes nothing.
    auto* map = qobject_cast<TovraChanMap*>(sender());
    if (!map)
        return;
    for (int i = 0; i < channels.size(); ++i) {
        auto* tovra = qobject_cast<EQChannelTovra*>(channels.at(i));
        // The cast makes both sides the same base pointer before they are compared. Channels built
        // from other maps are skipped.
        if (!tovra || tovra->group() != static_cast<ParamManagerI*>(map))
            continue;
        tovra->setSablinkLoaded(loaded);
        // Every channel of the map gets the new state, but only the one on display has controls to
        // refresh.
        if (tovra != channel())
            continue;
        btnFlattenChannelEQ->setVisible(!loaded);
        if (EQFilterW* filter = tovra->currentFilterW())
            filter->refreshRows();
        tovra->refreshChannelRows();
    }
}

void EQWidgetTovra::buildChannels(const std::vector<TovraChanMap*>& maps, bool outputs)
{
    channels.clear();
    for (TovraChanMap* map : maps) {
        EQChannelTovra* created = outputs ? static_cast<EQChannelTovra*>(new EQOutputTovra(map))
                                          : static_cast<EQChannelTovra*>(new EQInputTovra(map));
        channels.append(created);
        // The connection below reports only later changes, so the present state has to be copied
        // once here.
        created->setSablinkLoaded(map->isSablinkLoaded());
        if (outputs)
            connect(map, &TovraChanMap::updateSablinkLoaded, this, &EQWidgetTovra::setSablinkLoaded);
        for (PParam* parameter : eqParameters(map)) {
            // Kind Gain marks what belongs to the channel as a whole: polarity and delay come this
            // way too, and eqRole tells them apart.
            if (parameter->eqKey.kind() == eq_data::Gain)
                addChannelRows(created, *parameter, outputs);
            else
                addFilterRows(created, *parameter, outputs);
        }
        // Has to wait until all bands exist, since whether a filter needs a letter depends on how
        // many of its kind there are.
        letterFilters(created);
    }
}

// Adds the rows of one channel-wide parameter. Rows are adjusted through rows.back(), so each
// adjustment must directly follow the call that added its row.
void EQWidgetTovra::addChannelRows(EQChannelTovra* channel, PParam& parameter, bool output)
{
    QWidget* parent = widgetControls;
    switch (parameter.eqRole) {
    case GainAttribute: {
        addFloatRows(channel, tr("Gain"), &parameter, DecibelUnit, 2, channelPool, parent);
        if (output) {
            EQRow* row = &channel->rows.back();
            row->alternativeLabel = tr("Delta Gain");
            row->sablinkMode = EQRow::AlternativeWithSablink;
        }
        break;
    }
    case PolarityAttribute:
        addBoolRows(channel, tr("Invert Polarity"), &parameter, false, 0, channelPool, parent);
        if (output)
            channel->rows.back().sablinkMode = EQRow::HiddenWithSablink;
        break;
    case DelayAttribute: {
        // One delay parameter feeds two rows, first as time and then as distance. The time row is
        // finished before the second is added, because rows.back() moves on.
        addFloatRows(channel, tr("Delay"), &parameter, MillisecondsUnit, 2, channelPool, parent);
        EQRow* delay = &channel->rows.back();
        if (parameter.offMode() == PParam::OffBelow) {
            delay->lowText = QStringLiteral("0.00");
            delay->lowThreshold = offThreshold(parameter);
        }
        if (output) {
            delay->alternativeLabel = tr("Delta Delay");
            delay->sablinkMode = EQRow::AlternativeWithSablink;
        }
        addFloatRows(channel, tr("Delay Dist"), &parameter, MillisecondsUnit, 2, channelPool, parent);
        EQRow* distance = &channel->rows.back();
        // The unit is picked from isMetric() at the moment the row is built.
        distance->displayUnit = isMetric() ? MetresUnit : FeetUnit;
        if (output)
            distance->sablinkMode = EQRow::HiddenWithSablink;
        break;
    }
    default:
        break;
    }
}

void EQWidgetTovra::addFilterRows(EQChannelTovra* channel, PParam& parameter, bool output)
{
    const eq_data::FilterT key = parameter.eqKey;
    const uint8_t kind = key.kind();
    // A key of any other kind creates neither a band nor rows.
    if (kind != eq_data::PEQ && !isNumberedKind(kind))
        return;
    int index = channel->filterIndex(key);
    // The first parameter with this key creates the band, even when its role gives no row for the
    // kind, such as a gain on a pass filter.
    if (index < 0) {
        // Only PEQ bands are numbered by their key; the other kinds start with -1 and may be
        // renamed by letterFilters.
        const int band = kind == eq_data::PEQ ? int(key.index()) : -1;
        const QString name = filterName(int(key.uiTypeIndex()), int(key.shelfSubtypeIndex()), band);
        channel->addFilter(new EQFilterWTovra(name, key, channel->group()));
        // Looked up again, so nothing here depends on where addFilter places the band.
        index = channel->filterIndex(key);
    }
    EQFilterW* filter = channel->filterAt(index);
    QWidget* parent = widgetFilters;
    const bool shelf = kind == eq_data::LSF || kind == eq_data::HSF;
    const bool pass = kind == eq_data::LPF || kind == eq_data::HPF;
    switch (parameter.eqRole) {
    case FrequencyAttribute: {
        addFloatRows(filter, tr("Frequency"), &parameter, HertzUnit, 1, filterPool, parent);
        if (!pass)
            break;
        EQRow* row = &filter->rows.back();
        // An output follows the parameter's own off mode. An input goes by the kind: an LPF is out
        // at the high end, an HPF at the low end, so an input LPF shows the off text through
        // highText and highThreshold.
        const int side = output ? parameter.offMode() : (kind == eq_data::LPF ? PParam::OffAbove : PParam::OffBelow);
        if (side == PParam::OffAbove) {
            row->highText = offText();
            row->highThreshold = offThreshold(parameter);
        } else if (side == PParam::OffBelow) {
            row->lowText = offText();
            row->lowThreshold = offThreshold(parameter);
        }
        break;
    }
    case GainAttribute:
        if (!pass)
            addFloatRows(filter, tr("Gain"), &parameter, DecibelUnit, 2, filterPool, parent);
        break;
    case QAttribute:
        if (kind == eq_data::PEQ)
            addFloatRows(filter, tr("Q"), &parameter, NoConversionUnit, 2, filterPool, parent);
        break;
    case SlopeAttribute:
        if (shelf)
            addFloatRows(filter, tr("Slope"), &parameter, NoConversionUnit, 2, filterPool, parent);
        break;
    case EnableAttribute:
        if (shelf)
            addBoolRows(filter, tr("Enable"), &parameter, false, 0, filterPool, parent);
        break;
    case TypeAttribute:
        if (pass)
            addEnumRows(filter, tr("Type"), &parameter, EQEnumSource(parameter.enumeration()), filterPool, parent);
        break;
    default:
        break;
    }
}

namespace {

// A missing processor or parameter map yields an empty list, and buildChannels then creates no
// channels.
std::vector<TovraChanMap*> channelMaps(TovraProcessor* processor, bool outputs)
{
    std::vector<TovraChanMap*> maps;
    TovraParamMap* map = processor ? processor->paramMap() : nullptr;
    if (!map)
        return maps;
    const int count = outputs ? map->outputCount() : map->inputCount();
    for (int i = 0; i < count; ++i)
        maps.push_back(outputs ? map->output(i) : map->input(i));
    return maps;
}

} // namespace

EQWidgetInputTovra::EQWidgetInputTovra(TovraProcessor* processor, QWidget* parent)
    : EQWidgetTovra(parent)
{
    lblTitle->setText(tr("EQ Filters"));
    lblCtrl->setText(tr("Input"));
    // Without a processor the panel still gets its titles and connected controls, just no
    // channels.
    if (processor)
        buildChannels(channelMaps(processor, false), false);
    connectControls();
}

EQWidgetOutputTovra::EQWidgetOutputTovra(TovraProcessor* processor, QWidget* parent)
    : EQWidgetTovra(parent)
{
    lblTitle->setText(tr("EQ/Xover Filters"));
    lblCtrl->setText(tr("Output"));
    // The second flag must agree with the one given to channelMaps: it makes the channels outputs
    // and gives their rows Sablink modes.
    if (processor)
        buildChannels(channelMaps(processor, true), true);
    connectControls();
}

} // namespace zok::processor_ui
