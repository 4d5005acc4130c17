/*
 * Runs the service window for a Dante module, a Quembra amplifier or a Haverstrand amplifier, from
 * opening to deletion. The open functions search a shared list of windows by device pointer and
 * build a new window only when none matches. Each constructor loads the form, registers as
 * listener, arranges the layout, then refreshes, sets the button states and sizes the window, in
 * that order. Later, nodeChanged refreshes a Dante window when something below its device changes,
 * and drops the device pointer before the deferred deletion when the device is removed. The family
 * tests ask the device's specifics first and fall back to the design's product definition.
 */
#include "service/dialogs/DiagnosticViewDialog.h"

#include "definitions/DefinitionLibrary.h"
#include "definitions/ProductLineRules.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/KestorConnectionManager.h"
#include "devices/quembra/QuembraDevice.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "service/NotesWorker.h"
#include "service/dialogs/LogWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace zok {

namespace {

const char* const diagnosticFormPath = ":/sonoplexisUiFiles/dialogs/diagnosticViewDialog/diagnosticViewWidget.ui";

enum : int { UnresponsiveFromPolls = 2 };

// The list is made on first use and handed out by reference, so placed() and the destructor work
// on the same one. It holds plain pointers and owns no window.
QList<DiagnosticViewDialog*>& diagnosticDialogList()
{
    static QList<DiagnosticViewDialog*> dialogs;
    return dialogs;
}

// The match is exact and case-sensitive. Both isGovernorLoudspeaker() and hasImpedanceLog() rely
// on it when the device has no specifics to ask.
bool diagnosticGovernorModel(const QString& name)
{
    return name == QLatin1String("Losk") || name == QLatin1String("Mirt") || name == QLatin1String("Drup");
}

} // namespace

// Needs a device that is not null, which openForDanteDevice() checks. The own binding must exist
// before setUpLayout(), because the meters and the driver test page are built with networkNode.
DiagnosticViewDialog::DiagnosticViewDialog(QWidget* parent, DanteDevice* danteDevice, NetworkDanteDevice* node)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      device(danteDevice), networkNode(node)
{
    loadFormWidget();
    device->addListener(this);
    if (isKestorDevice() && !networkNode) {
        ownNetworkNode = new NetworkDanteDevice(nullptr);
        ownNetworkNode->setDeviceFromTexts(device->id(), device->name());
        networkNode = ownNetworkNode;
        // Its link stays open while the window lives, as a bound device's does.
        KestorConnectionManager::instance()->addHeldBinding(ownNetworkNode);
    }
    if (DanteDeviceSpecifics* specifics = device->specifics())
        specifics->querySoftwareInfo();
    setUpLayout();
    // The size is taken last, since a window without pages is fitted to its contents.
    refresh();
    updateButtonStates();
    fitWindow();
}

// The pages are arranged once, here. A handshake that completes later only refreshes the contents
// and the button states; it does not run setUpLayout() again.
DiagnosticViewDialog::DiagnosticViewDialog(QWidget* parent, QuembraDevice* amplifier)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      quembraDevice(amplifier)
{
    loadFormWidget();
    amplifier->addListener(this);
    connect(amplifier, &QuembraDevice::doNotDisturb, this, &DiagnosticViewDialog::onQuembraDoNotDisturb);
    // The system records of a window opened before the amplifier's handshake.
    connect(amplifier, &QuembraDevice::handshakeCompleted, this, [this] {
        refresh();
        updateButtonStates();
    });
    // The manager may delete its device without a notice of its own.
    connect(amplifier, &QObject::destroyed, this, &QObject::deleteLater);
    setUpLayout();
    refresh();
    updateButtonStates();
    fitWindow();
}

DiagnosticViewDialog::DiagnosticViewDialog(QWidget* parent, HaverstrandDevice* amplifier)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      haverstrandDevice(amplifier)
{
    loadFormWidget();
    amplifier->addListener(this);
    connect(amplifier, &QObject::destroyed, this, &QObject::deleteLater);
    setUpLayout();
    refresh();
    updateButtonStates();
    fitWindow();
}

void DiagnosticViewDialog::loadFormWidget()
{
    setObjectName(QStringLiteral("DiagnosticViewDialog"));
    // The form can be null. The window then stays empty, and formChild() returns null for each
    // name, which the set-up steps test for.
    form = loadForm(QLatin1String(diagnosticFormPath), this);
    if (form && theme::darkTitleBar)
        applyThemedTitleBar(form);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (form)
        layout->addWidget(form);
    setAttribute(Qt::WA_DeleteOnClose);
}

// Registers a finished window. The list entry is added only after the constructor has returned and
// is taken out again by the destructor.
DiagnosticViewDialog* DiagnosticViewDialog::placed(DiagnosticViewDialog* dialog)
{
    dialog->setModal(false);
    diagnosticDialogList().append(dialog);
    return dialog;
}

