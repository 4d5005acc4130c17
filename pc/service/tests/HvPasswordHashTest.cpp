/*
 * Checks bcrypt hashing against the system's crypt library: making new hashes, recomputing a
 * stored one, refusing stored texts of another form or too high a cost, and wiping a typed
 * password. A password is verified by hashing it with the stored hash as the setting and comparing
 * the outcome with the stored text; a refused text gives an empty result.
 */
#include "service/HvPasswordHash.h"

#include <crypt.h>

#include <gtest/gtest.h>

#include <string>

namespace zok {
namespace {

// A "$2a$" hash of the password made here, the way an amplifier's is made.
QByteArray bcrypt(const QByteArray& password, int cost)
{
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // With no random bytes passed in, the library draws the salt itself.
    EXPECT_NE(crypt_gensalt_rn("$2a$", cost, nullptr, 0, salt, sizeof salt), nullptr);
    crypt_data data{};
    const char* hashed = crypt_rn(password.constData(), salt, &data, sizeof data);
    EXPECT_NE(hashed, nullptr);
    return hashed ? QByteArray(hashed) : QByteArray();
}

QByteArray withPrefix(QByteArray hash, const char* prefix)
{
    // The marker "$2a$" is four characters long, so a replacement of the same length leaves the
    // rest of the hash in place.
    return hash.replace(0, 4, prefix);
}

TEST(HvPasswordHash, ANewHashIsOfTheAcceptedFormOnAFreshSaltAndVerifiesItsPassword)
{
    // Each cost step doubles the work: cost 4 takes 16 rounds and the default of 12 takes 4096, so
    // the tests mostly use 4.
    const QByteArray first = HvPasswordHash::create("secret", 4);
    ASSERT_EQ(first.size(), HvPasswordHash::hashLength);
    EXPECT_TRUE(first.startsWith("$2a$04$"));
    crypt_data data{};
    // The library, called directly, takes the setting from the front of the hash and must arrive
    // at the same hash.
    EXPECT_STREQ(crypt_rn("secret", first.constData(), &data, sizeof data), first.constData());
    const QByteArray second = HvPasswordHash::create("secret", 4);
    // Variant and cost are equal in both settings, so a difference can only come from the salt.
    EXPECT_NE(second.left(HvPasswordHash::settingLength), first.left(HvPasswordHash::settingLength));
    EXPECT_TRUE(HvPasswordHash::create("secret").startsWith("$2a$12$")) << "new passwords cost 12";
}

TEST(HvPasswordHash, OnlyTheRightPasswordAgainstAHashOfTheAcceptedFormGivesTheStoredHash)
{
    const QByteArray stored = bcrypt("secret", 4);
    ASSERT_EQ(stored.size(), 60);
    ASSERT_TRUE(stored.startsWith("$2a$04$"));
    EXPECT_EQ(HvPasswordHash::compute("secret", stored), stored);
    const QByteArray wrong = HvPasswordHash::compute("Secret", stored);
    // A wrong password still gives a full hash; only a refused stored text gives an empty one.
    EXPECT_EQ(wrong.size(), 60);
    EXPECT_NE(wrong, stored);
    EXPECT_NE(HvPasswordHash::compute("", stored), stored);
    // The hash reads the password up to its first NUL.
    EXPECT_EQ(HvPasswordHash::compute(QByteArray("secret\0tail", 11), stored), stored);

    const QByteArray costTen = bcrypt("secret", 10);
    EXPECT_EQ(HvPasswordHash::compute("secret", costTen), costTen);

    struct Case
    {
        const char* what;
        QByteArray stored;
    };
    // In "$2a$04$" the cost is at positions 4 and 5, the separator at 6, and the salt starts at 7.
    // Most cases spoil just one of these parts of a good hash.
    const Case refused[] = {
        {"variant 2b", withPrefix(stored, "$2b$")},
        {"variant 2y", withPrefix(stored, "$2y$")},
        {"cost 40", QByteArray(stored).replace(4, 2, "40")},
        {"cost 4x", QByteArray(stored).replace(4, 2, "4x")},
        {"no separator", QByteArray(stored).replace(6, 1, "x")},
        {"29 characters", stored.left(29)},
        {"empty", QByteArray()},
        {"cost 03, which the library refuses", QByteArray(stored).replace(4, 2, "03")},
        {"cost 32, which the library refuses", QByteArray(stored).replace(4, 2, "32")},
        {"salt outside the alphabet", QByteArray(stored).replace(7, 1, "!")},
        // Minutes to days of work on the GUI thread for a hash an amplifier hands out.
        {"cost 17", QByteArray(stored).replace(4, 2, "17")},
        {"cost 31", QByteArray(stored).replace(4, 2, "31")},
    };
    for (const Case& entry : refused)
        EXPECT_TRUE(HvPasswordHash::compute("secret", entry.stored).isEmpty()) << entry.what;
}

TEST(HvPasswordHash, AnyStoredTextGivesAtMostTheHashCallsOutput)
{
    const QByteArray stored = bcrypt("pw", 4);
    // The tails follow a complete hash, so they must change neither the result nor its length.
    for (const QByteArray& tail : {QByteArray(200, 'A'), QByteArray(3, '\0'), QByteArray("\xff\xfe$$$")}) {
        const QByteArray hashed = HvPasswordHash::compute("pw", stored + tail);
        EXPECT_LT(hashed.size(), HvPasswordHash::outputBytes);
        EXPECT_EQ(hashed, stored) << "only the setting of the stored text counts";
    }
    EXPECT_TRUE(HvPasswordHash::compute(QByteArray(5000, 'p'), stored).size() < HvPasswordHash::outputBytes);
}

TEST(HvPasswordHash, AWipedPasswordKeepsItsLengthAndNoneOfItsBytes)
{
    QByteArray typed("hunter2");
    HvPasswordHash::wipe(typed);
    // The text hunter2 has seven characters, so seven zero bytes remain.
    EXPECT_EQ(typed, QByteArray(7, '\0'));
}

} // namespace
} // namespace zok
