/*
 * Builds the equalizer page of a Quembra processor, with one channel object for each input and
 * rows for its bands and for the channel itself. The input page's constructor builds the channels
 * first and then connects the controls. Rows are given controls from two pools, one for bands and
 * one for channel rows, and the pools outlive the channels. When the data map is destroyed,
 * dropChannels deletes the channels and detaches the pooled controls, leaving the page empty.
 */
#include "panels/quembra/EQWidgetQuembra.h"

#include "core/ShellState.h"
#include "devices/processor/services/ProcEnumI.h"
#include "devices/quembra/QuembraChannelMap.h"
#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/QuembraProcessor.h"
#include "panels/ParameterUnit.h"
#include "panels/quembra/EQQuembraControls.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace zok::processor_ui {

namespace {

using Kind = QuembraParameter::ChannelParameterId;

// Both side boxes of the framed layout.
constexpr int quembraBoxFlags = 3;
constexpr int pageWidth = 190;
constexpr int lowDpi = 100;
constexpr int referenceDpi = 96;
// How many of the type and slope lists a band offers.
constexpr int offeredTypes = 3;
constexpr int offeredSlopes = 2;
constexpr double paleSaturation = 0.117239;
constexpr double paleValue = 1.114679;

const QLatin1String peqPrefix("PEQ ");

// Limits a list to its first entries without reaching past its end: three entries asked of an
// enumeration of two give 2. Without an enumeration the count is taken as it is.
EQEnumSource firstItems(QuembraParameter& parameter, int count)
{
    EQEnumSource source(parameter.enumeration());
    const int available = source.enumeration ? std::min(count, int(source.enumeration->count())) : count;
    source.ranges = {{0, available}};
    return source;
}

} // namespace

// Keeps the hue, takes most of the saturation away and brightens a little. Saturation 1.0 with
// value 0.8 becomes about 0.117 and 0.892; a value of 0.9 would reach 1.003, which fromHsvF does
// not accept, hence the cap. A grey has hue -1, which fromHsvF does accept.
QColor paleTint(const QColor& colour)
{
    const QColor hsv = colour.toHsv();
    const double saturation = hsv.hsvSaturationF() * paleSaturation;
    const double value = std::min(1.0, hsv.valueF() * paleValue);
    return QColor::fromHsvF(hsv.hsvHueF(), saturation, value, 1.0);
}

EQWidgetQuembra::EQWidgetQuembra(QuembraProcessor* processor, QWidget* parent)
    : EQWidget(parent, true, quembraBoxFlags)
    , processor(processor)
{
    // 190 pixels at 96 dpi, 380 at 192.
    setMaximumWidth(pageWidth * screenLogicalDpi / referenceDpi);
    lblTitle->setText(tr("EQ Filters"));
    lblCtrl->setText(tr("Input"));
}

EQWidgetQuembra::~EQWidgetQuembra() = default;


void EQWidgetQuembra::buildInputChannels()
{
    QuembraDataMap* map = processor ? processor->dataMap() : nullptr;
    if (!map)
        return;
    // The rows refer to parameters the map owns, so the channels have to go when it does.
    connect(map, &QObject::destroyed, this, &EQWidgetQuembra::dropChannels);
    channels.clear();
    for (QuembraChannelMap* input : map->inputChannels()) {
        // A null input still gets a channel, without rows, so that positions here match those in
        // inputChannels().
        auto* channel = new EQInputQuembra(input);
        channels.append(channel);
        channel->setSablinkLoaded(false);
        if (!input)
            continue;
        for (int position = 0; position < int(input->bands().size()); ++position)
            addBandRows(channel, *input, position);
        addChannelRows(channel, *input);
    }
}

