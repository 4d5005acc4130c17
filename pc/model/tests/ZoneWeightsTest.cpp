/*
 * Checks how zones turn their limits into points in the venue and into weights for the sources of
 * a steerable array, and how the equalizer signals changes. The weight tests build a column of
 * boxes at a known spacing, set one zone's limits, call updateModuleWeights() and compare the
 * zone's map with sources sorted from the bottom. Others place the array in a Model, whose floor
 * and updating state affect the result. Limits and frequency must be set before the weights are
 * updated, since both decide which sources a zone takes.
 */
#include "model/tests/CoverageFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/EqualizerZone.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/ZoneEqualizer.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

class ZoneWeights : public CoverageFixture
{
protected:
    void SetUp() override
    {
        CoverageFixture::SetUp();
        // A steerable box that stacks 400 mm below the one above it.
        ZokDefinitionFile stacked = CoverageProducts::box("STACK", {}, false, 0.7, {CoverageProducts::hangMode("hang")});
        stacked.acousticData->steerable = true;
        ConnectionItem below;
        below.item = QStringLiteral("STACK");
        below.splay_index = 0;
        // ro and phi give the offset in polar form: 400 mm at -pi/2 is (0, -400), straight down.
        // The expected spans and reaches in the weight tests rest on this spacing.
        below.ro = 400.0;
        below.phi = -1.5707963267948966;
        // The entry is filed under the box's own name, so STACK can hang below STACK and a column
        // can grow to any length the tests ask for.
        stacked.connectionData->splays[below.item].push_back(below);
        DefinitionLibrary::instance()->addDefinition(stacked);
    }

    // A steerable column of the boxes, covering 0 to 30 m and heights 0 to 10 m.
    static ZoneEqualizer* column(LineArray& array, int boxes)
    {
        for (int i = 0; i < boxes; ++i)
            EXPECT_TRUE(array.addItemForProduct("STACK", -1, false, false));
        array.setCoverageFollowsFloors(false);
        array.setCoverageOverrideZ(true);
        array.setCoverageEnd(30000.0f, false);
        array.setCoverageStart(0.0f, false);
        array.setCoverageEndZ(10000.0f, false);
        array.setCoverageStartZ(0.0f, false);
        EXPECT_NE(array.zoneEqualizer(), nullptr);
        return array.zoneEqualizer();
    }

    // The list index, counted up from the array's lower end, of each item's source.
    static std::vector<LineArrayItem::AcousticSource> sourcesFromBelow(const LineArray& array)
    {
        std::vector<LineArrayItem::AcousticSource> all;
        for (const LineArrayItem* item : array.items())
            for (const auto& source : item->acousticSources())
                all.push_back(source);
        // Sorting by position puts the lowest source at index 0, so the tests need not know the
        // order in which the array lists its items.
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.position < b.position; });
        return all;
    }
};

TEST_F(ZoneWeights, WithoutVenueOrAudienceTheZoneLimitsAreItsPoints)
{
    LineArray bare;
    // This equalizer is built on the array by hand and is not the one the array hands out, so the
    // zone can be tested without any boxes.
    ZoneEqualizer loose(&bare);
    EqualizerZone& zone = *loose.zones()[0];
    zone.setEnd(8000.0f, false);
    zone.setStart(2000.0f, false);
    // With nothing to hit, the distance is the limit itself and the height is the zone's own, here
    // still 0.
    EXPECT_EQ(zone.startPoint(), (ZonePoint{2000.0, 0.0}));
    EXPECT_EQ(zone.endPoint(), (ZonePoint{8000.0, 0.0}));

    Model model;
    LineArray* array = addArray(model, {"STEER", "STEER"});
    ZoneEqualizer* zones = array->zoneEqualizer();
    ASSERT_NE(zones, nullptr);
    EqualizerZone& placed = *zones->zones()[1];
    placed.setOverrideZ(true);
    placed.setEnd(9000.0f, false);
    placed.setStart(3000.0f, false);
    EXPECT_EQ(placed.startPoint().distance, 3000.0);
    EXPECT_EQ(placed.endPoint().distance, 9000.0);
}

