/*
 * Holds the out-of-line virtual destructors of both the meter and the bank interface.
 */
#include "panels/services/AudioMeterBankI.h"

namespace zok {

AudioLabelledMeterI::~AudioLabelledMeterI() = default;

AudioMeterBankI::~AudioMeterBankI() = default;

} // namespace zok
