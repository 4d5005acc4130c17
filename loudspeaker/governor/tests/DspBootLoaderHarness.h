#pragma once

#include "governor/DspUpgrade.h"
#include "governor/tests/LinkedPorts.h"
#include "sim/loudspeaker/SimSharcBootLoader.h"

#include <string>
#include <vector>

// The linked ports on the manual clock with the DSP's side played by the
// simulated boot loader: every request the governor sends the DSP is
// recorded and answered as the DSP would, and the DSP upgrade's progress is
// noted each time it changes.
class DspBootLoaderHarness : public LinkedPorts {
protected:
    struct Request {
        uint8_t id;
        std::vector<uint32_t> words;
    };

    static constexpr const char* imagePath = "/home/user/LoskGovernorApp/DSPImage.ldr";

    // An image: start and length, then the data, whose first three words are
    // the segment type, pack id and manufacturer id.
    static std::string image(uint32_t start, const std::vector<uint16_t>& data, uint32_t length)
    {
        std::string bytes;
        for (uint32_t word : {start, length}) {
            for (int i = 0; i < 4; ++i)
                bytes += char(word >> (8 * i));
        }
        for (uint16_t word : data) {
            bytes += char(word);
            bytes += char(word >> 8);
        }
        return bytes;
    }
    static std::vector<uint16_t> imageData(uint32_t count)
    {
        std::vector<uint16_t> data(count);
        for (uint32_t i = 0; i < count; ++i)
            data[i] = uint16_t(0x1000 + 7 * i);
        data[0] = 0x000A;
        data[1] = 0x0B0B;
        data[2] = 0x0C0C;
        return data;
    }

    // Main-loop passes of the step until the upgrade ends or the time is up.
    std::string runUpgrade(int limitMs, int stepMs = 1)
    {
        return printedBy([&] {
            for (int ms = 0; ms < limitMs && UPSM_Running(&g_PortSharc1); ms += stepMs)
                step(stepMs);
        });
    }
    void step(int ms)
    {
        PLAT_ClockAdvanceUs(1000LL * ms);
        MAIN_LoopPass();
        drain(&g_PortBrooklyn);
        serve(drain(&g_PortSharc1));
        uint32_t progress = UPSM_Progress(&g_PortSharc1);
        if (UPSM_Running(&g_PortSharc1) && (progress_.empty() || progress_.back() != progress))
            progress_.push_back(progress);
    }

    // The boot loader's requests, without the link's own traffic.
    std::vector<Request> upgradeRequests() const
    {
        std::vector<Request> kept;
        for (const Request& request : requests_) {
            if (request.id == MANDOLIN_MSG_REBOOT || request.id == MANDOLIN_MSG_GET_SOFTWARE_INFO
                || request.id == MANDOLIN_MSG_CUSTOM)
                kept.push_back(request);
        }
        return kept;
    }

    sim::SimSharcBootLoader loader_;
    std::vector<Request> requests_;
    std::vector<uint32_t> progress_;
    // This many software-information answers come with two words only.
    int shortInfoAnswers_ = 0;

private:
    void serve(const Bytes& sent)
    {
        for (const Bytes& message : messages(sent)) {
            uint8_t flags = message[4];
            uint8_t id = message[5];
            std::vector<uint32_t> words = payloadOf(message);
            if (flags & MANDOLIN_FLAG_REPLY)
                continue;
            requests_.push_back({id, words});
            std::vector<uint32_t> answer;
            bool answered = true;
            if (id == MANDOLIN_MSG_REBOOT && !words.empty()) {
                loader_.reboot(words[0]);
            } else if (id == MANDOLIN_MSG_GET_SOFTWARE_INFO) {
                answer = {MANDOLIN_NODE_DSP1, loader_.kind(), 1, loader_.KIND_PROGRAM, 1};
                if (shortInfoAnswers_ > 0) {
                    --shortInfoAnswers_;
                    answer.resize(2);
                }
            } else if (id == MANDOLIN_MSG_CUSTOM && loader_.inBootLoader()) {
                answered = loader_.answerFlash(words, &answer);
            }
            if (answered)
                feed(&g_PortSharc1, mandolinBytes(message[1], id, ack, answer));
        }
    }
};
