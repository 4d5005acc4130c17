/*
 * Holds the demo's computed results and its acoustic-model archive against committed golden data,
 * and checks that the distribution of levels does not depend on what the window draws. Both tests
 * open the demo and wait for the prediction to settle before they read any result. In the first,
 * one switch decides between comparing with the golden files and writing them anew. The second
 * runs the same sampler over two owners, the window and an adapter around a windowless session,
 * and compares the histograms.
 */
#include "shell/tests/DemoLevelsFixture.h"

#include "session/tests/DemoResultsGolden.h"
#include "session/tests/DemoSessionFixture.h"

#include "acoustics/archive/AcousticModelArchiveWriter.h"
#include "acoustics/archive/ArchiveEntryReader.h"
#include "acoustics/archive/MainWindowAccess.h"
#include "designview/DesignViewSPLMap.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "results/SPLSamplerThread.h"
#include "shell/NetworkIndicators.h"

#include <QAction>

namespace zok::testing {
namespace {

// What the archive writer reaches of the window, as the window's own access gives it.
class WindowArchiveAccess : public MainWindowAccess
{
public:
    // Keeps a reference, so the window must outlive this object.
    explicit WindowArchiveAccess(Sonoplexis& window) : window(window) {}

    Model* currentModel() const override { return window.currentModel(); }
    // Loading is refused and the setters below do nothing, so a save through this access leaves
    // the window's document, interpolation and air absorption as they are.
    bool loadDocument(juce::XmlElement&, LoadErrors&) override { return false; }
    ArchiveDesignView* designView() const override { return window.designView(); }
    ArchiveResults* results() const override { return window.results(); }
    SplCalcThreadManager* splManager() const override { return window.splCalcManager(); }
    zok::NetworkHealthStatus* healthStatus() const override
    {
        // The leading :: picks the window's indicator in the global namespace; inside zok the
        // plain name would mean the status type that the indicator holds. Null when the window has
        // no such child.
        auto* light = window.findChild<::NetworkHealthStatus*>(QStringLiteral("networkHealthStatus"));
        return light ? &light->state() : nullptr;
    }
    void setInterpolation(int) override {}
    void setWithoutAirAbsorption(bool) override {}
    QObject* windowObject() const override { return &window; }
    void showCriticalMessage(const QString&, const QString&) override {}

private:
    Sonoplexis& window;
};

// The entries of an archive by name, in the order stored; the zip's own time
// stamps stay out.
std::vector<std::pair<std::string, std::string>> archiveEntries(const QString& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    ArchiveEntryReader archive;
    // An archive that cannot be opened gives an empty list, which the test rules out for the
    // committed one before it compares.
    if (!archive.open(path.toStdString()))
        return entries;
    for (int index = 0; index < archive.entryCount(); ++index) {
        std::string name;
        std::string bytes;
        archive.entryName(index, name);
        // The cast comes before the shift because 1 << 32 does not fit an int; the value is
        // 4294967296.
        archive.readEntry(name, bytes, std::uint64_t(1) << 32);
        entries.emplace_back(name, bytes);
    }
    return entries;
}

// The SPL sampler over the design's results alone, without a window.
class ResultsSampler : public SplSamplerOwner
{
public:
    // Keeps a reference, so the demo must outlive the sampler's owner.
    explicit ResultsSampler(const WindowlessDemo& demo) : demo(demo) {}
    SplSampleSurfaces sampleSurfaces() override { return sessionSampleSurfaces(demo.results()); }
    SplCalcThread* currentSplModel() override { return demo.manager().currentCalcThread(); }

private:
    const WindowlessDemo& demo;
};

// The demo's distribution from the surfaces' grids, on a one-metre grid.
std::vector<int> distribution(SplSamplerOwner* owner)
{
    // The spacing is in millimetres: 1000 is one metre. The histogram is read only after wait()
    // has returned, when the sampler's thread no longer writes to it.
    SPLSamplerThread sampler(owner, 1000.0f, SPLSamplerThread::CachedSurfaceSpl, nullptr);
    sampler.start();
    sampler.wait();
    return sampler.histogram().bins;
}

class DemoResultsWindow : public DemoLevelsWindow
{
protected:
    // Collects each result under a key of kind, name and quantity, with its value as a list of
    // numbers, so that flags, single levels and whole grids fit one map.
    DemoResults computedResults() const
    {
        DemoResults results;
        for (const SpotMeasure* microphone : window->currentModel()->venue()->spotMeasures())
            results[resultsKey("microphone", microphone->name(), "level")] = {microphone->splValue()};
        for (SurfaceSplCalc* grid : window->results()->surfaceSpls()) {
            // Held until the grid's values are copied, so that no recalculation changes them
            // halfway.
            const std::lock_guard<Mutex> lock(grid->dataLock());
            const DVQuadSurfaceData& record = *grid->data();
            const QString name = grid->surface()->name();
            // Stored as 1 or 0. A grid that is not valid has this entry alone, so a change of
            // validity shows both in the value and in the missing keys.
            results[resultsKey("surface", name, "valid")] = {double(record.gridValid)};
            if (record.gridValid) {
                results[resultsKey("surface", name, "coarse")] = gridValues(record.calculated.coarse);
                results[resultsKey("surface", name, "fine")] = gridSummary(record.calculated.fine);
            }
        }
        for (DesignViewItem* item : window->designView()->items()) {
            if (auto* map = dynamic_cast<DesignViewSPLMap*>(item)) {
                // The shared pointer keeps this record alive while it is read, even if the map
                // takes a new one. A missing record counts as not valid.
                const std::shared_ptr<DVSPLMapData> record = map->data();
                results[resultsKey("splmap", "map", "valid")] = {double(record && record->resultValid)};
                if (record && record->resultValid) {
                    results[resultsKey("splmap", "map", "coarse")] = gridValues(record->spl.coarse);
                    results[resultsKey("splmap", "map", "fine")] = gridSummary(record->spl.fine);
                }
            }
        }
        for (const LineArray* array : node::findDescendants<LineArray>(window->currentModel())) {
            int number = 0;
            for (const LineArrayItem* module : array->speakerItems(false)) {
                // Modules are numbered from 1 in the array's order, so the first one of Left has
                // the name "Left/1".
                const QString name = QString::fromStdString(array->name()) + QLatin1Char('/') + QString::number(++number);
                // The flag is kept beside the value, so an aim of 0 that was set differs from one
                // that was not.
                results[resultsKey("array", name, "aim")] = {double(module->isModuleAimSet()), module->moduleAim()};
                results[resultsKey("array", name, "seams")] = {double(module->areSeamsSet()), module->upperSeam(),
                                                               module->lowerSeam()};
                results[resultsKey("array", name, "cells")] = {double(module->cellRecords().size())};
            }
        }
        return results;
    }
};

// The demo's results as the window shows them, and its acoustic-model archive,
// against the committed ones: the golden data that any move of the results must
// keep. SONOPLEXIS_WRITE_DEMO_RESULTS=1 writes both anew where a change is meant.
TEST_F(DemoResultsWindow, TheDemosResultsAndArchiveAreTheCommittedOnes)
{
    ASSERT_TRUE(openDemo());
    ASSERT_TRUE(waitForPrediction());
    const DemoResults computed = computedResults();
    const QString committed = QStringLiteral(DEMO_RESULTS_FILE);
    // When rewriting, the archive is saved straight over the committed one; otherwise it goes to a
    // path of the test's own and is compared below.
    const QString archive = rewritingDemoResults() ? QStringLiteral(DEMO_ARCHIVE_FILE) : path("demo.zokcab");
    WindowArchiveAccess access(*window);
    ASSERT_TRUE(saveAcousticModelArchive(&access, archive.toStdString()));
    if (rewritingDemoResults()) {
        writeDemoResults(committed, computed);
        return;
    }
    expectSameResults(computed, readDemoResults(committed));
    const auto written = archiveEntries(archive);
    const auto expected = archiveEntries(QStringLiteral(DEMO_ARCHIVE_FILE));
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(written.size(), expected.size());
    // Entries are compared by position, so their order in the archive is part of what must stay
    // the same.
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(written[index].first, expected[index].first);
        EXPECT_TRUE(sameExceptTimeStamps(written[index].second, expected[index].second))
            << expected[index].first << " differs";
    }
}

// Display switches only choose what is drawn: the distribution of the demo's
// levels is the same with the SPL display on, with it off, and with no window at
// all.
TEST_F(DemoResultsWindow, TheSplDistributionIsTheSameWithTheSplDisplayOnOffAndWithoutAView)
{
    ASSERT_TRUE(openDemo());
    ASSERT_TRUE(waitForPrediction());
    auto* display = window->findChild<QAction*>(QStringLiteral("actionSPL"));
    ASSERT_NE(display, nullptr);
    // trigger() toggles, so it is called only when the display is off. Whatever the starting
    // state, the display is on from here.
    if (!display->isChecked())
        display->trigger();
    ASSERT_TRUE(waitForPrediction());
    const std::vector<int> shown = distribution(window.get());
    // Without any counted sample, empty histograms would agree with each other and the comparisons
    // below would prove nothing.
    ASSERT_GT(std::accumulate(shown.begin(), shown.end(), 0), 0);

    // The display is on at this point, so this one toggle turns it off.
    display->trigger();
    ASSERT_FALSE(display->isChecked());
    ASSERT_TRUE(waitForPrediction());
    EXPECT_EQ(distribution(window.get()), shown) << "with the SPL display off";

    // A second session with its own prediction, so the last comparison also needs both predictions
    // to give the same histogram.
    WindowlessDemo demo;
    ASSERT_NO_FATAL_FAILURE(demo.open());
    ASSERT_TRUE(demo.waitForPrediction());
    ResultsSampler windowless(demo);
    EXPECT_EQ(distribution(&windowless), shown) << "without a view";
}

} // namespace
} // namespace zok::testing
