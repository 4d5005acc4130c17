/*
 * Covers a four-cornered surface: its shape as set through widths, length, angles and edge points,
 * the views derived from it, and its storage in XML. Corners 0 and 1 form the front edge and
 * corners 2 and 3 the rear, and the measures are read back from those corners. Setters that would
 * leave the allowed box either clamp, move the whole quad or refuse, and a refusal changes nothing
 * and sends no notice. The storage tests go from plain elements to a real project file.
 */
#include "model/DocumentFile.h"
#include "model/QuadSurface.h"

#include "VenueTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zok::LoadErrors;
using zok::Plane3D;
using zok::Point3D;
using zok::QuadSurface;
using zok::testing::expectNear;
using zok::testing::NoticeRecorder;
using Notice = zok::node::BaseNode::Notice;

TEST(QuadSurface, DefaultGeometry)
{
    QuadSurface quad;
    EXPECT_FLOAT_EQ(quad.frontWidth(), 8000.0f);
    EXPECT_FLOAT_EQ(quad.rearWidth(), 8000.0f);
    EXPECT_FLOAT_EQ(quad.length(), 10000.0f);
    EXPECT_FLOAT_EQ(quad.inclination(), 0.0f);
    EXPECT_FLOAT_EQ(quad.rotationAngle(), 0.0f);
    EXPECT_EQ(quad.edgeMidpoint01(), Point3D(0, 0, 0));
    EXPECT_EQ(quad.edgeMidpoint23(), Point3D(10000, 0, 0));
    EXPECT_TRUE(quad.isAudience());
    EXPECT_DOUBLE_EQ(quad.audiencePriority(), 1.0);
}

TEST(QuadSurface, WidthsFollowTheFrontAndAreClamped)
{
    struct Case
    {
        float rear, front, newFront, expectedFront, expectedRear;
    };
    // The rear changes by as much as the front: from 8000 to 4000 is -4000, so a rear of 6000
    // becomes 2000. With a new front of 1000 it would be 6000 - 7000 = -1000 and is held at 250.
    // Both widths stay between 250 and 5e7.
    const Case cases[] = {
        {8000, 8000, 100, 250, 250},
        {6000, 8000, 4000, 4000, 2000},
        {6000, 8000, 1000, 1000, 250},
        {8000, 8000, 6e7f, 5e7f, 5e7f},
    };
    for (const Case& c : cases) {
        QuadSurface quad;
        quad.setRearWidth(c.rear);
        ASSERT_FLOAT_EQ(quad.rearWidth(), c.rear);
        quad.setWidth(c.newFront);
        // The tolerance grows with the width, since floats near 5e7 are 4 apart.
        EXPECT_NEAR(quad.frontWidth(), c.expectedFront, c.expectedFront * 1e-5f) << c.newFront;
        EXPECT_NEAR(quad.rearWidth(), c.expectedRear, c.expectedRear * 1e-5f) << c.newFront;
    }
}

TEST(QuadSurface, LengthMovesTheRearEdge)
{
    QuadSurface quad;
    quad.setLength(15000);
    EXPECT_FLOAT_EQ(quad.length(), 15000.0f);
    EXPECT_EQ(quad.edgeMidpoint01(), Point3D(0, 0, 0));
    expectNear(quad.edgeMidpoint23(), {15000, 0, 0}, 0.01f);
    EXPECT_FLOAT_EQ(quad.rearWidth(), 8000.0f);
}

TEST(QuadSurface, InvalidCornersAreRefusedWithoutNotice)
{
    // In the twisted quad one corner is 800 above the plane of the other three. The self-crossing
    // one has corners 1 and 2 exchanged. The last spans 2e8 in x, so moving it, as the next test
    // does with a smaller one, could not bring it inside.
    const Plane3D refused[] = {
        {{0, 0, 0}, {0, 0, 0}, {1000, 1000, 0}, {1000, 0, 0}},              // coinciding
        {{0, -500, 0}, {0, 500, 0}, {1000, 500, 0}, {1000, -500, 800}},     // twisted
        {{0, -500, 0}, {1000, 500, 0}, {0, 500, 0}, {1000, -500, 0}},       // self-crossing
        {{0, -500, 0}, {0, 500, 0}, {1000, 500, std::nanf("")}, {1000, -500, 0}},
        {{-1e8f, -500, 0}, {-1e8f, 500, 0}, {1e8f, 500, 0}, {1e8f, -500, 0}},            // wider than the box
    };
    for (const Plane3D& corners : refused) {
        QuadSurface quad;
        const Plane3D before = quad.polygon();
        NoticeRecorder recorder(&quad);
        quad.setCorners(corners);
        EXPECT_EQ(quad.polygon(), before);
        EXPECT_TRUE(recorder.notices.empty());
    }
}

