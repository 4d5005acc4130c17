/*
 * Ties the item's meters to the parameters of a Haverstrand processor. buildInterface looks each
 * parameter up in the data map, registers the item as its listener, keeps the id in the meter and
 * shows the present value. Later changes enter through valueChanged, whose search over the meters
 * finds the one holding the id and comes back here through applySource or applyBridge. Channel
 * links are worked out afresh from the map on each update. All of it reaches the map through one
 * pointer, which releaseParameters clears, so the methods must cope with having no map.
 */
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandProcessor.h"
#include "devices/haverstrand/HvChannelInfo.h"
#include "devices/haverstrand/HvChannelMap.h"
#include "devices/haverstrand/HvEqualizerData.h"
#include "devices/haverstrand/HvParameter.h"
#include "model/ProcessorEqualizer.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkMeterColours.h"
#include "network/NetworkProcessorFamilies.h"

namespace zok {

namespace {

constexpr int namedInputs = 4;
// Without a map the amplifiers have four zones.
constexpr int defaultZones = 4;
// Source codes of the inputs, as "PRIMARY_SRC" names them.
constexpr int firstInputCode = 100;
constexpr int lastInputCode = 199;

// Pairs the start of a definition's ident with the title band colour for it.
struct BandOfModel
{
    const char* prefix;
    QColor colour;
};

// No prefix here begins another, so at most one matches. The search loop doesn't stop at a match,
// so with overlapping entries the later one would win.
const BandOfModel bands[] = {
    {"KVQ7111", QColor(25, 119, 166, 96)},
    {"KVQ7113", QColor(25, 166, 114, 96)},
    {"KVQ7217", QColor(138, 166, 25, 96)},
};

} // namespace

// The cast gives null for a processor of another class; buildInterface then binds nothing.
NetworkProcessorHaverstrand::NetworkProcessorHaverstrand(Processor* processor, QWidget* view)
    : NetworkProcessor(processor, view), haverstrand(qobject_cast<HaverstrandProcessor*>(processor))
{
}

// A virtual call in a destructor runs this class's version, so the data map drops the item while
// this part of it still exists.
NetworkProcessorHaverstrand::~NetworkProcessorHaverstrand()
{
    releaseParameters();
}

// May run more than once: after the first call the pointer is null and nothing is left to forget.
void NetworkProcessorHaverstrand::releaseParameters()
{
    if (haverstrand && haverstrand->dataMap())
        haverstrand->dataMap()->forgetListener(this);
    haverstrand = nullptr;
}

// Binds zones and outputs in one pass over the meters. For each parameter the present value is
// shown at once, since the listener only reports what changes afterwards.
void NetworkProcessorHaverstrand::buildInterface()
{
    HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr;
    NetworkMeterBank* bank = meterBank();
    if (!map || !bank)
        return;
    const DefinitionLibrary* library = DefinitionLibrary::instance();
    if (const ZokDefinitionFile* definition = library ? library->findByIdent(map->modelName()) : nullptr)
        for (const BandOfModel& band : bands)
            if (definition->ident.startsWith(QLatin1String(band.prefix)))
                setTitleBandColour(band.colour);
    // Registers the item and passes the parameter through, so a lookup and its registration fit in
    // one expression; a missing parameter stays null and is skipped by the caller.
    const auto watched = [this](HvParameter* parameter) -> HvParameter* {
        if (parameter)
            haverstrand->addParamListener(parameter->id(), this);
        return parameter;
    };
    // The paths run from "IN-100.NAME" to "IN-103.NAME"; each id is kept with its input number k.
    for (int k = 0; k < namedInputs; ++k)
        if (const HvParameter* name = watched(map->getParameter(QStringLiteral("IN-10%1.NAME").arg(k))))
            watchedParams.emplace_back(k, name->id());
    // This is a copy, so the loop's positions hold whatever the calls below do to the bank's own
    // list.
    const std::vector<NetworkLabelledMeter*> meters = bank->meters();
    const auto bindMute = [this](NetworkLabelledMeter* meter, HvParameter* mute) {
        if (!mute)
            return;
        meter->setMute(mute->value().toBool());
        meter->muteParameterId = mute->id();
        // A unique connection keeps one click from being reported twice if the meter is bound
        // again.
        connect(meter, &NetworkLabelledMeter::muteClicked, this, &NetworkProcessor::meterMuteClicked,
                Qt::UniqueConnection);
    };
    for (int j = 0; j < int(meters.size()); ++j) {
        NetworkLabelledMeter* meter = meters[std::size_t(j)];
        const int index = meter->bar()->channel().index();
        if (meter->bar()->channel().kind() == AudioChannelInfo::Input) {
            const HvChannelInfo zone = HvChannelInfo::zone(index);
            bindMute(meter, watched(map->getChannelParameter(zone, QStringLiteral("MUTE"))));
            if (const HvParameter* name = watched(map->getChannelParameter(zone, QStringLiteral("NAME")))) {
                meter->nameParameterId = name->id();
                // An unnamed zone keeps a name the user can tell it by.
                const QString text = name->value().toString().trimmed();
                meter->setChannelName(text.isEmpty() ? QStringLiteral("Zone ") + QChar('A' + index) : text);
            }
            if (const HvParameter* source = watched(map->getChannelParameter(zone, QStringLiteral("PRIMARY_SRC"))))
                meter->sourceParameterId = source->id();
            // Stereo belongs to the even zone of a pair: zone 0 takes in zone 1, zone 2 takes in
            // zone 3.
            if (index % 2 == 0)
                if (const HvParameter* stereo = watched(map->getChannelParameter(zone, QStringLiteral("STEREO")))) {
                    meter->stereoParameterId = stereo->id();
                    applyZoneStereo(meter, stereo->value().toBool());
                }
            // A zone's status is its own number counted from 1. Outputs use the same count below,
            // so an output fed from zone index 2 gets status 3, like that zone's meter.
            meter->setStatus(index + 1);
            continue;
        }
        const HvChannelInfo output = HvChannelInfo::output(index);
        bindMute(meter, watched(map->getChannelParameter(output, QStringLiteral("MUTE"))));
        if (const HvParameter* source = watched(map->getChannelParameter(output, QStringLiteral("SRC")))) {
            meter->sourceParameterId = source->id();
            const int zone = zoneOfText(source->value().toString(), map->zones().size());
            // A source that is no zone, or a zone without a meter, leaves the output's status as
            // it was.
            if (zone >= 0 && bank->findMeter(AudioChannelInfo::input(zone)))
                meter->setStatus(zone + 1);
        }
        // Clearing the lowest bit gives the even output of the pair: 2 and 3 both look up output
        // 2, so both meters hold the same mode id.
        const HvChannelInfo pairHead = HvChannelInfo::output(index & ~1);
        if (HvParameter* mode = watched(map->getChannelParameter(pairHead, QStringLiteral("OUTPUT_MODE")))) {
            meter->bridgeParameterId = mode->id();
            // Only the even output gets a partner, and it must have it before applyOutputBridge
            // runs, which does nothing for a meter without partners. The kind test keeps the
            // partner an output.
            if (index % 2 == 0)
                if (NetworkLabelledMeter* partner = (bank ? bank->meterAt(j + 1) : nullptr);
                    partner && partner->bar()->channel().kind() == AudioChannelInfo::Output)
                    meter->setBridgedMeters({partner});
            applyOutputBridge(meter, HvChannelInfo::isBridgedOrConstantVoltageMode(mode));
        }
    }
}

void NetworkProcessorHaverstrand::valueChanged(int parameterId, const QVariant& value)
{
    applyToMeters(parameterId, value);
}

// For a zone, a new source only changes which equalizer its link number comes from, so the links
// are worked out again. For an output, the source also decides the group its meter sits in.
void NetworkProcessorHaverstrand::applySource(NetworkLabelledMeter* meter, const QVariant& value)
{
    NetworkMeterBank* bank = meterBank();
    const AudioChannelInfo channel = meter->bar()->channel();
    if (channel.kind() != AudioChannelInfo::Output) {
        updateChannelLinks();
        return;
    }
    const HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr;
    const int zone = zoneOfText(value.toString(), map ? map->zones().size() : 0);
    if (zone >= 0 && bank->findMeter(AudioChannelInfo::input(zone)))
        meter->setStatus(zone + 1);
    // With no zone as its source the output leaves its group; its status is not touched.
    if (zone < 0)
        bank->ungroupMeter(channel.index());
    else
        bank->moveMeterToGroup(channel.index(), zone);
}

// The value is a mode name rather than a plain on or off, so it can't go through the base class's
// conversion to bool. Constant-voltage modes count as bridged here.
bool NetworkProcessorHaverstrand::applyBridge(NetworkLabelledMeter* meter, const QVariant& value)
{
    applyOutputBridge(meter, HvChannelInfo::isBridgedOrConstantVoltageMode(value.toString()));
    return true;
}

// A zone takes the link number of the input chosen as its primary source, an output that of its
// own equalizer.
void NetworkProcessorHaverstrand::updateChannelLinks()
{
    NetworkMeterBank* bank = meterBank();
    if (!bank)
        return;
    const HaverstrandDataMap* map = haverstrand ? haverstrand->dataMap() : nullptr;
    // A missing channel or equalizer is passed on as null, so callers needn't test for either.
    const auto numberOf = [this](const HvChannelMap* channel) {
        const HvEqualizerData* equalizer = channel ? channel->equalizer() : nullptr;
        return linkNumberOf(equalizer ? static_cast<const node::BaseNode*>(equalizer->channelEqualizer()) : nullptr);
    };
    // Without a map the loop still runs over the default zones and sets their links to 0.
    const int zones = map ? int(map->zones().size()) : defaultZones;
    for (int z = 0; z < zones; ++z) {
        NetworkLabelledMeter* meter = bank->findMeter(AudioChannelInfo::input(z));
        if (!meter)
            continue;
        int number = 0;
        if (map)
            if (const HvParameter* source =
                    map->getChannelParameter(HvChannelInfo::zone(z), QStringLiteral("PRIMARY_SRC"))) {
                bool isCode = false;
                const int code = source->value().toInt(&isCode);
                // Text that isn't a number, or a code outside 100 to 199, leaves the link at 0:
                // "102" is looked up as an input, "205" is not.
                if (isCode && code >= firstInputCode && code <= lastInputCode)
                    number = numberOf(map->findChannelMap(HvChannelInfo::fromCode(code)));
            }
        meter->setChannelLink(number);
    }
    // Outputs are counted by the map, so without one their links stay as they are.
    if (!map)
        return;
    for (int o = 0; o < int(map->outputs().size()); ++o)
        if (const HvChannelMap* channel = map->findChannelMap(HvChannelInfo::output(o)))
            if (NetworkLabelledMeter* meter = bank->findMeter(AudioChannelInfo::output(o)))
                meter->setChannelLink(numberOf(channel));
}

} // namespace zok
