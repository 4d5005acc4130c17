/*
 * Feeds short XML texts to the parameter readers and checks what arrives in a TestParameterMap.
 * readPlainParams finds a parameter by element and attribute names, while readStructuredParams
 * mainly goes by filter address, built from kind, band index, value code and, for shelves, a
 * subtype. Each test fills a map with just the parameters it needs, often with start values unlike
 * those in the XML, so that a value left alone can be told from one that was written. Where even
 * rewriting the same value would be wrong, the map's count of sets is checked too.
 */
#include "assistant/services/CrossoverType.h"
#include "core/tests/SettingsFixture.h"
#include "devices/processor/ProcessorParamsXml.h"
#include "devices/processor/tests/TestParameterMap.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using eq_data::FilterT;

// Returns null when the text is not well-formed XML.
std::unique_ptr<juce::XmlElement> parsed(const char* text)
{
    return juce::parseXML(juce::String::fromUTF8(text));
}

// Also expects the reader to report success, which therefore holds even for input from which no
// value is taken. A failed ASSERT leaves only this helper, and the calling test carries on.
void readStructured(TestParameterMap& map, const char* text)
{
    const auto element = parsed(text);
    ASSERT_TRUE(element);
    EXPECT_TRUE(readStructuredParams(element.get(), map));
}

TEST(ProcessorParamsRead, PlainElementsSetTheParameterOfTheirNameOrOfNameAndAttribute)
{
    TestParameterMap map;
    // An attribute other than val is joined to the name with a colon, so min of the gain element
    // lands in "gain:min". Its max has no parameter here and is passed over.
    map.addFloat("Level", 1.0f);
    map.addFloat("gain:min", 0.0f);
    map.addBool("Standby", false);
    map.addText("Label");
    // The parameter holds the position in this list and not the number beside the text: Auto
    // carries 7 but is expected to read as 1.
    map.addEnum("Mode", {{"Off", 0}, {"Auto", 7}});
    map.addInt("ampli/0/main_gain/steps", 0);
    map.addFloat("ampli/0/main_gain/gain:max", 0.0f);
    map.addInt("Untouched", 42);

    // Colons in an element name stand for slashes in the parameter name, and each value child adds
    // its own name: ampli:0:main_gain with steps gives "ampli/0/main_gain/steps", and the max
    // attribute of gain gives "ampli/0/main_gain/gain:max".
    const auto element = parsed(R"(<device>
        <Level val="-3.5"/><gain min="-12" max="4"/><Standby val="1"/><Label val="Stage left"/>
        <Mode val="Auto"/><Untouched val="not a number at all" other="1"/>
        <ampli:0:main_gain><value name="steps" val="12"/><value name="gain" max="6.5" min="1"/></ampli:0:main_gain>
    </device>)");
    ASSERT_TRUE(element);
    EXPECT_TRUE(readPlainParams(element.get(), map));
    EXPECT_FLOAT_EQ(map.byName("Level")->value().toFloat(), -3.5f);
    EXPECT_FLOAT_EQ(map.byName("gain:min")->value().toFloat(), -12.0f);
    EXPECT_TRUE(map.byName("Standby")->value().toBool());
    EXPECT_EQ(map.byName("Label")->value().toString(), "Stage left");
    EXPECT_EQ(map.byName("Mode")->value().toInt(), 1);
    EXPECT_EQ(map.byName("ampli/0/main_gain/steps")->value().toInt(), 12);
    EXPECT_FLOAT_EQ(map.byName("ampli/0/main_gain/gain:max")->value().toFloat(), 6.5f);
    // A number that is not one reads as 0.
    EXPECT_EQ(map.byName("Untouched")->value().toInt(), 0);
    // Without an element the reader returns false.
    EXPECT_FALSE(readPlainParams(nullptr, map));
}

