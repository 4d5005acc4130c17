#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace win {

// The part of the Windows registry the program reads: numbers, texts and lists of
// texts under a root key and a sub-key path. Here the registry is a process-wide
// store that starts with the values a default Windows installation has, then the
// values of the settings file (registryFilePath), and that tests can change.
enum class RegistryRoot : std::uint32_t {
    ClassesRoot = 0x80000000,
    CurrentUser = 0x80000001,
    LocalMachine = 0x80000002,
    Users = 0x80000003,
    PerformanceData = 0x80000004,
    CurrentConfig = 0x80000005,
    DynData = 0x80000006,
};

constexpr long errorSuccess = 0;
constexpr long errorFileNotFound = 2;
constexpr long errorInvalidHandle = 6;
constexpr long errorUnsupportedType = 1630;

// Value types as the registry names them.
constexpr std::uint32_t regSz = 1;
constexpr std::uint32_t regDword = 4;
constexpr std::uint32_t regMultiSz = 7;

// Access rights of a key; a key is created only where the rights include creating.
constexpr std::uint32_t keyCreateSubKey = 0x0004;
constexpr std::uint32_t keyRead = 0x20019;

// An open key.
struct RegistryKey {
    RegistryRoot root = RegistryRoot::LocalMachine;
    QString subKey;
};

// The root key a name stands for ("HKEY_LOCAL_MACHINE", matched exactly).
std::optional<RegistryRoot> registryRootNamed(const QString& name);

long readRegistryDword(RegistryRoot root, const QString& subKey, const QString& valueName, std::uint32_t& value);
// A text value; a number under the name is of the unsupported type.
long readRegistryString(RegistryRoot root, const QString& subKey, const QString& valueName, QString& value);
void writeRegistryDword(RegistryRoot root, const QString& subKey, const QString& valueName, std::uint32_t value);
void writeRegistryString(RegistryRoot root, const QString& subKey, const QString& valueName, const QString& value);
void writeRegistryMultiString(
    RegistryRoot root, const QString& subKey, const QString& valueName, const QStringList& values);
void deleteRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName);

// Opens the key, creating it and the keys above it when the access allows it.
long createRegistryKey(RegistryRoot root, const QString& subKey, std::uint32_t access, RegistryKey& key);
bool registryKeyExists(RegistryRoot root, const QString& subKey);
// The value's type and bytes: a number as four bytes, lowest first; a text in
// UTF-8 with its closing NUL; a list as NUL-closed texts and a last NUL.
long queryRegistryValue(const RegistryKey& key, const QString& valueName, std::uint32_t& type, QByteArray& data);

// "Sonoplexis/registry.json" in the user's configuration folder.
QString registryFilePath();
// Adds the values of a settings file: an object of key paths (a root key's name,
// then the sub-key), each an object of values: a text, a whole number from 0 to
// 4294967295, or a list of texts. Values it cannot read are left out, and of a key
// an object repeats the last value counts; false when the file cannot be read as
// such an object.
bool loadRegistryFile(const QString& path);

} // namespace win
