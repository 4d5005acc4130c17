/*
 * Pins the product name and the version text cut to its leading parts; zero parts give an empty
 * string.
 */
#include "core/VersionString.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionStringTest, TheProgramsVersionWithTheNumberOfPartsAsked)
{
    EXPECT_EQ(zok::versionString(4), "2.12.0.78");
    EXPECT_EQ(zok::versionString(3), "2.12.0");
    EXPECT_EQ(zok::versionString(2), "2.12");
    EXPECT_EQ(zok::versionString(1), "2");
    EXPECT_EQ(zok::versionString(0), QString());
    EXPECT_EQ(zok::productName(), "Zok Sonoplexis");
}

} // namespace