TEST_F(ZoneWeights, AZoneReachingTheFloorStartsAndEndsOnIt)
{
    Model model;
    // The floor runs from 1000 to 40000, so the zone limits of 5000 and 20000 both lie over it and
    // each point can land at height 0.
    addFloor(model, 1000.0f, 40000.0f, -20000.0f, 20000.0f);
    LineArray* array = addArray(model, {"STEER", "STEER", "STEER"});
    ZoneEqualizer* zones = array->zoneEqualizer();
    ASSERT_NE(zones, nullptr);
    EqualizerZone& zone = *zones->zones()[0];
    zone.setEnd(20000.0f, false);
    zone.setStart(5000.0f, false);
    // The points are worked out from the venue, so they are brought up to date after the limits
    // change and before they are read.
    zone.updateGeometry(true);
    EXPECT_NEAR(zone.startPoint().height, 0.0, 1e-3);
    EXPECT_NEAR(zone.endPoint().height, 0.0, 1e-3);
    EXPECT_NEAR(zone.startPoint().distance, 5000.0, 1.0);
    EXPECT_NEAR(zone.endPoint().distance, 20000.0, 1.0);
}

TEST_F(ZoneWeights, TenSourcesInAZoneFadeInAndOutOverTwoEach)
{
    LineArray array;
    ZoneEqualizer* zones = column(array, 10);
    EqualizerZone& zone = *zones->zones()[0];
    // Every source aims between the floor below it and the top of the far end.
    zone.setEnd(10000.0f, false);
    zone.setEndZ(10000.0f, false);
    zones->updateModuleWeights();
    const auto below = sourcesFromBelow(array);
    ASSERT_EQ(below.size(), 10u);
    // Ten boxes leave nine gaps of 400 mm, which makes 3600. This also confirms that the sorting
    // runs upwards.
    EXPECT_NEAR(below[9].position - below[0].position, 3600.0f, 1.0f);
    std::map<EqualizerZone::ModuleKey, float> expected;
    // A fifth of the ten sources, so two, fades at each end in steps of 1 / (2 + 1): the outermost
    // gets 1/3, the next 2/3. The six in the middle have no entry in the map.
    const float weights[] = {1.0f / 3.0f, 2.0f / 3.0f};
    for (int i = 0; i < 2; ++i) {
        expected[{below[size_t(i)].module, 0}] = weights[i];
        expected[{below[size_t(9 - i)].module, 0}] = weights[i];
    }
    // Comparing sizes first rules out extra entries, which the loop below would not notice.
    ASSERT_EQ(zone.moduleWeights().size(), expected.size());
    for (const auto& [key, weight] : expected)
        EXPECT_FLOAT_EQ(zone.moduleWeights().at(key), weight) << key.first;
}

TEST_F(ZoneWeights, AZoneNoSourceAimsIntoTakesTheNearestAndGrowsToItsWavelength)
{
    struct Case
    {
        float frequency;
        int reach;
    };
    // 1 kHz needs 1171.7 mm of 400 mm boxes: two more on each side of the nearest;
    // 20 kHz needs less than the first step, which is taken anyway.
    const Case cases[] = {{1000.0f, 2}, {20000.0f, 1}};
    for (const Case& c : cases) {
        LineArray array;
        ZoneEqualizer* zones = column(array, 10);
        const auto below = sourcesFromBelow(array);
        ASSERT_EQ(below.size(), 10u);
        // Just below the sixth source from the bottom, so that none aims into it.
        const double height = below[5].height;
        EqualizerZone& zone = *zones->zones()[2];
        zone.setOverrideZ(true);
        zone.setEnd(10000.0f, false);
        // Start and end at the same distance leave the zone no depth, just a 50 mm strip of
        // height.
        zone.setStart(10000.0f, false);
        zone.setEndZ(float(height) - 50.0f, false);
        zone.setStartZ(float(height) - 100.0f, false);
        // Zone 2 owns band 2, so this is the frequency that sets its reach. It must be in place
        // before the weights are updated.
        ASSERT_TRUE(zones->setPEQFreq(2, c.frequency));
        zones->updateModuleWeights();
        const int first = 5 - c.reach;
        const int last = 5 + c.reach;
        // A fifth of the sources, rounded down, fades at each end. Reach 2 takes indices 3 to 7,
        // five sources, so n = 1 and the single step weighs 1 / (1 + 1) = 0.5. Reach 1 takes three
        // sources, 0.6 rounds down to 0, and the map stays empty.
        const int n = int(float(last - first + 1) * 0.2f);
        EXPECT_EQ(int(zone.moduleWeights().size()), 2 * n) << c.frequency;
        if (n > 0) {
            EXPECT_FLOAT_EQ(zone.moduleWeights().at({below[size_t(first)].module, 0}), 0.5f) << c.frequency;
            EXPECT_FLOAT_EQ(zone.moduleWeights().at({below[size_t(last)].module, 0}), 0.5f) << c.frequency;
        }
    }
}

