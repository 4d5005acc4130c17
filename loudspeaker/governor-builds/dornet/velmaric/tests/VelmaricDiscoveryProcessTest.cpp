#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Three or five DornetGovernorApp processes in a column, each beside the display
// line's hardware in its own root; the test carries the infra-red light
// between cabinet k's bottom window and cabinet k + 1's top window and
// reads the Velmaric records on the way. And the display line's
// hardware as a process of its own, with its two windows.

namespace {

typedef std::vector<uint8_t> Bytes;

const char velmaricDiscovery_started[] = "main - starting main loop\n";
const int velmaricDiscovery_cabinets = 3;
// The status line's colour while nothing failed, and where the ink of
// "Velmaric Sync..." ends at the least and that of "Applied" at the most.
const uint16_t velmaricDiscovery_green = 0x0400;
const int velmaricDiscovery_syncInkFrom = 80, velmaricDiscovery_appliedInkTo = 60;
// The longest column a test builds.
const int velmaricDiscovery_mostCabinets = 5;
// Discovery takes about 17 s; a loaded machine gets far more.
const int velmaricDiscovery_limitMs = 60000;

// The record of a Velmaric message as it went over the air, its words in
// memory order.
struct VelmaricDiscoveryRecord {
    int kind;
    int phase;
    int position;
    int cabinets;
    int agreement;
    int count;
};

// Records that went one way between two cabinets, in order.
class VelmaricDiscoveryLink {
public:
    void carry(const Bytes& bytes)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    std::vector<VelmaricDiscoveryRecord> records()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<VelmaricDiscoveryRecord> found;
        for (const Bytes& message : sim::SimMandolinMessages(bytes_)) {
            // CUSTOM, nine words, infra-red sub-id 10 and Velmaric 11.
            if (message.size() != 8 + 4 * 10 || message[5] != 112 || message[11] != 10 || message[15] != 11)
                continue;
            uint8_t record[16];
            for (int word = 0; word < 4; ++word) {
                const size_t at = 8 + 4 * (5 + size_t(word));
                const uint32_t value = uint32_t(message[at]) << 24 | uint32_t(message[at + 1]) << 16
                                       | uint32_t(message[at + 2]) << 8 | message[at + 3];
                std::memcpy(record + 4 * word, &value, 4);
            }
            found.push_back({record[1] & 7, (record[1] >> 3) & 7, record[2] & 15, record[2] >> 4, record[4] & 15,
                             record[4] >> 4});
        }
        return found;
    }

private:
    std::mutex mutex_;
    Bytes bytes_;
};

bool velmaricDiscovery_Has(const std::vector<VelmaricDiscoveryRecord>& records, int kind, int position, int agreement,
                           int phase = -1)
{
    for (const VelmaricDiscoveryRecord& record : records) {
        if (record.kind == kind && record.position == position && record.agreement == agreement
            && (phase < 0 || record.phase == phase))
            return true;
    }
    return false;
}

class VelmaricDiscoveryProcess : public testing::Test {
protected:
    void TearDown() override
    {
        governors_.clear();
        for (auto& hardware : hardware_) {
            for (int window = 0; window < 2; ++window)
                SimInfraRedOpen(hardware->window(window));
        }
        hardware_.clear();
    }

    // Cabinet k's bottom window faces cabinet k + 1's top window.
    void column(int cabinets = velmaricDiscovery_cabinets)
    {
        for (int k = 0; k < cabinets; ++k) {
            hardware_.push_back(std::make_unique<sim::SimDisplayLoudspeaker>(roots_[k].path()));
            ASSERT_TRUE(hardware_.back()->ready());
        }
        for (int k = 0; k + 1 < cabinets; ++k) {
            const sim::SimInfraRedEnd upper = hardware_[size_t(k)]->window(1);
            const sim::SimInfraRedEnd lower = hardware_[size_t(k) + 1]->window(0);
            VelmaricDiscoveryLink* down = &down_[k];
            VelmaricDiscoveryLink* up = &up_[k];
            upper.uart->setOutput(upper.channel, [down, lower](const Bytes& bytes) {
                down->carry(bytes);
                lower.uart->receive(lower.channel, bytes);
            });
            lower.uart->setOutput(lower.channel, [up, upper](const Bytes& bytes) {
                up->carry(bytes);
                upper.uart->receive(upper.channel, bytes);
            });
        }
    }

