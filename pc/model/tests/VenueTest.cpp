/*
 * Checks the venue as the holder of surfaces, spot measures, snapshots, meshes and drawings: how
 * it names, removes, copies and measures them, and how it places the FOH position. The VenueFile
 * cases send a venue through XML and back, or read hand-written elements to fix what is repaired,
 * skipped or refused. Notices are checked with a NoticeRecorder that is attached after the setup,
 * so that only the calls under test are recorded.
 */
#include "core/TextFunctions.h"
#include "model/Drawing.h"
#include "model/Mesh.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SimpleSurface.h"
#include "model/SpectrumSnapshot.h"
#include "model/SplDisplayNode.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"

#include "VenueTestSupport.h"

#include <gtest/gtest.h>

namespace {

using zok::LoadErrors;
using zok::Model;
using zok::Point3D;
using zok::QuadSurface;
using zok::SpotMeasure;
using zok::Venue;
using zok::testing::NoticeRecorder;
using zok::testing::parseXml;
using Notice = zok::node::BaseNode::Notice;

// An empty name leaves the quad as constructed, which lets addSurface choose one.
QuadSurface* namedQuad(const QString& name)
{
    auto* quad = new QuadSurface();
    if (!name.isEmpty())
        quad->setName(name);
    return quad;
}

// Names come in the venue's own order, so comparing the list checks order and count as well.
QStringList surfaceNames(const Venue& venue)
{
    QStringList names;
    for (const zok::Surface* surface : venue.surfaces())
        names.append(surface->name());
    return names;
}

QStringList drawingNames(const Venue& venue)
{
    QStringList names;
    for (const zok::Drawing* drawing : venue.drawings().drawings())
        names.append(drawing->name());
    return names;
}

zok::Drawing* namedDrawing(const QString& name, const Point3D& position = Point3D())
{
    auto* drawing = new zok::Drawing("absent.png", 200, 100);
    drawing->setName(name);
    drawing->setPosition(position);
    return drawing;
}

// These are the values of a venue made in a new document. Reading an element without attributes
// gives other SPL limits, 60 and 120.
TEST(Venue, NewVenueDefaults)
{
    Model model;
    const Venue& venue = *model.venue();
    EXPECT_FLOAT_EQ(venue.minSpl(), 80.0f);
    EXPECT_FLOAT_EQ(venue.maxSpl(), 130.0f);
    EXPECT_FLOAT_EQ(venue.temperature(), 25.0f);
    EXPECT_FLOAT_EQ(venue.humidity(), 50.0f);
    EXPECT_EQ(venue.venueDetection(), zok::Narrow);
    EXPECT_FLOAT_EQ(venue.displayFrequency(), 1600.0f);
    EXPECT_EQ(venue.displayNode()->bandType(), 3);
    EXPECT_EQ(venue.getChildren().size(), 1u);
}

TEST(Venue, UnnamedSurfacesTakeTheFirstFreeName)
{
    Model model;
    Venue& venue = *model.venue();
    for (int i = 0; i < 3; ++i)
        venue.addSurface(namedQuad(""));
    EXPECT_EQ(surfaceNames(venue), (QStringList{"new surface", "new surface 2", "new surface 3"}));
    // With no FOH surface chosen, the first surface added takes that role; later ones leave it
    // where it is.
    EXPECT_TRUE(venue.surfaces()[0]->isFoh());
    EXPECT_FALSE(venue.surfaces()[1]->isFoh());
    EXPECT_EQ(venue.fohSurface(), venue.surfaces()[0]);
    EXPECT_EQ(venue.surfaces()[2]->parent(), &venue);

    // Names are given as surfaces arrive: with only "new surface 2" taken the plain name is free,
    // and once 1 to 3 are in use the next is 4. A count of the surfaces would not find the gap.
    Venue gaps(nullptr);
    gaps.addSurface(namedQuad("new surface 2"));
    gaps.addSurface(namedQuad(""));
    gaps.addSurface(namedQuad("new surface 3"));
    gaps.addSurface(namedQuad(""));
    EXPECT_EQ(surfaceNames(gaps), (QStringList{"new surface 2", "new surface", "new surface 3", "new surface 4"}));
    EXPECT_FALSE(gaps.surfaces()[1]->isFoh());
}

TEST(Venue, RemovingASurfaceAnnouncesItAndLeavesChainedSegmentsAndStrangersAlone)
{
    Model model;
    Venue* venue = model.venue();
    QuadSurface* first = namedQuad("First");
    venue->addSurface(first);
    auto* strip = new zok::SimpleSurface();
    strip->setName(QStringLiteral("Strip"));
    auto* behind = new zok::SimpleSurface();
    strip->setNext(behind);
    venue->addSurface(strip);
    // Lives on the stack and was never added, so the venue must neither delete it nor announce it.
    QuadSurface stranger;
    NoticeRecorder recorder(venue);
    venue->removeSurface(&stranger);
    // A segment chained behind another is not in the venue's own list, and removing it directly
    // changes nothing. It goes only together with the head of its chain.
    venue->removeSurface(behind);
    EXPECT_TRUE(recorder.notices.empty());
    EXPECT_EQ(strip->next(), behind);

    venue->removeSurface(strip);
    EXPECT_EQ(surfaceNames(*venue), QStringList{"First"});
    // The segment behind is announced before its head, and the venue's own undoable change comes
    // last. The pointers serve only to identify the sources here and are not followed after the
    // removal.
    ASSERT_GE(recorder.notices.size(), 3u);
    EXPECT_EQ(recorder.notices[0].kind, Notice::Removed) << "the segment behind first";
    EXPECT_EQ(recorder.notices[0].source, behind);
    EXPECT_EQ(recorder.notices[1].kind, Notice::Removed);
    EXPECT_EQ(recorder.notices[1].source, strip);
    EXPECT_EQ(recorder.notices.back().source, venue);
    EXPECT_EQ(recorder.notices.back().flags, Notice::UndoableEdit);
    venue->removeSurface(first);
    EXPECT_TRUE(venue->surfaces().empty());
}

TEST(Venue, DetectionModeTexts)
{
    struct Case
    {
        const char* text;
        int mode;
        const char* written;
    };
    // Case is ignored when reading, and writing gives lower case. An unknown or empty text means
    // narrow.
    const Case cases[] = {{"WIDE", 3, "wide"}, {"Minmax", 4, "minmax"}, {"sweep", 1, "sweep"},
                          {"avg", 2, "avg"},   {"broad", 0, "narrow"},  {"", 0, "narrow"}};
    for (const Case& c : cases) {
        EXPECT_EQ(zok::detectionModeFromText(c.text), c.mode) << c.text;
        EXPECT_EQ(zok::detectionModeText(c.mode), c.written);
    }
    // A number that stands for no mode is written as narrow too, so the text can be read back.
    EXPECT_EQ(zok::detectionModeText(9), "narrow");
}

TEST(Venue, EarHeightForAllSurfacesIsClampedAndSparesLockedOnes)
{
    Venue venue(nullptr);
    venue.addSurface(namedQuad("a"));
    venue.addSurface(namedQuad("b"));
    auto* locked = static_cast<QuadSurface*>(venue.surfaces()[1]);
    locked->setMovementLocked(true);
    auto* free = static_cast<QuadSurface*>(venue.surfaces()[0]);
    venue.setEarHeightForAllSurfaces(-50);
    EXPECT_DOUBLE_EQ(free->earHeight(), 0.0);
    // Heights are held between 0 and 100000. This second call is the one that proves the lock:
    // after the first, a surface that was not spared would also stand at 0.
    venue.setEarHeightForAllSurfaces(250000);
    EXPECT_DOUBLE_EQ(free->earHeight(), 100000.0);
    EXPECT_DOUBLE_EQ(locked->earHeight(), 0.0);
}

TEST(Venue, DisplayFrequencySelection)
{
    Venue venue(nullptr);
    venue.setDisplayMode(0);
    EXPECT_FLOAT_EQ(venue.displayFrequency(), 1600.0f);
    NoticeRecorder recorder(venue.displayNode());
    // Both indices are out of range: they are dropped without a notice and the frequency stays.
    venue.setDisplayFrequencyIndex(-1);
    venue.setDisplayFrequencyIndex(29);
    EXPECT_TRUE(recorder.notices.empty());
    EXPECT_FLOAT_EQ(venue.displayFrequency(), 1600.0f);
    venue.setDisplayFrequencyIndex(16);
    EXPECT_FLOAT_EQ(venue.displayFrequency(), 1000.0f);
    // Changing the display mode keeps the frequency chosen by index.
    venue.setDisplayMode(2);
    EXPECT_FLOAT_EQ(venue.displayFrequency(), 1000.0f);
}

TEST(Venue, CopyMatchesSpotMeasuresByIndex)
{
    Venue five(nullptr), two(nullptr);
    for (int i = 0; i < 5; ++i) {
        auto* point = new SpotMeasure(&five, QString("p%1").arg(i));
        point->setPosition({float(i), 0, 0});
        five.addSpotMeasure(point);
    }
    for (int i = 0; i < 2; ++i)
        two.addSpotMeasure(new SpotMeasure(&two, "old"));
    // Taken as a copy of the list, because copyFrom changes the one inside the venue.
    const auto survivors = two.spotMeasures();
    two.copyFrom(five);
    ASSERT_EQ(two.spotMeasures().size(), 5u);
    // The first two objects live on and only take new values, so pointers held elsewhere stay
    // usable. The three missing ones are created with the copying venue as parent.
    EXPECT_EQ(two.spotMeasures()[0], survivors[0]);
    EXPECT_EQ(two.spotMeasures()[1], survivors[1]);
    EXPECT_EQ(two.spotMeasures()[1]->name(), "p1");
    EXPECT_EQ(two.spotMeasures()[4]->position(), Point3D(4, 0, 0));
    EXPECT_EQ(two.spotMeasures()[4]->parent(), &two);

    // The other direction: five measures are matched against two, and the surplus ones go.
    Venue shrinking(nullptr);
    shrinking.copyFrom(five);
    Venue small(nullptr);
    small.addSpotMeasure(new SpotMeasure(&small, "x"));
    small.addSpotMeasure(new SpotMeasure(&small, "y"));
    shrinking.copyFrom(small);
    ASSERT_EQ(shrinking.spotMeasures().size(), 2u);
    EXPECT_EQ(shrinking.spotMeasures()[1]->name(), "y");
}

TEST(Venue, CopyReplacesSurfacesWithClonesAndKeepsSnapshotsWithoutData)
{
    Venue source(nullptr), target(nullptr);
    source.addSurface(namedQuad("Stalls"));
    source.setVenueDetection(zok::Wide);
    source.setMinSpl(70);
    auto* snapshot = new zok::SpectrumSnapshot();
    snapshot->setName("s");
    source.addSpectrumSnapshot(snapshot);
    target.addSurface(namedQuad("Old"));
    target.copyFrom(source);
    EXPECT_EQ(surfaceNames(target), QStringList{"Stalls"});
    // Surfaces are not matched by index as spot measures are: the old one is dropped and a clone
    // takes its place.
    EXPECT_NE(target.surfaces()[0], source.surfaces()[0]);
    EXPECT_EQ(target.venueDetection(), zok::Wide);
    EXPECT_FLOAT_EQ(target.minSpl(), 70.0f);
    ASSERT_EQ(target.spectrumSnapshots().size(), 1u);
    // A copied snapshot arrives with its parent set to the target venue but without measured data.
    EXPECT_EQ(target.spectrumSnapshots()[0]->data(), nullptr);
    EXPECT_EQ(target.spectrumSnapshots()[0]->parent(), &target);
}

TEST(Venue, BoundingRectUnitesSurfacesAndSpotMeasures)
{
    Venue venue(nullptr);
    venue.addSurface(namedQuad("a"));
    auto* point = new SpotMeasure(&venue, "p");
    point->setPosition({20000, 0, 0});
    venue.addSpotMeasure(point);
    const QRectF rect = venue.boundingRect(false, {0, 0, 0, 0});
    // An unnamed quad covers x from 0 to 10000 and y from -4000 to 4000. The rectangle adds 0.125
    // on each side, and the point at 20000 moves only the right edge.
    EXPECT_DOUBLE_EQ(rect.left(), -0.125);
    EXPECT_DOUBLE_EQ(rect.right(), 20000.125);
    EXPECT_DOUBLE_EQ(rect.top(), -4000.125);
}

TEST(Venue, BoundingRectWithDrawingsTakesThoseOfItsOwnView)
{
    Venue venue(nullptr);
    venue.addSurface(namedQuad("a"));
    auto* plan = namedDrawing("plan", {20000, 1000, 0});
    auto* section = namedDrawing("section");
    // Placed in the side view and far to the left, so that it would shift the left edge if the
    // plan view counted it.
    ASSERT_TRUE(section->setPlane(zok::drawingPlaneXZ));
    section->setPosition({-30000, 0, 90000});
    venue.drawings().addDrawing(plan);
    venue.drawings().addDrawing(section);
    const zok::ProjectionKey planView = zok::drawingPlaneXY;

    // With the flag off, the plan at x = 20000 is ignored and the quad's edge at 10000 remains.
    const QRectF without = venue.boundingRect(false, planView);
    EXPECT_DOUBLE_EQ(without.right(), 10000.125);
    const QRectF with = venue.boundingRect(true, planView);
    const QRectF outline = zok::projectedExtent(plan->corners(), planView);
    EXPECT_DOUBLE_EQ(with.right(), outline.right() + 0.125);
    EXPECT_DOUBLE_EQ(with.bottom(), outline.bottom() + 0.125);
    // The section at x = -30000 has no part in this view; only the side view below reaches that
    // far.
    EXPECT_DOUBLE_EQ(with.left(), -0.125);

    // The drawing's extent is taken anew once it moves.
    plan->setPosition({40000, 1000, 0});
    EXPECT_DOUBLE_EQ(venue.boundingRect(true, planView).right(),
                     zok::projectedExtent(plan->corners(), planView).right() + 0.125);
    const QRectF side = venue.boundingRect(true, zok::drawingPlaneXZ);
    EXPECT_DOUBLE_EQ(side.bottom(), zok::projectedExtent(section->corners(), zok::drawingPlaneXZ).bottom() + 0.125);
    EXPECT_DOUBLE_EQ(side.left(), -30000.125);
    EXPECT_DOUBLE_EQ(side.right(), 10000.125);
}

TEST(Venue, FohDistanceIsPlacedOnTheFohSurface)
{
    Venue venue(nullptr);
    venue.addSurface(namedQuad(""));
    NoticeRecorder recorder(&venue);
    // The distance runs along x, and the position is then put onto the FOH surface, here at height
    // 0.
    venue.setDistanceToFOH(5000);
    EXPECT_FLOAT_EQ(venue.distanceToFOH(), 5000.0f);
    EXPECT_EQ(venue.fohPlacement().position(), Point3D(5000, 0, 0));
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::PlainChange);
    venue.setDistanceToFOH(50000);
    // The surface ends at x = 10000, so the placed position stops there, while distanceToFOH keeps
    // the 50000 asked for, as the next check shows.
    EXPECT_FLOAT_EQ(venue.fohPlacement().position().x, 10000.0f);
    // A value that is no number is dropped and leaves the earlier distance in place.
    venue.setDistanceToFOH(std::nanf(""));
    EXPECT_FLOAT_EQ(venue.distanceToFOH(), 50000.0f);
}

