#include "core/tests/SettingsFixture.h"
#include "devices/processor/ProcessorParamsXml.h"
#include "devices/processor/tests/TestParameterMap.h"
#include "testing/QtTextPrinters.h"

#include <juce_core/juce_core.h>

#include <QStringList>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using eq_data::FilterT;

QString attributes(const juce::XmlElement& element)
{
    QStringList parts;
    for (int i = 0; i < element.getNumAttributes(); ++i)
        parts << QString::fromUtf8(
            (element.getAttributeName(i) + "=" + element.getAttributeValue(i)).toRawUTF8());
    return parts.join(QLatin1Char(' '));
}

// Each child as its tag and attributes.
QStringList children(const juce::XmlElement& element)
{
    QStringList lines;
    for (const auto* child : element.getChildIterator())
        lines << QString::fromUtf8(child->getTagName().toRawUTF8()) + QLatin1Char(' ') + attributes(*child);
    return lines;
}

QStringList structured(TestParameterMap& map, bool publicForm = false)
{
    juce::XmlElement parent("output");
    auto parameters = map.createIterator();
    if (publicForm)
        writeStructuredParamsPublic(parent, *parameters);
    else
        writeStructuredParams(parent, *parameters);
    return children(parent);
}

TEST(ProcessorParamsWrite, BandsAreWrittenOnceEachInTheOrderOfTheirFirstParameter)
{
    TestParameterMap map;
    for (int band = 0; band < 3; ++band) {
        map.addFloat(QStringLiteral("Freq%1").arg(band), 100.0f * (band + 1))
            .setFilterAddress(address(eq_data::PEQ, band, FrequencyCode));
        map.addFloat(QStringLiteral("Gain%1").arg(band), -1.5f).setFilterAddress(address(eq_data::PEQ, band, GainCode));
        map.addFloat(QStringLiteral("Q%1").arg(band), 2.0f).setFilterAddress(address(eq_data::PEQ, band, QCode));
        map.addBool(QStringLiteral("Enable%1").arg(band), band != 1)
            .setFilterAddress(address(eq_data::PEQ, band, EnableCode));
    }
    map.addFloat("Level", 3.0f);
    EXPECT_EQ(structured(map), (QStringList{"peq index=0 freq=100 gain=-1.5 q=2 enable=1",
                                            "peq index=1 freq=200 gain=-1.5 q=2 enable=0",
                                            "peq index=2 freq=300 gain=-1.5 q=2 enable=1", "Level val=3.0"}));
}

TEST(ProcessorParamsWrite, OneDelayElementCarriesValueAndEnableInEitherOrder)
{
    for (const bool enableFirst : {false, true}) {
        TestParameterMap map;
        const auto addValue = [&] {
            map.addFloat("Delay", 2.5f).setFilterAddress(address(eq_data::Gain, 0, DelayCode));
        };
        const auto addEnable = [&] {
            map.addBool("DelayOn", true).setFilterAddress(address(eq_data::Gain, 0, DelayEnableCode));
        };
        if (enableFirst) {
            addEnable();
            addValue();
        } else {
            addValue();
            addEnable();
        }
        map.addBool("Mute", true).setFilterAddress(address(eq_data::Gain, 0, MuteCode));
        const QString delay = enableFirst ? "delay enable=1 val=2.5" : "delay val=2.5 enable=1";
        EXPECT_EQ(structured(map), (QStringList{delay, "mute val=1"})) << enableFirst;
    }
    TestParameterMap onlyEnable;
    onlyEnable.addBool("DelayOn", false).setFilterAddress(address(eq_data::Gain, 0, DelayEnableCode));
    EXPECT_EQ(structured(onlyEnable), (QStringList{"delay enable=0"}));
}

TEST(ProcessorParamsWrite, HiddenReadOnlyAndUnstoredParametersAreNeverWritten)
{
    TestParameterMap map;
    for (const char* name : {"PeqHide", "peqhide", "PEQHIDE"}) {
        map.addBool(name, true);
        map.addBool(QStringLiteral("Band") + name, true).setFilterAddress(address(eq_data::PEQ, 0, GainCode));
    }
    map.addFloat("Meter").setAccess(ProcParamI::Readable);
    map.addFloat("Scratch").setPersistent(false);
    map.addFloat("HiddenLabel", 1.0f);

    EXPECT_EQ(structured(map), (QStringList{"HiddenLabel val=1.0"}));
    EXPECT_EQ(structured(map, true), (QStringList{"HiddenLabel val=1.0"}));
    for (const char* name : {"PeqHide", "Meter", "Scratch"})
        EXPECT_FALSE(isWrittenToProject(*map.byName(name))) << name;
}

