// One transfer function in the compact binary form of the acoustic-model archive's
// point-response cache, resampled as the prediction resamples what it reads.

#include "Resampled.h"

#include "engine/CompactForms.h"

#include <cereal/archives/binary.hpp>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        cereal::BinaryInputArchive ar(in);
        XferFxn response;
        ar(response);
        Resample(response);
    } catch (const cereal::Exception&) {
    }
    return 0;
}
