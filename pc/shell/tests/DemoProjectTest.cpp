/*
 * Checks the committed demo project at model level, without a window: the generator script must
 * reproduce it byte for byte, it must read back with the expected surfaces, arrays and device
 * bindings, and a prediction of it must give plausible levels. The fixture installs the demo
 * products in the settings folder before each test and removes them afterwards, and the tests that
 * look inside the project parse it into a Model of their own. The prediction test drives an
 * SplCalcThread directly and learns through a listener that the pass has ended. That call comes on
 * another thread, so the listener's flags are atomic.
 */
#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/bridge/GLModelInterface.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "devices/processor/Processor.h"
#include "model/AbstractLineArray.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/SpotMeasure.h"
#include "model/Surface.h"
#include "model/Venue.h"
#include "shell/ProcessorFamilies.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// A fatal assertion in here leaves only this helper, not its caller. When it fails during SetUp,
// the test framework still skips the test body.
void runScript(const char* script, const QString& folder)
{
    QProcess process;
    process.start(QStringLiteral("python3"), {QLatin1String(script), folder});
    // False both when python3 could not be started and when the script runs longer than 60
    // seconds. The exit code is read only after this, because it has no meaning before the process
    // has ended.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // Opened without the Text flag, so line endings are compared as they are stored.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Hears when a prediction pass has ended, on the worker's thread.
class PassListener : public zok::SplCalcThread::ProgressListener
{
public:
    void progress(float, const std::string&) override {}
    void calculationStarted() override {}
    void calculationFinished(bool ok) override
    {
        // The result is stored before the flag that announces it, so a test that sees finished set
        // also reads the right succeeded.
        succeeded = ok;
        finished = true;
    }
    void calculationError(const QString&) override {}

    // Polls every 20 ms for up to 120 seconds and returns false on a timeout. The calling thread
    // sleeps meanwhile and runs no Qt events, so the pass has to advance on its own thread.
    bool waitForPass() const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!finished && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return finished;
    }

    std::atomic<bool> finished{false};
    std::atomic<bool> succeeded{false};
};

// The demo project of ./dev.sh run with the demo products installed, as the
// program's settings folder of that job holds them.
class DemoProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The library is dropped before the product folder changes, so that an instance left by an
        // earlier test is not used with the new products.
        zok::DefinitionLibrary::deleteInstance();
        runScript(DEMO_DEFINITIONS_SCRIPT, products);
        // The demo's amplifiers are read by their families' classes, as at the program's start.
        registerProcessorFamilies();
    }
    void TearDown() override
    {
        zok::DefinitionLibrary::deleteInstance();
        QDir folder(products);
        // Only the product files are removed; whatever else the settings folder holds stays.
        for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
            folder.remove(file);
    }

    // The committed project read into the document, without load errors.
    void readCommitted(zok::Model& model) const
    {
        // The assertions here return from this helper alone, which is why the callers wrap it in
        // ASSERT_NO_FATAL_FAILURE before they use the model.
        auto root = zok::parseDocumentFile(juce::File(committed.toStdString()));
        ASSERT_NE(root, nullptr);
        zok::LoadErrors errors;
        ASSERT_TRUE(zok::DocumentReader(&model).readDocument(*root, errors));
    }

    const QString products = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
    const QString committed = QStringLiteral(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis");
};

TEST_F(DemoProject, TheToolWritesTheCommittedProject)
{
    QTemporaryDir written;
    runScript(DEMO_PROJECT_SCRIPT, written.path());
    // The comparison is byte for byte, so the script's output must be the same on every run, and a
    // change to the script needs the project committed anew with it.
    EXPECT_EQ(contentsOf(QDir(written.path()).filePath(QStringLiteral("demo.zoksonoplexis"))), contentsOf(committed));
}

TEST_F(DemoProject, ReadsBackWithoutLoadErrors)
{
    ASSERT_NE(zok::DefinitionLibrary::instance(), nullptr);
    auto root = zok::parseDocumentFile(juce::File(committed.toStdString()));
    ASSERT_NE(root, nullptr);
    zok::Model model;
    zok::SplCalcThreadManager manager;
    manager.setModel(&model);
    zok::LoadErrors errors;
    ASSERT_TRUE(zok::DocumentReader(&model).readDocument(*root, errors));
    const auto* splModels = root->getChildByName("model")->getChildByName("spl_models");
    ASSERT_NE(splModels, nullptr);
    // The SPL models are handed to the manager in a second read of the same tree. Both reads
    // report into one error list, so the check below covers them together.
    EXPECT_TRUE(manager.readXml(*splModels, QStringLiteral("2"), errors));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.isEmpty()) << errors.entries().front().second.toStdString();

    QStringList audience;
    for (const zok::Surface* surface : model.venue()->surfaces())
        if (surface->isAudience())
            audience << surface->name();
    EXPECT_EQ(audience, (QStringList{"Floor", "Rear riser"}));
    QStringList arrays;
    // The suffix puts the type into the compared text: a group named Subs gives "Subs (group)", so
    // a name, a type or a place in the order that changes fails the one comparison below.
    for (const zok::AbstractLineArray* array : model.arrays())
        arrays << QString::fromStdString(array->name())
                      + (dynamic_cast<const zok::LineArrayGroup*>(array) ? QStringLiteral(" (group)") : QString());
    EXPECT_EQ(arrays, (QStringList{"Left", "Right", "Losk", "Subs (group)"}));
    // One microphone on the floor, for the frequency-response window.
    ASSERT_EQ(model.venue()->spotMeasures().size(), 1u);
    const zok::SpotMeasure* microphone = model.venue()->spotMeasures().front();
    EXPECT_EQ(microphone->name(), QStringLiteral("Mid floor"));
    // Model positions are in millimetres: 14 m along x, on the centre line, 1.2 m up.
    EXPECT_EQ(microphone->position(), zok::Point3D(14000.0f, 0.0f, 1200.0f));
    // Detaches the manager while the model still exists.
    manager.setModel(nullptr);
}

