#pragma once

#include <QtGlobal>

namespace zok {

enum { MicSweepFactoryPoints = 123, MicSweepFactoryChannels = 2 };

// The subwoofer line's factory curves: one frequency column shared by both
// amplifier channels, each channel's magnitudes in dB, and the CRC of the
// reference file the loudspeaker holds when nobody calibrated it.
extern const float micSweepFactoryFrequencies[MicSweepFactoryPoints];
extern const float micSweepFactoryMagnitudes[MicSweepFactoryChannels][MicSweepFactoryPoints];
extern const quint32 micSweepFactoryCrcs[MicSweepFactoryChannels];

} // namespace zok
