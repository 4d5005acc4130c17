#pragma once

#include <regex>
#include <string>

// The element names of an XML archive in document order, without the header.
inline std::string ElementNames(const std::string& xml)
{
    std::string names;
    const std::regex tag("<([A-Za-z_][A-Za-z0-9_:]*)[ >]");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        if (name != "boost_serialization")
            names += name + " ";
    }
    return names;
}
