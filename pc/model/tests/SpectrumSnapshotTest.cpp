/*
 * Checks how spectrum snapshots, SPL display nodes and SPL positions keep, save and announce their
 * values. Objects are filled through their setters or from handwritten XML, and the round trips go
 * through toXml, throughFile and fromXml into another object. Where notices matter, a
 * NoticeRecorder is attached after the set-up, so that it sees just the change under test. Reads
 * pass the format as a text, "1" for the old position element and "2" elsewhere.
 */
#include "model/SpectrumSnapshot.h"
#include "model/SplDisplayNode.h"
#include "model/SplPosition.h"
#include "model/Venue.h"

#include "VenueTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using zok::LoadErrors;
using zok::Point3D;
using zok::SpectrumSnapshot;
using zok::SplDisplayNode;
using zok::SplPosition;
using zok::testing::NoticeRecorder;
using zok::testing::parseXml;
using Notice = zok::node::BaseNode::Notice;

class SpectrumSnapshotFile : public ::testing::Test
{
};

TEST_F(SpectrumSnapshotFile, RoundTripKeepsColourSpectrumAndFlags)
{
    SpectrumSnapshot snapshot;
    snapshot.setName("FOH mic");
    snapshot.setColor(QColor(255, 0, 0));
    snapshot.setVisible(true);
    zok::SpectrumData data;
    data.gains = {-3.5f, 0.25f, 12.0f};
    data.position = {1500.5f, -200, 1200};
    data.index = 7;
    snapshot.setData(data);
    const auto element = zok::testing::throughFile(*snapshot.toXml());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getStringAttribute("color"), "ffff0000");
    // Saved elements elsewhere carry their id in a node child; a snapshot writes none, so the one
    // read back ends with an id of 0.
    EXPECT_EQ(element->getChildByName("node"), nullptr);

    SpectrumSnapshot read;
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(element.get(), "2", errors));
    EXPECT_EQ(read.name(), "FOH mic");
    EXPECT_EQ(read.color(), QColor(255, 0, 0));
    EXPECT_TRUE(read.isVisible());
    ASSERT_NE(read.data(), nullptr);
    EXPECT_EQ(read.data()->gains, data.gains);
    EXPECT_EQ(read.data()->position, data.position);
    EXPECT_EQ(read.data()->index, 7);
    EXPECT_EQ(read.getId(true), 0);
}

TEST_F(SpectrumSnapshotFile, ColourTextsAndStrayGains)
{
    // The colour starts with # and an alpha of hex 80, which is 128. The gainval of 9 stands
    // directly under spectrumdata, outside gainvals, and must not end up among the gains.
    const auto element = parseXml(R"(<spectrumsnapshot color="#80ff0000"><spectrumdata>)"
                                  R"(<gainval val="9"/><gainvals><gainval val="1"/><gainval val="2"/>)"
                                  R"(<gainval val="3"/></gainvals></spectrumdata></spectrumsnapshot>)");
    SpectrumSnapshot snapshot;
    LoadErrors errors;
    ASSERT_TRUE(snapshot.fromXml(element.get(), "2", errors));
    EXPECT_EQ(snapshot.color().alpha(), 128);
    EXPECT_EQ(snapshot.color().rgb(), QColor(255, 0, 0).rgb());
    ASSERT_NE(snapshot.data(), nullptr);
    EXPECT_EQ(snapshot.data()->gains, (std::vector<float>{1, 2, 3}));

    // The same object is read again, so the spectrum from the first read has to be cleared, not
    // kept. A colour that can't be parsed gives an invalid colour and doesn't fail the read.
    const auto bare = parseXml(R"(<spectrumsnapshot color="not a colour"/>)");
    ASSERT_TRUE(snapshot.fromXml(bare.get(), "2", errors));
    EXPECT_FALSE(snapshot.color().isValid());
    EXPECT_EQ(snapshot.data(), nullptr);
    SpectrumSnapshot copy;
    copy.copyFrom(snapshot);
    EXPECT_EQ(copy.data(), nullptr);
}

TEST(SpectrumSnapshotList, RemovingAnnouncesTheRemovalAndIgnoresStrangers)
{
    zok::Venue venue(nullptr);
    auto* kept = new SpectrumSnapshot(nullptr);
    auto* removed = new SpectrumSnapshot(nullptr);
    venue.addSpectrumSnapshot(kept);
    venue.addSpectrumSnapshot(removed);
    SpectrumSnapshot stranger;
    NoticeRecorder recorder(&venue);
    venue.removeSpectrumSnapshot(&stranger);
    EXPECT_TRUE(recorder.notices.empty());
    venue.removeSpectrumSnapshot(removed);
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices.front().kind, Notice::Removed);
    EXPECT_EQ(recorder.notices.front().source, static_cast<zok::node::BaseNode*>(removed));
    EXPECT_EQ(venue.spectrumSnapshots(), std::vector<SpectrumSnapshot*>{kept});
}

