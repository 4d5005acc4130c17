/*
 * Checks how a LineArray is read from XML and written back: the defaults, older forms, values out
 * of range, and content that cannot be read but must survive. Most tests pass a short element to
 * read() or fromXml() and look at the getters, or at the attributes that toXml() produces. The
 * document tests send a whole Model through toXml() and fromXml() and compare the two texts with
 * their node ids renumbered. The version string given to fromXml() selects how the locks are
 * interpreted.
 */
#include "model/tests/CoverageFixture.h"
#include "model/tests/VenueTestSupport.h"

#include "model/Equalizer.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Venue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

constexpr float fileQuarterTurn = 1.5707964f;
// The version given for elements in the present form; the tests of the older lock setting pass "1"
// instead.
const char* const currentVersion = "2";

// Node ids renumbered in order of appearance, references included, so that two
// writings of one document compare equal.
void renumberIds(juce::XmlElement& element, std::map<juce::String, int>& numbers)
{
    // Elements that merely refer to a node, such as an excluded surface, also use the id
    // attribute, so one rule covers definitions and references.
    if (element.hasAttribute("id")) {
        const juce::String id = element.getStringAttribute("id");
        // An id seen before keeps its entry, since emplace does not replace, and the new number is
        // worked out before the insertion. Ids 70, 12, 70 thus become 1, 2, 1.
        const auto inserted = numbers.emplace(id, int(numbers.size()) + 1);
        element.setAttribute("id", inserted.first->second);
    }
    // Children come after their parent and share one map, so numbers follow document order and a
    // reference gets the number of its target wherever it stands.
    for (auto* child : element.getChildIterator())
        renumberIds(*child, numbers);
}

// Makes two documents comparable as text even though their ids differ. It renumbers a copy, so the
// element passed in keeps its real ids and can still be read afterwards.
juce::String canonicalText(const juce::XmlElement& element)
{
    juce::XmlElement copy(element);
    std::map<juce::String, int> numbers;
    renumberIds(copy, numbers);
    return copy.toString();
}

class LineArrayFile : public CoverageFixture
{
protected:
    // An array read from the element's text outside a document.
    std::unique_ptr<LineArray> read(const char* text, bool expectRead = true, const char* version = currentVersion)
    {
        // Text that does not parse is reported as a failure but does not stop the helper. The
        // caller then gets a default array and never null, so the tests may use the result without
        // checking it.
        auto element = parseXml(text);
        EXPECT_NE(element, nullptr) << text;
        auto array = std::make_unique<LineArray>();
        LoadErrors errors;
        if (element) {
            // Compares the result of fromXml with the expected one, so a test of partly unreadable
            // content passes false and still receives what was read.
            EXPECT_EQ(array->fromXml(element.get(), version, errors), expectRead) << text;
        }
        return array;
    }
};

// Pins the values used for absent attributes. Changing one would alter the meaning of files that
// leave the attribute out.
TEST_F(LineArrayFile, AMinimalElementTakesTheFileDefaults)
{
    const std::unique_ptr<LineArray> array = read(R"(<linearray name="Left"/>)");
    EXPECT_EQ(array->name(), "Left");
    EXPECT_EQ(array->hangPoint(true), Point3D(0.0f, 0.0f, 6000.0f));
    EXPECT_FLOAT_EQ(array->hangMin(), 3000.0f);
    EXPECT_FLOAT_EQ(array->hangMax(), 10000.0f);
    EXPECT_FLOAT_EQ(array->coverageStart(), 0.0f);
    EXPECT_FLOAT_EQ(array->coverageEnd(), 50000.0f);
    EXPECT_FLOAT_EQ(array->horizontalCoveragePositive(), fileQuarterTurn);
    EXPECT_FLOAT_EQ(array->horizontalCoverageNegative(), -fileQuarterTurn);
    EXPECT_FLOAT_EQ(array->verticalCoverageStartAngle(), -fileQuarterTurn);
    EXPECT_FLOAT_EQ(array->verticalCoverageEndAngle(), fileQuarterTurn);
    EXPECT_FALSE(array->verticalCoverageAngle());
    EXPECT_TRUE(array->lockOp());
    EXPECT_TRUE(array->lockSwitch());
    EXPECT_TRUE(array->lockProc());
    EXPECT_TRUE(array->coverageFollowsFloors());
    EXPECT_FALSE(array->coverageOverrideZ());
    EXPECT_EQ(array->spacing(), (AbstractLineArray::Spacing{4, 4, 4}));
    EXPECT_EQ(array->extendTargetCoverageTypeFront(), 2);
    EXPECT_EQ(array->extendTargetCoverageTypeRear(), 2);
    EXPECT_FLOAT_EQ(array->airlossIntensity(), 5.0f);
    // The formula is checked in the written element, which also shows that a default is written
    // out although it was not in the text read.
    const std::unique_ptr<juce::XmlElement> written = array->toXml();
    EXPECT_EQ(written->getStringAttribute("formula"), "1");

    // An empty name counts as missing and becomes "Array".
    EXPECT_EQ(read(R"(<linearray name=""/>)")->name(), "Array");
    // Heights are replaced by the derived ones unless overridden.
    const std::unique_ptr<LineArray> overridden = read(R"(<linearray name="A" coverageOverrideZ="1"/>)");
    // With the override on, the file defaults for the heights become visible, 0 for the start and
    // 50000 for the end.
    EXPECT_FLOAT_EQ(overridden->coverageStartZ(), 0.0f);
    EXPECT_FLOAT_EQ(overridden->coverageEndZ(), 50000.0f);
}

