#pragma once

#include "core/ProgressTasks.h"

#include <QMap>
#include <QMutex>
#include <QStatusBar>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimerEvent;

// The main window's status bar. It shows long-running work: any thread may
// begin, update and end a progress task; the bar shows the average progress of
// all running tasks while its label cycles through their texts. It keeps the
// current errors and warnings that views post, shows one button with all of them
// as its tool tip, and lists them in a pop-up when the button is clicked.
class SonoplexisStatusBar : public QStatusBar, public ProgressTasks
{
    Q_OBJECT

public:
    explicit SonoplexisStatusBar(QWidget* parent = nullptr);
    ~SonoplexisStatusBar() override;

    // Callable from any thread. Ids start at 1; an id without a task is
    // ignored.
    unsigned beginTask(const QString& text) override;
    void updateTask(unsigned id, const QString& text, double progress) override;
    void updateTaskProgress(unsigned id, double progress);
    void endTask(unsigned id) override;

    // GUI thread only. Keys start at 0, errors and warnings counted apart. Texts may
    // be rich text; one that begins with a bold headline is listed under it.
    int addError(const QString& text);
    int addWarning(const QString& text);
    enum ProblemKind { WarningProblem = 0, ErrorProblem = 1 };
    // Any other kind, and a key that is not listed, change nothing.
    void removeProblem(int kind, int key);

signals:
    void startTimerSignal(int timeoutMS);
    void updateProgressSignal(uint nItems, double progress);

public slots:
    void showDetailsPopup();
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
    void updateProblemButtons();

    QPushButton* warningsButton = nullptr;
    QPushButton* errorsButton = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* taskLabel = nullptr;
    QMap<int, QString> warnings;
    int warningCounter = -1;
    QMap<int, QString> errors;
    int errorCounter = -1;
    QMutex taskLock;
    QMap<unsigned, Task> tasks;
    unsigned nextTaskId = 1;
    int rotationIndex = 0;
    int timerId = 0;
};
