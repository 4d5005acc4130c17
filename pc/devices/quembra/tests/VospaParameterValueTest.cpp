/*
 * Checks how a parameter value keeps its elements as raw bytes shaped by a definition: type,
 * count, limits and default. Values arrive by two paths with different rules. The setters clamp to
 * the limits and report a local change, while reading from the device stores the bytes as they
 * come and reports a device change. On both paths a notification is due only when the stored bytes
 * really differ, which the counting subclass makes visible.
 */
#include "devices/quembra/VospaParameterValue.h"

#include "definitions/QuembraPDFParam.h"
#include "devices/quembra/vospa/VospaByteReader.h"
#include "devices/quembra/vospa/VospaByteWriter.h"
#include "devices/quembra/vospa/VospaChecksum.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

// The limits and the default go in through their signed members; tests that need unsigned or float
// limits set those afterwards.
QuembraPDFParam definition(int type, int len, qint32 min, qint32 max, qint32 def, const QString& text = QString())
{
    QuembraPDFParam param;
    param.type = type;
    param.len = len;
    param.lowerLimit.asSigned = min;
    param.upperLimit.asSigned = max;
    param.defaultValue.asSigned = def;
    param.defaultText = text;
    return param;
}

// Counts the notifications the parameter model turns into sends and notices.
class CountingValue : public VospaParameterValue
{
public:
    using VospaParameterValue::VospaParameterValue;
    int local = 0;
    int fromDevice = 0;

protected:
    void changedLocally() override { ++local; }
    void changedFromDevice() override { ++fromDevice; }
};

TEST(VospaParameterValue, TypeFlagsAndDefaults)
{
    // The flags add up from the element size in the low digit (1, 2 or 4), 0x10 for signed, 0x20
    // for unsigned, 0x40 for text, 0x80 for float and 0x100 for more than one element: three U16
    // give 0x100 + 0x20 + 2 = 0x122. A count of 0 or below keeps the type but holds no bytes. 2^30
    // elements of 4 bytes would need 2^32 bytes, and such a value loses its type too.
    const struct {
        int type;
        int len;
        quint32 flags;
        int bytes;
    } cases[] = {
        {QuembraPDFParam::C8, 1, 0x41, 1},    {QuembraPDFParam::C8, 8, 0x141, 8},  {QuembraPDFParam::U8, 1, 0x21, 1},
        {QuembraPDFParam::I8, 2, 0x111, 2},   {QuembraPDFParam::U16, 3, 0x122, 6}, {QuembraPDFParam::I16, 1, 0x12, 2},
        {QuembraPDFParam::U32, 2, 0x124, 8},  {QuembraPDFParam::I32, 0, 0x14, 0},  {QuembraPDFParam::Float, 4, 0x184, 16},
        {0, 3, 0, 0},                         {QuembraPDFParam::U8, -1, 0x21, 0},
        {QuembraPDFParam::U32, 16383, 0x124, 65532}, {QuembraPDFParam::U32, 1 << 30, 0, 0},
    };
    for (const auto& c : cases) {
        const QuembraPDFParam param = definition(c.type, c.len, 0, 1000, 7);
        const VospaParameterValue value(&param);
        EXPECT_EQ(value.typeFlags(), c.flags) << c.type << " " << c.len;
        EXPECT_EQ(value.bytes().size(), c.bytes) << c.type << " " << c.len;
    }

    const QuembraPDFParam u16 = definition(QuembraPDFParam::U16, 3, 0, 1000, 500);
    const VospaParameterValue value(&u16);
    // 500 is 0x01F4, stored with the low byte first in each of the three elements.
    EXPECT_EQ(value.bytes(), QByteArray::fromHex("f401f401f401"));
    EXPECT_EQ(value.uintAt(2), 500u);
    // An index outside 0 to 2 reads as 0.
    EXPECT_EQ(value.uintAt(3), 0u);
    EXPECT_EQ(value.uintAt(-1), 0u);
    EXPECT_EQ(value.checksum(vospa::crcStart), vospa::crc32Raw(vospa::crcStart, value.bytes()));

    // The byte 0x01 is below the lower limit of 32 and ends the text; zeros fill the rest.
    const QuembraPDFParam text = definition(QuembraPDFParam::C8, 6, 32, 126, 32, "Ab\x01zzzz");
    EXPECT_EQ(VospaParameterValue(&text).bytes(), QByteArray("Ab\0\0\0\0", 6));
    // One of the 4 bytes is kept for the closing zero, so three characters remain.
    const QuembraPDFParam longText = definition(QuembraPDFParam::C8, 4, 32, 126, 32, "Speaker");
    EXPECT_EQ(VospaParameterValue(&longText).toString(), "Spe");
}