// Reading may send several notices on the way, but the last must come from the array itself and be
// one undoable edit. The source is compared because notices from other nodes can reach the
// recorder too.
TEST_F(LineArrayFile, ReadingEndsWithOneUndoableNotice)
{
    auto element = parseXml(R"(<linearray name="Left" aimAngle="0.3"/>)");
    LineArray array;
    NoticeRecorder recorder(&array);
    LoadErrors errors;
    ASSERT_TRUE(array.fromXml(element.get(), currentVersion, errors));
    ASSERT_FALSE(recorder.notices.empty());
    EXPECT_EQ(recorder.notices.back().source, &array);
    EXPECT_EQ(recorder.notices.back().flags, Notice::UndoableEdit);
}

// Reading applies the same rules as the setter: limit both angles to a quarter turn, then raise
// the end to the start. A file with 1.0 and 0.5 therefore gives 1.0 for both.
TEST_F(LineArrayFile, VerticalAnglesAreReadInOrderWithinAQuarterTurn)
{
    struct Case
    {
        const char* text;
        float start, end;
    };
    const Case cases[] = {
        {R"(<linearray name="A" verticalCoverageStartAngle="1.0" verticalCoverageEndAngle="0.5"/>)", 1.0f, 1.0f},
        {R"(<linearray name="A" verticalCoverageStartAngle="-2.0" verticalCoverageEndAngle="2.0"/>)",
         -fileQuarterTurn, fileQuarterTurn},
        {R"(<linearray name="A" verticalCoverageStartAngle="-0.2" verticalCoverageEndAngle="0.1"/>)", -0.2f, 0.1f},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<LineArray> array = read(c.text);
        EXPECT_FLOAT_EQ(array->verticalCoverageStartAngle(), c.start) << c.text;
        EXPECT_FLOAT_EQ(array->verticalCoverageEndAngle(), c.end) << c.text;
    }
}

// Attributes of the older forms take precedence over the present ones when both occur in an
// element.
TEST_F(LineArrayFile, OlderFormsAreReadIntoTheirPresentMeaning)
{
    std::unique_ptr<LineArray> array = read(
        R"(<linearray name="A" aimAngle="0.2" horizontalCoverage="1.0" horizontalCoverageAim="0.5"
                      horizontalCoveragePositive="0.1" horizontalCoverageNegative="-0.1"
                      verticalCoverageStartAngle="-0.4" verticalCoverageEndAngle="0.4"/>)");
    // The old form holds a width of 1.0 about an absolute aim of 0.5. Less the array's aim of 0.2
    // the middle is 0.3, giving 0.8 and -0.2, and the present limits of 0.1 and -0.1 in the same
    // element are ignored.
    EXPECT_NEAR(array->horizontalCoveragePositive(), 0.8f, 1e-6f);
    EXPECT_NEAR(array->horizontalCoverageNegative(), -0.2f, 1e-6f);
    // That form carries no vertical angles; the array's stay.
    EXPECT_FLOAT_EQ(array->verticalCoverageStartAngle(), -fileQuarterTurn);

    // The old switch covers front and rear together: 0 forces both types to 0 although the element
    // says 3, and 1 without a type gives 3 for the front, not the usual default of 2.
    array = read(R"(<linearray name="A" extendTargetCoverage="0" extendTargetCoverageTypeFront="3"
                               extendTargetCoverageTypeRear="3"/>)");
    EXPECT_EQ(array->extendTargetCoverageTypeFront(), 0);
    EXPECT_EQ(array->extendTargetCoverageTypeRear(), 0);
    array = read(R"(<linearray name="A" extendTargetCoverage="1"/>)");
    EXPECT_EQ(array->extendTargetCoverageTypeFront(), 3);
    // A type out of range becomes 0 instead of the default of 2, and a valid type on the other
    // side is not affected.
    array = read(R"(<linearray name="A" extendTargetCoverageTypeFront="7" extendTargetCoverageTypeRear="1"/>)");
    EXPECT_EQ(array->extendTargetCoverageTypeFront(), 0);
    EXPECT_EQ(array->extendTargetCoverageTypeRear(), 1);
}

