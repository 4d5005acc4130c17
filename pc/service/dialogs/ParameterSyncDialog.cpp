/*
 * Lists the devices DanteManager finds for the design's line arrays and runs a worker on its own
 * thread for each transfer, to upload parameters or check them. populate fills the tree and opens
 * the dialog; initSync starts transfers through startDeviceSync, and their reports come back to
 * progressChanged and completeSync. The workers list is the shared state: whoever takes a pair out
 * of it must release it. Device notices refresh the rows through handleAsyncUpdate or, on removal,
 * end the device's transfer.
 */
#include "service/dialogs/ParameterSyncDialog.h"

#include "acoustics/ModelQueries.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/WorkspaceSettings.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "network/ParameterManager.h"
#include "results/SplSamplerOwner.h"
#include "service/ParameterSyncWorker.h"
#include "shell/services/ProgressItemDelegate.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace zok {

namespace {

const QString formPath = QStringLiteral(":/sonoplexisUiFiles/dialogs/parameterSyncDialog/parameterSyncDialog.ui");

constexpr int statusColumn = 2;
constexpr int refreshDelayMs = 200;
constexpr int cancelPollMs = 100;
constexpr int normalWeight = 50;
constexpr int boldWeight = 75;

// Matched against the int that syncState returns, so the numbers have to agree with it. Another
// number gives an empty text in stateText.
enum SyncState { Synchronized = 0, Unsynchronized = 1, Busy = 2 };

// Ties one bit of a difference mask to the name shown for it. The order within a table is the
// order in the row's text.
struct CategoryName
{
    int bit;
    const char* name;
};

const CategoryName governorCategories[] = {
    {DanteDeviceSpecificsYub::InputDiffers, "Input"},
    {DanteDeviceSpecificsYub::EqDiffers, "EQ"},
    {DanteDeviceSpecificsYub::VelmaricDiffers, "Velmaric"},
    {DanteDeviceSpecificsYub::SubscriptionBroken, "Dante Network"},
    {DanteDeviceSpecificsYub::DspCrcDiffers, "DSP"},
};

const CategoryName kestorCategories[] = {
    {DanteDeviceSpecificsKestor::InputDiffers, "Input"},
    {DanteDeviceSpecificsKestor::EqDiffers, "EQ"},
    {DanteDeviceSpecificsKestor::OtherDiffers, "Other"},
    {DanteDeviceSpecificsKestor::DanteNetworkDiffers, "Dante Network"},
};

// Looks at categories only when the state is Unsynchronized. With the input and EQ bits set the
// text is "Unsynchronized: Input, EQ"; with no listed bit set it is just "Unsynchronized".
template <size_t N>
QString stateText(int state, int categories, const CategoryName (&names)[N])
{
    switch (state) {
    case Synchronized:
        return ParameterSyncDialog::tr("Synchronized");
    case Unsynchronized: {
        QString text = ParameterSyncDialog::tr("Unsynchronized");
        QStringList differing;
        for (const CategoryName& category : names)
            if (categories & category.bit)
                differing << ParameterSyncDialog::tr(category.name);
        if (!differing.isEmpty())
            text += QStringLiteral(": ") + differing.join(QStringLiteral(", "));
        return text;
    }
    case Busy:
        return ParameterSyncDialog::tr("Busy");
    default:
        return QString();
    }
}

// rfind from position 0 tests the start only: "net1" passes, "magnet" does not.
bool isNetworkInput(const std::string& inputType)
{
    return inputType.rfind("net", 0) == 0 || inputType == "dante" || inputType == "auto";
}

// Which rows failed is remembered only in their text. Retry and handleAsyncUpdate go by this
// prefix, so the failure text from completeSync has to begin with it.
bool startsWithError(const QTreeWidgetItem* row)
{
    return row->text(statusColumn).startsWith(QStringLiteral("Error"));
}

} // namespace

