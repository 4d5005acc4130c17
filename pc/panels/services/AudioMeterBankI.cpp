#include "panels/services/AudioMeterBankI.h"

#include "panels/services/AudioMeterSettings.h"

namespace zok {

AudioMeterSettings::AudioMeterSettings(const AudioMeterSettings& other)
    : label(other.label), unit(other.unit), top(other.top), redThreshold(other.redThreshold),
      yellowThreshold(other.yellowThreshold), bottom(other.bottom), rest(other.rest), offset(other.offset)
{
}

AudioLabelledMeterI::~AudioLabelledMeterI() = default;

AudioMeterBankI::~AudioMeterBankI() = default;

} // namespace zok
