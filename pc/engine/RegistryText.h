#pragma once

#include "win/Registry.h"

#include <cstdint>
#include <optional>
#include <string>

// Machine-wide settings read by key path: the path begins with a root key's name
// ("HKEY_LOCAL_MACHINE\SOFTWARE\..."; matched exactly, the rest of the path and
// the value name in any case).

constexpr int registryErrorBadValue = 87;
// 0x800F0204, as the int the reads return.
constexpr int registryErrorCannotOpen = static_cast<int>(0x800F0204u);

// Returns the first component of the path and leaves the rest in it.
std::string SplitKeyPath(std::string& path);
// Opens the key below the path's root key; a path of a root name alone opens
// nothing and leaves key unset. 0 or the registry's error code.
int OpenKeyPath(std::string path, std::optional<win::RegistryKey>& key, const std::string& className,
    std::uint32_t access);
// A number value gives the number and an empty text, a text or list of texts 0 and
// the (first) text. 87 when the value is missing, of another type, or the path names
// no key below its root; 0x800F0204 when the key cannot be opened. Outputs are
// untouched on failure. Never creates a key.
int ReadRegistryValue(const std::string& keyPath, const std::string& valueName, std::uint32_t& number,
    std::string& text);
// The text of the value, or the default text when it is missing, a number or empty.
std::string GetRegistryText(const std::string& keyPath, const std::string& valueName, const std::string& defaultText);
