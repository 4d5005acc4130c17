/*
 * Checks the four-zone equalizer that comes with a steerable line array: its defaults, the limits
 * its zones keep and what survives a trip through XML. Tests that need limits start from
 * arrayZones(), which fills the fixture's array and hands back that array's equalizer, so later
 * changes to the array reach the zones a test already holds. Others build an equalizer on a null
 * array, which has no coverage to take limits from. Several tests carry state from one step to the
 * next, so their cases must stay in order.
 */
#include "model/tests/CoverageFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/EqualizerZone.h"
#include "model/LoadErrors.h"
#include "model/ZoneEqualizer.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

class ZoneEqualizerNode : public CoverageFixture
{
protected:
    // A steerable array's zone equalizer, the array covering 1 to 30 m and the
    // angles -0.5 to 0.2.
    ZoneEqualizer* arrayZones()
    {
        // The box goes in before the equalizer is asked for, because whether an array has one
        // depends on its items, as the subwoofer case in the last test shows. Each call adds
        // another box, so a second call in one test would change the array.
        EXPECT_TRUE(array.addItemForProduct("STEER", -1, false, false));
        array.setCoverageFollowsFloors(false);
        array.setCoverageOverrideZ(true);
        array.setCoverageEnd(30000.0f, false);
        array.setCoverageStart(1000.0f, false);
        array.setCoverageEndZ(4000.0f, false);
        array.setCoverageAngleRange(-0.5f, 0.2f);
        EXPECT_NE(array.zoneEqualizer(), nullptr);
        return array.zoneEqualizer();
    }

    // GoogleTest builds a new fixture object for each test, so boxes and coverage set on this
    // array do not carry over.
    LineArray array;
};

TEST_F(ZoneEqualizerNode, ANewOneHasFourZonesEachWithItsBandInTheUpperRange)
{
    ZoneEqualizer equalizer(nullptr);
    ASSERT_EQ(equalizer.zones().size(), 4u);
    ASSERT_EQ(equalizer.peqBandCount(), 4);
    EXPECT_EQ(equalizer.filterBandCount(), 0);
    // These frequencies are equal ratio steps from 1000 Hz, each 20^(1/5) = 1.8206: 1000 * 1.8206
    // = 1820.6, times 1.8206 again = 3314.5, and so on. A fifth step would land on 20000.
    const float frequencies[] = {1820.6f, 3314.5f, 6034.2f, 10985.6f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(equalizer.zones()[size_t(k)]->bands(), std::set<int>{k});
        EXPECT_EQ(equalizer.zoneForBand(k), equalizer.zones()[size_t(k)]);
        EXPECT_NEAR(equalizer.peqFreq(k), frequencies[k], 0.1f) << k;
        EXPECT_FLOAT_EQ(equalizer.peqFreqMinimum(k), 1000.0f);
        EXPECT_FLOAT_EQ(equalizer.peqGainMinimum(k), -6.0f);
        EXPECT_FLOAT_EQ(equalizer.peqGainMaximum(k), 6.0f);
        EXPECT_FLOAT_EQ(equalizer.zones()[size_t(k)]->end(), 10000.0f);
    }
    // Bands count from 0 to 3, so 4 is the first number past the end and must give null.
    EXPECT_EQ(equalizer.zoneForBand(4), nullptr);
    const std::vector<node::BaseNode*> children = equalizer.getChildren();
    EXPECT_EQ(children.size(), 4u);
}

