#!/usr/bin/env python3
"""Writes the demo product data of the subwoofer line's microphone sweeps.

The loudspeaker's own factory curves are product data that this repository
does not hold. These stand in for them: the frequency grid of 123 FFT bins at
48000 Hz and 32768 points, about twelve per octave, and two invented magnitude
curves that run through the handful of values the product is known to have
and are smooth in between; and one second of the noise that the DSP plays for
the recorded-input sweep, as 16-bit samples whose first is the minimum and
whose largest is 26590 (0.811462402 of full scale). Replace the outputs with
the product's tables when they are at hand; the sweeps only read them. Usage:

    make-demo-sweep-reference.py CURVES_FILE EXCITATION_FILE
"""

import math
import sys

POINTS = 123
RATE = 48000
FFT_SIZE = 32768
# Point and bin of the grid's anchors; points 0 and 1 share the lowest bin.
ANCHORS = [(1, 14), (28, 69), (80, 1387), (81, 1470), (122, 15693)]
# The one stored frequency that is not the bin's frequency rounded.
TOP_FREQUENCY = "22987.80f"
# Point and magnitude in dB of each channel's known rows.
KNOWN = [
    [(0, 5.038493), (2, 3.608082), (28, 0.588271), (80, -7.734957), (81, -6.652934), (122, -7.041761)],
    [(0, -7.856364), (2, -8.384615), (28, -3.642759), (80, 4.767129), (81, 6.838972), (122, -27.544945)],
]
# Demo factory CRCs of the two channels' reference files.
CRCS = [0x5D3A91C4, 0xA7E0426B]


def grid():
    bins = [ANCHORS[0][1]] * 2
    for (p0, k0), (p1, k1) in zip(ANCHORS, ANCHORS[1:]):
        for point in range(p0 + 1, p1 + 1):
            share = (point - p0) / (p1 - p0)
            k = round(k0 * (k1 / k0) ** share)
            bins.append(max(k, bins[-1] + 1))
    assert len(bins) == POINTS
    return bins


def magnitudes(known):
    values = []
    for point in range(POINTS):
        for (p0, m0), (p1, m1) in zip(known, known[1:]):
            if p0 <= point <= p1:
                break
        if point in (p0, p1):
            values.append(m0 if point == p0 else m1)
            continue
        share = (point - p0) / (p1 - p0)
        ripple = 0.35 * math.sin(math.pi * share) * math.sin(point * 0.9)
        values.append(m0 + (m1 - m0) * share + ripple)
    return values


def table(values, width=6):
    lines = []
    for start in range(0, len(values), width):
        lines.append("    " + ", ".join(values[start:start + width]) + ",")
    return "\n".join(lines)


EXCITATION_SAMPLES = 48000
EXCITATION_PEAK = 26590


def excitation():
    # A fixed linear congruential generator keeps the table reproducible.
    state = 20250307
    samples = []
    for _ in range(EXCITATION_SAMPLES):
        state = (state * 1103515245 + 12345) % (1 << 31)
        samples.append(int(state % (2 * EXCITATION_PEAK - 1)) - (EXCITATION_PEAK - 1))
    samples[0] = -32768
    samples[EXCITATION_SAMPLES // 3] = EXCITATION_PEAK
    return samples


def write_excitation(path):
    with open(path, "w") as out:
        out.write("// Written by tools/make-demo-sweep-reference.py: demo noise standing in for the\n")
        out.write("// excitation the product's DSP plays; regenerate rather than edit.\n")
        out.write('#include "measurement/MicSweepExcitation.h"\n\nnamespace zok {\n\n')
        out.write("const qint16 micSweepExcitationSamples[MicSweepExcitationSamples] = {\n")
        out.write(table([str(value) for value in excitation()], 40))
        out.write("\n};\n\n} // namespace zok\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write_excitation(sys.argv[2])
    bins = grid()
    frequencies = ["%.2ff" % (k * RATE / FFT_SIZE) for k in bins]
    frequencies[-1] = TOP_FREQUENCY
    channels = [["%.6ff" % value for value in magnitudes(known)] for known in KNOWN]
    with open(sys.argv[1], "w") as out:
        out.write("// Written by tools/make-demo-sweep-reference.py: demo data standing in for the\n")
        out.write("// product's factory curves; regenerate rather than edit.\n")
        out.write('#include "measurement/MicSweepFactoryData.h"\n\nnamespace zok {\n\n')
        out.write("const float micSweepFactoryFrequencies[MicSweepFactoryPoints] = {\n%s\n};\n\n" % table(frequencies))
        out.write("const float micSweepFactoryMagnitudes[MicSweepFactoryChannels][MicSweepFactoryPoints] = {\n")
        for values in channels:
            out.write("    {\n%s\n    },\n" % table(values).replace("\n    ", "\n        ").replace("    ", "        ", 1))
        out.write("};\n\n")
        out.write("const quint32 micSweepFactoryCrcs[MicSweepFactoryChannels] = {%s};\n\n"
                  % ", ".join("0x%08Xu" % crc for crc in CRCS))
        out.write("} // namespace zok\n")


if __name__ == "__main__":
    main()
