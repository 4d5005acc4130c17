/*
 * Decides from a definition's data type, its place and the ending of its name which group number
 * from 0 to 3 it gets, and looks up equalizer roles by name. groupCode is the entry: it settles
 * blobs itself, passes selects to selectGroup, and sends the rest on by how their type is stored.
 * The helpers return a fixed number for the names they know and otherwise hand back the flag
 * groupCode gives them, 1 for a parameter of an object bound to an equalizer band and 0 for the
 * others. Nothing is kept between calls but the role table.
 */
#include "devices/tarix/OnlineDeviceRecordRules.h"

#include "devices/tarix/services/TarixDataType.h"
#include "devices/tarix/services/TarixDefinitionRecords.h"

#include <QHash>

namespace zok::device_record {

namespace {

using tarix::DataType;

bool endsWithAny(const TarixParamDef& definition, std::initializer_list<const char*> endings)
{
    for (const char* ending : endings)
        if (nameEndsWith(definition, ending))
            return true;
    return false;
}

// The output limiter and air-loss settings that travel on their own.
bool isOutputFloatOfItsOwn(const TarixParamDef& definition)
{
    // A longer name needs its own entry because the match is on the end: VxLimiter_VxThresholdHigh
    // does not end with VxLimiter_VxThreshold.
    return endsWithAny(definition, {"VxLimiter_TmaxThreshold", "VxLimiter_TmaxRelease", "VxLimiter_TmaxAttack",
                                    "VxLimiter_XmaxThreshold", "VxLimiter_XmaxFreq", "VxLimiter_XmaxMinFreq",
                                    "VxLimiter_VxThreshold", "VxLimiter_VxOvershoot", "VxLimiter_VxThresholdHigh",
                                    "VxLimiter_VxOvershootHigh", "VxLimiter_VxSplitFreq",
                                    "VxLimiter_VxThresholdVolts", "OutputInfo_AirDistance",
                                    "OutputInfo_AirDistanceHide"});
}

int32_t outputBoolGroup(const TarixParamDef& definition, const Place& place, int32_t flag)
{
    // For the bridge parameters output 3 is odd and gives 1, while output 4 falls back to the
    // flag.
    const bool oddOutput = place.outputNumber % 2 == 1;
    if (nameEndsWith(definition, "Hide")) {
        // The two narrower endings here also end with Hide, so they have to be tested before the
        // general 1 below.
        if (nameEndsWith(definition, "FIR_Hide"))
            return flag;
        if (nameEndsWith(definition, "Amp_BridgeHide"))
            return oddOutput ? 1 : flag;
        return 1;
    }
    if (endsWithAny(definition, {"FIR_Enable", "VxLimiter_VxActivated"}))
        return 1;
    if (nameEndsWith(definition, "Amp_Bridge"))
        return oddOutput ? 1 : flag;
    return flag;
}

int32_t selectGroup(const TarixParamDef& definition, const Place& place, int32_t flag)
{
    // A source selector gets 1 on whichever channel it stands, before its name is looked at.
    if (place.sourceSelect)
        return 1;
    switch (place.channel) {
    case ChannelKind::Input:
        return endsWithAny(definition, {"PhysicalInput_SourceType", "PhysicalInput_Routing",
                                        "PhysicalInput_AutoFallover"})
                   ? 1
                   : flag;
    case ChannelKind::Output:
        return nameEndsWith(definition, "Driver_LoadType") ? 1 : flag;
    case ChannelKind::Device:
        break;
    }
    return flag;
}

int32_t floatGroup(const TarixParamDef& definition, const Place& place, int32_t flag)
{
    switch (place.channel) {
    case ChannelKind::Device:
        // These two device-wide values are the only parameters that get group 2.
        return endsWithAny(definition, {"AirTemperature", "AirHumidity"}) ? 2 : flag;
    case ChannelKind::Input:
        return endsWithAny(definition, {"PhysicalInput_AESTrim", "PhysicalInput_DanteTrim"}) ? 1 : flag;
    case ChannelKind::Output:
        if (isOutputFloatOfItsOwn(definition))
            return 1;
        // Group 3 comes from here alone; the same gain without the amplifier mark joins group 1.
        if (nameEndsWith(definition, "Amp_AmplifierGain"))
            return place.amplifier ? 3 : 1;
        break;
    }
    return flag;
}

} // namespace

int32_t groupCode(const TarixParamDef& definition, const Place& place)
{
    const int32_t flag = place.objectFlag ? 1 : 0;
    // Select and Blob are settled by type first, so the switch on storage below never sees them.
    if (definition.dataType == DataType::Select)
        return selectGroup(definition, place, flag);
    if (definition.dataType == DataType::Blob) {
        // A band name gets 1 on any channel, while DeviceName below gets it only on the device
        // itself.
        if (nameEndsWith(definition, "BandName"))
            return 1;
        return place.channel == ChannelKind::Device && nameEndsWith(definition, "DeviceName") ? 1 : flag;
    }
    switch (tarix::dataTypeStorage(definition.dataType)) {
    case tarix::Storage::Bool:
        if (place.channel == ChannelKind::Output)
            return outputBoolGroup(definition, place, flag);
        // On an input the flag matters for the latency hide alone; the other booleans there get 1,
        // with or without a band.
        if (place.channel == ChannelKind::Input)
            return nameEndsWith(definition, "ModulePreset_LatencyHide") ? flag : 1;
        return flag;
    case tarix::Storage::Float:
        return floatGroup(definition, place, flag);
    default:
        return flag;
    }
}

int32_t eqRoleOf(const QString& name)
{
    // Built on the first call and shared afterwards. The lookup is exact, so "Gain" with a capital
    // yields NoRole, although nameEndsWith ignores case. "type" and "subtype" share one role.
    static const QHash<QString, int32_t> roles = {
        {QStringLiteral("gain"), ProcParamI::GainRole},
        {QStringLiteral("base gain"), ProcParamI::BaseGainRole},
        {QStringLiteral("gain hide"), ProcParamI::GainHideRole},
        {QStringLiteral("mute"), ProcParamI::MuteRole},
        {QStringLiteral("polarity"), ProcParamI::PolarityRole},
        {QStringLiteral("polarity hide"), ProcParamI::PolarityHideRole},
        {QStringLiteral("delay"), ProcParamI::DelayRole},
        {QStringLiteral("base delay"), ProcParamI::BaseDelayRole},
        {QStringLiteral("delay hide"), ProcParamI::DelayHideRole},
        {QStringLiteral("frequency"), ProcParamI::FrequencyRole},
        {QStringLiteral("frequency hide"), ProcParamI::FrequencyHideRole},
        {QStringLiteral("slope"), ProcParamI::SlopeRole},
        {QStringLiteral("slope hide"), ProcParamI::SlopeHideRole},
        {QStringLiteral("width"), ProcParamI::WidthRole},
        {QStringLiteral("width hide"), ProcParamI::WidthHideRole},
        {QStringLiteral("enable"), ProcParamI::EnableRole},
        {QStringLiteral("enable hide"), ProcParamI::EnableHideRole},
        {QStringLiteral("hide"), ProcParamI::HideRole},
        {QStringLiteral("type"), ProcParamI::TypeRole},
        {QStringLiteral("type hide"), ProcParamI::TypeHideRole},
        {QStringLiteral("subtype"), ProcParamI::TypeRole},
        {QStringLiteral("delay_enable"), ProcParamI::DelayEnableRole},
        {QStringLiteral("hpf_enable"), ProcParamI::HpfEnableRole},
        {QStringLiteral("sens"), ProcParamI::SensRole},
        {QStringLiteral("count"), ProcParamI::CountRole},
    };
    return roles.value(name, ProcParamI::NoRole);
}

} // namespace zok::device_record
