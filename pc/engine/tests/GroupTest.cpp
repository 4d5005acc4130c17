/*
 * Tests XF_Group, a source whose members live in an XF_Model that several groups can own together.
 * A response is asked of the group, which passes the point on to its members in its own frame and
 * applies its own transfer function. Clones join the model of their original, and the model lasts
 * as long as it has an owner. When saved, the first group writes the shared model and later ones
 * name it by id, so reading depends on the order in the file and on ids being valid for one
 * archive only.
 */
#include "ModelFixtures.h"
#include "PortableFile.h"
#include "RootCurveStreams.h"

#include "engine/Group.h"
#include "engine/Model.h"
#include "engine/ModelArchiveScope.h"
#include "engine/RootCurveFiles.h"
#include "engine/XferFxnOperations.h"
#include "mfc/Archive.h"

#include <boost/archive/archive_exception.hpp>

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

namespace {

// A source that counts how often it is evaluated.
class CountedSource : public XF_AcouSource
{
public:
    XferFxn& ResponseAt(
        XferFxn& out, const XFGL::vector& point, bool bypass, const SweepDef& sweep, bool flag) const override
    {
        ++evaluations;
        return XF_AcouSource::ResponseAt(out, point, bypass, sweep, flag);
    }

    // Mutable because ResponseAt is const and still has to count.
    mutable int evaluations = 0;
};

// A root group holding two clones of one product group with one source.
std::unique_ptr<XF_Group> TwoClones()
{
    auto root = std::make_unique<XF_Group>();
    // The product is gone when this function returns. The model outlives it because both clones
    // have become owners by then, which leaves two owners and not three.
    XF_Group product;
    product.m_pThisModel->description = "shared product";
    product.m_pThisModel->AddCurve(DirSourceAt(XFGL::vector(0, 0, 0)));
    for (int i = 0; i < 2; ++i)
        root->m_pThisModel->AddCurve(product.Clone(root->m_pThisModel));
    return root;
}

XF_Group* Member(const XF_Group& root, int key)
{
    // The cast is unchecked, so the key must belong to a group; in TwoClones these are keys 1 and
    // 2.
    return static_cast<XF_Group*>(root.m_pThisModel->GetCurve(key));
}

}

TEST(Group, SilentGroupLeavesItsMembersUnevaluated)
{
    XF_Group group;
    auto* member = new CountedSource;
    group.m_pThisModel->AddCurve(member);
    XferFxn out;
    group.ResponseAt(out, XFGL::vector(3, 0, 0), true, group.m_pThisModel->StdSweep, false);
    EXPECT_EQ(member->evaluations, 1);
    // With its own factor at zero the group can answer without asking its members. The counter
    // staying at 1 proves the shortcut, and out, which still holds the earlier response, must be
    // overwritten with zero.
    group.m_XferFxn = XferFxn(0.0, 0.0);
    group.ResponseAt(out, XFGL::vector(3, 0, 0), true, group.m_pThisModel->StdSweep, false);
    EXPECT_EQ(member->evaluations, 1);
    EXPECT_TRUE(IsZero(out));
}

TEST(Group, MembersRespondInTheGroupFrame)
{
    const auto model = RoomDocument();
    auto* group = new XF_Group(model.get());
    model->AddCurve(group);
    group->m_pThisModel->AddCurve(DirSourceAt(XFGL::vector(0, 0, 0)));
    // The same source placed directly where the group will stand, in a separate room, gives the
    // values to compare with. The point (9, 4, 1) is (7, 1, 1) as seen from either source.
    auto* single = DirSourceAt(XFGL::vector(2, 3, 0));
    const auto reference = RoomDocument();
    reference->AddCurve(single);
    // Moving the group after its member was added must still count, so the position has to be
    // applied when the response is worked out.
    group->SetPosition(XFGL::vector(2, 3, 0));
    XferFxn moved;
    XferFxn expected;
    group->ResponseAt(moved, XFGL::vector(9, 4, 1), true, model->StdSweep, false);
    single->ResponseAt(expected, XFGL::vector(9, 4, 1), true, reference->StdSweep, false);
    ASSERT_EQ(moved.m_xValue.size(), expected.m_xValue.size());
    for (std::size_t i = 0; i < moved.m_xValue.size(); ++i)
        EXPECT_NEAR(moved.m_xValue[i].R, expected.m_xValue[i].R, 1e-12);
    EXPECT_NEAR(moved.t0, expected.t0, 1e-15);
    EXPECT_EQ(group->m_pThisModel->ToGlobal(XFGL::vector(0, 0, 0), nullptr), XFGL::vector(2, 3, 0));
    EXPECT_TRUE(group->HasSources());
}

TEST(Group, ClonesShareOneModel)
{
    const auto root = TwoClones();
    XF_Model* shared = Member(*root, 1)->m_pThisModel;
    EXPECT_EQ(Member(*root, 2)->m_pThisModel, shared);
    EXPECT_EQ(shared->Owners().size(), 2u);
    // Destroying one keeps the model for the other; the second takes it along.
    delete Member(*root, 1);
    // The map of the root still holds the deleted group under key 1. The entry has to go before
    // the root is destroyed, or it would reach a dead pointer; Curves() gives only const access,
    // hence the cast.
    auto& curves = const_cast<XF_Model::CurveMap&>(root->m_pThisModel->Curves());
    curves.erase(1);
    EXPECT_EQ(shared->Owners().size(), 1u);
    EXPECT_EQ(shared->Curves().size(), 1u);
}