// Where the form lacks the dialog, the tree or the button box, one is created here, so tree and
// buttonBox are not null afterwards. Retry stays disabled until an upload fails.
ParameterSyncDialog::ParameterSyncDialog(QWidget* parentWidget, Model* model)
    : QThread(parentWidget), parentWidget(parentWidget), model(model), dante(DanteManager::instance())
{
    dialogWidget = qobject_cast<QDialog*>(loadForm(formPath, parentWidget));
    if (!dialogWidget)
        dialogWidget = new QDialog(parentWidget);
    prepareDialogWindow(dialogWidget, theme::darkTitleBar);
    tree = dialogWidget->findChild<QTreeWidget*>(QStringLiteral("treeDevices"));
    if (!tree)
        tree = new QTreeWidget(dialogWidget);
    buttonBox = dialogWidget->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!buttonBox)
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Retry, dialogWidget);
    if (QPushButton* retry = standardButton(QDialogButtonBox::Retry))
        retry->setEnabled(false);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &ParameterSyncDialog::buttonClicked);
    tree->setItemDelegateForColumn(statusColumn, new ProgressItemDelegate(tree));
    tree->setSortingEnabled(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
}

// Listening ends first so that no device calls into an object being destroyed, and the workers are
// waited for because their threads hold device pointers. If the dialog already went with its
// parent, the QPointer is null and the delete does nothing.
ParameterSyncDialog::~ParameterSyncDialog()
{
    stopListening();
    cancelWorkers();
    delete dialogWidget;
}

QPushButton* ParameterSyncDialog::standardButton(int which) const
{
    return buttonBox ? buttonBox->button(QDialogButtonBox::StandardButton(which)) : nullptr;
}

void ParameterSyncDialog::stopListening()
{
    for (DanteDevice* device : watched)
        device->removeListener(this);
    watched.clear();
}

// In the at-once mode the upload starts before the dialog opens, and the dialog stays closed if
// initSync returns false. In the other mode nothing is sent until Upload or Check Status Details
// is pressed. exec blocks, so allSucceeded is read after the dialog has closed.
bool ParameterSyncDialog::populate()
{
    allSucceeded = false;
    fillTree();
    if (uploadAtOnce) {
        if (initSync(false))
            dialogWidget->exec();
        return allSucceeded;
    }
    // From here on standardButton returns null for Retry, which is why its users check for null.
    delete standardButton(QDialogButtonBox::Retry);
    uploadButton = buttonBox->addButton(tr("Upload"), QDialogButtonBox::NoRole);
    checkButton = buttonBox->addButton(tr("Check Status Details"), QDialogButtonBox::NoRole);
    dialogWidget->exec();
    return allSucceeded;
}

void ParameterSyncDialog::fillTree()
{
    stopListening();
    tree->clear();
    std::vector<LineArray*> arrays;
    auto* owner = dynamic_cast<SplSamplerOwner*>(parentWidget);
    SplCalcThread* splModel = owner ? owner->currentSplModel() : nullptr;
    // The arrays of the current SPL model come first; without such a model, or with one that holds
    // no arrays, the design's own arrays are listed.
    if (splModel && !splModel->arrays().empty()) {
        std::vector<AbstractLineArray*> listed;
        splModel->lineArraysAndGroups(listed);
        for (AbstractLineArray* entry : listed)
            if (auto* array = dynamic_cast<LineArray*>(entry))
                arrays.push_back(array);
        dialogWidget->setWindowTitle(QStringLiteral("%1 - SPL Model \"%2\"")
                                         .arg(dialogWidget->windowTitle(), splModel->name()));
    } else if (model) {
        arrays = findLineArrays(model);
    }
    if (!dante)
        return;
    // Rows go in before sorting would move them.
    tree->setSortingEnabled(false);
    for (LineArray* array : arrays) {
        QTreeWidgetItem* arrayRow = nullptr;
        // Items without a binding or without a device known to the manager get no row. The array's
        // row is made along with its first device, so an array with none does not appear.
        for (LineArrayItem* item : array->items()) {
            NetworkDanteDevice* binding = item->networkDevice();
            DanteDevice* device = binding ? dante->findDeviceById(QString::fromLatin1(binding->id().c_str())) : nullptr;
            if (!device)
                continue;
            if (!arrayRow) {
                arrayRow = new QTreeWidgetItem(tree, {QString::fromStdString(array->name())});
                arrayRow->setExpanded(true);
            }
            auto* row = new QTreeWidgetItem(arrayRow, deviceColumns(device));
            row->setData(0, DeviceRole, QVariant::fromValue<void*>(device));
            row->setData(0, BindingRole, QVariant::fromValue<void*>(binding));
            // Several items may be bound to one device. It is listened to once, to match the
            // single removeListener in stopListening.
            if (std::find(watched.begin(), watched.end(), device) == watched.end()) {
                device->addListener(this);
                watched.push_back(device);
            }
        }
    }
    tree->setSortingEnabled(true);
}

