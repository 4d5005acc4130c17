/*
 * Checks link groups, which keep the state of their members equal, and the LinkGroupManager of a
 * Model, which holds, names and numbers them. A group listens to its members: a change to one is
 * copied to the others without coming back, and a new member takes over the first member's state.
 * The tests follow groups through linking, unlinking, removal of arrays, destruction of the
 * document, and saving and loading, where members are found again by node id. Most work on the
 * fixture's model; those about removal and reloading build documents of their own.
 */
#include "model/tests/ArrayFixtures.h"
#include "model/tests/VenueTestSupport.h"

#include "model/Equalizer.h"
#include "model/EqualizerLinkGroup.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"
#include "model/Speaker.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

// Hears what reaches the group and passes it on.
class RecordingGroup : public EqualizerLinkGroup
{
public:
    using EqualizerLinkGroup::EqualizerLinkGroup;
    // The source is noted before the base class copies the change to the other members, so an echo
    // caused by that copying would stand after it in the list. Without the base call the group
    // would hear changes but link nothing.
    void nodeChanged(const Notice& notice) override
    {
        heard.push_back(notice.source);
        EqualizerLinkGroup::nodeChanged(notice);
    }
    std::vector<node::BaseNode*> heard;
};

// Gives each test an empty document and direct access to its manager.
class LinkGroups : public ::testing::Test
{
protected:
    // Nothing in these tests deletes the array: it is handed to the model, and the returned
    // pointer is for looking at it and its equalizer.
    LineArray* addArray(const std::string& name)
    {
        auto* array = new LineArray();
        array->setName(name);
        model.addArray(array);
        return array;
    }

    // The names come in the manager's order, which the tests compare as well.
    std::vector<std::string> groupNames() const
    {
        std::vector<std::string> names;
        for (const LinkGroup* group : model.linkGroups()->groups())
            names.push_back(group->name());
        return names;
    }

    Model model;
    // Bound to the model above, so it has to stay declared after it: members are initialised in
    // the order of their declaration.
    LinkGroupManager& manager = *model.linkGroups();
};

TEST_F(LinkGroups, AChangeReachesTheOtherMemberWithoutEchoingBack)
{
    Equalizer* left = addArray("Left")->equalizer();
    Equalizer* right = addArray("Right")->equalizer();
    auto* group = new RecordingGroup("Link Group");
    manager.addGroup(group);
    ASSERT_TRUE(group->addNode(left));
    ASSERT_TRUE(group->addNode(right));

    NoticeRecorder heardOnRight(right);
    // Joining may already have been heard, so the list is emptied to leave just what the gain
    // change causes.
    group->heard.clear();
    left->setGain(4.5f);

    EXPECT_FLOAT_EQ(right->gain(), 4.5f);
    // The copy told the others, not the group.
    EXPECT_FALSE(heardOnRight.notices.empty());
    ASSERT_FALSE(group->heard.empty());
    for (const node::BaseNode* source : group->heard)
        EXPECT_EQ(source, left);
}

TEST_F(LinkGroups, ANewMemberTakesTheFirstMembersStateAndImposesNothing)
{
    Equalizer* first = addArray("First")->equalizer();
    Equalizer* second = addArray("Second")->equalizer();
    Equalizer* third = addArray("Third")->equalizer();
    ASSERT_TRUE(manager.linkEqualizers(first, second, false, "Link Group"));
    first->setPEQGain(2, 3.0f);
    // The third equalizer differs from the others in two ways, so that joining has to replace its
    // whole state: the PEQ gain goes from -7 to 3, and the gain from 1 back to the first member's
    // 0.
    third->setPEQGain(2, -7.0f);
    third->setGain(1.0f);

    LinkGroup* group = manager.findGroupOf(first);
    ASSERT_TRUE(group->addNode(third));
    EXPECT_FLOAT_EQ(third->peqGain(2), 3.0f);
    EXPECT_FLOAT_EQ(third->gain(), 0.0f);
    EXPECT_FLOAT_EQ(first->peqGain(2), 3.0f);
    EXPECT_FLOAT_EQ(second->peqGain(2), 3.0f);
    // Adding a member twice is refused and leaves the count at three.
    EXPECT_FALSE(group->addNode(third));
    EXPECT_EQ(group->memberCount(), 3u);
}

