#include "win/Registry.h"

#include <QMap>
#include <QMutex>
#include <QVariant>

namespace win {

namespace {

struct RegistryStore {
    QMutex mutex;
    QMap<QString, QVariant> values;

    RegistryStore()
    {
        values.insert(key(RegistryRoot::CurrentUser,
                          QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
                          QStringLiteral("AppsUseLightTheme")),
                      QVariant::fromValue<quint32>(1));
    }

    // Registry paths and value names are not case-sensitive.
    static QString key(RegistryRoot root, const QString& subKey, const QString& valueName)
    {
        return QString::number(static_cast<int>(root)) + QLatin1Char('\\') + subKey.toLower() + QLatin1Char('\\')
               + valueName.toLower();
    }
};

RegistryStore& store()
{
    static RegistryStore s;
    return s;
}

// The value under the name when it is of the type asked for.
long readValue(RegistryRoot root, const QString& subKey, const QString& valueName, int type, QVariant& value)
{
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    const auto it = s.values.constFind(RegistryStore::key(root, subKey, valueName));
    if (it == s.values.constEnd())
        return errorFileNotFound;
    if (it->userType() != type)
        return errorUnsupportedType;
    value = *it;
    return errorSuccess;
}

} // namespace

long readRegistryDword(RegistryRoot root, const QString& subKey, const QString& valueName, std::uint32_t& value)
{
    QVariant stored;
    const long error = readValue(root, subKey, valueName, QMetaType::UInt, stored);
    if (error == errorSuccess)
        value = stored.toUInt();
    return error;
}

long readRegistryString(RegistryRoot root, const QString& subKey, const QString& valueName, QString& value)
{
    QVariant stored;
    const long error = readValue(root, subKey, valueName, QMetaType::QString, stored);
    if (error == errorSuccess)
        value = stored.toString();
    return error;
}

void writeRegistryDword(RegistryRoot root, const QString& subKey, const QString& valueName, std::uint32_t value)
{
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    s.values.insert(RegistryStore::key(root, subKey, valueName), QVariant::fromValue<quint32>(value));
}

void writeRegistryString(RegistryRoot root, const QString& subKey, const QString& valueName, const QString& value)
{
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    s.values.insert(RegistryStore::key(root, subKey, valueName), QVariant(value));
}

void deleteRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName)
{
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    s.values.remove(RegistryStore::key(root, subKey, valueName));
}

} // namespace win
