// A curve description with address tags, and a settings line, as the engine's
// filter and export code reads them; a crossover description as the array build
// routines read it.

#include "engine/DsaBeam.h"
#include "engine/DsaSections.h"
#include "engine/EngineText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> first;
    std::vector<std::string> second;
    ParseTagText(text, first, second);
    processorBlockFromName(text, first);
    processorSetFromName(text, second);
    TagBlockTokens(text, first);
    MakeTagComment(text, second);
    SplitFields(text, first);
    dsa_beam::ProductFamilyOf(text);
    dsa_sections::ReadNormalizeSetting(text);
    return 0;
}
