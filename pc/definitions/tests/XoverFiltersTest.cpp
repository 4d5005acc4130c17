#include "assistant/services/EQData.h"
#include "definitions/AcousticData.h"
#include "definitions/XoverFilters.h"
#include "definitions/ZokDefinitionFile.h"
#include "definitions/tests/PackageFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;

ZokDefinitionFile definitionWith(const QString& acousticContent)
{
    ZokDefinitionFile definition;
    EXPECT_TRUE(definition.readDefinitionXml(zok::testing::definitionXml(
        "<ident>X</ident>" + QString(zok::testing::boxGeometry()) + "<acoustic_data>" + acousticContent
        + "</acoustic_data>")));
    return definition;
}

TEST(XoverFilterFor, FilterOfTheChoiceByNameOrIndex)
{
    ZokDefinitionFile definition = definitionWith(
        "<xover><filter name='VaRiAbLe' type='lpf' enable='true' freq='120' slope='slope_18' response='bessel'/>"
        "<filter name='dmv' type='notch'/></xover>");
    XoverFilterSetting setting;
    ASSERT_TRUE(xoverFilterFor(&definition, 1, setting));
    EXPECT_EQ(setting.kind, 2);
    EXPECT_TRUE(setting.enable);
    EXPECT_FLOAT_EQ(setting.frequency, 120.0f);
    EXPECT_EQ(setting.shape, 18);

    setting = XoverFilterSetting();
    setting.frequency = 7.0f;
    EXPECT_FALSE(xoverFilterFor(&definition, 2, setting));
    EXPECT_FLOAT_EQ(setting.frequency, 7.0f);

    // A load-time index outranks the name.
    definition.acousticData->xoverFilters[0].hasXoverIndex = true;
    definition.acousticData->xoverFilters[0].xoverIndex = 0;
    ASSERT_TRUE(xoverFilterFor(&definition, 0, setting));
    EXPECT_FLOAT_EQ(setting.frequency, 120.0f);
    EXPECT_FALSE(xoverFilterFor(&definition, 1, setting));
}

// A response the crossover types do not list leaves the shape the caller had.
TEST(XoverFilterFor, AnUnlistedResponseKeepsTheShape)
{
    ZokDefinitionFile definition = definitionWith(
        "<xover><filter name='variable' type='hpf' enable='true' freq='90' slope='slope_24' response='chebyshev'/>"
        "</xover>");
    XoverFilterSetting setting;
    setting.shape = 7;
    ASSERT_TRUE(xoverFilterFor(&definition, 1, setting));
    EXPECT_FLOAT_EQ(setting.frequency, 90.0f);
    EXPECT_EQ(setting.shape, 7);
}

TEST(XoverFilterFor, WithoutAFilterTheProductDefaultIsGiven)
{
    const ZokDefinitionFile subwoofer = definitionWith("<type>subwoofer</type>");
    for (int index = 0; index <= 3; ++index) {
        XoverFilterSetting setting;
        EXPECT_FALSE(xoverFilterFor(&subwoofer, index, setting));
        EXPECT_EQ(setting.kind, 2);
        EXPECT_EQ(setting.enable, index == 1) << index;
        EXPECT_FLOAT_EQ(setting.frequency, 50.0f);
        EXPECT_EQ(setting.shape, 3);
    }
    XoverFilterSetting setting;
    EXPECT_FALSE(xoverFilterFor(nullptr, 1, setting));
    EXPECT_EQ(setting.kind, 3);
}

TEST(XoverTypeIndices, NumbersMapToTheDeviceEnumerations)
{
    LoudspeakerParameterFile parameters;
    bool enabled = true;
    int slope = 9;
    int response = 9;
    ASSERT_TRUE(xoverTypeIndices(parameters, 0, enabled, slope, response));
    EXPECT_FALSE(enabled);
    EXPECT_EQ(slope, 0);
    EXPECT_EQ(response, 0);

    slope = response = 9;
    EXPECT_FALSE(xoverTypeIndices(parameters, 3, enabled, slope, response));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(slope, 9);
    EXPECT_TRUE(parameters.enums.isEmpty());
    EXPECT_FALSE(xoverTypeIndices(parameters, 20, enabled, slope, response));

    parameters.enums["slope"].values = {{"slope_24", 4}, {"slope_18", 3}};
    parameters.enums["response"].values = {{"butterworth", 0}, {"bessel", 1}, {"linkwitz_riley", 2}};
    ASSERT_TRUE(xoverTypeIndices(parameters, 18, enabled, slope, response));
    EXPECT_EQ(slope, 3);
    EXPECT_EQ(response, 1);
    EXPECT_FALSE(xoverTypeIndices(parameters, 2, enabled, slope, response));

    QString name;
    ASSERT_TRUE(enumValueName(parameters, "response", 2, name));
    EXPECT_EQ(name, "linkwitz_riley");
    EXPECT_FALSE(enumValueName(parameters, "response", 7, name));
    EXPECT_FALSE(enumValueName(parameters, "absent", 0, name));
}

TEST(ApplyXoverFilterSetting, SetsTheFirstBandOfTheKindWithCrossoverRanges)
{
    EXPECT_FALSE(applyXoverFilterSetting(XoverFilterSetting(), nullptr));

    EQData data(10, true, true);
    XoverFilterSetting setting;
    setting.kind = 2;
    setting.enable = false;
    setting.frequency = 120.0f;
    setting.shape = 15;
    ASSERT_TRUE(applyXoverFilterSetting(setting, &data));
    eq_data::FilterT key;
    ASSERT_TRUE(data.findFilterKey(eq_data::FilterT(2, 0, 0), 0, &key));
    const BandValues* band = data.bandForFilter(key);
    ASSERT_NE(band, nullptr);
    EXPECT_FALSE(band->enabled.toBool());
    EXPECT_FLOAT_EQ(band->freq.toFloat(), 120.0f);
    EXPECT_FLOAT_EQ(band->freq.maximumAsFloat(), 250.0f);
    EXPECT_FLOAT_EQ(band->freq.defaultAsFloat(), 120.0f);
    EXPECT_EQ(band->subtype.toInt(), 15);
    EXPECT_EQ(band->subtype.maximum().toInt(), 19);
    EXPECT_EQ(band->subtype.defaultValue().toInt(), 15);
    EXPECT_TRUE(band->thruHack);
    EXPECT_TRUE(band->thruActive);

    EQData withoutFilters(10, false, false);
    EXPECT_TRUE(applyXoverFilterSetting(setting, &withoutFilters));
}

} // namespace
