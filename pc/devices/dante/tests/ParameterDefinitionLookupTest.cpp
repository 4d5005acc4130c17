/*
 * Tests how a parameter's definition is looked up by segment and name and turned into a typed
 * Param with default, minimum and maximum, and when an internal log line is written. The lookup
 * tests share one small in-memory index, built anew for each call, while the conversion tests pass
 * single records straight to parameterRange. The log test needs the settings of its fixture,
 * because the mode is read from there.
 */
#include "devices/dante/ParameterDefinitionLookup.h"

#include "core/tests/SettingsFixture.h"
#include "network/services/NetworkLogWindow.h"

#include <gtest/gtest.h>

using namespace zok;

namespace {

// Builds a definition from its texts; a limit that is left out stays an empty string.
LoudspeakerParameterFile::Parameter record(int index, const QString& format, const QString& defaultValue,
                                           const QString& min = QString(), const QString& max = QString())
{
    LoudspeakerParameterFile::Parameter parameter;
    parameter.index = index;
    parameter.format = format;
    parameter.defaultValue = defaultValue;
    parameter.min = min;
    parameter.max = max;
    return parameter;
}

// "GLOBAL" sorts before "Global", so a lookup of "global" stops at "GLOBAL".
LoudspeakerParameterFile::SegmentIndex definitions()
{
    // Two segments differ only in case and hold different parameters, so a test can tell which of
    // them a lookup chose.
    LoudspeakerParameterFile::SegmentIndex index;
    index["GLOBAL"]["ePID_GAIN"] = record(4, "float", "-3.5", "-60", "12");
    index["Global"]["ePID_ONLY_LATER"] = record(9, "unsigned", "1", "0", "5");
    index["SNAPSHOT"]["ePID_MUTE"] = record(17, "bool", "1");
    return index;
}

} // namespace

TEST(ParameterDefinitionLookup, FindsTheSegmentWithoutCaseAndTheParameterExactly)
{
    quint32 id = 0;
    Param range;
    ASSERT_TRUE(parameterDefinition(id, range, "global", "ePID_GAIN", definitions()));
    EXPECT_EQ(id, 4u);
    // The format text picks the kind of the value: "float" gives a float, "bool" a bool.
    EXPECT_EQ(range.value().kind(), ParamValue::FloatTag);
    EXPECT_FLOAT_EQ(range.toFloat(), -3.5f);
    EXPECT_FLOAT_EQ(range.minimumAsFloat(), -60.0f);
    EXPECT_FLOAT_EQ(range.maximumAsFloat(), 12.0f);

    ASSERT_TRUE(parameterDefinition(id, range, "Snapshot", "ePID_MUTE", definitions()));
    EXPECT_EQ(id, 17u);
    EXPECT_EQ(range.value().kind(), ParamValue::BoolTag);
    EXPECT_TRUE(range.toBool());
}

TEST(ParameterDefinitionLookup, MissingSegmentOrParameterFailsWithoutTryingOtherSegments)
{
    // A value that no definition here has, so the last check can show that failed lookups leave
    // the id alone.
    quint32 id = 77;
    Param range;
    // The segment exists, but parameter names are compared with case.
    EXPECT_FALSE(parameterDefinition(id, range, "GLOBAL", "epid_gain", definitions()));
    EXPECT_FALSE(parameterDefinition(id, range, "METERS", "ePID_GAIN", definitions()));
    // The first segment named so decides; "Global" holds it, "GLOBAL" does not.
    EXPECT_FALSE(parameterDefinition(id, range, "global", "ePID_ONLY_LATER", definitions()));
    EXPECT_EQ(id, 77u);
}

TEST(ParameterDefinitionLookup, BoolRangeReadsNumbersAndTrueOnly)
{
    // Apart from "true" in either case shown, the text counts as a number and anything but zero is
    // true. That holds for -1 and for the twenty-digit value, which is too large for 64 bits,
    // while "yes" is no number and reads as false.
    const struct
    {
        const char* text;
        bool value;
    } cases[] = {{"1", true}, {"TRUE", true}, {"true", true}, {"yes", false},
                 {"0", false}, {"2", true}, {"", false}, {"-1", true},
                 {"99999999999999999999", true}, {" 0 ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Param range = parameterRange(record(1, "bool", c.text, "ignored", "ignored"));
        EXPECT_EQ(range.value().kind(), ParamValue::BoolTag);
        EXPECT_EQ(range.toBool(), c.value);
        EXPECT_EQ(range.defaultValue().toBool(), c.value);
        // The limits of a bool are false and true whatever the record says; both texts here are
        // "ignored".
        EXPECT_FALSE(range.minimum().toBool());
        EXPECT_TRUE(range.maximum().toBool());
    }
}

TEST(ParameterDefinitionLookup, OtherTypesAreIntegersAndUnreadableTextsReadAsZero)
{
    const Param range = parameterRange(record(1, "unsigned", "7", "2", "100"));
    EXPECT_EQ(range.value().kind(), ParamValue::IntTag);
    EXPECT_EQ(range.toInt(), 7);
    EXPECT_EQ(range.defaultValue().toInt(), 7);
    EXPECT_EQ(range.minimumAsInt(), 2);
    EXPECT_EQ(range.maximum().toInt(), 100);

    // A format that is neither "bool" nor "float" is treated as an integer. Each text is read
    // separately: "peak" and "x" become 0, yet the maximum of 20 survives.
    const Param unreadable = parameterRange(record(1, "eq", "peak", "x", "20"));
    EXPECT_EQ(unreadable.value().kind(), ParamValue::IntTag);
    EXPECT_EQ(unreadable.toInt(), 0);
    EXPECT_EQ(unreadable.minimumAsInt(), 0);
    EXPECT_EQ(unreadable.maximum().toInt(), 20);

    const Param floats = parameterRange(record(1, "float", "0.25", "bad", "1.5"));
    EXPECT_FLOAT_EQ(floats.toFloat(), 0.25f);
    EXPECT_FLOAT_EQ(floats.minimumAsFloat(), 0.0f);
    EXPECT_FLOAT_EQ(floats.maximumAsFloat(), 1.5f);
}

// Adds nothing to the fixture and only gives the test a suite name of its own.
class LogInternal : public SettingsFixture
{
};

TEST_F(LogInternal, WritesAnInternalLineOnlyInInternalMode)
{
    NetworkLogWindow window;
    logInternal("hidden");
    EXPECT_TRUE(window.takeLines().isEmpty());

    // The mode is looked up at each call, so the change takes effect with the window already open.
    settings->setValue("internal", true);
    logInternal("shown");
    const auto lines = window.takeLines();
    // Exactly one line: the earlier text was dropped, not held back until the mode was switched
    // on.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].text, "shown");
    EXPECT_EQ(lines[0].kind, NetworkLogWindow::Internal);
}
