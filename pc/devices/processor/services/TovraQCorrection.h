#pragma once

namespace zok {

// The factor by which a Tovra amplifier's PEQ band widens its Q with the band's gain
// in dB: three cubics in the gain's magnitude, joined at 1 and 6 dB.
float tovraQCorrectionFactor(float gain);

} // namespace zok
