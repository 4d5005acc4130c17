#include "core/TextFunctions.h"

#include <QByteArray>
#include <QDataStream>
#include <QPointF>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(TextFunctions, Ipv4ToStringWritesTheMostSignificantByteFirst)
{
    EXPECT_EQ(ipv4ToString(0x7f000001u), "127.0.0.1");
    EXPECT_EQ(ipv4ToString(0xffffffffu), "255.255.255.255");
    EXPECT_EQ(ipv4ToString(0u), "0.0.0.0");
    EXPECT_EQ(ipv4ToString(static_cast<qint32>(0xc0a8010a)), "192.168.1.10");
    EXPECT_EQ(ipv4ToString(-1), "255.255.255.255");
    EXPECT_EQ(ipv4ToString(192, 168, 256 + 1, -1), "192.168.1.255");
}

TEST(TextFunctions, HexDigitsOfEitherCaseAndNothingElse)
{
    const struct {
        char c;
        int value;
    } cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15}, {'g', -1}, {'G', -1},
                 {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {' ', -1}, {'\0', -1}, {'\xe9', -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(hexDigitValue(c.c), c.value) << int(c.c);
        EXPECT_EQ(hexDigitValueOr(c.c, 99), c.value < 0 ? 99 : c.value) << int(c.c);
    }
    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(hexDigitValue(hexDigitChar(v)), v);
        EXPECT_FALSE(hexDigitChar(v) >= 'A' && hexDigitChar(v) <= 'F');
    }
    EXPECT_EQ(hexDigitChar(-1), '0');
    EXPECT_EQ(hexDigitChar(16), '0');
}

TEST(TextFunctions, TextToBoolReadsIntegersByValueAndOtherwiseOnlyTrue)
{
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {"TRUE", true}, {"true", true}, {"tRuE", true}, {"2", true}, {"-1", true}, {"+7", true},
        {" 1 ", true}, {"99999999999999999999999", true}, {"0", false}, {"00", false}, {"-0", false},
        {"000000000000000000000000", false}, {"yes", false}, {"false", false}, {"", false}, {"1.0", false},
        {"0x1", false}, {"+", false}, {"true1", false}, {"1 2", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textToBool(c.text), c.value) << c.text;
}

TEST(TextFunctions, ReplaceCharsAppliesThePairsInTurn)
{
    const struct {
        QString text, from, to, result;
    } cases[] = {
        {"a-b_c", "-_", "  ", "a b c"},
        {"abc", "ab", "bc", "ccc"},
        {"Abca", "a", "x", "Abcx"},
        {"abc", "abc", "x", "xbc"},
        {"abc", "", "xyz", "abc"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replaceChars(c.text, c.from, c.to), c.result) << c.text.toStdString();
}

TEST(TextFunctions, VariantTextIsTheBase64OfTheDataStreamEncoding)
{
    QByteArray expected;
    QDataStream stream(&expected, QIODevice::WriteOnly);
    stream << QVariant(QPointF(100, 200));
    EXPECT_EQ(variantToString(QPointF(100, 200)), QString::fromLatin1(expected.toBase64()));
}

TEST(TextFunctions, VariantTextRoundTrips)
{
    QVariantMap map;
    map["zoom"] = 1.25;
    map["name"] = QString::fromUtf8("Bühne");
    const QVariant values[] = {
        QVariant(42),
        QVariant(-0.1),
        QVariant(true),
        QVariant(QString::fromUtf8("Grüße \U0001D11E")),
        QVariant(QByteArray("a\0b", 3)),
        QVariant(QPointF(-1.5, 1e9)),
        QVariant(QStringList{"a", "", "c"}),
        QVariant(QColor(10, 20, 30, 40)),
        QVariant(map),
        QVariant(QString()),
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.typeName());
        const QVariant back = variantFromString(variantToString(v));
        EXPECT_EQ(back.userType(), v.userType());
        EXPECT_EQ(back, v);
    }
    EXPECT_FALSE(variantFromString(variantToString(QVariant())).isValid());
}

TEST(TextFunctions, UndecodableVariantTextGivesAnInvalidVariant)
{
    // Streams that claim far more data than they hold.
    const auto forged = [](QMetaType::Type type, quint32 count) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << quint32(type) << quint8(0) << count << quint32(0x00410042);
        return QString::fromLatin1(bytes.toBase64());
    };

    const QString texts[] = {
        "",
        "!!!!",
        "AAAA*AAK",
        QString::fromUtf8("AAAACgA\u00e9"),
        "QUJD",
        QString::fromLatin1(QByteArray("\xff\xff\xff\xff\x00", 5).toBase64()),
        forged(QMetaType::QString, 0x7ffffff0),
        forged(QMetaType::QByteArray, 0xfffffff0),
        forged(QMetaType::QVariantList, 0x7fffffff),
        forged(QMetaType::QStringList, 0x7fffffff),
        forged(QMetaType::QVariantMap, 0x7fffffff),
        variantToString(QString("truncated")).left(12),
    };
    for (const auto& text : texts)
        EXPECT_FALSE(variantFromString(text).isValid()) << text.toStdString();
}

TEST(TextFunctions, EqualsLatin1ReadsTheStandardStringUpToItsFirstNul)
{
    EXPECT_TRUE(equalsLatin1("Gr\xfc\xdf" "e", QString::fromUtf8("Grüße")));
    EXPECT_FALSE(equalsLatin1("Gr\xc3\xbc\xc3\x9f" "e", QString::fromUtf8("Grüße")));
    EXPECT_TRUE(equalsLatin1(std::string("abc\0def", 7), "abc"));
    EXPECT_FALSE(equalsLatin1(std::string("abc\0def", 7), QString::fromLatin1("abc\0def", 7)));
    EXPECT_FALSE(equalsLatin1("abc", "abd"));
    EXPECT_FALSE(equalsLatin1("abc", "ABC"));
    EXPECT_TRUE(equalsLatin1("", QString()));
}

TEST(TextFunctions, ToJuceStringKeepsEveryCharacter)
{
    const QString texts[] = {QString(), "plain", QString::fromUtf8("Grüße \u2713 \U0001D11E end")};
    for (const auto& text : texts) {
        const juce::String converted = toJuceString(text);
        EXPECT_EQ(QByteArray(converted.toRawUTF8()), text.toUtf8());
        EXPECT_EQ(converted.length(), text.toUcs4().size());
    }
}

TEST(TextFunctions, ColorToRgbStringWritesTheRgbBytes)
{
    EXPECT_EQ(colorToRgbString(QColor(255, 128, 0)), "rgb(255,128,0)");
    EXPECT_EQ(colorToRgbString(QColor(1, 2, 3, 4)), "rgb(1,2,3)");
    EXPECT_EQ(colorToRgbString(QColor::fromHsv(240, 255, 255)), "rgb(0,0,255)");
    EXPECT_EQ(colorToRgbString(QColor::fromRgbF(1.0, 0.5, 0.0)), "rgb(255,128,0)");
}

} // namespace
