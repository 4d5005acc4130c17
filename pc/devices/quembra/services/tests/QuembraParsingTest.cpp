/*
 * Checks three small text parsers: parent paths, unit names and value steps. Each is a function of
 * its text alone, so the cases are independent and their order does not matter.
 */
#include "devices/quembra/services/QuembraPDFValueStep.h"
#include "devices/quembra/services/QuembraPaths.h"
#include "devices/quembra/services/QuembraUnits.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

TEST(QuembraPaths, ParentPathIsTheTextBeforeTheLastSlash)
{
    EXPECT_EQ(parentPath("ampli/dev_labels/device_name"), "ampli/dev_labels");
    EXPECT_EQ(parentPath("ampli/"), "ampli");
    // A slash at the start and no slash at all both give an empty parent.
    EXPECT_EQ(parentPath("/x"), "");
    EXPECT_EQ(parentPath("ampli"), "");
    EXPECT_EQ(parentPath(""), "");
}

TEST(QuembraUnits, NamesAreComparedWithoutCaseAndUnknownOnesHaveNoUnit)
{
    // Covers each name of the table in some spelling. "dB " shows that blanks are not trimmed, and
    // "kHz" that a known unit inside a longer name does not count.
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"-", 0},   {"A", 5},   {"string", 3}, {"OHM", 4}, {"w", 6},   {"V", 7},   {"db", 13},   {"DBFS", 14},
        {"RPM", 9}, {"ms", 11}, {"S", 10},     {"%", 12},  {"adim", 2}, {"hz", 1}, {"c", 8},     {"dB ", 0},
        {"", 0},    {"kHz", 0}, {"HZ", 1},     {"dbfs", 14},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseUnitName(c.text), c.code) << c.text;
}

TEST(QuembraValueStep, NamedStepsNumbersAndEverythingElse)
{
    // Named steps are matched as text, not by value: "1" is code 1, but "1.0" is code 6 with its
    // step written to six decimals. A decimal comma is no number, so "0,5" falls back to code 0
    // with the text "-", while the named "-" leaves the text empty.
    const struct {
        const char* text;
        int code;
        const char* stepText;
        float step;
    } cases[] = {
        {"-", 0, "", 0.0f},
        {"1", 1, "", 1.0f},
        {"0.1", 2, "", 0.1f},
        {"0.05", 3, "", 0.05f},
        {"0.01", 4, "", 0.01f},
        {"(float)", 5, "", 0.000001f},
        {"0.5", 6, "0.500000", 0.5f},
        {"0.25", 6, "0.250000", 0.25f},
        {"1.0", 6, "1.000000", 1.0f},
        {"(fval)", 0, "-", 0.0f},
        {"abc", 0, "-", 0.0f},
        {"", 0, "-", 0.0f},
        {"0,5", 0, "-", 0.0f},
    };
    for (const auto& c : cases) {
        const QuembraPDFValueStep step = parseValueStep(c.text);
        EXPECT_EQ(step.code, c.code) << c.text;
        EXPECT_EQ(step.text, c.stepText) << c.text;
        EXPECT_FLOAT_EQ(step.step, c.step) << c.text;
    }
}

TEST(QuembraValueStep, AStepMadeFromACodeTakesTheTableStep)
{
    // Code 6 has a step in the table as well, which applies when no text supplies one.
    EXPECT_FLOAT_EQ(QuembraPDFValueStep(6).step, 0.000001f);
    EXPECT_FLOAT_EQ(QuembraPDFValueStep(2).step, 0.1f);
    EXPECT_TRUE(QuembraPDFValueStep(3).text.isEmpty());
    EXPECT_FLOAT_EQ(QuembraPDFValueStep(9).step, 0.0f);
}

} // namespace
