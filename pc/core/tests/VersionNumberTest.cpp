/*
 * Checks how VersionNumber reads its four 16-bit parts and release type from text and writes them
 * back with toText.
 */
#include "core/VersionNumber.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    quint16 major, minor, build, revision;
    VersionNumber::ReleaseType type;
};

TEST(VersionNumber, ParseReadsPartsUntilATypeLetterOrTheFourthPart)
{
    // A part is stored at a dot or at the end of the text, and a type letter ends the reading
    // before the pending part is stored, so "2.1B" keeps only 2. Other characters are skipped
    // without ending a number: in "x2 (build 7)" the digits join to 27. Numbers wrap at 16 bits,
    // 70000 becoming 4464.
    const ParseCase cases[] = {
        {"1.2.3.4", 1, 2, 3, 4, VersionNumber::Release},
        {"2.1B", 2, 0, 0, 0, VersionNumber::Beta},
        {"3RC", 0, 0, 0, 0, VersionNumber::ReleaseCandidate},
        {"1.2", 1, 2, 0, 0, VersionNumber::Release},
        {"1.2.A7", 1, 2, 0, 0, VersionNumber::Alpha},
        {"", 0, 0, 0, 0, VersionNumber::Release},
        {"1.2.3.4.5", 1, 2, 3, 4, VersionNumber::Release},
        {"1..3", 1, 0, 3, 0, VersionNumber::Release},
        {"v1.x2 (build 7)", 1, 27, 0, 0, VersionNumber::Release},
        // Only capitals are type letters, and R needs its C.
        {"1.2b", 1, 2, 0, 0, VersionNumber::Release},
        {"4.5.R6", 4, 5, 6, 0, VersionNumber::Release},
        {"4.5R.6C", 4, 5, 6, 0, VersionNumber::Release},
        {"65535.65536.70000.1", 65535, 0, 4464, 1, VersionNumber::Release},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const VersionNumber v = VersionNumber::parse(std::string(c.text));
        EXPECT_EQ(v.major, c.major);
        EXPECT_EQ(v.minor, c.minor);
        EXPECT_EQ(v.build, c.build);
        EXPECT_EQ(v.revision, c.revision);
        EXPECT_EQ(v.type, c.type);
    }
}

TEST(VersionNumber, QStringParseReadsTheSameAsTheStandardString)
{
    const VersionNumber v = VersionNumber::parse(QStringLiteral("Version 1.4.2RC"));
    EXPECT_EQ(v.major, 1);
    EXPECT_EQ(v.minor, 4);
    // The 2 is still pending when RC ends the reading, so build stays 0.
    EXPECT_EQ(v.build, 0);
    EXPECT_EQ(v.type, VersionNumber::ReleaseCandidate);
}

TEST(VersionNumber, ToTextWritesTheChosenPartsAndTheTypeLetter)
{
    // A count of zero or less writes up to the last nonzero part, keeping zeros in between and at
    // least the major part. Counts above four write four.
    const struct {
        VersionNumber version;
        int count;
        const char* text;
    } cases[] = {
        {{1, 0, 0, 0, VersionNumber::Release}, 0, "1"},
        {{1, 2, 0, 5, VersionNumber::Release}, 0, "1.2.0.5"},
        {{2, 1, 0, 0, VersionNumber::Beta}, 0, "2.1B"},
        {{1, 2, 3, 0, VersionNumber::ReleaseCandidate}, -1, "1.2.3RC"},
        {{0, 0, 0, 0, VersionNumber::Alpha}, 0, "0A"},
        {{1, 2, 3, 4, VersionNumber::Alpha}, 2, "1.2A"},
        {{1, 0, 0, 0, VersionNumber::Release}, 4, "1.0.0.0"},
        {{1, 2, 3, 4, VersionNumber::Release}, 9, "1.2.3.4"},
        {{10, 0, 65535, 0, VersionNumber::Release}, 0, "10.0.65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.version.toText(c.count), QString(c.text));
    }
}

} // namespace
