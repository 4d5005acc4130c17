// A DSP firmware file as a peer may post it, of any length, flashed on the
// display build's three DSP links: the header is read at the start and each
// chunk as it is written, with every request answered as done. An image whose
// length runs past its file ends before anything is written, and no write
// reaches past the image's last word (and the one that pads an odd chunk).

#include "governor-builds/dornet/DornetBuild.h"
#include "governor/DspUpgrade.h"
#include "governor/PortDesc.h"
#include "governor/fuzz/FuzzedGovernor.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

enum { DSPS = 3, STEPS_MAX = 64, RESET_PAUSE_MS = 3000, REPLY_WORDS = 3, BOOT_LOADER = 4 };

const char fuzzImage[] = "/DSP_fuzz.ldr";

void answer(PortDesc* port, uint8_t id, uint32_t first, uint32_t second)
{
    uint32_t words[REPLY_WORDS] = {first, second, 1};
    MandolinMsg reply{};
    reply.id = id;
    reply.flags = MANDOLIN_FLAG_REPLY;
    reply.length = REPLY_WORDS;
    reply.payload = words;
    UPSM_handle_REPLY(port, &reply);
}

// Answers the step the port waits in, or lets its pause pass.
void advance(PortDesc* port)
{
    const UpsmRecord& record = port->dspUpgrade;
    switch (UPSM_State(port)) {
    case UPSM_STATE_VERIFYBOOT:
        answer(port, MANDOLIN_MSG_GET_SOFTWARE_INFO, 0, BOOT_LOADER);
        break;
    case UPSM_STATE_FLASHERASE:
        answer(port, MANDOLIN_MSG_CUSTOM, MANDOLIN_CUSTOM_FLASH_ERASE, record.current);
        break;
    case UPSM_STATE_FLASHWRITE:
        answer(port, MANDOLIN_MSG_CUSTOM, MANDOLIN_CUSTOM_FLASH_WRITE, record.current);
        break;
    case UPSM_STATE_FLASHVERIFY:
        answer(port, MANDOLIN_MSG_CUSTOM, MANDOLIN_CUSTOM_FLASH_VERIFY, record.image.start);
        break;
    default:
        UPSM_ProcessMSec(port, RESET_PAUSE_MS);
        break;
    }
}

bool writeImage(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen("DSP_fuzz.ldr", "wb");
    if (!file)
        return false;
    bool written = size == 0 || std::fwrite(data, size, 1, file) == 1;
    return std::fclose(file) == 0 && written;
}

uint32_t le32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        DORNET_UseBuild();
        return startFuzzedGovernor();
    }();
    if (!started || !writeImage(data, size))
        return 0;
    const bool fits = size >= UPSM_IMAGE_DATA_OFFSET && le32(data + 4) != 0
                      && 2 * uint64_t(le32(data + 4)) <= size - UPSM_IMAGE_DATA_OFFSET;
    for (uint32_t dsp = 0; dsp < DSPS && dsp < PORTDESC_DspCount(); ++dsp) {
        PortDesc* port = PORTDESC_DspPort(dsp);
        UPSM_Init(port);
        if (!UPSM_SetFileName(port, fuzzImage) || !UPSM_Start(port))
            continue;
        // The start reads the header.
        UPSM_ProcessMSec(port, 1);
        for (int step = 0; step < STEPS_MAX && UPSM_Running(port); ++step) {
            const UpsmRecord& record = port->dspUpgrade;
            if (!fits && UPSM_State(port) >= UPSM_STATE_FLASHWRITE && UPSM_State(port) != UPSM_STATE_FAIL)
                std::abort();
            if (record.current < record.image.start
                || record.current > record.image.start + uint64_t(record.image.length) + 1)
                std::abort();
            advance(port);
        }

        UPSM_Init(port);
    }
    // What was sent to the DSPs goes with the ports.
    MAIN_LoopInit();
    return 0;
}