TEST(Group, SharedModelsAreWrittenOnceAndReadBackShared)
{
    const auto root = TwoClones();
    const std::string file = FrameworkFile(*root);
    // The flag tells which group carried the model in the last save: the first one reached does,
    // the second just refers to it.
    EXPECT_TRUE(Member(*root, 1)->m_bModelWritten);
    EXPECT_FALSE(Member(*root, 2)->m_bModelWritten);
    const auto loaded = ReadFramework(file);
    auto* group = dynamic_cast<XF_Group*>(loaded.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Member(*group, 1)->m_pThisModel, Member(*group, 2)->m_pThisModel);
    EXPECT_EQ(Member(*group, 1)->m_pThisModel->Curves().size(), 1u);
    // A second save of the same document is complete again.
    EXPECT_TRUE(FrameworkFile(*root) == file);
    // Were the model still counted as written after the first save, the second file would name it
    // by id alone and lose its contents.
    EXPECT_TRUE(Member(*root, 1)->m_bModelWritten);

    const std::string text = PortableFile(*root);
    const auto fromText = ReadPortable(text);
    auto* textGroup = dynamic_cast<XF_Group*>(fromText.get());
    ASSERT_NE(textGroup, nullptr);
    EXPECT_EQ(Member(*textGroup, 1)->m_pThisModel, Member(*textGroup, 2)->m_pThisModel);
    EXPECT_EQ(Member(*textGroup, 1)->m_pThisModel->Owners().size(), 2u);
    // The second group refers to the model written with the first.
    EXPECT_NE(text.find("shared product"), std::string::npos);
    // Equal first and last positions mean a single occurrence. A missing text would give npos
    // twice and pass as well, which is why its presence is checked before.
    EXPECT_EQ(text.find("shared product"), text.rfind("shared product"));
    EXPECT_EQ(file.find("shared product"), file.rfind("shared product"));
}

TEST(Group, IdsOfOneFileNeverNameTheModelsOfAnother)
{
    const auto root = TwoClones();
    XF_Group* live = Member(*root, 1);
    // Written while its model counts as written already: the file names the
    // model by id alone.
    std::string file;
    {
        const ModelArchiveScope scope;
        // Entering the id by hand makes the archive treat the model as already stored. The scope
        // closes before the file is read, so the id has nothing to resolve to, although the live
        // model still exists.
        ModelArchiveScope::Register(live->m_pThisModel->GetModelId(), live->m_pThisModel);
        file = FrameworkFile(*live);
    }
    EXPECT_FALSE(live->m_bModelWritten);
    const auto loaded = ReadFramework(file);
    auto* group = dynamic_cast<XF_Group*>(loaded.get());
    ASSERT_NE(group, nullptr);
    // A framework file with an unknown id loads without error and leaves the group without a
    // model; the portable form throws in the similar case at the end. The live model must not gain
    // a third owner.
    EXPECT_EQ(group->m_pThisModel, nullptr);
    EXPECT_EQ(live->m_pThisModel->Owners().size(), 2u);
    XferFxn out;
    group->ResponseAt(out, XFGL::vector(4, 0, 0), false, SweepDef(), false);
    EXPECT_TRUE(IsZero(out));
}

TEST(Group, GroupWithoutModelAnswersZero)
{
    XF_Group group;
    // A group has a model from the start, so this state arises only by releasing it or by loading
    // an id that leads nowhere. Callers still get a zero response.
    group.ReleaseModel();
    XferFxn out;
    group.ResponseAt(out, XFGL::vector(1, 0, 0), false, SweepDef(), false);
    EXPECT_TRUE(IsZero(out));
    EXPECT_FALSE(group.HasSources());
}

TEST(Group, APortableReferenceToTheModelOfADroppedGroupIsRefused)
{
    // Two clones share a model; the first is then stored under a key already
    // held, so the reader drops it, and the second names a model no longer there.
    constexpr int heldKey = -7009;
    constexpr int droppedKey = -7003;
    XF_Group root;
    // In key order -7009 comes before -7003 and -7002, so the held key is already taken by the
    // time the reader gets to the altered group.
    root.m_pThisModel->AddCurve(new XferFxnDisplay, nullptr, heldKey);
    XF_Group product;
    product.m_pThisModel->AddCurve(DirSourceAt(XFGL::vector(0, 0, 0)));
    root.m_pThisModel->AddCurve(product.Clone(root.m_pThisModel), nullptr, droppedKey);
    root.m_pThisModel->AddCurve(product.Clone(root.m_pThisModel), nullptr, droppedKey + 1);
    std::string text = PortableFile(root);
    // The key is the only item of that value; the archive ends items with a
    // space or a line break.
    const std::string stored = std::to_string(droppedKey);
    // The digits could also turn up inside a longer number, so a match counts only with white
    // space on both sides.
    const auto isItem = [&](std::size_t at) {
        return at != std::string::npos && std::isspace(static_cast<unsigned char>(text[at - 1]))
            && std::isspace(static_cast<unsigned char>(text[at + stored.size()]));
    };
    std::size_t at = text.find(stored);
    while (at != std::string::npos && !isItem(at))
        at = text.find(stored, at + 1);
    ASSERT_NE(at, std::string::npos);
    // Proves that the key is the only such item, so the replacement below changes the key of the
    // first clone and nothing else.
    for (std::size_t other = text.find(stored, at + 1); other != std::string::npos; other = text.find(stored, other + 1))
        ASSERT_FALSE(isItem(other));
    text.replace(at, stored.size(), std::to_string(heldKey));
    EXPECT_THROW(ReadPortable(text), boost::archive::archive_exception);
}
