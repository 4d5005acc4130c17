#include "definitions/VersionText.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

TEST(VersionText, PartsArePackedInTwoWordsWithTheReleaseKind)
{
    struct Case
    {
        const char* text;
        quint32 majorMinor;
        quint32 patchBuild;
        VersionNumber::ReleaseType kind;
    };
    const Case cases[] = {
        {"1.7.3.12", 0x00010007u, 0x0003000Cu, VersionNumber::Release},
        {"1.6", 0x00010006u, 0, VersionNumber::Release},
        {"2", 0x00020000u, 0, VersionNumber::Release},
        {"1.8.2B", 0x00010008u, 0, VersionNumber::Beta},
        {"3.1.0A", 0x00030001u, 0, VersionNumber::Alpha},
        {"4.2.1RC7", 0x00040002u, 0, VersionNumber::ReleaseCandidate},
        {"", 0, 0, VersionNumber::Release},
        {"1.2.3.4.5", 0x00010002u, 0x00030004u, VersionNumber::Release},
        // A part too long for 16 bits wraps; nothing runs into the next part.
        {"65537.99999999999999999999", 0x0001FFFFu, 0, VersionNumber::Release},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PackedVersion version = parseVersionText(QString::fromLatin1(c.text));
        EXPECT_EQ(version.majorMinor, c.majorMinor);
        EXPECT_EQ(version.patchBuild, c.patchBuild);
        EXPECT_EQ(version.kind, c.kind);
    }
    const PackedVersion split = parseVersionText(QStringLiteral("1.7.3.12"));
    EXPECT_EQ(split.major(), 1);
    EXPECT_EQ(split.minor(), 7);
    EXPECT_EQ(split.patch(), 3);
    EXPECT_EQ(split.build(), 12);
}

} // namespace
} // namespace zok
