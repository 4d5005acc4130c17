#include "devices/kestor/services/KestorSpeakerParameters.h"

#include <array>

namespace zok {

const char* const kestorSpeakerParameterGroup = "device";

bool kestorSpeakerParameterName(int kind, QString& name)
{
    // By kind.
    static constexpr std::array<const char*, 6> names = {
        "ePID_DEVICE_ACTIVE_PROFILE", "ePID_DEVICE_ACTIVE_THROW", "ePID_DEVICE_ACTIVE_VOICING",
        "ePID_DEVICE_ACTIVE_XOVER",   "ePID_DEVICE_LOGO_MODE",    "ePID_DEVICE_CARDIOID_IDX",
    };
    if (kind < 0 || kind >= int(names.size()))
        return false;
    name = QLatin1String(names[size_t(kind)]);
    return true;
}

} // namespace zok
