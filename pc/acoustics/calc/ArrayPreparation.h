#pragma once

#include <string>

namespace zok {

// One engine group as the calculation thread hands it to the engine bridge: a
// line-array group, or a single line array wrapped as a group.
struct ArrayPreparation
{
    std::string name;
    std::string key;
};

} // namespace zok
