#pragma once

#include "sim/loudspeaker/SimI2cBus.h"

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace sim {

// A three-axis accelerometer on the I2C bus whose axes read a gravity
// vector that a test sets, in milli-g. A knob makes every reading of an
// axis differ from the one before it, as a shaken sensor's do; and exact
// raw readings may be queued per axis, to be read before the vector again.
class SimAccelerometer : public SimI2cModel {
public:
    enum Axis { X = 0, Y = 1, Z = 2 };

    void setGravity(double xMilliG, double yMilliG, double zMilliG);
    // Odd-numbered readings of an axis are off by this many counts.
    void setJitter(int counts);
    void queueReadings(Axis axis, const std::vector<uint32_t>& raw);
    // How many times the axis was read.
    uint32_t readings(Axis axis) const;
    // The sensors' set-up registers only hold what the daemon writes.
    void write(uint8_t reg, uint8_t value) override;
    uint8_t peek(uint8_t reg) const override;

protected:
    // The raw reading of an axis, counted.
    uint32_t sample(Axis axis);
    virtual uint32_t encode(double milliG) const = 0;

    mutable std::mutex mutex_;

private:
    std::array<double, 3> gravity_{{0.0, 0.0, 1000.0}};
    int jitter_ = 0;
    std::array<uint32_t, 3> readings_{};
    std::array<std::deque<uint32_t>, 3> queued_;
    std::array<uint8_t, 256> written_{};
};

// The 16-bit sensor at 0x53: DEVID (register 0x00) reads 0xE5, the axes
// are signed counts of 4 milli-g at 0x32, 0x34 and 0x36, low byte first.
// Reading a low byte takes a new reading of the axis; its high byte follows.
class SimAdxl345 : public SimAccelerometer {
public:
    enum : uint8_t { ADDRESS = 0x53 };
    uint8_t read(uint8_t reg) override;

private:
    uint32_t encode(double milliG) const override;
    std::array<uint32_t, 3> latched_{};
};

// The byte sensor at 0x1C: register 0x00 answers with its identification
// (0x10 unless a test chooses another), the axes are single bytes
// at 0x06, 0x07 and 0x08 whose bits 0 to 6 stand for weighted milli-g and
// whose bit 7 makes the byte a negative two's-complement number.
class SimCma3000 : public SimAccelerometer {
public:
    enum : uint8_t { ADDRESS = 0x1C };
    void setIdentification(uint8_t value);
    uint8_t read(uint8_t reg) override;

private:
    uint32_t encode(double milliG) const override;
    uint8_t identification_ = 0x10;
};

} // namespace sim
