/*
 * Tests one item of a line array: how it selects a connection from its allowed list, which notices
 * its setters send, which child nodes a product gives it, and how it goes to XML and back. An
 * item's allowed connections depend on the item above it, so tests of selection build a LineArray
 * with fill and work on its second item or on one appended later. Tests of children, names and
 * failed reads make items with a null parent. Notices are recorded at the array, so they also show
 * that a change in an item reaches its parent.
 */
#include "model/tests/ArrayFixtures.h"
#include "model/tests/VenueTestSupport.h"

#include "model/LoadErrors.h"
#include "model/Speaker.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

class ArrayItem : public ArrayFixture
{
};

// Takes degrees and returns radians, the unit of the splay angles and rotations below: 180 gives
// about 3.14159.
double degrees(double value)
{
    return value * M_PI / 180.0;
}

// The position of the entry of a "splay_index" in the item's allowed list (the
// library keeps the lists in its own order); -1 when none has it.
int positionOf(const LineArrayItem& item, int splayIndex)
{
    const std::vector<ConnectionItem>& allowed = item.allowedConnections();
    for (size_t i = 0; i < allowed.size(); ++i)
        if (allowed[i].splay_index == splayIndex)
            return int(i);
    return -1;
}

TEST_F(ArrayItem, SplayIndexIsClampedIntoTheAllowedList)
{
    LineArray array;
    fill(array, {"A", "A"});
    LineArrayItem* item = array.itemAt(1);
    ASSERT_EQ(item->allowedConnections().size(), 3u);
    // The argument is a position in the allowed list, not a "splay_index". With three entries the
    // valid positions are 0 to 2, so 5 becomes 2 and -3 becomes 0.
    item->setSplayIndex(5);
    EXPECT_EQ(item->splayIndex(), 2);
    // The expected values are read from the list itself, because its order is the library's and
    // not the order of the definition.
    const ConnectionItem& last = item->allowedConnections()[2];
    EXPECT_EQ(item->selectedConnection().splay_index, last.splay_index);
    EXPECT_EQ(item->frontText(), last.front_text);
    item->setSplayIndex(-3);
    EXPECT_EQ(item->splayIndex(), 0);

    NoticeRecorder recorder(&array);
    // The clamped -3 has left the item at position 0, so this call changes nothing and sends no
    // notice. Moving to 1 is a real change.
    item->setSplayIndex(0);
    EXPECT_TRUE(recorder.notices.empty());
    item->setSplayIndex(1);
    ASSERT_FALSE(recorder.notices.empty());
    EXPECT_EQ(recorder.notices.back().flags, Notice::UndoableEdit);
}

TEST_F(ArrayItem, ABuildsAimSeamsAndCellRecordsAreQuietChangesThatCopiesKeep)
{
    LineArray array;
    fill(array, {"A"});
    LineArrayItem* item = array.firstItem();
    NoticeRecorder recorder(&array);
    // These two setters send one notice apiece. Both are plain changes, so storing a result does
    // not add to the undo history.
    item->setSeams(0.1, -0.2, true);
    item->setModuleAim(0.3, true);
    ASSERT_EQ(recorder.notices.size(), 2u);
    for (const Notice& notice : recorder.notices)
        EXPECT_EQ(notice.flags, Notice::PlainChange) << "results make no undo step";
    item->setSeams(0.1, -0.2, true);
    item->setModuleAim(0.3, true);
    EXPECT_EQ(recorder.notices.size(), 2u) << "the same results again change nothing";

    CellInfo cell;
    cell.tagAddress = 1;
    // Clearing records that were not set is no change, so the count stays at 2.
    item->clearCellInfo();
    EXPECT_EQ(recorder.notices.size(), 2u) << "no build set records";
    // An empty list of records and no records set are different states. Going from unset to empty
    // is the third notice, the first list with a cell is the fourth, and repeating that list sends
    // none.
    item->setCellInfo({});
    EXPECT_TRUE(item->areCellsSet()) << "a build may leave a module no records";
    item->setCellInfo({cell});
    item->setCellInfo({cell});
    ASSERT_EQ(recorder.notices.size(), 4u);
    EXPECT_EQ(recorder.notices.back().flags, Notice::PlainChange);

    LineArrayItem copy(nullptr, QStringLiteral("A"));
    copy.copyFrom(*item);
    EXPECT_TRUE(copy.areCellsSet());
    EXPECT_EQ(copy.cellRecords(), std::vector<CellInfo>{cell});
    // Clearing the original after the copy was made sends the fifth notice. The copy is checked
    // again below to show that it still has its own seams and aim.
    item->clearCellInfo();
    EXPECT_FALSE(item->areCellsSet());
    EXPECT_TRUE(item->cellRecords().empty());
    EXPECT_EQ(recorder.notices.size(), 5u);
    EXPECT_TRUE(copy.areSeamsSet());
    EXPECT_EQ(copy.upperSeam(), 0.1);
    EXPECT_EQ(copy.lowerSeam(), -0.2);
    EXPECT_TRUE(copy.isModuleAimSet());
    EXPECT_EQ(copy.moduleAim(), 0.3);
}

