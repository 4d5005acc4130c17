#include "model/tests/ArrayFixtures.h"

#include "core/SelectionManager.h"
#include "model/Equalizer.h"
#include "model/LinkGroup.h"
#include "model/LinkGroupManager.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

std::string boundId(const LineArrayItem* item)
{
    return item->networkDevice() ? item->networkDevice()->id() : std::string("(none)");
}

std::string groupName(const Model& model, const Equalizer* equalizer)
{
    const LinkGroup* group = model.linkGroups()->findGroupOf(equalizer);
    return group ? group->name() : std::string();
}

// An array the user edited, replaced by its new design: what tied the old array to
// the rest of the document ties the new one.
class ArrayReplacement : public ArrayFixture
{
protected:
    void SetUp() override
    {
        ArrayFixture::SetUp();
        left = new LineArray(&model);
        left->setName("Left");
        model.addArray(left);
        fill(*left, {"A", "A", "A"});
        right = new LineArray(&model);
        right->setName("Right");
        model.addArray(right);
        fill(*right, {"A"});
        ASSERT_TRUE(model.linkGroups()->linkEqualizers(left->equalizer(), right->equalizer(), false, "Mains"));
        ASSERT_TRUE(model.linkGroups()->linkEqualizers(left->itemAt(0)->speaker()->equalizer(),
                                                       left->itemAt(1)->speaker()->equalizer(), false, "Inside"));
        ASSERT_TRUE(left->itemAt(0)->networkDevice()->setDevice("dev-1", "Left top"));
        ASSERT_TRUE(left->itemAt(1)->networkDevice()->setDevice("dev-2", "Left middle"));
        ASSERT_TRUE(left->itemAt(2)->networkDevice()->setDevice("dev-3", "Left bottom"));
    }

    void TearDown() override
    {
        SelectionManager::instance()->select(nullptr, false);
        ArrayFixture::TearDown();
    }

    // The new design as the array assistant hands it back: a copy of the array
    // with the changes the user made.
    LineArray* redesigned() const
    {
        auto* design = new LineArray(*left);
        design->setName("Left");
        return design;
    }

    Model model;
    LineArray* left = nullptr;
    LineArray* right = nullptr;
};

TEST_F(ArrayReplacement, TheNewDesignKeepsTheLinkGroupsOfTheOldOnePlaceByPlace)
{
    // A design built anew: its equalizers belong to no group yet.
    auto* design = new LineArray();
    design->setName("Left");
    fill(*design, {"A", "A", "A"});
    model.replaceArrayKeepingLinks(left, design);

    ASSERT_EQ(model.arrays().front(), design);
    EXPECT_EQ(groupName(model, design->equalizer()), "Mains");
    EXPECT_EQ(model.linkGroups()->findGroupOf(design->equalizer()), model.linkGroups()->findGroupOf(right->equalizer()));
    const Equalizer* top = design->itemAt(0)->speaker()->equalizer();
    const Equalizer* middle = design->itemAt(1)->speaker()->equalizer();
    EXPECT_EQ(groupName(model, top), "Inside");
    EXPECT_EQ(model.linkGroups()->findGroupOf(top), model.linkGroups()->findGroupOf(middle));
    EXPECT_EQ(groupName(model, design->itemAt(2)->speaker()->equalizer()), "");
}

// A module the design left unbound takes the old one's device; a binding the design
// made itself stays, and a place the design fills with another product takes none.
TEST_F(ArrayReplacement, ModulesOfTheSameProductKeepTheirBindings)
{
    LineArray* design = redesigned();
    design->itemAt(0)->networkDevice()->clearDevice();
    design->itemAt(1)->networkDevice()->clearDevice();
    ASSERT_TRUE(design->itemAt(1)->networkDevice()->setDevice("dev-9", "Chosen"));
    ASSERT_TRUE(design->removeItemAndBelow(design->itemAt(2), true));
    fill(*design, {"NOHANG"});
    model.replaceArrayKeepingLinks(left, design);

    EXPECT_EQ(boundId(design->itemAt(0)), "dev-1");
    EXPECT_EQ(design->itemAt(0)->networkDevice()->name(), "Left top");
    EXPECT_EQ(boundId(design->itemAt(1)), "dev-9");
    EXPECT_NE(boundId(design->itemAt(2)), "dev-3");
}

TEST_F(ArrayReplacement, TheSelectedArraysReplacementIsSelected)
{
    SelectionManager* selection = SelectionManager::instance();
    selection->select(left, false);
    selection->select(right, true);
    LineArray* design = redesigned();
    model.replaceArrayKeepingLinks(left, design);
    EXPECT_TRUE(selection->isSelected(design));
    EXPECT_TRUE(selection->isSelected(right));
    EXPECT_EQ(selection->selection().size(), 2u);

    // An array that was not selected stays so.
    selection->select(right, false);
    LineArray* again = new LineArray(*design);
    model.replaceArrayKeepingLinks(design, again);
    EXPECT_FALSE(selection->isSelected(again));
}

} // namespace
} // namespace zok::testing