TEST(Venue, FohXAndPositionNoticeOnlyWhenTheDeskMoves)
{
    Venue venue(nullptr);
    venue.addSurface(namedQuad(""));
    NoticeRecorder recorder(&venue);
    venue.setFohX(4000);
    EXPECT_FLOAT_EQ(venue.distanceToFOH(), 4000.0f);
    EXPECT_EQ(venue.fohPlacement().position(), Point3D(4000, 0, 0));
    ASSERT_EQ(recorder.notices.size(), 1u);
    EXPECT_EQ(recorder.notices[0].flags, Notice::PlainChange);

    // The same value, a shift of 0.3 and a value that is no number cause no notice. The small
    // shift is still stored, as the distance of 4000.3 below shows.
    venue.setFohX(4000);
    venue.setFohX(4000.3f);
    venue.setFohX(std::nanf(""));
    EXPECT_EQ(recorder.notices.size(), 1u) << "no move, no notice";
    EXPECT_FLOAT_EQ(venue.distanceToFOH(), 4000.3f);

    // The height given is replaced by the surface's own, 0, while x and y are kept.
    venue.setFohPosition({3000, 2000, -875});
    EXPECT_EQ(venue.fohPlacement().position(), Point3D(3000, 2000, 0)) << "on the surface";
    EXPECT_FLOAT_EQ(venue.distanceYToFOH(), 2000.0f);
    venue.setFohX(50000);
    EXPECT_EQ(venue.fohPlacement().position(), Point3D(10000, 2000, 0)) << "kept on the surface";
    // The request changes but the placed position stays at 10000, so the count remains at three:
    // one notice each for 4000, for the new position and for 50000.
    venue.setFohX(60000);
    EXPECT_EQ(recorder.notices.size(), 3u) << "held at the edge";

    // Without a surface there is no edge to stop at, and the position is taken as given at height
    // 0.
    Venue bare(nullptr);
    bare.setFohX(1500);
    EXPECT_EQ(bare.fohPlacement().position(), Point3D(1500, 0, 0));
}

