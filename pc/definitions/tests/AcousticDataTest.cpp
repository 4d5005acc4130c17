/*
 * Checks how AcousticData reads its XML, picks a meter refresh rate and copies its limits. Each
 * test feeds small inline documents through readAcoustic, so the root element's name varies freely
 * and only the children matter.
 */
#include "definitions/AcousticData.h"
#include "definitions/tests/DefinitionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::elementOf;

// A failed read is recorded by EXPECT_TRUE but does not stop the test, so later checks then run on
// whatever was read.
AcousticData readAcoustic(const QString& xml)
{
    QDomDocument document;
    AcousticData acoustic;
    EXPECT_TRUE(acoustic.read(elementOf(document, xml)));
    return acoustic;
}

// The input is untidy on purpose: an upper-case tag, a unit after a number, and a leading space
// with trailing letters around 12.
TEST(AcousticData, FieldsReadFromTheirElements)
{
    const AcousticData acoustic = readAcoustic(
        "<acoustic_data><TYPE>subwoofer</TYPE><steerable>True</steerable><spl_1m>128.5 dB</spl_1m>"
        "<normal_coverage><positive_horizontal>0.5</positive_horizontal><negative_vertical>-0.25</negative_vertical>"
        "</normal_coverage><array_assistant><max_mains> 12abc</max_mains><power_per_box>2.5</power_per_box>"
        "</array_assistant><xover><filter name='variable' type='HPF' enable='yes' freq='80.5' slope='slope_24'"
        " response='butterworth'/></xover></acoustic_data>");
    EXPECT_EQ(acoustic.type, AcousticType::Subwoofer);
    EXPECT_TRUE(acoustic.steerable);
    EXPECT_DOUBLE_EQ(acoustic.spl_1m, 128.5);
    EXPECT_DOUBLE_EQ(acoustic.positive_horizontal, 0.5);
    EXPECT_DOUBLE_EQ(acoustic.negative_vertical, -0.25);
    // ASSERT ends the test here, as the next lines would dereference a null pointer.
    ASSERT_NE(acoustic.arrayAssistantLimits, nullptr);
    EXPECT_EQ(acoustic.arrayAssistantLimits->max_mains, 12);
    EXPECT_DOUBLE_EQ(acoustic.arrayAssistantLimits->power_per_box, 2.5);
    ASSERT_EQ(acoustic.xoverFilters.size(), 1);
    const XoverFilter& filter = acoustic.xoverFilters[0];
    EXPECT_TRUE(filter.enable);
    EXPECT_FALSE(filter.hpfoutenable);
    EXPECT_FLOAT_EQ(filter.freq, 80.5f);
    EXPECT_EQ(filter.slope, "slope_24");
    // Without an index attribute the flag stays false, which is what makes xoverFilterFor match by
    // name.
    EXPECT_FALSE(filter.hasXoverIndex);
}

// Values of type are case-sensitive, so "Subwoofer" gives None. An element_processing without the
// attribute counts as on, and ' Yes' passes despite its space and capital.
TEST(AcousticData, TypeAndElementProcessingTexts)
{
    EXPECT_EQ(readAcoustic("<a><type>Subwoofer</type></a>").type, AcousticType::None);
    EXPECT_EQ(readAcoustic("<a><type>amplifier</type></a>").type, AcousticType::Amplifier);
    EXPECT_TRUE(readAcoustic("<a><element_processing/></a>").element_processing);
    EXPECT_FALSE(readAcoustic("<a><element_processing enabled='no'/></a>").element_processing);
    EXPECT_TRUE(readAcoustic("<a><element_processing enabled=' Yes'/></a>").element_processing);
}

TEST(AcousticData, RefreshRateOfTheNewestEntryNotNewerThanTheFirmware)
{
    const AcousticData acoustic = readAcoustic("<a><meter_refresh><refresh rate='250'/>"
                                               "<refresh firmware='1.2.0' rate='100'/></meter_refresh></a>");
    // The entry without a firmware serves versions older than 1.2.0.
    EXPECT_EQ(acoustic.meterRefreshRate("1.1.0"), 250);
    EXPECT_EQ(acoustic.meterRefreshRate("1.2.0"), 100);
    EXPECT_EQ(acoustic.meterRefreshRate("1.3.0"), 100);
    EXPECT_EQ(AcousticData().meterRefreshRate("1.0"), 500);

    const AcousticData ordered = readAcoustic("<a><meter_refresh><refresh firmware='1.0' rate='10'/>"
                                              "<refresh firmware='2.0' rate='20'/><refresh firmware='1.5' rate='15'/>"
                                              "<refresh firmware='3.0'/></meter_refresh></a>");
    // Entries are out of order: 1.5 comes after 2.0, yet 2.0 is the newest not above 2.5. For 0.5
    // no entry qualifies, which gives the default of 500.
    EXPECT_EQ(ordered.meterRefreshRate("2.5"), 20);
    EXPECT_EQ(ordered.meterRefreshRate("0.5"), 500);
}

TEST(AcousticData, CopiesOwnTheirLimits)
{
    AcousticData source = readAcoustic("<a><array_assistant><max_fills>3</max_fills></array_assistant></a>");
    AcousticData copy(source);
    // Changing the source after the copy shows that the limits are not shared.
    source.arrayAssistantLimits->max_fills = 9;
    EXPECT_EQ(copy.arrayAssistantLimits->max_fills, 3);
    // Assigning from an object without limits must clear the old ones.
    copy = AcousticData();
    EXPECT_EQ(copy.arrayAssistantLimits, nullptr);
}

} // namespace
