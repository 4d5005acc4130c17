#pragma once

#include "governor-builds/dornet/tests/DornetRoadHarness.h"
#include "governor/DspUpgrade.h"
#include "governor/tests/DspImage.h"
#include "governor/UpgradeManager.h"
#include "governor/UpgradeWorker.h"
#include "sim/loudspeaker/SimMtdFlash.h"
#include "sim/loudspeaker/SimSharcBootLoader.h"

#include <string>
#include <vector>

// The display build's upgrade in the test process: the message road on the
// manual clock, the flash partitions and their tools' stand-ins under the
// root, and each of the three DSP links answered by a boot loader model of
// its own, every request recorded with the time it went out.
class DornetUpgradeHarness : public DornetRoadHarness {
protected:
    static constexpr const char* appFolder = "/home/user/DornetGovernorApp/";

    struct DspRequest {
        Sent message;
        long atMs;
        // The upgrade's state when it went out.
        uint32_t state;
    };

    void SetUp() override
    {
        DornetRoadHarness::SetUp();
        ASSERT_TRUE(sim::SimMtdFlash::install(root_.path()));
        for (const char* folder : {"/var/tmp", "/home/user/DornetGovernorApp/MicSweep", "/etc/init.d",
                                   "/home/user/YubGovernorDedarEvu"})
            root_.makeFolder(folder);
        linksUp();
    }
    void TearDown() override
    {
        UPM_Init();
        for (uint32_t dsp = 0; dsp < 3; ++dsp)
            UPSM_Init(PORTDESC_DspPort(dsp));
        DornetRoadHarness::TearDown();
    }

    // An image: start and length, then the words, the first three of them
    // the segment type, pack id and maker id.
    static std::string image(uint32_t start, uint32_t length) { return dspImage(start, data(length), length); }
    static std::vector<uint16_t> data(uint32_t length)
    {
        std::vector<uint16_t> words(length);
        for (uint32_t i = 0; i < length; ++i)
            words[i] = uint16_t(0x2000 + 5 * i);
        words[0] = 0x0011;
        words[1] = 0x0222;
        words[2] = 0x0333;
        return words;
    }

    static bool anyRunning()
    {
        for (uint32_t dsp = 0; dsp < 3; ++dsp) {
            if (UPSM_Running(PORTDESC_DspPort(dsp)))
                return true;
        }
        return false;
    }

    // One loop pass a millisecond on; each DSP answers what it was sent.
    void step()
    {
        PLAT_ClockAdvanceUs(1000);
        ++nowMs_;
        DORNET_LoopPass();
        Bytes dante = drain(&g_PortBrooklyn);
        dante_.insert(dante_.end(), dante.begin(), dante.end());
        g_PortBrooklyn.awaitingReply = 0;
        for (uint32_t dsp = 0; dsp < 3; ++dsp) {
            PortDesc* port = PORTDESC_DspPort(dsp);
            serve(dsp, drain(port));
            uint32_t progress = UPSM_Progress(port);
            if (UPSM_Running(port) && (progress_[dsp].empty() || progress_[dsp].back() != progress))
                progress_[dsp].push_back(progress);
        }
    }
    // Passes until every upgrade has ended or the time is up; what they printed.
    std::string runUpgrades(int limitMs)
    {
        return printedBy([&] {
            for (int ms = 0; ms < limitMs && anyRunning(); ++ms)
                step();
        });
    }

    // The DSP's upgrade requests, without the link's own traffic (the
    // software information that the link asks for when the DSP answers
    // after its reset).
    std::vector<DspRequest> upgradeRequests(uint32_t dsp) const
    {
        std::vector<DspRequest> kept;
        for (const DspRequest& request : requests_[dsp]) {
            const uint8_t id = request.message.id;
            const bool verifying = request.state == UPSM_STATE_VERIFYBOOT || request.state == UPSM_STATE_VERIFYOS;
            if (id == MANDOLIN_MSG_REBOOT || id == MANDOLIN_MSG_CUSTOM
                || (id == MANDOLIN_MSG_GET_SOFTWARE_INFO && verifying))
                kept.push_back(request);
        }
        return kept;
    }

    // What the Dante module's link sent, as messages.
    std::vector<Sent> danteMessages() const
    {
        int bad = 0;
        std::vector<Sent> found;
        for (const Bytes& message : sim::SimCMWrapMessages(dante_, &bad))
            found.push_back(parse(message));
        return found;
    }
    // Asks for the upgrade's progress as the PC does, stepping until the
    // answer is back; empty when none came.
    Words askProgress()
    {
        sequence_ = uint8_t(sequence_ % 250 + 1);
        feed(&g_PortBrooklyn, sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client,
                                                  sim::SimMandolinMessage(sequence_, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT,
                                                                          0, {MANDOLIN_SE_PROCESS_FILES})));
        for (int pass = 0; pass < 20; ++pass) {
            step();
            for (const Sent& message : danteMessages()) {
                if (message.sequence == sequence_ && message.id == MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT
                    && (message.flags & MANDOLIN_FLAG_REPLY)) {
                    dante_.clear();
                    return message.words;
                }
            }
        }
        return {};
    }

    sim::SimSharcBootLoader loaders_[3];
    Bytes dante_;
    uint8_t sequence_ = 0;
    // A DSP falls silent after answering this many flash writes; -1 never.
    int silentAfterWrites_[3] = {-1, -1, -1};
    std::vector<DspRequest> requests_[3];
    std::vector<uint32_t> progress_[3];
    long nowMs_ = 0;

private:
    void serve(uint32_t dsp, const Bytes& sent)
    {
        sim::SimSharcBootLoader& loader = loaders_[dsp];
        for (const Bytes& bytes : sim::SimMandolinMessages(sent)) {
            const Sent message = parse(bytes);
            if (message.flags & MANDOLIN_FLAG_REPLY)
                continue;
            requests_[dsp].push_back({message, nowMs_, UPSM_State(PORTDESC_DspPort(dsp))});
            Words answer;
            bool answered = true;
            if (message.id == MANDOLIN_MSG_REBOOT && !message.words.empty()) {
                loader.reboot(message.words[0]);
            } else if (message.id == MANDOLIN_MSG_GET_SOFTWARE_INFO) {
                answer = {MANDOLIN_NODE_DSP1 + dsp, loader.kind(), 1};
            } else if (message.id == MANDOLIN_MSG_CUSTOM && loader.inBootLoader()) {
                const bool write = !message.words.empty() && message.words[0] == MANDOLIN_CUSTOM_FLASH_WRITE;
                if (write && silentAfterWrites_[dsp] == 0)
                    continue;
                if (write && silentAfterWrites_[dsp] > 0)
                    --silentAfterWrites_[dsp];
                answered = loader.answerFlash(message.words, &answer);
            }
            if (answered)
                feed(PORTDESC_DspPort(dsp), sim::SimMandolinMessage(message.sequence, message.id, ack, answer));
        }
    }
};
