#include "definitions/GeometricData.h"
#include "definitions/HangMode.h"
#include "definitions/SafetyData.h"
#include "definitions/tests/DefinitionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

namespace {

using namespace zok;
using zok::testing::elementOf;

TEST(GeometricData, EightCornersComeOutInTheFixedOrder)
{
    QVector<Point3D> box;
    for (int i = 0; i < 8; ++i)
        box.append(Point3D(i < 4 ? 1.0f : -1.0f, i % 4 < 2 ? 2.0f : -2.0f, i % 2 == 0 ? 3.0f : -3.0f));
    std::mt19937 generator(7);
    for (int round = 0; round < 5; ++round) {
        GeometricData geometry;
        geometry.corners = box;
        std::shuffle(geometry.corners.begin(), geometry.corners.end(), generator);
        geometry.sortCorners();
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(geometry.corner(i), box[i]) << i;
    }
}

TEST(GeometricData, FewerCornersStayAsReadAndGiveTheOrigin)
{
    QDomDocument document;
    GeometricData geometry;
    geometry.read(elementOf(document, "<geometric_data><CORNER x='1' y='2' z='3'/><corner x='5'/>"
                                      "<corner/><corner/><corner/><corner/><corner/><weight>4.5</weight></geometric_data>"));
    ASSERT_EQ(geometry.corners.size(), 7);
    EXPECT_EQ(geometry.corners[0], Point3D(1, 2, 3));
    EXPECT_EQ(geometry.corners[1], Point3D(5, 0, 0));
    EXPECT_DOUBLE_EQ(geometry.weight, 4.5);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(geometry.corner(i), Point3D());
}

TEST(GeometricData, CornerExtentsSpanEachAxisAndNothingForOnePoint)
{
    const std::vector<Point3D> box{{-100, 50, 20}, {300, -50, -480}, {0, 0, 0}};
    EXPECT_FLOAT_EQ(cornerExtentX(box), 400.0f);
    EXPECT_FLOAT_EQ(cornerExtentY(box), 100.0f);
    EXPECT_FLOAT_EQ(cornerExtentZ(box), 500.0f);
    const std::vector<Point3D> one{{7, 8, 9}};
    EXPECT_EQ(cornerExtentX(one), 0.0f);
    EXPECT_EQ(cornerExtentZ(one), 0.0f);
    // The two starting extremes differ by more than a float holds.
    EXPECT_EQ(cornerExtentZ({}), -std::numeric_limits<float>::infinity());
}

TEST(HangModes, FlagsOrientationAndHoles)
{
    QDomDocument document;
    HangMode mode;
    mode.read(elementOf(document, "<hang_mode><name>Stack</name><buildup>TRUE</buildup><num_holes_used>2</num_holes_used>"
                                  "<horizontal orientation='CW'/><tilt_max>0.5</tilt_max>"
                                  "<holes><hole><name>A</name><location x='1' y='2' z='3'/>"
                                  "<force_magnitude>900</force_magnitude></hole><other/></holes></hang_mode>"));
    EXPECT_TRUE(mode.buildup);
    EXPECT_EQ(mode.num_holes_used, 2);
    EXPECT_EQ(mode.orientation, HangMode::Clockwise);
    EXPECT_DOUBLE_EQ(mode.tilt_max, 0.5);
    ASSERT_EQ(mode.holes.size(), 1);
    EXPECT_EQ(mode.holes[0].location, Point3D(1, 2, 3));
    EXPECT_DOUBLE_EQ(mode.holes[0].force_magnitude, 900.0);

    HangMode disabled;
    disabled.read(elementOf(document, "<hang_mode><horizontal enable='false' orientation='ccw'/></hang_mode>"));
    EXPECT_EQ(disabled.orientation, HangMode::NoOrientation);
    HangMode counter;
    counter.read(elementOf(document, "<hang_mode><horizontal enable='true' orientation='ccw'/></hang_mode>"));
    EXPECT_EQ(counter.orientation, HangMode::CounterClockwise);
}

TEST(SafetyData, MaxHangAndStresses)
{
    QDomDocument document;
    SafetyData safety;
    safety.read(elementOf(document, "<safety_data><max_hang> 12ab</max_hang><stresses><stress>"
                                    "<location x='1'/><force_magnitude>5</force_magnitude>"
                                    "<force_magnitude_minimum>2</force_magnitude_minimum>"
                                    "<show_ground_up>true</show_ground_up></stress></stresses></safety_data>"));
    EXPECT_EQ(safety.max_hang, 12);
    ASSERT_EQ(safety.stresses.size(), 1);
    EXPECT_DOUBLE_EQ(safety.stresses[0].force_magnitude_minimum, 2.0);
    EXPECT_TRUE(safety.stresses[0].show_ground_up);

    PullbackData pullback;
    pullback.read(elementOf(document, "<pullback_data><location x='1' y='2' z='3'/>"
                                      "<force_magnitude>7.5</force_magnitude></pullback_data>"));
    EXPECT_EQ(pullback.location, Point3D(1, 2, 3));
    EXPECT_DOUBLE_EQ(pullback.force_magnitude, 7.5);
}

} // namespace
