/*
 * These tests take an array's calculated results through an archive file and back. Engine objects
 * are filled by hand, build reports sent from a second thread make the design view take them over,
 * and the archive writer then saves document and view through a ViewWindow. An import into a
 * second window replaces that window's document and restores the view's results, which are
 * compared with the source item by item. Both directions rely on the event loop: results and
 * imported documents arrive only while it runs, so tests wait for them before looking.
 */
#include "ArrayResultsFixture.h"

#include "acoustics/archive/AcousticModelArchiveReader.h"
#include "acoustics/archive/AcousticModelArchiveWriter.h"
#include "acoustics/archive/ArchiveEntryReader.h"
#include "acoustics/archive/ArchiveFormat.h"
#include "acoustics/archive/MainWindowAccess.h"
#include "engine/Dsa.h"
#include "engine/Filter.h"
#include "engine/FilterGainDelayCtrl.h"
#include "engine/GLObject.h"
#include "engine/Group.h"
#include "engine/Model.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/NetworkDanteDevice.h"
#include "model/ZoneEqualizer.h"
#include "service/services/NetworkHealthStatus.h"
#include "testing/TestSupport.h"

#include <QApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <thread>

namespace zok::testing {
namespace {

// The item must have a network device. The result is a reference into that device, so it is asked
// for afresh at each check instead of being kept.
const NetworkDanteDevice::ParamMap& settingsOfBinding(const LineArrayItem* item)
{
    return item->networkDevice()->filterSettings();
}

// The main window as the archive reaches it, around a design view and its
// document; a document the archive brings replaces the one shown.
class ViewWindow : public MainWindowAccess
{
public:
    ViewWindow(TestMainWindow& window, Model* document) : window(window), document(document) {}

    Model* currentModel() const override { return document; }
    bool loadDocument(juce::XmlElement& root, LoadErrors& errors) override
    {
        // Read into a model of its own, so a document that fails to load leaves the one shown
        // untouched.
        auto read = std::make_unique<Model>();
        if (!DocumentReader(read.get()).readDocument(root, errors))
            return false;
        // The window changes to the new model before loaded is overwritten, since that assignment
        // destroys the model of an earlier load, which the window would still be showing.
        window.setModel(read.get());
        loaded = std::move(read);
        document = loaded.get();
        return true;
    }
    ArchiveDesignView* designView() const override { return window.view; }
    ArchiveResults* results() const override { return &window.results; }
    SplCalcThreadManager* splManager() const override { return nullptr; }
    // The interface wants a mutable pointer from a const method, so the const that the method puts
    // on the member is cast away.
    NetworkHealthStatus* healthStatus() const override { return const_cast<NetworkHealthStatus*>(&health); }
    void setInterpolation(int) override {}
    void setWithoutAirAbsorption(bool) override {}
    QObject* windowObject() const override { return &window; }
    void showCriticalMessage(const QString&, const QString&) override {}

    TestMainWindow& window;
    Model* document;
    // Null until a document has been loaded, which is what the tests wait for. From then on
    // document points into it; before that, document belongs to the caller.
    std::unique_ptr<Model> loaded;
    NetworkHealthStatus health;
};

class ArrayResultsArchive : public ArrayResultsTest
{
protected:
    void SetUp() override
    {
        ArrayResultsTest::SetUp();
        path = folder.filePath(QStringLiteral("results.zokcab")).toStdString();
    }
    void TearDown() override
    {
        target.reset();
        targetWindow.reset();
        ArrayResultsTest::TearDown();
    }

