/*
 * Checks that the version is filled with zeros or cut to the number of parts asked.
 */
#include "shell/services/VersionString.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(VersionStringTest, TheProgramsVersionWithTheNumberOfPartsAsked)
{
    const QStringList own = QStringLiteral(SONOPLEXIS_VERSION).split(QLatin1Char('.'));
    // Four parts add exactly one ".0" only if the version has three.
    ASSERT_EQ(own.size(), 3);
    EXPECT_EQ(zok::versionString(4), own.join(QLatin1Char('.')) + QStringLiteral(".0"));
    EXPECT_EQ(zok::versionString(3), own.join(QLatin1Char('.')));
    EXPECT_EQ(zok::versionString(1), own[0]);
    EXPECT_EQ(zok::versionString(0), QString());
}

} // namespace
