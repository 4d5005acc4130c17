/*
 * Checks how a parameter value moves between its 16-bit wire field, a TaVal and a QVariant. The
 * expected numbers follow from the class of the data type: 200 steps per dB, 4000 steps per decade
 * for logarithmic types, and the plain integer for integer types. Decoding and encoding are tested
 * apart because they are not inverse for every class. The last cases check the rules TaVal itself
 * applies when it is made from a number.
 */
#include "devices/tarix/services/TovraParameterXML.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zok::TaVal;
using zok::TovraParameterXML;
using zok::tarix::DataType;

struct Decoding
{
    int type;
    quint16 field;
    double number;
};

TEST(TarixValueConversion, DecodingByClass)
{
    // 0xFB50 is -1200 as a signed field, and -1200 / 200 = -6 dB. For Watts, 12000 / 4000 = 3 and
    // 10^3 = 1000. A Ratio field of 0 is 10^0 = 1, not 0.
    const Decoding cases[] = {
        {DataType::dB, 0xFB50, -6.0},
        {DataType::dB, 32760, 163.8},
        {DataType::Watts, 12000, 1000.0},
        {DataType::Ratio, 4000, 10.0},
        {DataType::Ratio, 0, 1.0},
        // Class 2 decodes the raw scale, unsigned for Celsius only.
        {DataType::Celsius, 0xC350, 50000.0},
        {DataType::Volts, 0xC350, -15536.0},
        {DataType::Amps, 9000, 9000.0},
        {DataType::Int16, 0xFFFF, -1.0},
        {DataType::Select, 3, 3.0},
        {DataType::Bool, 2, 1.0},
        {DataType::Bool, 0, 0.0},
    };
    for (const Decoding& c : cases) {
        const TaVal value = TovraParameterXML::decodeValue(c.type, c.field);
        EXPECT_EQ(value.type(), c.type) << c.type << " " << c.field;
        // The tolerance is relative, so an expected 0 has to be met exactly.
        EXPECT_NEAR(value.toNumber(), c.number, std::fabs(c.number) * 1e-6) << c.type << " " << c.field;
    }
    // 20 is an unassigned code and 70 does not fit in six bits; like Null and Blob they have no
    // field value to decode.
    for (int type : {int(DataType::Null), int(DataType::Blob), 20, 70})
        EXPECT_TRUE(TovraParameterXML::decodeValue(type, 0x1234).isEmpty()) << type;
}

struct Encoding
{
    TaVal value;
    qint16 field;
};

TEST(TarixValueConversion, EncodingClampsScalesAndRounds)
{
    // Clamping comes before scaling. Watts 0 is raised to 6.5e-09, whose logarithm of about -8.187
    // times 4000 gives -32748. Celsius 326 times 200 is 65200, which fits the field only as
    // unsigned. Volts take 163 steps per unit: -200 gives -32600. For kHz, 1e10 would need 40000
    // steps, more than a signed field holds.
    const Encoding cases[] = {
        {TaVal::fromNumber(DataType::dB, -6.0), -1200},
        {TaVal::fromNumber(DataType::dB, 200.0), 32760},
        {TaVal::fromNumber(DataType::dB, -0.0625), -13}, // -12.5, half away from zero
        {TaVal::fromNumber(DataType::Watts, 1000.0), 12000},
        {TaVal::fromNumber(DataType::Watts, 0.0), -32748},
        {TaVal::fromNumber(DataType::Celsius, 45.0), 9000},
        {TaVal::fromNumber(DataType::Celsius, 326.0), qint16(quint16(65200))},
        {TaVal::fromNumber(DataType::Volts, -200.0), -32600},
        {TaVal::fromInt16(DataType::Int16, -7), -7},
        {TaVal::fromBool(true), 1},
        {TaVal(QByteArray("abc")), 0},
        {TaVal(), 0},
        // Beyond what the field holds, a frequency saturates instead of wrapping round.
        {TaVal::fromNumber(DataType::kHz, 1e10), 32767},
    };
    // The field is compared as signed, so the expected Celsius value above is written with the
    // same wrap.
    for (const Encoding& c : cases)
        EXPECT_EQ(qint16(TovraParameterXML::encodeValue(c.value)), c.field) << c.value.type() << " "
                                                                            << c.value.toNumber();
    // The two directions differ for class 2: encoding takes physical units.
    EXPECT_EQ(TovraParameterXML::decodeValue(DataType::Celsius, 9000).toFloat(), 9000.0f);
}

