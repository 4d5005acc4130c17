#pragma once

#include <QString>
#include <cstdint>

namespace win {

// The part of the Windows registry the program reads: 32-bit values and texts
// under a root key and a sub-key path. Here the registry is a process-wide store that starts
// with the values a default Windows installation has and that tests can change.
enum class RegistryRoot { CurrentUser, LocalMachine };

constexpr long errorSuccess = 0;
constexpr long errorFileNotFound = 2;
constexpr long errorUnsupportedType = 1630;

long readRegistryDword(RegistryRoot root, const QString& subKey, const QString& valueName, std::uint32_t& value);
// A text value; a number under the name is of the unsupported type.
long readRegistryString(RegistryRoot root, const QString& subKey, const QString& valueName, QString& value);
void writeRegistryDword(RegistryRoot root, const QString& subKey, const QString& valueName, std::uint32_t value);
void writeRegistryString(RegistryRoot root, const QString& subKey, const QString& valueName, const QString& value);
void deleteRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName);

} // namespace win