class VenueFile : public ::testing::Test
{
protected:
    // Reads into an existing venue and checks only the verdict; the collected errors are
    // discarded. EXPECT lets a case go on and look at what a refused read left behind.
    static void read(Venue& venue, const juce::XmlElement& element, bool expected = true)
    {
        LoadErrors errors;
        EXPECT_EQ(venue.fromXml(&element, "2", errors), expected);
    }
};

TEST_F(VenueFile, EmptyElementReadsTheFileDefaults)
{
    Venue venue(nullptr);
    read(venue, *parseXml("<venue/>"));
    EXPECT_FLOAT_EQ(venue.minSpl(), 60.0f);
    EXPECT_FLOAT_EQ(venue.maxSpl(), 120.0f);
    EXPECT_FLOAT_EQ(venue.temperature(), 25.0f);
    EXPECT_FLOAT_EQ(venue.humidity(), 50.0f);
    EXPECT_FLOAT_EQ(venue.camera()[4], 0.2617994f);

    // The text 1e39 is a valid number but exceeds the range of a float, so like "nan" it ends as 0
    // and not as infinity.
    read(venue, *parseXml(R"(<venue distanceToFOH="nan" distanceYToFOH="1e39"/>)"));
    EXPECT_EQ(venue.distanceToFOH(), 0.0f);
    EXPECT_EQ(venue.distanceYToFOH(), 0.0f);
}

