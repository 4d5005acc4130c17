#pragma once

#include <cstdint>

// What passes between a daemon and a simulated device over the device
// node's socket (a Unix sequenced-packet socket, one exchange per transfer).
// Both ends run on one machine, so numbers travel in host order.

enum PlatSimRequestKind : uint32_t {
    PLAT_SIM_SPI_TRANSFER = 1,
    PLAT_SIM_I2C_TRANSFER = 2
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

enum {
    PLAT_SIM_MESSAGE_MAX = 65536,
    PLAT_SIM_I2C_MESSAGES_MAX = 42
};