TEST(VospaParameterValue, SettersClampAndReportOnlyRealChanges)
{
    const QuembraPDFParam i8 = definition(QuembraPDFParam::I8, 1, -10, 10, 0);
    CountingValue value(&i8);
    // -20 is clamped to -10, which is stored as the byte 0xF6.
    value.setInt(0, -20);
    EXPECT_EQ(value.bytes(), QByteArray("\xF6", 1));
    EXPECT_EQ(value.local, 1);
    // The same negative value again writes nothing to the amplifier.
    value.setInt(0, -10);
    value.setElement(0, 0xF6);
    EXPECT_EQ(value.local, 1);
    value.setInt(0, 99);
    EXPECT_EQ(value.uintAt(0), 10u);
    // Index 1 and index -1 do not exist here: nothing is written or reported, and the count stays
    // at 2.
    value.setInt(1, 3);
    value.setElement(-1, 3);
    EXPECT_EQ(value.local, 2);

    const QuembraPDFParam u32 = definition(QuembraPDFParam::U32, 1, 5, 0, 0);
    QuembraPDFParam wide = u32;
    // Taken as a signed number this limit would be negative and lie below 5; the checks that
    // follow hold only if limits and values are compared as unsigned.
    wide.upperLimit.asUnsigned = 0xF0000000u;
    CountingValue unsignedValue(&wide);
    unsignedValue.setUInt(0, 0xFFFFFFFFu);
    EXPECT_EQ(unsignedValue.uintAt(0), 0xF0000000u);
    unsignedValue.setUInt(0, 1);
    EXPECT_EQ(unsignedValue.uintAt(0), 5u);

    QuembraPDFParam floatParam = definition(QuembraPDFParam::Float, 2, 0, 0, 0);
    floatParam.lowerLimit.asFloat = -1.5f;
    floatParam.upperLimit.asFloat = 2.5f;
    floatParam.defaultValue.asFloat = 0.25f;
    CountingValue floats(&floatParam);
    EXPECT_FLOAT_EQ(floats.floatAt(1), 0.25f);
    floats.setFloat(0, -3.0f);
    floats.setFloat(1, 9.0f);
    EXPECT_FLOAT_EQ(floats.floatAt(0), -1.5f);
    EXPECT_FLOAT_EQ(floats.floatAt(1), 2.5f);
    // One report for each of the two elements that changed.
    EXPECT_EQ(floats.local, 2);
}

TEST(VospaParameterValue, TextsStopAtLowBytesAndAreCutToFit)
{
    const QuembraPDFParam param = definition(QuembraPDFParam::C8, 8, 32, 126, 32);
    CountingValue value(&param);
    // The tab, 0x09, is below 32 and ends the text, so "CD" is dropped.
    value.setText("AB\tCD");
    EXPECT_EQ(value.bytes(), QByteArray("AB\0\0\0\0\0\0", 8));
    EXPECT_EQ(value.local, 1);
    value.setText("AB");
    EXPECT_EQ(value.local, 1);
    value.setText("ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(value.toString(), "ABCDEFG");
    // A shorter text changes only by the byte after it.
    value.setText("ABCDEF");
    EXPECT_EQ(value.toString(), "ABCDEF");
    // One each for "AB", the cut long text and "ABCDEF"; the repeated "AB" added none.
    EXPECT_EQ(value.local, 3);
    // Compared as signed bytes, 0x7F is above the range and 0xE9 below it.
    value.setText(QString::fromLatin1("A\x7F\xE9Z"));
    // 0x7F is 127, above 126, and becomes a space; 0xE9 is -23 and ends the text before the Z.
    EXPECT_EQ(value.bytes(), QByteArray("A \0\0\0\0\0\0", 8));

    const QuembraPDFParam number = definition(QuembraPDFParam::U8, 8, 0, 255, 0);
    CountingValue notText(&number);
    notText.setText("AB");
    EXPECT_EQ(notText.local, 0);
    EXPECT_EQ(notText.bytes(), QByteArray(8, '\0'));
}

TEST(VospaParameterValue, ElementsTravelInTheCursorsByteOrder)
{
    // As an unsigned limit -1 is 0xFFFFFFFF, so the whole range is allowed.
    const QuembraPDFParam u32 = definition(QuembraPDFParam::U32, 1, 0, -1, 0);
    const QByteArray wire = QByteArray::fromHex("12345678");
    for (const auto& [order, expected] :
         {std::pair{VospaByteOrder::BigEndian, 0x12345678u}, std::pair{VospaByteOrder::LittleEndian, 0x78563412u}}) {
        CountingValue value(&u32);
        bool valid = true;
        VospaByteReader reader(wire, order, valid);
        value.readFrom(reader);
        EXPECT_EQ(value.uintAt(0), expected);
        EXPECT_TRUE(valid);
        EXPECT_EQ(value.fromDevice, 1);
        QByteArray written;
        VospaByteWriter writer(written, order);
        // Written in the order it was read in, the value must give the same bytes again.
        value.writeTo(writer);
        EXPECT_EQ(written, wire);
    }

    const QuembraPDFParam i16 = definition(QuembraPDFParam::I16, 3, -100, 100, 0);
    CountingValue shortRead(&i16);
    const QByteArray three = QByteArray::fromHex("0102ff");
    bool valid = true;
    VospaByteReader reader(three, VospaByteOrder::LittleEndian, valid);
    shortRead.readFrom(reader);
    EXPECT_FALSE(valid);
    // Only three of the six bytes arrive: the second element gets ff and a zero, the third only
    // zeros. The first one is 0x0201 = 513, far above the limit of 100, and is kept, as reading
    // does not clamp.
    EXPECT_EQ(shortRead.bytes(), QByteArray::fromHex("0102ff0000 00"));
    // One notice for the whole read, not one for each element.
    EXPECT_EQ(shortRead.fromDevice, 1);

    // The same bytes again change nothing; a string byte above 0x7F is kept but flagged.
    valid = true;
    VospaByteReader again(three, VospaByteOrder::LittleEndian, valid);
    shortRead.readFrom(again);
    EXPECT_EQ(shortRead.fromDevice, 1);
    const QuembraPDFParam text = definition(QuembraPDFParam::C8, 3, 32, 126, 32);
    CountingValue name(&text);
    valid = true;
    const QByteArray latin = QByteArray::fromHex("41e942");
    VospaByteReader textReader(latin, VospaByteOrder::LittleEndian, valid);
    name.readFrom(textReader);
    EXPECT_FALSE(valid);
    EXPECT_EQ(name.bytes(), latin);
}

} // namespace
