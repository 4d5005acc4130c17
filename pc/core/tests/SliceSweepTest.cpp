#include "core/SliceSweep.h"
#include "core/VisibilitySweep.h"

#include <QStringList>
#include <QtGlobal>

#include "SweepPieces.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zok;
using namespace zok::geometry;
using namespace zok::sweeptest;
using namespace zok::geometry::experimental;

namespace {

const std::vector<Segment2D> farAndNear{
    segment(1, -5000, 10000, 5000, 10000),
    segment(2, -1000, 5000, 1000, 5000),
};

QStringList debugLines;

void collectDebug(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        debugLines << message;
}

SegPt point(int index, float dist, int kind = 0)
{
    SegPt p;
    p.index = index;
    p.kind = kind;
    p.dist = dist;
    return p;
}

TEST(SliceSweep, NearestFirstGivesTheSamePiecesAsTheAngularSweep)
{
    std::vector<Segment2D> segments = farAndNear;
    sweepSlices(segments, 0);
    expectPieces(segments,
                 {segment(1, 5000, 10000, 2000, 10000), segment(2, 1000, 5000, -1000, 5000),
                  segment(1, -2000, 10000, -5000, 10000)},
                 0.0f);

    // As mode 1 of the entry, relative to the viewpoint.
    std::vector<Segment2D> moved = farAndNear;
    for (Segment2D& s : moved) {
        s.start = Point2D(s.start.x + 100, s.start.y + 200);
        s.end = Point2D(s.end.x + 100, s.end.y + 200);
    }
    expectPieces(visibleSegments(moved, Point2D(100, 200), 1),
                 {segment(1, 5100, 10200, 2100, 10200), segment(2, 1100, 5200, -900, 5200),
                  segment(1, -1900, 10200, -4900, 10200)});
}

TEST(SliceSweep, FarthestFirstKeepsTheFarSegmentWhole)
{
    std::vector<Segment2D> segments = farAndNear;
    sweepSlices(segments, 1);
    expectPieces(segments, {segment(1, 5000, 10000, -5000, 10000)}, 0.0f);
}

TEST(SliceSweep, SectionFormWorksInTheXZPlane)
{
    std::vector<Segment3D> section{
        {1, {-4000, 55, 10500}, {6000, 55, 10500}},
        {2, {0, -3, 5500}, {2000, -3, 5500}},
    };
    visibleSegmentsXZ(section, Point3D(1000, 700, 500), 0);
    ASSERT_EQ(section.size(), 3u);
    const float expected[3][4] = {{6000, 10500, 3000, 10500}, {2000, 5500, 0, 5500}, {-1000, 10500, -4000, 10500}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(section[i].id, i == 1 ? 2 : 1);
        EXPECT_NEAR(section[i].start.x, expected[i][0], 0.05f);
        EXPECT_EQ(section[i].start.y, 0.0f);
        EXPECT_NEAR(section[i].start.z, expected[i][1], 0.05f);
        EXPECT_NEAR(section[i].end.x, expected[i][2], 0.05f);
        EXPECT_EQ(section[i].end.y, 0.0f);
        EXPECT_NEAR(section[i].end.z, expected[i][3], 0.05f);
    }
}

TEST(SliceSweep, EveryRunEndsWithTheDebugLine)
{
    debugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebug);
    std::vector<Segment2D> none;
    sweepSlices(none, 0);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(debugLines, QStringList{QStringLiteral("DONE")});
}

TEST(SliceSweep, SlicesAndGroups)
{
    SliceSet set;
    SegPt a = point(0, 1000);
    a.angle = 0.5f;
    SegPt b = point(1, 2000);
    b.angle = 0.5f;
    SegPt c = point(2, 3000);
    c.angle = std::nextafter(0.5f, 1.0f);
    set.insertPoint(c);
    set.insertPoint(a);
    set.insertPoint(b);
    ASSERT_EQ(set.slices.size(), 2u);
    EXPECT_EQ(set.slices[0].angle, 0.5f);
    EXPECT_EQ(set.slices[0].groups.size(), 2u);
    EXPECT_EQ(set.slices[1].angle, c.angle);

    // Within a millimetre of the opening distance points share a group, kept in order
    // of index.
    AngleSlice nearFirst(0.0f, 0);
    nearFirst.addPoint(point(3, 1000));
    nearFirst.addPoint(point(1, 1000.9f));
    nearFirst.addPoint(point(2, 1001.5f));
    nearFirst.addPoint(point(4, 500));
    ASSERT_EQ(nearFirst.groups.size(), 3u);
    EXPECT_EQ(nearFirst.groups[0].key, 500.0f);
    EXPECT_EQ(nearFirst.groups[1].key, 1000.0f);
    ASSERT_EQ(nearFirst.groups[1].points.size(), 2u);
    EXPECT_EQ(nearFirst.groups[1].points[0].index, 1);
    EXPECT_EQ(nearFirst.groups[2].key, 1001.5f);
    EXPECT_EQ(nearFirst.groups[0].seq, 2);

    AngleSlice farFirst(0.0f, 1);
    farFirst.addPoint(point(0, 1000));
    farFirst.addPoint(point(1, 3000));
    farFirst.addPoint(point(2, 2000, 2));
    ASSERT_EQ(farFirst.groups.size(), 3u);
    EXPECT_EQ(farFirst.groups[0].key, 3000.0f);
    EXPECT_EQ(farFirst.groups[2].key, 1000.0f);

    AngleSlice ends(0.0f, 0);
    ends.addPoint(point(0, 1000, 2));
    EXPECT_EQ(ends.firstVisibleGroup(), -1);
    ends.addPoint(point(1, 2000, 1));
    EXPECT_EQ(ends.firstVisibleGroup(), 1);
}

TEST(SliceSweep, FailedRayHitsLieAtTheViewpoint)
{
    // id 1 crosses the negative x axis and so spans the rest of the circle; the rays
    // through id 2's ends miss it, which puts id 1's points at the viewpoint, nearer
    // than id 2, so id 1 is all that is seen.
    std::vector<Segment2D> segments{segment(1, -1000, 10, -1000, -10), segment(2, 1000, -500, 1000, 500)};
    sweepSlices(segments, 0);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments.front().id, 1);
    EXPECT_EQ(segments.front().start, Point2D(-1000, -10));
    EXPECT_EQ(segments.front().end, Point2D(-1000, 10));
}

} // namespace
