// The result files of the microphone sweep and the tilt tare file, as the
// daemon finds them on its disk. The first byte picks the reader: even the
// sweep's ".dat" reader, odd the tare file's; for the sweep's, its next bits
// the build whose product word the file must carry.

#include "governor/GovernorVariant.h"
#include "governor/MicSweep.h"
#include "governor/TiltManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

enum { READER_CHOICE_BYTES = 1 };

MicSweepRecord fuzz_record;

// The reference build's word and the product builds' words.
const MicSweepProfile fuzz_profiles[] = {
    MICSWEEP_PROFILE_LOSK,
    {{'D', 'R', 'U', 'P'}, true, 2, true, 0, MICSWEEP_SCORING_BY_PRODUCT},
    {{'M', 'I', 'R', 'T'}, true, 22, true, 1, MICSWEEP_SCORING_MIRT_QUIET},
};
const size_t fuzz_profileCount = sizeof fuzz_profiles / sizeof fuzz_profiles[0];

GovernorVariant fuzz_variants[fuzz_profileCount];

const GovernorVariant* fuzz_Variant(uint8_t choice)
{
    const size_t index = (choice / 2) % fuzz_profileCount;
    fuzz_variants[index] = GOVERNOR_VARIANT_LOSK;
    fuzz_variants[index].micSweep = &fuzz_profiles[index];
    return &fuzz_variants[index];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < READER_CHOICE_BYTES)
        return 0;
    const uint8_t* bytes = data + READER_CHOICE_BYTES;
    size_t length = size - READER_CHOICE_BYTES;
    if (data[0] % 2 == 0) {
        GOVERNOR_VariantSet(fuzz_Variant(data[0]));
        MicSweepFileHeader header;
        const int read = micsweep_ParseResults(bytes, length, &header, &fuzz_record);
        if (read
            && (fuzz_record.nCount < 0 || fuzz_record.nCount > MICSWEEP_POINTS_MAX
                || std::memcmp(header.product, micsweep_Profile()->product, sizeof header.product) != 0))
            std::abort();
        GOVERNOR_VariantSet(&GOVERNOR_VARIANT_LOSK);
        return 0;
    }
    float x = 0.0f;
    float y = 0.0f;
    tiltmgr_ParseTare(reinterpret_cast<const char*>(bytes), length, &x, &y);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 90.0f || std::fabs(y) > 90.0f)
        std::abort();
    return 0;
}
