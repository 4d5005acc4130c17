// The result files of the microphone sweep and the tilt tare file, as the
// daemon finds them on its disk. The first byte picks the reader: even the
// sweep's ".dat" reader, odd the tare file's.

#include "governor/MicSweep.h"
#include "governor/TiltManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

enum { READER_CHOICE_BYTES = 1 };

MicSweepRecord fuzz_record;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < READER_CHOICE_BYTES)
        return 0;
    const uint8_t* bytes = data + READER_CHOICE_BYTES;
    size_t length = size - READER_CHOICE_BYTES;
    if (data[0] % 2 == 0) {
        MicSweepFileHeader header;
        if (micsweep_ParseResults(bytes, length, &header, &fuzz_record)
            && (fuzz_record.nCount < 0 || fuzz_record.nCount > MICSWEEP_POINTS_MAX))
            std::abort();
        return 0;
    }
    float x = 0.0f;
    float y = 0.0f;
    tiltmgr_ParseTare(reinterpret_cast<const char*>(bytes), length, &x, &y);
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 90.0f || std::fabs(y) > 90.0f)
        std::abort();
    return 0;
}