TEST_F(LinkGroups, AReloadedProjectRelinksByIdAndEachTakesTheFirstMembersState)
{
    Equalizer* left = addArray("Left")->equalizer();
    Equalizer* right = addArray("Right")->equalizer();
    ASSERT_TRUE(manager.linkEqualizers(left, right, false, "Mains"));
    left->setGain(2.0f);
    // Saved while the second member differs, as an older file might have it.
    LinkGroup* group = manager.findGroupOf(left);
    // With the group blocked as a listener, the -5 stays on the right equalizer and is not copied
    // to the left one. The file then holds 2 for the first member and -5 for the second, and
    // loading has to settle on the first.
    right->blockListener(group);
    right->setGain(-5.0f);
    right->unblockListener(group);

    const auto element = throughFile(*model.toXml());
    Model reloaded;
    LoadErrors errors;
    ASSERT_TRUE(reloaded.fromXml(element.get(), "2", errors));
    ASSERT_EQ(reloaded.linkGroups()->groups().size(), 1u);
    const LinkGroup* read = reloaded.linkGroups()->groups().front();
    EXPECT_EQ(read->name(), "Mains");
    Equalizer* newLeft = reloaded.arrays().at(0)->equalizer();
    Equalizer* newRight = reloaded.arrays().at(1)->equalizer();
    EXPECT_TRUE(read->isMember(newLeft));
    EXPECT_TRUE(read->isMember(newRight));
    EXPECT_FLOAT_EQ(newRight->gain(), 2.0f);
    // The change is made on the second member to show that the link is live after loading and
    // works in both directions, not just from the first member.
    newRight->setGain(6.0f);
    EXPECT_FLOAT_EQ(newLeft->gain(), 6.0f);
}

TEST_F(LinkGroups, AMemberLeavingTheDocumentShrinksOrDeletesItsGroup)
{
    for (const int members : {2, 3}) {
        SCOPED_TRACE(members);
        Model document;
        std::vector<LineArray*> arrays;
        for (int i = 0; i < members; ++i) {
            arrays.push_back(new LineArray());
            document.addArray(arrays.back());
        }
        // The pointer is kept for the case of three members. With two, the group is gone once the
        // first array is removed, and the pointer must not be used again.
        auto* group = new EqualizerLinkGroup("Link Group");
        document.linkGroups()->addGroup(group);
        for (LineArray* array : arrays)
            ASSERT_TRUE(group->addNode(array->equalizer()));

        // The group goes from inside the removal notice of the equalizer.
        document.removeArray(arrays.front());
        if (members == 2) {
            EXPECT_TRUE(document.linkGroups()->groups().empty());
        } else {
            ASSERT_EQ(document.linkGroups()->groups().size(), 1u);
            EXPECT_EQ(group->memberCount(), 2u);
        }
    }
}

TEST_F(LinkGroups, UnlinkingTheLastMemberDeletesTheGroupAndOneOfTwoLeavesOne)
{
    Equalizer* left = addArray("Left")->equalizer();
    Equalizer* right = addArray("Right")->equalizer();
    ASSERT_TRUE(manager.linkEqualizers(left, right, false, "Link Group"));
    NoticeRecorder onManager(&manager);

    // Unlinking by hand differs from a member leaving the document: here a group of two stays with
    // one member, where removing an array would take the whole group away. It goes when the last
    // member is unlinked, after which a further unlink finds nothing and returns false.
    EXPECT_TRUE(manager.unlinkNode(right));
    ASSERT_EQ(manager.groups().size(), 1u);
    EXPECT_EQ(manager.groups().front()->memberCount(), 1u);
    ASSERT_FALSE(onManager.notices.empty());
    EXPECT_EQ(onManager.notices.back().flags, Notice::UndoableEdit);
    EXPECT_FALSE(manager.isLinked(right));

    EXPECT_TRUE(manager.unlinkNode(left));
    EXPECT_TRUE(manager.groups().empty());
    EXPECT_FALSE(manager.unlinkNode(left));
}

