#include "governor-builds/dornet/velmaric/tests/VelmaricColumnFixture.h"
#include "mandolin/MandolinIds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

// Three or five cabinets in a column: how they find their places, and how
// coverage entered on one panel reaches every cabinet's DSPs and Dante
// module. And the display line's hardware as a process of its own, with
// its two windows.

namespace {

typedef VelmaricColumnBytes Bytes;

const int velmaricDiscovery_cabinets = 3;
// The snapshot parameters a cabinet's steering writes: a delay every 84
// parameters from the first high-frequency driver's, and the same from the
// first low-frequency driver's.
const uint32_t velmaricDiscovery_snapshot = 3;
const uint32_t velmaricDiscovery_firstHigh = 1835, velmaricDiscovery_firstLow = 1331;
const uint32_t velmaricDiscovery_channelStep = 84;
const int velmaricDiscovery_highs = 30;
const uint32_t velmaricDiscovery_lows = 6;
const uint32_t velmaricDiscovery_pairMode = 2;

class VelmaricDiscoveryProcess : public VelmaricColumnFixture {
protected:
    void column(int cabinets = velmaricDiscovery_cabinets) { VelmaricColumnFixture::column(cabinets); }
    void startColumn(int cabinets = velmaricDiscovery_cabinets) { VelmaricColumnFixture::startColumn(cabinets); }
};

float velmaricDiscovery_Float(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The high-frequency delays of the whole array as one cabinet printed them
// ("Delay %d: %f"), by index from the top driver of the top cabinet.
std::map<int, double> velmaricDiscovery_PrintedDelays(const std::string& printed)
{
    std::map<int, double> delays;
    std::istringstream lines(printed);
    std::string line;
    while (std::getline(lines, line)) {
        int index = 0;
        double delay = 0;
        if (std::sscanf(line.c_str(), "Delay %d: %lf", &index, &delay) == 2)
            delays[index] = delay;
    }
    return delays;
}

// What the module was told of a parameter; a value that stayed as it was
// is not announced, and the base state holds 0.
uint32_t velmaricDiscovery_Told(const std::map<uint32_t, uint32_t>& module, uint32_t number)
{
    const auto found = module.find(number);
    return found == module.end() ? 0 : found->second;
}

// The last value of each snapshot parameter the governor set at the Dante
// module, from the SET_APPLICATION_PARAMETER messages in its CMWrap frames.
std::map<uint32_t, uint32_t> velmaricDiscovery_ModuleParameters(sim::SimDanteModule& module)
{
    std::map<uint32_t, uint32_t> values;
    int badFrames = 0;
    for (const Bytes& message : sim::SimCMWrapMessages(module.received(), &badFrames)) {
        if (message.size() < 8 + 3 * 4 + 4 || message[5] != MANDOLIN_MSG_SET_APPLICATION_PARAMETER)
            continue;
        std::vector<uint32_t> words;
        for (size_t at = 8; at + 4 + 4 <= message.size(); at += 4)
            words.push_back(uint32_t(message[at]) << 24 | uint32_t(message[at + 1]) << 16
                            | uint32_t(message[at + 2]) << 8 | message[at + 3]);
        if (words[1] >> 28 != velmaricDiscovery_pairMode || ((words[1] >> 8) & 0xFF) != velmaricDiscovery_snapshot)
            continue;
        values[words[0]] = words[2];
        for (size_t at = 3; at + 1 < words.size(); at += 2)
            values[words[at]] = words[at + 1];
    }
    return values;
}

TEST_F(VelmaricDiscoveryProcess, ThreeCabinetsStartedTogetherFindTheirPlacesAndConfirmTheCount)
{
    column();
    ASSERT_FALSE(HasFatalFailure());
    startColumn();
    ASSERT_FALSE(HasFatalFailure());
    const auto start = std::chrono::steady_clock::now();

    bool confirmed = false;
    while (!confirmed
           && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(velmaricColumn_limitMs)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (auto& governor : governors_)
            governor->printed();
        // The top's check back at the top: every cabinet agreed.
        confirmed = velmaricColumn_Has(up_[0].records(), 1, 1, 3, 4);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("discovery confirmed after %.1f s\n", seconds);
    ASSERT_TRUE(confirmed) << governors_[0]->printed();

    // The position record down and back: positions 0, 1 going down, 2 at
    // the bottom, 1 on the way up.
    const std::vector<VelmaricColumnRecord> topDown = down_[0].records();
    EXPECT_TRUE(velmaricColumn_Has(topDown, 0, 0, 0));
    EXPECT_TRUE(velmaricColumn_Has(down_[1].records(), 0, 1, 0));
    EXPECT_TRUE(velmaricColumn_Has(up_[1].records(), 0, 2, 0));
    EXPECT_TRUE(velmaricColumn_Has(up_[0].records(), 0, 1, 0));
    // The top's check leaves with the count of 3.
    bool checkLeft = false;
    for (const VelmaricColumnRecord& record : topDown)
        checkLeft = checkLeft || (record.kind == 1 && record.count == 3 && record.agreement == 1 && record.cabinets == 1);
    EXPECT_TRUE(checkLeft);
    for (auto& governor : governors_)
        EXPECT_EQ(governor->printed().find("ERROR GOT MESSAGE AT WRONG TIME"), std::string::npos);
}

// Settings entered on the second cabinet's panel, by encoder and switch
// records only, once the column is found: every cabinet computes the same
// steering for the whole array and writes its own cabinet's share into its
// three DSPs and its Dante module.
TEST_F(VelmaricDiscoveryProcess, CoverageEnteredOnOnePanelReachesAllFiveCabinets)
{
    const int cabinets = velmaricColumn_mostCabinets;
    foundColumn(cabinets);
    ASSERT_FALSE(HasFatalFailure());
    enterCoverage(1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(showsStatus(1, "Velmaric Sync...", velmaricColumn_green));
    const char settingsLine[] = "IRDAMGR_SetVelmaricSettingsInternal: VELMARIC SETTINGS";
    const auto foundAt = [&](size_t k) { return governors_[k]->printed().find(settingsLine) != std::string::npos; };
    bool everywhere = false;
    const auto sent = VelmaricColumnClock::now();
    while (!everywhere && VelmaricColumnClock::now() - sent < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        everywhere = true;
        for (size_t k = 0; k < size_t(cabinets); ++k)
            everywhere = everywhere && foundAt(k);
    }
    for (size_t k = 0; k < size_t(cabinets); ++k)
        EXPECT_TRUE(foundAt(k)) << "cabinet " << k << ":\n" << governors_[k]->printed();
    std::printf("settings in all five after %.1f s\n",
                std::chrono::duration<double>(VelmaricColumnClock::now() - sent).count());
    for (size_t k = 0; k < size_t(cabinets); ++k) {
        EXPECT_TRUE(showsStatus(k, "Applied", velmaricColumn_green));
        EXPECT_TRUE(showsPosition(k, std::to_string(k + 1) + " of 5"));
    }

    // The origin printed the whole array's delays; each cabinet's DSPs and
    // module hold the slice of its own place, and the low-frequency delays
    // as well.
    const std::map<int, double> delays = velmaricDiscovery_PrintedDelays(governors_[1]->printed());
    ASSERT_EQ(delays.size(), size_t(cabinets * velmaricDiscovery_highs));
    for (size_t k = 0; k < size_t(cabinets); ++k) {
        sim::SimDisplayLoudspeaker& hardware = *hardware_[k];
        // The module's link is the slowest; the low-frequency delays go last.
        const uint32_t last = velmaricDiscovery_firstLow + velmaricDiscovery_channelStep * (velmaricDiscovery_lows - 1);
        const auto from = VelmaricColumnClock::now();
        while (!velmaricDiscovery_ModuleParameters(hardware.module()).count(last)
               && VelmaricColumnClock::now() - from < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::map<uint32_t, uint32_t> module = velmaricDiscovery_ModuleParameters(hardware.module());
        for (int j = 0; j < velmaricDiscovery_highs; ++j) {
            const uint32_t number = velmaricDiscovery_firstHigh + velmaricDiscovery_channelStep * uint32_t(j);
            const double expected = delays.at(int(k) * velmaricDiscovery_highs + j);
            for (int dsp = 1; dsp <= 3; ++dsp)
                EXPECT_NEAR(velmaricDiscovery_Float(hardware.dsp(dsp).parameter(velmaricDiscovery_snapshot, number)),
                            expected, 1e-6)
                    << "cabinet " << k << ", DSP " << dsp << ", driver " << j;
            EXPECT_EQ(velmaricDiscovery_Told(module, number), hardware.dsp(1).parameter(velmaricDiscovery_snapshot, number))
                << "cabinet " << k << ", driver " << j;
        }
        for (uint32_t j = 0; j < velmaricDiscovery_lows; ++j) {
            const uint32_t number = velmaricDiscovery_firstLow + velmaricDiscovery_channelStep * j;
            for (int dsp = 1; dsp <= 3; ++dsp)
                EXPECT_EQ(hardware.dsp(dsp).parameter(velmaricDiscovery_snapshot, number),
                          velmaricDiscovery_Told(module, number))
                    << "cabinet " << k << ", low driver " << j;
        }
    }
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
