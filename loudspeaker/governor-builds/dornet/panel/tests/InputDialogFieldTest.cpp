/*
 * Exercises InputDialogField by itself, with no panel or screen running: first what one step up or
 * down gives, then which text the field shows. Values travel as 32-bit words, so floats go in
 * through FromFloat, signed ints through a cast to uint32_t, and results are compared bit for bit.
 * Two builders make plain float and int fields; cases that need another kind, options, a unit or a
 * format change a built field afterwards.
 */
#include "governor-builds/dornet/panel/InputDialogField.h"

#include <gtest/gtest.h>

namespace {

InputDialogField idfFloat(float value, float step, float min, float max)
{
    InputDialogField field;
    field.kind = InputDialogField::FloatKind();
    field.value = InputDialogField::FromFloat(value);
    field.step = InputDialogField::FromFloat(step);
    field.min = InputDialogField::FromFloat(min);
    field.max = InputDialogField::FromFloat(max);
    field.precision = 1;
    field.snap = true;
    return field;
}

// A negative bound keeps its two's complement bits, so the field's kind decides how the word is
// read. Snapping is off unless asked for.
InputDialogField idfInt(int32_t value, int32_t step, int32_t min, int32_t max, bool snap = false)
{
    InputDialogField field;
    field.kind = InputDialogField::IntKind();
    field.value = uint32_t(value);
    field.step = uint32_t(step);
    field.min = uint32_t(min);
    field.max = uint32_t(max);
    field.snap = snap;
    return field;
}

// The value a field holds after one step, or its old one when refused.
uint32_t idfStepped(const InputDialogField& field, bool up)
{
    uint32_t candidate = field.value;
    // A refusal and a step that lands on the old value look the same here; the rows for blocked
    // steps expect the starting value.
    return field.Candidate(up, &candidate) ? candidate : field.value;
}

TEST(InputDialogFieldTest, OneStepSnapsCorrectsDownwardFloatsAndKeepsToTheRange)
{
    struct Case {
        const char* name;
        InputDialogField field;
        bool up;
        uint32_t expected;
    };
    // The option values skip 2, so a step down from 3 must give 1, the previous option, and not 3
    // - 1 = 2. The max of 7 leaves room above 3, yet a step up from the last option changes
    // nothing.
    InputDialogField options = idfInt(3, 1, 0, 7);
    options.options = {{"None", 0}, {"Analog", 1}, {"AES R", 3}};
    InputDialogField stuck = idfInt(5, 1, 5, 5);
    InputDialogField stuckFloat = idfFloat(2.0f, 0.5f, 2.0f, 2.0f);
    InputDialogField noGrid = idfInt(7, 0, 0, 20, true);
    InputDialogField unsignedTime = idfInt(60, 5, 5, 3600);
    unsignedTime.kind = InputDialogField::UIntKind();
    InputDialogField heading = idfInt(0, 1, 0, 10);
    heading.kind = InputDialogField::Heading;
    // The snapped rows fit a step followed by rounding to the nearest multiple: 3.2 + 0.5 = 3.7
    // gives 3.5, and Int 7 - 5 = 2 gives 0. Floats going down differ: 3.2 - 0.5 = 2.7 is nearest
    // to 2.5, but 3.0 is expected, so that no grid value is jumped over.
    const Case table[] = {
        {"Float 3.2 down", idfFloat(3.2f, 0.5f, 0, 10), false, InputDialogField::FromFloat(3.0f)},
        {"Float 3.2 up", idfFloat(3.2f, 0.5f, 0, 10), true, InputDialogField::FromFloat(3.5f)},
        {"Float 3.4 down", idfFloat(3.4f, 0.5f, 0, 10), false, InputDialogField::FromFloat(3.0f)},
        {"Float 3.4 up", idfFloat(3.4f, 0.5f, 0, 10), true, InputDialogField::FromFloat(4.0f)},
        {"Int 7 up", idfInt(7, 5, 0, 20, true), true, 10},
        {"Int 7 down", idfInt(7, 5, 0, 20, true), false, 0},
        {"last option up", options, true, 3},
        {"first option down", [&] { InputDialogField f = options; f.value = 0; return f; }(), false, 0},
        {"an option down", options, false, 1},
        {"min = max up", stuck, true, 5},
        {"min = max down", stuck, false, 5},
        {"float min = max up", stuckFloat, true, InputDialogField::FromFloat(2.0f)},
        {"one step below max", idfInt(15, 5, 0, 20), true, 20},
        {"less than a step below max", idfInt(17, 5, 0, 20), true, 17},
        {"less than a step above min", idfInt(3, 5, 0, 20), false, 3},
        {"negative Int", idfInt(-3, 2, -5, 5), false, uint32_t(-5)},
        {"UInt up", unsignedTime, true, 65},
        {"UInt at min", [&] { InputDialogField f = unsignedTime; f.value = 5; return f; }(), false, 5},
        {"snap with step 0", noGrid, true, 7},
        {"heading", heading, true, 0},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.name);
        // A step past the range is refused, not clamped: 17 + 5 = 22 leaves 17, not the max of 20.
        EXPECT_EQ(idfStepped(row.field, row.up), row.expected);
    }
}

TEST(InputDialogFieldTest, TextsComeFromTheFormatAnOptionOrTheNumberWithItsUnit)
{
    InputDialogField length = idfFloat(4.3f, 0.5f, 0, 10);
    length.unit = "m";
    EXPECT_EQ(length.Text(true), "4.3 m");
    EXPECT_EQ(length.Text(false), "4.3");
    length.precision = 0;
    length.value = InputDialogField::FromFloat(45.0f);
    length.unit = "ft";
    EXPECT_EQ(length.Text(true), "45 ft");

    InputDialogField level = idfInt(-12, 1, -40, 0);
    level.unit = "dB";
    EXPECT_EQ(level.Text(true), "-12 dB");
    level.kind = InputDialogField::UIntKind();
    // Above 2147483647, so reading the word as signed would print a negative number.
    level.value = 3000000000u;
    EXPECT_EQ(level.Text(false), "3000000000");

    InputDialogField choice = idfInt(1, 1, 0, 2);
    choice.options = {{"Floor", 0}, {"Seated", 1}, {"Standing", 2}};
    // The unit is set to show that an option's name is printed without it.
    choice.unit = "x";
    EXPECT_EQ(choice.Text(true), "Seated");
    choice.value = 9;
    EXPECT_EQ(choice.Text(false), "9") << "a value no option names";

    // The options are still in place here, so this also shows that the format is asked before
    // them.
    choice.format = [](InputDialogField field) { return "#" + std::to_string(field.value); };
    EXPECT_EQ(choice.Text(true), "#9") << "the format's text, no unit";

    InputDialogField heading;
    heading.kind = InputDialogField::Heading;
    heading.unit = "m";
    EXPECT_EQ(heading.Text(false), "");
}

} // namespace
