/*
 * Offers a column of preset slots to recall, store, rename or clear, one selected at a time. A
 * recall or store runs as workers in the global thread pool; startWorker lists them in running,
 * their queued reports reach progress and finished, and releaseWorkers cancels and deletes them.
 * The four action buttons are worked out afresh in updateButtons from the selection, the running
 * list and the state of Dante, on each click, device notice and timer tick.
 */
#include "service/dialogs/PresetManagerDialog.h"

#include "devices/dante/DanteManager.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "service/PresetInfo.h"
#include "service/PresetWorker.h"
#include "service/dialogs/PresetWidget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

namespace zok {

namespace {

// The text goes in as markup, so a "<" or "&" meant literally has to be escaped by the caller.
QString redText(const QString& text)
{
    return QStringLiteral("<font color='red'>") + text + QStringLiteral("</font>");
}

QString writeFailureText()
{
    return redText(PresetManagerDialog::tr("The preset could not be written to the settings folder."));
}

} // namespace

PresetManagerDialog::PresetManagerDialog(QWidget* parent, Model* model, const QString& projectFileName,
                                         const std::vector<SelfRecognizedArray>& recognisedArrays)
    : QDialog(parent), pool(QThreadPool::globalInstance()), document(model), projectFile(projectFileName)
{
    prepareDialogWindow(this, theme::darkTitleBar);
    if (DanteManager* dante = DanteManager::instance()) {
        const std::vector<DanteManagerListener*> listeners = dante->listeners();
        if (std::find(listeners.begin(), listeners.end(), this) == listeners.end())
            dante->addListener(this);
    }

    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int slot = 1; slot <= slotCount; ++slot) {
        auto* number = new QLabel(QString::number(slot) + QLatin1Char('.'), this);
        number->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        auto* tile = new PresetWidget(this, slot);
        tile->setObjectName(QStringLiteral("preset%1").arg(slot));
        connect(tile, &PresetWidget::clicked, this, &PresetManagerDialog::presetClicked);
        grid->addWidget(number, slot - 1, 0);
        grid->addWidget(tile, slot - 1, 1);
        tiles.append(tile);
    }
    column->addLayout(grid);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Expanding, QSizePolicy::Expanding));
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setTextVisible(false);
    progressBar->hide();
    column->addWidget(progressBar);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    column->addWidget(statusLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    // ActionRole buttons emit only clicked, so they do not close the dialog, while Close arrives
    // as rejected. They start disabled, and updateButtons enables them once a slot is selected.
    const auto addButton = [&](const QString& text, const char* objectName) {
        QPushButton* button = buttons->addButton(text, QDialogButtonBox::ActionRole);
        button->setObjectName(QLatin1String(objectName));
        button->setEnabled(false);
        return button;
    };
    recallButton = addButton(tr("Recall..."), "recallButton");
    storeButton = addButton(tr("Store..."), "storeButton");
    renameButton = addButton(tr("Rename..."), "renameButton");
    clearButton = addButton(tr("Clear..."), "clearButton");
    renameButton->setShortcut(QKeySequence(QStringLiteral("F2")));
    clearButton->setShortcut(QKeySequence(QStringLiteral("Delete")));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::clicked, this, &PresetManagerDialog::buttonClicked);
    column->addWidget(buttons);

    setWindowTitle(tr("Preset Manager"));
    recognised = recognisedArrays;
    // The regular tick picks up changes that come with no notice of their own.
    startTimer(refreshIntervalMs, Qt::CoarseTimer);
}

PresetManagerDialog::~PresetManagerDialog()
{
    // Done before releaseWorkers, which serves events while it waits, so that no device notice
    // reaches a dialog being torn down.
    if (DanteManager* dante = DanteManager::existingInstance())
        dante->removeListener(this);
    releaseWorkers();
}

PresetWidget* PresetManagerDialog::selectedTile() const
{
    for (PresetWidget* tile : tiles)
        if (tile->isSelected())
            return tile;
    return nullptr;
}

// Renaming and clearing need a stored preset but no network, while recall and store need Dante's
// worker running as well. An empty slot selected while online and idle enables only Store. Workers
// in running disable all four, so a second batch cannot be started from here.
void PresetManagerDialog::updateButtons()
{
    for (PresetWidget* tile : tiles)
        tile->triggerAsyncUpdate(0, 0);
    PresetWidget* selected = selectedTile();
    const bool used = selected && selected->info().exists();
    const bool idle = running.isEmpty();
    DanteManager* dante = DanteManager::existingInstance();
    const bool online = dante && dante->isWorkerRunning();
    recallButton->setEnabled(idle && used && online);
    storeButton->setEnabled(idle && selected && online);
    renameButton->setEnabled(idle && used);
    clearButton->setEnabled(idle && used);
}

