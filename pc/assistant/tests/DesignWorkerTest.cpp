/*
 * Runs the design worker mostly against a scripted job, and once against the real design engine,
 * and checks what its signals deliver. A test fills the shared request and script, builds a worker
 * on their addresses, and runs it through finish, through start and stop, or not at all when only
 * progress is called. Results come back as raw pointers or layout lists through three overloads of
 * one signal, and the receiver must free them. Signals queued to the test's thread arrive only
 * once its events are processed.
 */
#include "assistant/DesignArrayWorkerThread.h"
#include "assistant/tests/ArraySettingsFixture.h"
#include "assistant/tests/DesignJobScript.h"

#include "model/Equalizer.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

using Worker = DesignArrayWorkerThread;

class DesignWorkerTest : public ArraySettingsFixture
{
protected:
    // Runs the worker to its end and lets its queued signals arrive.
    static void finish(Worker& worker)
    {
        worker.start();
        // A timeout leaves only this helper, not the calling test, which then goes on to its own
        // checks.
        ASSERT_TRUE(worker.wait(60000));
        // This must follow the wait: while the test's thread is blocked, nothing queued to it can
        // be delivered.
        QCoreApplication::processEvents();
    }

    // Workers get the addresses of both members, so a test changes them before it builds or starts
    // the worker that reads them.
    ArrayDesignRequest request;
    DesignJobScript script;
};

TEST_F(DesignWorkerTest, ProgressIsTheFractionInPercentCutTowardZero)
{
    Worker worker(&request, nullptr, false, false, &script);
    QSignalSpy spy(&worker, &Worker::progressChanged);
    // The call runs on the test's own thread, without a start. 0.999 tells cutting from rounding:
    // 99.9 percent becomes 99, where rounding would give 100.
    for (double fraction : {0.5, 0.999, 1.0, 0.0})
        worker.progress(fraction);
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy[0][0].toInt(), 50);
    EXPECT_EQ(spy[1][0].toInt(), 99);
    EXPECT_EQ(spy[2][0].toInt(), 100);
    EXPECT_EQ(spy[3][0].toInt(), 0);
}

TEST_F(DesignWorkerTest, TheFlagsAndTheTopProductChooseTheJob)
{
    struct Case
    {
        bool group;
        bool layouts;
        const char* product;
        DesignJobScript::Job job;
    };
    // The product must match exactly, case included, to get the column job. The layouts flag
    // counts only together with the group flag: the second row sets it alone and still gets the
    // plain column.
    const Case cases[] = {
        {false, false, "QK5", DesignJobScript::Qk5Column},
        {false, true, "QK5", DesignJobScript::Qk5Column},
        {false, false, "QK5-SUB", DesignJobScript::GeneralArray},
        {false, false, "qk5", DesignJobScript::GeneralArray},
        {false, false, "", DesignJobScript::GeneralArray},
        {true, false, "QK5", DesignJobScript::ColumnGroup},
        {true, true, "QK5", DesignJobScript::Layouts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + (c.group ? " group" : "") + (c.layouts ? " layouts" : ""));
        script.jobs.clear();
        request.productA = QLatin1String(c.product);
        Worker worker(&request, nullptr, c.group, c.layouts, &script);
        QSignalSpy arrays(&worker, qOverload<LineArray*>(&Worker::processingDone));
        QSignalSpy groups(&worker, qOverload<LineArrayGroup*>(&Worker::processingDone));
        QSignalSpy layouts(&worker, qOverload<QList<DrupLayout>>(&Worker::processingDone));
        finish(worker);
        ASSERT_EQ(script.jobs.size(), 1u);
        EXPECT_EQ(script.jobs.front(), c.job);
        // Two kinds of job report through the LineArray overload, so the three counts below add up
        // to one for every row of the table.
        const bool arrayJob = c.job == DesignJobScript::Qk5Column || c.job == DesignJobScript::GeneralArray;
        EXPECT_EQ(arrays.count(), arrayJob ? 1 : 0);
        EXPECT_EQ(groups.count(), c.job == DesignJobScript::ColumnGroup ? 1 : 0);
        EXPECT_EQ(layouts.count(), c.job == DesignJobScript::Layouts ? 1 : 0);
        if (arrayJob)
            delete arrays[0][0].value<LineArray*>();
        if (groups.count())
            delete groups[0][0].value<LineArrayGroup*>();
    }
}

TEST_F(DesignWorkerTest, EachCandidateLayoutIsEvaluatedInOrderAndAnEmptyListStillArrives)
{
    Worker::registerResultTypes();
    EXPECT_NE(QMetaType::type("QList<DrupLayout>"), int(QMetaType::UnknownType));

    QList<QList<DrupLayout>> received;
    // As the context object of the connection, it makes the lambda run on the test's thread, so
    // the list is not touched from two threads.
    QObject receiver;
    // With no candidates the signal still has to come once, carrying an empty list, so that the
    // owner learns that the job is over.
    for (int candidates : {0, 3}) {
        script.layoutCandidates = candidates;
        Worker worker(&request, nullptr, true, true, &script);
        QObject::connect(&worker, qOverload<QList<DrupLayout>>(&Worker::processingDone), &receiver,
                         [&received](QList<DrupLayout> layouts) { received << layouts; });
        finish(worker);
    }
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[0].isEmpty());
    ASSERT_EQ(received[1].size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received[1][i].depthCount, i + 1) << "evaluated in list order";
        ASSERT_NE(received[1][i].group, nullptr);
        delete received[1][i].group;
    }
}