TEST_F(LinkGroups, TheManagerTellsThoseFollowingItThatItGoesAfterItsGroups)
{
    // A window following the groups, which lets go of the manager when told.
    struct Follower : node::BaseNode::Listener
    {
        void nodeChanged(const Notice& notice) override
        {
            if (notice.kind != Notice::Removed)
                return;
            // Removal notices of the groups arrive through the manager too, so the source tells
            // them apart from the manager's own. The manager's notice has to come last, when the
            // one group has been counted.
            if (notice.source != followed) {
                ++groupsGone;
                return;
            }
            EXPECT_EQ(groupsGone, 1) << "the groups go first";
            // The listener takes itself off from inside the notice, so the manager must allow its
            // listeners to change while it is telling them.
            followed->removeListener(this);
            followed = nullptr;
        }
        LinkGroupManager* followed = nullptr;
        int groupsGone = 0;
    } follower;
    // Held by a pointer so that the document can be destroyed in the middle of the test, while the
    // follower, declared earlier, is still there to be told.
    auto document = std::make_unique<Model>();
    auto* left = new LineArray();
    auto* right = new LineArray();
    document->addArray(left);
    document->addArray(right);
    ASSERT_TRUE(document->linkGroups()->linkEqualizers(left->equalizer(), right->equalizer(), false, "Link Group"));
    follower.followed = document->linkGroups();
    follower.followed->addListener(&follower);
    document.reset();
    EXPECT_EQ(follower.followed, nullptr);
    EXPECT_EQ(follower.groupsGone, 1);
}

// Whoever asks before linking gets the answer addNode gives.
TEST_F(LinkGroups, CanLinkAnswersAsAddNodeDoesForEachKindOfGroup)
{
    // The channel is declared before the groups, so it is destroyed after them and no group is
    // left holding a dead member.
    ProcessorEqualizer channel(6, nullptr);
    Equalizer* left = addArray("Left")->equalizer();
    EqualizerLinkGroup equalizers("Equalizers");
    ProcessorLinkGroup processors("Processors");
    LinkGroup plain("Plain");
    EXPECT_FALSE(equalizers.canLink(&channel));
    EXPECT_FALSE(equalizers.addNode(&channel));
    EXPECT_TRUE(equalizers.canLink(left));
    EXPECT_FALSE(processors.canLink(left));
    EXPECT_FALSE(processors.addNode(left));
    EXPECT_TRUE(processors.canLink(&channel));
    EXPECT_TRUE(processors.addNode(&channel));
    // A plain group takes both kinds; it is the derived groups that narrow what they accept.
    EXPECT_TRUE(plain.canLink(&channel) && plain.canLink(left));
}

