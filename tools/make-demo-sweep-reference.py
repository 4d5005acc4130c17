#!/usr/bin/env python3
"""Writes the demo factory curves of the subwoofer line's microphone sweep.

The loudspeaker's own factory curves are product data that this repository
does not hold. These stand in for them: the frequency grid of 123 FFT bins at
48000 Hz and 32768 points, about twelve per octave, and two invented magnitude
curves that run through the handful of values the product is known to have
and are smooth in between. Replace the output with the product's tables when
they are at hand; the sweep only reads them. Usage:

    make-demo-sweep-reference.py OUTPUT_FILE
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


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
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