TEST_F(VenueFile, RoundTripKeepsValuesAndChildrenInOrder)
{
    Venue venue(nullptr);
    venue.addSurface(namedQuad(""));
    venue.addSurface(namedQuad("Balcony"));
    venue.addSpotMeasure(new SpotMeasure(&venue, "mic 1"));
    auto* snapshot = new zok::SpectrumSnapshot();
    snapshot->setName("snap");
    venue.addSpectrumSnapshot(snapshot);
    venue.addMesh(new zok::Mesh(&venue, "hall.obj", "Hall"));
    venue.setMinSpl(72.5f);
    venue.setTemperature(18.25f);
    venue.setCamera({1000.5f, -2000, 300, 0.1f, 0.2f, -0.3f, 0.75f});
    venue.setVenueDetection(zok::MinMax);
    venue.setDistanceToFOH(2500.5f);
    const auto element = zok::testing::throughFile(*venue.toXml());
    ASSERT_NE(element, nullptr);
    // The order of the attributes is part of what is checked, so adding or moving one in toXml
    // breaks this case.
    const char* order[] = {"distanceToFOH", "distanceYToFOH", "maxSpl", "minSpl",
                           "temperature",   "humidity",       "camera", "venueDetection"};
    ASSERT_EQ(element->getNumAttributes(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(element->getAttributeName(i), order[i]);
    // The camera is written with nine decimals, which shows the nearest float: 0.1 becomes
    // 0.100000001. minSpl is written in short form.
    EXPECT_EQ(element->getStringAttribute("camera"),
              "1000.500000000|-2000.000000000|300.000000000|0.100000001|0.200000003|-0.300000012|0.750000000");
    EXPECT_EQ(element->getStringAttribute("minSpl"), "72.5");
    QStringList tags;
    for (const auto* child : element->getChildIterator())
        tags.append(QString::fromUtf8(child->getTagName().toRawUTF8()));
    // Children are grouped by kind, whatever the order of the calls above, and both surfaces keep
    // their own order.
    EXPECT_EQ(tags, (QStringList{"node", "surface_quad", "surface_quad", "spotmeasure", "spectrumsnapshot", "mesh",
                           "splDisplay"}));

    Venue read(nullptr);
    // The local variable hides the fixture's function of the same name, hence the qualified call.
    VenueFile::read(read, *element);
    EXPECT_EQ(surfaceNames(read), (QStringList{"new surface", "Balcony"}));
    EXPECT_FLOAT_EQ(read.minSpl(), 72.5f);
    EXPECT_FLOAT_EQ(read.temperature(), 18.25f);
    EXPECT_FLOAT_EQ(read.camera()[0], 1000.5f);
    EXPECT_FLOAT_EQ(read.camera()[6], 0.75f);
    EXPECT_EQ(read.venueDetection(), zok::MinMax);
    EXPECT_FLOAT_EQ(read.distanceToFOH(), 2500.5f);
    ASSERT_EQ(read.spotMeasures().size(), 1u);
    EXPECT_EQ(read.spotMeasures()[0]->name(), "mic 1");
    ASSERT_EQ(read.spectrumSnapshots().size(), 1u);
    ASSERT_EQ(read.meshes().size(), 1u);
    EXPECT_EQ(read.meshes()[0]->name(), "Hall");
}

TEST_F(VenueFile, LegacyChainsBecomeQuadSurfaces)
{
    Venue venue(nullptr);
    // Nested elements are segments that continue one another. One single surface and a chain of
    // three become four independent quads.
    read(venue, *parseXml(R"(<venue><surface name="Old" foh="0" length="5000"/>)"
                          R"(<surface length="2000"><surface length="3000" angle="0.2"><surface length="1000"/>)"
                          R"(</surface></surface></venue>)"));
    ASSERT_EQ(venue.surfaces().size(), 4u);
    // The old name is not taken over; each quad gets the first free default name.
    EXPECT_EQ(surfaceNames(venue), (QStringList{"new surface", "new surface 2", "new surface 3", "new surface 4"}));
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(dynamic_cast<QuadSurface*>(venue.surfaces()[i]), nullptr);
        // The first quad becomes the FOH surface even though its element says foh="0".
        EXPECT_EQ(venue.surfaces()[i]->isFoh(), i == 0);
    }
    // The third quad is the chain's second segment: it starts at 2000, where the first one ends,
    // and rises by 3000 * sin(0.2), about 596.
    EXPECT_EQ(venue.surfaces()[2]->polygon().corner(0), Point3D(2000, -4000, 0));
    EXPECT_NEAR(venue.surfaces()[2]->polygon().corner(2).z, 3000 * std::sin(0.2f), 0.01f);
}

TEST_F(VenueFile, LegacySegmentsNoQuadCanHoldAreLeftOut)
{
    Venue venue(nullptr);
    read(venue, *parseXml(R"(<venue><surface length="5000"><surface length="2e8"><surface length="1000"/>)"
                          R"(</surface></surface><surface length="3000" z="nan"/></venue>)"));
    // Of the four segments, the one 2e8 long and the one whose z is no number are dropped, and the
    // read still succeeds.
    ASSERT_EQ(venue.surfaces().size(), 2u);
    EXPECT_EQ(venue.surfaces()[0]->polygon().corner(2), Point3D(5000, 4000, 0));
    // The segment behind the oversized one still starts where that one ends, and is
    // moved back into the box as a whole.
    EXPECT_FLOAT_EQ(venue.surfaces()[1]->polygon().corner(2).x, 5e7f);
    EXPECT_FLOAT_EQ(venue.surfaces()[1]->polygon().corner(0).x, 5e7f - 1000);
}

TEST_F(VenueFile, DrawingsKeepTheirOrderThroughSavingReadingAndCopying)
{
    Venue venue(nullptr);
    for (const char* name : {"Plan", "Section", "Elevation"})
        venue.drawings().addDrawing(namedDrawing(name));
    // Adding a drawing the list already holds neither duplicates it nor moves it to the end.
    venue.drawings().addDrawing(venue.drawings().drawings()[1]);
    ASSERT_EQ(drawingNames(venue), (QStringList{"Plan", "Section", "Elevation"}));
    // Drawings do not appear among the venue's children, so code that walks getChildren must visit
    // drawings() separately.
    EXPECT_TRUE(venue.getChildren().size() == 1u);

    const auto element = zok::testing::throughFile(*venue.toXml());
    ASSERT_NE(element, nullptr);
    const int count = element->getNumChildElements();
    // The node, the display and the three drawings, which are written after the display.
    ASSERT_EQ(count, 5);
    EXPECT_EQ(element->getChildElement(1)->getTagName(), "splDisplay");
    Venue read(nullptr);
    VenueFile::read(read, *element);
    EXPECT_EQ(drawingNames(read), (QStringList{"Plan", "Section", "Elevation"}));
    // A drawing belongs to the drawings node and that node to the venue, after reading as well as
    // after copying.
    for (const zok::Drawing* drawing : read.drawings().drawings())
        EXPECT_EQ(drawing->parent(), &read.drawings());

    Venue copy(nullptr);
    copy.drawings().addDrawing(namedDrawing("Old"));
    copy.copyFrom(read);
    EXPECT_EQ(drawingNames(copy), (QStringList{"Plan", "Section", "Elevation"}));
    EXPECT_EQ(copy.drawings().parent(), &copy);
    // The old drawing is replaced, and the copy holds objects of its own.
    EXPECT_NE(copy.drawings().drawings()[0], read.drawings().drawings()[0]);
}

TEST(Venue, ClearingTheDrawingsDeletesThem)
{
    Venue venue(nullptr);
    venue.drawings().addDrawing(namedDrawing("A"));
    venue.drawings().addDrawing(namedDrawing("B"));
    NoticeRecorder recorder(&venue);
    venue.drawings().clear();
    EXPECT_TRUE(venue.drawings().drawings().empty());
    // One notice for each drawing, then a single undoable change from the drawings node itself.
    // The recorder hears them although it is attached to the venue.
    ASSERT_EQ(recorder.notices.size(), 3u);
    EXPECT_EQ(recorder.notices[0].kind, Notice::Removed);
    EXPECT_EQ(recorder.notices[1].kind, Notice::Removed);
    EXPECT_EQ(recorder.notices[2].source, &venue.drawings());
    EXPECT_EQ(recorder.notices[2].flags, Notice::UndoableEdit);
}

TEST_F(VenueFile, ADrawingThatFailsIsLeftOutAndTheRestAreRead)
{
    Venue venue(nullptr);
    // A drawing needs a width and a height; a missing height counts like a zero. The two faulty
    // ones are skipped without failing the read, and the spot measure after them still arrives.
    read(venue, *parseXml(R"(<venue><drawing name="A" width="200" height="100"/>)"
                          R"(<drawing name="no width" width="0" height="100"/>)"
                          R"(<drawing name="no height" width="200"/>)"
                          R"(<drawing name="B" width="200" height="100"/><spotmeasure name="m"/></venue>)"));
    EXPECT_EQ(drawingNames(venue), (QStringList{"A", "B"}));
    EXPECT_EQ(venue.spotMeasures().size(), 1u);
    const auto element = venue.toXml();
    QStringList written;
    for (const auto* child : element->getChildWithTagNameIterator("drawing"))
        written.append(fromJuceString(child->getStringAttribute("name")));
    EXPECT_EQ(written, (QStringList{"A", "B"}));
    // Reading replaces what the venue held, so an element without drawings empties the list.
    read(venue, *parseXml("<venue/>"));
    EXPECT_TRUE(venue.drawings().drawings().empty());
}

TEST_F(VenueFile, DetectionTextAndCameraAreReadLeniently)
{
    Venue venue(nullptr);
    read(venue, *parseXml(R"(<venue venueDetection="WIDE" camera="1|2|3"/>)"));
    EXPECT_EQ(venue.venueDetection(), zok::Wide);
    // The camera takes seven numbers. With only three it is ignored as a whole, so the first stays
    // 0 and does not become 1.
    EXPECT_FLOAT_EQ(venue.camera()[0], 0.0f);
    EXPECT_EQ(venue.toXml()->getStringAttribute("venueDetection"), "wide");
    // The text has to match entirely: "wider" is not taken as wide, and the mode from the earlier
    // read does not survive either.
    read(venue, *parseXml(R"(<venue venueDetection="wider"/>)"));
    EXPECT_EQ(venue.toXml()->getStringAttribute("venueDetection"), "narrow");
}

TEST_F(VenueFile, BadQuadsAreSkippedAndABadSpotMeasureFailsTheRead)
{
    Venue venue(nullptr);
    // Four points without coordinates coincide and span no area, so this quad is skipped while the
    // read goes on to the next one.
    read(venue, *parseXml(R"(<venue><surface_quad name="flat"><point/><point/><point/><point/></surface_quad>)"
                          R"(<surface_quad name="good"/><spotmeasure name="a"/></venue>)"));
    EXPECT_EQ(surfaceNames(venue), QStringList{"good"});
    ASSERT_EQ(venue.spotMeasures().size(), 1u);

    // A bad spot measure is treated more strictly than a bad quad: the read stops there and
    // reports failure. The one before it stays, and "c" is not reached.
    read(venue,
         *parseXml(R"(<venue><spotmeasure name="a"/><spotmeasure name="b" x="nan"/><spotmeasure name="c"/></venue>)"),
         false);
    ASSERT_EQ(venue.spotMeasures().size(), 1u);
    EXPECT_EQ(venue.spotMeasures()[0]->name(), "a");
}

TEST_F(VenueFile, DocumentRoundTripThroughTheModel)
{
    Model model;
    model.venue()->addSurface(namedQuad("Floor"));
    model.venue()->setHumidity(35);
    const auto element = zok::testing::throughFile(*model.toXml());
    ASSERT_NE(element, nullptr);
    Model read;
    LoadErrors errors;
    // The venue is read as part of the whole document here, so its surface and humidity must also
    // survive the way through Model.
    ASSERT_TRUE(read.fromXml(element.get(), "2", errors));
    EXPECT_EQ(surfaceNames(*read.venue()), QStringList{"Floor"});
    EXPECT_FLOAT_EQ(read.venue()->humidity(), 35.0f);
}

} // namespace