TEST_F(LinkGroups, LinkingJoinsTheSourcesGroupOrMakesANewOne)
{
    Equalizer* a = addArray("A")->equalizer();
    Equalizer* b = addArray("B")->equalizer();
    Equalizer* c = addArray("C")->equalizer();
    Equalizer* d = addArray("D")->equalizer();
    ASSERT_TRUE(manager.linkEqualizers(a, b, false, "Link Group"));
    a->setGain(3.0f);
    c->setGain(-2.0f);

    // Without a second equalizer nothing is linked. In the next call the third argument asks to
    // join the source's group, so its name is not used and no group is made.
    EXPECT_FALSE(manager.linkEqualizers(a, nullptr, true, ""));
    EXPECT_TRUE(manager.linkEqualizers(a, c, true, "unused"));
    ASSERT_EQ(manager.groups().size(), 1u);
    EXPECT_TRUE(manager.groups().front()->isMember(c));
    EXPECT_FLOAT_EQ(c->gain(), 3.0f);
    // Already linked: nothing new.
    EXPECT_TRUE(manager.linkEqualizers(a, b, false, "Again"));
    EXPECT_EQ(manager.groups().size(), 1u);

    // Without joining, the source stands in a second group.
    EXPECT_TRUE(manager.linkEqualizers(a, d, false, "Link Group"));
    // The wanted name is already taken, so the new group gets the next free suffix.
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Link Group", "Link Group 2"}));
    EXPECT_EQ(manager.groupsOf(a).size(), 2u);
    // With no node given, the groups are not filtered and both come back.
    EXPECT_EQ(manager.groupsOf(nullptr).size(), 2u);
    EXPECT_EQ(manager.findGroupOf(d), manager.groups().back());
    // The new member takes its gain from the source, which now stands in both groups.
    EXPECT_FLOAT_EQ(d->gain(), 3.0f);
}

TEST_F(LinkGroups, NamesAreMadeUniqueAndNumbersReuseTheSmallestFree)
{
    std::vector<LinkGroup*> added;
    for (int i = 0; i < 3; ++i) {
        added.push_back(new LinkGroup("Link Group"));
        manager.addGroup(added.back());
    }
    EXPECT_EQ(groupNames(), (std::vector<std::string>{"Link Group", "Link Group 2", "Link Group 3"}));
    EXPECT_EQ(added[0]->number(), 1);
    EXPECT_EQ(added[1]->number(), 2);
    EXPECT_EQ(added[2]->number(), 3);
    EXPECT_EQ(added[0]->parent(), &manager);

    // Removing the second group frees its number 2, and the next group gets that one instead of 4.
    // It still goes to the end of the list, so a number says nothing about a group's position.
    manager.removeGroup(added[1]);
    auto* next = new LinkGroup("Other");
    manager.addGroup(next);
    EXPECT_EQ(next->number(), 2);
    EXPECT_EQ(manager.groups().back(), next);
}

TEST_F(LinkGroups, AFileOfManyGroupsGetsUniqueNamesAndNumbers)
{
    // Takes the suffix 2 before anything is read, so that the unnamed groups have to step over it.
    manager.addGroup(new LinkGroup("Link Group 2"));
    // Names that only look like a taken suffix take none.
    for (const char* name : {"Link Group 03", "Link Group +4", "Link Group 5x"})
        manager.addGroup(new LinkGroup(name));
    const int count = 1000;
    juce::String text = "<linkgroups>";
    // These elements carry no name, so each group has to be given one on reading.
    for (int i = 0; i < count; ++i)
        text << "<linkgroup type='linkGroup'/>";
    text << "</linkgroups>";
    const auto element = juce::parseXML(text);
    LoadErrors errors;
    ASSERT_TRUE(manager.fromXml(element.get(), "2", errors));

    const auto& groups = manager.groups();
    // Reading adds to the groups already there: the 1000 read come after the four made above.
    ASSERT_EQ(groups.size(), size_t(count) + 4);
    // The name the first group took is passed over.
    EXPECT_EQ(groups[4]->name(), "Link Group");
    // The first unnamed group takes the bare name and the second skips the taken 2. "Link Group
    // 03" and "Link Group +4" do not block 3 and 4. From there the suffix runs one ahead of the
    // count, so the 1000th group read ends in 1001.
    EXPECT_EQ(groups[5]->name(), "Link Group 3");
    EXPECT_EQ(groups[6]->name(), "Link Group 4");
    EXPECT_EQ(groups.back()->name(), "Link Group " + std::to_string(count + 1));
    // Numbers, unlike names, have no gap to skip: they run from 1 to 1004 in the order of the
    // list.
    for (size_t i = 0; i < groups.size(); ++i)
        ASSERT_EQ(groups[i]->number(), int(i) + 1);
}