QStringList ParameterSyncDialog::deviceColumns(DanteDevice* device)
{
    DanteDeviceSpecifics* specifics = device->specifics();
    return {device->name(), specifics ? specifics->productName() : QString(), statusText(device)};
}

// A Busy sync state arms handleAsyncUpdate, which comes back here through deviceColumns, so the
// device is looked at about every 200 ms until the state changes. A device whose specifics are
// neither of the two kinds also reads "Busy", but arms nothing.
QString ParameterSyncDialog::statusText(DanteDevice* device)
{
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    auto* governor = dynamic_cast<DanteDeviceSpecificsYub*>(specifics);
    auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(specifics);
    if (!governor && !kestor)
        return tr("Busy");
    // Tested before the sync state, so a silent device reads "Unresponsive" whatever that state
    // is. A count of 1 is still tolerated.
    if (specifics->governorSilentCount() > 1)
        return tr("Unresponsive");
    const int state = specifics->syncState({});
    if (state == Busy)
        triggerAsyncUpdate(0, refreshDelayMs);
    if (governor)
        return syncStateText(state, state == Unsynchronized ? governor->syncDetails(isInternalMode()) : 0, false);
    return syncStateText(state, state == Unsynchronized ? kestor->syncDifferences() : 0, true);
}

QString ParameterSyncDialog::syncStateText(int state, int categories, bool kestorLine)
{
    return kestorLine ? stateText(state, categories, kestorCategories)
                      : stateText(state, categories, governorCategories);
}

ParameterSyncWorker* ParameterSyncDialog::workerFor(const DanteDevice* device) const
{
    for (const WorkerPair& pair : workers)
        if (pair.second->device == device)
            return pair.second;
    return nullptr;
}

// Works out the design's values for a device and also hands them to its specifics through
// applyDesignParameters, so a call does more than return a map. Without a binding or a supported
// device it returns an empty map and touches nothing.
ParameterSyncDialog::TargetParameterMap ParameterSyncDialog::targetParameters(NetworkDanteDevice* binding,
                                                                              DanteDevice* device)
{
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    auto* parameters = dynamic_cast<ZOKDeviceParameterInterface*>(specifics);
    const bool governor = dynamic_cast<DanteDeviceSpecificsYub*>(specifics) != nullptr;
    const bool kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(specifics) != nullptr;
    if (!binding || !parameters || (!governor && !kestor))
        return {};
    const bool mixed = governor && ParameterManager::checkArrayHardwareVersions(findParentLineArrayGroup(binding),
                                                                                 nullptr);
    TargetParameterMap first;
    TargetParameterMap second;
    TargetParameterMap third;
    QString text;
    int number = -1;
    ParameterManager::buildDeviceTargets(binding, device, mixed, first, second, third, text, number);
    parameters->applyDesignParameters(mixed, first, second, third, text, number);
    // Merged entry by entry with later maps winning: a key found in the same group of first and
    // third ends with third's value, while entries found only in first are kept.
    TargetParameterMap all = first;
    for (const TargetParameterMap* part : {&second, &third})
        for (auto group = part->cbegin(); group != part->cend(); ++group)
            for (auto entry = group->cbegin(); entry != group->cend(); ++entry)
                all[group.key()][entry.key()] = entry.value();
    return all;
}

// Returns a list of pointers instead of letting callers walk the tree, because with sorting on a
// changed text can move a row in the middle of a walk. The list must not be used after rows have
// been deleted.
std::vector<QTreeWidgetItem*> ParameterSyncDialog::allRows() const
{
    std::vector<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        rows.push_back(*it);
    return rows;
}

