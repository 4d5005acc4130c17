/*
 * Configures an SPI device through spidev and runs single transfers on it. Opening applies mode,
 * word size and maximum speed in turn, and a failed step is printed without stopping the rest.
 * Transfers then use the returned descriptor, and all the ioctls go through the same locked call.
 */
#include "governor/SpiDevice.h"

#include "governor/Main.h"
#include "platform/PlatRoot.h"

#include <cstdio>
#include <fcntl.h>
#include <linux/spi/spidev.h>

namespace {

const uint32_t spidev_maxSpeedHz = 5000000;
// Set on each transfer, this overrides the device's 5 MHz setting.
const uint32_t spidev_transferSpeedHz = 500000;
const uint8_t spidev_bitsPerWord = 8;

// Sets one SPI setting and reads it back, printing the failing step.
void spidev_Setting(int descriptor, unsigned long write, unsigned long read, void* value, const char* writeFailed,
                    const char* readFailed)
{
    if (MAIN_IoctlLocked(descriptor, write, value) == -1)
        std::printf("%s", writeFailed);
    // The read overwrites the caller's variable, so the settings printed at opening are those the
    // driver reports, not merely those requested.
    if (MAIN_IoctlLocked(descriptor, read, value) == -1)
        std::printf("%s", readFailed);
}

} // namespace

int SPIDEV_Open(const char* devicePath, const char* linkName)
{
    int descriptor = PLAT_Open(devicePath, O_RDWR);
    if (descriptor < 0)
        std::printf("can't open device\n");
    uint8_t mode = SPI_MODE_3;
    uint8_t bits = spidev_bitsPerWord;
    uint32_t speed = spidev_maxSpeedHz;
    spidev_Setting(descriptor, SPI_IOC_WR_MODE, SPI_IOC_RD_MODE, &mode, "SPI_IOC_WR_MODE can't set spi mode\n",
                   "SPI_IOC_RD_MODE can't get spi mode\n");
    spidev_Setting(descriptor, SPI_IOC_WR_BITS_PER_WORD, SPI_IOC_RD_BITS_PER_WORD, &bits, "can't set bits per word\n",
                   "can't get bits per word\n");
    spidev_Setting(descriptor, SPI_IOC_WR_MAX_SPEED_HZ, SPI_IOC_RD_MAX_SPEED_HZ, &speed, "can't set max speed hz\n",
                   "can't get max speed hz\n");
    std::printf("-Opened the %s SPI interface at: %s, file=%d\n", linkName, devicePath, descriptor);
    std::printf("spi mode: %d\n", mode);
    std::printf("bits per word: %d\n", bits);
    std::printf("max speed: %u Hz (%u KHz)\n", speed, speed / 1000);
    return descriptor;
}

int SPIDEV_Transfer(int descriptor, const uint8_t* out, uint8_t* in, uint32_t length)
{
    // Zeroing leaves the fields not set below, such as the delay and chip-select change, at their
    // defaults.
    spi_ioc_transfer transfer = {};
    // The struct holds buffer addresses as 64-bit integers. A null out buffer makes the driver
    // send zeros; a null in buffer discards what arrives.
    transfer.tx_buf = uintptr_t(out);
    transfer.rx_buf = uintptr_t(in);
    transfer.len = length;
    transfer.speed_hz = spidev_transferSpeedHz;
    transfer.bits_per_word = spidev_bitsPerWord;
    // On success the result is the number of bytes transferred, on failure -1.
    return MAIN_IoctlLocked(descriptor, SPI_IOC_MESSAGE(1), &transfer);
}