// In version 1 a single attribute sets all three locks, so the lockOp of 1 beside it has no
// effect.
TEST_F(LineArrayFile, TheFirstFormatVersionKeptOneLockForAllAndIsLeftAsItWas)
{
    auto element = parseXml(R"(<linearray name="A" lockOpAndSwitchSettings="0" lockOp="1"/>)");
    // Taken before reading, to prove that converting the old form does not write into the caller's
    // element.
    const juce::String before = element->toString();
    LineArray array;
    LoadErrors errors;
    ASSERT_TRUE(array.fromXml(element.get(), "1", errors));
    EXPECT_FALSE(array.lockOp());
    EXPECT_FALSE(array.lockSwitch());
    EXPECT_FALSE(array.lockProc());
    EXPECT_EQ(element->toString(), before);

    // The same text read under both versions: version 1 ignores lockOp and keeps the default of
    // true, while the present version takes the 0.
    EXPECT_TRUE(read(R"(<linearray name="A" lockOp="0"/>)", true, "1")->lockOp());
    EXPECT_FALSE(read(R"(<linearray name="A" lockOp="0"/>)")->lockOp());
}

// The file holds distances but the array keeps fractions of the depth between start and end. With
// a coverage from 10000 to 20000, a front of 12500 becomes 0.25 and a back of 15000 becomes 0.5.
TEST_F(LineArrayFile, AirLossDistancesBecomeFractionsOfTheCoverage)
{
    struct Case
    {
        const char* text;
        float front, back, intensity;
    };
    // Two more rules appear in these rows. Distances without an intensity give an intensity of 0,
    // not the 5 of an element without any air loss, and an intensity of 9 is limited to 5.
    const Case cases[] = {
        // Without the back distance both take the one-third default.
        {R"(<linearray name="A" airlossFrontDist="16666.666"/>)", 1.0f / 3.0f, 1.0f / 3.0f, 0.0f},
        {R"(<linearray name="A" coverageStart="10000" coverageEnd="20000" airlossFrontDist="12500"
                       airlossBackDist="15000" airlossIntensity="2.5"/>)",
         0.25f, 0.5f, 2.5f},
        // A coverage without depth keeps the fractions there are.
        {R"(<linearray name="A" coverageStart="0" coverageEnd="0" airlossFrontDist="10" airlossBackDist="20"/>)",
         1.0f / 3.0f, 2.0f / 3.0f, 0.0f},
        {R"(<linearray name="A" coverageEnd="0" airlossFrontDist="nan" airlossBackDist="inf"/>)", 1.0f / 3.0f,
         2.0f / 3.0f, 0.0f},
        {R"(<linearray name="A" airlossIntensity="9"/>)", 1.0f / 3.0f, 2.0f / 3.0f, 5.0f},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<LineArray> array = read(c.text);
        EXPECT_NEAR(array->airlossFrontFraction(), c.front, 1e-5f) << c.text;
        EXPECT_NEAR(array->airlossBackFraction(), c.back, 1e-5f) << c.text;
        EXPECT_FLOAT_EQ(array->airlossIntensity(), c.intensity) << c.text;
    }
}