TEST_F(DesignWorkerTest, StoppingAFinishedWorkerReturnsAtOnceAndDeletesIt)
{
    auto* worker = new Worker(&request, nullptr, false, false, &script);
    QSignalSpy arrays(worker, qOverload<LineArray*>(&Worker::processingDone));
    finish(*worker);
    ASSERT_EQ(arrays.count(), 1);
    // The design outlives the worker that made it, so it needs an owner of its own before stop
    // deletes the worker.
    std::unique_ptr<LineArray> designed(arrays[0][0].value<LineArray*>());
    QPointer<Worker> watched(worker);
    QElapsedTimer clock;
    clock.start();
    // The pointer is taken by reference and comes back null, which is why the second call below,
    // on the same variable, finds nothing to stop.
    Worker::stop(worker);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(worker, nullptr);
    EXPECT_TRUE(watched.isNull());
    Worker::stop(worker);
}

TEST_F(DesignWorkerTest, StoppingARunningJobEndsItAtTheEnginesNextCheckpoint)
{
    script.waitForCancel = true;
    auto* worker = new Worker(&request, nullptr, false, false, &script);
    QSignalSpy arrays(worker, qOverload<LineArray*>(&Worker::processingDone));
    worker->start();
    // Without this wait, stop could come before the job has begun, and no checkpoint would have
    // been reached.
    ASSERT_TRUE(script.waitUntilRunning());
    EXPECT_FALSE(worker->isFinished());
    Worker::stop(worker);
    EXPECT_EQ(worker, nullptr);
    EXPECT_GT(script.checkpoints.load(), 0);
    // The cancelled job still ended normally, with no design.
    ASSERT_EQ(arrays.count(), 1);
    EXPECT_EQ(arrays[0][0].value<LineArray*>(), nullptr);
}

TEST_F(DesignWorkerTest, AnEngineErrorReachesTheOwnerUnchanged)
{
    // Markup, quotes and a line break would each show up changed if the text were escaped or
    // trimmed on its way.
    const QString text = QStringLiteral("<b>No surface</b> & nothing \"aimed\" at\nline two");
    script.errors = QStringList{text};
    QStringList received;
    QObject receiver;
    Worker worker(&request, nullptr, false, false, &script);
    QObject::connect(&worker, &Worker::errorOccurred, &receiver,
                     [&received](const QString& message) { received << message; });
    QSignalSpy arrays(&worker, qOverload<LineArray*>(&Worker::processingDone));
    finish(worker);
    EXPECT_EQ(received, QStringList{text});
    // An error does not take the place of the result: the done signal still comes once.
    ASSERT_EQ(arrays.count(), 1);
    delete arrays[0][0].value<LineArray*>();
}

TEST_F(DesignWorkerTest, AQk5JobOnTheDesignEngineHangsAColumnOfTheModule)
{
    Model model;
    auto* floor = new QuadSurface();
    // A flat floor at height 0, 20 m wide and reaching from 5 m to 40 m in front of the origin, in
    // millimetres.
    floor->setCorners(Plane3D({5000, -10000, 0}, {5000, 10000, 0}, {40000, 10000, 0}, {40000, -10000, 0}));
    floor->setAudience(true);
    model.venue()->addSurface(floor);

    request.productA = QStringLiteral("QK5");
    request.operatingModeA = QStringLiteral("Standard");
    request.quantityA = 8;
    request.arrayName = QStringLiteral("Main");
    // Leaving out the script argument is what puts the job on the design engine.
    Worker worker(&request, model.venue(), false, false);
    EXPECT_EQ(worker.jobKind(), Worker::Qk5ColumnJob);
    QSignalSpy progress(&worker, &Worker::progressChanged);
    QSignalSpy arrays(&worker, qOverload<LineArray*>(&Worker::processingDone));
    finish(worker);

    ASSERT_EQ(arrays.count(), 1);
    std::unique_ptr<LineArray> array(arrays[0][0].value<LineArray*>());
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->name(), "Main");
    EXPECT_EQ(array->parent(), nullptr);
    ASSERT_GE(array->items().size(), 1u);
    // The requested quantity is an upper bound, so a shorter column passes too.
    EXPECT_LE(array->items().size(), 8u);
    for (const LineArrayItem* item : array->items())
        EXPECT_EQ(item->productId(), QStringLiteral("QK5"));
    // The top of the column has to hang between the lowest trim and the highest hang that the
    // request allows.
    const float top = array->hangPoint(true).z;
    EXPECT_GE(top, request.minTrim);
    EXPECT_LE(top, request.maxHang);
    ASSERT_GT(progress.count(), 0);
    EXPECT_EQ(progress.last()[0].toInt(), 100);
    // The result's equalizer answers on the receiving thread, not on the job's.
    EXPECT_EQ(array->equalizer()->thread(), QThread::currentThread());
}

} // namespace
} // namespace zok::testing
