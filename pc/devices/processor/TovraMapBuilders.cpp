/*
 * Builds the parameter map of a device model from its record: the device's own parameters first,
 * then the input channels, then the outputs, each filled by the channel builder of its model. The
 * PEQ bands are counted before a channel is made, because its constructor takes their number. The
 * channel builders in turn call bindEqValue to tie a parameter to its equalizer band.
 */
#include "devices/processor/TovraMapBuilders.h"

#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraValues.h"
#include "devices/tarix/OnlineDeviceManager.h"

#include <limits>

namespace zok {

using eq_data::FilterT;

namespace {

enum class MapModel { ZPT72, KV };

struct ModelKey
{
    const char* key;
    MapModel model;
};

// Several keys share the KV build; each still loads the record of its own key.
const ModelKey modelKeys[] = {
    {"zpt72", MapModel::ZPT72}, {"kv72", MapModel::KV},    {"kvq7120", MapModel::KV},
    {"kvq7116", MapModel::KV},  {"kvq7220", MapModel::KV},
};

// Returns null when the manager has no record for the key. Otherwise the caller owns the returned
// map.
template <typename Map>
TovraParamMap* buildMap(const QString& modelKey, MapModel model)
{
    const OnlineDeviceRecord* record = OnlineDeviceManager::instance()->getDevice(modelKey);
    if (!record)
        return nullptr;
    auto map = std::make_unique<Map>();
    for (int id : record->deviceIds()) {
        PParam parameter;
        if (record->copyParam(id, parameter))
            map->insertParam(parameter);
    }
    const auto addChannels = [&](const QVector<OnlineDeviceRecord::Channel>& channels, int kind) {
        if (channels.isEmpty())
            return;
        // Every channel of a direction gets the bands of its first.
        const int bands = countPeqBands(*record, channels.first());
        for (int i = 0; i < channels.size(); ++i) {
            // The index sits above the low byte, which holds the direction: channel 2 gets 512
            // plus its kind. The KV builder reads the direction back from that byte.
            const int key = (i << 8) | kind;
            auto made = std::make_unique<TovraChanMap>(map.get(), bands, key);
            TovraChanMap* channel = kind == TovraParamMap::InputKind ? map->appendInput(std::move(made))
                                                                     : map->appendOutput(std::move(made));
            if (model == MapModel::KV)
                buildKVChannelMap(channels[i], *record, key, map.get(), channel);
            else
                buildZPT72ChannelMap(channels[i], *record, channel);
        }
    };
    addChannels(record->inputs(), TovraParamMap::InputKind);
    addChannels(record->outputs(), TovraParamMap::OutputKind);
    return map.release();
}

} // namespace

TovraParamMap* createParamMap(const QString& modelKey)
{
    for (const ModelKey& entry : modelKeys) {
        // Case is ignored, so KV72 finds the kv72 entry; an unknown key ends in null.
        if (modelKey.compare(QLatin1String(entry.key), Qt::CaseInsensitive) != 0)
            continue;
        return entry.model == MapModel::KV ? buildKVMap(modelKey) : buildZPT72Map(modelKey);
    }
    return nullptr;
}

TovraParamMap* buildZPT72Map(const QString& modelKey)
{
    return buildMap<ProcParamMapZPT72>(modelKey, MapModel::ZPT72);
}

TovraParamMap* buildKVMap(const QString& modelKey)
{
    return buildMap<ProcParamMapKV>(modelKey, MapModel::KV);
}

// Counts runs of equal PEQ indexes, not distinct ones: 0, 0, 1, 1, 2 gives 3, and 0, 1, 0 gives 3
// as well. Entries that are not PEQ, or cannot be copied, do not end a run.
int countPeqBands(const OnlineDeviceRecord& record, const OnlineDeviceRecord::Channel& ids)
{
    int bands = 0;
    bool first = true;
    uint32_t previous = 0;
    for (int id : ids) {
        PParam parameter;
        if (!record.copyParam(id, parameter) || !parameter.eqBound || parameter.eqKey.kind() != eq_data::PEQ)
            continue;
        if (first || parameter.eqKey.index() != previous)
            ++bands;
        first = false;
        previous = parameter.eqKey.index();
    }
    return bands;
}

// Limits the band to the parameter's range, then records the band's value as the parameter's. It
// changes the parameter, so it must run before the insertion, and after any coupling is set.
void bindEqValue(int role, PParam& parameter, FilterT key, TovraChanMap* channel)
{
    float low = parameter.record(PParam::MinimumRecord).toFloat();
    float high = parameter.record(PParam::MaximumRecord).toFloat();
    // A coupled width holds octaves at the device; the band's Q has no such bound.
    if (parameter.coupled() != 0 && !parameter.isCoupledMaster()) {
        // Only the limits handed to the band are widened; the parameter's own records stay as they
        // are.
        low = -std::numeric_limits<float>::infinity();
        high = std::numeric_limits<float>::infinity();
    }
    EQData& eq = *channel->eqData();
    float bandValue = 0.0f;
    switch (role) {
    case ProcParamI::GainRole:
        // The band's present value is passed along with its new limits and read again afterwards,
        // so the parameter records what the band holds under them.
        eq.setFilterGainLimits(key, low, high, eq.filterGain(key));
        bandValue = eq.filterGain(key);
        break;
    case ProcParamI::FrequencyRole:
        eq.setFilterFreqLimits(key, low, high, eq.filterFreq(key));
        bandValue = eq.filterFreq(key);
        break;
    case ProcParamI::SlopeRole:
    case ProcParamI::WidthRole:
        eq.setFilterQLimits(key, low, high, eq.filterQ(key));
        bandValue = eq.filterQ(key);
        break;
    default:
        break;
    }
    // For a coupled width this is still the band's Q; refreshCoupledValues turns it into the
    // device's width once the channel is complete.
    parameter.setRecord(PParam::ValueRecord, tovra::recordOf(parameter, bandValue));
    tovra::clampDefault(parameter);
    channel->addRoleId(key, role, parameter.id());
}

} // namespace zok