TEST(QuadSurface, CornersBeyondTheBoxMoveTheWholeQuadBack)
{
    QuadSurface quad;
    NoticeRecorder recorder(&quad);
    // The far edge lies 1e7 beyond the limit of 5e7, so every corner moves back by 1e7: 5e7
    // becomes 4e7 and 6e7 becomes 5e7. The length is kept.
    quad.setCorners({{5e7f, -4000, 0}, {5e7f, 4000, 0}, {6e7f, 4000, 0}, {6e7f, -4000, 0}});
    EXPECT_EQ(quad.polygon().corner(0), Point3D(4e7f, -4000, 0));
    EXPECT_EQ(quad.polygon().corner(2), Point3D(5e7f, 4000, 0));
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::UndoableEdit);
}

// The hinge rotation turns by the right-hand rule and its sign follows the quad's
// normal; the values set must be the values shown.
TEST(QuadSurface, InclinationReadsBackAsSet)
{
    const float values[] = {0.0005f, 0.1f, 0.5f, 1.2f, -0.3f, -1.0f, 0.7f};
    QuadSurface quad;
    // The same quad takes all the angles in turn, so each rotation starts from the previous tilt.
    // The length check shows that the turns do not stretch it.
    for (float t : values) {
        quad.setInclination(t);
        EXPECT_NEAR(quad.inclination(), t, 2e-5f) << t;
        EXPECT_NEAR(quad.length(), 10000.0f, 0.5f) << t;
    }
    quad.setInclination(float(M_PI / 2));
    EXPECT_FLOAT_EQ(quad.snappedAngle(), float(M_PI / 2));
}

TEST(QuadSurface, ShownInclinationSnaps)
{
    struct Case
    {
        float raw, shown;
    };
    // 1.5705 is about 0.0003 short of a right angle and is shown as upright. Near level, 5e-5 is
    // shown as 0 while 0.0005 is left alone, so the snap there is narrower than 0.0005.
    const Case cases[] = {{0.0005f, 0.0005f}, {1.5705f, float(M_PI / 2)}, {-1.5705f, float(-M_PI / 2)}, {5e-5f, 0.0f}};
    for (const Case& c : cases) {
        QuadSurface quad;
        const float length = 10000.0f;
        // Places the rear edge by cosine and sine, so the raw angle comes from the corners and not
        // from setInclination.
        const Point3D end(length * std::cos(c.raw), 4000, length * std::sin(c.raw));
        quad.setCorners({{0, -4000, 0}, {0, 4000, 0}, end, {end.x, -4000, end.z}});
        // asin loses digits next to upright.
        EXPECT_NEAR(quad.inclination(), c.raw, 3e-4f);
        EXPECT_FLOAT_EQ(quad.snappedAngle(), c.shown) << c.raw;
    }
}

