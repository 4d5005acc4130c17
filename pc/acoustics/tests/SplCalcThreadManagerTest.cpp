#include "acoustics/SplCalcThreadManager.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"

#include <gtest/gtest.h>

namespace {

using zok::AbstractLineArray;
using zok::LineArray;
using zok::LineArrayGroup;
using zok::LoadErrors;
using zok::Model;
using zok::SplCalcThread;
using zok::SplCalcThreadManager;

AbstractLineArray* addNamed(Model& model, const char* name, bool group = false)
{
    AbstractLineArray* array = group ? static_cast<AbstractLineArray*>(new LineArrayGroup()) : new LineArray();
    array->setName(name);
    model.addArray(array);
    return array;
}

std::vector<std::string> namesOf(const std::vector<AbstractLineArray*>& arrays)
{
    std::vector<std::string> names;
    for (const AbstractLineArray* array : arrays)
        names.push_back(array->name());
    return names;
}

class SplCalcThreadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        left = addNamed(model, "Left");
        right = addNamed(model, "Right");
        subs = addNamed(model, "Subs", true);
        manager.setModel(&model);
    }
    void TearDown() override { manager.setModel(nullptr); }

    SplCalcThreadManager manager;
    Model model;
    AbstractLineArray* left = nullptr;
    AbstractLineArray* right = nullptr;
    AbstractLineArray* subs = nullptr;
};

TEST_F(SplCalcThreadManagerTest, NewManagerHoldsOnlyTheMainModelAndWritesNothing)
{
    ASSERT_EQ(manager.calcThreads().size(), 1u);
    EXPECT_EQ(manager.calcThreads()[0]->name(), "Main: All Arrays");
    EXPECT_EQ(manager.currentCalcThread(), manager.calcThreads()[0]);
    EXPECT_EQ(manager.writeXml(), nullptr);
}

TEST_F(SplCalcThreadManagerTest, SelectionsAreNamedAndNotRepeated)
{
    manager.addCalcThread({left}, "ignored");
    manager.addCalcThread({left, right}, "");
    manager.addCalcThread({right, left, right}, "");
    ASSERT_EQ(manager.calcThreads().size(), 3u);
    EXPECT_EQ(manager.calcThreads()[1]->name(), "Left");
    EXPECT_EQ(manager.calcThreads()[2]->name(), "SPL Model 1");
    EXPECT_TRUE(manager.containsArray(right));
    EXPECT_FALSE(manager.containsArray(subs));
}

TEST_F(SplCalcThreadManagerTest, ReadingReportsMissingArraysOnce)
{
    const juce::String text = juce::String(R"(<spl_models>
        <spl_model name="Pair"><spl_array name="Left" id="%L"/><spl_array name="Gone" id="4242"/></spl_model>
        <spl_model name="Pair"><spl_array name="Left" id="%L"/><spl_array name="Gone" id="4242"/></spl_model>
        <spl_model name="Lost" id="777"/>
        <spl_model name="Subs" id="%S"/></spl_models>)")
                                  .replace("%L", "11")
                                  .replace("%S", "13");
    // The loader looks arrays up by the ids they were read with.
    const auto document = juce::parseXML(R"(<model><linearray name="Left"><node id="11"/></linearray>
        <linearraygroup name="Subs"><node id="13"/></linearraygroup></model>)");
    Model read;
    LoadErrors errors;
    ASSERT_TRUE(read.fromXml(document.get(), "2", errors));
    SplCalcThreadManager loader;
    loader.setModel(&read);
    const auto element = juce::parseXML(text);
    EXPECT_TRUE(loader.readXml(*element, "2", errors));
    EXPECT_EQ(errors.details(LoadErrors::SplModelArrayMissing),
              (QList<QString>{"Array \"Gone\" in SPL model \"Pair\" not found in Model",
                              "Array \"Lost\" not found in Model when recreating SPL model"}));
    ASSERT_EQ(loader.calcThreads().size(), 3u);
    EXPECT_EQ(namesOf(loader.calcThreads()[1]->arrays()), (std::vector<std::string>{"Left"}));
    EXPECT_EQ(namesOf(loader.calcThreads()[2]->arrays()), (std::vector<std::string>{"Subs"}));
    EXPECT_FALSE(loader.readXml(*document, "2", errors));
    loader.setModel(nullptr);
}