// Values that are not finite fall back to a default, whereas finite ones that are too large are
// cut to 50000000 with their sign kept. So 1e30 is limited, but nan becomes 0.
TEST_F(LineArrayFile, NumbersThatAreNoLengthsFallBackAndLengthsStayWithinTheDocument)
{
    const std::unique_ptr<LineArray> array =
        read(R"(<linearray name="A" hangPointX="nan" hangPointY="1e30" hangMax="inf" aimAngle="-inf"
                           coverageEnd="-1e12" coverageEndZ="nan" spaceX="2.9" spaceY="-1e30"
                           verticalCoverageStartAngle="nan"/>)");
    const std::unique_ptr<juce::XmlElement> written = array->toXml();
    EXPECT_EQ(written->getStringAttribute("hangPointX"), "0");
    EXPECT_EQ(written->getStringAttribute("hangPointY"), "50000000");
    EXPECT_FLOAT_EQ(array->aimAngle(), 0.0f);
    EXPECT_FLOAT_EQ(array->coverageEnd(), -50000000.0f);
    EXPECT_FLOAT_EQ(array->verticalCoverageStartAngle(), -fileQuarterTurn);
    // Spacing is a whole number, and 2.9 is cut to 2 rather than rounded to 3.
    EXPECT_EQ(array->spacing()[0], 2);
    // Goes through all attributes of the array's element, so a value that is not finite is caught
    // even where no getter is checked above.
    for (int i = 0; i < written->getNumAttributes(); ++i) {
        const juce::String value = written->getAttributeValue(i);
        EXPECT_FALSE(value.containsIgnoreCase("nan") || value.containsIgnoreCase("inf"))
            << written->getAttributeName(i) << "=" << value;
    }
}

// Nine significant digits are enough to restore a float exactly, so the angle does not drift over
// repeated saving and loading.
TEST_F(LineArrayFile, PiHalfIsWrittenWithNineDigitsAndAirLossOnlyBySteerableArraysOutsideAGroup)
{
    LineArray plain;
    std::unique_ptr<juce::XmlElement> written = plain.toXml();
    EXPECT_EQ(written->getStringAttribute("verticalCoverageEndAngle"), "1.57079637");
    EXPECT_FALSE(written->hasAttribute("airlossFrontDist"));

    LineArray steer;
    ASSERT_TRUE(steer.addItemForProduct("STEER", -1, false, false));
    // Following the floors is switched off so that the end is the one set here. The default
    // fractions of one third and two thirds then give distances of 10000 and 20000.
    steer.setCoverageFollowsFloors(false);
    steer.setCoverageEnd(30000.0f, false);
    written = steer.toXml();
    EXPECT_EQ(written->getStringAttribute("airlossFrontDist"), "10000");
    EXPECT_EQ(written->getStringAttribute("airlossBackDist"), "20000");
    EXPECT_EQ(written->getStringAttribute("airlossIntensity"), "5");
    // The settings element has to be the last child, hence the lookup by position instead of by
    // name.
    EXPECT_EQ(written->getChildElement(written->getNumChildElements() - 1)->getTagName(), "arraydesignersettings");

    // The group is declared before the column that refers to it, so it is destroyed after it.
    // Inside a group even a steerable array writes no air loss.
    LineArrayGroup group;
    LineArray column(&group);
    ASSERT_TRUE(column.addItemForProduct("STEER", -1, false, false));
    EXPECT_FALSE(column.toXml()->hasAttribute("airlossFrontDist"));
}