// Null for an array's row, which carries no data in this role; callers tell the two kinds of row
// apart by it.
DanteDevice* ParameterSyncDialog::deviceOf(const QTreeWidgetItem* row)
{
    return static_cast<DanteDevice*>(row->data(0, DeviceRole).value<void*>());
}

NetworkDanteDevice* ParameterSyncDialog::bindingOf(const QTreeWidgetItem* row)
{
    return static_cast<NetworkDanteDevice*>(row->data(0, BindingRole).value<void*>());
}

QTreeWidgetItem* ParameterSyncDialog::rowOf(const DanteDevice* device) const
{
    for (QTreeWidgetItem* row : allRows())
        if (device && deviceOf(row) == device)
            return row;
    return nullptr;
}

std::vector<ParameterSyncDialog::WorkerPair>::iterator ParameterSyncDialog::workerOf(const QObject* worker)
{
    // Compared by address only: a report may arrive after its worker went.
    return std::find_if(workers.begin(), workers.end(),
                        [worker](const WorkerPair& pair) { return worker && pair.second == worker; });
}

// Returns false only when the offline warning is not accepted. The result is true even if no row
// needed a transfer.
bool ParameterSyncDialog::initSync(bool download)
{
    const std::vector<QTreeWidgetItem*> rows = allRows();
    for (QTreeWidgetItem* row : rows) {
        // Finds the first network input whose chosen source is offline. One warning stands for all
        // rows, hence the break, and it comes before the first worker so that declining leaves
        // nothing running.
        const NetworkDanteDevice* binding = bindingOf(row);
        if (!binding || !isNetworkInput(binding->inputType()) || binding->danteSourceId().empty()
            || binding->danteChannelId() == -1)
            continue;
        if (dante && dante->findDeviceById(binding->danteSourceId()))
            continue;
        // An upload at once gets here before the dialog is shown, so the box then belongs to the
        // parent widget.
        QWidget* parent = dialogWidget->isVisible() ? static_cast<QWidget*>(dialogWidget) : parentWidget;
        if (showThemedMessageBox(QMessageBox::Warning, tr("Input Source(s) Offline"),
                                 tr("One or more Dante input sources is offline. Would you like to proceed?"),
                                 QMessageBox::Ok, parent)
            != QMessageBox::Ok)
            return false;
        break;
    }
    bool started = false;
    for (QTreeWidgetItem* row : rows) {
        if (!deviceOf(row) || !startDeviceSync(row, download))
            continue;
        started = true;
        QFont font = row->font(statusColumn);
        font.setWeight(normalWeight);
        row->setFont(statusColumn, font);
        row->setForeground(statusColumn, QApplication::palette().color(QPalette::Text));
        row->setText(statusColumn, download ? tr("Checking Status Details") : tr("Uploading"));
    }
    // The buttons are disabled only if a worker started, because it is the end of the last worker
    // that enables them again. A check can be stopped with its own button; during an upload that
    // button is disabled too.
    if (started) {
        if (QPushButton* close = standardButton(QDialogButtonBox::Close))
            close->setEnabled(false);
        if (uploadButton)
            uploadButton->setEnabled(false);
        if (checkButton) {
            if (download)
                checkButton->setText(tr("Cancel Check"));
            else
                checkButton->setEnabled(false);
        }
    }
    return true;
}

