// What a Haverstrand amplifier hands out as its password hash: the bytes,
// split at their first line end into a typed password and the stored hash
// (the whole input when there is none), are checked for the accepted form and
// hashed. The hash keeps the stored setting, but for the low bits of its last salt
// character, which carry none of the salt and which the hash call writes as zero.

#include "service/HvPasswordHash.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const int split = input.indexOf('\n');
    const QByteArray password = split < 0 ? QByteArray("secret") : input.left(split);
    const QByteArray stored = split < 0 ? input : input.mid(split + 1);
    const bool accepted = zok::HvPasswordHash::hasAcceptedForm(stored);
    const QByteArray hashed = zok::HvPasswordHash::compute(password, stored);
    if (!hashed.isEmpty() && (!accepted || hashed.size() >= zok::HvPasswordHash::outputBytes ||
                              !hashed.startsWith(stored.left(zok::HvPasswordHash::settingLength - 1))))
        std::abort();
    return 0;
}