TEST(QuadSurface, LevellingPutsEveryCornerAtCornerZerosHeight)
{
    QuadSurface quad;
    quad.setCorners({{0, -4000, 300}, {0, 4000, 300}, {10000, 4000, 1800}, {10000, -4000, 1800}});
    // The rear edge starts 1500 above the front, at 1800 against 300. Afterwards the heights are
    // compared exactly, so a rotation that leaves rounding residue in z would fail.
    quad.setInclination(0.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(quad.polygon().corner(i).z, quad.polygon().corner(0).z) << i;
    EXPECT_FLOAT_EQ(quad.inclination(), 0.0f);
}

TEST(QuadSurface, InclinationRefreshesTheViewBounds)
{
    QuadSurface quad;
    const zok::ProjectionKey side{1, 0, 0, 0};
    // Asking before the tilt matters: bounds kept from this call would still say 0 below, where
    // about 4794 is expected.
    EXPECT_DOUBLE_EQ(quad.viewBounds(side).height(), 0.0);
    quad.setInclination(0.5f);
    EXPECT_NEAR(quad.viewBounds(side).height(), 10000.0 * std::sin(0.5), 1.0);
}

TEST(QuadSurface, ViewBoundsProjectTheCorners)
{
    QuadSurface quad;
    const QRectF plan = quad.viewBounds({0, 0, 0, 0});
    // The last two numbers are width and height, so y runs from -4000 to 4000.
    EXPECT_EQ(plan, QRectF(0, -4000, 10000, 8000));
    quad.setLength(20000);
    EXPECT_EQ(quad.viewBounds({0, 0, 0, 0}), QRectF(0, -4000, 20000, 8000));
    // Turned by a quarter, the view shows the 8000 side as its width instead of the length of
    // 20000.
    const QRectF turned = quad.viewBounds({3, 0, 0, float(M_PI / 2)});
    EXPECT_NEAR(turned.width(), 8000.0, 0.5);
}

TEST(QuadSurface, RaisingTheStartOfALevelQuadTiltsIt)
{
    QuadSurface quad;
    // Moves the front edge alone; the rear edge stays at height 0, which gives the tilt.
    quad.setStartPoint({0, 0, 500});
    EXPECT_FLOAT_EQ(quad.polygon().corner(0).z, 500.0f);
    EXPECT_FLOAT_EQ(quad.polygon().corner(1).z, 500.0f);
    EXPECT_FLOAT_EQ(quad.polygon().corner(2).z, 0.0f);
    EXPECT_FLOAT_EQ(quad.polygon().corner(3).z, 0.0f);
}

TEST(QuadSurface, EndPointTurnsAboutTheFrontEdge)
{
    QuadSurface quad;
    // The new end is 10000 from the front midpoint, as before, so the quad makes a quarter turn
    // and keeps its length.
    quad.setEndPoint({0, 10000, 0});
    expectNear(quad.edgeMidpoint23(), {0, 10000, 0}, 0.01f);
    EXPECT_EQ(quad.edgeMidpoint01(), Point3D(0, 0, 0));
    EXPECT_NEAR(quad.rotationAngle(), float(M_PI / 2), 1e-5f);
    // Unlike setStartPoint, this shifts the whole quad: the rear midpoint goes along by 1000 in x
    // and y.
    quad.moveStartTo({1000, 1000, 0});
    expectNear(quad.edgeMidpoint23(), {1000, 11000, 0}, 0.01f);
}

TEST(QuadSurface, CloneKeepsGeometryAndFlagsButNotTheComment)
{
    QuadSurface quad;
    quad.setName("Stalls");
    quad.setFoh(true);
    quad.setHidden(true);
    quad.setComment("note");
    quad.setEarHeight(1200);
    quad.setLength(12000);
    // The clone comes as a plain pointer that the caller has to own.
    std::unique_ptr<zok::Surface> clone(quad.clone());
    auto* copy = dynamic_cast<QuadSurface*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->polygon(), quad.polygon());
    EXPECT_EQ(copy->name(), "Stalls");
    EXPECT_TRUE(copy->isFoh());
    EXPECT_TRUE(copy->isHidden());
    EXPECT_DOUBLE_EQ(copy->earHeight(), 1200.0);
    EXPECT_TRUE(copy->comment().isEmpty());
    EXPECT_EQ(copy->parent(), nullptr);
}

TEST(QuadSurface, EmptyNameBecomesTheDefault)
{
    QuadSurface quad;
    NoticeRecorder recorder(&quad);
    quad.setName("");
    EXPECT_EQ(quad.name(), "new surface");
    ASSERT_EQ(recorder.notices.size(), 1u);
    // Renaming is reported as a plain change, whereas setting corners is reported as an undoable
    // edit.
    EXPECT_EQ(recorder.notices[0].flags, Notice::PlainChange);
}

TEST(QuadSurface, ListeningPlaneLiftsAudienceByTheEarHeight)
{
    QuadSurface quad;
    quad.setEarHeight(1200);
    EXPECT_FLOAT_EQ(quad.listeningPlane().corner(2).z, 1200.0f);
    // The ear height is still 1200, but a surface that is no audience is not lifted by it.
    quad.setAudience(false);
    EXPECT_FLOAT_EQ(quad.listeningPlane().corner(2).z, 0.0f);
}

class QuadSurfaceFile : public ::testing::Test
{
};

TEST_F(QuadSurfaceFile, RoundTripKeepsEverythingInTableOrder)
{
    QuadSurface quad;
    quad.setName("Balcony");
    quad.setFoh(true);
    quad.setEarHeight(1150.5);
    // This and the fractions in the ear height and corners are exact in binary, so the values read
    // back can be compared without a tolerance.
    quad.setAudiencePriority(0.25);
    quad.setComment("rear rows");
    quad.setCorners({{100.5f, -3000, 2000}, {100.5f, 3000, 2000}, {8000, 3000, 4500}, {8000, -3000, 4500}});
    const auto element = zok::testing::throughFile(*quad.toXml());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getTagName(), "surface_quad");
    const char* order[] = {"name", "foh", "hidden", "earHeight", "audience", "audiencePriority"};
    ASSERT_EQ(element->getNumAttributes(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(element->getAttributeName(i), order[i]);
    EXPECT_EQ(element->getStringAttribute("earHeight"), "1150.5");
    EXPECT_EQ(element->getChildElement(0)->getTagName(), "node");
    EXPECT_EQ(element->getChildElement(1)->getTagName(), "comment");
    // The node, the comment and four points.
    EXPECT_EQ(element->getNumChildElements(), 6);

    QuadSurface read;
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(element.get(), "2", errors));
    EXPECT_EQ(read.name(), "Balcony");
    EXPECT_TRUE(read.isFoh());
    EXPECT_FALSE(read.isHidden());
    EXPECT_DOUBLE_EQ(read.earHeight(), 1150.5);
    EXPECT_DOUBLE_EQ(read.audiencePriority(), 0.25);
    EXPECT_EQ(read.comment(), "rear rows");
    EXPECT_EQ(read.polygon(), quad.polygon());
    EXPECT_EQ(read.getId(true), quad.getId(false));

    quad.setComment("");
    // With no text the element is left out altogether.
    EXPECT_EQ(quad.toXml()->getChildByName("comment"), nullptr);
}