QWidget* DiagnosticViewDialog::openForDanteDevice(DanteDevice* device, QWidget* parentWidget,
                                                  NetworkDanteDevice* networkNode)
{
    if (!device)
        return nullptr;
    for (DiagnosticViewDialog* dialog : diagnosticDialogList())
        if (dialog->device == device) {
            dialog->networkNode = networkNode;
            return dialog;
        }
    return placed(new DiagnosticViewDialog(parentWidget, device, networkNode));
}

QWidget* DiagnosticViewDialog::openForQuembraDevice(QuembraDevice* device, QWidget* parentWidget, QObject*)
{
    if (!device)
        return nullptr;
    for (DiagnosticViewDialog* dialog : diagnosticDialogList())
        if (dialog->quembraDevice == device) {
            // Changing the parent without flags would turn the dialog into an embedded child, so
            // its present flags are passed along. Qt hides a widget when its parent changes, which
            // is one reason the caller has to show the window again.
            dialog->setParent(parentWidget, dialog->windowFlags());
            return dialog;
        }
    return placed(new DiagnosticViewDialog(parentWidget, device));
}

QWidget* DiagnosticViewDialog::openForHaverstrandDevice(HaverstrandDevice* device, QWidget* parentWidget, QObject*)
{
    if (!device)
        return nullptr;
    for (DiagnosticViewDialog* dialog : diagnosticDialogList())
        if (dialog->haverstrandDevice == device) {
            // Flags are kept for the same reason as in openForQuembraDevice().
            dialog->setParent(parentWidget, dialog->windowFlags());
            return dialog;
        }
    return placed(new DiagnosticViewDialog(parentWidget, device));
}

const QList<DiagnosticViewDialog*>& DiagnosticViewDialog::openDialogs() { return diagnosticDialogList(); }

DiagnosticViewDialog::~DiagnosticViewDialog()
{
    // The background jobs end first, while the device and the binding they may use are still
    // there.
    notesJob.release();
    stopLogoSync();
    // The pointer would dangle once the own binding is deleted below. A binding passed in by the
    // caller is not owned and is left alone.
    if (networkNode == ownNetworkNode)
        networkNode = nullptr;
    if (ownNetworkNode) {
        // The manager may no longer exist; then there is no held binding to withdraw, and only the
        // node is deleted.
        if (KestorConnectionManager* manager = KestorConnectionManager::existingInstance())
            manager->removeHeldBinding(ownNetworkNode);
        delete ownNetworkNode;
    }
    // Null after forgetDanteDevice(), so a device that has announced its removal is not touched
    // again.
    if (device)
        device->removeListener(this);
    // The QPointer is null once the amplifier has been destroyed, so this block runs only for a
    // living one.
    if (quembraDevice) {
        quembraDevice->removeListener(this);
        disconnect(quembraDevice, nullptr, this, nullptr);
    }
    if (haverstrandDevice) {
        haverstrandDevice->removeListener(this);
        disconnect(haverstrandDevice, nullptr, this, nullptr);
    }
    diagnosticDialogList().removeAll(this);
}

// Called from nodeChanged() while the removed device can still be used. The pointer is cleared
// last because the steps before it need the device, and the destructor later skips a null device.
void DiagnosticViewDialog::forgetDanteDevice()
{
    // Every job that uses the device ends before the device does.
    device->removeListener(this);
    stopLogoSync();
    notesJob.release();
    // The released job will not report an end, and a flag left set would make closeEvent() go on
    // refusing.
    notesSaving = false;
    // The log widgets were built with the device pointer, so they go now and not with the window,
    // whose deletion waits for the event loop.
    qDeleteAll(findChildren<LogWidget*>());
    device = nullptr;
}

// Sorts a notice by its source. A change of the Dante device itself is ignored, a change of a node
// below it refreshes the window, and a removal of the window's own device ends the window.
// Amplifiers react here to their removal only.
void DiagnosticViewDialog::nodeChanged(const node::BaseNode::Notice& notice)
{
    const bool removed = notice.kind == node::BaseNode::Notice::Removed;
    if (device && notice.source == device) {
        if (!removed)
            return;
        forgetDanteDevice();
        deleteLater();
        return;
    }
    if (quembraDevice && notice.source == static_cast<node::BaseNode*>(quembraDevice.data())) {
        if (removed) {
            // The window lives on until the event loop deletes it, so the amplifier's signals are
            // cut at once. The pointer is used twice here and must be cleared after that.
            disconnect(quembraDevice, nullptr, this, nullptr);
            quembraDevice->removeListener(this);
            quembraDevice = nullptr;
            deleteLater();
        }
        return;
    }
    if (haverstrandDevice && notice.source == static_cast<node::BaseNode*>(haverstrandDevice.data())) {
        if (removed) {
            disconnect(haverstrandDevice, nullptr, this, nullptr);
            haverstrandDevice->removeListener(this);
            haverstrandDevice = nullptr;
            deleteLater();
        }
        return;
    }
    if (device && notice.kind == node::BaseNode::Notice::Changed && notice.source &&
        notice.source->hasAncestor(device)) {
        refresh();
        updateButtonStates();
    }
}

