#pragma once

#include "assistant/DesignArrayWorkerThread.h"
#include "model/LineArray.h"

#include <QObject>
#include <QString>

namespace zok {

// Ties the reports of a page's worker that designs one line array to the page's
// slots, tagged with the job number the page holds now. What a stopped job queued
// before it ended still arrives after the stop; only the reports of the page's
// current job count, and a superseded array is deleted on arrival.
template <class Page>
void connectLineArrayJob(DesignArrayWorkerThread* worker, Page* page, const int& currentJob)
{
    const int job = currentJob;
    QObject::connect(worker, &DesignArrayWorkerThread::progressChanged, page,
                     [page, &currentJob, job](int percentage) {
                         if (job == currentJob)
                             page->setProgress(percentage);
                     });
    QObject::connect(worker, qOverload<LineArray*>(&DesignArrayWorkerThread::processingDone), page,
                     [page, &currentJob, job](LineArray* array) {
                         if (job == currentJob)
                             page->handleDoneProcessing(array);
                         else
                             delete array;
                     });
    QObject::connect(worker, &DesignArrayWorkerThread::errorOccurred, page,
                     [page, &currentJob, job](const QString& message) {
                         if (job == currentJob)
                             page->displayErrorMessage(message);
                     });
}

} // namespace zok
