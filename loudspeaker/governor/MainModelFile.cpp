#include "governor/GovernorVariant.h"
#include "governor/Main.h"

#include "platform/PlatRoot.h"

#include <cctype>
#include <cstdio>

namespace {

const uint32_t main_modelDefault = 1;
const uint32_t main_modelOther = 2;

// Written at start and by the model change on the main loop; read by other
// threads too.
uint32_t main_mirtVersionMajor = main_modelDefault;

void main_MirtVersionSet(uint32_t version)
{
    __atomic_store_n(&main_mirtVersionMajor, version, __ATOMIC_RELAXED);
}

// The model digit of a character read from the file; 0 for anything else,
// an empty file among it.
uint32_t main_ModelDigit(int character)
{
    return character != EOF && std::isdigit(character) ? uint32_t(character - '0') : 0;
}

} // namespace

uint32_t MAIN_MirtVersionMajor(void)
{
    return __atomic_load_n(&main_mirtVersionMajor, __ATOMIC_RELAXED);
}

bool MAIN_LedChipFitted(void)
{
    return governor_variant->ledChip == GOVERNOR_LED_CHIP_ALWAYS || MAIN_MirtVersionMajor() == 2;
}

void MAIN_ModelFileRead(void)
{
    main_MirtVersionSet(main_modelDefault);
    const char* name = governor_variant->modelFile;
    if (!name)
        return;
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(name, "r");
    if (file) {
        if (main_ModelDigit(std::fgetc(file)) == main_modelOther)
            main_MirtVersionSet(main_modelOther);
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

uint32_t SetMirtVersionMajor(uint32_t version)
{
    const char* name = governor_variant->modelFile;
    if (!name)
        return 0;
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(name, "r+");
    if (!file)
        file = PLAT_Fopen(name, "w+");
    if (!file) {
        MAIN_FileUnlock();
        std::printf("Error opening %s for writing. Aborted!\n", name);
        return 0;
    }
    std::rewind(file);
    int character = std::fgetc(file);
    uint32_t current = main_ModelDigit(character);
    std::printf("SetMirtVersionMajor - current id = %d %c\n", int(current), character == EOF ? ' ' : character);
    std::printf("SetMirtVersionMajor - next id = %d\n", int(version));
    uint32_t changed = 0;
    if (current != version) {
        const int digit = '0' + int(version);
        std::printf("SetMirtVersionMajor to %c\n", digit);
        std::rewind(file);
        std::fputc(digit, file);
        main_MirtVersionSet(version);
        changed = 1;
    }
    std::fclose(file);
    MAIN_FileUnlock();
    return changed;
}