// Starts one transfer and adds its pair to workers. A governor device that already reads
// Synchronized is not checked again, while a Kestor device is checked in any state; uploads are
// not filtered by state.
bool ParameterSyncDialog::startDeviceSync(QTreeWidgetItem* row, bool download)
{
    DanteDevice* device = deviceOf(row);
    NetworkDanteDevice* binding = bindingOf(row);
    if (!device || !binding)
        return false;
    auto* governor = dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics());
    if (download && governor && device->specifics()->syncState({}) == Synchronized)
        return false;

    auto* worker = new ParameterSyncWorker;
    worker->device = device;
    worker->downloading = download;
    worker->routeInput = true;
    worker->resendOnMismatch = !download;
    worker->refreshCrc = true;
    worker->sourceDeviceName = QString::fromStdString(binding->danteSourceName());
    worker->sourceChannelName = QString::fromStdString(binding->danteChannelName());
    worker->sourceIsMulticast = binding->danteSourceIsMulticast();
    // The names stored in the design are the fallback. If the source is online, its present name
    // and that of the channel with the bound id replace them, so renaming on the network does not
    // break the route.
    if (const DanteDevice* source = dante ? dante->findDeviceById(binding->danteSourceId()) : nullptr) {
        worker->sourceDeviceName = source->name();
        for (const DanteTxChannel* channel : source->txChannels())
            if (int(channel->id) == binding->danteChannelId()) {
                worker->sourceChannelName = channel->displayName();
                break;
            }
    }
    // Must come before the start: from then on the other thread uses the worker's settings without
    // a lock.
    worker->setParameterSets(targetParameters(binding, device));

    auto* thread = new QThread;
    workers.emplace_back(thread, worker);
    connect(thread, &QThread::started, worker, &ParameterSyncWorker::runSync);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // The worker emits on its own thread while this object lives in the thread that created it, so
    // both slots are queued there and may touch the widgets and the workers list.
    connect(worker, &ParameterSyncWorker::syncFinished, this, &ParameterSyncDialog::completeSync);
    connect(worker, &ParameterSyncWorker::progress, this, &ParameterSyncDialog::progressChanged);
    worker->moveToThread(thread);
    thread->start(QThread::InheritPriority);
    // runSync is called straight from the started signal, before the thread's event loop begins.
    // The quit therefore does not cut it short; it makes the loop end as soon as runSync has
    // returned.
    thread->quit();
    return true;
}

// Blocks the calling thread and looks every 100 ms. The pair must be out of workers before the
// call, so that a late report does not find a deleted worker. The thread object is deleted by the
// event loop of its owner thread, so it may be gone already, which the QPointer shows.
void ParameterSyncDialog::release(const WorkerPair& pair)
{
    while (pair.second->running)
        QThread::msleep(cancelPollMs);
    // The thread still touches the worker while it leaves the job's slot.
    if (pair.first)
        pair.first->wait();
    delete pair.second;
}

