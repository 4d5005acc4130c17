/*
 * Adds, removes and edits the document's processors and opens the diagnostic window of a
 * Haverstrand device. A new processor comes from the inventory, an online device or the wizard;
 * all three paths meet in addProcessor(), which creates it, names it, binds it to its device and
 * adds it to the model. Adding one switches undo off, and removeProcessors() switches it on again
 * when none is left. The commands read their argument from the data of the QAction that sent them,
 * so what a menu entry carries decides what happens.
 */
#include "shell/Sonoplexis.h"

#include "acoustics/undo/UndoRedoManager.h"
#include "core/BaseNode.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/AcousticData.h"
#include "definitions/ProductCodes.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/processor/Processor.h"
#include "devices/processor/ProcessorRegistry.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/tarix/OnlineDeviceManager.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixManager.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractNetworkDevice.h"
#include "model/Model.h"
#include "model/Processors.h"
#include "network/ProcessorWizard.h"
#include "panels/ProcessorTabBar.h"
#include "panels/dialog/ProcessorDialog.h"
#include "service/dialogs/DiagnosticViewDialog.h"
#include "service/dialogs/FirmwareUpgradeDialog.h"
#include "shell/ProcessorNaming.h"

#include <QAction>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace {

// Marks action data that comes from a drop: "drop/ABC" is handled as the key "ABC" with the
// dropped flag set.
const QLatin1String dropPrefix("drop/");

QStringList processorNames(const zok::Model& document)
{
    QStringList names;
    for (const zok::ProcessorNode* processor : document.processors().processors())
        names << processor->deviceName();
    return names;
}

// What an online device of the add-processor command gives.
struct OnlineProcessorDevice
{
    // The two flags are separate so that the caller can ignore an unknown key silently but explain
    // a known device whose firmware is refused.
    bool found = false;
    bool supported = false;
    QString productCode;
    QString name;
};

// Quembra amplifiers of these firmware feature levels take a processor of the design.
bool quembraFirmwareSupported(int featureLevel)
{
    return featureLevel == 18 || featureLevel == 19;
}

// A Tarix device by its MAC text, a Quembra device by its uid text, else a
// Haverstrand device by its serial number.
OnlineProcessorDevice findOnlineProcessorDevice(const QString& key)
{
    OnlineProcessorDevice found;
    zok::OnlineDeviceManager::instance();
    // Null when no Quembra manager has been created; the lookup then moves on to the Haverstrand
    // devices.
    zok::QuembraManager* quembraManager = zok::QuembraManager::existingInstance();
    if (const zok::TarixDevice* tarix = zok::TarixManager::instance()->getDevice(key)) {
        found = {true, tarix->isFirmwareSupported(), tarix->modelName(), tarix->deviceName()};
    } else if (const zok::QuembraDevice* quembra = quembraManager ? quembraManager->deviceByUid(key) : nullptr) {
        // An unknown product code yields an empty name, and the general model name takes its
        // place. The result is returned in productCode, as the processor is created from it.
        QString model = zok::productNameFromCode(quembra->productCode());
        if (model.isEmpty())
            model = QLatin1String(zok::QuembraDevice::productModelName);
        found = {true, quembraFirmwareSupported(quembra->firmwareFeatureLevel()), model, quembra->deviceName()};
    } else if (const auto* manager = zok::HaverstrandDeviceManager::existingInstance()) {
        // No firmware check is made for this family: a device that is found counts as supported.
        // If it is not found, the result keeps its defaults and found stays false.
        if (const zok::HaverstrandDevice* haverstrand = manager->findDevice(key))
            found = {true, true, haverstrand->model(), haverstrand->deviceName()};
    }
    return found;
}

// The processor wizard's model and name; false when the user chose none.
bool chooseProcessorModel(QString& productCode, QString& name)
{
    zok::ProcessorWizard wizard;
    wizard.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (theme::darkTitleBar)
        applyThemedTitleBar(&wizard);
    const QFontMetrics metrics(wizard.font());
    wizard.setMinimumSize(10 * metrics.horizontalAdvance(QStringLiteral("KVQ7113D")), 34 * metrics.height());
    wizard.populate();
    // Accepting the wizard without a selected definition counts as choosing none.
    if (wizard.exec() != QDialog::Accepted || !wizard.selectedDefinition)
        return false;
    const zok::ZokDefinitionFile& definition = *wizard.selectedDefinition;
    productCode = definition.ident;
    name = wizard.deviceName();
    // An empty name is replaced by the default for the definition's acoustic type, or for type 0
    // when it has no acoustic data.
    if (name.isEmpty())
        name = defaultProcessorName(definition.acousticData ? int(definition.acousticData->type) : 0);
    return true;
}

