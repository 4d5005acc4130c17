/*
 * Runs link groups against a live Model: which nodes a group takes in, which settings its options
 * pass between members, how members leave with their amplifier, and how groups come through files,
 * copies and undo. The fixture creates amplifiers and groups with new, hands them to the model and
 * keeps plain pointers. Those pointers serve only while the model keeps the same objects, so a
 * test that copies the document or undoes a step looks its nodes up again before it uses them.
 */
#include "devices/processor/tests/AmplifierFixtures.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "devices/processor/TovraChanMap.h"
#include "model/LineArray.h"
#include "model/LinkGroupManager.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/ProcessorEqualizer.h"
#include "model/ProcessorLinkGroup.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

// Records the notices a node sends while the log is in scope. It adds itself in the constructor
// and removes itself in the destructor, so the node must outlive the log.
class NoticeLog : public node::BaseNode::Listener
{
public:
    explicit NoticeLog(node::BaseNode* node) : node_(node) { node_->addListener(this); }
    ~NoticeLog() override { node_->removeListener(this); }
    void nodeChanged(const Notice& notice) override { notices.push_back(notice); }
    // Takes a notice whatever its flags, so a test can check the flags themselves instead of
    // missing a quiet notice.
    bool acceptsFlags(int) const override { return true; }
    std::vector<Notice> notices;

private:
    node::BaseNode* node_;
};

class ProcessorLinkGroups : public ::testing::Test
{
protected:
    // Hands the new amplifier to the model and returns a plain pointer to it. The tests never
    // delete it, and it stops being usable once the model drops its processors.
    template <typename Amp>
    Amp* addAmplifier(const char* product, const char* name, int channels, int bands)
    {
        auto* amplifier = new Amp(product, name, channels, bands);
        model.addProcessor(amplifier);
        return amplifier;
    }
    QuembraAmplifier* addQuembra(const char* name, int channels = 2)
    {
        return addAmplifier<QuembraAmplifier>("KVQ7126", name, channels, 8);
    }
    // The default of 8 bands equals what addQuembra passes, so a refusal between the two families
    // cannot be put down to the band count.
    HaverstrandAmplifier* addHaverstrand(const char* name, int bands = 8)
    {
        return addAmplifier<HaverstrandAmplifier>("KVQ7111", name, 2, bands);
    }
    // The options are bits that may be joined with |, and 0 gives a group that links no setting.
    // They are set before the group enters the model and before it has a member.
    ProcessorLinkGroup* addGroup(int options)
    {
        auto* group = new ProcessorLinkGroup("Link Group");
        group->setOption(options, true);
        model.linkGroups()->addGroup(group);
        return group;
    }
    // Returns null unless the model holds exactly one group and that group is a
    // ProcessorLinkGroup, so comparing the result with a pointer checks the count and the type as
    // well.
    ProcessorLinkGroup* onlyGroup() const
    {
        const auto& groups = model.linkGroups()->groups();
        return groups.size() == 1 ? dynamic_cast<ProcessorLinkGroup*>(groups.front()) : nullptr;
    }

    Model model;
};

TEST_F(ProcessorLinkGroups, TheOptionsSayWhatTheChannelsShare)
{
    // The left side joins through its channel and the right side through its equalizer, which
    // shows that both ways lead to the same kind of membership.
    QuembraAmplifier* left = addQuembra("Left");
    QuembraAmplifier* right = addQuembra("Right");
    ProcessorLinkGroup* group = addGroup(ProcessorLinkGroup::Gain | ProcessorLinkGroup::Peq);
    ASSERT_TRUE(group->addNode(left->channel(0)));
    ASSERT_TRUE(group->addNode(right->equalizer(0)));
    // The channel was added, yet its equalizer counts as the member.
    EXPECT_TRUE(group->isMember(left->equalizer(0)));

    left->equalizer(0)->setGain(-3.0f);
    left->equalizer(0)->setPEQGain(4, 6.0f);
    // Mute and invert are not among the group's options, so these two changes must stay on the
    // left amplifier.
    left->equalizer(0)->setMuted(true);
    left->equalizer(0)->setInvert(true);
    EXPECT_FLOAT_EQ(right->equalizer(0)->gain(), -3.0f);
    EXPECT_FLOAT_EQ(right->equalizer(0)->peqGain(4), 6.0f);
    EXPECT_FALSE(right->equalizer(0)->isMuted());
    EXPECT_FALSE(right->equalizer(0)->isInverted());

    // With every option cleared the members stay in the group but pass nothing on: the left gain
    // moves to 1 while the right one keeps the -3 it received earlier.
    group->setOption(ProcessorLinkGroup::AllOptions, false);
    left->equalizer(0)->setGain(1.0f);
    EXPECT_FLOAT_EQ(right->equalizer(0)->gain(), -3.0f);
}