void PresetManagerDialog::presetClicked()
{
    auto* clicked = qobject_cast<PresetWidget*>(sender());
    // A click on the selected tile deselects it; the loop below clears the others. At most one
    // tile is thus selected, which selectedTile relies on when it returns the first it finds.
    if (clicked)
        clicked->setSelected(!clicked->isSelected());
    for (PresetWidget* tile : tiles)
        if (tile != clicked && tile->isSelected())
            tile->setSelected(false);
    updateButtons();
}

void PresetManagerDialog::buttonClicked(QAbstractButton* button)
{
    PresetWidget* selected = selectedTile();
    if (!selected)
        return;
    // Cleared before the action, so that a message the action itself reports stays visible.
    if (button == recallButton || button == storeButton || button == renameButton || button == clearButton) {
        progressBar->setValue(0);
        statusLabel->setText(QString());
    }
    if (button == recallButton || button == storeButton) {
        const bool started =
            button == recallButton ? selected->recall() : selected->store(document, projectFile);
        // If nothing was started, the label stays visible and can show why.
        if (started) {
            statusLabel->hide();
            progressBar->show();
            updateButtons();
        }
    } else if (button == renameButton) {
        selected->rename();
        updateButtons();
    } else if (button == clearButton) {
        if (showThemedMessageBox(QMessageBox::Question, tr("Clear preset?"),
                                 tr("Are you sure you want to clear this preset?"),
                                 QMessageBox::Yes | QMessageBox::Cancel, this)
            == QMessageBox::Yes)
            selected->clear();
        updateButtons();
    }
}

void PresetManagerDialog::startWorker(PresetWorker* worker)
{
    // Queued, so that the slots run in the dialog's thread from its event loop and not in the pool
    // thread that emits.
    connect(worker, &PresetWorker::finished, this, &PresetManagerDialog::finished, Qt::QueuedConnection);
    connect(worker, &PresetWorker::progress, this, &PresetManagerDialog::progress, Qt::QueuedConnection);
    running.append(worker);
    pool->start(worker);
}

// While workers run, finished will overwrite the label, so the failure is only noted and finished
// appends it to the outcome.
void PresetManagerDialog::reportWriteFailure()
{
    if (running.isEmpty())
        statusLabel->setText(writeFailureText());
    else
        writeFailed = true;
}

// The reported value is ignored in favour of the average over all workers: 0.25 and 0.5 give
// 0.375, which is 37.5 percent and shows as 38 after rounding. A report that comes after the
// workers were released finds the list empty, and the return also avoids dividing by zero.
void PresetManagerDialog::progress(float)
{
    if (running.isEmpty())
        return;
    float sum = 0.0f;
    for (const PresetWorker* worker : running)
        sum += worker->lastProgress;
    progressBar->setValue(int(sum / float(running.size()) * 100.0f + 0.5f));
    progressBar->show();
}

void PresetManagerDialog::finished(bool)
{
    // Called once per worker, but only a call that finds none still running goes on. If two
    // workers end before the first call is served, that call reports for both and the second finds
    // the list empty.
    for (const PresetWorker* worker : running)
        if (worker->running)
            return;
    if (running.isEmpty())
        return;
    // One failed worker is enough to make the whole batch a failure.
    const bool ok = std::all_of(running.begin(), running.end(), [](const PresetWorker* w) { return w->succeeded.load(); });
    // One worker's kind stands for the batch, and back needs the list not to be empty, which was
    // checked above.
    const bool wasStore = running.back()->store;
    progressBar->hide();
    statusLabel->show();
    QString text = ok ? tr("Success")
                      : redText(wasStore ? tr("Error storing preset. Unresponsive module(s).")
                                         : tr("Error recalling preset. Unresponsive module(s)."));
    if (writeFailed)
        text += QStringLiteral("<br>") + writeFailureText();
    writeFailed = false;
    statusLabel->setText(text);
    // Empties running, so the updateButtons after it sees the dialog as idle again.
    releaseWorkers();
    updateButtons();
}

void PresetManagerDialog::releaseWorkers()
{
    // Events served while waiting may bring a late outcome, which finds no workers.
    const QList<PresetWorker*> workers = running;
    running.clear();
    for (PresetWorker* worker : workers) {
        worker->cancel();
        // One the pool has not begun is taken back; one it has is waited for.
        if (!pool->tryTake(worker))
            while (!worker->hasReturned())
                QApplication::processEvents(QEventLoop::AllEvents, 10);
        // Reached only once the pool no longer has the worker, either because it was taken back or
        // because it has returned.
        delete worker;
    }
}

void PresetManagerDialog::timerEvent(QTimerEvent*)
{
    updateButtons();
}

// This and the notices below carry no detail that is needed: updateButtons reads the present state
// anew, so their order and number do not matter.
void PresetManagerDialog::danteStopped()
{
    updateButtons();
}

void PresetManagerDialog::danteStarted()
{
    updateButtons();
}

void PresetManagerDialog::deviceAdded(DanteDevice*)
{
    updateButtons();
}

void PresetManagerDialog::deviceRemoved(DanteDevice*)
{
    updateButtons();
}

void PresetManagerDialog::deviceChanged(DanteDevice*)
{
    updateButtons();
}

} // namespace zok
