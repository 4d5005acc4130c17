#include "governor/Gpio.h"

#include "governor/Main.h"
#include "platform/PlatDevice.h"
#include "platform/PlatPinControl.h"
#include "platform/PlatRoot.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const uint8_t gpio_lowByteInput = 0x00;
const uint8_t gpio_lowByteOutput = 0xFF;
const int gpio_valueFilesKept = 8;

bool gpio_BankValid(int bank)
{
    return bank >= 0 && bank < GPIO_BANK_COUNT;
}

uint32_t gpio_Register(unsigned base, int bank)
{
    return base + GPIO_BANK_STRIDE * unsigned(bank);
}

uint32_t gpio_Mask(int pin)
{
    return pin >= 0 && pin < GPIO_BANK_PINS ? 1u << pin : 0;
}

void gpio_StorePins(unsigned base, int bank, int pin)
{
    uint32_t mask = gpio_Mask(pin);
    if (gpio_BankValid(bank) && mask != 0)
        PLAT_PinControlStoreWord(gpio_Register(base, bank), mask);
}

void gpio_StoreLowByte(unsigned base, int bank, uint8_t value)
{
    if (gpio_BankValid(bank))
        PLAT_PinControlStoreByte(gpio_Register(base, bank), value);
}

uint32_t gpio_Input(int bank)
{
    return gpio_BankValid(bank) ? PLAT_PinControlLoad(gpio_Register(GPIO_INPUT_REGISTER, bank)) : 0;
}

// The value files of the lines read over and over (the buttons, the DSPs'
// ready lines) stay open and are read again from their start: opened by path at
// each reading, the buttons alone cost a hundred opens a second. The first lines
// read get a place; any further line is opened again for each reading.
struct GpioValueFile {
    char host[PLAT_PATH_MAX];
    int descriptor;
    // Connected to a simulated line's attribute rather than opened.
    bool simulated;
};

GpioValueFile gpio_valueFiles[gpio_valueFilesKept] = {};
int gpio_valueFilesUsed = 0;
GpioValueFile gpio_valueFileOnce = {{}, -1, false};

void gpio_ValueFileClose(GpioValueFile* file)
{
    if (file->descriptor >= 0)
        PLAT_Close(file->descriptor);
    file->descriptor = -1;
}

ssize_t gpio_ValueFileRead(const GpioValueFile& file, char* text, size_t size)
{
    return file.simulated ? PLAT_SimFileReadAt(file.descriptor, text, size, 0) : pread(file.descriptor, text, size, 0);
}

// The open value file at the host path, or null when it is neither a plain
// file that opens nor a simulated line that answers. A file removed since (a
// line unexported, another root's file of the same name) is opened again by its
// path; a simulated line that stopped answering is connected again at the next
// reading. Called under the file lock.
GpioValueFile* gpio_ValueFile(const char* host)
{
    GpioValueFile* file = nullptr;
    for (int i = 0; i < gpio_valueFilesUsed && !file; ++i) {
        if (std::strcmp(gpio_valueFiles[i].host, host) == 0)
            file = &gpio_valueFiles[i];
    }
    if (!file && gpio_valueFilesUsed < gpio_valueFilesKept) {
        file = &gpio_valueFiles[gpio_valueFilesUsed++];
        std::snprintf(file->host, sizeof file->host, "%s", host);
        file->descriptor = -1;
    }
    if (!file) {
        file = &gpio_valueFileOnce;
        gpio_ValueFileClose(file);
        std::snprintf(file->host, sizeof file->host, "%s", host);
    }
    struct stat info;
    if (file->descriptor >= 0 && !file->simulated && (fstat(file->descriptor, &info) != 0 || info.st_nlink == 0))
        gpio_ValueFileClose(file);
    if (file->descriptor < 0) {
        file->simulated = stat(host, &info) == 0 && S_ISSOCK(info.st_mode);
        if (file->simulated) {
            file->descriptor = PLAT_SimDeviceConnect(host);
        } else {
            file->descriptor = open(host, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (file->descriptor >= 0 && (fstat(file->descriptor, &info) != 0 || !S_ISREG(info.st_mode)))
                gpio_ValueFileClose(file);
        }
    }
    return file->descriptor >= 0 ? file : nullptr;
}

} // namespace

int GPIO_BanksInit(void)
{
    if (PLAT_PinControlMapped())
        return 0;
    int mapped = PLAT_PinControlMap(GPIO_REGISTERS_ADDRESS, GPIO_REGISTERS_BYTES);
    if (mapped != 0)
        return mapped;
    for (int bank = 0; bank < GPIO_BANK_COUNT; ++bank)
        std::printf("GPIO_BANKS: bank %d, 0x%08x\n", bank,
                    PLAT_PinControlLoad(gpio_Register(GPIO_OUTPUT_REGISTER, bank)));
    return 0;
}

void GPIO_BanksRelease(void)
{
    PLAT_PinControlUnmap();
}

void GPIO_BankPinSet(int bank, int pin)
{
    gpio_StorePins(GPIO_OUTPUT_SET_REGISTER, bank, pin);
}

void GPIO_BankPinClear(int bank, int pin)
{
    gpio_StorePins(GPIO_OUTPUT_CLEAR_REGISTER, bank, pin);
}

void GPIO_BankWriteLowByte(int bank, uint8_t value)
{
    gpio_StoreLowByte(GPIO_OUTPUT_REGISTER, bank, value);
}

int GPIO_BankPinRead(int bank, int pin)
{
    uint32_t mask = gpio_Mask(pin);
    return mask != 0 && (gpio_Input(bank) & mask) ? 1 : 0;
}

int GPIO_BankReadLowByte(int bank)
{
    return int(gpio_Input(bank) & 0xFF);
}

void GPIO_BankLowByteInput(int bank)
{
    gpio_StoreLowByte(GPIO_ENABLE_REGISTER, bank, gpio_lowByteInput);
}

void GPIO_BankLowByteOutput(int bank)
{
    gpio_StoreLowByte(GPIO_ENABLE_REGISTER, bank, gpio_lowByteOutput);
}

int GPIO_ReadSysfsValue(int gpio, int* value)
{
    char path[64];
    std::snprintf(path, sizeof path, "/sys/class/gpio/gpio%d/value", gpio);
    char host[PLAT_PATH_MAX];
    char text[5] = {};
    ssize_t count = -1;
    MAIN_FileLock();
    GpioValueFile* kept = PLAT_Path(path, host, sizeof host) ? gpio_ValueFile(host) : nullptr;
    if (kept) {
        count = gpio_ValueFileRead(*kept, text, 4);
        if (count < 0)
            gpio_ValueFileClose(kept);
    } else if (FILE* file = PLAT_Fopen(path, "r")) {
        // A file that cannot be opened in place.
        count = ssize_t(std::fread(text, 1, 4, file));
        std::fclose(file);
    }
    MAIN_FileUnlock();
    if (count < 0)
        return -1;
    text[count] = '\0';
    *value = std::atoi(text);
    return 0;
}

int GPIO_WatchSysfsValue(int gpio, bool* edges)
{
    char path[64];
    std::snprintf(path, sizeof path, "/sys/class/gpio/gpio%d/edge", gpio);
    MAIN_FileLock();
    // "r+" opens only an edge file that is there.
    FILE* edge = PLAT_Fopen(path, "r+");
    bool set = false;
    if (edge) {
        set = std::fputs("both", edge) >= 0;
        set = std::fclose(edge) == 0 && set;
    }
    MAIN_FileUnlock();
    if (edges)
        *edges = set;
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
    return PLAT_WatchTake(watch);
}
