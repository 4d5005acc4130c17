#include "engine/RegistryText.h"

#include "win/Registry.h"

#include <QString>

#include <optional>

namespace {

constexpr char keySeparator = '\\';

// The root keys the settings store holds.
std::optional<win::RegistryRoot> RootNamed(const std::string& name)
{
    if (name == "HKEY_LOCAL_MACHINE")
        return win::RegistryRoot::LocalMachine;
    if (name == "HKEY_CURRENT_USER")
        return win::RegistryRoot::CurrentUser;
    return std::nullopt;
}

}

std::string GetRegistryText(const std::string& keyPath, const std::string& valueName, const std::string& defaultText)
{
    const std::size_t separator = keyPath.find(keySeparator);
    // A path of a root name alone opens no key that could hold the value.
    if (separator == std::string::npos)
        return defaultText;
    const std::optional<win::RegistryRoot> root = RootNamed(keyPath.substr(0, separator));
    if (!root)
        return defaultText;
    QString text;
    const long error = win::readRegistryString(*root, QString::fromStdString(keyPath.substr(separator + 1)),
        QString::fromStdString(valueName), text);
    if (error != win::errorSuccess || text.isEmpty())
        return defaultText;
    return text.toStdString();
}