TEST_F(ProcessorLinkGroups, FamiliesAndBandCountsMustAgree)
{
    QuembraAmplifier* quembra = addQuembra("Q");
    HaverstrandAmplifier* haverstrand = addHaverstrand("H");
    HaverstrandAmplifier* fewerBands = addHaverstrand("H6", 6);
    // Has the same 8 bands as the others but no parent, so it shows that a matching band count
    // alone does not let an equalizer in.
    ProcessorEqualizer loose(8, nullptr);

    // The first member settles what later ones must match, which is why each family gets a group
    // in which it comes first.
    ProcessorLinkGroup* quembraFirst = addGroup(ProcessorLinkGroup::Gain);
    ASSERT_TRUE(quembraFirst->addNode(quembra->channel(0)));
    EXPECT_FALSE(quembraFirst->addNode(haverstrand->channel(0)));
    EXPECT_FALSE(quembraFirst->addNode(&loose));
    // A channel that is already a member is refused, and so is the map that holds the channels.
    EXPECT_FALSE(quembraFirst->addNode(quembra->channel(0)));
    EXPECT_FALSE(quembraFirst->addNode(quembra->map()));
    EXPECT_TRUE(quembraFirst->addNode(quembra->channel(1)));

    ProcessorLinkGroup* haverstrandFirst = addGroup(ProcessorLinkGroup::Gain);
    ASSERT_TRUE(haverstrandFirst->addNode(haverstrand->channel(0)));
    EXPECT_FALSE(haverstrandFirst->addNode(quembra->channel(0)));
    // Same family, but 6 bands against 8.
    EXPECT_FALSE(haverstrandFirst->addNode(fewerBands->channel(0)));
    EXPECT_TRUE(haverstrandFirst->addNode(haverstrand->channel(1)));
    EXPECT_EQ(haverstrandFirst->memberCount(), 2u);
}

TEST_F(ProcessorLinkGroups, TheNameWatchLastsWhileTheAmplifierHasAMember)
{
    QuembraAmplifier* left = addQuembra("Left");
    QuembraAmplifier* right = addQuembra("Right");
    ProcessorLinkGroup* group = addGroup(ProcessorLinkGroup::Gain);
    // Four members, two from each amplifier, so that one amplifier can lose both of its channels
    // while the group still has two members.
    for (QuembraAmplifier* amplifier : {left, right})
        for (size_t i = 0; i < 2; ++i)
            ASSERT_TRUE(group->addNode(amplifier->channel(i)));
    QuembraParameter* name = left->map()->getParameter(QuembraAmplifier::nameParameter());
    ASSERT_TRUE(name->hasListeners());

    // Four members become three. The left amplifier still has one in the group, so its name stays
    // watched.
    left->map()->removeChannel(left->channel(0));
    EXPECT_EQ(group->memberCount(), 3u);
    EXPECT_TRUE(name->hasListeners());

    // The remaining channel has moved up to index 0, so the same call now removes the second one.
    // That takes the left amplifier's last member and with it the watch on its name.
    left->map()->removeChannel(left->channel(0));
    ASSERT_EQ(onlyGroup(), group);
    EXPECT_EQ(group->memberCount(), 2u);
    EXPECT_FALSE(name->hasListeners());
    EXPECT_TRUE(right->map()->getParameter(QuembraAmplifier::nameParameter())->hasListeners());
}

