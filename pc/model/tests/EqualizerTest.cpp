/*
 * Checks a single equalizer node: its starting values, the notices it sends, copying, and the way
 * through XML. The file tests write the node with toXml(), pass the element through throughFile()
 * and read it into a fresh equalizer, so a value that was lost shows up as the default. Copying
 * and saving are kept apart on purpose, since the sync flag goes with the one and not with the
 * other.
 */
#include "model/tests/VenueTestSupport.h"

#include "model/Equalizer.h"

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// A bare parent, so that the edited equalizer is not a loose node.
class EqualizerOwner : public ModelNode
{
public:
    std::string typeName() const override { return "owner"; }
};

TEST(EqualizerNode, ANewOneHasTenBandsAndTwoFilters)
{
    Equalizer equalizer(nullptr);
    EXPECT_EQ(equalizer.peqBandCount(), 10);
    EXPECT_EQ(equalizer.filterBandCount(), 2);
    EXPECT_EQ(equalizer.typeName(), "Equalizer");
}

TEST(EqualizerNode, AChangeIsAnUndoableEditAndACopyIsSilent)
{
    EqualizerOwner owner;
    Equalizer equalizer(&owner);
    NoticeRecorder recorder(&equalizer);
    equalizer.setPEQGain(2, 3.0f);
    ASSERT_FALSE(recorder.notices.empty());
    // The flags are compared as a whole: the last notice must carry UndoableEdit and nothing
    // besides.
    EXPECT_EQ(recorder.notices.back().flags, node::BaseNode::Notice::UndoableEdit);

    Equalizer copy(nullptr);
    // Attached before copyFrom(), or a notice sent during the copy would be missed.
    NoticeRecorder heardCopy(&copy);
    copy.copyFrom(equalizer);
    EXPECT_TRUE(heardCopy.notices.empty());
    EXPECT_FLOAT_EQ(copy.peqGain(2), 3.0f);
    // The id goes along with the values, so the copy answers with the id of its source.
    EXPECT_EQ(copy.getId(true), equalizer.getId(false));
}

// Whether the equalizer's changes go to the loudspeakers at once is a choice of the
// running program, copied with the equalizer but never kept in the file.
TEST(EqualizerNode, TheSyncFlagIsSetInANewOneCopiedAndNotSaved)
{
    Equalizer equalizer(nullptr);
    EXPECT_TRUE(equalizer.syncFlag());
    equalizer.setSyncFlag(false);
    Equalizer copy(nullptr);
    copy.copyFrom(equalizer);
    EXPECT_FALSE(copy.syncFlag());

    const auto element = throughFile(*equalizer.toXml());
    ASSERT_NE(element, nullptr);
    Equalizer read(nullptr);
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(element.get(), "3", errors));
    // The source was written with the flag false, so true here can only be the new equalizer's own
    // starting value.
    EXPECT_TRUE(read.syncFlag());
}

TEST(EqualizerNode, TheElementKeepsTheSwitchesAndTheParametricBands)
{
    Equalizer equalizer(nullptr);
    equalizer.setMuted(true);
    equalizer.setPEQAllEnabled(false);
    equalizer.setPEQFreq(4, 1250.0f);
    equalizer.setPEQGain(4, -6.5f);
    equalizer.setPEQQ(4, 3.0f);
    // Every setting of band 4 is changed, as are both switches, so that none passes by default
    // alone.
    equalizer.setPEQEnabled(4, false);
    const auto element = throughFile(*equalizer.toXml());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->getIntAttribute("size"), 10);
    EXPECT_NE(element->getChildByName("hpf"), nullptr);
    EXPECT_NE(element->getChildByName("lpf"), nullptr);

    Equalizer read(nullptr);
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(element.get(), "3", errors));
    EXPECT_TRUE(read.isMuted());
    EXPECT_FALSE(read.isPEQAllEnabled());
    EXPECT_FLOAT_EQ(read.peqFreq(4), 1250.0f);
    EXPECT_FLOAT_EQ(read.peqGain(4), -6.5f);
    EXPECT_FLOAT_EQ(read.peqQ(4), 3.0f);
    EXPECT_FALSE(read.isPEQEnabled(4));

    // An element of another name is refused with false, even by an equalizer that has already been
    // read.
    const auto other = parseXml("<speaker/>");
    EXPECT_FALSE(read.fromXml(other.get(), "3", errors));
}

} // namespace
} // namespace zok::testing
