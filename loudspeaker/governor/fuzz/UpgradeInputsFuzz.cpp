// What an upgrade reads from files a peer sent: the central directory of a
// package, checked before anything is unpacked, and the header of a DSP
// image; and what the DSPs answer while each of their ports is flashed. The
// first byte picks the reader; the rest is the file, or the answers: each a
// byte whose lowest bit names the DSP and whose next bit makes it a mode
// answer (else a flash answer), a byte of word count, the words (least
// significant byte first) and a byte of tens of milliseconds that pass
// after it. Built once over the reference build and once over the product
// builds (with UPGRADE_FUZZ_PRODUCT_BUILDS), which takes the answers under
// the subwoofer line's state table and one port, and under the platform's
// with both.

#include "FuzzedGovernor.h"
#include "governor/DspUpgrade.h"
#include "governor/GovernorVariant.h"
#include "governor/PortDesc.h"
#include "governor/UpgradeZipCheck.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"

#ifdef UPGRADE_FUZZ_PRODUCT_BUILDS
#include "governor-builds/BuildVariants.h"
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

enum {
    READER_CHOICE_BYTES = 1,
    READERS = 3,
    ANSWER_HEADER_BYTES = 2,
    ANSWER_WORDS_MAX = 8,
    IMAGE_WORDS = 24,
    DSPS_MAX = 2
};

#ifdef UPGRADE_FUZZ_PRODUCT_BUILDS
const GovernorVariant* const fuzzBuilds[] = {&GOVERNOR_VARIANT_DRUP, &GOVERNOR_VARIANT_YUB};
#else
const GovernorVariant* const fuzzBuilds[] = {&GOVERNOR_VARIANT_LOSK};
#endif

const char fuzzImage[] = "/DSPImage.ldr";

// A small image at the front of flash: start, length, then the words.
bool writeImage(void)
{
    std::FILE* file = std::fopen("DSPImage.ldr", "wb");
    if (!file)
        return false;
    const uint32_t header[2] = {0, IMAGE_WORDS};
    bool written = std::fwrite(header, sizeof header, 1, file) == 1;
    for (uint16_t word = 0; word < IMAGE_WORDS && written; ++word)
        written = std::fwrite(&word, sizeof word, 1, file) == 1;
    return std::fclose(file) == 0 && written;
}

// The last build has the most DSP ports: the ports are made for it.
bool startGovernor(void)
{
    governor_variant = fuzzBuilds[sizeof fuzzBuilds / sizeof fuzzBuilds[0] - 1];
    return startFuzzedGovernor() && writeImage();
}

void answerUpgrade(const uint8_t* data, size_t size)
{
    uint32_t dsps = PORTDESC_DspCount() < DSPS_MAX ? PORTDESC_DspCount() : uint32_t(DSPS_MAX);
    for (uint32_t dsp = 0; dsp < dsps; ++dsp) {
        UPSM_Init(PORTDESC_DspPort(dsp));
        UPSM_SetFileName(PORTDESC_DspPort(dsp), fuzzImage);
        UPSM_Start(PORTDESC_DspPort(dsp));
    }
    size_t at = 0;
    while (at + ANSWER_HEADER_BYTES <= size) {
        PortDesc* port = PORTDESC_DspPort((data[at] & 1) % dsps);
        uint8_t id = (data[at] & 2) ? uint8_t(MANDOLIN_MSG_GET_SOFTWARE_INFO) : uint8_t(MANDOLIN_MSG_CUSTOM);
        size_t count = data[at + 1] % (ANSWER_WORDS_MAX + 1);
        at += ANSWER_HEADER_BYTES;
        uint32_t words[ANSWER_WORDS_MAX] = {};
        for (size_t i = 0; i < count && at + 4 <= size; ++i, at += 4)
            words[i] = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16
                       | uint32_t(data[at + 3]) << 24;
        MandolinMsg reply{};
        reply.id = id;
        reply.flags = MANDOLIN_FLAG_REPLY;
        reply.length = uint16_t(count);
        reply.payload = count > 0 ? words : nullptr;
        UPSM_handle_REPLY(port, &reply);
        int passMs = at < size ? 10 * data[at++] : 0;
        for (uint32_t dsp = 0; dsp < dsps; ++dsp)
            UPSM_ProcessMSec(PORTDESC_DspPort(dsp), passMs);
        UPSM_StateName(UPSM_State(port));
    }
    for (uint32_t dsp = 0; dsp < dsps; ++dsp)
        UPSM_Init(PORTDESC_DspPort(dsp));
    // What was sent to the DSPs goes with the ports.
    MAIN_LoopInit();
}

void checkPackage(const uint8_t* file, size_t size)
{
    size_t tailBytes = size < UPM_ZIP_TAIL_BYTES ? size : size_t(UPM_ZIP_TAIL_BYTES);
    UpmZipDirectory directory;
    if (!UPM_ZipFindDirectory(file + size - tailBytes, tailBytes, size, &directory))
        return;
    // The directory is read into a buffer of its own size, as from the file.
    std::vector<uint8_t> entries(file + directory.offset, file + directory.offset + directory.bytes);
    UPM_ZipEntriesAllowed(entries.data(), entries.size(), directory.entries);
}

void readImageHeader(const uint8_t* file, size_t size)
{
    size_t count = size < UPSM_IMAGE_HEADER_BYTES ? size : size_t(UPSM_IMAGE_HEADER_BYTES);
    std::vector<uint8_t> header(file, file + count);
    UpsmImageHeader image;
    UPSM_ParseImageHeader(header.data(), header.size(), long(size), &image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = startGovernor();
    if (size < READER_CHOICE_BYTES || !started)
        return 0;
    const uint8_t* rest = data + READER_CHOICE_BYTES;
    const size_t restSize = size - READER_CHOICE_BYTES;
    switch (data[0] % READERS) {
    case 0:
        checkPackage(rest, restSize);
        break;
    case 1:
        readImageHeader(rest, restSize);
        break;
    default:
        for (const GovernorVariant* build : fuzzBuilds) {
            GOVERNOR_VariantSet(build);
            answerUpgrade(rest, restSize);
        }
        break;
    }
    return 0;
}
