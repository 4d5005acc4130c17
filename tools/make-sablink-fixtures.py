#!/usr/bin/env python3
"""Writes the ".sbk2" fixtures of the Sablink reader's tests, field by field from the
file format, so that the reader is never checked against bytes of its own making.

    tools/make-sablink-fixtures.py [OUTPUT_FOLDER...]

Without folders it writes to the reader's test data and its fuzz corpus."""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SERVICES = os.path.join(HERE, "..", "pc", "devices", "processor", "services")
DEFAULT_FOLDERS = [os.path.join(SERVICES, "tests", "data"), os.path.join(SERVICES, "fuzz", "sablink-corpus")]

LOAD = 0x44414F4C
# Words (w) and flags (b) of the kept dynamic-EQ and compressor records.
DYNAMIC_EQ = "wwbwwwwbwwwwwwwbwwwwwwwww"
COMP = "wbwwwwwwb"


class Stream:
    def __init__(self, little):
        self.order = "<" if little else ">"
        self.out = bytearray([1 if little else 0])
        self.seen = set()

    def put(self, form, value):
        self.out += struct.pack(self.order + form, value)

    def i32(self, v): self.put("i", v)
    def u32(self, v): self.put("I", v)
    def f32(self, v): self.put("f", v)
    def u64(self, v): self.put("Q", v)
    def flag(self, v): self.out.append(1 if v else 0)

    def text(self, value):
        data = value.encode("utf-8")
        self.u64(len(data))
        self.out += data

    def words(self, values):
        self.u64(len(values))
        for v in values:
            self.i32(v)

    def version(self, record_type):
        """A record type's class version precedes its first occurrence only."""
        if record_type not in self.seen:
            self.seen.add(record_type)
            self.u32(1)


def generic_filter(s, high, low):
    s.version("CGenericFilterTag")
    s.i32(0); s.flag(True)
    s.flag(True); s.f32(high); s.i32(1); s.f32(24.0)
    s.flag(True); s.f32(low); s.i32(1); s.f32(24.0)


def pattern(s, kinds):
    for kind in kinds:
        if kind == "b":
            s.flag(False)
        else:
            s.u32(7)


def leg(s, slot=0, name="LF", gain=-3.5, excursion_on=True, check=LOAD):
    s.i32(slot)
    s.text(name)
    generic_filter(s, 40.0, 1200.0)
    s.version("CTenBandEQTag")
    s.i32(0); s.flag(True)
    s.u64(2)
    for band in range(2):
        s.version("CEqBandTag")
        s.flag(True); s.f32(100.0 * (band + 1)); s.f32(2.0); s.f32(-1.5); s.i32(band)
    s.version("CFIRTag")
    s.i32(0); s.flag(False); s.i32(0); s.words([1, 2, 3]); s.i32(0)
    s.version("CIIRBiquadTag")
    s.i32(0)
    s.u64(1)
    s.version("CSingleIIRBiquadTag")
    s.words([9, 8]); s.i32(0); s.flag(True)
    s.f32(1.25)            # delay
    s.flag(True); s.f32(12.0)  # listening distance
    s.f32(gain)
    s.flag(False)          # polarity
    for _ in range(2):
        s.version("CDynamicEQTag")
        pattern(s, DYNAMIC_EQ)
    s.version("CExcursionLimCompTag")
    s.version("CCompTag")
    pattern(s, COMP)
    for value in (1.0, 2.0, 3.0, 4.0, 5.0):
        s.f32(value)
    s.flag(excursion_on)
    s.version("CCompTmaxTag")
    s.f32(1.0); s.f32(2.0); s.f32(3.0); s.flag(True)
    s.version("CCompXmaxTag")
    s.f32(4.0); s.f32(5.0); s.f32(6.0); s.flag(False)
    s.version("CCompVxTag")
    for _ in range(4):
        s.f32(0.5)
    s.flag(True); s.f32(30.0); s.flag(False)
    s.words([])
    s.i32(check)


def sablink(little=True, legs=({},), maker=1, revision="B2", empty=False):
    s = Stream(little)
    s.version("CSablinkArrayTag")
    s.i32(3)
    s.text("array")
    if empty:
        s.u64(0)
        return bytes(s.out)
    s.u64(1)
    s.version("CSablinkTag")
    s.version("CSnapshotHeaderDataTag")
    for i in range(4):
        s.i32(i)
    s.text("Demo cabinet")
    for _ in range(3):
        s.i32(0)
    s.text("unused")
    s.text(revision)
    s.i32(maker)
    s.i32(1)
    s.i32(0)
    s.text("factory")
    s.words([5])
    s.text("near")
    s.words([])
    s.words([6, 7])
    s.version("CSablinkboundedFilterTag")
    generic_filter(s, 80.0, 5000.0)
    s.f32(80.0); s.i32(1); s.f32(24.0); s.i32(2); s.f32(12.0)
    s.f32(5000.0); s.i32(1); s.f32(24.0); s.i32(2); s.f32(12.0)
    s.words([])
    s.u64(len(legs))
    for options in legs:
        leg(s, **options)
    return bytes(s.out)


def fixtures():
    two = ({}, {"name": "HF", "gain": -6.0})
    whole = sablink()
    return {
        "little.sbk2": whole,
        "big.sbk2": sablink(little=False),
        "two-legs.sbk2": sablink(legs=two),
        "empty-slot.sbk2": sablink(legs=({}, {"slot": -1, "name": "none"}, {"name": "HF"}), maker=0, revision="C"),
        "bad-check-word.sbk2": sablink(legs=({"check": 0x4C4F4144},)),
        "no-sablink.sbk2": sablink(empty=True),
        "cut.sbk2": whole[:-3],
        # A leg list claiming 2^40 legs, followed by a single leg.
        "huge-leg-count.sbk2": whole.replace(struct.pack("<Q", 1) + struct.pack("<i", 0) + struct.pack("<Q", 2) + b"LF",
                                             struct.pack("<Q", 1 << 40) + struct.pack("<i", 0) + struct.pack("<Q", 2) + b"LF"),
    }


def main():
    folders = sys.argv[1:] or DEFAULT_FOLDERS
    made = fixtures()
    if made["huge-leg-count.sbk2"] == made["little.sbk2"]:
        sys.exit("the leg count was not found")
    for folder in folders:
        os.makedirs(folder, exist_ok=True)
        for name, data in made.items():
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
