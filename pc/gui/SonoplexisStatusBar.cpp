/*
 * Shows the progress of running tasks: a bar with their average and a label that takes turns
 * through their texts. The task calls change the shared list under taskLock and leave the widgets
 * to the slots and the timer event, which they reach by signals. A caller begins a task, updates
 * it by the returned id and ends it; the timer stops itself once it finds the list empty.
 */
#include "gui/SonoplexisStatusBar.h"

#include "core/TextFunctions.h"
#include "gui/Theme.h"
#include "gui/ThemeColors.h"

#include <QLabel>
#include <QMutexLocker>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

namespace {

enum { RefreshMs = 500, BarHeight = 28, PercentScale = 100, ProblemIconSize = 24 };

QPushButton* problemButton(const char* symbol, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setIcon(QPixmap(QLatin1String(symbol)).scaledToHeight(ProblemIconSize, Qt::SmoothTransformation));
    button->setIconSize(QSize(ProblemIconSize, ProblemIconSize));
    button->setFlat(true);
    return button;
}

} // namespace

SonoplexisStatusBar::SonoplexisStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    progressBar = new QProgressBar(this);
    progressBar->setRange(0, PercentScale);
    addPermanentWidget(progressBar);
    progressBar->hide();
    if (theme::themeApplied) {
        setStyleSheet(QStringLiteral("QStatusBar{background-color:%1;color:%2}")
                          .arg(colorToRgbString(zok::themeColor(QStringLiteral("StatusBar"))),
                               colorToRgbString(zok::themeColor(QStringLiteral("StatusBarText")))));
        progressBar->setStyleSheet(QStringLiteral(
            "QProgressBar{background-color:palette(base);color:palette(text);border:2px solid palette(dark);}"
            "QProgressBar::chunk{background-color:palette(highlight);color:palette(highlighted-text);}"));
    }
    warningsButton = problemButton(":/images/warningSymbol.png", this);
    addPermanentWidget(warningsButton);
    warningsButton->hide();
    errorsButton = problemButton(":/images/errorSymbol.png", this);
    addPermanentWidget(errorsButton);
    errorsButton->hide();
    taskLabel = new QLabel(this);
    addWidget(taskLabel, 1);
    connect(warningsButton, &QPushButton::clicked, this, &SonoplexisStatusBar::showDetailsPopup);
    connect(errorsButton, &QPushButton::clicked, this, &SonoplexisStatusBar::showDetailsPopup);
    connect(this, &SonoplexisStatusBar::startTimerSignal, this, &SonoplexisStatusBar::startTimerSlot);
    // Queued even within one thread, so the slot runs later and not inside the task call that
    // still holds taskLock.
    connect(this, &SonoplexisStatusBar::updateProgressSignal, this, &SonoplexisStatusBar::updateProgressSlot,
            Qt::QueuedConnection);
    setFixedHeight(BarHeight);
}

SonoplexisStatusBar::~SonoplexisStatusBar() = default;

unsigned SonoplexisStatusBar::beginTask(const QString& text)
{
    QMutexLocker lock(&taskLock);
    const unsigned id = nextTaskId++;
    tasks.insert(id, Task{text, 0.0});
    // The list has just gone from empty to one task; a timer from earlier tasks may still be
    // running, which startTimerSlot allows for.
    if (tasks.size() == 1)
        emit startTimerSignal(RefreshMs);
    reportProgress();
    return id;
}

void SonoplexisStatusBar::updateTask(unsigned id, const QString& text, double progress)
{
    QMutexLocker lock(&taskLock);
    const auto task = tasks.find(id);
    if (task == tasks.end())
        return;
    // An empty text keeps the old one, which is how updateTaskProgress changes the number alone.
    if (!text.isEmpty())
        task->text = text;
    task->progress = progress;
    reportProgress();
}

void SonoplexisStatusBar::updateTaskProgress(unsigned id, double progress)
{
    updateTask(id, QString(), progress);
}

void SonoplexisStatusBar::endTask(unsigned id)
{
    QMutexLocker lock(&taskLock);
    tasks.remove(id);
    reportProgress();
}

void SonoplexisStatusBar::reportProgress()
{
    const int count = tasks.size();
    double average = 0.0;
    for (const Task& task : qAsConst(tasks))
        average += task.progress / count;
    emit updateProgressSignal(uint(count), average);
}

void SonoplexisStatusBar::startTimerSlot(int timeoutMS)
{
    // A second timer would overwrite the id of the first, which could then no longer be stopped.
    if (timerId == 0)
        timerId = startTimer(timeoutMS, Qt::CoarseTimer);
}

void SonoplexisStatusBar::updateProgressSlot(uint nItems, double progress)
{
    // Adding 0.5 rounds to the nearest percent: 0.756 gives 76.
    progressBar->setValue(int(progress * PercentScale + 0.5));
    progressBar->setVisible(nItems != 0);
}

void SonoplexisStatusBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId) {
        QStatusBar::timerEvent(event);
        return;
    }
    QMutexLocker lock(&taskLock);
    // Checked under the lock: a task begun meanwhile is either seen here or inserted afterwards,
    // and then its start signal sets the timer going again.
    if (tasks.isEmpty()) {
        killTimer(timerId);
        timerId = 0;
        rotationIndex = 0;
        taskLabel->clear();
        return;
    }
    // Three tasks take turns as 0, 1, 2 and 0 again; tasks ended since the last tick can also
    // leave the index too high.
    if (rotationIndex >= tasks.size())
        rotationIndex = 0;
    taskLabel->setText((tasks.cbegin() + rotationIndex)->text);
    ++rotationIndex;
}
