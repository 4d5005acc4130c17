/*
 * Keeps registry values in one process-wide table behind a mutex, with reads, writes, deletion and
 * key creation over it. The first call of store() builds the table with its default value and then
 * loads the settings file over it, so a file value replaces a default of the same name. The file's
 * text passes through JsonReader, and FileValue turns each JSON value into one of three stored
 * types: quint32, QString or QStringList. The accessors call store() before they lock the mutex,
 * because loading takes the same lock.
 */
#include "win/Registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QTextCodec>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace win {

namespace {

constexpr QChar keySeparator = QLatin1Char('\\');

// Values and keys are held apart, so a key can exist with no value in it. The methods do not lock:
// callers hold the mutex, which is not recursive, while they use the two containers.
struct RegistryStore {
    QMutex mutex;
    // Full lower-case path, from keyName() and the value's name, to the value. The stored
    // QVariant's type decides which typed read succeeds.
    QMap<QString, QVariant> values;
    QSet<QString> keys;

    // Registry paths and value names are not case-sensitive.
    static QString keyName(RegistryRoot root, const QString& subKey)
    {
        // The root goes in as its decimal number: CurrentUser with "Software\Foo" becomes
        // "2147483649\software\foo".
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
        // "A\B\C" adds "a", "a\b" and "a\b\c" under the root, so a parent is found by
        // registryKeyExists() although nothing was written to it directly.
        for (int n = 1; n <= parts.size(); ++n)
            keys.insert(keyName(root, parts.mid(0, n).join(keySeparator)));
    }

    // Adds the key first, so a stored value's key and its parents are in the key set too. A value
    // already under the name is replaced, whatever its type was.
    void insert(RegistryRoot root, const QString& subKey, const QString& valueName, const QVariant& value)
    {
        addKey(root, subKey);
        values.insert(key(root, subKey, valueName), value);
    }

