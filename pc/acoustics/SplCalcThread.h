#pragma once

#include "model/AbstractLineArray.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <vector>

namespace zok {

// One SPL model: a named selection of the document's arrays whose combined
// coverage is predicted (an empty selection stands for all arrays), with the worker
// thread that computes it. Only the current SPL model's worker runs.
class SplCalcThread : public QThread, public ModelNode
{
public:
    explicit SplCalcThread(node::BaseNode* parent);
    // Stops the worker first.
    ~SplCalcThread() override;

    std::string typeName() const override;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    const std::vector<AbstractLineArray*>& arrays() const { return arrays_; }
    bool holdsArray(const AbstractLineArray* array) const;
    // Appends the array unless it is listed, with an undoable notice.
    void addArray(AbstractLineArray* array);
    // Every occurrence; true when one was listed.
    bool removeArray(const AbstractLineArray* array);

    // Starts the worker, or stops it and waits for it up to 30000 ms.
    void setRunning(bool running);
    bool isRunningFlagSet() const { return runningFlag_; }
    // Polled by the worker's long loops.
    bool isInterrupted() const { return stopRequested_ || abortRequested_; }

protected:
    void run() override;

private:
    QString name_;
    std::vector<AbstractLineArray*> arrays_;
    std::atomic<bool> runningFlag_{false};
    std::atomic<bool> abortRequested_{false};
    std::atomic<bool> stopRequested_{false};
    QMutex wakeLock_;
    QWaitCondition wake_;
};

} // namespace zok
