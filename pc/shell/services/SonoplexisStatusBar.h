#pragma once

#include "shell/services/ProgressTasks.h"

#include <QMap>
#include <QMutex>
#include <QStatusBar>
#include <QString>

class QLabel;
class QProgressBar;
class QTimerEvent;

// The main window's status bar as it shows long-running work: any thread
// may begin, update and end a progress task; the bar shows the average
// progress of all running tasks while its label cycles through their texts.
class SonoplexisStatusBar : public QStatusBar, public ProgressTasks
{
    Q_OBJECT

public:
    explicit SonoplexisStatusBar(QWidget* parent = nullptr);
    ~SonoplexisStatusBar() override;

    // Callable from any thread. Ids start at 1; an id without a task is
    // ignored.
    unsigned beginTask(const QString& text);
    void updateTask(unsigned id, const QString& text, double progress) override;
    void updateTaskProgress(unsigned id, double progress);
    void endTask(unsigned id);

signals:
    void startTimerSignal(int timeoutMS);
    void updateProgressSignal(uint nItems, double progress);

public slots:
    void startTimerSlot(int timeoutMS);
    void updateProgressSlot(uint nItems, double progress);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Task
    {
        QString text;
        double progress = 0.0;
    };

    // Under the task lock.
    void reportProgress();

    QProgressBar* progressBar = nullptr;
    QLabel* taskLabel = nullptr;
    QMutex taskLock;
    QMap<unsigned, Task> tasks;
    unsigned nextTaskId = 1;
    int rotationIndex = 0;
    int timerId = 0;
};
