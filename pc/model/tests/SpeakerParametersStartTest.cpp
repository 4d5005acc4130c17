#include "model/tests/SpeakerFixture.h"

#include "definitions/AcousticData.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// A DMV-line product of the test's own parameter definition, with a crossover
// segment written in capitals, a segment no header names and no air-loss segment.
const char* const shoutedDefinition =
    "<r><Device>"
    "<Segment name='device'><Param name='active_xover' default='0' min='0' max='2'/>"
    "<Param name='active_voicing' default='4' min='0' max='9'/>"
    "<Param name='cardioid_idx' default='4' min='0' max='9'/></Segment>"
    "<Segment name='XOVER'><Param name='speaker_xover_freq' format='float' default='100' min='40' max='500'/>"
    "</Segment>"
    "<Segment name='extra'><Param name='eq_enable' format='bool' default='0'/></Segment>"
    "</Device></r>";

class SpeakerParametersStart : public SpeakerFixture
{
protected:
    static void addProduct(const char* ident, std::initializer_list<OperatingMode> modes, bool subwoofer,
                           const char* definition = nullptr)
    {
        SpeakerProducts::add(QLatin1String(ident), modes, subwoofer, true);
        if (!definition)
            return;
        ZokDefinitionFile product = *DefinitionLibrary::instance()->findByIdent(QLatin1String(ident));
        product.networkData = std::make_unique<NetworkData>();
        product.networkData->loudspeakerParameters.read(QLatin1String(definition));
        DefinitionLibrary::instance()->addDefinition(product);
    }

    static QStringList sectionNames(const Speaker& speaker)
    {
        QStringList names;
        for (const SpeakerParameters::Group& group : speaker.parameters()->groups())
            names << QStringLiteral("%1:%2:%3").arg(group.name).arg(group.index).arg(group.entries.size());
        return names;
    }
};

TEST_F(SpeakerParametersStart, SectionsFollowTheDefinitionsGroupsInAnyCase)
{
    addProduct("DMW15", {SpeakerProducts::mode("W0", {{"switch", {SpeakerProducts::option("Std")}}})}, false,
               shoutedDefinition);
    auto item = looseItem("DMW15");
    const Speaker& speaker = *item->speaker();
    EXPECT_EQ(sectionNames(speaker), (QStringList{"device:2:3", "XOVER:3:1", "extra:4:0"}));
    EXPECT_NE(entryNamed(speaker, "ePID_XOVER_SPEAKER_XOVER_FREQ"), nullptr);
    EXPECT_EQ(entryNamed(speaker, "ePID_AIRLOSS_EQ_ENABLE"), nullptr);
    EXPECT_EQ(entryNamed(speaker, "ePID_AIRLOSS_EQ_FREQ"), nullptr);
    // Not a subwoofer: the crossover is written, voicing and cardioid index stay as defined.
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_XOVER"), 0);
    EXPECT_FALSE(entryNamed(speaker, "ePID_DEVICE_ACTIVE_XOVER")->unset);
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_VOICING"), 4);
    EXPECT_TRUE(entryNamed(speaker, "ePID_DEVICE_ACTIVE_VOICING")->unset);
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_CARDIOID_IDX"), 4);
}

TEST_F(SpeakerParametersStart, ALineArrayModelTakesItsProfileOnlyFromModesThatPlayAsOneBox)
{
    using P = SpeakerProducts;
    // The first mode's throws start at two boxes: its default profile is passed over.
    addProduct("DMQ320L",
               {P::mode("Q0", {{"profile", {P::option("Pa", 1, 0, 0, true)}}, {"throw", {P::option("Ta", 11, 2, 4)}}}),
                P::mode("Q1", {{"profile", {P::option("Pb", 2, 0, 0, true)}}, {"throw", {P::option("Tb", 12, 1, -1)}}})},
               false);
    auto item = looseItem("DMQ320L");
    EXPECT_EQ(item->speaker()->settingText("profile"), "Pb");
    EXPECT_EQ(item->speaker()->operatingMode(), "Q1");
    EXPECT_TRUE(item->speaker()->parameters()->localValue(SpeakerParameters::throwEnabledName).toBool());

    // No mode has a "throw" group: nothing is chosen, throw selection is on all the same.
    auto bare = looseItem("DMV330L");
    EXPECT_TRUE(bare->speaker()->settingText("profile").isEmpty());
    EXPECT_TRUE(bare->speaker()->parameters()->localValue(SpeakerParameters::throwEnabledName).toBool());
}

TEST_F(SpeakerParametersStart, OtherModelsTakeTheFirstModeWithADefaultProfile)
{
    using P = SpeakerProducts;
    addProduct("DMW20", {P::mode("W0", {{"profile", {P::option("A", 1)}}}),
                         P::mode("W1", {{"profile", {P::option("B", 2, 0, 0, true)}}}),
                         P::mode("W2", {{"profile", {P::option("C", 3, 0, 0, true)}}})},
               false);
    auto item = looseItem("DMW20");
    EXPECT_EQ(item->speaker()->settingText("profile"), "B");
    EXPECT_FALSE(item->speaker()->parameters()->localValue(SpeakerParameters::throwEnabledName).isValid());
}

TEST_F(SpeakerParametersStart, ASubwooferStartsFrontFacingAtVoicingZeroWithItsOwnCrossover)
{
    using P = SpeakerProducts;
    // "Front" names voicing 3, which the start overrides.
    addProduct("DMVS21", {P::mode("S0", {{"switch", {P::option("Std")}}, {"cardioid", {P::option("Rear", 1), P::option("Front", 3)}}})},
               true);
    auto item = looseItem("DMVS21");
    // Run on a speaker whose mode is chosen: a new speaker picks its first mode's
    // options after the start, which would hide what the start sets.
    ASSERT_TRUE(item->speaker()->parameters()->initialise());
    const Speaker& speaker = *item->speaker();
    EXPECT_EQ(speaker.settingText("cardioid"), "Front");
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_VOICING"), 0);
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_CARDIOID_IDX"), 0);
    EXPECT_EQ(parameterValue(speaker, "ePID_DEVICE_ACTIVE_XOVER"), 2);
}

TEST_F(SpeakerParametersStart, ASetOutsideASpeakerIsLeftAlone)
{
    SpeakerParameters set(nullptr);
    EXPECT_FALSE(set.initialise());
    EXPECT_TRUE(set.groups().empty());
}

} // namespace
} // namespace zok::testing