TEST(ProcessorParamsRead, AnEnumerationTakesOnlyATextItKnows)
{
    TestParameterMap map;
    // Starts at position 1, so falling back to the first entry would be noticed.
    map.addEnum("Mode", {{"Off", 0}, {"Auto", 7}}, 1);
    const auto element = parsed(R"(<device><Mode val="Sometimes"/></device>)");
    readPlainParams(element.get(), map);
    EXPECT_EQ(map.byName("Mode")->value().toInt(), 1);
    // The parameter was not set at all, not even to the value it already had.
    EXPECT_EQ(map.sets, 0);
}

TEST(ProcessorParamsRead, PeqValuesMissingReadAsZero)
{
    TestParameterMap map;
    // The start values are not 0, so a zero below must have been written by the reader. A peq
    // element overwrites the frequency even though it names none, and "bad" gives a Q of 0.
    map.addFloat("Freq", 1000.0f).setFilterAddress(address(eq_data::PEQ, 1, FrequencyCode));
    map.addFloat("Gain", 3.0f).setFilterAddress(address(eq_data::PEQ, 1, GainCode));
    map.addFloat("Q", 4.0f).setFilterAddress(address(eq_data::PEQ, 1, QCode));
    map.addBool("Enable", false).setFilterAddress(address(eq_data::PEQ, 1, EnableCode));
    readStructured(map, R"(<input><peq index="1" gain="-2" q="bad" enable="1"/></input>)");
    EXPECT_FLOAT_EQ(map.byName("Freq")->value().toFloat(), 0.0f);
    EXPECT_FLOAT_EQ(map.byName("Gain")->value().toFloat(), -2.0f);
    EXPECT_FLOAT_EQ(map.byName("Q")->value().toFloat(), 0.0f);
    EXPECT_TRUE(map.byName("Enable")->value().toBool());
}

TEST(ProcessorParamsRead, BandIndexesBeyondTheBandsAreSkipped)
{
    // 16385 would wrap onto band 1 in a filter key.
    TestParameterMap map(ProcessorFamily::Quembra, 100000);
    // Both parameters sit on band 1, the band that 16385 would be mistaken for, since 16385 -
    // 16384 = 1.
    map.addFloat("Freq", 1000.0f).setFilterAddress(address(eq_data::PEQ, 1, FrequencyCode));
    map.addFloat("HpfFreq", 50.0f).setFilterAddress(address(eq_data::HPF, 1, FrequencyCode));
    // Besides the wrapping index this tries a negative one and one too large for a 32-bit integer.
    readStructured(map, R"(<input><peq index="16385" freq="20"/><peq index="-1" freq="20"/>
        <hpf index="16385" freq="90"/><hsf index="99999999999" freq="90"/></input>)");
    EXPECT_FLOAT_EQ(map.byName("Freq")->value().toFloat(), 1000.0f);
    EXPECT_FLOAT_EQ(map.byName("HpfFreq")->value().toFloat(), 50.0f);
    EXPECT_EQ(map.sets, 0);
}