bool holdsProcessor(const zok::node::BaseNode& node)
{
    // Searches the whole tree below the node, so processors at any depth count.
    std::vector<zok::Processor*> found;
    zok::node::findDescendants(node, found);
    return !found.empty();
}

} // namespace

void Sonoplexis::enableUndoRedo(bool enable, zok::Model* undoDocument)
{
    // Undo needs a document, so enabling without one leaves it off in the session. Only a call
    // with enable false goes on to clear the undo and redo commands and their texts.
    designSession->enableUndo(enable && undoDocument);
    if (enable)
        return;
    setUndoEnabled(false, QString());
    setRedoEnabled(false, QString());
}

void Sonoplexis::addProcessor()
{
    if (!currentModel())
        return;
    QString productCode;
    QString name;
    QString key;
    bool dropped = false;
    // With an action as sender, its data names the product or device; with any other caller the
    // wizard asks. An action whose data is not a string ends the command and does not open the
    // wizard.
    if (const auto* action = qobject_cast<const QAction*>(sender())) {
        if (action->data().userType() != QMetaType::QString)
            return;
        key = action->data().toString();
        if (key.startsWith(dropPrefix)) {
            dropped = true;
            key = key.mid(dropPrefix.size());
        }
        // The inventory is tried first: a key listed there is itself the product code, and the
        // name stays empty for now. Any other key has to belong to an online device.
        if (setting("inventory").toStringList().contains(key)) {
            productCode = key;
        } else {
            const OnlineProcessorDevice device = findOnlineProcessorDevice(key);
            if (!device.found)
                return;
            if (!device.supported) {
                refuseUnsupportedFirmware(device.productCode, device.name);
                return;
            }
            productCode = device.productCode;
            name = device.name;
        }
    } else if (!chooseProcessorModel(productCode, name)) {
        return;
    }
    // A product code that gives no processor ends the command before the model or the undo state
    // has been touched.
    zok::Processor* processor = zok::createProcessor(productCode, currentModel());
    if (!processor)
        return;
    if (dropped)
        processor->markCreatedFromDevice();
    // From the inventory the family's own name stands in for the empty one.
    if (name.isEmpty())
        name = processor->deviceName();
    if (!name.isEmpty()) {
        // The names are collected before the new processor joins the model, so it is numbered
        // against the others and not against itself.
        name = numberedProcessorName(name, processorNames(*currentModel()));
        processor->setDeviceName(name);
    }
    // Not every processor has a network binding. From the wizard the key is empty, and from the
    // inventory it is the product code.
    if (zok::AbstractNetworkDevice* binding = processor->networkDevice())
        binding->setDeviceFromTexts(key, name);
    currentModel()->addProcessor(processor);
    // A document with processors keeps no undo history.
    enableUndoRedo(false, currentModel());
}

void Sonoplexis::refuseUnsupportedFirmware(const QString& productCode, const QString& deviceName)
{
    const std::unique_ptr<QMessageBox> box = initThemedMessageBox(this);
    box->setWindowTitle(tr("Unsupported Firmware"));
    // Names come from the network: shown as they are, never as markup.
    box->setTextFormat(Qt::PlainText);
    // Both texts go into one arg() call, which replaces the two places in a single pass. With
    // chained calls, a device name containing "%2" would itself be taken for a place to fill.
    box->setText(tr("The %1 \"%2\" is using unsupported firmware and must be\nupgraded before using. Please "
                   "resolve this issue using the firmware manager.\n")
                    .arg(productCode, deviceName));
    QPushButton* manager = box->addButton(tr("Firmware Manager"), QMessageBox::ActionRole);
    box->addButton(QMessageBox::Cancel);
    box->exec();
    // The firmware dialog opens only for its own button; Cancel and closing the box just leave the
    // device unused.
    if (box->clickedButton() == manager && firmwareUpgradeDialog)
        firmwareUpgradeDialog->show();
}