TEST_F(ZoneEqualizerNode, ZoneLimitsStayWithinTheArraysCoverageAndInOrder)
{
    EqualizerZone* zone = arrayZones()->zones()[0];
    struct Case
    {
        bool start;
        float value, storedStart, storedEnd;
    };
    // The cases run on one zone and each starts from the limits the last one left. In the second,
    // 500 is first raised to the coverage start of 1000, and that end then pulls the start down
    // from 20000 to 1000.
    const Case cases[] = {
        {true, 20000.0f, 20000.0f, 20000.0f}, // a start above the end moves the end
        {false, 500.0f, 1000.0f, 1000.0f},     // an end below the start moves the start, within the coverage
        {false, 90000.0f, 1000.0f, 30000.0f},
        {true, -5.0f, 1000.0f, 30000.0f},
    };
    for (const Case& c : cases) {
        if (c.start)
            zone->setStart(c.value, false);
        else
            zone->setEnd(c.value, false);
        EXPECT_FLOAT_EQ(zone->start(), c.storedStart) << c.value;
        EXPECT_FLOAT_EQ(zone->end(), c.storedEnd) << c.value;
    }
    NoticeRecorder recorder(zone);
    // The zone now stands at 1000 to 30000, so both calls repeat stored values: they must return
    // false and send no notice.
    EXPECT_FALSE(zone->setEnd(30000.0f, false));
    EXPECT_FALSE(zone->setStart(1000.0f, false));
    EXPECT_TRUE(recorder.notices.empty());

    // The coverage ends at a height of 4000, so 9000 is cut to it. The call still returns true
    // because the stored height changed.
    EXPECT_TRUE(zone->setEndZ(9000.0f, false));
    EXPECT_FLOAT_EQ(zone->endZ(), 4000.0f);
    EXPECT_TRUE(zone->setStartZ(5000.0f, true));
    EXPECT_FLOAT_EQ(zone->startZ(), 4000.0f);
    ASSERT_FALSE(recorder.notices.empty());
    // Reading the last notice ties the check to setStartZ, whatever the setEndZ call before it
    // sent.
    EXPECT_EQ(recorder.notices.back().flags, node::BaseNode::Notice::Structural);
}

