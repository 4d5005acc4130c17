/*
 * Checks chains of surface segments: their geometry, copying and editing, the view bounds, and the
 * notices sent through a chain. In the XML a nested surface element becomes the segment after its
 * parent, so the chain is as long as the nesting is deep. The notice tests hang a three-segment
 * chain under a venue and attach ears that write into one shared log, so the order of the entries
 * is the order in which the ears were called. The ears register when built and leave when
 * destroyed, so what is logged depends on where in a test they are declared.
 */
#include "model/SimpleSurface.h"
#include "model/Venue.h"

#include "VenueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zok::LoadErrors;
using zok::Point3D;
using zok::SimpleSurface;
using Notice = zok::node::BaseNode::Notice;

// A failed read is noted with EXPECT because the ASSERT macros return without a value and so don't
// compile in a function that returns one. The caller still gets the chain in that case.
std::unique_ptr<SimpleSurface> readChain(const char* xml)
{
    auto chain = std::make_unique<SimpleSurface>();
    LoadErrors errors;
    const auto element = zok::testing::parseXml(xml);
    EXPECT_TRUE(chain->fromXml(element.get(), "1", errors));
    return chain;
}

TEST(SimpleSurface, SegmentsStartWhereTheOneBeforeEnds)
{
    const auto chain = readChain(R"(<surface length="5000"><surface length="3000" angle="0.2"/></surface>)");
    ASSERT_NE(chain->next(), nullptr);
    const SimpleSurface& second = *chain->next();
    // Without x, y and z the chain starts at x 0 and z 0, and y takes the default half width of
    // 4000. The polygon's corners 0 and 1 then lie at -4000 and 4000, which gives the width of
    // 8000.
    EXPECT_EQ(chain->startPoint(), Point3D(0, 4000, 0));
    EXPECT_EQ(second.startPoint(), Point3D(5000, 4000, 0));
    EXPECT_FLOAT_EQ(second.endPoint().x, 5000 + 3000 * std::cos(0.2f));
    EXPECT_FLOAT_EQ(second.endPoint().z, 3000 * std::sin(0.2f));
    EXPECT_FLOAT_EQ(second.polygon().corner(0).y, -4000.0f);
    EXPECT_FLOAT_EQ(second.polygon().corner(1).y, 4000.0f);
    EXPECT_FLOAT_EQ(second.width(), 8000.0f);
}

TEST(SimpleSurface, TheChainsPolygonsAreThoseOfItsSegments)
{
    const auto chain = readChain(R"(<surface length="5000" x="-300" y="2500" z="120"><surface length="3000" angle="0.2">)"
                                 R"(<surface length="700" angle="-1.1"><surface length="250" angle="3"/></surface>)"
                                 R"(</surface></surface>)");
    // Takes the four segments in turn as the start, so the lists should hold four, three, two and
    // one polygons.
    for (const SimpleSurface* from = chain.get(); from; from = from->next()) {
        const std::vector<zok::Plane3D> polygons = from->chainPolygons();
        const SimpleSurface* segment = from;
        for (const zok::Plane3D& polygon : polygons) {
            // Ends the test if there are more polygons than segments, before the null pointer is
            // used below.
            ASSERT_NE(segment, nullptr);
            for (int corner = 0; corner < 4; ++corner)
                EXPECT_EQ(polygon.corner(corner), segment->polygon().corner(corner));
            segment = segment->next();
        }
        // Catches the opposite case, a list that stops before the last segment.
        EXPECT_EQ(segment, nullptr);
    }
}

// The first end point lies 1000 behind the start in x and 2000 above it. The x part is dropped,
// which leaves a vertical segment with angle pi/2 and length 2000, not the straight distance of
// about 2236. The second lies 100 ahead, and the length is raised to the minimum of 250.
TEST(SimpleSurface, EndPointNeverPointsBackwardsAndKeepsTheMinimumLength)
{
    SimpleSurface segment;
    segment.setStartPoint({1000, 4000, 0});
    segment.setEndPoint({0, 4000, 2000});
    EXPECT_FLOAT_EQ(segment.angle(), float(M_PI / 2));
    EXPECT_FLOAT_EQ(segment.segmentLength(), 2000.0f);
    segment.setEndPoint({1100, 4000, 0});
    EXPECT_FLOAT_EQ(segment.segmentLength(), 250.0f);
}

