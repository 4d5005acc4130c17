#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Assembles archive streams by hand, little-endian, the way the stored forms
// describe them.
class ByteBuilder
{
public:
    ByteBuilder& i32(std::int32_t v) { return raw(&v, 4); }
    ByteBuilder& u32(std::uint32_t v) { return raw(&v, 4); }
    ByteBuilder& u16(std::uint16_t v) { return raw(&v, 2); }
    ByteBuilder& u8(std::uint8_t v) { return raw(&v, 1); }
    ByteBuilder& f32(float v) { return raw(&v, 4); }
    ByteBuilder& f64(double v) { return raw(&v, 8); }
    // A short string in the framework's form: one length byte, then the text.
    ByteBuilder& text(const std::string& s)
    {
        u8(static_cast<std::uint8_t>(s.size()));
        bytes += s;
        return *this;
    }
    ByteBuilder& classRecord(const std::string& name, std::uint16_t schema)
    {
        u16(0xFFFF).u16(schema).u16(static_cast<std::uint16_t>(name.size()));
        bytes += name;
        return *this;
    }
    // A logarithmic sweep record of the current version.
    ByteBuilder& logSweep(double start, double stop, double pointsPerOctave, std::int32_t points)
    {
        return i32(5).i32(0).f64(start).f64(stop).f64(pointsPerOctave).f64(20.0).i32(points);
    }

    std::string bytes;

private:
    ByteBuilder& raw(const void* p, std::size_t n)
    {
        bytes.append(static_cast<const char*>(p), n);
        return *this;
    }
};