TEST_F(ProcessorLinkGroups, ADeletedGroupLeavesNoWatchBehind)
{
    QuembraAmplifier* quembra = addQuembra("Q");
    HaverstrandAmplifier* haverstrand = addHaverstrand("H");
    // The groups link no setting, so the watches checked below do not depend on any option.
    ProcessorLinkGroup* quembraGroup = addGroup(0);
    ProcessorLinkGroup* haverstrandGroup = addGroup(0);
    ASSERT_TRUE(quembraGroup->addNode(quembra->channel(0)));
    ASSERT_TRUE(quembraGroup->addNode(quembra->channel(1)));
    ASSERT_TRUE(haverstrandGroup->addNode(haverstrand->channel(0)));
    // The parameter belongs to the amplifier and not to the group, so this pointer can still be
    // asked after the groups are cleared.
    HvParameter* hvName = haverstrand->map()->getParameter(HaverstrandAmplifier::nameParameter());
    ASSERT_TRUE(hvName->hasListeners());

    model.linkGroups()->clear();
    EXPECT_FALSE(quembra->map()->getParameter(QuembraAmplifier::nameParameter())->hasListeners());
    // For a Quembra amplifier the group observes a payload besides the name parameter, and both
    // have to be released.
    EXPECT_FALSE(quembra->map()->findPayload("ampli/dev_labels")->isObserved());
    EXPECT_FALSE(hvName->hasListeners());
    // A rename afterwards reaches nobody that is gone.
    quembra->rename("Renamed");
    haverstrand->rename("Renamed");
}

TEST_F(ProcessorLinkGroups, ARenameMakesTheGroupSendAQuietNotice)
{
    // Both passes share one model. Each pass adds its own group and amplifier, so the group left
    // from the first pass does not affect the count in the second.
    for (const bool quembraFamily : {true, false}) {
        SCOPED_TRACE(quembraFamily);
        Processor* amplifier = nullptr;
        ProcessorLinkGroup* group = addGroup(0);
        if (quembraFamily) {
            auto* quembra = addQuembra("Q");
            ASSERT_TRUE(group->addNode(quembra->channel(0)));
            amplifier = quembra;
        } else {
            auto* haverstrand = addHaverstrand("H");
            ASSERT_TRUE(group->addNode(haverstrand->channel(0)));
            amplifier = haverstrand;
        }
        // Attached after the member was added, so the log holds only what the rename causes. It is
        // gone at the end of the pass, before the model is.
        NoticeLog onGroup(group);
        if (quembraFamily)
            static_cast<QuembraAmplifier*>(amplifier)->rename("Balcony");
        else
            static_cast<HaverstrandAmplifier*>(amplifier)->rename("Balcony");
        ASSERT_EQ(onGroup.notices.size(), 1u);
        EXPECT_EQ(onGroup.notices.front().source, group);
        EXPECT_EQ(onGroup.notices.front().kind, Notice::Changed);
        EXPECT_EQ(onGroup.notices.front().flags, Notice::PlainChange);
        EXPECT_EQ(amplifier->displayTitle(), (quembraFamily ? "KVQ7126: Balcony" : "KVQ7111: Balcony"));
    }
}

// A processor whose channel equalizers hang right below it, with no family map.
class PlainProcessor : public Processor
{
public:
    PlainProcessor()
        : Processor("KV72", nullptr)
    {
    }
    // Announces the destruction first and then drops the children inside the body, while the
    // object they point to as their parent is still whole.
    ~PlainProcessor() override
    {
        beginDestruction();
        children_.clear();
    }
    std::string typeName() const override { return "Plain"; }
    std::vector<node::BaseNode*> getChildren() const override
    {
        std::vector<node::BaseNode*> nodes;
        for (const auto& child : children_)
            nodes.push_back(child.get());
        return nodes;
    }
    // The clone starts without children; nodes that were adopted are not carried over.
    Processor* clone() const override { return new PlainProcessor(); }
    QString deviceName() const override { return "Rack 3"; }
    // Builds a node, makes this processor its parent and takes ownership; the returned pointer
    // lives as long as the processor. The qualified call reaches the BaseNode function even if
    // Node declares a setParent of its own.
    template <typename Node, typename... Args>
    Node* adopt(Args... args)
    {
        auto* node = new Node(args...);
        node->node::BaseNode::setParent(this);
        children_.emplace_back(node);
        return node;
    }

private:
    std::vector<std::unique_ptr<ModelNode>> children_;
};

