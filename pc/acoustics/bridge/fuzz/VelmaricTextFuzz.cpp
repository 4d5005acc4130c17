// The processor parameter lines of a Velmaric group, as an engine model file
// brings them: the first line is taken as the group's description, the rest as
// its text, read once as an array's text and once as a group's.

#include "acoustics/bridge/VelmaricText.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t end = input.find('\n');
    const std::string description = input.substr(0, end);
    const std::string text = end == std::string::npos ? std::string() : input.substr(end + 1);
    velmaricParamsFromTexts({{description, text}, {"VelmaricGroup" + description, text}});
    isVelmaricGroup(description);
    return 0;
}
