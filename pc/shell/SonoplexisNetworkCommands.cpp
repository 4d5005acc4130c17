/*
 * Carries out the main window's network commands: starting and stopping the device layers,
 * querying diagnostics, uploading array parameters, exporting KVQ data, opening the preset manager
 * and toggling warnings. Commands that act on arrays take them from the current calculation thread
 * when it has some, otherwise from the document. The upload then tallies which array modules have
 * a reachable Dante device and decides from that tally whether to go on. Most commands check their
 * preconditions first and return early, often after a message box. The last diagnostic report is
 * kept in the window, so that the copy button's slot can read it later.
 */
#include "shell/Sonoplexis.h"

#include "acoustics/ModelQueries.h"
#include "acoustics/calc/SplCalcThread.h"
#include "core/SelectionManager.h"
#include "core/TextFunctions.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DiagnosticQueryThread.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixManager.h"
#include "devices/tarix/WEXADiscoveryService.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/NetworkDanteDevice.h"
#include "model/ParentWalks.h"
#include "network/KVQExportDebugDialog.h"
#include "network/NetworkLogWindow.h"
#include "network/NetworkScene.h"
#include "network/NetworkStatusItem.h"
#include "network/NetworkView.h"
#include "network/OnlineDevicesListManager.h"
#include "network/ParameterManager.h"
#include "network/SelfRecognizedArray.h"
#include "service/dialogs/ParameterSyncDialog.h"
#include "service/dialogs/PresetManagerDialog.h"
#include "shell/NetworkIndicators.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGraphicsItem>
#include <QFontDatabase>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <algorithm>

namespace {

// Pause between two rounds of the diagnostics wait loop: long enough to stop it from spinning a
// core, short enough for the Abort button to respond.
constexpr int diagnosticsPollMs = 1;
constexpr int diagnosticsWidth = 800;
constexpr int diagnosticsHeight = 600;

// The arrays of the current SPL model, groups and columns, or of the whole document.
void arraysAndGroups(const zok::SplCalcThread* thread, const zok::Model& document,
                     std::vector<zok::LineArrayGroup*>& groups, std::vector<zok::LineArray*>& arrays)
{
    // Callers pass empty vectors: this fallback replaces their contents, while the path below
    // appends to them. A thread that exists but lists no arrays is treated like no thread.
    if (!thread || thread->arrays().empty()) {
        groups = zok::findLineArrayGroups(&document);
        arrays = zok::findLineArrays(&document);
        return;
    }
    std::vector<zok::AbstractLineArray*> listed;
    thread->lineArraysAndGroups(listed);
    for (zok::AbstractLineArray* entry : listed) {
        // The thread returns groups and columns mixed in one list, so the dynamic type sorts them.
        // An entry that is neither is dropped.
        if (auto* group = dynamic_cast<zok::LineArrayGroup*>(entry))
            groups.push_back(group);
        else if (auto* array = dynamic_cast<zok::LineArray*>(entry))
            arrays.push_back(array);
    }
}

// Every module of the arrays that carries a speaker is left out of the prediction.
bool allModulesExcluded(const std::vector<zok::LineArray*>& arrays)
{
    // Separates "all excluded" from "nothing to exclude". Two speaker modules, both excluded, give
    // true; one included module gives false at once; arrays without any speaker module also give
    // false.
    bool anyModule = false;
    for (const zok::LineArray* array : arrays)
        for (const zok::LineArrayItem* item : array->items()) {
            if (!item->speaker())
                continue;
            if (!item->excluded)
                return false;
            anyModule = true;
        }
    return anyModule;
}

} // namespace

// Groups are looked up as well, because the helper fills both lists, but they are discarded here.
// The result is empty when there is no model.
std::vector<zok::LineArray*> Sonoplexis::calculatedArrays() const
{
    if (!currentModel())
        return {};
    std::vector<zok::LineArrayGroup*> groups;
    std::vector<zok::LineArray*> arrays;
    arraysAndGroups(designSession->splManager().currentCalcThread(), *currentModel(), groups, arrays);
    return arrays;
}

