#!/usr/bin/env python3
"""Writes the demo EASE 3.0 loudspeaker file that the engine tests compare with.

The balloon is synthetic: 36 planes of 73 points at 5 degree steps, the level
100 dB on the axis and 0.1 dB lower for every degree away from it, the same at
every frequency; measured at 20 m without air absorption. One band, 1000 Hz, is
exported for the speaker "Synth" at 7.9 ohms and 400 W, with the attenuation
relative to the on-axis level, on 4 March 2026 at 05:06:07 local time.

Usage: make-demo-ease-golden.py OUTPUT
"""
import math
import sys

AXIS_LEVEL = 100.0
SLOPE = 0.1
DISTANCE = 20.0


def level(theta):
    away = min(theta, 360.0 - theta)
    return AXIS_LEVEL - SLOPE * away


def directivity_factor():
    weights = 0.0
    total = 0.0
    for _plane in range(36):
        for t in range(1, 74):
            alpha = (t - 1) * 5.0 * math.pi / 180.0
            degrees = alpha * 180.0 / math.pi
            w = abs(math.sin(alpha))
            if degrees == 0.0 or degrees == 180.0:
                w = 0.01090830782496456
            elif abs(alpha - 2.0 * math.pi) < 0.001:
                w = 0.0
            weights += w
            a = 10.0 ** (level((t - 1) * 5.0) / 20.0)
            total += w * a * a
    reference = 10.0 ** (AXIS_LEVEL / 20.0)
    return reference * reference / (total / weights)


def main(path):
    version = "3.0"
    deg = "\xb0"
    angles = ";      " + "".join('"%3.0f%s",' % (t, deg) for t in range(0, 181, 5))
    sensitivity = AXIS_LEVEL + 20.0 * math.log10(DISTANCE)
    q = directivity_factor()
    di = 10.0 * math.log10(q)
    efficiency = 100.0 * 10.0 ** ((sensitivity - di - 109.04) / 10.0)
    lines = [
        ";  EASE %s \xa9 FMT 1998" % version,
        ";",
        ";  Exported on 03.04.26 05:06:07",
        ";",
        ";" + "=" * 34,
        ";",
        '"FileType","Speaker Types" ',
        '"Format",%s' % version,
        '"LengthUnit","m" ',
        ";",
        '"SpeakerName","Synth" ',
        '"Manufacturer","ZOK"',
        '"Frequency",1000,"Hz" ',
        '"Sensitivity",%4.1f,"dB"' % sensitivity,
        '"Impedance",7,"ohms"',
        '"Q",%3.1f' % q,
        '"Efficiency",%3.1f,"%%"' % efficiency,
        '"MaxPower",%4i,"W"' % 400,
        '"DataGood",1',
        angles,
    ]
    for j in range(72):
        phi = 5.0 * j
        values = ",".join("%6.2f" % (AXIS_LEVEL - level(theta)) for theta in range(0, 181, 5))
        lines.append('"%3.0f%s",%s' % (phi, deg, values))
    lines.append(";")
    for step in (3, 6, 9):
        angle = step / SLOPE
        lines.append('"%ddB"' % step + "".join(",%3.0f" % angle for _ in range(72)))
    lines.append('"End"')
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("latin-1"))


if __name__ == "__main__":
    main(sys.argv[1])