TEST(ProcessorParamsRead, ShelfTypesPickTheShelfOrdinal)
{
    // A type the tag does not know falls back to a fixed ordinal: "something" gives 3 for hsf.
    // "fir" has an ordinal of its own only for hsf; for lsf it ends at 2, like "ord1".
    const struct
    {
        const char* tag;
        const char* shelfType;
        uint32_t ordinal;
    } cases[] = {
        {"hsf", "var", 5}, {"hsf", "fir", 4}, {"hsf", "ord2", 1}, {"hsf", "something", 3},
        {"lsf", "var", 6}, {"lsf", "ord2", 0}, {"lsf", "ord1", 2}, {"lsf", "fir", 2},
    };
    for (const auto& entry : cases) {
        uint8_t kind = 0;
        uint8_t subtype = 0;
        // Turns the expected ordinal into the kind and subtype under which the parameters are
        // registered. If the reader chose another shelf, its values would miss these addresses and
        // the checks below would fail.
        ASSERT_TRUE(FilterT::shelfKey(entry.ordinal, &kind, &subtype));
        TestParameterMap map;
        map.addFloat("Freq").setFilterAddress(address(kind, 0, FrequencyCode, subtype));
        map.addFloat("Slope").setFilterAddress(address(kind, 0, SlopeCode, subtype));
        map.addBool("Enable").setFilterAddress(address(kind, 0, EnableCode, subtype));
        // Gives both slope and q to show which one counts, and an enable of 2 to show that a
        // switch is on for more than just 1.
        const QString text = QStringLiteral(R"(<input><%1 index="0" shelf_type="%2" freq="120" slope="9" q="6"
            enable="2"/></input>)")
                                 .arg(entry.tag, entry.shelfType);
        readStructured(map, text.toUtf8().constData());
        // Checks the table itself: the ordinal of an hsf row must lead to a high shelf and that of
        // an lsf row to a low shelf.
        const bool sameSide = kind == (QLatin1String(entry.tag) == QLatin1String("hsf") ? eq_data::HSF : eq_data::LSF);
        ASSERT_TRUE(sameSide);
        EXPECT_FLOAT_EQ(map.byName("Freq")->value().toFloat(), 120.0f) << entry.tag << entry.shelfType;
        // "q" wins over "slope".
        EXPECT_FLOAT_EQ(map.byName("Slope")->value().toFloat(), 6.0f) << entry.tag << entry.shelfType;
        EXPECT_TRUE(map.byName("Enable")->value().toBool());
    }
}

TEST(ProcessorParamsRead, PassFiltersTakeTheSubtypeTheirEnumerationHolds)
{
    TestParameterMap map(ProcessorFamily::Tovra);
    // Unlike a peq element, a pass filter without a freq leaves the frequency as it was, so 80
    // survives the first read.
    map.addFloat("Freq", 80.0f).setFilterAddress(address(eq_data::HPF, 0, FrequencyCode));
    map.addEnum("Shape", {{"BW 12", Butterworth12}, {"LR 24", LinkwitzRiley24}})
        .setFilterAddress(address(eq_data::HPF, 0, FilterSubtypeCode));
    readStructured(map, R"(<input><hpf index="0" subtype="LinkwitzRiley24"/></input>)");
    EXPECT_FLOAT_EQ(map.byName("Freq")->value().toFloat(), 80.0f);
    EXPECT_EQ(map.byName("Shape")->value().toInt(), 1);
    // Bessel36 is not in the enumeration, so Shape keeps position 1, while the frequency from the
    // same element is still taken.
    readStructured(map, R"(<input><hpf index="0" freq="95" subtype="Bessel36"/></input>)");
    EXPECT_FLOAT_EQ(map.byName("Freq")->value().toFloat(), 95.0f);
    EXPECT_EQ(map.byName("Shape")->value().toInt(), 1);
}