// Adds to the tally without resetting it, so one count can run over several arrays. The caller
// sets count.dante beforehand; if it is null, every bound module counts as offline. Modules
// without a binding count as neither.
void Sonoplexis::countArrayDevices(const zok::AbstractLineArray* array, ArrayDeviceCount& count) const
{
    if (!array)
        return;
    for (zok::LineArrayItem* item : array->getItems()) {
        zok::NetworkDanteDevice* binding = item->networkDevice();
        if (!binding)
            continue;
        const QString name = QString::fromStdString(binding->name());
        if (!name.isEmpty() && count.dante && count.dante->getDevice(name)) {
            ++count.online;
        } else {
            // The list and the counter grow together; uploadArrayParameters() goes through the
            // list to see whether the modules concerned are excluded.
            count.offlineBindings.push_back(binding);
            ++count.offline;
        }
    }
}

void Sonoplexis::networkConnect()
{
    // Dante first: its listeners hear the layer start, and with "debugDeviceList" on
    // in internal mode the manager builds its simulated devices.
    if (zok::DanteManager* dante = zok::DanteManager::instance())
        dante->connectNetwork();
    // The returned object is not needed here, nor is the Kestor one below; the calls are made for
    // their own effect.
    zok::OnlineDeviceManager::instance();
    zok::TarixManager* tarix = zok::TarixManager::instance();
    zok::WEXADiscoveryService::instance()->startDiscovery();
    tarix->networkStarted();
    zok::KestorConnectionManager::instance();
    zok::QuembraManager* quembra = zok::QuembraManager::instance();
    quembra->discovery().startDiscovery();
    quembra->networkStarted();
    zok::HaverstrandDeviceManager::instance()->networkConnect();
}

void Sonoplexis::networkDisconnect()
{
    zok::KestorConnectionManager::instance()->disconnectAll();
    // Waits up to 10000 ms for the worker, then tells the listeners it stopped.
    if (zok::DanteManager* dante = zok::DanteManager::instance())
        dante->disconnectNetwork();
    // Asking for an existing instance means that a disconnect leaves a manager alone if it was
    // never brought up. The same holds for the two managers below.
    if (zok::TarixManager* tarix = zok::TarixManager::existingInstance()) {
        tarix->shutdown();
        tarix->resetFirmwareCheck();
    }
    if (zok::QuembraManager* quembra = zok::QuembraManager::existingInstance())
        quembra->networkDisconnect();
    if (zok::HaverstrandDeviceManager* haverstrand = zok::HaverstrandDeviceManager::existingInstance())
        haverstrand->networkDisconnect();
}

