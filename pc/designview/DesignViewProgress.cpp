#include "designview/DesignViewPrivate.h"

#include "session/VelmaricResults.h"

#include "gui/SonoplexisStatusBar.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zok {

void DesignView::PrivateImpl::progress(float fraction, const std::string& message)
{
    SonoplexisStatusBar* bar = view->statusBar_;
    const BuildProgress::Step step = build_.report(fraction, message);
    if (step.opened) {
        const QString title = QCoreApplication::translate("DesignView", "Generating Acoustic Model");
        progressTask_ = bar ? bar->beginTask(title) : 0;
        emit view->acousticModelBuildStart();
    }
    if (bar && progressTask_ != 0)
        bar->updateTask(progressTask_, QString::fromStdString(step.text), fraction);
    if (step.closed) {
        if (bar && progressTask_ != 0)
            bar->endTask(progressTask_);
        progressTask_ = 0;
    }
}

void DesignView::PrivateImpl::calculationStarted()
{
    emit view->acousticModelReady(false);
}

void DesignView::PrivateImpl::calculationFinished(bool ok)
{
    emit view->acousticModelReady(ok);
}

void DesignView::PrivateImpl::calculationError(const QString& message)
{
    emit view->splCalcErrorSignal(message);
}

} // namespace zok