    // The cabinets from the bottom up, so that no cabinet is still looking
    // for its neighbours when the top's first record reaches it.
    void startColumn(int cabinets = velmaricDiscovery_cabinets)
    {
        for (int k = cabinets - 1; k >= 0; --k)
            governors_.insert(governors_.begin(),
                              std::make_unique<sim::DaemonProcess>(DORNET_GOVERNOR_APP, roots_[k].path(),
                                                                   std::vector<std::string>{"-S", "0"}));
        for (auto& governor : governors_)
            ASSERT_TRUE(governor->waitFor(velmaricDiscovery_started, 20000)) << governor->printed();
    }

    // Whether the status screen's first line comes to show ink of the
    // colour whose right end lies within the bounds.
    static bool seenStatusLine(sim::SimDisplayLoudspeaker& hardware, uint16_t colour, int inkFrom, int inkTo = 127)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            int right = -1;
            for (int y = 50; y < 62; ++y)
                for (int x = 4; x < 124; ++x)
                    if (hardware.lcd().visibleAt(x, y) == colour)
                        right = std::max(right, x);
            if (right >= inkFrom && right >= 0 && right <= inkTo)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // Until the top's check comes back with every cabinet agreeing.
    bool discovered(int cabinets)
    {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2 * velmaricDiscovery_limitMs)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (velmaricDiscovery_Has(up_[0].records(), 1, 1, cabinets, 4))
                return true;
        }
        return false;
    }

    TempRoot roots_[velmaricDiscovery_mostCabinets];
    std::vector<std::unique_ptr<sim::SimDisplayLoudspeaker>> hardware_;
    std::vector<std::unique_ptr<sim::DaemonProcess>> governors_;
    // Index k: between cabinet k and cabinet k + 1.
    VelmaricDiscoveryLink down_[velmaricDiscovery_mostCabinets - 1];
    VelmaricDiscoveryLink up_[velmaricDiscovery_mostCabinets - 1];
};

