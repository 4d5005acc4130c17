#include "designview/DesignViewPrivate.h"

#include "designview/VelmaricResults.h"

#include "gui/SonoplexisStatusBar.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zok {

namespace {

// The control messages of a build; they are never shown.
constexpr char controlMark = '!';
const std::string buildEndMark = "!BuildEnd";
const std::string buildSuccess = "!BuildEnd=success";
const std::string notDoneMark = "!notdone";

} // namespace

void DesignView::PrivateImpl::progress(float fraction, const std::string& message)
{
    SonoplexisStatusBar* bar = view->statusBar_;
    if (fraction == 0.0f && !taskOpen_) {
        taskOpen_ = true;
        buildEndHandled_ = false;
        const QString title = QCoreApplication::translate("DesignView", "Generating Acoustic Model");
        progressTask_ = bar ? bar->beginTask(title) : 0;
        emit view->acousticModelBuildStart();
    }
    const bool control = !message.empty() && message.front() == controlMark;
    const bool endsBuild = control && message.compare(0, buildEndMark.size(), buildEndMark) == 0;
    const bool succeeded = endsBuild && message == buildSuccess;
    const bool notDone = control && !endsBuild && message == notDoneMark;
    if (bar && progressTask_ != 0)
        bar->updateTask(progressTask_, control ? QString() : QString::fromStdString(message), fraction);
    if (endsBuild) {
        buildEndHandled_ = true;
        finishModelBuild(succeeded);
    }
    if (fraction == 1.0f && taskOpen_) {
        if (!notDone) {
            if (bar && progressTask_ != 0)
                bar->endTask(progressTask_);
            progressTask_ = 0;
            taskOpen_ = false;
        }
        if (!buildEndHandled_.exchange(true))
            finishModelBuild(succeeded || message.find("success") != std::string::npos);
    }
}

void DesignView::PrivateImpl::finishModelBuild(bool success)
{
    DesignViewState built;
    GLModelInterface* engine = thread ? thread->modelInterface() : nullptr;
    if (success && engine) {
        built.moduleAims = keyByArrayNumber(engine->velmaricModuleAims());
        built.cellInfo = keyByArrayNumber(engine->velmaricCellInfo());
        built.moduleSeams = keyByArrayNumber(engine->velmaricModuleSeams());
        built.speakerParams = engine->velmaricSpeakerParams();
    }
    // Posted ahead of the signals, so the GUI thread holds the results before any
    // handler runs.
    QMetaObject::invokeMethod(view, [this, built] { results = built; }, Qt::AutoConnection);
    if (success) {
        emit view->aimsCalculated(built.moduleAims);
        emit view->cellInfoCalculated(built.cellInfo);
        emit view->seamsCalculated(built.moduleSeams);
    }
    emit view->filterSettingsCalculated(built.speakerParams);
    emit view->acousticModelBuildEnd(success);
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
