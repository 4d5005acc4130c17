#pragma once

#include "governor/DspUpgrade.h"
#include "governor/GovernorVariant.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeManager.h"
#include "governor/tests/DspBootLoaderHarness.h"
#include "governor/tests/UpgradePackages.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

typedef std::vector<uint32_t> Words;

// The manager on the linked ports, with the Dante module's client as the
// owner of the transfer and the DSP played by the simulated boot loader.
class UpgradeOwnerHarness : public DspBootLoaderHarness {
protected:
    void SetUp() override
    {
        DspBootLoaderHarness::SetUp();
        root_.makeFolder(governor_variant->homeFolder);
        root_.makeFolder("/var/tmp");
        ASSERT_EQ(event({MANDOLIN_SE_BEGIN_UPDATE}), Words{MANDOLIN_SE_BEGIN_UPDATE});
    }
    void TearDown() override
    {
        for (uint32_t dsp = 0; dsp < dspsServed(); ++dsp)
            __atomic_store_n(&PORTDESC_DspPort(dsp)->dspUpgrade.active, 0, __ATOMIC_RELEASE);
        printedBy([] { UPM_Init(); });
        for (uint32_t dsp = 0; dsp < dspsServed(); ++dsp)
            UPSM_Init(PORTDESC_DspPort(dsp));
        DspBootLoaderHarness::TearDown();
    }

    // The words of the answer to a system event from the owner.
    Words event(const Words& words)
    {
        uint8_t sequence = ++sequence_;
        Traffic sent = fromDante(mandolinBytes(sequence, MANDOLIN_MSG_TRIGGER_SYSTEM_EVENT, 0, words));
        for (const Bytes& frame : sent.dante) {
            Bytes message = inner(frame);
            if ((message[4] & MANDOLIN_FLAG_REPLY) && message[1] == sequence)
                return payloadOf(message);
        }
        ADD_FAILURE() << "no answer to event " << words[0];
        return {};
    }
    Words processFiles() { return event({MANDOLIN_SE_PROCESS_FILES}); }

    // Polls until processing has ended, stepping the DSP meanwhile.
    Words processed(int realLimitMs = 10000)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realLimitMs);
        Words answer = processFiles();
        while (answer.size() > 1 && answer[1] == UPM_STATE_PROCESSING && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            runUpgrade(60000, 10);
            answer = processFiles();
        }
        return answer;
    }

    void add(const std::string& path, const std::string& content, uint32_t size)
    {
        root_.write(path, content);
        printedBy([&] { ASSERT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, path.c_str(), size), 1); });
    }
    void addPackage(const std::string& path, const std::vector<PackageEntry>& entries, uint32_t size)
    {
        root_.makeFolder("/scratch");
        ASSERT_TRUE(makePackage(root_.at(path), entries, root_.at("/scratch")));
        printedBy([&] { ASSERT_EQ(UPM_UpgradeAddFile(&g_PortBrooklyn, path.c_str(), size), 1); });
    }

    uint8_t sequence_ = 0;
};