TEST_F(SplCalcThreadManagerTest, SnapshotCopyIsBoundToTheCopiedDocument)
{
    manager.addCalcThread({left, subs}, "Mix");
    manager.setCurrentCalcThread(manager.calcThreads()[1]);
    Model snapshot(model);
    SplCalcThreadManager copy(&snapshot, manager);
    ASSERT_EQ(copy.calcThreads().size(), 2u);
    EXPECT_EQ(copy.currentCalcThread(), copy.calcThreads()[1]);
    const auto& arrays = copy.calcThreads()[1]->arrays();
    ASSERT_EQ(arrays.size(), 2u);
    // Groups come first in a selection.
    EXPECT_EQ(arrays[0], snapshot.arrays()[2]);
    EXPECT_EQ(arrays[1], snapshot.arrays()[0]);
    EXPECT_EQ(copy.calcThreads()[1]->name(), "Mix");
}

TEST_F(SplCalcThreadManagerTest, RestoringASnapshotFollowsTheReplacedArrays)
{
    manager.addCalcThread({left, right}, "Pair");
    Model snapshot(model);
    SplCalcThreadManager saved(&snapshot, manager);

    // Undo copies the snapshot back in place: the arrays are replaced by clones, and
    // the live manager's SPL models follow them.
    model.copyFrom(snapshot);
    const auto& followed = manager.calcThreads()[1]->arrays();
    ASSERT_EQ(followed.size(), 2u);
    EXPECT_EQ(followed[0], model.arrays()[0]);
    EXPECT_EQ(followed[1], model.arrays()[1]);

    manager.assign(saved, &model);
    ASSERT_EQ(manager.calcThreads().size(), 2u);
    EXPECT_EQ(manager.model(), &model);
    EXPECT_EQ(manager.calcThreads()[1]->arrays(), (std::vector<AbstractLineArray*>{model.arrays()[0], model.arrays()[1]}));
    EXPECT_EQ(manager.currentCalcThread(), manager.calcThreads()[0]);
}

TEST_F(SplCalcThreadManagerTest, RemovingTheOnlyArrayOfAnSplModelDropsIt)
{
    manager.addCalcThread({right}, "");
    manager.addCalcThread({left, right}, "");
    manager.addCalcThread({left}, "");
    manager.setCurrentCalcThread(manager.calcThreads()[1]);
    model.removeArray(right);
    // "Right" went with its array; the pair became a copy of "Left" and, being the
    // later one, went too.
    ASSERT_EQ(manager.calcThreads().size(), 2u);
    EXPECT_EQ(manager.calcThreads()[1]->name(), "SPL Model 1");
    EXPECT_EQ(manager.currentCalcThread(), manager.calcThreads()[0]);
    EXPECT_FALSE(manager.containsArray(right));
}

TEST_F(SplCalcThreadManagerTest, OnlyTheCurrentSplModelsWorkerRuns)
{
    SplCalcThread* main = manager.calcThreads()[0];
    EXPECT_TRUE(main->isRunning());
    manager.addCalcThread({left}, "");
    SplCalcThread* single = manager.calcThreads()[1];
    EXPECT_FALSE(single->isRunning());
    EXPECT_FALSE(manager.setCurrentCalcThread(main));
    EXPECT_TRUE(manager.setCurrentCalcThread(single));
    EXPECT_FALSE(main->isRunning());
    EXPECT_FALSE(main->running);
    EXPECT_TRUE(single->isRunning());
    EXPECT_FALSE(single->isInterrupted());

    // A snapshot's copy runs like its source until its owner stops it.
    Model snapshot(model);
    SplCalcThreadManager copy(&snapshot, manager);
    SplCalcThread* copied = copy.currentCalcThread();
    EXPECT_TRUE(copied->isRunning());
    EXPECT_FALSE(copy.calcThreads()[0]->isRunning());
    copied->setRunning(false);
    EXPECT_FALSE(copied->isRunning());
    EXPECT_TRUE(copied->isInterrupted());

    manager.assign(copy, &model);
    // A restore starts the restored current SPL model again.
    EXPECT_EQ(manager.currentCalcThread(), manager.calcThreads()[1]);
    EXPECT_TRUE(manager.currentCalcThread()->isRunning());
    EXPECT_TRUE(manager.setCurrentCalcThread(nullptr));
    EXPECT_TRUE(manager.calcThreads()[0]->isRunning());
    EXPECT_EQ(manager.calcThreads()[1]->typeName(), "SPL Model: \"Left\"");
}

TEST(SplCalcThreadManagerLifetime, DocumentDestroyedBeforeItsManager)
{
    auto* model = new Model();
    auto* array = new LineArray();
    model->addArray(array);
    SplCalcThreadManager manager;
    manager.setModel(model);
    manager.addCalcThread({array}, "");
    delete model;
    EXPECT_EQ(manager.model(), nullptr);
    EXPECT_EQ(manager.calcThreads().size(), 1u);
}

} // namespace