    // What the engine computes for one Velmaric array of two modules: their aims and
    // seams, a cell record each, and the gain of output 7 of loudspeaker 1.
    void engineResults()
    {
        // Fills the engine's tree directly, in place of a calculation. A new root drops whatever
        // the engine held. No worker may be reporting a build meanwhile, so tests call this before
        // they start one.
        CGLObject& engine = thread->modelInterface()->acousticModel();
        engine.m_pRoot = std::make_unique<XF_Group>();
        XF_Model& root = *engine.m_pRoot->m_pThisModel;
        auto* group = new XF_Group(&root);
        // The name ends in 0, and the aims come back under array key 0 in the view's state.
        group->description = "VelmaricArray0";
        root.AddCurve(group);
        auto* dsa = new XF_Dsa;
        dsa->m_vAimAngles = {-0.1, -0.2};
        // Two modules have three seams, listed from the top. Module 1 therefore has entry 2,
        // -0.25, as its lower seam.
        dsa->m_vAimAnglesLow = {0.05, -0.15, -0.25};
        // Loudspeakers count from 1 and array items from 0: the record of loudspeaker 2, with tag
        // name 12, ends up on item 1.
        for (int speaker : {1, 2}) {
            DsaBuildRecord record;
            record.m_nTagAddress = speaker;
            record.m_nTagName = 10 + speaker;
            record.m_dAimAngle = -0.1 * speaker;
            dsa->m_vBuildRecords.push_back(record);
        }
        group->m_pThisModel->AddCurve(dsa);
        auto* chain = new XF_Filter;
        chain->BuildChain("");
        chain->description = "[1:7] Main";
        auto* gain = new CFilterGainCtrl(chain);
        // The tests look for this gain under key 1 of the first item's settings.
        gain->m_dGain = -4.5;
        chain->Append(gain);
        group->m_pThisModel->AddCurve(chain);
    }

    // A build's reports as the calculation worker sends them, from a thread of its own.
    void reportBuild()
    {
        std::thread worker([this] {
            thread->notifyProgress(0.0f, "");
            thread->notifyProgress(1.0f, "!BuildEnd=success");
        });
        // When this returns the reports have been made, but their results reach the items only
        // once the GUI thread's event loop runs.
        worker.join();
    }

    // Opens the archive into a window of its own, as the program imports one.
    void importInto()
    {
        targetWindow = std::make_unique<TestMainWindow>(nullptr);
        targetModel = std::make_unique<Model>();
        targetWindow->setModel(targetModel.get());
        target = std::make_unique<ViewWindow>(*targetWindow, targetModel.get());
        ASSERT_TRUE(importAcousticModelArchive(target.get(), path));
        // The import goes on in the event loop after the call has returned. Once the document is
        // there, a further 50 ms let the work that follows its loading finish.
        ASSERT_TRUE(runEventLoopUntil([&] { return target->loaded != nullptr; }, 5000));
        runEventLoopFor(50);
    }

    std::string viewEntry() const
    {
        ArchiveEntryReader reader;
        std::string bytes;
        EXPECT_TRUE(reader.open(path));
        // The largest possible limit, so the entry is read whole and its size can be checked.
        reader.readEntry(archive::singleEntryName(archive::viewKind), bytes, std::numeric_limits<std::uint64_t>::max());
        return bytes;
    }