void ParameterSyncDialog::showResult(QTreeWidgetItem* row, const QString& text, bool failed)
{
    QFont font = row->font(statusColumn);
    font.setWeight(failed ? boldWeight : normalWeight);
    row->setFont(statusColumn, font);
    row->setForeground(statusColumn, failed ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
    row->setText(statusColumn, text);
}

void ParameterSyncDialog::completeSync(int result)
{
    const auto found = workerOf(sender());
    if (found == workers.end())
        return;
    // Copied because the erase invalidates the iterator; the pair is still needed for the row and
    // for release, which deletes the worker and so comes after the last use of it.
    const WorkerPair pair = *found;
    workers.erase(found);
    if (result != 0 && uploadAtOnce) {
        if (QPushButton* retry = standardButton(QDialogButtonBox::Retry))
            retry->setEnabled(true);
        hadErrors = true;
    }
    if (QTreeWidgetItem* row = rowOf(pair.second->device)) {
        QString text = statusText(pair.second->device);
        if (result != 0) {
            const bool governor = dynamic_cast<DanteDeviceSpecificsYub*>(pair.second->device->specifics());
            text = governor ? tr("Error: %1").arg(DanteDeviceSpecificsYub::syncResultText(result)) : tr("Error");
        }
        showResult(row, text, result != 0);
    }
    release(pair);
    // Only the transfer that empties the list settles the result and gives the buttons back.
    if (workers.empty()) {
        allSucceeded = !hadErrors;
        restoreButtons();
    }
}

void ParameterSyncDialog::restoreButtons()
{
    if (QPushButton* close = standardButton(QDialogButtonBox::Close))
        close->setEnabled(true);
    if (uploadButton)
        uploadButton->setEnabled(true);
    if (checkButton) {
        checkButton->setText(tr("Check Status Details"));
        checkButton->setEnabled(true);
    }
}

// The value is a fraction, not a percentage: 0.5 becomes the text "50", cut to a whole number, for
// the column's delegate to draw.
void ParameterSyncDialog::progressChanged(float percent)
{
    const auto found = workerOf(sender());
    if (found == workers.end())
        return;
    if (QTreeWidgetItem* row = rowOf(found->second->device))
        row->setText(statusColumn, QString::number(int(percent * 100.0f)));
}

void ParameterSyncDialog::buttonClicked(QAbstractButton* button)
{
    if (button == standardButton(QDialogButtonBox::Retry)) {
        bool started = false;
        for (QTreeWidgetItem* row : allRows()) {
            if (!startsWithError(row))
                continue;
            row->setText(statusColumn, QString());
            // The call stands before the || so that it runs for each failed row; the other way
            // round, the first success would skip the rest.
            started = startDeviceSync(row, false) || started;
        }
        button->setEnabled(false);
        // The failed rows are being sent again, so the new round alone decides the outcome.
        hadErrors = false;
        if (QPushButton* close = standardButton(QDialogButtonBox::Close); close && started)
            close->setEnabled(false);
    } else if (button == standardButton(QDialogButtonBox::Close)) {
        dialogWidget->accept();
    } else if (button && button == uploadButton) {
        initSync(false);
    } else if (button && button == checkButton) {
        // The label tells the button's two uses apart. Cancelled workers get no completeSync, so
        // the rows and buttons are brought back here.
        if (checkButton->text() == tr("Cancel Check")) {
            cancelWorkers();
            triggerAsyncUpdate(0, 0);
            restoreButtons();
        } else {
            initSync(true);
        }
    }
}

// A notice may come from a node below a device and then counts for that device. Only the removal
// of the device itself ends its transfer; removing a node below it changes nothing here.
void ParameterSyncDialog::nodeChanged(const node::BaseNode::Notice& notice)
{
    DanteDevice* device = dynamic_cast<DanteDevice*>(notice.source);
    if (!device)
        device = findParentDanteDevice(notice.source);
    if (!device)
        return;
    if (notice.kind == node::BaseNode::Notice::Removed && notice.source == device) {
        const auto found = std::find_if(workers.begin(), workers.end(),
                                        [device](const WorkerPair& pair) { return pair.second->device == device; });
        if (found != workers.end()) {
            const WorkerPair pair = *found;
            workers.erase(found);
            // The worker holds a plain pointer to the device, so it is stopped and waited for
            // before this notice returns.
            pair.second->cancel();
            release(pair);
        }
        // One device can have several rows and rowOf finds only the first, hence the loop.
        while (QTreeWidgetItem* row = rowOf(device))
            delete row;
        watched.erase(std::remove(watched.begin(), watched.end(), device), watched.end());
        if (workers.empty())
            restoreButtons();
    } else if (notice.kind == node::BaseNode::Notice::Changed) {
        triggerAsyncUpdate(0, refreshDelayMs);
    }
}

void ParameterSyncDialog::handleAsyncUpdate()
{
    for (QTreeWidgetItem* row : allRows()) {
        DanteDevice* device = deviceOf(row);
        if (!device)
            continue;
        const QStringList columns = deviceColumns(device);
        row->setText(0, columns.value(0));
        row->setText(1, columns.value(1));
        const bool transferring = std::any_of(workers.begin(), workers.end(),
                                              [device](const WorkerPair& pair) { return pair.second->device == device; });
        // Names are refreshed in any case, but the status is left alone while it shows an error,
        // which would otherwise be lost, or a running transfer's progress.
        if (!startsWithError(row) && !transferring)
            row->setText(statusColumn, columns.value(2));
    }
}

void ParameterSyncDialog::cancelWorkers()
{
    // All workers are told to stop before the first is waited for, so they wind down side by side:
    // three that need 300 ms each take about 300 ms together, not 900.
    for (const WorkerPair& pair : workers)
        pair.second->cancel();
    const std::vector<WorkerPair> cancelled = std::move(workers);
    workers.clear();
    for (const WorkerPair& pair : cancelled)
        release(pair);
}

} // namespace zok