    // Needs no lock, as it runs while bareStore() initialises its static, which one thread does
    // while others wait.
    RegistryStore()
    {
        insert(RegistryRoot::CurrentUser,
            QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
            QStringLiteral("AppsUseLightTheme"), QVariant::fromValue<quint32>(1));
    }
};

// The store without the settings file being loaded. loadRegistryFile() has to use this one: going
// through store() would re-enter the initialisation of the static that is waiting for the load to
// finish.
RegistryStore& bareStore()
{
    static RegistryStore s;
    return s;
}

RegistryStore& store()
{
    // Initialising a static runs the load once, and threads that arrive meanwhile wait for it. The
    // result is dropped because a missing or unreadable file just leaves the defaults in place.
    static const bool loaded = loadRegistryFile(registryFilePath());
    Q_UNUSED(loaded);
    return bareStore();
}

// The value under the name when it is of the type asked for.
long readValue(RegistryRoot root, const QString& subKey, const QString& valueName, int type, QVariant& value)
{
    // Must come before the lock: the first call loads the file, which locks this same mutex and
    // would otherwise deadlock.
    RegistryStore& s = store();
    QMutexLocker lock(&s.mutex);
    const auto it = s.values.constFind(RegistryStore::key(root, subKey, valueName));
    if (it == s.values.constEnd())
        return errorFileNotFound;
    // The types must match exactly and nothing is converted: a number read as a text gives
    // errorUnsupportedType, and the caller's variant stays as it was.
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

// Turns a JSON value into the type the store keeps, or nothing for a boolean, a null, an object or
// a number that does not fit. One item that is not a text rejects the whole list; an empty list is
// accepted.
std::optional<QVariant> FileValue(const QJsonValue& value)
{
    if (value.isString())
        return QVariant(value.toString());
    if (value.isDouble()) {
        const double number = value.toDouble();
        // The range is tested first because casting a double outside it to an unsigned integer is
        // undefined. The cast back then finds fractions: 3.5 becomes 3, which differs, so it is
        // refused, while 4294967295 passes.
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

// A reader of JSON text for the settings file. Qt's reader leaks the earlier value of
// a key an object repeats when that value is an object or a list; this one keeps the
// last value of a repeated key, as Qt's does, and frees the others. It takes what
// Qt's takes: a leading byte-order mark, any ASCII character escaped by a
// backslash, and numbers with nothing before or after their point; it refuses
// numbers that are not finite, text that is not UTF-8, and nesting deeper than Qt's
// limit.
class JsonReader {
public:
    // Steps over the three bytes of a byte-order mark, which would otherwise be taken for the
    // start of a value.
    explicit JsonReader(const QByteArray& text) : m_text(text)
    {
        if (m_text.startsWith("\xef\xbb\xbf"))
            m_at = 3;
    }

    // The one value the text holds, or none.
    std::optional<QJsonValue> document()
    {
        std::optional<QJsonValue> value = readValue(0);
        skipSpace();
        // Anything but white space after the value makes the whole text invalid, so "{} x" gives
        // nothing.
        if (m_at != m_text.size())
            return std::nullopt;
        return value;
    }

private:
    // Bounds the recursion between readValue(), readObject() and readArray(). The outermost
    // container is met at depth 0, so 1024 nested containers are read and the 1025th is refused.
    static constexpr int maxDepth = 1024;
    static constexpr int utf8Mib = 106;

    bool atEnd() const { return m_at >= m_text.size(); }
    // Requires that atEnd() is false; callers test that first.
    char next() const { return m_text.at(m_at); }

    void skipSpace()
    {
        while (!atEnd() && (next() == ' ' || next() == '\t' || next() == '\n' || next() == '\r'))
            ++m_at;
    }

    // Consumes the character if it comes next after white space. On false the white space has been
    // skipped but the character found is still unread, so another take() can try it.
    bool take(char c)
    {
        skipSpace();
        if (atEnd() || next() != c)
            return false;
        ++m_at;
        return true;
    }

    // Picks the reader from the first byte of the value. Each reader starts on that byte and, on
    // success, leaves m_at just past the value; after a failure the position no longer matters,
    // since the whole document is given up.
    std::optional<QJsonValue> readValue(int depth)
    {
        skipSpace();
        if (atEnd())
            return std::nullopt;
        switch (next()) {
        case '{':
            return depth < maxDepth ? readObject(depth + 1) : std::nullopt;
        case '[':
            return depth < maxDepth ? readArray(depth + 1) : std::nullopt;
        case '"':
            if (std::optional<QString> text = readString())
                return QJsonValue(*text);
            return std::nullopt;
        case 't':
            return readWord("true", QJsonValue(true));
        case 'f':
            return readWord("false", QJsonValue(false));
        case 'n':
            return readWord("null", QJsonValue(QJsonValue::Null));
        default:
            // Any other byte lands here too; a stray letter or bracket leaves readNumber() with an
            // empty text, which it refuses.
            return readNumber();
        }
    }

    std::optional<QJsonValue> readObject(int depth)
    {
        ++m_at;
        QJsonObject object;
        // The empty object is handled before the loop, because the loop demands a quoted key on
        // each round. That also refuses a comma before the closing brace, as in {"a":1,}.
        if (take('}'))
            return QJsonValue(object);
        do {
            skipSpace();
            if (atEnd() || next() != '"')
                return std::nullopt;
            const std::optional<QString> key = readString();
            if (!key || !take(':'))
                return std::nullopt;
            const std::optional<QJsonValue> value = readValue(depth);
            if (!value)
                return std::nullopt;
            // Inserting replaces the value of an equal key, which is how the last of repeated keys
            // wins.
            object.insert(*key, *value);
        } while (take(','));
        if (!take('}'))
            return std::nullopt;
        return QJsonValue(object);
    }

    std::optional<QJsonValue> readArray(int depth)
    {
        ++m_at;
        QJsonArray array;
        if (take(']'))
            return QJsonValue(array);
        // After a comma a value must follow: in "[1,]" readValue() meets the bracket and fails.
        do {
            const std::optional<QJsonValue> value = readValue(depth);
            if (!value)
                return std::nullopt;
            array.append(*value);
        } while (take(','));
        if (!take(']'))
            return std::nullopt;
        return QJsonValue(array);
    }

    // From the opening quote to the closing one.
    std::optional<QString> readString()
    {
        // Bytes are gathered in runs between escapes and decoded a run at a time. Looking for
        // quotes and backslashes byte by byte works because all bytes of a multi-byte UTF-8
        // character are 0x80 or above.
        ++m_at;
        QString text;
        int runStart = m_at;
        // Adds the bytes since the last escape; false when they are not UTF-8. A
        // byte-order mark among them is a character of the text.
        const auto addRun = [&](int runEnd) {
            QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
            text += QTextCodec::codecForMib(utf8Mib)->toUnicode(m_text.constData() + runStart, runEnd - runStart, &state);
            // remainingChars catches a character cut off at the end of the run, which invalidChars
            // alone need not report.
            return state.invalidChars == 0 && state.remainingChars == 0;
        };
        while (!atEnd()) {
            const char c = m_text.at(m_at++);
            if (c == '"')
                return addRun(m_at - 1) ? std::optional<QString>(text) : std::nullopt;
            if (c != '\\')
                continue;
            // m_at is already past the backslash, so the run ends one byte earlier. A text that
            // stops right after the backslash is refused.
            if (!addRun(m_at - 1) || atEnd())
                return std::nullopt;
            const char escaped = m_text.at(m_at++);
            switch (escaped) {
            case 'b': text += QLatin1Char('\b'); break;
            case 'f': text += QLatin1Char('\f'); break;
            case 'n': text += QLatin1Char('\n'); break;
            case 'r': text += QLatin1Char('\r'); break;
            case 't': text += QLatin1Char('\t'); break;
            case 'u': {
                const QByteArray digits = m_text.mid(m_at, 4);
                // The digits are checked one by one because toUShort() in base 16 would also take
                // forms such as "0x41".
                if (digits.size() < 4
                    || !std::all_of(digits.begin(), digits.end(),
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
                    return std::nullopt;
                text += QChar(digits.toUShort(nullptr, 16));
                m_at += 4;
                break;
            }
            default:
                // Such a byte is part of a multi-byte character and cannot stand alone as Latin-1.
                // Quote, backslash and slash escapes take the line below and stand for themselves.
                if (static_cast<unsigned char>(escaped) >= 0x80)
                    return std::nullopt;
                text += QLatin1Char(escaped);
            }
            // The next run starts behind the escape, so its raw bytes are not decoded again.
            runStart = m_at;
        }
        return std::nullopt;
    }

    std::optional<QJsonValue> readWord(const char* word, const QJsonValue& value)
    {
        const QByteArray expected(word);
        // Near the end mid() returns fewer bytes, so a cut-off word simply differs. Letters after
        // the word, as in "trueish", stay unread and make the caller fail.
        if (m_text.mid(m_at, expected.size()) != expected)
            return std::nullopt;
        m_at += expected.size();
        return value;
    }

    // An optional minus, digits (one 0 or any others), an optional point with
    // digits, an optional exponent.
    std::optional<QJsonValue> readNumber()
    {
        const int start = m_at;
        const auto skipDigits = [this] {
            while (!atEnd() && next() >= '0' && next() <= '9')
                ++m_at;
        };
        if (!atEnd() && next() == '-')
            ++m_at;
        // After a leading 0 no more digits are taken: "01" reads as 0, and the leftover 1 then
        // fails in the caller.
        if (!atEnd() && next() == '0')
            ++m_at;
        else
            skipDigits();
        if (!atEnd() && next() == '.') {
            ++m_at;
            skipDigits();
        }
        if (!atEnd() && (next() == 'e' || next() == 'E')) {
            ++m_at;
            if (!atEnd() && (next() == '+' || next() == '-'))
                ++m_at;
            skipDigits();
        }
        bool ok = false;
        // The scan above only marks out the text; this conversion decides whether it is a number,
        // refusing an empty text or a lone minus.
        const double number = m_text.mid(start, m_at - start).toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        return QJsonValue(number);
    }

    const QByteArray m_text;
    int m_at = 0;
};

} // namespace

// Unlike sub-keys, root names are compared with their case, so "hkey_users" gives nothing.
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

// The caller's value is changed only on success, so it can hold a default beforehand.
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
    // The explicit quint32 gives the variant the type QMetaType::UInt, which readRegistryDword()
    // compares against.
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

// Removes the value but leaves its key in the key set, so registryKeyExists() still finds it.
// Removing an unknown name does nothing.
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
        // keyRead (0x20019) does not contain the bit 0x0004, so opening a missing key with it
        // fails and leaves the caller's key untouched.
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

// Works on the stored type instead of asking for one, and reports it through type. When the value
// is missing, neither type nor data is changed.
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
        // Fixes the byte order whatever the machine's own is: 1 becomes 01 00 00 00.
        qToLittleEndian<std::uint32_t>(it->toUInt(), data.data());
    } else if (it->userType() == QMetaType::QStringList) {
        type = regMultiSz;
        // The list "ab", "c" becomes a b 0 c 0 0, six bytes; an empty list is a single NUL.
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
    // Reading and parsing finish before the lock is taken, and a failure here leaves the store
    // unchanged.
    const std::optional<QJsonValue> document = JsonReader(file.readAll()).document();
    if (!document || !document->isObject())
        return false;
    RegistryStore& s = bareStore();
    QMutexLocker lock(&s.mutex);
    const QJsonObject keys = document->toObject();
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        const QString path = key.key();
        // The first backslash ends the root's name: "HKEY_CURRENT_USER\Software\Foo" gives
        // CurrentUser and "Software\Foo". An entry with no backslash, an unknown root or a value
        // that is not an object is skipped, and the others still load.
        const int separator = path.indexOf(keySeparator);
        const std::optional<RegistryRoot> root = registryRootNamed(separator < 0 ? path : path.left(separator));
        if (!root || separator < 0 || !key.value().isObject())
            continue;
        const QString subKey = path.mid(separator + 1);
        const QJsonObject values = key.value().toObject();
        // Keys come into being through their values here, so an entry whose object has no usable
        // value creates no key.
        for (auto value = values.begin(); value != values.end(); ++value)
            if (const std::optional<QVariant> stored = FileValue(value.value()))
                s.insert(*root, subKey, value.key(), *stored);
    }
    return true;
}

} // namespace win
