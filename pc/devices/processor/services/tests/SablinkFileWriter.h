/*
 * Builds the bytes of a sample sablink file for the tests. sablinkBytes writes the header and
 * shared fields, then passes the same SablinkBytes to writeLeg for each leg, and writeSablinkFile
 * puts the result on disk. That one object carries the byte order and the set of class versions
 * already written, so the order of calls decides both the layout and where versions appear.
 */
#pragma once

// Writes ".sbk2" bytes by hand, field by field, so that a reader that strays from
// the format is not carried along by a writer that shares its code.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace zok::testing {

// Holds just the leg values that tests vary or check by name; the other leg fields are constants
// in writeLeg.
struct SampleLeg
{
    std::int32_t slot = 0;
    std::string name = "LF";
    bool excursionOn = false;
    float excursion[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    float gain = -3.5f;
    // The value the reader accepts; another one makes it reject the file.
    std::int32_t checkWord = 0x44414F4C;
};

struct SampleSablink
{
    std::string name = "Demo cabinet";
    std::string revision = "B2";
    std::int32_t makerFlag = 1;
    std::int32_t flag = 0;
    std::string notes = "factory";
    std::string focusLevel = "near";
    std::vector<SampleLeg> legs{SampleLeg{}};
    // An empty list of Sablinks holds no record at all.
    bool empty = false;
};

class SablinkBytes
{
public:
    // The first byte of the file tells the byte order, 1 for little-endian and 0 for big-endian,
    // and has to be out before any value that depends on it.
    explicit SablinkBytes(bool littleEndian) : little(littleEndian) { byte(littleEndian ? 1 : 0); }

    void byte(std::uint8_t value) { out.push_back(char(value)); }
    void flag(bool value) { byte(value ? 1 : 0); }
    void u32(std::uint32_t value) { raw(&value, 4); }
    void i32(std::int32_t value) { raw(&value, 4); }
    void f32(float value) { raw(&value, 4); }
    void u64(std::uint64_t value) { raw(&value, 8); }
    // A 64-bit byte count followed by the characters, with no terminator. The characters keep
    // their order in both byte orders; just the count is reversed.
    void text(const std::string& value)
    {
        u64(value.size());
        out += value;
    }
    void words(const std::vector<std::int32_t>& values)
    {
        u64(values.size());
        for (std::int32_t value : values)
            i32(value);
    }
    // A record type's class version, before its first record only.
    void version(const char* type)
    {
        // insert reports true for a type not seen before, so with two equaliser bands the version
        // stands before the first and the second starts directly with its fields.
        if (seen.insert(type).second)
            u32(1);
    }

    std::string out;

private:
    void raw(const void* value, std::size_t size)
    {
        // Eight bytes is the widest value the callers pass; a wider one would need a larger
        // buffer.
        char bytes[8];
        std::memcpy(bytes, value, size);
        // The test machine is little-endian; a big-endian writer reverses each value.
        if (!little)
            for (std::size_t i = 0; i < size / 2; ++i)
                std::swap(bytes[i], bytes[size - 1 - i]);
        out.append(bytes, size);
    }