// Every order of every row of the pass filters is written for a Quembra band and
// read back as the order that gives the same subtype, with the type of its family.
TEST(ProcessorParamsRead, QuembraPassFiltersComeBackWithTheirSlope)
{
    // The code is the position of the device type in typeItems below. High-pass types have odd
    // codes and low-pass types even ones, which the expected code further down relies on.
    const struct
    {
        const char* deviceType;
        int code;
        PassFamily family;
    } rows[] = {
        {"buhpf", 3, PassFamily::Butterworth}, {"bulpf", 4, PassFamily::Butterworth},
        {"lrhpf", 5, PassFamily::LinkwitzRiley}, {"lrlpf", 6, PassFamily::LinkwitzRiley},
        {"behpf", 7, PassFamily::Bessel}, {"belpf", 8, PassFamily::Bessel},
    };
    // The order of these names sets the codes: peq is 0, hsf 1, lsf 2, and the pass filters run
    // from buhpf at 3 to belpf at 8.
    QVector<DeviceEnum::Entry> typeItems;
    for (const char* name : {"peq", "hsf", "lsf", "buhpf", "bulpf", "lrhpf", "lrlpf", "behpf", "belpf"})
        typeItems.append({name, typeItems.size()});
    // Position i stands for a slope of 6 * (i + 1) dB, from 6 at position 0 to 48 at position 7.
    QVector<DeviceEnum::Entry> orderItems;
    for (int i = 0; i < 8; ++i)
        orderItems.append({QString::number(6 * (i + 1)), i});

    for (const auto& row : rows) {
        for (int order = 0; order < 8; ++order) {
            TestParameterMap written;
            auto& type = written.addEnum("type", typeItems, uint32_t(row.code));
            type.setFilterAddress(address(eq_data::PEQ, 0, FilterTypeCode));
            type.quembra = std::make_unique<QuembraParameter>(nullptr, nullptr);
            auto& slope = written.addEnum("order", orderItems, uint32_t(order));
            slope.setFilterAddress(address(eq_data::PEQ, 0, FilterOrderCode));
            slope.quembra = std::make_unique<QuembraParameter>(nullptr, nullptr);
            juce::XmlElement channel("input");
            auto iterator = written.createIterator();
            writeStructuredParams(channel, *iterator);

            // A fresh map, so nothing the writer used can carry over into the result.
            TestParameterMap read;
            read.addEnum("type", typeItems).setFilterAddress(address(eq_data::PEQ, 0, FilterTypeCode));
            read.addEnum("order", orderItems).setFilterAddress(address(eq_data::PEQ, 0, FilterOrderCode));
            ASSERT_TRUE(readStructuredParams(&channel, read));

            // Subtypes are compared and not positions, because more than one order may give the
            // same subtype and the reader may then return a different one of them.
            const int subtype = passSubtypeForOrder(row.family, order);
            const int readOrder = read.byName("order")->value().toInt();
            const QString where = QStringLiteral("%1 %2").arg(row.deviceType).arg(order);
            EXPECT_EQ(passSubtypeForOrder(row.family, readOrder), subtype) << where.toStdString();
            QString family;
            // The short code tells which family the subtype really belongs to. For lrhpf (5) at
            // order 0 it is "bu", and as 5 is odd, buhpf (3) is expected; belpf (8) at order 0
            // becomes bulpf (4).
            crossoverShortCode(subtype, &family, nullptr);
            // The 6 dB entry of every row is a Butterworth filter and reads back as one.
            const int expectedCode = family == QLatin1String("bu") ? (row.code % 2 ? 3 : 4) : row.code;
            EXPECT_EQ(read.byName("type")->value().toInt(), expectedCode) << where.toStdString();
        }
    }
}

TEST(ProcessorParamsRead, QuembraShelfOrderComesFromOrd)
{
    TestParameterMap map;
    map.addInt("type", 0, 0, 8).setFilterAddress(address(eq_data::PEQ, 0, FilterTypeCode));
    // Starts at 5 so that the change to 1 is visible. The order is counted from 0, so ord 2 is
    // held as 1.
    map.addInt("order", 5, 0, 8).setFilterAddress(address(eq_data::PEQ, 0, FilterOrderCode));
    readStructured(map, R"(<input><peq index="0" type="lsf" ord="2"/></input>)");
    EXPECT_EQ(map.byName("type")->value().toInt(), 2);
    EXPECT_EQ(map.byName("order")->value().toInt(), 1);
    // The type follows the element, but an ord of 7 does not become order 6: the parameter still
    // reads 1, as it did after the first element.
    readStructured(map, R"(<input><peq index="0" type="hsf" ord="7"/></input>)");
    EXPECT_EQ(map.byName("type")->value().toInt(), 1);
    EXPECT_EQ(map.byName("order")->value().toInt(), 1);
}

