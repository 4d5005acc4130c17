#include "governor/Gpio.h"

#include "governor/Main.h"
#include "platform/PlatDevice.h"
#include "platform/PlatRoot.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <unistd.h>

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

int GPIO_WatchSysfsValue(int gpio)
{
    char path[64];
    std::snprintf(path, sizeof path, "/sys/class/gpio/gpio%d/edge", gpio);
    MAIN_FileLock();
    // "r+" opens only an edge file that is there.
    FILE* edge = PLAT_Fopen(path, "r+");
    if (edge) {
        std::fputs("both", edge);
        std::fclose(edge);
    }
    MAIN_FileUnlock();
    std::snprintf(path, sizeof path, "/sys/class/gpio/gpio%d/value", gpio);
    char host[PLAT_PATH_MAX];
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0)
        return -1;
    if (!PLAT_Path(path, host, sizeof host)
        || inotify_add_watch(watch, host, IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
        close(watch);
        return -1;
    }
    return watch;
}

int GPIO_WatchTake(int watch)
{
    alignas(struct inotify_event) char events[4096];
    bool watching = true;
    ssize_t got;
    while ((got = read(watch, events, sizeof events)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(events + at);
            if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
                watching = false;
            at += ssize_t(sizeof *event + event->len);
        }
    }
    if (!watching)
        close(watch);
    return watching ? 1 : 0;
}