TEST(SimpleSurface, ChainCopiesAndEditsKeepTheOrder)
{
    auto chain = readChain(R"(<surface name="Floor" length="1000"><surface length="2000"/></surface>)");
    auto* inserted = new SimpleSurface();
    inserted->setEndPoint({500, 0, 0});
    // The new segment goes between the two that were read: it keeps its length of 500 and the one
    // of 2000 moves back to third place.
    chain->insertAfter(inserted);
    ASSERT_NE(chain->next(), nullptr);
    EXPECT_FLOAT_EQ(chain->next()->segmentLength(), 500.0f);
    ASSERT_NE(chain->next()->next(), nullptr);
    EXPECT_FLOAT_EQ(chain->next()->next()->segmentLength(), 2000.0f);
    // The XML names just the first segment; the last one answers with that name too, even after
    // another was put in between.
    EXPECT_EQ(chain->next()->next()->name(), "Floor");

    SimpleSurface copy(*chain);
    ASSERT_NE(copy.next(), nullptr);
    EXPECT_EQ(copy.next()->parent(), &copy);

    // Takes out the inserted segment and joins the rest up again. The pointer in inserted isn't
    // used after this. The copy made before still has its own segment of 500, so the two chains
    // share none.
    chain->removeNext();
    ASSERT_NE(chain->next(), nullptr);
    EXPECT_FLOAT_EQ(chain->next()->segmentLength(), 2000.0f);
    EXPECT_EQ(chain->next()->next(), nullptr);
    EXPECT_FLOAT_EQ(copy.next()->segmentLength(), 500.0f);
}

TEST(SimpleSurface, ViewBoundsIncludeTheOriginAndMirrorInTheSharedView)
{
    const auto chain = readChain(R"(<surface x="1000" z="500" length="3000" angle="0.5"/>)");
    const zok::ProjectionKey side{1, 0, 0, 0};
    const auto line = chain->viewLine(side);
    EXPECT_FLOAT_EQ(line[0].x, 1000.0f);
    EXPECT_FLOAT_EQ(line[1].y, 500 + 3000 * std::sin(0.5f));
    const QRectF bounds = chain->viewBounds(side);
    // The line starts at x 1000 and height 500, yet left and top are 0 because the origin is taken
    // into the rectangle. The bottom is the height of the far end, 500 + 3000 * sin(0.5), about
    // 1938.
    EXPECT_DOUBLE_EQ(bounds.left(), 0.0);
    EXPECT_DOUBLE_EQ(bounds.top(), 0.0);
    EXPECT_NEAR(bounds.bottom(), line[1].y, 1e-3);
    // The key is static and outlives this test. Once it equals the key asked for, the same surface
    // is mirrored vertically and its top becomes about -1938.
    SimpleSurface::setSharedViewKey(side);
    EXPECT_NEAR(chain->viewBounds(side).top(), -line[1].y, 1e-3);
    // Puts back a key that differs from the side view, so that later tests aren't mirrored. The
    // checks before it are EXPECTs, since a failing ASSERT would leave the test without getting
    // here.
    SimpleSurface::setSharedViewKey({-1, 0, 0, 0});
}

// A y of 0 counts as no half width and becomes 4000, while x keeps the 200 that was given.
TEST(SimpleSurface, MissingHalfWidthReadsAsTheDefault)
{
    const auto chain = readChain(R"(<surface x="200" y="0" length="1000"/>)");
    EXPECT_EQ(chain->startPoint(), Point3D(200, 4000, 0));
}

} // namespace

namespace {

// Writes down every notice a listener hears, naming the listener and the notice's
// source by their place: "venue" or the segment's number in the chain.
class ChainNoticeLog
{
public:
    // Listens to one node for as long as it lives. The node and the log must outlive it, because
    // the destructor still calls the node.
    class Ear : public zok::node::BaseNode::Listener
    {
    public:
        Ear(ChainNoticeLog& log, zok::node::BaseNode* node, std::string name)
            : log_(log), node_(node), name_(std::move(name))
        {
            node_->addListener(this);
        }
        ~Ear() override { node_->removeListener(this); }
        void nodeChanged(const zok::node::BaseNode::Notice& notice) override { log_.write(name_, notice); }

    private:
        ChainNoticeLog& log_;
        zok::node::BaseNode* node_;
        std::string name_;
    };

    explicit ChainNoticeLog(zok::node::BaseNode* root) : root_(root) {}

    // An entry reads: ear, place of the source, kind, flags, description. "V 3 0 6 add Old" is the
    // venue's ear hearing segment 3 with kind 0 and flags 6.
    void write(const std::string& ear, const zok::node::BaseNode::Notice& notice)
    {
        entries.push_back(ear + " " + place(notice.source) + " " + std::to_string(notice.kind) + " "
                          + std::to_string(notice.flags) + " " + notice.description);
    }

    std::vector<std::string> entries;

private:
    // The number is worked out when the notice arrives, so it reflects the chain at that moment.
    // The chain has to be the first child of the root; a node found in neither place gives "?".
    std::string place(const zok::node::BaseNode* node) const
    {
        if (node == root_)
            return "venue";
        int number = 1;
        for (auto* segment = dynamic_cast<SimpleSurface*>(root_->getChildren().front()); segment;
             segment = segment->next(), ++number)
            if (segment == node)
                return std::to_string(number);
        return "?";
    }

    zok::node::BaseNode* root_;
};

// A venue with a chain of three segments named "Old".
class SimpleSurfaceNotices : public ::testing::Test
{
protected:
    // The order of these members matters: the log and the chain both take the venue's address when
    // they are built.
    zok::Venue venue{nullptr};
    ChainNoticeLog log{&venue};
    SimpleSurface* chain = new SimpleSurface(&venue);

