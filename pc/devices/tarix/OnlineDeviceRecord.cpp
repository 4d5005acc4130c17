/*
 * Turns a model's parameter definitions into ready parameters. The enumerations come first, then
 * build walks the first segment from channel to object to parameter. For each definition the
 * shared rules make a parameter with its type, range and default, and completeParam then adds
 * identity, access, equalizer binding and persistence. The result is stored by number, and the
 * number is also listed under its device, input or output channel.
 */
#include "devices/tarix/OnlineDeviceRecord.h"

#include "devices/tarix/OnlineDeviceRecordRules.h"
#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TovraParameterXML.h"

#include <iterator>

namespace zok {

namespace {

using device_record::ChannelKind;
using device_record::Place;
using eq_data::FilterT;

// The band numbers of one channel's objects, by family; the two high shelves count
// together.
struct BandCounters
{
    // Each counter holds the number the next band of its family gets; build starts a new set for
    // every channel.
    uint32_t peq = 0;
    uint32_t highPass = 0;
    uint32_t lowPass = 0;
    uint32_t highShelf = 0;
    uint32_t lowShelf = 0;
};

struct BandFamily
{
    uint8_t kind;
    uint8_t subtype;
    // A pointer to member lets two rows share a counter, as both high shelves do.
    uint32_t BandCounters::*counter;
};

// By the object's filter kind, from 1: "peq", "hpass", "lpass", "hshelf", "lshelf",
// "firhshelf".
const BandFamily bandFamilies[] = {
    {eq_data::PEQ, 0, &BandCounters::peq},       {eq_data::HPF, 0, &BandCounters::highPass},
    {eq_data::LPF, 0, &BandCounters::lowPass},   {eq_data::HSF, 3, &BandCounters::highShelf},
    {eq_data::LSF, 3, &BandCounters::lowShelf},  {eq_data::HSF, 4, &BandCounters::highShelf},
};

bool namedAs(const QString& name, const char* wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

// Whether the object's parameters are bound to an equalizer band, and to which.
bool bandOfObject(const TarixObjectDef& object, BandCounters& counters, FilterT& key)
{
    // Kinds 1 to 6 index the table after subtracting one; other values fall through to the name
    // test below.
    if (object.filterKind >= 1 && object.filterKind <= int(std::size(bandFamilies))) {
        const BandFamily& family = bandFamilies[object.filterKind - 1];
        // The counter is raised after use, so bands count from 0: a "hshelf" followed by a
        // "firhshelf" in one channel gives subtype 3 number 0, then subtype 4 number 1.
        key = FilterT(family.kind, family.subtype, (counters.*family.counter)++);
        return true;
    }
    for (const char* name : {"gain", "Base Gain", "delay", "Base Delay"}) {
        if (namedAs(object.name, name)) {
            // Gain and delay objects all share this one key, so the key alone does not tell them
            // apart.
            key = FilterT(eq_data::Gain, 0, 0);
            return true;
        }
    }
    return false;
}

// What is common to every parameter: identity, access, binding, off threshold and
// persistence.
void completeParam(PParam& parameter, const TarixParamDef& definition, const TarixObjectDef& object,
                   const Place& place, const FilterT& key)
{
    parameter.setId(definition.number);
    // Spaces are removed from the joined text: object "Base Gain" with parameter "Value" gives
    // "BaseGainValue".
    parameter.setName(QString(object.name + definition.name).remove(QLatin1Char(' ')));
    parameter.setAccess(definition.access);
    // The key is filled only when bandOfObject returned true, so eqKey means something only
    // together with eqBound.
    if (place.objectFlag) {
        parameter.eqRole = device_record::eqRoleOf(definition.name.toLower());
        parameter.eqKey = key;
        parameter.eqBound = true;
    }
    if (definition.offKind == TarixOffKind::Above)
        parameter.setOffMode(PParam::OffAbove);
    else if (definition.offKind == TarixOffKind::Below)
        parameter.setOffMode(PParam::OffBelow);
    if (parameter.offMode() != PParam::NoOff)
        parameter.setRecord(PParam::OffRecord, PParam::ParamValue::realFromDouble(definition.offThreshold));
    // A read-only parameter is never persistent, even when its definition asks to be saved.
    parameter.setPersistent(definition.save && definition.access != TarixAccess::Read);
}

} // namespace

bool OnlineDeviceRecord::build(const TovraParameterXML& definitions)
{
    // Filling twice could move the enumerations that existing parameters point to, so a record
    // holding anything is refused.
    if (!parameters.empty() || !enumerations.empty() || !device.isEmpty() || !inputChannels.isEmpty() ||
        !outputChannels.isEmpty())
        return false;
    // Complete before any parameter points into it.
    enumerations.reserve(size_t(definitions.enumTypes().size()));
    for (const TarixEnumType& type : definitions.enumTypes())
        enumerations.push_back(DeviceEnum::fromDefinition(type));
    // Definitions without segments still count as built, with enumerations but no parameters.
    if (definitions.segments().isEmpty())
        return true;

    Place place;
    place.amplifier = definitions.deviceType().compare(QLatin1String("amplifier"), Qt::CaseInsensitive) == 0;
    int outputsSeen = 0;
    for (const TarixChannelDef& channel : definitions.segments().first().channels) {
        // A channel named neither input nor output adds to the one device list, however many such
        // channels there are.
        Channel* ids = &device;
        place.channel = ChannelKind::Device;
        place.outputNumber = 0;
        if (channel.name.startsWith(QLatin1String("input"), Qt::CaseInsensitive)) {
            inputChannels.append(Channel());
            // The pointer into the vector holds until the next append, which happens only when a
            // later channel sets it anew.
            ids = &inputChannels.last();
            place.channel = ChannelKind::Input;
        } else if (channel.name.startsWith(QLatin1String("output"), Qt::CaseInsensitive)) {
            outputChannels.append(Channel());
            ids = &outputChannels.last();
            place.channel = ChannelKind::Output;
            // Outputs count from 1 in the order met; 0 marks a channel that is not an output.
            place.outputNumber = ++outputsSeen;
        }
        BandCounters counters;
        for (const TarixObjectDef& object : channel.objects) {
            FilterT key;
            place.objectFlag = bandOfObject(object, counters, key);
            place.sourceSelect = namedAs(object.name, "Source Select");
            for (const TarixParamDef& definition : object.parameters) {
                // Must come before completeParam: it returns a whole new parameter, which would
                // wipe out an id, name or binding set earlier.
                PParam parameter = device_record::defaultParam(definition, place, enumerations);
                parameter.setGroupCode(device_record::groupCode(definition, place));
                completeParam(parameter, definition, object, place, key);
                // When a number occurs twice, the later definition replaces the earlier one.
                parameters.insert_or_assign(definition.number, parameter);
                ids->append(definition.number);
            }
        }
    }
    return true;
}

bool OnlineDeviceRecord::copyParam(int id, PParam& out) const
{
    const auto found = parameters.find(id);
    if (found == parameters.end())
        return false;
    out = found->second;
    return true;
}

} // namespace zok
