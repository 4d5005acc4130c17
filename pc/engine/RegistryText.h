#pragma once

#include <string>

// The text of a registry value under a key path that begins with its root key's
// name ("HKEY_LOCAL_MACHINE\SOFTWARE\..."; the root name is matched exactly, the
// rest of the path and the value name in any case), or the default text when
// the key or value is missing, holds a number or holds an empty text.
std::string GetRegistryText(const std::string& keyPath, const std::string& valueName, const std::string& defaultText);