// Nearly every setting is moved away from its default, because a value lost in writing or reading
// would otherwise come back as the default and go unnoticed.
TEST_F(LineArrayFile, ADocumentReadsBackAsItWasWrittenInEveryPart)
{
    Model model;
    QuadSurface* floor = addFloor(model, 5000.0f, 15000.0f, -5000.0f, 5000.0f);
    addFloor(model, 20000.0f, 30000.0f, -5000.0f, 5000.0f, 3000.0f);
    LineArray* array = addArray(model, {"FULL", "SUBW", "FULL"}, {1000.0f, -2000.0f, 7000.0f});
    array->setName("Stage left");
    array->setAimAngle(0.25f);
    array->setCoverageFollowsFloors(false);
    array->setCoverageOverrideZ(true);
    // The end is set before the start, so that the start of 2500 lies below it and neither call
    // moves the other limit.
    array->setCoverageEnd(40000.0f, false);
    array->setCoverageStart(2500.0f, false);
    array->setCoverageEndZ(1800.0f, false);
    array->setCoverageAngleRange(-0.6f, 0.05f);
    array->setHorizontalCoverage(0.7f, -0.5f);
    array->setSpacing({2, 3, 1});
    array->setLockSwitch(false);
    array->setExtendTargetCoverageTypeRear(3);
    array->addExcludedSurface(floor);

    const std::unique_ptr<juce::XmlElement> first = model.toXml();
    // Makes sure the exclusion was written at all; two documents that both lacked it would still
    // compare equal further down.
    ASSERT_NE(first->getChildByName("linearray")->getChildByName("exclude"), nullptr);
    Model copy;
    LoadErrors errors;
    // The temporary returned by throughFile lives until the end of this statement, so the pointer
    // taken from it is valid for the whole reading.
    ASSERT_TRUE(copy.fromXml(throughFile(*first).get(), currentVersion, errors));
    const std::unique_ptr<juce::XmlElement> second = copy.toXml();
    // The ids are renumbered on both sides, so the texts must agree in everything else, including
    // which surface is excluded.
    EXPECT_EQ(canonicalText(*second), canonicalText(*first));

    auto* reread = dynamic_cast<LineArray*>(copy.arrays().at(0));
    ASSERT_NE(reread, nullptr);
    ASSERT_EQ(reread->itemCount(), 3);
    EXPECT_EQ(reread->itemAt(1)->productName(), "SUBW");
    ASSERT_EQ(reread->excludedSurfaces().size(), 1u);
    // The exclusion must point at the copy's own surface, not at the one in the model it was
    // written from.
    EXPECT_EQ(reread->excludedSurfaces()[0], copy.venue()->surfaces().at(0));
    EXPECT_EQ(reread->name(), "Stage left");
    EXPECT_FALSE(reread->lockSwitch());
}

// Cut to 32 bits, 5000000001 becomes 705032705, so listing both ids shows whether the full width
// is compared. The 0 and the word must not match the second surface, which has no id.
TEST_F(LineArrayFile, ExcludedSurfacesAreFoundByIdsWiderThanThirtyTwoBitsAndNeverByZero)
{
    Model model;
    addFloor(model, 5000.0f, 15000.0f, -5000.0f, 5000.0f);
    addFloor(model, 20000.0f, 30000.0f, -5000.0f, 5000.0f);
    addArray(model, {"FULL"});
    std::unique_ptr<juce::XmlElement> element = model.toXml();
    juce::XmlElement* venue = element->getChildByName("venue");
    ASSERT_NE(venue, nullptr);
    auto surfaces = venue->getChildWithTagNameIterator("surface_quad").begin();
    (*surfaces)->getChildByName("node")->setAttribute("id", "5000000001");
    // The second surface's file carries no id at all.
    (*++surfaces)->removeChildElement((*surfaces)->getChildByName("node"), true);
    // The new element belongs to its parent, as do the surface entries added in the loop, so
    // nothing has to be deleted here.
    juce::XmlElement* exclude = element->getChildByName("linearray")->createNewChildElement("exclude");
    for (const char* id : {"5000000001", "705032705", "0", "junk"})
        exclude->createNewChildElement("surface")->setAttribute("id", id);

    Model copy;
    LoadErrors errors;
    ASSERT_TRUE(copy.fromXml(element.get(), currentVersion, errors));
    auto* array = dynamic_cast<LineArray*>(copy.arrays().at(0));
    ASSERT_NE(array, nullptr);
    // Exactly one match is expected from the four entries. A repeated or additional surface would
    // make the vectors differ.
    EXPECT_EQ(array->excludedSurfaces(), std::vector<Surface*>{copy.venue()->surfaces().at(0)});
}