// The ground-stacked subwoofers stand on the floor, where the flown arrays' audience
// stands too.
// The Losk module and the three amplifiers are bound to the devices the main job
// simulates, under the keys the program finds them by.
TEST_F(DemoProject, TheLoskAndTheAmplifiersAreBoundToTheSimulatedDevices)
{
    zok::Model model;
    ASSERT_NO_FATAL_FAILURE(readCommitted(model));
    const zok::LineArray* losk = nullptr;
    for (const zok::AbstractLineArray* array : model.arrays())
        if (array->name() == "Losk")
            losk = dynamic_cast<const zok::LineArray*>(array);
    // Catches two cases: no array has this name, or the one that has it is a group and the cast
    // gave null.
    ASSERT_NE(losk, nullptr);
    ASSERT_EQ(losk->items().size(), 1u);
    const zok::NetworkDanteDevice* module = losk->items().front()->networkDevice();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->id(), "02:5a:4b:00:00:01");
    EXPECT_EQ(module->name(), "Loudspeaker-1");

    QStringList bound;
    for (const zok::ProcessorNode* node : model.processors().processors()) {
        const auto* processor = dynamic_cast<const zok::Processor*>(node);
        ASSERT_TRUE(processor && processor->networkDevice());
        bound << processor->productName() + QLatin1Char(' ') + QString::fromStdString(processor->networkDevice()->id());
    }
    // The three ids differ in form: a name, twelve colon-separated bytes and a number. The order
    // of the processors is compared too.
    EXPECT_EQ(bound, (QStringList{"KVQ7120 Amp1", "KVQ7126 01:02:03:04:05:06:07:08:09:0a:0b:0c", "KVQ7113 2226000001"}));
}

TEST_F(DemoProject, TheStackedSubwoofersStandOnTheFloor)
{
    zok::Model model;
    ASSERT_NO_FATAL_FAILURE(readCommitted(model));
    const zok::LineArrayGroup* subs = nullptr;
    // Keeps the first group found: once subs is set, later arrays leave it as it is.
    for (const zok::AbstractLineArray* array : model.arrays())
        subs = subs ? subs : dynamic_cast<const zok::LineArrayGroup*>(array);
    ASSERT_NE(subs, nullptr);
    ASSERT_EQ(subs->columns().size(), 2u);
    for (const zok::LineArray* column : subs->columns()) {
        ASSERT_TRUE(column->isGroundStacked());
        // Starting from the infinities, the first corner replaces both. A column without corners
        // keeps them and fails the checks below.
        float lowest = INFINITY, highest = -INFINITY;
        for (const zok::LineArrayItem* item : column->items())
            for (const zok::Point3D& corner : item->boxCorners(true)) {
                lowest = std::min(lowest, corner.z);
                highest = std::max(highest, corner.z);
            }
        // Within 1 mm, the lowest corner lies at z = 0 and the highest at 1080 mm.
        EXPECT_NEAR(lowest, 0.0f, 1.0f) << column->name();
        EXPECT_NEAR(highest, 1080.0f, 1.0f) << column->name();
    }
}

// What the main job shows: every cabinet plays, and the audience areas lie within
// the venue's colour scale, louder near the arrays than at the back.
TEST_F(DemoProject, TheHallIsPredictedWithinTheVenuesScale)
{
    zok::Model model;
    ASSERT_NO_FATAL_FAILURE(readCommitted(model));
    auto thread = std::make_unique<zok::SplCalcThread>(&model, false, nullptr);
    PassListener listener;
    thread->addProgressListener(&listener);
    // The timer handler is called directly, as no event loop runs here to deliver the event. The
    // listener is added first so that the end of the pass cannot be missed.
    thread->timerEvent(nullptr);
    ASSERT_TRUE(listener.waitForPass());
    EXPECT_TRUE(listener.succeeded);
    EXPECT_FALSE(thread->sourcesSilent);
    for (const char* product : {"DEMO-LA12 Demo Standard", "DEMO-SUB18 Demo Sub Standard"})
        EXPECT_TRUE(thread->modelInterface()->hasProductModel(product)) << product;

    // Takes metres, unlike the model's millimetres, and asks for the frequency and band the thread
    // currently displays.
    const auto levelAt = [&](double x, double y, double z) {
        return thread->splAt(x, y, z, thread->displayFrequency, thread->displayBandType, false);
    };
    const zok::Venue* venue = model.venue();
    // Ear height on the floor, on the centre line and beside the left array, and on the riser.
    const double front = levelAt(6.0, 0.0, 1.2);
    const double side = levelAt(12.0, -7.0, 1.2);
    // The riser is 1.6 m high here, so ear height on it is 1.6 + 1.2 = 2.8 m.
    const double back = levelAt(30.0, 0.0, 1.6 + 1.2);
    for (const double level : {front, side, back}) {
        EXPECT_TRUE(std::isfinite(level));
        EXPECT_GT(level, venue->minSpl());
        EXPECT_LT(level, venue->maxSpl());
    }
    EXPECT_GT(front, back);
    // The listener was declared after the thread and would be destroyed before it, so it is
    // removed and the thread ended while the listener and the model both still exist.
    thread->removeProgressListener(&listener);
    thread.reset();
}

} // namespace
