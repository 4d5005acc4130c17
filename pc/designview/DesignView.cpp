#include "designview/DesignView.h"

#include "core/ThemeColors.h"
#include "shell/services/SonoplexisStatusBar.h"

#include <QDialog>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>

#include <atomic>

namespace zok {

// Reports the calculation as one status-bar task; the thread reports from its own
// side, which the bar accepts from any thread.
class DesignView::Progress : public SplCalcThread::ProgressListener
{
public:
    explicit Progress(DesignView& view) : view(view) {}

    void progress(float fraction, const std::string& text) override
    {
        // Texts beginning with "!" are markers, not messages.
        if (!bar || task == 0 || (!text.empty() && text.front() == '!'))
            return;
        bar->updateTask(task, QString::fromStdString(text), double(fraction));
    }
    void calculationStarted() override
    {
        QMetaObject::invokeMethod(&view, &DesignView::acousticModelBuildStart, Qt::QueuedConnection);
        if (bar && task == 0)
            task = bar->beginTask(QStringLiteral("Calculating SPL"));
    }
    void calculationFinished(bool) override
    {
        if (bar && task != 0)
            bar->endTask(task);
        task = 0;
        QMetaObject::invokeMethod(&view, &DesignView::acousticModelBuildEnd, Qt::QueuedConnection);
    }
    void calculationError(const QString&) override {}

    SonoplexisStatusBar* bar = nullptr;

private:
    DesignView& view;
    std::atomic<unsigned> task{0};
};

DesignView::DesignView(SplCalcThread* thread, QWidget* parent)
    : QWidget(parent), thread_(thread), progress_(std::make_unique<Progress>(*this))
{
    setObjectName(QStringLiteral("designView"));
    setMinimumSize(200, 150);
}

DesignView::~DesignView()
{
    if (notificationArea_)
        notificationArea_->removeListener(this);
}

void DesignView::setStatusBar(SonoplexisStatusBar* statusBar)
{
    progress_->bar = statusBar;
}

void DesignView::setNotificationArea(SonoplexisNotificationArea* area)
{
    if (notificationArea_)
        notificationArea_->removeListener(this);
    notificationArea_ = area;
    if (notificationArea_)
        notificationArea_->addListener(this);
}

void DesignView::setSplRangeDialog(QDialog* dialog)
{
    splRangeDialog_ = dialog;
}

SplCalcThread::ProgressListener* DesignView::splProgressListener()
{
    return progress_.get();
}

bool DesignView::notificationButtonClicked(int, int)
{
    return false;
}

void DesignView::setModel(Model* model)
{
    model_ = model;
    update();
}

void DesignView::showSplRangeDialog()
{
    if (!splRangeDialog_)
        return;
    splRangeDialog_->show();
    splRangeDialog_->raise();
    splRangeDialog_->activateWindow();
}

void DesignView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeColor(QStringLiteral("DesignView")));
}

} // namespace zok
