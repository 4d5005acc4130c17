#include "win/Registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QVariant>
#include <QtEndian>

#include <limits>

namespace win {

namespace {

constexpr QChar keySeparator = QLatin1Char('\\');

struct RegistryStore {
    QMutex mutex;
    QMap<QString, QVariant> values;
    QSet<QString> keys;

    // Registry paths and value names are not case-sensitive.
    static QString keyName(RegistryRoot root, const QString& subKey)
    {
        return QString::number(static_cast<std::uint32_t>(root)) + keySeparator + subKey.toLower();
    }
    static QString key(RegistryRoot root, const QString& subKey, const QString& valueName)
    {
        return keyName(root, subKey) + keySeparator + valueName.toLower();
    }

    // The key and every key above it.
    void addKey(RegistryRoot root, const QString& subKey)
    {
        const QStringList parts = subKey.split(keySeparator);
        for (int n = 1; n <= parts.size(); ++n)
            keys.insert(keyName(root, parts.mid(0, n).join(keySeparator)));
    }

    void insert(RegistryRoot root, const QString& subKey, const QString& valueName, const QVariant& value)
    {
        addKey(root, subKey);
        values.insert(key(root, subKey, valueName), value);
    }

    RegistryStore()
    {
        insert(RegistryRoot::CurrentUser,
            QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
            QStringLiteral("AppsUseLightTheme"), QVariant::fromValue<quint32>(1));
    }
};

RegistryStore& bareStore()
{
    static RegistryStore s;
    return s;
}

RegistryStore& store()
{
    static const bool loaded = loadRegistryFile(registryFilePath());
    Q_UNUSED(loaded);
    return bareStore();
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

void write(RegistryRoot root, const QString& subKey, const QString& valueName, const QVariant& value)
{
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    s.insert(root, subKey, valueName, value);
}

std::optional<QVariant> FileValue(const QJsonValue& value)
{
    if (value.isString())
        return QVariant(value.toString());
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (number < 0.0 || number > std::numeric_limits<std::uint32_t>::max()
            || number != static_cast<double>(static_cast<std::uint32_t>(number)))
            return std::nullopt;
        return QVariant::fromValue<quint32>(static_cast<std::uint32_t>(number));
    }
    if (value.isArray()) {
        QStringList texts;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString())
                return std::nullopt;
            texts << item.toString();
        }
        return QVariant(texts);
    }
    return std::nullopt;
}

} // namespace

std::optional<RegistryRoot> registryRootNamed(const QString& name)
{
    static const QMap<QString, RegistryRoot> roots{
        {QStringLiteral("HKEY_CLASSES_ROOT"), RegistryRoot::ClassesRoot},
        {QStringLiteral("HKEY_CURRENT_USER"), RegistryRoot::CurrentUser},
        {QStringLiteral("HKEY_LOCAL_MACHINE"), RegistryRoot::LocalMachine},
        {QStringLiteral("HKEY_USERS"), RegistryRoot::Users},
        {QStringLiteral("HKEY_PERFORMANCE_DATA"), RegistryRoot::PerformanceData},
        {QStringLiteral("HKEY_CURRENT_CONFIG"), RegistryRoot::CurrentConfig},
        {QStringLiteral("HKEY_DYN_DATA"), RegistryRoot::DynData},
    };
    const auto it = roots.constFind(name);
    if (it == roots.constEnd())
        return std::nullopt;
    return *it;
}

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
    write(root, subKey, valueName, QVariant::fromValue<quint32>(value));
}

void writeRegistryString(RegistryRoot root, const QString& subKey, const QString& valueName, const QString& value)
{
    write(root, subKey, valueName, QVariant(value));
}

void writeRegistryMultiString(
    RegistryRoot root, const QString& subKey, const QString& valueName, const QStringList& values)
{
    write(root, subKey, valueName, QVariant(values));
}

void deleteRegistryValue(RegistryRoot root, const QString& subKey, const QString& valueName)
{
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    s.values.remove(RegistryStore::key(root, subKey, valueName));
}

long createRegistryKey(RegistryRoot root, const QString& subKey, std::uint32_t access, RegistryKey& key)
{
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    if (!s.keys.contains(RegistryStore::keyName(root, subKey))) {
        if (!(access & keyCreateSubKey))
            return errorFileNotFound;
        s.addKey(root, subKey);
    }
    key = RegistryKey{root, subKey};
    return errorSuccess;
}

bool registryKeyExists(RegistryRoot root, const QString& subKey)
{
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    return s.keys.contains(RegistryStore::keyName(root, subKey));
}

long queryRegistryValue(const RegistryKey& key, const QString& valueName, std::uint32_t& type, QByteArray& data)
{
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    const auto it = s.values.constFind(RegistryStore::key(key.root, key.subKey, valueName));
    if (it == s.values.constEnd())
        return errorFileNotFound;
    data.clear();
    if (it->userType() == QMetaType::UInt) {
        type = regDword;
        data.resize(sizeof(std::uint32_t));
        qToLittleEndian<std::uint32_t>(it->toUInt(), data.data());
    } else if (it->userType() == QMetaType::QStringList) {
        type = regMultiSz;
        for (const QString& text : it->toStringList())
            data += text.toUtf8() + '\0';
        data += '\0';
    } else {
        type = regSz;
        data = it->toString().toUtf8() + '\0';
    }
    return errorSuccess;
}

QString registryFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Sonoplexis/registry.json");
}

bool loadRegistryFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return false;
    RegistryStore& s = bareStore();
    QMutexLocker lock(&s.mutex);
    const QJsonObject keys = document.object();
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        const QString path = key.key();
        const int separator = path.indexOf(keySeparator);
        const std::optional<RegistryRoot> root = registryRootNamed(separator < 0 ? path : path.left(separator));
        if (!root || separator < 0 || !key.value().isObject())
            continue;
        const QString subKey = path.mid(separator + 1);
        const QJsonObject values = key.value().toObject();
        for (auto value = values.begin(); value != values.end(); ++value)
            if (const std::optional<QVariant> stored = FileValue(value.value()))
                s.insert(*root, subKey, value.key(), *stored);
    }
    return true;
}

} // namespace win