TEST_F(ZoneEqualizerNode, AnglesAreLimitedToTheArraysVerticalCoverage)
{
    EqualizerZone* zone = arrayZones()->zones()[1];
    EXPECT_FALSE(zone->usesAngleMethod());
    // The zone has no method of its own set here; it answers with the array's setting, so
    // switching the array is enough.
    array.setVerticalCoverageMethod(true);
    EXPECT_TRUE(zone->usesAngleMethod());
    struct Case
    {
        float start, end, storedStart, storedEnd;
    };
    // The first range is cut at both ends to the array's -0.5 to 0.2. In the second the end lies
    // below the start and is raised to it, giving 0.1 for both. The third fits and stays as given.
    const Case cases[] = {
        {-1.0f, 1.0f, -0.5f, 0.2f},
        {0.1f, -0.3f, 0.1f, 0.1f},
        {-0.2f, 0.0f, -0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        zone->setRangeWithinArray(c.start, c.end);
        EXPECT_FLOAT_EQ(zone->startAngle(), c.storedStart) << c.start << " " << c.end;
        EXPECT_FLOAT_EQ(zone->endAngle(), c.storedEnd) << c.start << " " << c.end;
    }
    // Narrowing the array's angles narrows the zones' with them.
    array.setCoverageAngleRange(-0.1f, -0.05f);
    // The last case left the zone at -0.2 to 0.0, which sticks out of the new range on both sides,
    // so both angles have to move.
    EXPECT_FLOAT_EQ(zone->startAngle(), -0.1f);
    EXPECT_FLOAT_EQ(zone->endAngle(), -0.05f);
    // And a shorter coverage their distances.
    zone->setEnd(25000.0f, false);
    // The end was put at 25000 first so that it lies beyond the new coverage end and has to be
    // cut.
    array.setCoverageEnd(12000.0f, false);
    EXPECT_FLOAT_EQ(zone->end(), 12000.0f);
}

TEST_F(ZoneEqualizerNode, TheElementKeepsZonesAndEachReadZoneOwnsTheBandOfItsPosition)
{
    ZoneEqualizer* zones = arrayZones();
    zones->zones()[2]->setEnd(20000.0f, false);
    zones->zones()[2]->setStart(15000.0f, false);
    // A zone read without a modifier gets 1.0, as checked further down, so 0.5 after reading
    // proves that the value was written.
    zones->zones()[2]->setModifier(0.5f);
    zones->zones()[3]->setOverrideZ(true);
    const std::unique_ptr<juce::XmlElement> written = zones->toXml();
    ASSERT_EQ(written->getTagName(), "zoneequalizer");
    ASSERT_NE(written->getChildByName("equalizer"), nullptr);

    ZoneEqualizer reread(nullptr);
    LoadErrors errors;
    ASSERT_TRUE(reread.fromXml(throughFile(*written).get(), "2", errors));
    ASSERT_EQ(reread.zones().size(), 4u);
    EXPECT_FLOAT_EQ(reread.zones()[2]->start(), 15000.0f);
    EXPECT_FLOAT_EQ(reread.zones()[2]->end(), 20000.0f);
    EXPECT_FLOAT_EQ(reread.zones()[2]->modifier(), 0.5f);
    EXPECT_TRUE(reread.zones()[3]->overrideZ());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(reread.zones()[size_t(k)]->bands(), std::set<int>{k});
    const std::vector<node::BaseNode*> children = reread.getChildren();
    // Zones made while reading must be linked to the equalizer that read them, not just listed in
    // it.
    EXPECT_EQ(children[0]->parent(), &reread);

    // A zone without an end ends where it starts reading: the start follows it down.
    auto element = parseXml(R"(<zoneequalizer><zones><zone start="3000" endAngle="0.1"/><zone id="1"/></zones>
                               </zoneequalizer>)");
    // Reading replaces the zone list instead of adding to it: the four zones from the first read
    // give way to these two.
    ASSERT_TRUE(reread.fromXml(element.get(), "2", errors));
    ASSERT_EQ(reread.zones().size(), 2u);
    EXPECT_FLOAT_EQ(reread.zones()[0]->start(), 0.0f);
    EXPECT_FLOAT_EQ(reread.zones()[0]->end(), 0.0f);
    EXPECT_FLOAT_EQ(reread.zones()[0]->endAngle(), 0.1f);
    EXPECT_FLOAT_EQ(reread.zones()[0]->modifier(), 1.0f);
    EXPECT_EQ(reread.zones()[1]->bands(), std::set<int>{1});

    // Without zones the present ones stay; another element is refused.
    element = parseXml(R"(<zoneequalizer><zones/></zoneequalizer>)");
    // An empty list counts as a successful read, so the return value alone does not tell whether
    // zones were replaced.
    EXPECT_TRUE(reread.fromXml(element.get(), "2", errors));
    EXPECT_EQ(reread.zones().size(), 2u);
    element = parseXml(R"(<equalizer><zones><zone/></zones></equalizer>)");
    EXPECT_FALSE(reread.fromXml(element.get(), "2", errors));
    EXPECT_EQ(reread.zones().size(), 2u);
}

TEST_F(ZoneEqualizerNode, AnArrayReadsItsZoneEqualizerOnlyWhenNotAllSubwoofers)
{
    ZoneEqualizer* zones = arrayZones();
    // The value differs from the 10000 a new zone ends at, so finding it after reading or copying
    // shows that it was carried over.
    zones->zones()[1]->setEnd(22000.0f, false);
    const std::unique_ptr<juce::XmlElement> written = array.toXml();
    ASSERT_NE(written->getChildByName("zoneequalizer"), nullptr);

    LineArray reread;
    LoadErrors errors;
    ASSERT_TRUE(reread.fromXml(written.get(), "2", errors));
    ASSERT_NE(reread.zoneEqualizer(), nullptr);
    EXPECT_FLOAT_EQ(reread.zoneEqualizer()->zones()[1]->end(), 22000.0f);

    LineArray copy(reread);
    ASSERT_NE(copy.zoneEqualizer(), nullptr);
    // A copied array needs an equalizer of its own; with a shared one, a change to either array's
    // zones would show in both.
    EXPECT_NE(copy.zoneEqualizer(), reread.zoneEqualizer());
    EXPECT_FLOAT_EQ(copy.zoneEqualizer()->zones()[1]->end(), 22000.0f);

    // The only item is a subwoofer, so the zone data in this element is passed over. The read
    // itself still succeeds and leaves the equalizer null.
    auto subwoofers = parseXml(R"(<linearray name="S"><linearrayitem productid="STEERSUB" splayindex="-1"/>
                                  <zoneequalizer><zones><zone end="5000"/></zones></zoneequalizer></linearray>)");
    LineArray sub;
    ASSERT_TRUE(sub.fromXml(subwoofers.get(), "2", errors));
    EXPECT_EQ(sub.zoneEqualizer(), nullptr);
}

} // namespace
} // namespace zok::testing
