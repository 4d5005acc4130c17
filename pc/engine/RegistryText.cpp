/*
 * Turns a key path such as ROOT\A\B into an open registry key and reads one value below it as a
 * number or a text. GetRegistryText relies on ReadRegistryValue, which opens the key through
 * OpenKeyPath, which cuts off the root name with SplitKeyPath. Failures travel up as int codes
 * until GetRegistryText replaces them with the default text.
 */
#include "engine/RegistryText.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

namespace {

constexpr char keySeparator = '\\';

}

std::string SplitKeyPath(std::string& path)
{
    // Without a separator the whole path is returned and path ends empty; ROOT\A\B returns ROOT
    // and leaves A\B.
    const std::size_t separator = path.find(keySeparator);
    std::string first = path.substr(0, separator);
    path.erase(0, separator == std::string::npos ? path.size() : separator + 1);
    return first;
}

int OpenKeyPath(std::string path, std::optional<win::RegistryKey>& key, const std::string&, std::uint32_t access)
{
    const std::optional<win::RegistryRoot> root = win::registryRootNamed(QString::fromStdString(SplitKeyPath(path)));
    if (path.empty())
        return win::errorSuccess;
    if (!root)
        return win::errorInvalidHandle;
    win::RegistryKey opened;
    const long error = win::createRegistryKey(*root, QString::fromStdString(path), access, opened);
    // Assigned on success alone, so the caller's key survives a failed open.
    if (error == win::errorSuccess)
        key = opened;
    return static_cast<int>(error);
}

int ReadRegistryValue(const std::string& keyPath, const std::string& valueName, std::uint32_t& number,
    std::string& text)
{
    std::optional<win::RegistryKey> key;
    if (OpenKeyPath(keyPath, key, "", win::keyRead) != win::errorSuccess)
        return registryErrorCannotOpen;
    // A root name alone opens no key to read from.
    if (!key)
        return registryErrorBadValue;
    std::uint32_t type = 0;
    QByteArray data;
    if (win::queryRegistryValue(*key, QString::fromStdString(valueName), type, data) != win::errorSuccess)
        return registryErrorBadValue;
    if (type == win::regDword && data.size() == sizeof(std::uint32_t)) {
        number = qFromLittleEndian<std::uint32_t>(data.constData());
        text.clear();
        return win::errorSuccess;
    }
    if (type == win::regSz || type == win::regMultiSz) {
        number = 0;
        // Texts in a list are each ended by a zero byte, so the bytes A 0 B 0 give A.
        const int end = data.indexOf('\0');
        text = (end < 0 ? data : data.left(end)).toStdString();
        return win::errorSuccess;
    }
    return registryErrorBadValue;
}

std::string GetRegistryText(const std::string& keyPath, const std::string& valueName, const std::string& defaultText)
{
    std::uint32_t number = 0;
    std::string text;
    if (ReadRegistryValue(keyPath, valueName, number, text) == win::errorSuccess && number == 0 && !text.empty())
        return text;
    return defaultText;
}
