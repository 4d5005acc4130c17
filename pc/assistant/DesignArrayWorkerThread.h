#pragma once

#include "acoustics/DrupLayoutSearch.h"
#include "assistant/services/ArrayDesignRequest.h"
#include "assistant/services/WizardCallback.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QThread>

#include <atomic>

namespace zok {

class Venue;

// The design engine as a design job uses it, one call per job kind. The worker's own
// engine runs the array design engine; another one may stand in for it.
class DesignJobEngine
{
public:
    virtual ~DesignJobEngine() = default;

    virtual LineArray* designQk5Column(ArrayDesignRequest& request, const Venue* venue, WizardCallback* callback);
    virtual LineArrayGroup* designColumnGroup(ArrayDesignRequest& request, const Venue* venue,
                                              WizardCallback* callback);
    virtual QList<DrupLayout> candidateLayouts(const ArrayDesignRequest& request, const Venue* venue,
                                               WizardCallback* callback);
    virtual void evaluateLayout(DrupLayout& layout, const ArrayDesignRequest& request, const Venue* venue,
                                WizardCallback* callback);
    virtual LineArray* designArray(const ArrayDesignRequest& request, Venue* venue, WizardCallback* callback);
};

// Runs one design job of the array assistant on a thread of its own: a single line
// array (a QK5 column, or any other product's array), a group of columns, or the
// candidate layouts of a subwoofer block. The engine reports through the callback,
// which this turns into signals; the result comes back by a queued signal and
// belongs to its receiver, also when it is null (the engine gave up or was
// cancelled).
//
// The request and the venue are read while the job runs: the starter keeps both
// unchanged and alive until the thread has finished, and stops a worker with stop()
// before it starts another or goes.
class DesignArrayWorkerThread : public QThread, public WizardCallback
{
    Q_OBJECT

public:
    // The engine is not owned; null means the array design engine.
    DesignArrayWorkerThread(ArrayDesignRequest* settings, Venue* venue, bool group, bool layouts,
                            DesignJobEngine* engine = nullptr);

    // Which of the job kinds run() performs.
    enum JobKind { LayoutsJob, ColumnGroupJob, Qk5ColumnJob, GeneralArrayJob };
    JobKind jobKind() const;

    void progress(double fraction) override;
    bool isCancelled() override;
    void error(const QString& message) override;

    // Asks the running job to stop at its next checkpoint.
    void cancel();

    // The owner's stop: cancel, wait for the thread without a time limit, cut every
    // connection and delete the worker; the pointer becomes null. Nothing for null.
    static void stop(DesignArrayWorkerThread*& worker);

    // The types the results cross threads as; the constructor registers them.
    static void registerResultTypes();

signals:
    void progressChanged(int percentage);
    void processingDone(zok::LineArray* array);
    void processingDone(zok::LineArrayGroup* group);
    void processingDone(QList<zok::DrupLayout> layouts);
    void errorOccurred(QString errorMessage);

protected:
    void run() override;

private:
    void runLayoutsJob(DesignJobEngine& engine);
    void runGeneralArrayJob(DesignJobEngine& engine);
    // The result's objects go to the thread that receives it, whose event loop
    // serves their signals; the job's thread ends with the job.
    void handOver(node::BaseNode* result) const;

    ArrayDesignRequest* settings_;
    Venue* venue_;
    bool group_;
    bool layouts_;
    DesignJobEngine* engine_;
    // Written by the owner's thread, read by the engine's checkpoints on this one.
    std::atomic<bool> cancelled_{false};
};

} // namespace zok

Q_DECLARE_METATYPE(zok::LineArray*)
Q_DECLARE_METATYPE(zok::LineArrayGroup*)
Q_DECLARE_METATYPE(zok::DrupLayout)
