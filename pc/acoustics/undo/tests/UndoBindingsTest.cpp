#include "acoustics/undo/UndoRedoManager.h"
#include "model/tests/ArrayFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

using Notice = node::BaseNode::Notice;

// Two arrays of three networked boxes in a document under undo.
class UndoBindings : public ArrayFixture
{
protected:
    void SetUp() override
    {
        ArrayFixture::SetUp();
        model = std::make_unique<Model>();
        for (const char* name : {"A", "B"}) {
            auto* array = new LineArray();
            array->setName(name);
            model->addArray(array);
            fill(*array, {"A", "A", "A"});
        }
        ASSERT_TRUE(thirdBox(0)->setDevice("dev-7", "Stage left"));
        spl.setModel(model.get());
        manager.setDocument(model.get(), &spl);
    }
    void TearDown() override
    {
        manager.setDocument(nullptr, nullptr);
        spl.setModel(nullptr);
        model.reset();
        ArrayFixture::TearDown();
    }

    // Arrays are replaced by a restore, so they are looked up every time.
    NetworkDanteDevice* thirdBox(size_t array) const
    {
        return static_cast<LineArray*>(model->arrays().at(array))->itemAt(2)->networkDevice();
    }
    void expectBoundAt(size_t bound, size_t unbound) const
    {
        EXPECT_EQ(thirdBox(bound)->id(), "dev-7");
        EXPECT_EQ(thirdBox(bound)->name(), "Stage left");
        EXPECT_FALSE(thirdBox(unbound)->hasDevice());
    }

    std::unique_ptr<Model> model;
    SplCalcThreadManager spl;
    UndoRedoManager manager;
};

TEST_F(UndoBindings, UndoAndRedoOfADeviceMovedBetweenArraysMoveItBackAndForth)
{
    thirdBox(0)->clearDevice();
    ASSERT_TRUE(thirdBox(1)->setDevice("dev-7", "Stage left"));
    // A binding changes quietly; the gesture that moved it makes the undo step.
    model->notifyChangedFlags(Notice::UndoableEdit, "move device");
    manager.redo();
    ASSERT_EQ(manager.snapshots().size(), 2u);

    manager.undo();
    expectBoundAt(0, 1);
    manager.redo();
    expectBoundAt(1, 0);
    manager.undo();
    expectBoundAt(0, 1);
}

} // namespace
} // namespace zok::testing
