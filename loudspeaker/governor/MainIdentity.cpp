/*
 * Keeps the unit's MAC address as two words, derives the hardware identity from them and stores
 * the address in a text file in the variant's home folder. The identity is computed when asked
 * for, not when the words change, so new MAC words need another MAIN_HardwareIdentityFromMAC call.
 * File access is under the file mutex; the words and the identity themselves have no lock.
 */
#include "governor/Main.h"

#include "governor/GovernorVariant.h"
#include "platform/PlatRoot.h"

#include <cctype>
#include <cstdio>

namespace {

const uint32_t main_identityBase = 0x20000000u;
const int main_productCodeShift = 16;

uint32_t main_macWords[2];
uint32_t main_hardwareIdentity[2];

void main_MACFilePath(char* path, size_t size)
{
    std::snprintf(path, size, "%s/%s", governor_variant->homeFolder, "MACAddress.txt");
}

} // namespace

void MAIN_MACWordsGet(uint32_t mac[2])
{
    mac[0] = main_macWords[0];
    mac[1] = main_macWords[1];
}

void MAIN_MACWordsSet(const uint32_t mac[2])
{
    main_macWords[0] = mac[0];
    main_macWords[1] = mac[1];
}

void MAIN_HardwareIdentityGet(uint32_t identity[2])
{
    identity[0] = main_hardwareIdentity[0];
    identity[1] = main_hardwareIdentity[1];
}

void MAIN_HardwareIdentitySetProduct(uint32_t productCode)
{
    // With product code 0x12 and MAC word 0 of 0x0011 this gives 0x20120011.
    main_hardwareIdentity[0] = main_identityBase + (productCode << main_productCodeShift) + (main_macWords[0] & 0xFFFF);
}

void MAIN_HardwareIdentityFromMAC(uint32_t productCode)
{
    MAIN_HardwareIdentitySetProduct(productCode);
    main_hardwareIdentity[1] = main_macWords[1];
}

uint32_t MAIN_ProductCodeFromMacFile(void)
{
    return MAIN_MirtVersionMajor() == 2 ? governor_variant->productCode : governor_variant->productCodeModel1;
}

void MAIN_MACAddressWrite(const uint32_t mac[2])
{
    char path[128];
    main_MACFilePath(path, sizeof path);
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "w");
    if (file) {
        std::fprintf(file, "%2.2x.%2.2x.%2.2x.%2.2x.%2.2x.%2.2x", (mac[0] >> 8) & 0xFF, mac[0] & 0xFF,
                     (mac[1] >> 24) & 0xFF, (mac[1] >> 16) & 0xFF, (mac[1] >> 8) & 0xFF, mac[1] & 0xFF);
        std::fclose(file);
    }
    MAIN_FileUnlock();
}

void MAIN_MACAddressRead(void)
{
    char path[128];
    main_MACFilePath(path, sizeof path);
    // Room for six two-digit groups, five separators and the terminator: 17 characters and one.
    char text[18] = "";
    MAIN_FileLock();
    FILE* file = PLAT_Fopen(path, "r");
    if (file) {
        size_t count = std::fread(text, 1, 17, file);
        text[count] = '\0';
        std::fclose(file);
    }
    MAIN_FileUnlock();
    // Without a file both words become zero, which MAIN_Start takes as no address and keeps the
    // identity it built before.
    if (!file) {
        main_macWords[0] = 0;
        main_macWords[1] = 0;
        return;
    }
    // Each hex digit shifts its group up by four bits, a dot or colon starts the next group, and
    // other characters are passed over. "00.11.22.33.44.55" gives word 0 0x0011 and word 1
    // 0x22334455. Groups that the text lacks stay 0, and the loop ends before a seventh group
    // could be written.
    uint32_t groups[6] = {};
    int group = 0;
    for (const char* c = text; *c && group < 6; ++c) {
        int lower = std::tolower(static_cast<unsigned char>(*c));
        if (lower >= '0' && lower <= '9')
            groups[group] = (groups[group] << 4) + uint32_t(lower - '0');
        else if (lower >= 'a' && lower <= 'f')
            groups[group] = (groups[group] << 4) + uint32_t(lower - 'a' + 10);
        else if (lower == '.' || lower == ':')
            ++group;
    }
    main_macWords[0] = ((groups[0] & 0xFF) << 8) | (groups[1] & 0xFF);
    main_macWords[1] = ((groups[2] & 0xFF) << 24) | ((groups[3] & 0xFF) << 16) | ((groups[4] & 0xFF) << 8)
                       | (groups[5] & 0xFF);
}