TEST_F(LinkGroups, MemberLabelsNameTheArrayOrSayInvalid)
{
    LineArray* array = addArray("Stage Left");
    Equalizer* member = array->equalizer();
    Equalizer* loose = addArray("Loose")->equalizer();
    Equalizer orphan(nullptr);
    EqualizerLinkGroup group("Link Group");
    ASSERT_TRUE(group.addNode(member));
    ASSERT_TRUE(group.addNode(&orphan));
    EXPECT_EQ(group.memberLabel(member), "Stage Left");
    // Two ways to be invalid: the orphan is a member but belongs to no array, while the loose
    // equalizer has a named array but is not a member.
    EXPECT_EQ(group.memberLabel(&orphan), "Invalid");
    EXPECT_EQ(group.memberLabel(loose), "Invalid");
    // An equalizer group refuses the array itself, although it holds that array's equalizer. The
    // plain group below accepts it, but has just a general label for it.
    EXPECT_FALSE(group.addNode(array));

    LinkGroup plain("Plain");
    ASSERT_TRUE(plain.addNode(array));
    EXPECT_EQ(plain.memberLabel(array), "Node");
    EXPECT_EQ(plain.memberLabel(loose), "Invalid");
    group.removeNode(&orphan);
}

class DmvLinkGroups : public ArrayFixture
{
protected:
    void SetUp() override
    {
        // The base class has to set up first, as the product is added to what it prepares. DMV1
        // connects to itself and to A, so that both a pure and a mixed array can be built.
        ArrayFixture::SetUp();
        add("DMV1", {splay("DMV1", 0.0, 0, Both), splay("A", 0.0, 0, Both)}, {mode("hang", false)}, true);
    }
};

TEST_F(DmvLinkGroups, ADmvOnlyArrayAndAMixedArrayCannotShareAGroup)
{
    LineArray dmv;
    fill(dmv, {"DMV1", "DMV1"});
    LineArray mixed;
    fill(mixed, {"DMV1", "A"});
    LineArray otherDmv;
    fill(otherDmv, {"DMV1"});
    ASSERT_TRUE(dmv.allItemsDmv());
    ASSERT_FALSE(mixed.allItemsDmv());

    LinkGroup group("Link Group");
    ASSERT_TRUE(group.addNode(&dmv));
    // The answer depends on who is already in the group: with a DMV-only array as member, a mixed
    // array is refused and another DMV-only one is welcome, whatever its number of items.
    EXPECT_FALSE(group.canLink(&mixed));
    EXPECT_FALSE(group.addNode(&mixed));
    EXPECT_TRUE(group.addNode(&otherDmv));
    group.removeNode(&dmv);
    group.removeNode(&otherDmv);
}

class ModuleLinkGroups : public ArrayFixture
{
};

TEST_F(ModuleLinkGroups, LinkedModuleEqualizersLeaveTheirGroupWithTheirArray)
{
    // An array going takes its modules' equalizers along without a word to the
    // document; the group holding them must still hear each one go.
    for (const int members : {2, 3}) {
        SCOPED_TRACE(members);
        Model document;
        std::vector<LineArray*> arrays;
        for (int i = 0; i < members; ++i) {
            arrays.push_back(new LineArray());
            // The modules have to exist before linking, as the group takes the equalizer of each
            // array's first module and not that of the array.
            fill(*arrays.back(), {"A", "A"});
            document.addArray(arrays.back());
        }
        auto* group = new EqualizerLinkGroup("Modules");
        document.linkGroups()->addGroup(group);
        for (LineArray* array : arrays)
            ASSERT_TRUE(group->addNode(array->firstItem()->speaker()->equalizer()));

        document.removeArray(arrays.front());
        if (members == 2) {
            EXPECT_TRUE(document.linkGroups()->groups().empty());
        } else {
            ASSERT_EQ(document.linkGroups()->groups().size(), 1u);
            EXPECT_EQ(group->memberCount(), 2u);
            // The two members left must still be linked to each other, and the saved node list
            // must not name the one that went.
            arrays[1]->firstItem()->speaker()->equalizer()->setGain(2.0f);
            EXPECT_FLOAT_EQ(arrays[2]->firstItem()->speaker()->equalizer()->gain(), 2.0f);
            EXPECT_EQ(group->toXml()->getChildByName("nodes")->getNumChildElements(), 2);
        }
        // An undo step copies the document over itself: the old modules go again.
        Model snapshot(document);
        // Nothing is asserted after this: the step is passed by getting through the replacement of
        // modules whose equalizers are still linked. Pointers taken from the document before it
        // must not be used afterwards.
        document.copyFrom(snapshot);
    }
}