TEST(SplDisplayNode, BandListsAndNearestFrequency)
{
    struct Case
    {
        int bandType;
        size_t count;
        float first, last;
    };
    // Type 1 drops one band at either end of type 0, and type 2 is shorter still. Type 3 holds
    // 1600 alone, and so does a type out of range, such as 7 or -1.
    const Case cases[] = {{0, 29, 25, 16000}, {1, 27, 31.5f, 12500}, {2, 21, 63, 6300},
                          {3, 1, 1600, 1600}, {7, 1, 1600, 1600},    {-1, 1, 1600, 1600}};
    for (const Case& c : cases) {
        const auto bands = SplDisplayNode::bandFrequencies(c.bandType);
        ASSERT_EQ(bands.size(), c.count) << c.bandType;
        EXPECT_FLOAT_EQ(bands.front(), c.first);
        EXPECT_FLOAT_EQ(bands.back(), c.last);
    }
    SplDisplayNode node;
    EXPECT_EQ(node.bandType(), 3);
    EXPECT_FLOAT_EQ(node.frequency(), 1600.0f);
    // The type comes first because setFrequency picks from the list of the current type. 1100 lies
    // between 1000 and 1250 and goes to 1000, index 16; 1125 is exactly halfway and goes to the
    // lower band too.
    node.setBandType(0);
    node.setFrequency(1100);
    EXPECT_EQ(node.frequencyIndex(), 16);
    EXPECT_FLOAT_EQ(node.frequency(), 1000.0f);
    node.setFrequency(1125);
    EXPECT_EQ(node.frequencyIndex(), 16);
}

class SplDisplayFile : public ::testing::Test
{
};

TEST_F(SplDisplayFile, ReadsTheNearestBand)
{
    SplDisplayNode node;
    LoadErrors errors;
    // The list of type 1 has 27 bands and ends at 12500, so 17000 lands on the last index, 26.
    ASSERT_TRUE(node.fromXml(parseXml(R"(<splDisplay mode="1" frequency="17000"/>)").get(), "2", errors));
    EXPECT_EQ(node.frequencyIndex(), 26);
    EXPECT_FLOAT_EQ(node.frequency(), 12500.0f);
    const auto written = zok::testing::throughFile(*node.toXml());
    EXPECT_EQ(written->getStringAttribute("frequency"), "12500");
    EXPECT_EQ(written->getStringAttribute("mode"), "1");
    // Missing attributes bring back the defaults; the type 1 and 12500 read before must not
    // survive.
    ASSERT_TRUE(node.fromXml(parseXml("<splDisplay/>").get(), "2", errors));
    EXPECT_EQ(node.bandType(), 3);
    EXPECT_FLOAT_EQ(node.frequency(), 1600.0f);
}

TEST_F(SplDisplayFile, PositionElementsOldAndNew)
{
    SplPosition position;
    LoadErrors errors;
    // Filled with other values first, so the checks show that the old element, which gives y
    // alone, sets x, z and the rotation to 0.
    position.setPosition({1, 2, 3}, 0.5f);
    ASSERT_TRUE(position.fromXml(parseXml(R"(<SplPositionY yPosition="4500"/>)").get(), "1", errors));
    EXPECT_EQ(position.position(), Point3D(0, 4500, 0));
    EXPECT_FLOAT_EQ(position.rotXY(), 0.0f);

    position.setPosition({100.5f, -200, 300}, 0.25f);
    const auto element = zok::testing::throughFile(*position.toXml());
    SplPosition read;
    ASSERT_TRUE(read.fromXml(element.get(), "2", errors));
    EXPECT_EQ(read.position(), Point3D(100.5f, -200, 300));
    EXPECT_FLOAT_EQ(read.rotXY(), 0.25f);
}

TEST(SplPosition, OnlyPlaneMovesAreAnnounced)
{
    SplPosition position;
    NoticeRecorder recorder(&position);
    // A change of height alone is stored but sends no notice; the rotation changed next, at the
    // same position, sends one.
    position.setPosition({0, 0, 500}, 0.0f);
    EXPECT_TRUE(recorder.notices.empty());
    EXPECT_FLOAT_EQ(position.position().z, 500.0f);
    position.setPosition({0, 0, 500}, 0.3f);
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::Structural);
    EXPECT_EQ(position.planePoint(2), Point3D(0, 0, 500));
}

TEST(SplPosition, ValuesThatAreNoNumberOrOutOfReachAreNotStored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SplPosition position;
    position.setPosition({1000, 2000, 300}, 0.5f);
    position.setPosition({nan, inf, -inf}, nan);
    EXPECT_EQ(position.position(), Point3D(1000, 2000, 300));
    EXPECT_FLOAT_EQ(position.rotXY(), 0.5f);
    // Each value is judged by itself: the finite x and y are clamped to 5e7 either way and z is
    // taken, while the infinite rotation is refused and 0.5 stays.
    position.setPosition({9e9f, -9e9f, 1}, inf);
    EXPECT_EQ(position.position(), Point3D(5e7f, -5e7f, 1));
    EXPECT_FLOAT_EQ(position.rotXY(), 0.5f);

    // A file's value too large for a float reads as infinite.
    position.setPosition({1000, 2000, 300}, 0.5f);
    LoadErrors errors;
    ASSERT_TRUE(
        position.fromXml(parseXml(R"(<SplPosition x="1e40" y="-1e30" z="4" rotXY="1e40"/>)").get(), "2", errors));
    // Reading keeps to the rules of the setter: x stays at 1000 because its value became infinite,
    // -1e30 is finite and is clamped, and z is taken.
    EXPECT_EQ(position.position(), Point3D(1000, -5e7f, 4));
    EXPECT_FLOAT_EQ(position.rotXY(), 0.5f);
}

} // namespace