TEST(ProcessorParamsWrite, ShelvesNameTheirShelfTypeByOrdinal)
{
    const char* expected[] = {"ord2", "ord2", "ord1", "ord1", "fir", "var", "var", nullptr, nullptr};
    for (uint32_t ordinal = 0; ordinal < 9; ++ordinal) {
        uint8_t kind = 0;
        uint8_t subtype = 0;
        ASSERT_TRUE(FilterT::shelfKey(ordinal, &kind, &subtype));
        TestParameterMap map;
        map.addFloat("Gain", 1.0f).setFilterAddress(address(kind, 0, GainCode, subtype));
        const QString tag = kind == eq_data::LSF ? "lsf" : "hsf";
        const QString shelf = expected[ordinal] ? QStringLiteral(" shelf_type=%1").arg(expected[ordinal]) : "";
        EXPECT_EQ(structured(map), (QStringList{tag + " index=0" + shelf + " gain=1"})) << ordinal;
    }
}

TEST(ProcessorParamsWrite, FilterTypeAttributesFollowTheDeviceTypeAndOrder)
{
    const struct
    {
        const char* type;
        int order;
        const char* expected;
    } cases[] = {
        {"lrhpf", 3, "type=hpf subtype=LinkwitzRiley24"},
        {"buhpf", 1, "type=hpf subtype=Butterworth12"},
        {"bulpf", 0, "type=lpf subtype=Butterworth6"},
        {"belpf", 9, "type=lpf subtype=Bessel48"},
        {"belpf", -1, "type=lpf subtype=Bessel48"},
        {"lrlpf", 2, "type=lpf subtype=LinkwitzRiley12"},
        {"hsf", 0, "ord=1 type=hsf"},
        {"lsf", 2, "ord=2 type=lsf"},
        {"notch", 4, "type=notch"},
    };
    for (const auto& entry : cases) {
        juce::XmlElement band("peq");
        setFilterTypeAttributes(entry.type, band, entry.order);
        EXPECT_EQ(attributes(band), entry.expected) << entry.type << " " << entry.order;
    }
}

TEST(ProcessorParamsWrite, FamilyFormsOfPolarityAndFilterType)
{
    TestParameterMap map;
    auto& polarity = map.addInt("Polarity", uint32_t(-1), uint32_t(-1), 1u);
    polarity.setFilterAddress(address(eq_data::Gain, 0, PolarityCode));
    polarity.haverstrand = haverstrandMarker();
    // Items are subtype codes: 15 LinkwitzRiley24, 3 Butterworth24.
    map.addEnum("HpfType", {{"LR 24", 15}, {"BW 24", 3}}, 0)
        .setFilterAddress(address(eq_data::HPF, 0, FilterTypeCode));
    map.addEnum("HpfSubtype", {{"LR 24", 15}, {"BW 24", 3}}, 1)
        .setFilterAddress(address(eq_data::HPF, 0, FilterSubtypeCode));
    auto& quembraType = map.addEnum("PeqType", {{"peq", 0}, {"hsf", 1}, {"lsf", 2}, {"buhpf", 3}, {"bulpf", 4}}, 3);
    quembraType.setFilterAddress(address(eq_data::PEQ, 0, FilterTypeCode));
    quembraType.quembra = std::make_unique<QuembraParameter>(nullptr, nullptr);
    auto& order = map.addEnum("PeqOrder", {{"6", 0}, {"12", 1}, {"18", 2}}, 2);
    order.setFilterAddress(address(eq_data::PEQ, 0, FilterOrderCode));
    order.quembra = std::make_unique<QuembraParameter>(nullptr, nullptr);

    EXPECT_EQ(structured(map), (QStringList{"polarity val=1", "hpf index=0 type=LinkwitzRiley24 subtype=Butterworth24",
                                            "peq index=0 type=hpf subtype=Butterworth18"}));
}

class ProcessorParamsWritePublic : public SettingsFixture
{
};

TEST_F(ProcessorParamsWritePublic, InternalLimitersAreWrittenOnlyInInternalMode)
{
    TestParameterMap map;
    map.addFloat("OutVxLimiterVxThreshold", 4.0f);
    map.addFloat("OutVxLimiterXmaxRelease", 5.0f);
    map.addFloat("OutGain", 6.0f);
    // An addressed limiter parameter is part of its band.
    map.addFloat("vxlimitervxBand", 7.0f).setFilterAddress(address(eq_data::Gain, 0, GainCode));

    EXPECT_EQ(structured(map, true), (QStringList{"OutGain val=6.0", "gain val=7"}));
    EXPECT_EQ(structured(map).size(), 4);
    settings->setValue("internal", true);
    EXPECT_EQ(structured(map, true), (QStringList{"OutVxLimiterVxThreshold val=4.0", "OutVxLimiterXmaxRelease val=5.0",
                                                  "OutGain val=6.0", "gain val=7"}));
}

} // namespace
} // namespace zok::testing
