#pragma once

#include <cstdint>

// What both SPI links of the governor share: the device's opening with its
// settings, and one full-duplex transfer under the ioctl mutex.

// Opens the device read-write and sets SPI mode 3, 8 bits per word and a
// maximum speed of 5 MHz, reading each back; prints the opening line with the
// link's name and the settings read, and each failing step. Returns the
// descriptor, or -1 when the device does not open (the steps still run, and
// fail, as on the loudspeaker).
int SPIDEV_Open(const char* devicePath, const char* linkName);

// One transfer of length bytes at 500 kHz, 8 bits per word; the ioctl's
// result. Either buffer may be null.
int SPIDEV_Transfer(int descriptor, const uint8_t* out, uint8_t* in, uint32_t length);
