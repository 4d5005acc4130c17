#include "platform/PlatPinControl.h"
#include "platform/PlatSimWire.h"
#include "platform/tests/TempRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The pin-control mapping over a simulated root whose memory file or pin
// journal is shorter than what would be mapped: such a file is refused, never
// mapped past its end, where the first load would kill the daemon.

namespace {

const uint32_t registerBytes = 4096;

std::string littleEndianWord(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[size_t(i)] = char(value >> (8 * i) & 0xFF);
    return bytes;
}

TEST(PlatPinControl, AShortMemoryFileIsRefusedAndAShortJournalIsNone)
{
    const struct {
        const char* name;
        std::string memory;
        bool journal;
        std::string journalBytes;
        int mapped;
    } table[] = {
        {"empty memory file", "", false, "", -2},
        {"memory file short of the registers", std::string(registerBytes - 1, '\0'), false, "", -2},
        {"empty journal", std::string(registerBytes, '\0'), true, "", 0},
        {"journal of its mark alone", std::string(registerBytes, '\0'), true,
         littleEndianWord(PLAT_SIM_PIN_JOURNAL_MAGIC), 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        TempRoot root;
        root.write("/dev/mem", row.memory);
        if (row.journal)
            root.write(PLAT_SIM_PIN_JOURNAL_PATH, row.journalBytes);
        ASSERT_EQ(PLAT_PinControlMap(0, registerBytes), row.mapped);
        EXPECT_EQ(PLAT_PinControlMapped(), row.mapped == 0 ? 1 : 0);
        // Without a journal the stores go straight into the mapped file.
        PLAT_PinControlStoreWord(8, 0x12345678u);
        PLAT_PinControlStoreByte(12, 0x9A);
        EXPECT_EQ(PLAT_PinControlLoad(8), row.mapped == 0 ? 0x12345678u : 0u);
        EXPECT_EQ(PLAT_PinControlLoad(12), row.mapped == 0 ? 0x9Au : 0u);
        PLAT_PinControlUnmap();
    }
}

} // namespace