TEST_F(LinkGroups, ReadingSkipsUnknownTypesAndDropsIdsThatFindNoMember)
{
    // The ids run through the tree: 2 and 4 are the arrays, 3 and 5 their equalizers, 6 the
    // manager, and 7, 8 and 9 the groups that are kept. In the first group just 3 and 5 find a
    // member: 3x is not read as 3, nothing has the id 99, and 1 is the model itself.
    const auto element = parseXml(
        "<model><node id='1'/>"
        "<linearray name='Left'><node id='2'/><equalizer><node id='3'/></equalizer></linearray>"
        "<linearray name='Right'><node id='4'/><equalizer><node id='5'/></equalizer></linearray>"
        "<linkgroups><node id='6'/>"
        "<linkgroup name='Link Group' type='equalizerLinkGroup'><node id='7'/><options/>"
        "<nodes><node id='3'/><node id='5'/><node id='3x'/><node id=''/><node id='99'/><node id='1'/></nodes>"
        "</linkgroup>"
        "<linkgroup name='Wrong' type='LinkGroup'/><linkgroup name='None'/>"
        "<linkgroup type='linkGroup'><node id='8'/><nodes><node id='6'/><node id='8'/><node id='2'/><node id='9'/>"
        "</nodes></linkgroup>"
        "<linkgroup name='Other' type='linkGroup'><node id='9'/><nodes><node id='8'/></nodes></linkgroup>"
        "</linkgroups></model>");
    LoadErrors errors;
    ASSERT_TRUE(model.fromXml(element.get(), "2", errors));
    // The groups "Wrong" and "None" are skipped: type names are matched with their case, so
    // "LinkGroup" is not "linkGroup", and a missing type has no default. The kept group without a
    // name gets the next free one.
    ASSERT_EQ(groupNames(), (std::vector<std::string>{"Link Group", "Link Group 2", "Other"}));
    const LinkGroup* equalizers = manager.groups()[0];
    EXPECT_NE(dynamic_cast<const EqualizerLinkGroup*>(equalizers), nullptr);
    EXPECT_EQ(equalizers->getChildren(),
              (std::vector<node::BaseNode*>{model.arrays()[0]->equalizer(), model.arrays()[1]->equalizer()}));
    // Ids that found no member are dropped, not kept waiting for a later node.
    EXPECT_TRUE(equalizers->pendingIds().empty());
    // A group is never a member of itself, nor of what holds it, nor of another
    // group: two naming each other would make the document's tree endless.
    const LinkGroup* plain = manager.groups()[1];
    // Of the ids 6, 8, 2 and 9, just 2 remains, the left array: the others are the manager, the
    // group itself and another group. The third group named only a group, so it stays in the list
    // without members.
    EXPECT_EQ(plain->getChildren(), (std::vector<node::BaseNode*>{model.arrays()[0]}));
    EXPECT_EQ(manager.groups()[2]->memberCount(), 0u);
}