    bool little;
    std::set<std::string> seen;
};

// The values read back as high-pass frequency first and low-pass frequency second. The bounded
// filter is written before the legs, so the version lands there and the crossovers of the legs
// carry none.
inline void writeFilter(SablinkBytes& b, float high, float low)
{
    b.version("CGenericFilterTag");
    b.i32(0);
    b.flag(true);
    b.flag(true);
    b.f32(high);
    b.i32(1);
    b.f32(24.0f);
    b.flag(true);
    b.f32(low);
    b.i32(1);
    b.f32(24.0f);
}

// Writes filler for fields whose values the tests don't look at: 'b' is a one-byte flag, any other
// letter a four-byte 7. "wbwwwwwwb" thus gives 7 * 4 + 2 = 30 bytes.
inline void writePattern(SablinkBytes& b, const char* pattern)
{
    for (const char* kind = pattern; *kind; ++kind) {
        if (*kind == 'b')
            b.flag(false);
        else
            b.u32(7);
    }
}

inline void writeLeg(SablinkBytes& b, const SampleLeg& leg)
{
    b.i32(leg.slot);
    b.text(leg.name);
    writeFilter(b, 40.0f, 1200.0f);
    b.version("CTenBandEQTag");
    b.i32(0);
    b.flag(true);
    // This count has to match the loop below, or the reader would take the following fields for
    // bands.
    b.u64(2);
    for (int band = 0; band < 2; ++band) {
        b.version("CEqBandTag");
        b.flag(true);
        b.f32(100.0f * float(band + 1));
        b.f32(2.0f);
        b.f32(-1.5f);
        b.i32(band);
    }
    b.version("CFIRTag");
    b.i32(0);
    b.flag(false);
    b.i32(0);
    b.words({1, 2, 3});
    b.i32(0);
    b.version("CIIRBiquadTag");
    b.i32(0);
    b.u64(1);
    b.version("CSingleIIRBiquadTag");
    b.words({9, 8});
    b.i32(0);
    b.flag(true);
    b.f32(1.25f);
    b.flag(true);
    b.f32(12.0f);
    b.f32(leg.gain);
    b.flag(false);
    for (int eq = 0; eq < 2; ++eq) {
        b.version("CDynamicEQTag");
        writePattern(b, "wwbwwwwbwwwwwwwbwwwwwwwww");
    }
    // A record that starts with a nested record has both versions back to back, the outer one
    // first.
    b.version("CExcursionLimCompTag");
    b.version("CCompTag");
    writePattern(b, "wbwwwwwwb");
    for (float value : leg.excursion)
        b.f32(value);
    // The five values above are written even when this flag is off, so the layout stays the same
    // and it is the reader that ignores them.
    b.flag(leg.excursionOn);
    b.version("CCompTmaxTag");
    b.f32(1.0f);
    b.f32(2.0f);
    b.f32(3.0f);
    b.flag(true);
    b.version("CCompXmaxTag");
    b.f32(4.0f);
    b.f32(5.0f);
    b.f32(6.0f);
    b.flag(false);
    b.version("CCompVxTag");
    for (int i = 0; i < 4; ++i)
        b.f32(0.5f);
    b.flag(true);
    b.f32(30.0f);
    b.flag(false);
    b.words({});
    // Closes the leg, so a reader that has lost or gained a byte on the way finds a wrong value
    // here.
    b.i32(leg.checkWord);
}

inline std::string sablinkBytes(const SampleSablink& sample, bool littleEndian = true)
{
    SablinkBytes b(littleEndian);
    b.version("CSablinkArrayTag");
    b.i32(3);
    b.text("array");
    if (sample.empty) {
        // A count of 0 ends the file at once, with no tag, header or legs after it.
        b.u64(0);
        return b.out;
    }
    b.u64(1);
    b.version("CSablinkTag");
    b.version("CSnapshotHeaderDataTag");
    for (int i = 0; i < 4; ++i)
        b.i32(i);
    b.text(sample.name);
    for (int i = 0; i < 3; ++i)
        b.i32(0);
    b.text("unused");
    b.text(sample.revision);
    b.i32(sample.makerFlag);
    b.i32(sample.flag);
    b.i32(0);
    b.text(sample.notes);
    b.words({5});
    b.text(sample.focusLevel);
    b.words({});
    b.words({6, 7});
    b.version("CSablinkboundedFilterTag");
    writeFilter(b, 80.0f, 5000.0f);
    b.f32(80.0f);
    for (int i = 0; i < 4; ++i)
        b.i32(1);
    b.f32(5000.0f);
    for (int i = 0; i < 4; ++i)
        b.i32(1);
    b.words({});
    b.u64(sample.legs.size());
    for (const SampleLeg& leg : sample.legs)
        writeLeg(b, leg);
    return b.out;
}

inline bool writeSablinkFile(const QString& path, const std::string& bytes)
{
    QFile file(path);
    // Truncating matters when a test writes the same name twice, as the remains of a longer file
    // would otherwise follow the new bytes. A short write counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

} // namespace zok::testing
