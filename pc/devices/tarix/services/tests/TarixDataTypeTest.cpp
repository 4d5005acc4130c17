/*
 * Checks the table behind the data type codes: name, class, storage kind, range and wire step.
 * Names are matched without regard to case, and a text or code the table does not know falls back
 * to Null, an empty name or zero instead of failing. The clamps and half steps tested here belong
 * to the encoding that the value conversion tests exercise.
 */
#include "devices/tarix/services/TarixDataType.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zok::tarix;

TEST(TarixDataType, NamesAreFoundWithoutRegardToCase)
{
    for (const char* name : {"dB", "DB", "db"})
        EXPECT_EQ(dataTypeFromName(QString::fromLatin1(name)), DataType::dB) << name;
    EXPECT_EQ(dataTypeFromName("int16"), DataType::Int16);
    EXPECT_EQ(dataTypeFromName("decibel"), DataType::Null);
    EXPECT_EQ(dataTypeFromName(""), DataType::Null);
    EXPECT_EQ(dataTypeName(DataType::kHz), "kHz");
    EXPECT_EQ(dataTypeName(DataType::Blob), "Blob");
    EXPECT_EQ(dataTypeName(-1), "");
    EXPECT_EQ(dataTypeName(64), "");
}

TEST(TarixDataType, UnassignedCodesHaveNoNameNoValueAndReadAsNull)
{
    // Both ends of these ranges are inclusive. A type that takes over one of these codes must be
    // taken out of its range here.
    for (const auto& [first, last] : {std::pair{15, 31}, {37, 47}, {51, 62}}) {
        for (int code = first; code <= last; ++code) {
            EXPECT_EQ(dataTypeFromWire(code), DataType::Null) << code;
            EXPECT_EQ(dataTypeName(code), "") << code;
            EXPECT_EQ(dataTypeClass(code), DataClass::NoValue) << code;
            EXPECT_EQ(dataTypeStorage(code), Storage::None) << code;
            EXPECT_EQ(dataTypeMaximum(code), 0.0) << code;
        }
    }
    // Only the six low bits are the code.
    EXPECT_EQ(dataTypeFromWire(0x40 | DataType::Celsius), DataType::Celsius);
    EXPECT_EQ(dataTypeFromWire(DataType::Blob), DataType::Blob);
}

TEST(TarixDataType, ClassesStorageAndRanges)
{
    EXPECT_EQ(dataTypeClass(DataType::Meters), DataClass::Logarithmic);
    EXPECT_EQ(dataTypeClass(DataType::Days), DataClass::Linear);
    EXPECT_EQ(dataTypeClass(DataType::Select), DataClass::Integer);
    EXPECT_EQ(dataTypeStorage(DataType::Bool), Storage::Bool);
    EXPECT_EQ(dataTypeStorage(DataType::Select), Storage::Int16);
    EXPECT_EQ(dataTypeStorage(DataType::Blob), Storage::Bytes);
    EXPECT_EQ(dataTypeStorage(DataType::Celsius), Storage::Float);
    EXPECT_DOUBLE_EQ(dataTypeMinimum(DataType::kHz), 6.5e-06);
    EXPECT_DOUBLE_EQ(dataTypeMaximum(DataType::Mins), 154080);
    EXPECT_DOUBLE_EQ(dataTypeMaximum(DataType::Celsius), 326);

    EXPECT_DOUBLE_EQ(clampToType(DataType::dB, 200.0), 163.8);
    // A logarithmic type cannot represent zero, so zero is raised to the smallest positive value.
    EXPECT_DOUBLE_EQ(clampToType(DataType::Watts, 0.0), 6.5e-09);
    EXPECT_DOUBLE_EQ(clampToType(DataType::Volts, -5.5), -5.5);
    // NaN compares false with both limits, so a plain comparison would let it through; it has to
    // end at the minimum.
    EXPECT_DOUBLE_EQ(clampToType(DataType::dB, std::nan("")), -163.8);
    EXPECT_EQ(clampInt16ToType(DataType::Bool, 7), 1);
    // Celsius is stored as a float, so the 16-bit clamp has no range for it and gives 0.
    EXPECT_EQ(clampInt16ToType(DataType::Celsius, -3), 0);
    EXPECT_EQ(clampInt16ToType(DataType::Int16, -32768), -32768);
}

TEST(TarixDataType, HalfStepOfTheWireEncoding)
{
    // The wire holds 200 steps per dB, so a step is 0.005 and half of it 0.0025.
    EXPECT_FLOAT_EQ(float(halfStep(DataType::dB, false)), 0.0025f);
    // With 4000 steps per decade, half a step is a factor of 10^(1/8000), or 0.000288 of the
    // value.
    EXPECT_NEAR(halfStep(DataType::kHz, true), 0.000288, 0.0000005);
    EXPECT_DOUBLE_EQ(halfStep(DataType::Volts, false), 0.5);
    EXPECT_EQ(halfStep(DataType::Int16, false), 0.0);
    EXPECT_EQ(halfStep(DataType::Bool, true), 0.0);
    EXPECT_EQ(halfStep(DataType::Blob, false), 0.0);
}

} // namespace
