/*
 * Checks the crossover type lookup from three sides: pairs that have a number, slopes that are
 * refused, and valid slopes with an unlisted response. Each call starts from -5, a number that no
 * table holds, so a number left alone can be told from one that was written.
 */
#include "devices/kestor/services/CrossoverTypeNumber.h"

#include <gtest/gtest.h>

namespace {

using zok::crossoverTypeNumber;

// "slope_6" gives 1 whatever the response, even for "anything". The shared Linkwitz-Riley number
// is covered by slopes 12 and 18, both 14.
TEST(CrossoverTypeNumber, ResponseAndSlopeGiveTheTypeOfTheTable)
{
    struct Case
    {
        const char* response;
        const char* slope;
        qint32 number;
    };
    const Case cases[] = {
        {"bessel", "slope_6", 1},           {"anything", "slope_6", 1},      {"butterworth", "slope_12", 2},
        {"butterworth", "slope_18", 19},    {"butterworth", "slope_24", 3},  {"butterworth", "slope_48", 7},
        {"linkwitz_riley", "slope_12", 14}, {"linkwitz_riley", "slope_18", 14}, {"linkwitz_riley", "slope_30", 15},
        {"linkwitz_riley", "slope_48", 17}, {"bessel", "slope_12", 8},       {"bessel", "slope_18", 18},
        {"bessel", "slope_42", 12},
    };
    for (const Case& c : cases) {
        qint32 number = -5;
        EXPECT_TRUE(crossoverTypeNumber(c.response, c.slope, number)) << c.response << " " << c.slope;
        EXPECT_EQ(number, c.number) << c.response << " " << c.slope;
    }
}

// Each slope fails on its own ground: 54 is above the range, "06" reads as 6 and is below 12, 20
// is no multiple of six, and the trailing blank makes nine characters.
TEST(CrossoverTypeNumber, SlopesThatNameNoTypeLeaveTheNumber)
{
    // Seven characters other than "slope_6" name no slope either.
    const char* const slopes[] = {"slope_54", "slope_06", "slope_20", "slope_1x", "slope_24 ",
                                  "Slope_24", "slope_5",  "slope_9",  ""};
    for (const char* slope : slopes) {
        qint32 number = -5;
        EXPECT_FALSE(crossoverTypeNumber("butterworth", slope, number)) << slope;
        EXPECT_EQ(number, -5);
    }
}

// A valid slope with a response the table does not list is accepted and keeps
// the caller's number; a response is matched exactly, with case.
TEST(CrossoverTypeNumber, AnUnlistedResponseOfAValidSlopeKeepsTheNumber)
{
    for (const char* response : {"Butterworth", "chebyshev", ""}) {
        qint32 number = -5;
        EXPECT_TRUE(crossoverTypeNumber(response, "slope_24", number)) << response;
        EXPECT_EQ(number, -5) << response;
    }
}

} // namespace