    void SetUp() override { venue.addSurface(chain); }

    void readChain()
    {
        LoadErrors errors;
        const auto element = zok::testing::parseXml(R"(<surface name="Old" length="1000">)"
                                                    R"(<surface length="2000"><surface length="3000"/></surface>)"
                                                    R"(</surface>)");
        ASSERT_TRUE(chain->fromXml(element.get(), "1", errors));
    }
};

// The chain is read from the inside out, so segment 3 speaks first. A change of segment 2 is
// followed by one of segment 3, and the change of segment 1 by those of 2 and 3.
TEST_F(SimpleSurfaceNotices, ReadingAnnouncesEachSegmentToTheSegmentsBehindIt)
{
    const ChainNoticeLog::Ear venueEar(log, &venue, "V");
    readChain();
    const std::vector<std::string> expected = {
        "V 3 1 6 change Old", "V 3 0 6 add Old",    "V 2 1 6 change Old",
        "V 3 1 6 change Old", "V 2 0 6 add Old",    "V 3 0 6 add Old",
        "V 1 1 6 change Old", "V 2 1 6 change Old", "V 3 1 6 change Old",
    };
    EXPECT_EQ(log.entries, expected);
}

TEST_F(SimpleSurfaceNotices, SegmentsBehindAChangeHearItThroughTheSegmentsBeforeThem)
{
    readChain();
    // The ears are made after the read, so the log holds just the notices of setEndPoint.
    const ChainNoticeLog::Ear venueEar(log, &venue, "V");
    const ChainNoticeLog::Ear firstEar(log, chain, "S1");
    const ChainNoticeLog::Ear thirdEar(log, chain->next()->next(), "S3");
    chain->next()->setEndPoint({4000, 0, 500});
    // A notice climbs from its source through the segments before it to the venue. The one from
    // segment 2 reaches S1 and V but not S3, which lies behind; S3 hears segment 3's own notice
    // instead. Segment 2 has no ear, so the climb past it leaves no entry.
    const std::vector<std::string> expected = {
        "S1 2 1 6 change Old", "V 2 1 6 change Old", "S3 3 1 6 change Old", "S1 3 1 6 change Old",
        "V 3 1 6 change Old",
    };
    EXPECT_EQ(log.entries, expected);
}

// Calls back once, on the first notice from the given source.
class OneShotListener : public zok::node::BaseNode::Listener
{
public:
    OneShotListener(const zok::node::BaseNode* source, std::function<void()> action)
        : source_(source), action_(std::move(action))
    {
    }
    void nodeChanged(const Notice& notice) override
    {
        // The action is taken out of the member before it runs, so another notice from the same
        // source, even one sent during the action, can't start it again.
        if (action_ && notice.source == source_)
            std::exchange(action_, nullptr)();
    }

private:
    const zok::node::BaseNode* source_;
    std::function<void()> action_;
};

TEST_F(SimpleSurfaceNotices, ListenersJoiningDuringANoticeHearTheRestOfIt)
{
    readChain();
    SimpleSurface* second = chain->next();
    SimpleSurface* third = second->next();
    const ChainNoticeLog::Ear firstEar(log, chain, "S1");
    const ChainNoticeLog::Ear thirdEar(log, third, "S3");
    struct Case
    {
        zok::node::BaseNode* joinerOn;
        const SimpleSurface* joinsOnNoticeFrom;
        std::vector<std::string> expected;
    };
    // L2 joins on segment 2 and hears segment 3's notice in both cases, but not segment 2's. In
    // the first case that notice had already climbed past segment 2 to the venue when the ear was
    // added. In the second the ear is added while segment 3's notice is still at segment 3, one
    // step before segment 2.
    const Case cases[] = {
        // Above the chain: the segments behind are walked again.
        {&venue, second,
         {"S1 1 1 6 change Old", "S1 2 1 6 change Old", "S3 3 1 6 change Old", "L2 3 1 6 change Old",
          "S1 3 1 6 change Old"}},
        // Within the chain, on the way up from the segment that is heard.
        {third, third, {"S1 1 1 6 change Old", "S1 2 1 6 change Old", "S3 3 1 6 change Old", "L2 3 1 6 change Old",
                        "S1 3 1 6 change Old"}},
    };
    for (const Case& c : cases) {
        log.entries.clear();
        std::unique_ptr<ChainNoticeLog::Ear> late;
        OneShotListener joiner(c.joinsOnNoticeFrom, [&] { late = std::make_unique<ChainNoticeLog::Ear>(log, second, "L2"); });
        c.joinerOn->addListener(&joiner);
        // The end point is moved relative to where it is now, so the second case is a real change
        // as well.
        chain->setEndPoint(chain->endPoint() + Point3D(100, 0, 100));
        // Unlike an Ear, the joiner doesn't deregister itself and must be removed before it goes
        // out of scope.
        c.joinerOn->removeListener(&joiner);
        EXPECT_EQ(log.entries, c.expected) << (c.joinerOn == &venue ? "venue" : "segment");
    }
}

} // namespace
