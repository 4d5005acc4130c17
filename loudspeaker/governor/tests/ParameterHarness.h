#pragma once

#include "governor/MandolinMeters.h"
#include "governor/ParamStore.h"
#include "governor/tests/PortHarness.h"

// The parameter messages the tests send.
enum : uint8_t {
    SET = MANDOLIN_MSG_SET_APPLICATION_PARAMETER,
    GET = MANDOLIN_MSG_GET_APPLICATION_PARAMETER,
    CREATE = MANDOLIN_MSG_CREATE_PARAMETER_LIST,
    SUBSCRIBE = MANDOLIN_MSG_SUBSCRIBE_APPLICATION_PARAMETER
};

const uint32_t pairsOfTarget3 = 0x20000300;

// The ports with both links answering, the store at its defaults and the
// DSP's values at their start, and what one exchange sends on each link.
class ParameterHarness : public PortHarness {
protected:
    static constexpr uint64_t client = 0x1122334455667788ull;

    struct Traffic {
        std::vector<Bytes> dante;
        std::vector<Bytes> dsp;
        std::string printed;
    };

    void SetUp() override
    {
        PortHarness::SetUp();
        MAIN_NoteLinkMessage(MANDOLIN_PORT_SHARC);
        MAIN_NoteLinkMessage(MANDOLIN_PORT_BROOKLYN);
        PRM_CurrentStateRead();
        MANDOLIN_MeterPollInit();
    }

    // Main-loop passes that one exchange runs.
    int passes_ = 4;

    Traffic run() { return run(passes_); }
    Traffic run(int count)
    {
        Bytes dante;
        Bytes dsp;
        Traffic traffic;
        traffic.printed = printedBy([&] {
            for (int i = 0; i < count; ++i) {
                MAIN_LoopPass();
                Bytes more = drain(&g_PortBrooklyn);
                dante.insert(dante.end(), more.begin(), more.end());
                more = drain(&g_PortSharc1);
                dsp.insert(dsp.end(), more.begin(), more.end());
            }
        });
        traffic.dante = frames(dante);
        traffic.dsp = messages(dsp);
        return traffic;
    }

    Traffic fromDante(const Bytes& message)
    {
        feed(&g_PortBrooklyn, frame(CMWRAP_FLAG_REQUEST, client, message));
        return run();
    }

    Traffic fromDsp(const Bytes& message)
    {
        feed(&g_PortSharc1, message);
        return run();
    }

    // The refusal or acknowledgement that the Dante module gets for a request.
    static Bytes answer(uint8_t sequence, uint8_t id, uint8_t flags, std::vector<uint32_t> payload = {})
    {
        return frame(CMWRAP_FLAG_REPLY, client, mandolinBytes(sequence, id, flags, std::move(payload)));
    }

    // The message inside a CMWrap frame.
    static Bytes inner(const Bytes& frame) { return Bytes(frame.begin() + 16, frame.end()); }

    static uint32_t word(float value) { return prm_FloatToWord(value); }
    static float real(uint32_t bits) { return prm_WordToFloat(bits); }
};
