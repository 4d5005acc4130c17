#pragma once

#include "acoustics/DesignViewLink.h"
#include "acoustics/archive/DesignViewAccess.h"
#include "shell/services/SonoplexisNotificationArea.h"

#include <QPointer>
#include <QWidget>

class QDialog;
class SonoplexisStatusBar;

namespace zok {

class Model;
class SplCalcThread;

// The main 3-D view of the venue, index 0 of the main window's work area. This
// form of it shows the document's venue background and reports the SPL
// calculation of the thread it follows as a status-bar task; it draws no items yet.
class DesignView : public QWidget,
                   public DesignViewLink,
                   public ArchiveDesignView,
                   public SonoplexisNotificationArea::SonoplexisNotificationAreaListener
{
    Q_OBJECT

public:
    DesignView(SplCalcThread* thread, QWidget* parent);
    ~DesignView() override;

    void setStatusBar(SonoplexisStatusBar* statusBar);
    void setNotificationArea(SonoplexisNotificationArea* area);
    // The dialog the view's legend opens; the view owns it.
    void setSplRangeDialog(QDialog* dialog);
    // The actions the main window moves into its main tool bar.
    QList<QAction*> toolActions() const { return actions(); }
    Model* model() const { return model_; }

    SplCalcThread::ProgressListener* splProgressListener() override;
    SplCalcThread* splCalcThread() const override { return thread_; }
    void recordSplCalcThread(SplCalcThread* thread) override { thread_ = thread; }

    std::vector<ArchiveViewItem*> items() const override { return {}; }
    DesignViewState viewState() const override { return state_; }
    void applyViewState(const DesignViewState& state) override { state_ = state; }

    bool notificationButtonClicked(int id, int button) override;

signals:
    void acousticModelBuildStart();
    void acousticModelBuildEnd();

public slots:
    void setModel(zok::Model* model);
    void showSplRangeDialog();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Progress;

    SplCalcThread* thread_ = nullptr;
    Model* model_ = nullptr;
    // The strip may be taken down before the view, with the window around both.
    QPointer<SonoplexisNotificationArea> notificationArea_;
    QDialog* splRangeDialog_ = nullptr;
    std::unique_ptr<Progress> progress_;
    DesignViewState state_;
};

} // namespace zok