TEST(TarixValueConversion, VariantsByStorageKind)
{
    const QVariant gain = TovraParameterXML::variantFromRaw(DataType::dB, 0xFB50);
    EXPECT_EQ(gain.userType(), QMetaType::Float);
    EXPECT_FLOAT_EQ(gain.toFloat(), -6.0f);
    EXPECT_EQ(TovraParameterXML::variantFromRaw(DataType::Int16, 0xFFFE).userType(), QMetaType::Int);
    EXPECT_EQ(TovraParameterXML::variantFromRaw(DataType::Bool, 1), QVariant(true));
    EXPECT_FALSE(TovraParameterXML::variantFromRaw(DataType::Blob, 1).isValid());

    EXPECT_EQ(TovraParameterXML::rawFromVariant(DataType::dB, QVariant(-6.0)), quint16(0xFB50));
    // An integer type keeps the low 16 bits and does not saturate: 70000 becomes 4464.
    EXPECT_EQ(TovraParameterXML::rawFromVariant(DataType::Select, QVariant(70000)), quint16(70000 & 0xFFFF));
    EXPECT_EQ(TovraParameterXML::rawFromVariant(DataType::Bool, QVariant(true)), 1);
    EXPECT_EQ(TovraParameterXML::rawFromVariant(DataType::Blob, QVariant(QByteArray("x"))), 0);

    const TaVal blob = TovraParameterXML::valueFromVariant(DataType::Blob, QVariant(QByteArray("\x01\x02", 2)));
    EXPECT_EQ(blob.type(), DataType::Blob);
    EXPECT_EQ(TovraParameterXML::valueToVariant(blob), QVariant(QByteArray("\x01\x02", 2)));
    // A blob does not fit in a 16-bit field, so its raw value is 0, the same as for an empty
    // value.
    EXPECT_EQ(TovraParameterXML::rawFromValue(blob), 0);
    EXPECT_EQ(TovraParameterXML::rawFromValue(TaVal()), 0);
    EXPECT_EQ(TovraParameterXML::rawFromValue(TaVal::fromNumber(DataType::dB, -6.0)), quint16(0xFB50));

    // 65535 has the bit pattern of -1 in 16 bits, and it comes back as -1, not as the number put
    // in.
    const TaVal select = TovraParameterXML::valueFromVariant(DataType::Select, QVariant(65535));
    EXPECT_EQ(select.toInt16(), -1);
    EXPECT_EQ(TovraParameterXML::valueToVariant(select), QVariant(-1));
    EXPECT_EQ(TovraParameterXML::valueToVariant(TaVal::fromBool(true)), QVariant(true));
    EXPECT_EQ(TovraParameterXML::valueToVariant(TovraParameterXML::valueFromVariant(DataType::mS, QVariant(2.5))),
              QVariant(2.5f));
}

TEST(TarixValueConversion, BandwidthAndQAreInverse)
{
    // With Q = sqrt(2^N) / (2^N - 1), a bandwidth of N = 1 octave gives 1.4142.
    EXPECT_NEAR(TovraParameterXML::qFromBandwidth(1.0f), 1.4142f, 1e-4f);
    EXPECT_NEAR(TovraParameterXML::bandwidthFromQ(1.4142f), 1.0f, 1e-4f);
    EXPECT_NEAR(TovraParameterXML::bandwidthFromQ(TovraParameterXML::qFromBandwidth(0.3f)), 0.3f, 1e-5f);
}

TEST(TaVal, HoldsItsTypesStorageKind)
{
    EXPECT_TRUE(TaVal().isEmpty());
    EXPECT_EQ(TaVal(QByteArray("ab")).bytes(), QByteArray("ab"));
    EXPECT_TRUE(TaVal::fromNumber(DataType::dB, 1.0).bytes().isEmpty());
    // Making an integer value cuts the fraction off, unlike the encoding of a float type, which
    // rounds.
    EXPECT_EQ(TaVal::fromNumber(DataType::Int16, 3.7).toInt16(), 3);
    EXPECT_EQ(TaVal::fromNumber(DataType::Int16, 1e9).toInt16(), 32767);
    // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(TaVal::fromNumber(DataType::Select, std::nan("")).toInt16(), 0);
    // The number is tested against zero before any cut to an integer, which would turn 0.5 into
    // false.
    EXPECT_TRUE(TaVal::fromNumber(DataType::Bool, 0.5).toBool());
    EXPECT_EQ(TaVal::fromNumber(DataType::dB, 0.1).toFloat(), 0.1f);
    EXPECT_EQ(TaVal::fromNumber(DataType::dB, 0.5), TaVal::fromNumber(DataType::dB, 0.5));
    // The type is part of equality, even where the numbers match.
    EXPECT_NE(TaVal::fromNumber(DataType::dB, 0.5), TaVal::fromNumber(DataType::mS, 0.5));
}

} // namespace
