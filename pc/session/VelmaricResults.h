#pragma once

#include <map>
#include <string>

namespace zok {

// The array number in the name of an engine group: the whole number that starts at
// its first decimal digit. False without a digit, and when the number does not fit
// an int, so that an overlong name never lands on another array.
bool arrayNumberInGroupName(const std::string& name, int& number);

// The engine's results by group name, keyed by array number instead; groups
// without a number are dropped, and of two with one number the later one counts.
template <class Value>
std::map<int, Value> keyByArrayNumber(const std::map<std::string, Value>& byGroup)
{
    std::map<int, Value> byArray;
    for (const auto& [name, value] : byGroup) {
        int number = 0;
        if (arrayNumberInGroupName(name, number))
            byArray[number] = value;
    }
    return byArray;
}

} // namespace zok
