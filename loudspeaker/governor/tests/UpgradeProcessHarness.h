#pragma once

#include "governor/tests/PayloadWords.h"
#include "governor/tests/SimulatedGovernor.h"
#include "governor/tests/UpgradePeer.h"
#include "governor/tests/UpgradePackages.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// The PC's side of an upgrade, played through the simulated Dante module of
// the board given, whose governor has the home folder given.
class UpgradeProcessHarness : public SimulatedGovernorTest {
protected:
    explicit UpgradeProcessHarness(sim::SimLoudspeaker::Board board = sim::SimLoudspeaker::Board::LOSK,
                                   const char* home = "/home/user/LoskGovernorApp/")
        : SimulatedGovernorTest(board), home_(home)
    {
    }
    void SetUp() override
    {
        SimulatedGovernorTest::SetUp();
        for (const std::string& folder : {std::string("/etc/init.d"), home_ + "MicSweep", std::string("/scratch")})
            root_.makeFolder(folder);
    }

    Answer ask(uint8_t id, const Words& words, int timeoutMs = 5000) { return peer_.ask(id, words, timeoutMs); }
    Words event(uint32_t word) { return peer_.event(word); }
    void post(const std::string& name, const std::string& content) { peer_.post(name, content); }
    void postPackage(const std::string& name, const std::vector<PackageEntry>& entries)
    {
        std::string host = root_.at("/scratch/" + name);
        ASSERT_TRUE(makePackage(host, entries, root_.at("/scratch")));
        post(name, root_.read("/scratch/" + name));
    }

    // Adds a file already on the loudspeaker to the open upgrade.
    Words addLocal(const std::string& path)
    {
        return ask(MANDOLIN_MSG_CUSTOM, withText({MANDOLIN_CUSTOM_UPDATE_FROM_LOCAL_FILE, 0}, path)).words;
    }
    const Words added{MANDOLIN_CUSTOM_UPDATE_FROM_LOCAL_FILE, 0, 0};

    Words processed(int timeoutMs = 20000) { return peer_.processed(timeoutMs); }

    // What the governor printed, once the text has appeared.
    std::string printedUpTo(const std::string& text)
    {
        governor_->waitFor(text, 5000);
        return governor_->printed();
    }

    static size_t count(const std::string& text, const std::string& part)
    {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++found;
        return found;
    }

    size_t eventsAtDsp(const Words& words)
    {
        size_t found = 0;
        for (const Message& message : loudspeaker_.dsp().received())
            found += message.id == MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT && message.words == words;
        return found;
    }
    bool waitForEventsAtDsp(const Words& words, size_t wanted)
    {
        for (int i = 0; i < 200 && eventsAtDsp(words) < wanted; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return eventsAtDsp(words) >= wanted;
    }

    const Words done{MANDOLIN_SE_PROCESS_FILES, 1};
    const Words failed{MANDOLIN_SE_PROCESS_FILES, 0};
    const std::string home_;
    UpgradePeer peer_{loudspeaker_.module(), client};
};

