#pragma once

#include "session/DesignSession.h"
#include "session/SessionResults.h"
#include "session/SurfaceSplCalc.h"
#include "session/tests/DemoResultsGolden.h"

#include "acoustics/SplCalcThreadManager.h"
#include "acoustics/calc/SplCalcThread.h"
#include "acoustics/calc/SurfaceResults.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "testing/DemoDesign.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// The demo project of ./dev.sh run opened in a design session without any window,
// as the program opens it. The demo products must be installed where the program looks for
// them (DemoSessionResults does).
struct WindowlessDemo
{
    // A copy of the committed demo's design, opened in the session.
    void open()
    {
        const QString copy = QDir(folder.path()).filePath(QStringLiteral("demo.zoksonoplexis"));
        ASSERT_TRUE(copyDemoDesignWithoutProcessors(QStringLiteral(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis"), copy));
        // The program's own choice at its start: the normal interpolation.
        session.splManager().useInterpolationSweep();
        juce::File file(copy.toStdString());
        LoadErrors errors;
        ASSERT_EQ(session.openFile(file, errors), DesignSession::OpenResult::Opened);
        session.finishOpen();
    }

    Model* model() const { return session.model(); }
    SessionResults* results() const { return session.results(); }
    SplCalcThreadManager& manager() { return session.splManager(); }
    const SplCalcThreadManager& manager() const { return session.splManager(); }

    // The current SPL model has nothing left to do and its last pass succeeded.
    bool calculationIdle() const
    {
        const SplCalcThread* thread = manager().currentCalcThread();
        return thread && !thread->timerActive() && thread->queuedSnapshots() == 0 && !thread->buildingModel
               && !thread->updatingModel && !thread->calculatingItems && thread->modelBuilt
               && thread->lastCalculationOk && !thread->rebuildRequested && !thread->updateRequested;
    }

    // Idle throughout a whole second of events, past the 750 ms in which a late
    // notice would start the timer again.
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

    // What the golden file holds of the microphones, the surfaces and the arrays, as
    // the document and the results have it.
    DemoResults computedResults() const
    {
        DemoResults computed;
        for (const SpotMeasure* microphone : model()->venue()->spotMeasures())
            computed[resultsKey("microphone", microphone->name(), "level")] = {microphone->splValue()};
        for (SurfaceSplCalc* grid : results()->surfaceSpls()) {
            const std::lock_guard<Mutex> lock(grid->dataLock());
            const DVQuadSurfaceData& record = *grid->data();
            const QString name = grid->surface()->name();
            computed[resultsKey("surface", name, "valid")] = {double(record.gridValid)};
            if (record.gridValid) {
                computed[resultsKey("surface", name, "coarse")] = gridValues(record.calculated.coarse);
                computed[resultsKey("surface", name, "fine")] = gridSummary(record.calculated.fine);
            }
        }
        for (const LineArray* array : node::findDescendants<LineArray>(model())) {
            int number = 0;
            for (const LineArrayItem* module : array->speakerItems(false)) {
                const QString name = QString::fromStdString(array->name()) + QLatin1Char('/') + QString::number(++number);
                computed[resultsKey("array", name, "aim")] = {double(module->isModuleAimSet()), module->moduleAim()};
                computed[resultsKey("array", name, "seams")] = {double(module->areSeamsSet()), module->upperSeam(),
                                                                module->lowerSeam()};
                computed[resultsKey("array", name, "cells")] = {double(module->cellRecords().size())};
            }
        }
        return computed;
    }

    QTemporaryDir folder;
    DesignSession session;
};

// The demo products installed where the program looks for them, for the test.
class DemoProducts
{
public:
    DemoProducts()
    {
        DefinitionLibrary::deleteInstance();
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), folder()});
        installed = script.waitForFinished(60000) && script.exitCode() == 0;
    }
    ~DemoProducts()
    {
        DefinitionLibrary::deleteInstance();
        QDir products(folder());
        for (const QString& file : products.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
            products.remove(file);
    }
    static QString folder() { return QString::fromStdString(settingsDirectory().getFullPathName().toStdString()); }

    bool installed = false;
};

class DemoSessionResults : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(products.installed); }

    DemoProducts products;
    WindowlessDemo demo;
};

// The committed golden results of the kinds given.
inline DemoResults committedResults(const QStringList& kinds)
{
    DemoResults committed = readDemoResults(QStringLiteral(DEMO_RESULTS_FILE));
    for (auto entry = committed.begin(); entry != committed.end();)
        entry = kinds.contains(entry->first.section(QLatin1Char('\t'), 0, 0)) ? std::next(entry) : committed.erase(entry);
    return committed;
}

} // namespace zok::testing
