#pragma once

#include "governor/DspUpgrade.h"
#include "governor/tests/DspImage.h"
#include "governor/tests/LinkedPorts.h"
#include "sim/loudspeaker/SimSharcBootLoader.h"

#include <string>
#include <vector>

// The linked ports on the manual clock with each DSP's side played by a
// simulated boot loader of its own: every request the governor sends a DSP
// is recorded and answered as the DSP would, and the DSP upgrade's progress
// is noted each time it changes.
class DspBootLoaderHarness : public LinkedPorts {
protected:
    enum { DSPS_SERVED = 2 };

    struct Request {
        uint8_t id;
        std::vector<uint32_t> words;
        // The harness's milliseconds when it was sent, and the DSP it went to.
        long atMs = 0;
        uint32_t dsp = 0;
    };
    // A state the upgrade of a port went through, by the build's numbers,
    // with its progress.
    struct Step {
        uint32_t state;
        uint32_t progress;
        bool operator==(const Step& other) const { return state == other.state && progress == other.progress; }
    };

    static constexpr const char* imagePath = "/home/user/LoskGovernorApp/DSPImage.ldr";

    // An image: start and length, then the data, whose first three words are
    // the segment type, pack id and manufacturer id.
    static std::string image(uint32_t start, const std::vector<uint16_t>& data, uint32_t length)
    {
        return dspImage(start, data, length);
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

    static uint32_t dspsServed() { return PORTDESC_DspCount() < DSPS_SERVED ? PORTDESC_DspCount() : uint32_t(DSPS_SERVED); }
    static bool anyRunning()
    {
        for (uint32_t dsp = 0; dsp < dspsServed(); ++dsp) {
            if (UPSM_Running(PORTDESC_DspPort(dsp)))
                return true;
        }
        return false;
    }

    // Main-loop passes of the step until every upgrade ends or the time is up.
    std::string runUpgrade(int limitMs, int stepMs = 1)
    {
        return printedBy([&] {
            for (int ms = 0; ms < limitMs && anyRunning(); ms += stepMs)
                step(stepMs);
        });
    }
    void step(int ms)
    {
        PLAT_ClockAdvanceUs(1000LL * ms);
        nowMs_ += ms;
        MAIN_LoopPass();
        drain(&g_PortBrooklyn);
        for (uint32_t dsp = 0; dsp < dspsServed(); ++dsp) {
            PortDesc* port = PORTDESC_DspPort(dsp);
            serve(dsp, drain(port));
            if (!UPSM_Running(port))
                continue;
            const Step now{UPSM_State(port), UPSM_Progress(port)};
            if (steps_[dsp].empty() || !(steps_[dsp].back() == now))
                steps_[dsp].push_back(now);
        }
        uint32_t progress = UPSM_Progress(&g_PortSharc1);
        if (UPSM_Running(&g_PortSharc1) && (progress_.empty() || progress_.back() != progress))
            progress_.push_back(progress);
    }

    // The boot loaders' requests, without the link's own traffic.
    std::vector<Request> upgradeRequests(uint32_t dsp = 0) const
    {
        std::vector<Request> kept;
        for (const Request& request : requests_) {
            if (request.dsp == dsp
                && (request.id == MANDOLIN_MSG_REBOOT || request.id == MANDOLIN_MSG_GET_SOFTWARE_INFO
                    || request.id == MANDOLIN_MSG_CUSTOM))
                kept.push_back(request);
        }
        return kept;
    }

    sim::SimSharcBootLoader loaders_[DSPS_SERVED];
    sim::SimSharcBootLoader& loader_ = loaders_[0];
    std::vector<Request> requests_;
    std::vector<uint32_t> progress_;
    std::vector<Step> steps_[DSPS_SERVED];
    long nowMs_ = 0;
    // This many software-information answers come with two words only.
    int shortInfoAnswers_ = 0;

private:
    void serve(uint32_t dsp, const Bytes& sent)
    {
        sim::SimSharcBootLoader& loader = loaders_[dsp];
        for (const Bytes& message : messages(sent)) {
            uint8_t flags = message[4];
            uint8_t id = message[5];
            std::vector<uint32_t> words = payloadOf(message);
            if (flags & MANDOLIN_FLAG_REPLY)
                continue;
            requests_.push_back({id, words, nowMs_, dsp});
            std::vector<uint32_t> answer;
            bool answered = true;
            if (id == MANDOLIN_MSG_REBOOT && !words.empty()) {
                loader.reboot(words[0]);
            } else if (id == MANDOLIN_MSG_GET_SOFTWARE_INFO) {
                answer = {MANDOLIN_NODE_DSP1 + dsp, loader.kind(), 1, loader.KIND_PROGRAM, 1};
                if (shortInfoAnswers_ > 0) {
                    --shortInfoAnswers_;
                    answer.resize(2);
                }
            } else if (id == MANDOLIN_MSG_CUSTOM && loader.inBootLoader()) {
                answered = loader.answerFlash(words, &answer);
            }
            if (answered)
                feed(PORTDESC_DspPort(dsp), mandolinBytes(message[1], id, ack, answer));
        }
    }
};