TEST_F(VelmaricDiscoveryProcess, ThreeCabinetsStartedTogetherFindTheirPlacesAndConfirmTheCount)
{
    column();
    ASSERT_FALSE(HasFatalFailure());
    startColumn();
    ASSERT_FALSE(HasFatalFailure());
    const auto start = std::chrono::steady_clock::now();

    bool confirmed = false;
    while (!confirmed
           && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(velmaricDiscovery_limitMs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (auto& governor : governors_)
            governor->printed();
        // The top's check back at the top: every cabinet agreed.
        confirmed = velmaricDiscovery_Has(up_[0].records(), 1, 1, 3, 4);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("discovery confirmed after %.1f s\n", seconds);
    ASSERT_TRUE(confirmed) << governors_[0]->printed();

    // The position record down and back: positions 0, 1 going down, 2 at
    // the bottom, 1 on the way up.
    const std::vector<VelmaricDiscoveryRecord> topDown = down_[0].records();
    EXPECT_TRUE(velmaricDiscovery_Has(topDown, 0, 0, 0));
    EXPECT_TRUE(velmaricDiscovery_Has(down_[1].records(), 0, 1, 0));
    EXPECT_TRUE(velmaricDiscovery_Has(up_[1].records(), 0, 2, 0));
    EXPECT_TRUE(velmaricDiscovery_Has(up_[0].records(), 0, 1, 0));
    // The top's check leaves with the count of 3.
    bool checkLeft = false;
    for (const VelmaricDiscoveryRecord& record : topDown)
        checkLeft = checkLeft || (record.kind == 1 && record.count == 3 && record.agreement == 1 && record.cabinets == 1);
    EXPECT_TRUE(checkLeft);
    for (auto& governor : governors_)
        EXPECT_EQ(governor->printed().find("ERROR GOT MESSAGE AT WRONG TIME"), std::string::npos);
}

// Settings entered on the second cabinet's panel, by encoder and switch
// records only, once the column is found.
void velmaricDiscovery_EnterCoverage(sim::SimFrontPanel& front)
{
    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    const auto step = [&](int32_t steps) {
        ASSERT_TRUE(front.turn(steps));
        pause(80);
    };
    const auto press = [&] {
        ASSERT_TRUE(front.press(true));
        pause(40);
        ASSERT_TRUE(front.press(false));
    };
    // A step wakes a display gone dark without reaching the screen; a
    // dimmed one takes steps.
    if (front.backlight() == "0") {
        step(1);
        const auto from = std::chrono::steady_clock::now();
        while (front.backlight() == "0" && std::chrono::steady_clock::now() - from < std::chrono::seconds(10))
            pause(50);
        ASSERT_NE(front.backlight(), "0");
    }
    // The menu, "Velmaric", "Set Coverage", then down over the fields of
    // "Set Params" to "OK"; each click waits out the double-click window.
    for (int i = 0; i < 5; ++i)
        step(1);
    for (int i = 0; i < 2; ++i) {
        press();
        pause(600);
    }
    for (int i = 0; i < 6; ++i)
        step(1);
    press();
}

TEST_F(VelmaricDiscoveryProcess, CoverageEnteredOnOnePanelReachesAllFiveCabinets)
{
    const int cabinets = velmaricDiscovery_mostCabinets;
    column(cabinets);
    ASSERT_FALSE(HasFatalFailure());
    startColumn(cabinets);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(discovered(cabinets)) << governors_[0]->printed();
    velmaricDiscovery_EnterCoverage(hardware_[1]->frontPanel());
    ASSERT_FALSE(HasFatalFailure());
    // The origin's status line in green: "Velmaric Sync...", later the
    // shorter "Applied".
    EXPECT_TRUE(seenStatusLine(*hardware_[1], velmaricDiscovery_green, velmaricDiscovery_syncInkFrom));
    const char settingsLine[] = "IRDAMGR_SetVelmaricSettingsInternal: VELMARIC SETTINGS";
    const auto foundAt = [&](size_t k) { return governors_[k]->printed().find(settingsLine) != std::string::npos; };
    bool everywhere = false;
    const auto sent = std::chrono::steady_clock::now();
    while (!everywhere && std::chrono::steady_clock::now() - sent < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        everywhere = true;
        for (size_t k = 0; k < size_t(cabinets); ++k)
            everywhere = everywhere && foundAt(k);
    }
    for (size_t k = 0; k < size_t(cabinets); ++k)
        EXPECT_TRUE(foundAt(k)) << "cabinet " << k << ":\n" << governors_[k]->printed();
    std::printf("settings in all five after %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count());
    EXPECT_TRUE(seenStatusLine(*hardware_[1], velmaricDiscovery_green, 0, velmaricDiscovery_appliedInkTo));
}

// The display line's hardware as a process of its own takes its two windows
// only: a mirror or another process's window in front of the top or the
// bottom one.
TEST(VelmaricWindowsProcess, TheDisplayLinesHardwareProcessHasATopAndABottomWindow)
{
    const struct {
        std::vector<std::string> windows;
        bool ready;
    } table[] = {
        {{"--ir-reflect=0"}, true},
        {{"--ir-window=1:OWN:PEER"}, true},
        {{"--ir-reflect=2"}, false},
        {{"--ir-window=2:OWN:PEER"}, false},
    };
    for (const auto& row : table) {
        TempRoot root;
        std::vector<std::string> arguments = {"--governor-root=" + root.at("/unit"), "--pipe=" + root.at("/unit.pipe"),
                                              "--line=display"};
        for (std::string window : row.windows) {
            for (const char* name : {"OWN", "PEER"}) {
                const size_t at = window.find(name);
                if (at != std::string::npos)
                    window.replace(at, std::strlen(name), root.at(std::string("/") + name + ".socket"));
            }
            arguments.push_back(window);
        }
        sim::DaemonProcess hardware(SIM_LOUDSPEAKER_HARDWARE, root.path(), arguments);
        if (row.ready)
            EXPECT_TRUE(hardware.waitFor("loudspeaker hardware ready")) << row.windows[0] << hardware.printed();
        else
            EXPECT_EQ(hardware.exitStatus(), 1) << row.windows[0];
    }
}

} // namespace
