#pragma once

#include "assistant/DesignArrayWorkerThread.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>

namespace zok {

// A result that arrived for a job no longer current.
inline void discardResult(node::BaseNode* result)
{
    delete result;
}

inline void discardResult(const QList<DrupLayout>& layouts)
{
    for (const DrupLayout& layout : layouts)
        delete layout.group;
}

// Ties the reports of a page's design worker (one line array, one group or a list
// of layouts) to the page's slots, tagged with the job number the page holds now.
// What a stopped job queued before it ended still arrives after the stop; only the
// reports of the page's current job count, and a superseded result is deleted on
// arrival.
template <class Result, class Page>
void connectDesignJob(DesignArrayWorkerThread* worker, Page* page, const int& currentJob)
{
    const int job = currentJob;
    QObject::connect(worker, &DesignArrayWorkerThread::progressChanged, page,
                     [page, &currentJob, job](int percentage) {
                         if (job == currentJob)
                             page->setProgress(percentage);
                     });
    QObject::connect(worker, qOverload<Result>(&DesignArrayWorkerThread::processingDone), page,
                     [page, &currentJob, job](Result result) {
                         if (job == currentJob)
                             page->handleDoneProcessing(result);
                         else
                             discardResult(result);
                     });
    QObject::connect(worker, &DesignArrayWorkerThread::errorOccurred, page,
                     [page, &currentJob, job](const QString& message) {
                         if (job == currentJob)
                             page->displayErrorMessage(message);
                     });
}

// A page's last stop: its running job ends, and what any of its jobs still had on
// the way arrives here and now, for no current job, and is deleted.
inline void endDesignJobs(DesignArrayWorkerThread*& worker, int& currentJob, QObject* page)
{
    DesignArrayWorkerThread::stop(worker);
    ++currentJob;
    QCoreApplication::sendPostedEvents(page, QEvent::MetaCall);
}

template <class Page>
void connectLineArrayJob(DesignArrayWorkerThread* worker, Page* page, const int& currentJob)
{
    connectDesignJob<LineArray*>(worker, page, currentJob);
}

} // namespace zok