// The query runs in a worker thread while this function polls it and keeps the window alive, then
// shows the report in a modal dialog. The command therefore does not return until the report is
// closed or the query aborted.
void Sonoplexis::networkDiagnostics()
{
    zok::DanteManager* dante = zok::DanteManager::instance();
    if (!dante)
        return;
    QProgressDialog progress(tr("Querying Network Diagnostic Information..."), tr("Abort Query"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    // Qt would otherwise hold the progress dialog back for its default delay.
    progress.setMinimumDuration(0);

    // Stays empty unless exactly one object is selected and it leads to a device, either directly
    // or through a module's binding. With two devices selected, for instance, no filter is set.
    QString filter;
    const std::vector<zok::node::BaseNode*> selected = zok::SelectionManager::instance()->selection();
    if (selected.size() == 1) {
        if (auto* device = dynamic_cast<zok::DanteDevice*>(selected.front())) {
            filter = device->name();
        } else if (auto* item = dynamic_cast<zok::LineArrayItem*>(selected.front())) {
            // The binding only holds a name, so the manager has to resolve it. A name that it does
            // not know leaves the filter empty.
            if (const zok::NetworkDanteDevice* binding = item->networkDevice(); binding && binding->hasDevice())
                if (const zok::DanteDevice* device = dante->getDevice(QString::fromStdString(binding->name())))
                    filter = device->name();
        }
    }

    zok::DanteManager::DiagnosticQueryThread query(dante, filter);
    query.start(QThread::InheritPriority);
    bool cancelled = false;
    while (!query.isFinished()) {
        // The worker reports a fraction, read atomically. The cast truncates: 0.5 gives 50 and
        // 0.999 gives 99.
        progress.setValue(int(query.progress.load() * 100.0f));
        if (progress.wasCanceled() && !cancelled) {
            // An abort only sets a flag; the loop goes on until the worker has ended. The query
            // object lives on this stack, and destroying a QThread that is still running is fatal.
            query.cancelled = 1;
            cancelled = true;
        }
        // This loop blocks the normal event loop, so pending events are handled here to repaint
        // the window and deliver the click on Abort.
        QApplication::processEvents();
        QThread::msleep(diagnosticsPollMs);
    }
    query.wait();
    // Read only after wait(), when the worker can no longer be writing to it.
    const QString report = query.report;
    progress.setValue(100);
    if (cancelled)
        return;

    // An aborted query returns before this point, so the previous report is retained.
    lastDiagnosticReport = report;
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Network Diagnostic Information"));
    dialog.resize(diagnosticsWidth, diagnosticsHeight);
    auto* layout = new QGridLayout(&dialog);
    // Device names and versions come from the network: shown as plain text.
    auto* text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    // The report is laid out in columns and rules of characters: a fixed font, and
    // lines that scroll rather than wrap, keep them straight.
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(report);
    layout->addWidget(text, 0, 0, 1, 3);
    auto* copy = new QPushButton(tr("Copy to Clipboard"), &dialog);
    auto* close = new QPushButton(tr("Close"), &dialog);
    layout->addWidget(copy, 1, 1);
    layout->addWidget(close, 1, 2);
    // Column 0 takes all spare width and holds no button, which pushes the two buttons to the
    // right edge while the text spans all three columns.
    layout->setColumnStretch(0, 1);
    connect(copy, &QPushButton::clicked, this, &Sonoplexis::networkDiagnosticsCopyToClipboard);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
}

void Sonoplexis::networkDiagnosticsCopyToClipboard()
{
    QApplication::clipboard()->setText(lastDiagnosticReport);
}

// Works through a series of checks, from a calculated model to reachable devices, and opens the
// synchronization dialog only when none of them stops it. The advice about V1 modes is shown
// without ending the command.
void Sonoplexis::uploadArrayParameters()
{
    if (!currentModel())
        return;
    zok::SplCalcThread* thread = designSession->splManager().currentCalcThread();
    std::vector<zok::LineArrayGroup*> groups;
    std::vector<zok::LineArray*> arrays;
    arraysAndGroups(thread, *currentModel(), groups, arrays);

    // The enabled state of the menu action serves as the sign that the model has been calculated,
    // which matters when the command is reached by another route.
    if (QAction* action = formAction("actionUploadArrayParameters"); action && !action->isEnabled()) {
        showThemedMessageBox(QMessageBox::Warning, tr("The acoustic model has not been calculated."),
                       allModulesExcluded(arrays)
                           ? tr("The acoustic model can not be calculated because all modules are currently "
                                "excluded. Select Refresh Network to re-enable them.")
                           : tr("Parameter synchronization details can not be determined until the acoustic "
                                "model has been calculated."), QMessageBox::Ok, this);
        return;
    }

    // A triggering action can carry false in its data to open the dialog without uploading at
    // once. A direct call, or an action without data, means upload.
    bool upload = true;
    if (auto* trigger = qobject_cast<QAction*>(sender()); trigger && trigger->data().isValid())
        upload = trigger->data().toBool();

    zok::DanteManager* dante = zok::DanteManager::instance();
    ArrayDeviceCount count;
    count.dante = dante;
    bool v1WithV2 = false;
    bool v2WithV1 = false;
    // The flags accumulate, so one group with a mismatch is enough, and different groups can raise
    // both. The code is reset for each group so that no result carries over.
    for (const zok::LineArrayGroup* group : groups) {
        int code = zok::ParameterManager::NoMirt;
        zok::ParameterManager::checkArrayHardwareVersions(group, &code);
        v1WithV2 = v1WithV2 || code == zok::ParameterManager::MirtV2Modes || code == zok::ParameterManager::MixedV2Modes;
        v2WithV1 = v2WithV1 || code == zok::ParameterManager::Mirt2NonV2Modes;
        countArrayDevices(group, count);
    }
    // A module inside a group is counted twice; only whether a count is zero matters.
    for (const zok::LineArray* array : arrays)
        countArrayDevices(array, count);

    // The advice is skipped when v1WithV2 is set too, since that case ends the command below with
    // its own message.
    const bool danteRunning = dante && dante->isWorkerRunning();
    if (danteRunning && v2WithV1 && !v1WithV2)
        showThemedMessageBox(QMessageBox::Warning, tr("Operating mode warning"),
                       tr("One or more Mirt V2 arrays is using a V1 operating mode. For more accurate acoustic "
                          "prediction, switch to an Mirt V2 operating mode."), QMessageBox::Ok, this);
    if (!danteRunning) {
        showThemedMessageBox(QMessageBox::Warning, tr("Network Offline"),
                       tr("This option is not available offline, select 'Network -> Connect'."), QMessageBox::Ok, this);
        return;
    }
    if (v1WithV2) {
        showThemedMessageBox(QMessageBox::Warning, tr("Operating mode not supported for this configuration"),
                       tr("One or more Mirt V1 arrays is using a V2 operating mode. This operating mode is not "
                          "supported when using Mirt V1 modules."), QMessageBox::Ok, this);
        return;
    }
    // Online 0 and offline 3 stops here; online 2 and offline 1 goes to the next check; 0 and 0,
    // with no bindings at all, passes both and reaches the dialog.
    if (count.online == 0 && count.offline > 0) {
        showThemedMessageBox(QMessageBox::Warning, tr("Speakers are offline"),
                       tr("Please make sure loudspeakers are connected to the network and assigned."), QMessageBox::Ok, this);
        return;
    }
    if (count.online > 0 && count.offline > 0) {
        // Looks for an offline binding whose module is not excluded. If every offline module is
        // excluded, no warning appears. A binding without a parent module counts as included, so
        // it does cause the warning.
        const auto included = std::find_if(
            count.offlineBindings.begin(), count.offlineBindings.end(), [](const zok::NetworkDanteDevice* binding) {
                const zok::LineArrayItem* item = zok::findParentLineArrayItem(binding);
                return !item || !item->excluded;
            });
        if (included != count.offlineBindings.end()
            && showThemedMessageBox(QMessageBox::Warning, tr("One or more modules are offline"),
                              tr("One or more modules are offline or unassigned. Parameters will not be uploaded "
                                 "to these modules."), QMessageBox::Ok, this)
                   != QMessageBox::Ok)
            return;
    }
    // The upload mode is set before populate(), and the dialog is local, so it lasts only until
    // that call returns.
    zok::ParameterSyncDialog sync(this, currentModel());
    sync.setUploadAtOnce(upload);
    sync.populate();
}

void Sonoplexis::networkExportKVQDiagnostics()
{
    if (!currentModel())
        return;
    zok::OnlineDeviceManager::instance();
    zok::TarixManager::instance();
    if (!zok::WEXADiscoveryService::instance()->isRunning()) {
        showThemedMessageBox(QMessageBox::Warning, tr("Export KVQ Debug Info"),
                       tr("Sonoplexis must be online to export information from networked devices."), QMessageBox::Ok, this);
        return;
    }
    auto* dialog = new zok::KVQExportDebugDialog(this);
    // The dialog is a child of the main window, so without deleteLater() each export would leave
    // one behind until the window itself goes.
    dialog->exec();
    dialog->deleteLater();
}

void Sonoplexis::networkPresetManager()
{
    const juce::File& file = currentDocumentFile();
    // A document without a file passes a null name on to the dialog.
    const QString name = file == juce::File() ? QString() : fromJuceString(file.getFileName());
    // A copy of the arrays the network view recognised: the view empties its own list
    // whenever the Dante layer stops or loses a device.
    std::vector<zok::SelfRecognizedArray> arrays;
    if (networkViewWidget)
        arrays = networkViewWidget->devicesList()->recognizedArrays();
    zok::PresetManagerDialog dialog(this, currentModel(), name, arrays);
    dialog.exec();
}

void Sonoplexis::hideWarnings()
{
    // This is a toggle: each call flips the stored flag, then pushes the same value to every place
    // that shows warnings, so that they stay in step.
    warningsHidden = !warningsHidden;
    networkSyncStatus->setWarningsHidden(warningsHidden);
    networkHealthStatus->setWarningsHidden(warningsHidden);
    if (networkViewWidget)
        networkViewWidget->devicesList()->setWarningsHidden(warningsHidden);
    if (networkViewWidget && networkViewWidget->scene()) {
        for (QGraphicsItem* item : networkViewWidget->scene()->items()) {
            // The scene mixes item kinds, and a QGraphicsItem is not a QObject, so dynamic_cast
            // picks out the lamps. Each is then asked to repaint.
            if (auto* lamp = dynamic_cast<zok::NetworkStatusItem*>(item)) {
                lamp->setHideWarnings(warningsHidden);
                lamp->update();
            }
        }
    }
    // The log window is found by object name among the top-level widgets, and the search ends at
    // the first match. If none is open, nothing happens.
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        if (topLevel->objectName() == QLatin1String("NetworkLogWindow")) {
            if (auto* log = qobject_cast<zok::NetworkLogWindow*>(topLevel))
                log->setHideWarnings(warningsHidden);
            break;
        }
    }
}