TEST_F(LinkGroups, ProcessorGroupOptionsReadAsFlagsAndWriteInTheirOrder)
{
    const auto element = parseXml("<linkgroups><linkgroup name='Amps' type='ProcLinkGroup'>"
                                  "<options delay='1' mute='1' gain='no' peq='0'/></linkgroup></linkgroups>");
    LoadErrors errors;
    ASSERT_TRUE(manager.fromXml(element.get(), "2", errors));
    ASSERT_EQ(manager.groups().size(), 1u);
    auto* group = dynamic_cast<ProcessorLinkGroup*>(manager.groups().front());
    ASSERT_NE(group, nullptr);
    // Mute and delay are on and together make 9. The value "no" counts as off, just like "0".
    EXPECT_EQ(group->options(), 9);

    group->setOption(ProcessorLinkGroup::Peq | ProcessorLinkGroup::Gain | ProcessorLinkGroup::Invert | 0x40, true);
    // The three options add 22 to the 9 already set, which gives 31. The bit 0x40 belongs to no
    // option and is dropped, otherwise the sum would be 95.
    EXPECT_EQ(group->options(), 31);
    const auto written = group->toXml();
    EXPECT_EQ(written->getStringAttribute("type"), "ProcLinkGroup");
    const juce::XmlElement* options = written->getChildByName("options");
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->getNumAttributes(), 5);
    // This order is fixed and does not follow the file read above, where delay came before mute.
    const char* order[] = {"mute", "gain", "invert", "delay", "peq"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(options->getAttributeName(i), order[i]);
        EXPECT_EQ(options->getAttributeValue(i), "1");
    }
    group->setOption(ProcessorLinkGroup::Mute | ProcessorLinkGroup::Delay, false);
    // Switching off mute and delay takes away the 9 again and leaves the other three options at
    // 22.
    EXPECT_EQ(group->options(), 22);
}

// The node ids of a document, from what a reader gave each node to what the file
// said, so that two writings compare byte by byte.
void collectIds(node::BaseNode* node, std::map<std::string, std::string>& ids)
{
    ids[std::to_string(node->getId(false))] = std::to_string(node->getId(true));
    for (node::BaseNode* child : node->getChildren())
        collectIds(child, ids);
}

// Copies the text and replaces just the numbers inside id attributes: with 41 mapped to 7, id="41"
// becomes id="7".
std::string withFileIds(const std::string& text, const std::map<std::string, std::string>& ids)
{
    static const std::regex id("id=\"([0-9]+)\"");
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), id), end; it != end; ++it) {
        out.append(last, (*it)[0].first);
        const auto found = ids.find((*it)[1].str());
        // An id missing from the map turns into a question mark, so the comparison fails visibly
        // instead of letting an unknown number through.
        out += "id=\"" + (found == ids.end() ? std::string("?") : found->second) + "\"";
        // The next stretch is copied from the end of this match, and what follows the last match
        // is added after the loop.
        last = (*it)[0].second;
    }
    out.append(last, text.cend());
    return out;
}

TEST_F(LinkGroups, TheElementSavesTheSameAfterARoundTrip)
{
    Equalizer* left = addArray("Left")->equalizer();
    Equalizer* right = addArray("Right")->equalizer();
    Equalizer* fill = addArray("Fill")->equalizer();
    ASSERT_TRUE(manager.linkEqualizers(left, right, false, "Mains"));
    // The right equalizer stands in two groups, so its id has to survive in both node lists. The
    // plain group added next has no members and must be written and read as well.
    ASSERT_TRUE(manager.linkEqualizers(right, fill, false, "Fills"));
    manager.addGroup(new LinkGroup("Plain"));

    const juce::String first = manager.toXml()->toString();
    const auto element = throughFile(*model.toXml());
    Model reloaded;
    LoadErrors errors;
    ASSERT_TRUE(reloaded.fromXml(element.get(), "2", errors));
    std::map<std::string, std::string> ids;
    // The member lists name equalizers that sit under the arrays, so the map is built from the
    // root of the reloaded document.
    collectIds(&reloaded, ids);
    const std::string second = reloaded.linkGroups()->toXml()->toString().toStdString();
    EXPECT_EQ(withFileIds(second, ids), first.toStdString());
    EXPECT_NE(first.indexOf("type=\"equalizerLinkGroup\""), -1);
}

} // namespace
} // namespace zok::testing