void EQWidgetQuembra::dropChannels()
{
    // The current channel is closed and deselected before the deletion, so that the page does not
    // keep a deleted channel as its current one.
    closeChannel();
    setCurrentChannel(AudioChannelInfo(AudioChannelInfo::Input, -1));
    // QPointers are already null when destroyed() is emitted, so the channels' destructors skip
    // the parameters that went with the map.
    qDeleteAll(channels);
    channels.clear();
    for (QList<EQRowControl*>* pool : {&filterPool, &channelPool}) {
        for (EQRowControl* control : *pool) {
            // The controls stay in their pools for later use, so they must forget the deleted
            // owner and the enumeration that came from a parameter.
            control->owner = nullptr;
            control->source = EQEnumSource(nullptr);
            control->rowWidget->hide();
        }
    }
    // Clearing the box would otherwise signal a change of index while no channel is left to act
    // on.
    const QSignalBlocker blocker(comboSelectFilter);
    comboSelectFilter->clear();
    widgetFiltersArea->hide();
}

void EQWidgetQuembra::addBandRows(EQChannelQuembra* channel, QuembraChannelMap& map, int position)
{
    const QuembraFilterParams& band = map.bands()[size_t(position)];
    const eq_data::FilterT key(eq_data::PEQ, 0, uint32_t(position));
    // The key carries the band's position, so a band that already has a filter is reused instead
    // of added twice.
    int index = channel->filterIndex(key);
    if (index < 0) {
        channel->addFilter(new EQFilterWQuembra(filterName(0, 0, position), key, &map));
        index = channel->filterIndex(key);
    }
    EQFilterW* filter = channel->filterAt(index);
    QWidget* parent = widgetFilters;
    if (QuembraParameter* type = band.paramForKind(Kind::FilterTypeId)) {
        addEnumRows(filter, tr("Type"), type, firstItems(*type, offeredTypes), filterPool, parent);
        channel->watchParam(type->id());
        // A band with a type parameter is not always parametric, so its name drops the P: "PEQ 3"
        // becomes "EQ 3".
        if (filter->name.startsWith(peqPrefix))
            filter->name = tr("EQ %1").arg(filter->name.mid(peqPrefix.size()));
    }
    // A band without an enable parameter counts as enabled.
    bool enabled = true;
    if (QuembraParameter* enable = band.paramForKind(Kind::BandEnabledId)) {
        addBoolRows(filter, screenLogicalDpi < lowDpi ? tr("Enb") : tr("Enable"), enable, true, 0, filterPool, parent);
        enabled = enable->value().toBool();
    }
    if (QuembraParameter* frequency = band.paramForKind(Kind::FrequencyId))
        addFloatRows(filter, tr("Frequency"), frequency, HertzUnit, 1, filterPool, parent);
    if (QuembraParameter* gain = band.paramForKind(Kind::GainId))
        addFloatRows(filter, tr("Gain"), gain, DecibelUnit, 2, filterPool, parent);
    if (QuembraParameter* q = band.paramForKind(Kind::QId))
        addFloatRows(filter, tr("Q"), q, NoConversionUnit, 2, filterPool, parent);
    if (QuembraParameter* slope = band.paramForKind(Kind::FilterOrderId))
        addEnumRows(filter, tr("Slope"), slope, firstItems(*slope, offeredSlopes), filterPool, parent);
    // The rows start as the band's type has them, not all shown.
    filter->updateTypeVisibility();
    channel->setEQFilterEnabled(key, enabled);
}

// A kind that the channel's group lacks simply gets no row. These rows use channelPool and
// widgetControls, apart from the band rows, so both sets can be on the page together.
void EQWidgetQuembra::addChannelRows(EQChannelQuembra* channel, QuembraChannelMap& map)
{
    QWidget* parent = widgetControls;
    if (QuembraParameter* gain = map.group().findById(Kind::GainId))
        addFloatRows(channel, tr("Gain"), gain, DecibelUnit, 2, channelPool, parent);
    if (QuembraParameter* polarity = map.group().findById(Kind::PolarityId))
        addBoolRows(channel, tr("Polarity"), polarity, false, 1, channelPool, parent);
    if (QuembraParameter* delay = map.group().findById(Kind::DelayId))
        addFloatRows(channel, tr("Delay"), delay, MillisecondsUnit, 2, channelPool, parent);
}

// Building is left to this class, as the base constructor only sets up the width and the titles.
EQWidgetInputQuembra::EQWidgetInputQuembra(QuembraProcessor* processor, QWidget* parent)
    : EQWidgetQuembra(processor, parent)
{
    buildInputChannels();
    connectControls();
}

} // namespace zok::processor_ui
