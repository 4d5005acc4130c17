/*
 * Runs the export calculation of a whole model and checks its result, its progress reports, its
 * notices and its end when the model is destroyed. Listeners are called from within the
 * calculation, so they can watch it or hold it up. Notices to the receiver are Qt events and
 * arrive only once the event loop runs.
 */
#include "ModelFixtures.h"

#include "engine/ExportData.h"
#include "engine/Model.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class ExportReceiver : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // The type is checked first, since the cast below is valid only for this event. The values
        // are copied because Qt deletes a posted event after delivery.
        if (e->type() != ExportDataEvent::EventType)
            return QObject::event(e);
        const auto* done = static_cast<ExportDataEvent*>(e);
        notices.emplace_back(done->m_nSuccess, done->m_pModel);
        return true;
    }

    std::vector<std::pair<int, XF_Model*>> notices;
};

// Holds the calculation up for a while once it has begun.
class SlowListener : public ExportDataListener
{
public:
    void progressChanged() override
    {
        // Set before the sleep, so that the other thread can delete the model while the
        // calculation is still held here.
        started = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        finished = true;
    }

    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
};

}

TEST(ExportDriver, IdleModelHasNoProgress)
{
    const auto model = RoomDocument();
    // Starts at 0.5 to show that an idle model writes 0 and doesn't leave the value alone.
    double fraction = 0.5;
    std::string text;
    EXPECT_EQ(model->GetExportProgress(fraction, text), 0);
    EXPECT_EQ(text, "No update in progress");
    EXPECT_EQ(fraction, 0.0);
}

TEST(ExportDriver, CalculationReplacesTheExportDataAndNotifies)
{
    const auto model = RoomDocument();
    ExportReceiver receiver;
    ExportCalculation calculation;
    calculation.phiStep = 7.0;
    calculation.settings.sweep = SweepDef(1000.0, 8000.0, 3.0);
    calculation.receiver = &receiver;
    EXPECT_EQ(model->CalculateExportData(calculation), 0);
    const auto data = model->CopyExportData();
    EXPECT_EQ(data->m_nPhiCount, 52);
    EXPECT_EQ(data->m_cDataSweep, calculation.settings.sweep);
    // 500 Hz lies below the new sweep.
    EXPECT_EQ(data->m_dFrequency, calculation.settings.sweep.m_StartF);
    // Nothing has arrived yet, although the calculation is over: the events wait until
    // processEvents runs.
    EXPECT_TRUE(receiver.notices.empty());
    EXPECT_TRUE(data->m_pRawBalloon && data->m_pProcBalloon);
    const CExportData* live = model->GetExportData();
    EXPECT_TRUE(live->m_bValid);
    // Steps of 7 degrees over the half circle run from 0 to 175, which makes 26.
    EXPECT_EQ(live->IsobarCount(), 26);
    QCoreApplication::processEvents();
    // The processed balloon's start, then the end of the calculation.
    const std::vector<std::pair<int, XF_Model*>> expected{{0, model.get()}, {1, model.get()}};
    EXPECT_EQ(receiver.notices, expected);
}

TEST(ExportDriver, DestroyingTheModelWaitsForACalculationOnAnotherThread)
{
    // Released from its owner because the test itself deletes the model.
    auto* model = RoomDocument().release();
    SlowListener listener;
    int result = 0;
    std::thread calculating([&] {
        ExportCalculation calculation;
        calculation.listener = &listener;
        result = model->CalculateExportData(calculation);
    });
    // Without this wait the model could be gone before the thread calls it.
    while (!listener.started)
        std::this_thread::yield();
    delete model;
    // The destructor may return only after the calculation has left the model, so the listener's
    // sleep must be over by now.
    EXPECT_TRUE(listener.finished);
    calculating.join();
    // Read only after the join, which makes the thread's write visible here. The -1 says that the
    // calculation was stopped.
    EXPECT_EQ(result, -1);
}

TEST(ExportData, DefaultsAndComparison)
{
    CExportData data;
    EXPECT_EQ(data.m_nPhiCount, 73);
    EXPECT_EQ(data.m_nThetaCount, 73);
    EXPECT_EQ(data.m_cDataSweep, SweepDef(10.0, 20000.0, 3.0, SweepDef::Logarithmic));
    CExportData copy(data);
    EXPECT_TRUE(copy.IsEqual(data));
    // Only the distance changes, from 20 to 10, and that alone makes the two differ.
    copy.SetGeometry(nullptr, 5.0, 5.0, 10.0);
    EXPECT_FALSE(copy.IsEqual(data));
    copy.Abort(true);
    EXPECT_TRUE(copy.IsCancelled());
    EXPECT_TRUE(copy.IsRestartRequested());
}

namespace {

// What the progress says each time the calculation reports.
class ProgressReader : public ExportDataListener
{
public:
    void progressChanged() override
    {
        double fraction = 0.0;
        std::string text;
        // Asks the model for its progress in the middle of its own calculation and on the same
        // thread, so the query must not wait for the calculation to end.
        model->GetExportProgress(fraction, text);
        texts.push_back(text);
        fractions.push_back(fraction);
    }

    XF_Model* model = nullptr;
    std::vector<std::string> texts;
    std::vector<double> fractions;
};

}

TEST(ExportDriver, ProgressCountsTheSlicesThenTheProcessing)
{
    const auto model = RoomDocument();
    ProgressReader reader;
    reader.model = model.get();
    ExportCalculation calculation;
    calculation.phiStep = 45.0;
    calculation.thetaStep = 45.0;
    calculation.listener = &reader;
    ASSERT_EQ(model->CalculateExportData(calculation), 0);
    const std::vector<std::string> expected{"Calculating - Polar #1 of 4", "Calculating - Polar #2 of 4",
        "Calculating - Polar #3 of 4", "Calculating - Polar #4 of 4", "Processing Balloon"};
    EXPECT_EQ(reader.texts, expected);
    // Four polars (180 / 45) and the processing make five steps, so the report for the fourth
    // polar stands at 4 / 5.
    EXPECT_DOUBLE_EQ(reader.fractions[3], 4.0 / 5.0);
}
