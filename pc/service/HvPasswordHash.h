#pragma once

#include <QByteArray>

namespace zok {

// The bcrypt check of a Haverstrand amplifier's password: the typed password
// hashed with the setting (algorithm, cost and salt) of the hash the amplifier
// holds. The hash comes from the amplifier, so anything it holds is read
// without trust: a hash of another form gives nothing.
class HvPasswordHash
{
public:
    // "$2a$", two cost digits, "$" and 22 salt characters.
    static constexpr int settingLength = 29;
    static constexpr int minimumLength = 30;
    // The hash call writes at most so many bytes, its end included.
    static constexpr int outputBytes = 64;
    // Each step of the cost doubles the work, and the check runs while the user
    // waits: cost 12, which this program gives new passwords, takes a quarter of a
    // second, 16 some four seconds; a dearer hash is refused rather than have the
    // program stop for minutes or days.
    static constexpr int maximumCost = 16;

    // "$2a$", a cost of 00 to 39 and "$" at position 6, and at least 30 characters.
    static bool hasAcceptedForm(const QByteArray& stored);
    // The password's hash with the stored hash's setting; empty when the stored
    // hash has another form, a cost above maximumCost, or the hash call fails.
    // The hash call's working copies of the password are wiped before it returns.
    static QByteArray compute(const QByteArray& password, const QByteArray& stored);
    // A new "$2a$" hash of the password at the cost, on a salt of saltBytes bytes from
    // the system's non-deterministic source; checked against the password once.
    // Empty when the source, the salt encoding, the hash or the check fails.
    static constexpr int newHashCost = 12;
    static constexpr int saltBytes = 16;
    static constexpr int hashLength = 60;
    static QByteArray create(const QByteArray& password, int cost = newHashCost);
    // Overwrites the bytes in place, in a way the compiler keeps.
    static void wipe(QByteArray& bytes);
};

} // namespace zok
