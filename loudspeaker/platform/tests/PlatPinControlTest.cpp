#include "platform/PlatDevice.h"
#include "platform/PlatPinControl.h"
#include "platform/PlatSimWire.h"
#include "platform/tests/TempRoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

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

bool pinWatchReadable(int watch)
{
    pollfd wait = {watch, POLLIN, 0};
    return poll(&wait, 1, 0) == 1;
}

// A thread waiting for a line of a bank: only the simulated registers, whose
// model writes the levels into the memory file, can be watched.
TEST(PlatPinControl, OnlySimulatedRegistersCanBeWatchedAndEachWriteOfTheModelWakes)
{
    {
        TempRoot root;
        root.write("/dev/mem", std::string(registerBytes, '\0'));
        EXPECT_EQ(PLAT_PinControlWatch(), -1) << "nothing mapped";
        ASSERT_EQ(PLAT_PinControlMap(0, registerBytes), 0);
        EXPECT_EQ(PLAT_PinControlWatch(), -1) << "registers without a model give no notice";
        PLAT_PinControlUnmap();
    }
    TempRoot root;
    root.write("/dev/mem", std::string(registerBytes, '\0'));
    std::string journal(sizeof(PlatSimPinJournal), '\0');
    journal.replace(0, 4, littleEndianWord(PLAT_SIM_PIN_JOURNAL_MAGIC));
    root.write(PLAT_SIM_PIN_JOURNAL_PATH, journal);
    ASSERT_EQ(PLAT_PinControlMap(0, registerBytes), 0);
    int watch = PLAT_PinControlWatch();
    ASSERT_GE(watch, 0);
    EXPECT_FALSE(pinWatchReadable(watch)) << "nothing written yet";

    // The model drives an input high, as it does, by writing the register.
    int model = open(root.at("/dev/mem").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(model, 0);
    const uint32_t high = 1u << 14;
    ASSERT_EQ(pwrite(model, &high, sizeof high, 16), ssize_t(sizeof high));
    close(model);
    EXPECT_TRUE(pinWatchReadable(watch));
    EXPECT_EQ(PLAT_PinControlLoad(16), high);
    EXPECT_EQ(PLAT_WatchTake(watch), 1);
    EXPECT_FALSE(pinWatchReadable(watch)) << "what it saw was taken";
    close(watch);
    PLAT_PinControlUnmap();
}

} // namespace
