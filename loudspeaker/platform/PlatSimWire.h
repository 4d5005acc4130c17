#pragma once

#include <cstdint>

// What passes between a daemon and a simulated device over the device
// node's socket (a Unix sequenced-packet socket, one exchange per transfer).
// Both ends run on one machine, so numbers travel in host order.

enum PlatSimRequestKind : uint32_t {
    PLAT_SIM_SPI_TRANSFER = 1,
    PLAT_SIM_I2C_TRANSFER = 2,
    PLAT_SIM_RTC_READ_TIME = 3,
    PLAT_SIM_RTC_SET_TIME = 4,
    PLAT_SIM_FILE_READ = 5,
    PLAT_SIM_FILE_WRITE = 6
};

// Followed by the length bytes clocked out; the answer is the length bytes
// clocked in at the same time.
struct PlatSimSpiRequest {
    uint32_t kind;
    uint32_t length;
    uint32_t speedHz;
};

// Followed by count messages, each followed by its bytes when it writes.
struct PlatSimI2cRequest {
    uint32_t kind;
    uint32_t count;
};

struct PlatSimI2cMessage {
    uint16_t address;
    uint16_t flags;
    uint16_t length;
    uint16_t reserved;
};

// The answer to an I2C request: the result (0, or a negative errno such as
// -ENXIO when no device answers at an address), then the bytes of every
// reading message in order.
struct PlatSimI2cAnswer {
    int32_t result;
};

// A real-time clock's time as its ioctls carry it: month 0 to 11, year
// since 1900.
struct PlatSimRtcTime {
    int32_t second;
    int32_t minute;
    int32_t hour;
    int32_t day;
    int32_t month;
    int32_t year;
};

// Both ways: a set carries the time to store, a read's answer the time read.
// The answer's result is 0, or a negative errno when the clock cannot be
// read or set.
struct PlatSimRtcRequest {
    uint32_t kind;
    PlatSimRtcTime time;
};

struct PlatSimRtcAnswer {
    int32_t result;
    PlatSimRtcTime time;
};

// A sysfs attribute of a simulated device. A read asks for at most length
// bytes of the attribute's text from the offset on; a write is followed by
// the length bytes of one write call.
struct PlatSimFileRequest {
    uint32_t kind;
    uint32_t offset;
    uint32_t length;
};

// The bytes read (followed by them) or taken, or a negative errno.
struct PlatSimFileAnswer {
    int32_t result;
};

enum {
    PLAT_SIM_MESSAGE_MAX = 65536,
    PLAT_SIM_I2C_MESSAGES_MAX = 42
};

// The journal through which a daemon's stores into the processor's
// pin-control registers reach a simulated pin controller, in order: a file
// under the root that both map shared. The daemon appends a store and counts
// it written; the model applies each in turn and counts it taken. Both
// counters only grow (wrapping), and each side waits on the other's counter
// as a futex word, so neither polls.
enum {
    PLAT_SIM_PIN_JOURNAL_MAGIC = 0x4A4E4950,
    PLAT_SIM_PIN_JOURNAL_STORES = 4096,
    PLAT_SIM_PIN_STORE_BYTE = 1,
    PLAT_SIM_PIN_STORE_WORD = 4
};

// The device path of the journal; a root without it has a plain mapping.
#define PLAT_SIM_PIN_JOURNAL_PATH "/dev/mem.pinctrl"

struct PlatSimPinStore {
    // From the start of the mapped registers.
    uint32_t offset;
    // PLAT_SIM_PIN_STORE_BYTE or PLAT_SIM_PIN_STORE_WORD.
    uint32_t width;
    uint32_t value;
};

struct PlatSimPinJournal {
    uint32_t magic;
    // Futex words: stores appended, and stores the model has applied.
    uint32_t written;
    uint32_t taken;
    uint32_t reserved;
    PlatSimPinStore stores[PLAT_SIM_PIN_JOURNAL_STORES];
};