TEST_F(QuadSurfaceFile, CommentRoundTripsExactlyThroughAProjectFile)
{
    // XML parsers turn "\r\n" and a lone "\r" into "\n", and text of blanks alone is easily
    // dropped. These comments survive only if the writer protects such characters.
    const char* comments[] = {"\r\n", "  ", "\t", "a\rb", "rows 1-4\r\nrows 5-9\n", " padded ", "x\n\n"};
    // One file serves all the rounds, each overwriting the last, and it is deleted when this
    // object goes.
    juce::TemporaryFile file(zok::projectSuffix);
    for (const char* text : comments) {
        QuadSurface quad;
        quad.setComment(text);
        auto document = zok::createDocumentElement();
        // The release passes the element to the document, which deletes it with its other
        // children.
        document->addChildElement(quad.toXml().release());
        ASSERT_TRUE(zok::writeDocumentFile(*document, file.getFile()));

        const auto root = zok::parseDocumentFile(file.getFile());
        ASSERT_NE(root, nullptr);
        const auto* element = root->getChildByName("surface_quad");
        ASSERT_NE(element, nullptr);
        // The layout of the file must not come back as additional text children, here or inside
        // the surface.
        EXPECT_EQ(root->getNumChildElements(), 1);
        EXPECT_EQ(element->getNumChildElements(), 6);
        QuadSurface read;
        LoadErrors errors;
        ASSERT_TRUE(read.fromXml(element, "2", errors));
        // Percent encoding makes line ends and tabs visible in a failure message.
        EXPECT_EQ(read.comment(), QString(text)) << QString(text).toUtf8().toPercentEncoding().constData();
    }
}

TEST_F(QuadSurfaceFile, BadElementsAreRefusedOrClamped)
{
    struct Case
    {
        const char* xml;
        bool valid;
    };
    // The refused ones have two corners in one place, a coordinate that is no number, and a rear
    // edge at 1e30, too far away for a shift to help.
    const Case cases[] = {
        // Too few points keep the default corners for the rest.
        {R"(<surface_quad><point x="0" y="-4000" z="0"/><point x="0" y="4000" z="0"/></surface_quad>)", true},
        {R"(<surface_quad><point x="0" y="0" z="0"/><point x="0" y="0" z="0"/></surface_quad>)", false},
        {R"(<surface_quad><point x="nan" y="-4000"/><point y="4000"/><point x="1e4" y="4000"/>)"
         R"(<point x="1e4" y="-4000"/></surface_quad>)",
         false},
        {R"(<surface_quad colour="red"><point y="-4000"/><point y="4000"/><point x="1e30" y="4000"/>)"
         R"(<point x="1e30" y="-4000"/></surface_quad>)",
         false},
    };
    for (const Case& c : cases) {
        const auto element = zok::testing::parseXml(c.xml);
        ASSERT_NE(element, nullptr) << c.xml;
        QuadSurface quad;
        LoadErrors errors;
        EXPECT_EQ(quad.fromXml(element.get(), "2", errors), c.valid) << c.xml;
        // None of the texts has an audience attribute, so the default stands whether the element
        // was accepted or refused.
        EXPECT_TRUE(quad.isAudience());
    }
}

TEST_F(QuadSurfaceFile, HugeStoredCoordinatesAreMovedIntoTheBox)
{
    // The rear edge is 2.001e7 beyond the limit, so the whole quad moves back by that much and
    // corner 2 ends at 5e7. At 1e4 long it fits the box, which is why it is moved and not refused.
    const auto element = zok::testing::parseXml(
        R"(<surface_quad><point x="7e7" y="-4000"/><point x="7e7" y="4000"/><point x="7.001e7" y="4000"/>)"
        R"(<point x="7.001e7" y="-4000"/></surface_quad>)");
    QuadSurface quad;
    LoadErrors errors;
    ASSERT_TRUE(quad.fromXml(element.get(), "2", errors));
    EXPECT_FLOAT_EQ(quad.polygon().corner(2).x, 5e7f);
}

} // namespace