TEST_F(ProcessorLinkGroups, MembersAreLabelledByAmplifierAndChannel)
{
    QuembraAmplifier* quembra = addQuembra("Stage");
    HaverstrandAmplifier* haverstrand = addHaverstrand("Fill");
    auto* plain = new PlainProcessor();
    model.addProcessor(plain);
    ProcessorEqualizer* direct = plain->adopt<ProcessorEqualizer>(4, nullptr);
    // The channel number sits above the low eight bits and is lettered from A for 0: 1 << 8 is
    // labelled B, and 2 << 8 below is labelled C.
    TovraChanMap* tovra = plain->adopt<TovraChanMap>(nullptr, 4, 1 << 8);
    // These two nodes belong to no processor. They are declared before the groups, so the groups
    // are destroyed first and do not outlive their members.
    QuembraChannelMap outside(2 << 8, nullptr);
    ProcessorEqualizer orphan(4, nullptr);

    ProcessorLinkGroup group("Quembra");
    ASSERT_TRUE(group.addNode(quembra->channel(1)));
    ASSERT_TRUE(group.addNode(&outside));
    ProcessorLinkGroup others("Haverstrand");
    ASSERT_TRUE(others.addNode(haverstrand->channel(0)));
    // Channels of no family stand only alone.
    ProcessorLinkGroup singles[3] = {ProcessorLinkGroup("a"), ProcessorLinkGroup("b"), ProcessorLinkGroup("c")};
    ASSERT_TRUE(singles[0].addNode(direct));
    // A Tovra channel map does not stand for its equalizer.
    EXPECT_FALSE(singles[1].addNode(tovra));
    ASSERT_TRUE(singles[1].addNode(tovra->channelEqualizer()));
    ASSERT_TRUE(singles[2].addNode(&orphan));
    // Both equalizers have 4 bands, but without a family a second member is refused.
    EXPECT_FALSE(singles[0].addNode(&orphan));

    EXPECT_EQ(group.memberLabel(quembra->channel(1)), "KVQ7126: Stage (B)");
    // There is no amplifier above this map, so the label has the product and the channel letter
    // but no name.
    EXPECT_EQ(group.memberLabel(&outside), "KVQ7126 (C)");
    EXPECT_EQ(others.memberLabel(haverstrand->equalizer(0)), "KVQ7111: Fill (A)");
    EXPECT_EQ(singles[0].memberLabel(direct), "Rack 3");
    EXPECT_EQ(singles[1].memberLabel(tovra->channelEqualizer()), "KVQ (B)");
    EXPECT_EQ(singles[2].memberLabel(&orphan), "Processor");
    // A node that is not in the group gets this text, whether it could have joined, like a
    // channel, or is of another kind altogether, like the venue.
    EXPECT_EQ(others.memberLabel(quembra->channel(0)), "Invalid");
    EXPECT_EQ(others.memberLabel(model.venue()), "Invalid");
}

TEST_F(ProcessorLinkGroups, MembersAreWrittenAsTheirChannelMapsAndReadBackAsEqualizers)
{
    QuembraAmplifier* quembra = addQuembra("Q");
    ProcessorLinkGroup* group = addGroup(ProcessorLinkGroup::Mute | ProcessorLinkGroup::Delay);
    ASSERT_TRUE(group->addNode(quembra->channel(0)));
    ASSERT_TRUE(group->addNode(quembra->channel(1)));
    const auto element = group->toXml();
    const juce::XmlElement* nodes = element->getChildByName("nodes");
    ASSERT_NE(nodes, nullptr);
    ASSERT_EQ(nodes->getNumChildElements(), 2);
    // The file names the channel map, although the group counts the equalizer as its member.
    EXPECT_EQ(nodes->getChildElement(0)->getStringAttribute("id"), juce::String(quembra->channel(0)->getId(false)));

    // A copy of the document knows the channel maps by the ids written above.
    Model copy(model);
    // The copy brought its own group along. It is cleared so that the one found later can only
    // come from the XML.
    copy.linkGroups()->clear();
    auto groups = std::make_unique<juce::XmlElement>("linkgroups");
    // The parent element takes ownership of what it is given, so it gets a copy and element keeps
    // its own.
    groups->addChildElement(new juce::XmlElement(*element));
    LoadErrors errors;
    ASSERT_TRUE(copy.linkGroups()->fromXml(groups.get(), "2", errors));
    copy.resolveReferencesRecursive();
    ASSERT_EQ(copy.linkGroups()->groups().size(), 1u);
    auto* read = dynamic_cast<ProcessorLinkGroup*>(copy.linkGroups()->groups().front());
    ASSERT_NE(read, nullptr);
    // Mute and Delay together, compared as a plain number so that a change to either bit value
    // shows up here.
    EXPECT_EQ(read->options(), 9);
    auto* copied = dynamic_cast<QuembraAmplifier*>(copy.processors().processors().at(0));
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(read->isMember(copied->equalizer(0)));
    EXPECT_TRUE(read->isMember(copied->equalizer(1)));
}