// The notes editor's hide event is swallowed, so the editor does not process it. Other events take
// the normal way through QDialog.
bool DiagnosticViewDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == notesEditor && event->type() == QEvent::Hide)
        return true;
    return QDialog::eventFilter(watched, event);
}

void DiagnosticViewDialog::closeEvent(QCloseEvent* event)
{
    if (notesSaving) {
        showThemedMessageBox(QMessageBox::Critical, tr("Notes"),
                             tr("Your notes are still being saved to the device. Please wait."), QMessageBox::Ok,
                             this);
        event->ignore();
        return;
    }
    event->accept();
}

// The definition comes from the line array item that is the binding's parent. The result is null
// without a binding, or when its parent is no such item, as with the window's own binding.
const ZokDefinitionFile* DiagnosticViewDialog::nodeDefinition() const
{
    if (!networkNode)
        return nullptr;
    auto* item = dynamic_cast<const LineArrayItem*>(networkNode->parent());
    return item ? item->definition() : nullptr;
}

// With specifics, the product name they report decides alone: if the library is absent, the result
// is null and the design is not asked. Only without specifics does the design's definition count.
const ZokDefinitionFile* DiagnosticViewDialog::productDefinition() const
{
    DefinitionLibrary* library = DefinitionLibrary::existingInstance();
    DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    if (specifics)
        return library ? library->findByIdent(specifics->productName()) : nullptr;
    return nodeDefinition();
}

// The first constructor asks this before it makes its own binding, and setUpLayout() asks again
// afterwards. The answer stays the same, because a yes without a binding requires specifics, and
// those keep deciding once there is a binding.
bool DiagnosticViewDialog::isKestorDevice() const
{
    // The specifics decide whenever there are any: a binding of the window's own
    // has no item whose product could tell.
    if (device && (device->specifics() || !networkNode))
        return dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics()) != nullptr;
    const ZokDefinitionFile* definition = nodeDefinition();
    return definition && isDmvProductLine(*definition);
}

bool DiagnosticViewDialog::isDornetDevice() const
{
    if (device && device->specifics())
        return dynamic_cast<DanteDeviceSpecificsDornetHP*>(device->specifics()) != nullptr;
    const ZokDefinitionFile* definition = nodeDefinition();
    return definition && isQk5Module(*definition);
}

// Without specifics, a QK5 module counts as a governor loudspeaker just as the three named models
// do. It therefore gets the notes, meters and acoustic pages.
bool DiagnosticViewDialog::isGovernorLoudspeaker() const
{
    if (device && device->specifics())
        return dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics()) != nullptr;
    const ZokDefinitionFile* definition = nodeDefinition();
    return definition && (diagnosticGovernorModel(definition->display_name) || isQk5Module(*definition));
}

// Narrower than isGovernorLoudspeaker(): a QK5 module known only from the design passes there but
// not here, so setUpLogTabs() removes its impedance page.
bool DiagnosticViewDialog::hasImpedanceLog() const
{
    if (device && device->specifics()) {
        auto* governor = dynamic_cast<DanteDeviceSpecificsYub*>(device->specifics());
        return governor && governor->hasImpedance();
    }
    const ZokDefinitionFile* definition = nodeDefinition();
    return definition && diagnosticGovernorModel(definition->display_name);
}

bool DiagnosticViewDialog::isResponsive() const
{
    if (!device)
        return false;
    DanteDeviceSpecifics* specifics = device->specifics();
    // A device without specifics counts as responsive. Otherwise the limit is 2: silent counts of
    // 0 and 1 still pass, and 2 is the first that does not.
    return !specifics || specifics->governorSilentCount() < UnresponsiveFromPolls;
}

void DiagnosticViewDialog::enableQuembraDevice() { enableButtons(); }

// The overload without an argument exists as a target for signals that carry none, such as the
// timeout of the quiet timer.
void DiagnosticViewDialog::enableButtons() { enableButtons(true); }

// Buttons the window does not have are null and skipped. The power buttons are set by
// setUpMaintenanceTab() in an amplifier window of the Quembra family.
void DiagnosticViewDialog::enableButtons(bool on)
{
    for (QPushButton* button : {powerOnButton, powerOffButton, factoryResetButton})
        if (button)
            button->setEnabled(on);
}

// Disables the buttons for the time the amplifier asks for. With 5000, they are enabled again
// about five seconds later by a one-shot timer, which then deletes itself; as a child of the
// window it also goes when the window closes first.
void DiagnosticViewDialog::onQuembraDoNotDisturb(int milliseconds)
{
    enableButtons(false);
    auto* quiet = new QTimer(this);
    quiet->setObjectName(QStringLiteral("quietTimer"));
    quiet->setSingleShot(true);
    connect(quiet, &QTimer::timeout, this, qOverload<>(&DiagnosticViewDialog::enableButtons));
    connect(quiet, &QTimer::timeout, quiet, &QObject::deleteLater);
    quiet->start(milliseconds);
}

} // namespace zok
