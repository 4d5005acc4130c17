#pragma once

#include "governor/tests/PayloadWords.h"
#include "governor/tests/SimulatedGovernor.h"
#include "governor/tests/UpgradePackages.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

typedef std::vector<uint8_t> Bytes;
typedef std::vector<uint32_t> Words;
typedef sim::SimSharcDsp::Message Message;

const size_t postChunkBytes = 1024;

struct Answer {
    bool received = false;
    uint8_t flags = 0;
    Words words;
};

struct Reply {
    uint8_t sequence;
    uint8_t flags;
    uint8_t id;
    Words words;
};

// The replies in the governor's CMWrap stream to the Dante module, in order.
inline std::vector<Reply> repliesIn(const Bytes& stream)
{
    std::vector<Reply> replies;
    size_t at = 0;
    while (at + 16 <= stream.size()) {
        if (stream[at] != CMWRAP_START) {
            ++at;
            continue;
        }
        size_t end = at + 16 + 4 * size_t(stream[at + 2] << 8 | stream[at + 3]);
        if (end > stream.size())
            break;
        for (size_t message = at + 16; message + 8 <= end;) {
            uint32_t length = uint32_t(stream[message + 2] << 8 | stream[message + 3]);
            size_t size = length == 0 ? 8 : 4 * (length + 3);
            if (message + size > end)
                break;
            if (stream[message + 4] & MANDOLIN_FLAG_REPLY)
                replies.push_back({stream[message + 1], stream[message + 4], stream[message + 5],
                                   payloadOf(stream.data() + message)});
            message += size;
        }
        at = end;
    }
    return replies;
}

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

    Answer ask(uint8_t id, const Words& words, int timeoutMs = 5000)
    {
        sequence_ = uint8_t(sequence_ % 255 + 1);
        size_t seen = repliesIn(loudspeaker_.module().received()).size();
        loudspeaker_.module().send(
            sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client, sim::SimMandolinMessage(sequence_, id, 0, words)));
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            std::vector<Reply> replies = repliesIn(loudspeaker_.module().received());
            for (size_t i = seen; i < replies.size(); ++i) {
                if (replies[i].sequence == sequence_ && replies[i].id == id)
                    return Answer{true, replies[i].flags, replies[i].words};
            }
            if (std::chrono::steady_clock::now() > until)
                return Answer{};
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    Words event(uint32_t word) { return ask(MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, {word}).words; }

    // Opens, posts and closes one file as the PC does.
    void post(const std::string& name, const std::string& content)
    {
        Answer opened = ask(MANDOLIN_MSG_FILE_OPEN, withText({0}, name));
        ASSERT_EQ(opened.words.size(), 2u) << name;
        ASSERT_EQ(opened.words[0], 1u) << name;
        uint32_t fileId = opened.words[1];
        uint32_t size = uint32_t(content.size());
        for (size_t at = 0; at < content.size(); at += postChunkBytes) {
            std::string chunk = content.substr(at, postChunkBytes);
            Words words = {fileId, size, uint32_t(at), uint32_t(chunk.size())};
            Words data = packed(chunk);
            words.insert(words.end(), data.begin(), data.end());
            ASSERT_EQ(ask(MANDOLIN_MSG_POST_FILE, words).words, Words{1}) << name << " at " << at;
        }
        ASSERT_EQ(ask(MANDOLIN_MSG_POST_FILE, {fileId, size, size, 0}).words, Words{1}) << name;
        ask(MANDOLIN_MSG_FILE_CLOSE, {fileId});
    }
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

    // Asks for processing and polls until it has ended.
    Words processed(int timeoutMs = 20000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        Words answer = event(MANDOLIN_SE_PROCESS_FILES);
        while (answer.size() >= 2 && answer[1] == 2 && std::chrono::steady_clock::now() < until) {
            EXPECT_EQ(answer.size(), 3u);
            if (answer.size() == 3) {
                EXPECT_GE(answer[2], 1u);
                EXPECT_LE(answer[2], 99u);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            answer = event(MANDOLIN_SE_PROCESS_FILES);
        }
        return answer;
    }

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
    uint8_t sequence_ = 0;
};

