#include "governor/Gpio.h"

#include "governor/Main.h"
#include "platform/PlatDevice.h"
#include "platform/PlatRoot.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>

namespace {

// Set once at start, before the link threads that read it run.
std::atomic<volatile uint32_t*> gpio_registers{nullptr};

volatile uint32_t* gpio_Register(volatile uint32_t* registers, unsigned offset)
{
    return registers + offset / sizeof(uint32_t);
}

} // namespace

int GPIO_BanksInit(void)
{
    if (gpio_registers.load())
        return 0;
    int memory = PLAT_Open("/dev/mem", O_RDWR | O_SYNC);
    if (memory < 0)
        return -1;
    void* mapped = mmap(nullptr, GPIO_REGISTERS_BYTES, PROT_READ | PROT_WRITE, MAP_SHARED, memory,
                        GPIO_REGISTERS_ADDRESS);
    PLAT_Close(memory);
    if (mapped == MAP_FAILED)
        return -2;
    volatile uint32_t* registers = static_cast<volatile uint32_t*>(mapped);
    for (int bank = 0; bank < GPIO_BANK_COUNT; ++bank)
        std::printf("GPIO_BANKS: bank %d, 0x%08x\n", bank,
                    *gpio_Register(registers, GPIO_OUTPUT_REGISTER + GPIO_BANK_STRIDE * bank));
    gpio_registers.store(registers);
    return 0;
}

void GPIO_BanksRelease(void)
{
    volatile uint32_t* registers = gpio_registers.exchange(nullptr);
    if (registers)
        munmap(const_cast<uint32_t*>(registers), GPIO_REGISTERS_BYTES);
}

int GPIO_ReadPin(int bank, int pin)
{
    volatile uint32_t* registers = gpio_registers.load();
    if (!registers || bank < 0 || bank >= GPIO_BANK_COUNT || pin < 0 || pin > 31)
        return 0;
    return (*gpio_Register(registers, GPIO_INPUT_REGISTER + GPIO_BANK_STRIDE * bank) >> pin) & 1;
}

int GPIO_ReadSysfsValue(int gpio, int* value)
{
    char path[64];
    std::snprintf(path, sizeof path, "/sys/class/gpio/gpio%d/value", gpio);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "r");
    if (!file) {
        MAIN_FileUnlock();
        return -1;
    }
    char text[5] = {};
    size_t count = std::fread(text, 1, 4, file);
    std::fclose(file);
    MAIN_FileUnlock();
    text[count] = '\0';
    *value = std::atoi(text);
    return 0;
}