TEST_F(ZoneWeights, ABandsFrequencyMovesTheWeightsItsGainDoesNot)
{
    Model model;
    LineArray* array = addArray(model, {"STEER", "STEER", "STEER", "STEER", "STEER"});
    ZoneEqualizer* zones = array->zoneEqualizer();
    ASSERT_NE(zones, nullptr);
    EqualizerZone& zone = *zones->zones()[0];
    zones->updateModuleWeights();
    ASSERT_FALSE(zone.moduleWeights().empty());

    // Emptying the map by hand makes a recalculation visible: it stays empty unless a setter fills
    // it again.
    zone.clearModuleWeights();
    zones->setPEQGain(0, 3.0f);
    EXPECT_TRUE(zone.moduleWeights().empty());
    // While the model is marked as updating, a new frequency is stored without working out the
    // weights.
    model.setUpdating(true);
    zones->setPEQFreq(0, 2500.0f);
    EXPECT_TRUE(zone.moduleWeights().empty());
    model.setUpdating(false);
    // 3000 differs from the 2500 set during the update, so this is a real change.
    zones->setPEQFreq(0, 3000.0f);
    EXPECT_FALSE(zone.moduleWeights().empty());
}

TEST_F(ZoneWeights, SettersSignalEachBandOfTheirZoneAndSlotsFindTheZone)
{
    LineArray array;
    ZoneEqualizer* zones = column(array, 2);
    EqualizerZone& zone = *zones->zones()[1];
    zone.setEnd(5000.0f, false);
    // The spies start after the end was put at 5000, so that change is not counted.
    QSignalSpy starts(zones, &ZoneEqualizer::peqZoneStartChanged);
    QSignalSpy ends(zones, &ZoneEqualizer::peqZoneEndChanged);
    // 7000 lies above the end of 5000 and pushes it up too, so one call must signal both limits,
    // each with the band number and the new value.
    zones->setPEQZoneStart(1, 7000.0f);
    EXPECT_FLOAT_EQ(zone.start(), 7000.0f);
    EXPECT_FLOAT_EQ(zone.end(), 7000.0f);
    ASSERT_EQ(starts.count(), 1);
    ASSERT_EQ(ends.count(), 1);
    EXPECT_EQ(ends.at(0).at(0).toInt(), 1);
    EXPECT_FLOAT_EQ(ends.at(0).at(1).toFloat(), 7000.0f);

    NoticeRecorder recorder(&zone);
    // Repeating the stored value must stay silent, both as a signal and as a notice.
    zones->setPEQZoneStart(1, 7000.0f);
    EXPECT_EQ(starts.count(), 1);
    EXPECT_TRUE(recorder.notices.empty());
    // No zone owns band 9, so the call is ignored: the count stays at the 1 from before.
    zones->setPEQZoneEnd(9, 100.0f);
    EXPECT_EQ(ends.count(), 1);

    QSignalSpy overrides(zones, &ZoneEqualizer::peqZoneZOverrideChanged);
    QSignalSpy modifiers(zones, &ZoneEqualizer::peqZoneModifierChanged);
    zones->setPEQZoneZOverride(1, true);
    zones->setPEQZoneModifier(1, 0.25f);
    EXPECT_EQ(overrides.count(), 1);
    EXPECT_EQ(modifiers.count(), 1);
    EXPECT_FLOAT_EQ(zone.modifier(), 0.25f);
}

TEST_F(ZoneWeights, AZoneNumberNoBandCountReachesReadsAsItsPosition)
{
    ZoneEqualizer zones(nullptr);
    LoadErrors errors;
    // The three ids are a number far too large, a negative one and one that is no number. None
    // names a usable band, so each zone takes its place in the list: 0, 1 and 2.
    const auto element = parseXml(R"(<zoneequalizer><zones><zone id="2000000000" start="10" end="20"/>
                                     <zone id="-7"/><zone id="x"/></zones></zoneequalizer>)");
    ASSERT_TRUE(zones.fromXml(element.get(), "2", errors));
    ASSERT_EQ(zones.zones().size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(zones.zones()[size_t(k)]->bands(), std::set<int>{k});
    // A rejected id does not cost the zone its other values.
    EXPECT_FLOAT_EQ(zones.zones()[0]->end(), 20.0f);
}

} // namespace
} // namespace zok::testing
