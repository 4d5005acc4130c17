#include "service/HvPasswordHash.h"

#include <crypt.h>

#include <exception>
#include <memory>
#include <random>
#include <string.h>

namespace zok {

namespace {

constexpr char acceptedPrefix[] = "$2a$";
constexpr int costAt = 4;
constexpr int separatorAt = 6;
constexpr char highestLeadingCostDigit = '3';

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Wiped when it goes, so that no copy of the password outlives the call.
struct WipedCryptData
{
    crypt_data data{};
    ~WipedCryptData() { explicit_bzero(&data, sizeof data); }
};

} // namespace

bool HvPasswordHash::hasAcceptedForm(const QByteArray& stored)
{
    return stored.size() >= minimumLength && stored.startsWith(acceptedPrefix) && isDigit(stored.at(costAt)) &&
           stored.at(costAt) <= highestLeadingCostDigit && isDigit(stored.at(costAt + 1)) &&
           stored.at(separatorAt) == '$';
}

QByteArray HvPasswordHash::compute(const QByteArray& password, const QByteArray& stored)
{
    if (!hasAcceptedForm(stored))
        return QByteArray();
    const int cost = (stored.at(costAt) - '0') * 10 + (stored.at(costAt + 1) - '0');
    if (cost > maximumCost)
        return QByteArray();
    // The password ends at its first NUL, as the hash call reads it.
    const QByteArray setting = stored.left(settingLength);
    auto work = std::make_unique<WipedCryptData>();
    const char* hashed = crypt_rn(password.constData(), setting.constData(), &work->data, sizeof work->data);
    if (!hashed)
        return QByteArray();
    const size_t length = strnlen(hashed, outputBytes);
    if (length == 0 || length >= size_t(outputBytes) || hashed[0] == '*')
        return QByteArray();
    return QByteArray(hashed, int(length));
}

QByteArray HvPasswordHash::create(const QByteArray& password, int cost)
{
    unsigned char random[saltBytes];
    try {
        std::random_device source;
        // The top byte of each draw: the best mixed one of any source.
        for (unsigned char& byte : random)
            byte = static_cast<unsigned char>(source() >> 24);
    } catch (const std::exception&) {
        return QByteArray();
    }
    char setting[outputBytes];
    const char* salt = crypt_gensalt_rn(acceptedPrefix, static_cast<unsigned long>(cost),
                                        reinterpret_cast<const char*>(random), saltBytes, setting, sizeof setting);
    explicit_bzero(random, sizeof random);
    if (!salt || salt[0] == '*')
        return QByteArray();
    auto work = std::make_unique<WipedCryptData>();
    const char* hashed = crypt_rn(password.constData(), salt, &work->data, sizeof work->data);
    if (!hashed || strnlen(hashed, outputBytes) != size_t(hashLength))
        return QByteArray();
    const QByteArray hash(hashed, hashLength);
    // The same password must give the same hash before anyone relies on it.
    if (compute(password, hash) != hash)
        return QByteArray();
    return hash;
}

void HvPasswordHash::wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
}

} // namespace zok