    std::string path;
    std::unique_ptr<TestMainWindow> targetWindow;
    std::unique_ptr<Model> targetModel;
    std::unique_ptr<ViewWindow> target;
};

TEST_F(ArrayResultsArchive, ABuildsResultsComeBackFromTheArchiveWithoutACalculation)
{
    LineArray* array = addArray({"STEER", "STEER"});
    bool onGuiThread = true;
    QObject::connect(view, &DesignView::aimsCalculated, window.get(),
                     [&] { onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread(); });
    engineResults();
    reportBuild();
    ASSERT_TRUE(runEventLoopUntil([&] { return !settingsOfBinding(array->itemAt(0)).isEmpty(); }, 5000));
    EXPECT_TRUE(onGuiThread);
    // Exact comparison is right here, because the values are handed on and stored as doubles
    // without being recalculated.
    EXPECT_EQ(array->itemAt(1)->moduleAim(), -0.2);
    EXPECT_EQ(array->itemAt(1)->lowerSeam(), -0.25);
    ASSERT_EQ(array->itemAt(1)->cellRecords().size(), 1u);
    EXPECT_EQ(array->itemAt(1)->cellRecords()[0].tagName, 12);
    EXPECT_EQ(settingsOfBinding(array->itemAt(0)).value(1).toFloat(), -4.5f) << "the Snapshot segment's first";

    // Wraps the fixture's own window and model, so the archive saves the very view that took the
    // results over.
    ViewWindow source(*window, model.get());
    ASSERT_TRUE(saveAcousticModelArchive(&source, path));
    importInto();

    const Model& opened = *target->loaded;
    ASSERT_EQ(opened.arrays().size(), 1u);
    const auto* copy = dynamic_cast<const LineArray*>(opened.arrays().front());
    ASSERT_NE(copy, nullptr);
    // No build is reported after the save, so what the copy holds came out of the archive.
    for (int i = 0; i < 2; ++i) {
        const LineArrayItem* was = array->itemAt(i);
        const LineArrayItem* is = copy->itemAt(i);
        EXPECT_TRUE(is->isModuleAimSet());
        EXPECT_EQ(is->moduleAim(), was->moduleAim());
        EXPECT_TRUE(is->areSeamsSet());
        EXPECT_EQ(is->upperSeam(), was->upperSeam());
        EXPECT_EQ(is->lowerSeam(), was->lowerSeam());
        EXPECT_TRUE(is->areCellsSet());
        EXPECT_EQ(is->cellRecords(), was->cellRecords());
        // The keys are compared as a whole, the values only for the one gain the engine was given.
        EXPECT_EQ(settingsOfBinding(is).keys(), settingsOfBinding(was).keys());
        EXPECT_EQ(settingsOfBinding(is).value(1).toFloat(), settingsOfBinding(was).value(1).toFloat());
    }
    ASSERT_NE(copy->zoneEqualizer(), nullptr);
    EXPECT_TRUE(copy->zoneEqualizer()->zonesValid());
    EXPECT_EQ(targetWindow->view->viewState().moduleAims, view->viewState().moduleAims);
}

TEST_F(ArrayResultsArchive, AnArchiveWithoutResultsHoldsFourEmptyMapsAndClearsTheViewsResults)
{
    addArray({"STEER", "STEER"});
    ViewWindow source(*window, model.get());
    ASSERT_TRUE(saveAcousticModelArchive(&source, path));
    const std::string entry = viewEntry();
    // 12 bytes in front and four empty maps of 8 zero bytes each make 44.
    EXPECT_EQ(entry.size(), 44u);
    // The explicit length is needed because the literal contains zero bytes; without it the string
    // would end after the first byte.
    EXPECT_EQ(entry.substr(0, 12), std::string("\1\0\0\0\1\0\0\0\1\0\0\0", 12));
    EXPECT_EQ(entry.substr(12), std::string(32, '\0'));

    targetWindow = std::make_unique<TestMainWindow>(nullptr);
    targetModel = std::make_unique<Model>();
    targetWindow->setModel(targetModel.get());
    // Puts a result into the target view before the import, so that an empty map afterwards means
    // it was cleared and not merely never filled. importInto makes a fresh window and leaves no
    // room for this step.
    DesignViewState held;
    held.moduleAims = {{0, {0.3}}};
    targetWindow->view->applyViewState(held);
    target = std::make_unique<ViewWindow>(*targetWindow, targetModel.get());
    ASSERT_TRUE(importAcousticModelArchive(target.get(), path));
    ASSERT_TRUE(runEventLoopUntil([&] { return target->loaded != nullptr; }, 5000));
    runEventLoopFor(50);
    EXPECT_TRUE(targetWindow->view->viewState().moduleAims.empty());
    for (const LineArrayItem* item : dynamic_cast<const LineArray*>(target->loaded->arrays().front())->items())
        EXPECT_FALSE(item->isModuleAimSet());
}

// Builds end on the worker while the GUI thread saves: the archive reads only what
// reached the GUI thread, which the thread sanitizer's build checks.
TEST_F(ArrayResultsArchive, BuildsEndingDuringSavesShareNothingWithTheWriter)
{
    addArray({"STEER", "STEER"});
    // The engine's tree is complete before the worker starts and is not changed while it runs.
    engineResults();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int build = 0; build < 20; ++build) {
            thread->notifyProgress(0.0f, "");
            thread->notifyProgress(1.0f, "!BuildEnd=success");
        }
        done = true;
    });
    ViewWindow source(*window, model.get());
    int saves = 0;
    // Goes on while builds are being reported, and for at least three saves should the worker
    // finish early.
    while (!done || saves < 3) {
        // An EXPECT and not an ASSERT: returning from here would destroy a thread not yet joined,
        // which ends the program.
        EXPECT_TRUE(saveAcousticModelArchive(&source, path));
        ++saves;
        // Delivers what the builds have sent so far, so that saves and newly arrived results
        // alternate.
        runEventLoopFor(1);
    }
    worker.join();
    // After the join no more reports can come, and the last ones still waiting are delivered here.
    runEventLoopFor(50);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    // After twenty equal builds the view holds the aims once, not piled up.
    EXPECT_EQ(view->viewState().moduleAims, (MapArrayToDoubles{{0, {-0.1, -0.2}}}));
}

} // namespace
} // namespace zok::testing
