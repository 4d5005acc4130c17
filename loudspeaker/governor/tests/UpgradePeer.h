#pragma once

#include "governor/tests/PayloadWords.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimDanteModule.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimSharcDsp.h"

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

// The PC's side of an upgrade, played through a simulated Dante module: its
// requests go out as the client given and their answers are read back
// from what the governor sent the module.
class UpgradePeer {
public:
    UpgradePeer(sim::SimDanteModule& module, uint64_t client) : module_(module), client_(client) {}

    Answer ask(uint8_t id, const Words& words, int timeoutMs = 5000)
    {
        sequence_ = uint8_t(sequence_ % 255 + 1);
        size_t seen = repliesIn(module_.received()).size();
        module_.send(
            sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client_, sim::SimMandolinMessage(sequence_, id, 0, words)));
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            std::vector<Reply> replies = repliesIn(module_.received());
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

private:
    sim::SimDanteModule& module_;
    const uint64_t client_;
    uint8_t sequence_ = 0;
};
