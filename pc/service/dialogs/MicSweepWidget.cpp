/*
 * Runs the driver measurement or calibration of a loudspeaker from a table and lets one channel be
 * soloed. Rows count from 0 and channels from 1, so channel 1 is row 0, and n is the number of
 * both. A start hands the chosen channels to a worker, whose progress comes back through
 * setProgress and whose end comes through micSweepFinished. Soloing is a separate path:
 * soloChannels uploads the mutes on a thread of its own, and releaseSolo ends that upload before
 * another begins or the widget goes.
 */
#include "service/dialogs/MicSweepWidget.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "gui/ThemedMessageBox.h"
#include "service/GovernorSpecifics.h"
#include "service/MicSweepWorker.h"
#include "service/ParameterSyncWorker.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

#include <algorithm>

namespace zok {

namespace {

// The progress that setProgress shows as "Passed" instead of as a full bar.
constexpr int PassedProgress = 100;
const QColor passedColour(128, 255, 128);
const QColor failedColour(255, 60, 60);
// How long the closing widget sleeps between two passes over the GUI events
// that the unsolo upload waits for.
constexpr int unsoloPollMs = 5;

} // namespace

// Without governor specifics n stays 0 and the table is empty. The buttons may be null, so they
// are checked at each use.
MicSweepWidget::MicSweepWidget(QWidget* parent, DanteDevice* device, QPushButton* measureButton,
                               QPushButton* calibrateButton, QPushButton* cancelButton, QPushButton* toggleButton)
    : QTableWidget(parent),
      device(device),
      measureButton(measureButton),
      calibrateButton(calibrateButton),
      cancelButton(cancelButton),
      toggleButton(toggleButton)
{
    setObjectName(QStringLiteral("micSweepWidget"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    int lf = 0;
    int mf = 0;
    if (DanteDeviceSpecificsYub* yub = governorSpecifics(device)) {
        n = std::max(0, yub->driverCount(AllBands));
        lf = yub->driverCount(LowBand);
        mf = yub->driverCount(MidBand);
    }
    // Calibration is offered only for a device with MIRT specifics.
    if (calibrateButton && !(device && dynamic_cast<DanteDeviceSpecificsMIRT*>(device->specifics())))
        calibrateButton->hide();

    setRowCount(n);
    setColumnCount(3);
    setHorizontalHeaderLabels({tr("Solo"), tr("Sweep"), tr("Progress")});
    setVerticalHeaderLabels(driverLabels(n, lf, mf));
    for (int row = 0; row < n; ++row) {
        setItem(row, ProgressColumn, new QTableWidgetItem(tr("Not Started")));
        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        auto* solo = new QRadioButton(cell);
        // Only one channel is soloed, and clicking it again unsolos it, so the
        // buttons are not exclusive among themselves.
        solo->setAutoExclusive(false);
        layout->addWidget(solo);
        setCellWidget(row, SoloColumn, cell);
        connect(solo, &QRadioButton::clicked, this, &MicSweepWidget::soloButtonClicked);
        auto* sweep = new QTableWidgetItem;
        sweep->setFlags(sweep->flags() | Qt::ItemIsUserCheckable);
        sweep->setCheckState(Qt::Checked);
        setItem(row, SweepColumn, sweep);
        // Filled by hand to match the checked boxes, because tableItemChanged is connected only at
        // the end and does not see these items being made.
        selectedChannels.append(row + 1);
    }
    horizontalHeader()->setStretchLastSection(true);

    if (measureButton)
        connect(measureButton, &QPushButton::clicked, this, &MicSweepWidget::micSweep);
    if (calibrateButton)
        connect(calibrateButton, &QPushButton::clicked, this, &MicSweepWidget::micSweepCalibration);
    if (cancelButton)
        connect(cancelButton, &QPushButton::clicked, this, &MicSweepWidget::cancelMicSweep);
    if (toggleButton)
        connect(toggleButton, &QPushButton::clicked, this, &MicSweepWidget::toggleSelectionPressed);
    connect(this, &QTableWidget::itemChanged, this, &MicSweepWidget::tableItemChanged);
}

MicSweepWidget::~MicSweepWidget()
{
    // The box names the channel from the row, so it must be read before soloedButton is cleared.
    // unsoloAll then starts a new upload, which has to finish before releaseSolo below, as that
    // would cancel it.
    if (soloedButton) {
        const int channel = rowOfButton(soloedButton) + 1;
        // The window around the table may be going already, so the box has
        // no parent.
        showThemedMessageBox(QMessageBox::Warning, tr("Soloed Channels"),
                             tr("Channel ") + QString::number(channel) + tr(" is soloed. It will now be unsoloed."),
                             QMessageBox::Ok, nullptr);
        soloedButton = nullptr;
        unsoloAll();
        // The upload waits for device replies that this thread handles, so
        // the events are served until its thread has ended.
        while (soloThread && !soloThread->isFinished()) {
            // Each pass serves events for up to 5 ms and then sleeps 1 ms, so that the wait does
            // not keep a processor busy.
            QCoreApplication::processEvents(QEventLoop::AllEvents, unsoloPollMs);
            QThread::msleep(1);
        }
    }
    sweep.release();
    releaseSolo();
}

void MicSweepWidget::micSweep()
{
    start(false);
}

void MicSweepWidget::micSweepCalibration()
{
    start(true);
}

// Common path of measuring and calibrating; the flag picks the question asked, the worker's method
// and the signal that reports the end. An empty selection or a declined question returns before
// any button or row has changed.
void MicSweepWidget::start(bool calibrate)
{
    if (selectedChannels.isEmpty()) {
        showThemedMessageBox(QMessageBox::Warning, tr("No Channels Selected"),
                             tr("You must select at least one channel to continue."), QMessageBox::Ok, this);
        return;
    }
    if (calibrate
        && showThemedMessageBox(QMessageBox::Question, tr("Perform calibration"),
                                tr("Are you sure you want to calibrate the acoustic measurements?  This should only "
                                   "be done after you have replaced a driver in the speaker as it will permanently "
                                   "overwrite the reference curve."),
                                QMessageBox::Ok | QMessageBox::Cancel, this)
               != QMessageBox::Ok)
        return;
    if (measureButton)
        measureButton->setEnabled(false);
    if (calibrateButton)
        calibrateButton->setEnabled(false);
    if (cancelButton)
        cancelButton->setEnabled(true);
    // The selection is in the order of the clicks, so it is sorted to hand the channels over in
    // ascending order: clicks on 3, 1 and 2 give 1, 2, 3.
    std::sort(selectedChannels.begin(), selectedChannels.end());
    for (const int channel : selectedChannels) {
        // An empty item replaces the old text, and the bar is laid over it. Rows that were not
        // chosen keep their last text. The changes are in the progress column, which
        // tableItemChanged ignores.
        setItem(channel - 1, ProgressColumn, new QTableWidgetItem);
        auto* bar = new QProgressBar;
        bar->setTextVisible(false);
        setCellWidget(channel - 1, ProgressColumn, bar);
    }
    setSelectionEnabled(false);
    sweep.releaseFinished();
    if (sweep.pending())
        return;
    auto* worker = new MicSweepWorker(device, QList<int>(selectedChannels.begin(), selectedChannels.end()));
    // Connected before the start, so that no early progress or end is missed. Both kinds of run
    // end in the same slot.
    connect(worker, calibrate ? &MicSweepWorker::micSweepCalibrationFinished : &MicSweepWorker::micSweepFinished, this,
            &MicSweepWidget::micSweepFinished);
    connect(worker, &MicSweepWorker::progressChanged, this, &MicSweepWidget::setProgress);
    running = true;
    sweep.start(worker, calibrate ? &MicSweepWorker::micSweepCalibration : &MicSweepWorker::micSweep);
}

// Channel 0 stands for the whole table. With n = 4 it covers rows 0 to 3, while channel 3 covers
// row 2 alone. The caller must keep the channel within 0 to n. The cell widget is removed because
// a progress bar would hide the text of the item beneath it.
void MicSweepWidget::setStatusText(int channel, const QString& text, const QColor& background)
{
    const int first = channel == 0 ? 0 : channel - 1;
    const int last = channel == 0 ? n - 1 : channel - 1;
    for (int row = first; row <= last; ++row) {
        removeCellWidget(row, ProgressColumn);
        auto* item = new QTableWidgetItem(text);
        if (background.isValid())
            item->setBackground(background);
        setItem(row, ProgressColumn, item);
    }
}

void MicSweepWidget::setProgress(int channel, int progress)
{
    // The channel comes from the loudspeaker: one outside the table names no row.
    if (channel < 0 || channel > n)
        return;
    if (progress == PassedProgress) {
        setStatusText(channel, tr("Passed"), passedColour);
    } else if (progress == MicSweepWorker::FailedProgress) {
        if (channel == 0)
            qDebug() << "MicSweepWidget::setProgress ch " << 0 << "progress" << -1;
        setStatusText(channel, tr("Failed"), failedColour);
    } else {
        const int first = channel == 0 ? 0 : channel - 1;
        const int last = channel == 0 ? n - 1 : channel - 1;
        // The cast skips rows that have no bar, such as those not chosen or those that already
        // show a result.
        for (int row = first; row <= last; ++row)
            if (auto* bar = qobject_cast<QProgressBar*>(cellWidget(row, ProgressColumn)))
                bar->setValue(progress);
    }
}

// The outcome is not used here, since setProgress has already shown the result of each channel.
// The buttons and check boxes go back to their state before the start.
void MicSweepWidget::micSweepFinished(bool)
{
    running = false;
    setSelectionEnabled(true);
    if (measureButton)
        measureButton->setEnabled(true);
    if (calibrateButton)
        calibrateButton->setEnabled(true);
    if (cancelButton)
        cancelButton->setEnabled(false);
}

void MicSweepWidget::cancelMicSweep()
{
    if (!sweep.pending())
        return;
    // The job is released before the rows are rewritten, and each selected row then reads
    // "Aborted" without a colour.
    sweep.release();
    for (const int channel : selectedChannels)
        setStatusText(channel, tr("Aborted"));
}

// Must run on the widget's own thread. The cancel comes before the wait because the upload may be
// waiting for replies that this thread handles, and a blocked thread could not deliver them. The
// wait comes before the deletes because a QThread must not be destroyed while it runs. Clearing
// the pointers lets it be called again with nothing to do.
void MicSweepWidget::releaseSolo()
{
    if (soloWorker)
        soloWorker->cancel();
    if (soloThread)
        soloThread->wait();
    delete soloThread;
    delete soloWorker;
    soloThread = nullptr;
    soloWorker = nullptr;
}

void MicSweepWidget::setSelectionEnabled(bool enabled)
{
    // Changing flags emits itemChanged, which the blocker keeps from tableItemChanged.
    const QSignalBlocker blocker(this);
    for (int row = 0; row < n; ++row)
        if (QTableWidgetItem* sweep = item(row, SweepColumn))
            sweep->setFlags(enabled ? sweep->flags() | Qt::ItemIsEnabled : sweep->flags() & ~Qt::ItemIsEnabled);
    viewport()->update();
}

// Keeps selectedChannels in step with the boxes. The toggle button changes its meaning only at the
// two ends, when all rows are checked or none is: with four checked rows, clearing one still
// leaves "Deselect All".
void MicSweepWidget::tableItemChanged(QTableWidgetItem* changed)
{
    if (!changed || changed->column() != SweepColumn)
        return;
    const int channel = changed->row() + 1;
    if (changed->checkState() == Qt::Checked) {
        if (!selectedChannels.contains(channel))
            selectedChannels.append(channel);
        if (selectedChannels.size() == rowCount()) {
            if (toggleButton)
                toggleButton->setText(tr("Deselect All"));
            selectAllNext = false;
        }
    } else if (changed->checkState() == Qt::Unchecked) {
        selectedChannels.removeAll(channel);
        if (selectedChannels.isEmpty()) {
            if (toggleButton)
                toggleButton->setText(tr("Select All"));
            selectAllNext = true;
        }
    }
}

void MicSweepWidget::toggleSelectionPressed()
{
    // Copied because setCheckState calls tableItemChanged at once, which can flip selectAllNext
    // within the loop. With rows 0 and 1 checked and 2 and 3 not, clearing row 1 empties the
    // selection and flips the flag, and rows 2 and 3 would then be checked.
    const bool check = selectAllNext;
    for (int row = 0; row < n; ++row)
        if (QTableWidgetItem* sweep = item(row, SweepColumn))
            sweep->setCheckState(check ? Qt::Checked : Qt::Unchecked);
    if (toggleButton)
        toggleButton->setText(selectAllNext ? tr("Select All") : tr("Deselect All"));
}

// The button sits in a container widget and the table knows only the container, so the button's
// parent is compared. Gives -1 for null or a button outside the table.
int MicSweepWidget::rowOfButton(const QRadioButton* button) const
{
    for (int row = 0; row < n; ++row)
        if (button && cellWidget(row, SoloColumn) == button->parentWidget())
            return row;
    return -1;
}

// Works only as a slot, because it finds the button through sender(). The setChecked calls below
// emit no clicked signal, so they do not lead back here.
void MicSweepWidget::soloButtonClicked()
{
    auto* button = qobject_cast<QRadioButton*>(sender());
    const int row = rowOfButton(button);
    if (row < 0)
        return;
    QRadioButton* previous = soloedButton;
    if (previous)
        previous->setChecked(false);
    // A second click on the soloed button ends the solo. A click on another button moves it there,
    // with the previous one cleared above.
    if (previous == button) {
        soloedButton = nullptr;
        unsoloAll();
        return;
    }
    soloedButton = button;
    button->setChecked(true);
    const int channel = row + 1;
    qDebug() << "Now soloing channel " << channel;
    soloChannels({channel});
}

// Naming every channel as audible makes soloChannels switch each mute off.
void MicSweepWidget::unsoloAll()
{
    qDebug() << "Unsoloing all channels";
    QVector<int> all;
    for (int channel = 1; channel <= n; ++channel)
        all.append(channel);
    soloChannels(all);
}

// Sends a mute for each output that is not in the list and an unmute for each that is. With n = 4
// and the list {2}, channels 1, 3 and 4 are muted and 2 is not. An upload still under way is
// cancelled first, as its mutes would be out of date. A channel without a mute parameter is left
// out.
void MicSweepWidget::soloChannels(const QVector<int>& channels)
{
    releaseSolo();
    DanteDeviceSpecificsYub* yub = governorSpecifics(device);
    if (!yub || !yub->parameterDictionary())
        return;
    ParameterSyncWorker::TargetParameterMap mutes;
    for (int channel = 1; channel <= n; ++channel) {
        int group = 0;
        int id = 0;
        Param definition;
        if (!yub->outputMuteParameter(group, id, definition, channel))
            continue;
        const bool muted = !channels.contains(channel);
        mutes[group][id] = Param(muted, true, false, true);
    }
    soloThread = new QThread;
    soloWorker = new ParameterSyncWorker;
    soloWorker->device = device;
    soloWorker->setParameterSets(mutes);
    soloWorker->downloading = false;
    // started is emitted in the new thread, where the worker lives after the move, so runSync runs
    // there and not on the GUI thread.
    connect(soloThread, &QThread::started, soloWorker, &ParameterSyncWorker::runSync);
    soloWorker->moveToThread(soloThread);
    soloThread->start(QThread::InheritPriority);
    // Asked for at once: runSync is called before the thread enters its event loop, and the loop
    // then returns immediately. The thread therefore ends with the upload, which the wait in the
    // destructor relies on.
    soloThread->quit();
}

} // namespace zok