void Sonoplexis::removeProcessor()
{
    removeProcessors(zok::SelectionManager::instance()->selectedProcessors());
}

void Sonoplexis::removeProcessor(zok::Processor* processor)
{
    // A null processor makes a list whose first entry is null, which removeProcessors() turns
    // away.
    removeProcessors({processor});
}

void Sonoplexis::removeProcessors(const std::vector<zok::Processor*>& processors)
{
    if (!currentModel() || processors.empty() || !processors.front())
        return;
    if (showThemedMessageBox(QMessageBox::Question, tr("Remove Processors?"),
                       tr("Are you sure you want to remove processor '%1'?").arg(processors.front()->deviceName()),
                       QMessageBox::Ok | QMessageBox::Cancel, this)
        == QMessageBox::Ok) {
        for (zok::Processor* processor : processors) {
            if (!processor)
                continue;
            // Its control window must not outlive it.
            delete zok::ProcessorDialog::openDialogFor(processor);
            // The dialog is deleted while the processor is still in the model, and the change is
            // announced after each removal, so listeners never hear of it before the list is up to
            // date.
            currentModel()->processors().remove(processor);
            currentModel()->notifyChanged(true, false);
        }
    }
    // Undo returns only when the tree holds no processor any more and the undo manager does not
    // already follow this document. Removing one of two processors therefore leaves it off.
    if (!holdsProcessor(*currentModel()) && designSession->undoManager()->document() != currentModel())
        enableUndoRedo(true, currentModel());
}

void Sonoplexis::editProcessor()
{
    const std::vector<zok::Processor*> selected = zok::SelectionManager::instance()->selectedProcessors();
    if (!selected.empty())
        editProcessor(selected.front());
}

void Sonoplexis::editProcessor(zok::Processor* processor)
{
    if (!processor)
        return;
    // There is one window per processor: an open one is reused, and a new one is registered with
    // addOpenDialog() so that later calls and the removal can find it.
    zok::ProcessorDialog* window = zok::ProcessorDialog::openDialogFor(processor);
    if (window) {
        if (theme::darkTitleBar)
            applyThemedTitleBar(window);
    } else {
        window = new zok::ProcessorDialog(this, processor);
        window->setWarningsHidden(zok::ProcessorDialog::hideWarningsState());
        window->setModal(false);
        zok::ProcessorDialog::addOpenDialog(window);
    }
    // The window starts on its first page even when it was left open on another one.
    if (zok::ProcessorTabBar* pages = window->pageButtons())
        pages->clickTab(0);
    window->show();
    window->activateWindow();
    // A window placed above the screen's top edge would have its title bar out of reach: at y =
    // -30 it moves to 0 and keeps its x.
    if (window->y() < 0)
        window->move(window->x(), 0);
    const auto* action = qobject_cast<const QAction*>(sender());
    // A command that carries a channel also selects it; this comes last, after the first page has
    // been chosen.
    if (action && action->data().isValid() && action->data().canConvert<zok::AudioChannelInfo>())
        window->selectChannel(action->data().value<zok::AudioChannelInfo>());
}

void Sonoplexis::openDiagnosticDialog()
{
    const auto* action = qobject_cast<const QAction*>(sender());
    if (!action)
        return;
    const QString text = action->data().toString();
    const QLatin1String prefix("HV:");
    if (!text.startsWith(prefix))
        return;
    // The key is the text between the prefix and the next colon, or the rest if there is none. In
    // "HV:1234:5" the search starts at 3 and finds the colon at 7, so four characters, "1234", are
    // taken; "HV:1234" gives the same key.
    const int colon = text.indexOf(QLatin1Char(':'), prefix.size());
    const QString key = colon >= 1 ? text.mid(prefix.size(), colon - prefix.size()) : text.mid(prefix.size());
    const auto* manager = zok::HaverstrandDeviceManager::existingInstance();
    zok::HaverstrandDevice* device = manager ? manager->findDevice(key) : nullptr;
    if (!device)
        return;
    QWidget* window = zok::DiagnosticViewDialog::openForHaverstrandDevice(device, this, nullptr);
    if (!window)
        return;
    if (theme::darkTitleBar)
        applyThemedTitleBar(window);
    window->show();
    window->activateWindow();
}
