/*
 * Holds the list of device parameters a design keeps and translates a parameter kind into its
 * "ePID_" name. The list is flat: a header row opens a group, and the rows after it belong to that
 * group until the next header. The lookup has its own array and does not read the list.
 */
#include "devices/kestor/services/KestorSpeakerParameters.h"

namespace zok {

const char* const kestorSpeakerParameterGroup = "device";

// The array size counts header rows too. With fewer rows than 28 the rest would be filled with
// flags 0 and a null text.
const std::array<KestorSpeakerParameterRow, 28> kestorSpeakerParameterTable = {{
    {KestorRowIsHeader, "device"},
    {0, "ePID_DEVICE_ACTIVE_PROFILE"},
    {0, "ePID_DEVICE_ACTIVE_THROW"},
    {0, "ePID_DEVICE_ACTIVE_XOVER"},
    {0, "ePID_DEVICE_ACTIVE_VOICING"},
    {0, "ePID_DEVICE_LOGO_MODE"},
    {0, "ePID_DEVICE_CARDIOID_IDX"},
    {0, "ePID_DEVICE_ARRAY_HEIGHT_M"},
    {0, "ePID_DEVICE_ARRAY_DIST_FRONT_M"},
    {0, "ePID_DEVICE_ARRAY_DIST_REAR_M"},
    {0, "ePID_DEVICE_ARRAY_INDEX_LAST"},
    {0, "ePID_DEVICE_ARRAY_SIZE_LAST"},
    {0, "ePID_DEVICE_ARRAY_WAS_OPTIMIZED"},
    {0, "ePID_DEVICE_TEST_LF"},
    {0, "ePID_DEVICE_TEST_MF"},
    {0, "ePID_DEVICE_TEST_HF"},
    {KestorRowIsHeader, "user"},
    // The function generator starts silent rather than at its default level.
    {KestorRowStartsAtMinimum, "ePID_USER_INPUT_FUNCGEN_FADER"},
    {0, "ePID_USER_INPUT_FUNCGEN_TYPE"},
    {0, "ePID_USER_INPUT_FUNCGEN_FREQ"},
    {KestorRowIsHeader, "xover"},
    {0, "ePID_XOVER_SPEAKER_XOVER_TYPE"},
    {0, "ePID_XOVER_SPEAKER_XOVER_FREQ"},
    {0, "ePID_XOVER_SPEAKER_XOVER_SLOPE"},
    {0, "ePID_XOVER_SPEAKER_XOVER_RESPONSE"},
    {KestorRowIsHeader, "airloss"},
    {0, "ePID_AIRLOSS_EQ_ENABLE"},
    {0, "ePID_AIRLOSS_EQ_FREQ"},
}};

// The order follows the enum and not the table above: kind 2 is voicing and kind 3 the crossover,
// while the table lists them the other way round.
bool kestorSpeakerParameterName(int kind, QString& name)
{
    // By kind.
    static constexpr std::array<const char*, 6> names = {
        "ePID_DEVICE_ACTIVE_PROFILE", "ePID_DEVICE_ACTIVE_THROW", "ePID_DEVICE_ACTIVE_VOICING",
        "ePID_DEVICE_ACTIVE_XOVER",   "ePID_DEVICE_LOGO_MODE",    "ePID_DEVICE_CARDIOID_IDX",
    };
    // Negative kinds are refused before the cast to size_t, which would turn them into huge
    // indexes.
    if (kind < 0 || kind >= int(names.size()))
        return false;
    name = QLatin1String(names[size_t(kind)]);
    return true;
}

} // namespace zok