TEST_F(ArrayItem, TheTopItemHasTheDefaultConnectionAndWritesMinusOne)
{
    LineArray array;
    fill(array, {"A"});
    const LineArrayItem* top = array.firstItem();
    EXPECT_TRUE(top->allowedConnections().empty());
    // With no item above there is no entry to point at, so the selection falls back to a default
    // with index -1 that still connects below.
    EXPECT_EQ(top->selectedConnection().splay_index, -1);
    EXPECT_TRUE(top->selectedConnection().connects_below);
    EXPECT_EQ(top->frontText(), QString());
    const auto element = top->toXml();
    ASSERT_NE(element, nullptr);
    // The fallback 99 differs from -1, so an attribute left out of the element would fail here and
    // not pass by chance.
    EXPECT_EQ(element->getIntAttribute("splayindex", 99), -1);
}

TEST_F(ArrayItem, AFilesSplayIndexSelectsTheEntryOfThatNumberOnceResolved)
{
    struct Case
    {
        // Attribute text put into the element; null leaves the attribute out.
        const char* splayindex;
        // The "splay_index" of the entry selected, -1 for position 0.
        int selected;
    };
    // A number that no entry has, such as 3, falls back to position 0. Text that is no number, and
    // a missing attribute, read as the number 0 and select the entry with "splay_index" 0,
    // wherever the list holds it.
    const Case cases[] = {{"7", 7}, {"5", 5}, {"0", 0}, {"3", -1}, {"x", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        LineArray array;
        fill(array, {"A"});
        auto element = std::make_unique<juce::XmlElement>("linearrayitem");
        element->setAttribute("productid", "A");
        if (c.splayindex)
            element->setAttribute("splayindex", c.splayindex);
        auto* item = new LineArrayItem(&array, QString());
        LoadErrors errors;
        // The read comes before the insertion, when the item has no place below another and its
        // number cannot yet be matched to a list. Once insertItem has placed it, the number is
        // resolved and pendingSplayIndex is -1.
        EXPECT_TRUE(item->fromXml(element.get(), "3", errors));
        ASSERT_TRUE(array.insertItem(item, -1, false, false, true));
        const int expected = c.selected < 0 ? 0 : positionOf(*item, c.selected);
        EXPECT_EQ(item->splayIndex(), expected) << (c.splayindex ? c.splayindex : "missing");
        EXPECT_EQ(item->pendingSplayIndex(), -1);
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST_F(ArrayItem, NearestConnectionWrapsAroundTheCircleAndKeepsTheFirstOfATie)
{
    // Entries 0 and 1 lie on both sides of zero degrees to test the wrap. Entries 2 and 3 are the
    // same apart from their index, to test the tie.
    add("ROUND", {splay("ROUND", degrees(35.0), 0, Both), splay("ROUND", degrees(350.0), 1, Both),
                  splay("ROUND", 2.0, 2, Both), splay("ROUND", 2.0, 3, Both)},
        {mode("hang", false)}, true);
    LineArray array;
    fill(array, {"ROUND", "ROUND"});
    // selectNearestConnection takes an angle and a rotation in radians. It selects an entry even
    // when it returns false; the result tells whether that entry is close enough.
    LineArrayItem* item = array.itemAt(1);
    // 350 degrees lies 20 from 10, nearer than 35 does.
    EXPECT_TRUE(item->selectNearestConnection(degrees(10.0), 0.0));
    // Without the wrap, 350 would count as 340 away from 10 and the entry at 35, which is 25 away,
    // would win.
    EXPECT_EQ(item->splayIndex(), positionOf(*item, 1));
    // Two entries alike: the first in the list wins.
    EXPECT_TRUE(item->selectNearestConnection(2.0, 0.0));
    // The library may list 2 and 3 in either order, so the expected winner is the smaller of their
    // two positions.
    EXPECT_EQ(item->splayIndex(), std::min(positionOf(*item, 2), positionOf(*item, 3)));
    // Nothing within 45 degrees: the nearest is taken and reported as far.
    EXPECT_FALSE(item->selectNearestConnection(degrees(190.0), degrees(90.0)));
    // The top item has nothing above, which counts as found.
    EXPECT_TRUE(array.itemAt(0)->selectNearestConnection(degrees(190.0), 0.0));
}

TEST_F(ArrayItem, ChildrenFollowTheProductAndAreListedHangStyleSpeakerBinding)
{
    LineArray array;
    fill(array, {"A", "NOHANG"});
    const LineArrayItem* module = array.itemAt(0);
    const std::vector<node::BaseNode*> children = module->getChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], module->hangStyle());
    EXPECT_EQ(children[1], module->speaker());
    EXPECT_EQ(children[2], module->networkDevice());
    // Made in the order hang style, binding, speaker.
    EXPECT_LT(module->hangStyle()->getId(false), module->networkDevice()->getId(false));
    EXPECT_LT(module->networkDevice()->getId(false), module->speaker()->getId(false));
    EXPECT_EQ(array.itemAt(1)->getChildren().size(), 1u);

    const LineArrayItem frame(nullptr, "FRAME");
    EXPECT_EQ(frame.getChildren().size(), 1u);
    // A product the library does not know still gives a usable object, but one without children or
    // corners, and toXml returns null for it.
    const LineArrayItem missing(nullptr, "MISSING");
    EXPECT_TRUE(missing.getChildren().empty());
    EXPECT_TRUE(missing.corners().empty());
    EXPECT_EQ(missing.toXml(), nullptr);
    EXPECT_EQ(frame.corners().size(), 8u);
}

TEST_F(ArrayItem, TheElementListsHangStyleSpeakerAndBindingAndReadsBack)
{
    LineArray array;
    fill(array, {"A", "A"});
    // Selects by position, yet the element must hold the entry's own number 7. A position would
    // lose its meaning if the list were ordered differently.
    array.itemAt(1)->setSplayIndex(positionOf(*array.itemAt(1), 7));
    array.itemAt(1)->networkDevice()->setDevice("dev-7", "Left-7");
    const auto element = throughFile(*array.itemAt(1)->toXml());
    ASSERT_NE(element, nullptr);
    QStringList names;
    for (const auto* child : element->getChildIterator())
        names << QString::fromStdString(child->getTagName().toStdString());
    EXPECT_EQ(names, QStringList({"node", "hangStyle", "speaker", "network_device"}));
    EXPECT_EQ(element->getIntAttribute("splayindex"), 7);

    // Clearing the source after it was written proves that the id found in the copy comes from the
    // element.
    array.itemAt(1)->networkDevice()->clearDevice();
    LineArray other;
    fill(other, {"A"});
    auto* copy = new LineArrayItem(&other, QString());
    LoadErrors errors;
    // Read first and insert second, as the stored 7 is resolved to a position once the item hangs
    // below another.
    ASSERT_TRUE(copy->fromXml(element.get(), "3", errors));
    ASSERT_TRUE(other.insertItem(copy, -1, false, false, true));
    EXPECT_EQ(copy->splayIndex(), positionOf(*copy, 7));
    ASSERT_NE(copy->networkDevice(), nullptr);
    EXPECT_EQ(copy->networkDevice()->id(), "dev-7");
    EXPECT_EQ(copy->hangStyle()->currentMode().name, "hang");
}

TEST_F(ArrayItem, AnUninstalledProductIsReportedAndAHangStyleItCannotTakeStopsTheRead)
{
    const auto missing = parseXml("<linearrayitem productid=\"GONE\" splayindex=\"2\"><node id=\"5\"/>"
                                  "<speaker><node id=\"6\"/></speaker></linearrayitem>");
    LineArrayItem item(nullptr, QString());
    LoadErrors errors;
    EXPECT_FALSE(item.fromXml(missing.get(), "3", errors));
    // The product id from the file is kept in the error details, so the user can be told which
    // product is missing.
    EXPECT_EQ(errors.details(LoadErrors::ProductNotInstalled), QList<QString>({"GONE"}));
    // The speaker is read from the file even so; the item is not written back.
    EXPECT_NE(item.speaker(), nullptr);
    EXPECT_EQ(item.toXml(), nullptr);

    add("NETNOHANG", {}, {}, true, false, true);
    const auto styled = parseXml("<linearrayitem productid=\"NETNOHANG\"><node id=\"5\"/>"
                                 "<hangStyle curStyle=\"x\"><node id=\"7\"/></hangStyle>"
                                 "<speaker><node id=\"6\"/></speaker>"
                                 "<network_device id=\"from-file\" name=\"File\"/></linearrayitem>");
    LineArrayItem nohang(nullptr, "NETNOHANG");
    // The speaker and the binding are remembered before the read, to show that a refused read
    // neither replaces these objects nor changes the binding's id.
    Speaker* before = nohang.speaker();
    NetworkDanteDevice* binding = nohang.networkDevice();
    ASSERT_NE(binding, nullptr);
    binding->setDevice("before", "Before");
    // This refusal shows in the return value alone, since the error list stays empty.
    LoadErrors none;
    EXPECT_FALSE(nohang.fromXml(styled.get(), "3", none));
    EXPECT_EQ(nohang.hangStyle(), nullptr);
    EXPECT_EQ(nohang.speaker(), before);
    EXPECT_EQ(nohang.networkDevice(), binding);
    EXPECT_EQ(binding->id(), "before");
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(ArrayItem, ARotationChangeIsFollowedByTheItemBelow)
{
    const double turned = degrees(180.0);
    // The two entries share the angle 0 and differ by half a turn in rotation, so rotation alone
    // decides between them.
    add("TURN", {splay("TURN", 0.0, 0, Both), splay("TURN", 0.0, 1, Both, turned)}, {mode("hang", false)}, true);
    LineArray array;
    fill(array, {"TURN", "TURN", "TURN"});
    LineArrayItem* middle = array.itemAt(1);
    LineArrayItem* bottom = array.itemAt(2);
    ASSERT_EQ(middle->selectedConnection().rotation, 0.0);
    const int turnedPosition = positionOf(*middle, 1);
    // Turning the middle item by 180 degrees would turn the bottom one too. The bottom item must
    // turn back by 180, which is the same heading as 180 forward, so it selects the turned entry
    // as well: 180 + 180 is a whole turn.
    middle->setSplayIndexKeepingNext(turnedPosition);
    EXPECT_EQ(middle->selectedConnection().rotation, turned);
    // The item below turns back by as much, keeping its heading.
    EXPECT_EQ(bottom->splayIndex(), turnedPosition);
}

TEST_F(ArrayItem, BaseNameIsCutBeforeTheFirstWith)
{
    // The name holds " with " twice. A cut before the last one would leave "Top with frame".
    add("Top with frame with pins", {}, {mode("hang", false)}, false);
    const LineArrayItem item(nullptr, "Top with frame with pins");
    EXPECT_EQ(item.productBaseName(), "Top");
    EXPECT_EQ(item.productDisplayName(), "Top with frame with pins display");
}

} // namespace
} // namespace zok::testing