// A product that cannot be read must not be lost when the file is saved again. Reading reports
// false but still keeps the item's XML for writing.
TEST_F(LineArrayFile, ItemsThatCannotBeReadAreKeptAndWrittenBack)
{
    const char* text = R"(<linearray name="A">
        <linearrayitem productid="FULL" splayindex="-1"/>
        <linearrayitem productid="NOT INSTALLED" splayindex="0"><kept value="1"/></linearrayitem>
        <linearrayitem productid="FULL" splayindex="0"/>
        <equalizer enabled="0"/>
        <unknown/>
    </linearray>)";
    // Only the first item enters the array. The readable FULL after the unreadable item is held
    // back as well, which is why the count below is 1 and not 2.
    const std::unique_ptr<LineArray> array = read(text, false);
    ASSERT_EQ(array->itemCount(), 1);
    EXPECT_EQ(array->itemAt(0)->productName(), "FULL");
    // Reading went on past the items.
    EXPECT_FALSE(array->equalizer()->isEnabled());

    const std::unique_ptr<juce::XmlElement> written = array->toXml();
    juce::StringArray products;
    for (const auto* item : written->getChildWithTagNameIterator("linearrayitem"))
        products.add(item->getStringAttribute("productid"));
    // The order matters as much as the content: the items held back are written after the one that
    // was read, which restores the original sequence.
    EXPECT_EQ(products, juce::StringArray({"FULL", "NOT INSTALLED", "FULL"}));
    const juce::XmlElement* unread = written->getChildByAttribute("productid", "NOT INSTALLED");
    ASSERT_NE(unread, nullptr);
    // The nested element shows that the item is kept whole and not just by its attributes. Unknown
    // elements directly under the array are dropped, as the next check shows.
    EXPECT_NE(unread->getChildByName("kept"), nullptr);
    EXPECT_EQ(written->getChildByName("unknown"), nullptr);

    // The kept items survive a copy and a second reading alike.
    LineArray copy(*array);
    EXPECT_EQ(copy.toXml()->getChildByAttribute("productid", "NOT INSTALLED") != nullptr, true);
    LineArray again;
    LoadErrors errors;
    // The second reading fails in the same way as the first, yet writing its result gives the same
    // text, so repeated saving neither loses nor duplicates the kept items.
    EXPECT_FALSE(again.fromXml(written.get(), currentVersion, errors));
    EXPECT_EQ(canonicalText(*again.toXml()), canonicalText(*written));
}

// Only the first horiz_coverage element and its first four points count. The fifth point and the
// second element are there to prove that they are ignored.
TEST_F(LineArrayFile, TheCoverageQuadTakesFourCornersThatRunClockwise)
{
    const std::unique_ptr<LineArray> array = read(R"(<linearray name="A" coverageFollowsFloors="0">
        <linearrayitem productid="HORIZ" splayindex="-1"><hangStyle curStyle="ccw" angle="0" curPosition=""/></linearrayitem>
        <horiz_coverage invert="1">
          <pt x="5000" y="8000" z="0"/><pt x="9000" y="3000" z="0"/><pt x="9000" y="-3000" z="0"/>
          <pt x="5000" y="-8000" z="0"/><pt x="1" y="1" z="1"/>
        </horiz_coverage>
        <horiz_coverage><pt x="1" y="1" z="0"/></horiz_coverage>
    </linearray>)");
    // The quad exists because the item's hang style is horizontal; it is asserted first, since
    // without a quad the corners read as the origin.
    ASSERT_TRUE(array->hasHorizontalCoverageQuad());
    EXPECT_EQ(array->horizontalCoverageCorner(0), Point3D(5000.0f, 8000.0f, 0.0f));
    EXPECT_EQ(array->horizontalCoverageCorner(3), Point3D(5000.0f, -8000.0f, 0.0f));
    EXPECT_TRUE(array->horizontalCoverageInverted());
    // Without following the floors the farthest corner gives the coverage end.
    EXPECT_NEAR(array->coverageEnd(), std::hypot(9000.0f, 3000.0f), 0.5f);

    const std::unique_ptr<juce::XmlElement> written = array->toXml();
    const juce::XmlElement* quad = written->getChildByName("horiz_coverage");
    ASSERT_NE(quad, nullptr);
    // Writing gives four corners again, although five points were read.
    EXPECT_EQ(quad->getNumChildElements(), 4);

    // A corner that would turn the wrong way stays at the origin.
    const std::unique_ptr<LineArray> refused = read(R"(<linearray name="A" coverageFollowsFloors="0">
        <linearrayitem productid="HORIZ" splayindex="-1"><hangStyle curStyle="cw" angle="0" curPosition=""/></linearrayitem>
        <horiz_coverage><pt x="-5000" y="8000" z="0"/></horiz_coverage>
    </linearray>)");
    // The quad itself remains when a corner is refused. The point has a negative x and so lies
    // behind the array, which breaks the same rule that the corner setter applies.
    ASSERT_TRUE(refused->hasHorizontalCoverageQuad());
    EXPECT_EQ(refused->horizontalCoverageCorner(0), Point3D());
}

} // namespace
} // namespace zok::testing
