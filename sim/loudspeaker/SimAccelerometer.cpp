/*
 * Simulates two accelerometers whose axis registers answer from a set gravity vector or from
 * queued raw values. A read in a derived class picks the axis and calls sample(), which counts the
 * reading and takes a queued value or has the class encode the gravity. Settings and readings
 * share one mutex that is not recursive, so read() must not hold it when it calls sample().
 */
#include "sim/loudspeaker/SimAccelerometer.h"

#include <cmath>
#include <cstdlib>

namespace sim {

namespace {

const uint8_t adxl_devIdRegister = 0x00;
const uint8_t adxl_devId = 0xE5;
const uint8_t adxl_firstAxisRegister = 0x32;
const double adxl_milliGPerCount = 4.0;
const uint8_t cma_whoAmIRegister = 0x00;
const uint8_t cma_firstAxisRegister = 0x06;
const int cma_weights[7] = {18, 36, 71, 143, 286, 571, 1142};

// Adds the weights of the set bits: 0x38 has bits 3, 4 and 5, so 143 + 286 + 571 = 1000 milli-g.
int cma_Weighted(uint32_t magnitude)
{
    int sum = 0;
    for (int bit = 0; bit < 7; ++bit) {
        if (magnitude & (1u << bit))
            sum += cma_weights[bit];
    }
    return sum;
}

} // namespace

void SimAccelerometer::setGravity(double xMilliG, double yMilliG, double zMilliG)
{
    std::lock_guard<std::mutex> lock(mutex_);
    gravity_ = {{xMilliG, yMilliG, zMilliG}};
}

void SimAccelerometer::setJitter(int counts)
{
    std::lock_guard<std::mutex> lock(mutex_);
    jitter_ = counts;
}

void SimAccelerometer::queueReadings(Axis axis, const std::vector<uint32_t>& raw)
{
    std::lock_guard<std::mutex> lock(mutex_);
    queued_[axis].insert(queued_[axis].end(), raw.begin(), raw.end());
}

uint32_t SimAccelerometer::readings(Axis axis) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return readings_[axis];
}

void SimAccelerometer::write(uint8_t reg, uint8_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    written_[reg] = value;
}

uint8_t SimAccelerometer::peek(uint8_t reg) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return written_[reg];
}

uint32_t SimAccelerometer::sample(Axis axis)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The count before this reading decides the jitter: the first reading (0) is exact, the second
    // (1) is off. Queued readings advance it too, though they are returned without jitter.
    uint32_t count = readings_[axis]++;
    if (!queued_[axis].empty()) {
        uint32_t raw = queued_[axis].front();
        queued_[axis].pop_front();
        return raw;
    }
    return encode(gravity_[axis]) + uint32_t(count % 2 == 1 ? jitter_ : 0);
}

uint8_t SimAdxl345::read(uint8_t reg)
{
    if (reg == adxl_devIdRegister)
        return adxl_devId;
    if (reg < adxl_firstAxisRegister || reg >= adxl_firstAxisRegister + 6)
        return 0;
    // Two registers per axis: 0x34 is offset 2, the low byte of Y, and 0x35 is its high byte.
    Axis axis = Axis((reg - adxl_firstAxisRegister) / 2);
    bool high = (reg - adxl_firstAxisRegister) % 2 == 1;
    if (!high) {
        uint32_t raw = sample(axis);
        std::lock_guard<std::mutex> lock(mutex_);
        // Kept so that the high byte comes from the same reading as the low one, even if the
        // gravity changes or jitter applies in between.
        latched_[axis] = raw;
        return uint8_t(raw);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return uint8_t(latched_[axis] >> 8);
}

uint32_t SimAdxl345::encode(double milliG) const
{
    // Negative counts become 16-bit two's complement: 1000 milli-g is 250 or 0x00FA, -1000 is -250
    // or 0xFF06.
    return uint32_t(uint16_t(int16_t(std::lround(milliG / adxl_milliGPerCount))));
}

void SimCma3000::setIdentification(uint8_t value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    identification_ = value;
}

uint8_t SimCma3000::read(uint8_t reg)
{
    if (reg == cma_whoAmIRegister) {
        std::lock_guard<std::mutex> lock(mutex_);
        return identification_;
    }
    if (reg < cma_firstAxisRegister || reg >= cma_firstAxisRegister + 3)
        return 0;
    return uint8_t(sample(Axis(reg - cma_firstAxisRegister)));
}

// The byte whose weighted magnitude comes nearest the value.
uint32_t SimCma3000::encode(double milliG) const
{
    double wanted = std::fabs(milliG);
    uint32_t best = 0;
    for (uint32_t magnitude = 1; magnitude < 128; ++magnitude) {
        // The strict comparison keeps the smaller magnitude on a tie. Values beyond the sum of all
        // weights, 2267, end at 127.
        if (std::fabs(cma_Weighted(magnitude) - wanted) < std::fabs(cma_Weighted(best) - wanted))
            best = magnitude;
    }
    // -1000 milli-g has magnitude 0x38 and gives 0xC8. The mask matters for a small negative value
    // whose best magnitude is 0: 0x100 becomes 0.
    return milliG < 0 ? (0x100 - best) & 0xFF : best;
}

} // namespace sim
