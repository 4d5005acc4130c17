#pragma once

#include "shell/tests/DocumentWindowFixture.h"

#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "definitions/DefinitionLibrary.h"
#include "designview/DesignView.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "session/SessionResults.h"
#include "session/SurfaceSplCalc.h"
#include "testing/DemoDesign.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace zok::testing {

constexpr double levelToleranceDb = 0.01;

// What the demo's prediction shows: the level of every microphone and the mean of
// every surface's grid, by name, in dB.
struct DemoLevels
{
    std::map<QString, double> microphones;
    std::map<QString, double> surfaces;
};

inline QStringList namesOf(const std::map<QString, double>& levels)
{
    QStringList names;
    for (const auto& entry : levels)
        names << entry.first;
    return names;
}

inline void expectSameLevels(const std::map<QString, double>& shown, const std::map<QString, double>& expected,
                             const char* when)
{
    EXPECT_EQ(namesOf(shown), namesOf(expected)) << when;
    for (const auto& [name, level] : expected) {
        const auto found = shown.find(name);
        if (found != shown.end()) {
            EXPECT_NEAR(found->second, level, levelToleranceDb) << name.toStdString() << ", " << when;
        }
    }
}

inline void expectSameLevels(const DemoLevels& shown, const DemoLevels& expected, const char* when)
{
    expectSameLevels(shown.microphones, expected.microphones, when);
    expectSameLevels(shown.surfaces, expected.surfaces, when);
}

// The main window over the demo project of ./dev.sh run, with the demo products
// installed where the program looks for them. The project is opened from a copy,
// so its backups stay out of the checkout.
class DemoLevelsWindow : public DocumentWindow
{
protected:
    void SetUp() override
    {
        DefinitionLibrary::deleteInstance();
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), productFolder()});
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        DocumentWindow::SetUp();
    }

    void TearDown() override
    {
        DocumentWindow::TearDown();
        DefinitionLibrary::deleteInstance();
        QDir folder(productFolder());
        for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
            folder.remove(file);
    }

    static QString productFolder()
    {
        return QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
    }

    // A fresh copy of the committed demo's design, opened in the window: a design
    // with amplifiers keeps no undo history, and the levels are the arrays' alone.
    bool openDemo(const QString& name = QStringLiteral("demo.zoksonoplexis"))
    {
        const QString copy = path(name);
        QFile::remove(copy);
        return copyDemoDesignWithoutProcessors(QStringLiteral(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis"), copy) &&
               open(copy);
    }

    // The current SPL model has nothing left to do: no change waits for its timer,
    // no snapshot for its worker, no phase runs, and its last pass succeeded.
    bool calculationIdle() const
    {
        const SplCalcThread* thread = window->splCalcManager()->currentCalcThread();
        return thread && !thread->timerActive() && thread->queuedSnapshots() == 0 && !thread->buildingModel
               && !thread->updatingModel && !thread->calculatingItems && thread->modelBuilt
               && thread->lastCalculationOk && !thread->rebuildRequested && !thread->updateRequested;
    }

    // Runs the program until its prediction has settled and the view has taken the
    // results: idle throughout a whole second of events, well past the 750 ms in
    // which a late notice would start the timer again.
    bool waitForPrediction()
    {
        for (int quiet = 0; quiet < 20;) {
            if (!runEventLoopUntil([this] { return calculationIdle(); }, 300000))
                return false;
            runEventLoopFor(50);
            quiet = calculationIdle() ? quiet + 1 : 0;
        }
        return true;
    }

    DemoLevels shownLevels() const
    {
        DemoLevels levels;
        for (const SpotMeasure* microphone : window->currentModel()->venue()->spotMeasures())
            levels.microphones[microphone->name()] = microphone->splValue();
        for (SurfaceSplCalc* grid : window->results()->surfaceSpls()) {
            const std::lock_guard<Mutex> lock(grid->dataLock());
            const std::vector<float>& values = grid->data()->calculated.fine.values;
            if (!grid->data()->gridValid || values.empty())
                continue;
            levels.surfaces[grid->surface()->name()] =
                std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
        }
        return levels;
    }
};

} // namespace zok::testing