TEST_F(ProcessorLinkGroups, AmplifierPartsReadIntoAPlainGroupLeaveItWhenTheyGo)
{
    QuembraAmplifier* left = addQuembra("Left");
    QuembraAmplifier* right = addQuembra("Right");
    // A file that calls the channel maps' group a plain one links the maps themselves;
    // a plain group may name any node of an amplifier.
    juce::String ids;
    auto* array = new LineArray();
    model.addArray(array);
    // Six members: a channel map from each amplifier, the right map, the right amplifier, the
    // venue and the array. The last two belong to no amplifier.
    for (const node::BaseNode* node : std::initializer_list<const node::BaseNode*>{
             left->channel(0), right->channel(0), right->map(), right, model.venue(), array})
        ids << "<node id='" << juce::String(node->getId(false)) << "'/>";
    const auto element = juce::parseXML("<linkgroups><linkgroup name='Amps' type='linkGroup'><nodes>" + ids
                                        + "</nodes></linkgroup></linkgroups>");
    Model copy(model);
    LoadErrors errors;
    ASSERT_TRUE(copy.linkGroups()->fromXml(element.get(), "2", errors));
    copy.resolveReferencesRecursive();
    ASSERT_EQ(copy.linkGroups()->groups().size(), 1u);
    ASSERT_EQ(copy.linkGroups()->groups().front()->memberCount(), 6u);

    auto* copiedLeft = dynamic_cast<QuembraAmplifier*>(copy.processors().processors().at(0));
    ASSERT_NE(copiedLeft, nullptr);
    // Only the left channel map goes, so six members become five.
    copiedLeft->map()->removeChannel(copiedLeft->channel(0));
    ASSERT_EQ(copy.linkGroups()->groups().size(), 1u);
    EXPECT_EQ(copy.linkGroups()->groups().front()->memberCount(), 5u);
    // The amplifiers go as an undo step replaces them; the venue and the array stay.
    copy.processors().clear();
    // The right channel map, the right map and the right amplifier have left, so 5 - 3 = 2 members
    // remain, and the group stays.
    ASSERT_EQ(copy.linkGroups()->groups().size(), 1u);
    EXPECT_EQ(copy.linkGroups()->groups().front()->memberCount(), 2u);
}

TEST_F(ProcessorLinkGroups, DocumentCopiesAndUndoKeepTheLinkOptions)
{
    QuembraAmplifier* left = addQuembra("Left");
    QuembraAmplifier* right = addQuembra("Right");
    ProcessorLinkGroup* group = addGroup(ProcessorLinkGroup::Gain | ProcessorLinkGroup::Peq);
    ASSERT_TRUE(group->addNode(left->channel(0)));
    ASSERT_TRUE(group->addNode(right->channel(0)));

    const Model copy(model);
    ProcessorLinkGroup* copiedGroup = dynamic_cast<ProcessorLinkGroup*>(copy.linkGroups()->groups().at(0));
    ASSERT_NE(copiedGroup, nullptr);
    EXPECT_EQ(copiedGroup->options(), group->options());
    EXPECT_EQ(copiedGroup->memberCount(), 2u);

    SplCalcThreadManager spl;
    spl.setModel(&model);
    UndoRedoManager undo;
    undo.setDocument(&model, &spl);
    left->equalizer(0)->setGain(-6.0f);
    undo.redo();
    undo.undo();

    // From here on the amplifiers and the group are fetched from the model again, because undo may
    // have put other objects in place of those the earlier pointers name.
    ProcessorLinkGroup* restored = onlyGroup();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->options(), ProcessorLinkGroup::Gain | ProcessorLinkGroup::Peq);
    auto* liveLeft = dynamic_cast<QuembraAmplifier*>(model.processors().processors().at(0));
    auto* liveRight = dynamic_cast<QuembraAmplifier*>(model.processors().processors().at(1));
    ASSERT_TRUE(liveLeft && liveRight);
    EXPECT_EQ(restored->memberCount(), 2u);
    // Checks that the restored group links the amplifiers now in the model and does not merely
    // report the right options and count.
    liveLeft->equalizer(0)->setGain(2.0f);
    EXPECT_FLOAT_EQ(liveRight->equalizer(0)->gain(), 2.0f);

    // Both helpers were given the model's address. They let go of it here, the undo manager first
    // because it was also given spl.
    undo.setDocument(nullptr, nullptr);
    spl.setModel(nullptr);
}

} // namespace
} // namespace zok::testing
