#pragma once

#include "governor-builds/BuildVariants.h"
#include "governor/Main.h"
#include "governor/ParamStateUpload.h"
#include "governor/ParamStore.h"
#include "governor/UpgradeManager.h"
#include "governor/tests/PortHarness.h"

#include <string>
#include <utility>
#include <vector>

// The ports and loop of one build in the test process: the build's record
// stands from before the ports are made until after the test, and the
// reference build's again afterwards.
class BuildHarness : public PortHarness {
protected:
    explicit BuildHarness(const GovernorVariant* variant) : variant_(variant) {}
    void SetUp() override
    {
        GOVERNOR_VariantSet(variant_);
        PortHarness::SetUp();
    }
    void TearDown() override
    {
        PortHarness::TearDown();
        GOVERNOR_VariantSet(&GOVERNOR_VARIANT_LOSK);
    }

    bool isYub() const { return variant_ == &GOVERNOR_VARIANT_YUB; }

    const GovernorVariant* variant_;
};

// The platform build's.
class YubHarness : public BuildHarness {
protected:
    YubHarness() : BuildHarness(&GOVERNOR_VARIANT_YUB) {}
};

typedef std::vector<uint32_t> Words;

const uint8_t GET = MANDOLIN_MSG_GET_APPLICATION_PARAMETER;
const uint8_t SET = MANDOLIN_MSG_SET_APPLICATION_PARAMETER;
// The control word of a range of DSP values (target 1) from the first
// number on.
const uint32_t meterRange = uint32_t(PRM_TARGET_METERS) << 8;

// Half-unit bytes from the first number on, the first in the low byte; a
// word of fewer than four ends with the end byte.
inline uint32_t halfUnits(const std::vector<float>& values)
{
    uint32_t packed = 0;
    for (size_t i = 0; i < 4; ++i) {
        int8_t half = i < values.size() ? int8_t(values[i] * 2.0f) : int8_t(126);
        packed |= uint32_t(uint8_t(half)) << (8 * i);
    }
    return packed;
}

// The CMWrap client of the Dante module's requests.
const uint64_t client = 0x1122334455667788ull;

// A build's ports with what reaches each DSP port and the Dante module.
class BuildTrafficHarness : public BuildHarness {
protected:
    explicit BuildTrafficHarness(const GovernorVariant* variant) : BuildHarness(variant) {}

    // The store as at start, every peer heard from and no transfer running.
    void SetUp() override
    {
        BuildHarness::SetUp();
        root_.makeFolder("/home/user");
        root_.write("/modelFile", "1");
        MAIN_ModelFileRead();
        printedBy([] {
            PRM_Init();
            PRM_CurrentStateRead();
            UPM_Init();
        });
        MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
        for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp) {
            MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC, dsp);
            PRM_SendStateReset(PORTDESC_DspPort(dsp));
        }
        PRM_SendStateReset(&g_PortBrooklyn);
    }
    void TearDown() override
    {
        for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
            PORTDESC_DspPort(dsp)->dspUpgrade.active = 0;
        root_.write("/modelFile", "1");
        MAIN_ModelFileRead();
        BuildHarness::TearDown();
    }

    struct Traffic {
        std::vector<Bytes> dante;
        std::vector<Bytes> dsp1;
        std::vector<Bytes> dsp2;
        std::string printed;
    };

    // The DSPs take every request at once: none of their ports waits for a
    // reply into the next pass.
    Traffic run(int count = 4)
    {
        Bytes dante, dsp1, dsp2;
        Traffic traffic;
        traffic.printed = printedBy([&] {
            for (int i = 0; i < count; ++i) {
                MAIN_LoopPass();
                for (auto [port, into] : {std::pair{&g_PortBrooklyn, &dante}, std::pair{&g_PortSharc1, &dsp1},
                                          std::pair{&g_PortSharc2, &dsp2}}) {
                    Bytes more = drain(port);
                    into->insert(into->end(), more.begin(), more.end());
                }
                for (uint32_t dsp = 0; dsp < PORTDESC_DspCount(); ++dsp)
                    PORTDESC_DspPort(dsp)->awaitingReply = 0;
            }
        });
        traffic.dante = frames(dante);
        traffic.dsp1 = messages(dsp1);
        traffic.dsp2 = messages(dsp2);
        return traffic;
    }

    Traffic fromDante(const Bytes& message)
    {
        feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, client, message));
        return run();
    }
    Traffic fromDsp(int number, const Bytes& message)
    {
        feed(number == 1 ? &g_PortSharc1 : &g_PortSharc2, message);
        return run();
    }

    static Bytes answer(uint8_t sequence, uint8_t id, uint8_t flags, Words payload = {})
    {
        return frame(CMWRAP_FLAG_REPLY, client, mandolinBytes(sequence, id, flags, std::move(payload)));
    }
    // Fills the port's request queue but for fewer bytes than any message
    // needs, and empties it again.
    static void fillRequests(PortDesc* port)
    {
        const Bytes filler = mandolinBytes(1, MANDOLIN_MSG_PING, 0, Words(1000, 0));
        while (RingBuffer_Space(&port->requestFifo) >= filler.size())
            RingBuffer_Put(&port->requestFifo, filler.data(), uint32_t(filler.size()));
        const Bytes small = mandolinBytes(1, MANDOLIN_MSG_PING, 0);
        while (RingBuffer_Space(&port->requestFifo) >= 20)
            RingBuffer_Put(&port->requestFifo, small.data(), uint32_t(small.size()));
    }
    static void emptyRequests(PortDesc* port)
    {
        RingBuffer_Skip(&port->requestFifo, RingBuffer_Used(&port->requestFifo));
        port->counts = PortQueueCounts{};
    }

    static Bytes inner(const Bytes& frame) { return Bytes(frame.begin() + 16, frame.end()); }
    static std::vector<uint8_t> ids(const std::vector<Bytes>& messages)
    {
        std::vector<uint8_t> found;
        for (const Bytes& message : messages)
            found.push_back(message[5]);
        return found;
    }
    static size_t countOf(const std::vector<Bytes>& messages, uint8_t id)
    {
        size_t count = 0;
        for (const Bytes& message : messages)
            count += message[5] == id;
        return count;
    }
};

inline std::string buildName(const GovernorVariant* variant)
{
    return variant->programName;
}