TEST(ProcessorParamsRead, HaverstrandChannelValuesAndInvertedSwitches)
{
    TestParameterMap map(ProcessorFamily::Haverstrand);
    map.addFloat("Delay").setFilterAddress(address(eq_data::Gain, 0, DelayCode));
    // An inverted switch holds the opposite of the enable in the XML, so this one is true while
    // the delay is off.
    auto& delayOn = map.addBool("DelayOn", true);
    delayOn.setFilterAddress(address(eq_data::Gain, 0, DelayEnableCode));
    delayOn.inverted = true;
    // The lower limit is -1 passed as an unsigned number, which is why the checks cast the value
    // back to int.
    map.addInt("Polarity", 1, uint32_t(-1), 1).setFilterAddress(address(eq_data::Gain, 0, PolarityCode));
    auto& bypass = map.addBool("PeqOn", false);
    bypass.setFilterAddress(address(eq_data::PEQ, 0, EnableCode));
    bypass.inverted = true;
    map.addEnum("PeqType", {{"Bell", 0}, {"Notch", 1}}).setFilterAddress(address(eq_data::PEQ, 0, FilterTypeCode));

    // The upper-case DELAY still finds its parameter, so letter case does not matter for this
    // element. Enable 0 turns the inverted peq switch to true.
    readStructured(map, R"(<eq><DELAY val="1.25"/><polarity val="1"/>
        <peq index="0" enable="0" type="Notch"/></eq>)");
    EXPECT_FLOAT_EQ(map.byName("Delay")->value().toFloat(), 1.25f);
    // Without an enable the switch keeps what its own element gave it.
    EXPECT_TRUE(map.byName("DelayOn")->value().toBool());
    // The polarity element is a flag and the parameter a sign: 1 is held as -1, and 0 in the
    // second read as 1.
    EXPECT_EQ(int(map.byName("Polarity")->value().toInt()), -1);
    EXPECT_TRUE(map.byName("PeqOn")->value().toBool());
    EXPECT_EQ(map.byName("PeqType")->value().toInt(), 1);
    // An enable that is on, which the inverted switch holds as off.
    readStructured(map, R"(<eq><delay val="2" enable="1"/><polarity val="0"/></eq>)");
    EXPECT_FALSE(map.byName("DelayOn")->value().toBool());
    EXPECT_EQ(int(map.byName("Polarity")->value().toInt()), 1);
}

// Needs the settings fixture because reading the limiter elements depends on an application
// setting.
class ProcessorParamsReadLimiters : public SettingsFixture
{
};

TEST_F(ProcessorParamsReadLimiters, InternalLimitersAreReadOnlyInInternalMode)
{
    TestParameterMap map(ProcessorFamily::Tovra);
    // All three start at 1, which none of the elements carries, so a skipped element can be
    // recognised by a value of 1.
    map.addFloat("VxLimiterXmaxRelease", 1.0f);
    map.addFloat("VxLimiterVxThreshold", 1.0f);
    map.addFloat("vxlimitervxLower", 1.0f);
    const char* text = R"(<output><VxLimiterXmaxRelease val="5"/><VxLimiterVxThreshold val="6"/>
        <vxlimitervxLower val="7"/></output>)";
    readStructured(map, text);
    EXPECT_FLOAT_EQ(map.byName("VxLimiterXmaxRelease")->value().toFloat(), 1.0f);
    EXPECT_FLOAT_EQ(map.byName("VxLimiterVxThreshold")->value().toFloat(), 1.0f);
    // Only the exact letter case marks a limiter element.
    EXPECT_FLOAT_EQ(map.byName("vxlimitervxLower")->value().toFloat(), 7.0f);
    // The same text goes into the same map again, so the setting is the only thing that can
    // explain the different result.
    settings->setValue("internal", true);
    readStructured(map, text);
    EXPECT_FLOAT_EQ(map.byName("VxLimiterXmaxRelease")->value().toFloat(), 5.0f);
    EXPECT_FLOAT_EQ(map.byName("VxLimiterVxThreshold")->value().toFloat(), 6.0f);
}

} // namespace
} // namespace zok::testing
