#pragma once

#include <QtGlobal>

namespace zok {

enum { MicSweepExcitationSamples = 48000 };

// One second of the noise the subwoofer line's DSP plays for a recorded-input
// sweep, as its 16-bit samples.
extern const qint16 micSweepExcitationSamples[MicSweepExcitationSamples];

// Sample i of the excitation as the sweep compares with it: the 16-bit value
// over 32768 rounded to nine decimals; 0 outside the table.
double micSweepExcitation(int i);

} // namespace zok
