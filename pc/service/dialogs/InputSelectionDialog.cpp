#include "service/dialogs/InputSelectionDialog.h"

#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteDeviceSpecificsYub.h"
#include "devices/dante/DanteManager.h"
#include "devices/dante/DanteRecordFields.h"
#include "devices/dante/DanteRoutingInfo.h"
#include "devices/dante/DanteRxChannel.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/ProductInputSources.h"
#include "devices/processor/TovraDanteModel.h"
#include "gui/LoadedFormDialog.h"
#include "gui/Theme.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractLineArray.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "service/InputSelectionWorker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

const QString inputFormPath =
    QStringLiteral(":/sonoplexisUiFiles/dialogs/inputSelectionDialog/inputSelectionForm.ui");
const char* const inputOwnMaker = "ZOK";
// The input value a steerable array's modules take: the network input.
constexpr int steerableInputValue = 4;
const char* const steerableInputType = "net";

// The "None (Analog)" entry of the source list carries this as its data, so a
// device that happens to bear that name is still told apart from it.
constexpr int analogEntryRole = Qt::UserRole + 1;

enum LedFlag { LedGlobal = 1, LedPowerOn = 2, LedIdentify = 4, LedFault = 8, LedLimit = 16, LedClip = 32 };

QString noneAnalogText()
{
    return InputSelectionDialog::tr("None (Analog)");
}

bool isNetworkMode(const QString& mode)
{
    return mode.startsWith(QLatin1String("net")) || mode == QLatin1String("dante") || mode == QLatin1String("auto");
}

bool isAnalogType(const std::string& type)
{
    return !type.empty() && type.rfind("net", 0) != 0 && type != "dante" && type != "auto";
}

bool carriesMulticast(const zok::DanteDevice* source, quint32 channelId)
{
    const zok::DanteRoutingInfo* routing = source ? source->routingInfo() : nullptr;
    if (!routing)
        return false;
    return std::any_of(routing->flows.begin(), routing->flows.end(), [&](const zok::DanteRoutingTxFlow& flow) {
        return flow.multicast
               && std::find(flow.slotChannels.begin(), flow.slotChannels.end(), channelId) != flow.slotChannels.end();
    });
}

bool isOwnDevice(const zok::DanteDevice* device)
{
    return device->manfVersions() && device->manfVersions()->manufacturer == QLatin1String(inputOwnMaker);
}

template <class Node>
Node* nearestAbove(const zok::node::BaseNode* node)
{
    for (zok::node::BaseNode* above = node ? node->parent() : nullptr; above; above = above->parent()) {
        if (auto* found = dynamic_cast<Node*>(above))
            return found;
    }
    return nullptr;
}

QString moduleLabel(const zok::NetworkDanteDevice* binding)
{
    const auto* array = nearestAbove<zok::LineArray>(binding);
    const auto* item = nearestAbove<zok::LineArrayItem>(binding);
    if (!array || !item)
        return QStringLiteral("Unknown");
    return QStringLiteral("%1 %2 (%3)")
        .arg(QString::fromStdString(array->name()))
        .arg(array->indexOfItem(item) + 1)
        .arg(item->productDisplayName());
}

zok::DanteManager* danteManager()
{
    return zok::DanteManager::existingInstance();
}

zok::DanteDevice* deviceWithId(const std::string& id)
{
    zok::DanteManager* manager = danteManager();
    return manager && !id.empty() ? manager->findDeviceById(id) : nullptr;
}

} // namespace

InputSelectionDialog::InputSelectionDialog(zok::AbstractLineArray* array, QWidget* parent)
    : QObject(parent)
    , parentWidget(parent)
    , steerable(array && array->hasSteerableItem())
    , allQk5(array && array->allItemsQk5())
{
    setupForm(array ? QString::fromStdString(array->name()) : QString(),
              array ? array->speakerItems(false) : std::vector<zok::LineArrayItem*>());
}

InputSelectionDialog::InputSelectionDialog(bool steerable, bool allQk5, QWidget* parent)
    : QObject(parent)
    , parentWidget(parent)
    , steerable(steerable)
    , allQk5(allQk5)
{
}

InputSelectionDialog::~InputSelectionDialog()
{
    delete dialog;
}

QStringList InputSelectionDialog::loadInputs(zok::DanteDevice* device, QList<int>& values)
{
    values.clear();
    zok::DanteDeviceSpecifics* specifics = device ? device->specifics() : nullptr;
    if (!specifics)
        return {};
    return zok::productInputSources(specifics->productName(), values);
}

QStringList InputSelectionDialog::loadArrayInputs(QList<int>& values) const
{
    values.clear();
    for (const zok::NetworkDanteDevice* binding : bindings) {
        if (binding->id().empty())
            continue;
        if (zok::DanteDevice* device = deviceWithId(binding->id())) {
            const QStringList labels = loadInputs(device, values);
            if (!labels.isEmpty())
                return labels;
        }
    }
    values.clear();
    return {};
}

template <class Widget>
Widget* InputSelectionDialog::child(const char* name) const
{
    Widget* found = dialog ? dialog->findChild<Widget*>(QLatin1String(name)) : nullptr;
    if (!found) {
        // A form without the widget still gives the dialog something to hold.
        found = new Widget(dialog);
        found->setObjectName(QLatin1String(name));
        found->hide();
    }
    return found;
}

void InputSelectionDialog::setupForm(const QString& arrayName, const std::vector<zok::LineArrayItem*>& items)
{
    delete dialog;
    dialog = qobject_cast<QDialog*>(loadForm(inputFormPath, parentWidget));
    if (!dialog)
        dialog = new QDialog(parentWidget);
    prepareDialogWindow(dialog, theme::darkTitleBar);
    dialog->setWindowTitle(tr("Array Configuration: %1").arg(arrayName));
    buttonBox = child<QDialogButtonBox>("buttonBox");
    comboBoxMaster = child<QComboBox>("comboBoxMaster");
    labelMasterSource = child<QLabel>("labelMasterSource");
    comboBoxChannel = child<QComboBox>("comboBoxChannel");
    labelMode = child<QLabel>("labelMode");
    comboBoxMode = child<QComboBox>("comboBoxMode");
    checkBoxMulticast = child<QCheckBox>("checkBoxMulticast");
    labelWarning = child<QLabel>("labelWarning");
    checkBoxClearDante = child<QCheckBox>("checkBoxClearDante");

    bindings.clear();
    for (zok::LineArrayItem* item : items) {
        if (zok::NetworkDanteDevice* binding = item ? item->networkDevice() : nullptr)
            bindings.push_back(binding);
    }
    QList<int> values;
    const QStringList labels = loadArrayInputs(values);

    child<QGroupBox>("groupBox")->setVisible(steerable);
    for (int i = 0; i < labels.size(); ++i)
        comboBoxMode->addItem(labels[i], values.value(i));
    if (labels.size() == 1) {
        labelMode->hide();
        comboBoxMode->hide();
    }
    checkBoxMulticast->hide();
    labelWarning->hide();
    checkBoxClearDante->hide();

    connect(comboBoxMode, qOverload<int>(&QComboBox::currentIndexChanged), this, &InputSelectionDialog::updateMaster);
    connect(comboBoxMaster, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &InputSelectionDialog::updateChannels);
    connect(comboBoxChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &InputSelectionDialog::channelChanged);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &InputSelectionDialog::AcceptParams);
    for (const char* name : {"checkBoxOverride", "checkBoxGlobal", "checkBoxPowerOn", "checkBoxIdentify",
                             "checkBoxLimit", "checkBoxFault", "checkBoxClip"})
        connect(child<QCheckBox>(name), &QCheckBox::toggled, this, &InputSelectionDialog::checkBoxToggled);

    chooseReferenceBinding();
    if (referenceBinding) {
        const int stored = comboBoxMode->findText(QString::fromStdString(referenceBinding->inputType()),
                                                  Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (stored >= 0)
            comboBoxMode->setCurrentIndex(stored);
    }
    updateMaster();

    auto* dryContacts = child<QGroupBox>("groupBoxDryContact");
    if (allQk5) {
        QComboBox* overrideSource = child<QComboBox>("comboBoxDCOverrideSource");
        for (int i = 0; i < labels.size(); ++i)
            overrideSource->addItem(labels[i], values.value(i));
        for (const char* name : {"checkBoxDCOverride", "checkBoxDCInputOverrideEnable",
                                 "checkBoxDCPresetSelectEnable", "checkBoxDCFaultEnable"})
            connect(child<QCheckBox>(name), &QCheckBox::toggled, this, &InputSelectionDialog::checkBoxToggled);
    } else {
        dryContacts->hide();
    }
}

void InputSelectionDialog::chooseReferenceBinding()
{
    referenceBinding = nullptr;
    masterSource.clear();
    const auto analog = std::find_if(bindings.begin(), bindings.end(),
                                     [](const zok::NetworkDanteDevice* b) { return isAnalogType(b->inputType()); });
    if (analog != bindings.end()) {
        referenceBinding = *analog;
    } else if (bindings.size() == 1 && bindings.front()->inputType().empty()) {
        referenceBinding = bindings.front();
    } else if (!bindings.empty()) {
        // An array reached by a drop may have no bound module at all: then there is
        // no reference and nothing is preset.
        referenceBinding = bindings.front();
        if (const zok::DanteDevice* source = deviceWithId(referenceBinding->danteSourceId()))
            masterSource = source->name();
    }
}

void InputSelectionDialog::updateMaster()
{
    const QString mode = comboBoxMode->currentText();
    if (QPushButton* ok = buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(!mode.isEmpty());
    if (isNetworkMode(mode)) {
        checkBoxClearDante->hide();
        fillMasterSources();
        return;
    }
    comboBoxMaster->setEnabled(false);
    comboBoxMaster->clear();
    comboBoxChannel->setEnabled(false);
    comboBoxChannel->clear();
    labelWarning->hide();
}

void InputSelectionDialog::fillMasterSources()
{
    {
        const QSignalBlocker blocker(comboBoxMaster);
        comboBoxMaster->clear();
        comboBoxChannel->clear();
        comboBoxMaster->setEnabled(true);
        comboBoxChannel->setEnabled(true);
        labelMasterSource->setText(QStringLiteral("Dante ") + tr("Source:"));

        zok::DanteManager* manager = danteManager();
        const QMap<QString, zok::DanteDevice*> devices = manager ? manager->devices() : QMap<QString, zok::DanteDevice*>();
        if (!steerable) {
            comboBoxMaster->addItem(noneAnalogText());
            comboBoxMaster->setItemData(0, true, analogEntryRole);
        }
        QStringList ownDevices;
        for (const zok::DanteDevice* device : devices) {
            if (zok::tovraModelOfDanteDevice(device) != 0 || device->txChannels().empty())
                continue;
            const bool arrayModule =
                std::any_of(bindings.begin(), bindings.end(), [&](const zok::NetworkDanteDevice* binding) {
                    return QString::fromStdString(binding->id()) == device->id();
                });
            if (arrayModule)
                continue;
            if (isOwnDevice(device))
                ownDevices << device->name();
            else
                comboBoxMaster->addItem(device->name());
        }
        for (const QString& name : ownDevices)
            comboBoxMaster->addItem(name);
        comboBoxMaster->setCurrentIndex(-1);
    }
    int chosen = 0;
    if (!masterSource.isEmpty()) {
        for (int i = 0; i < comboBoxMaster->count(); ++i) {
            if (!comboBoxMaster->itemData(i, analogEntryRole).toBool() && comboBoxMaster->itemText(i) == masterSource) {
                chosen = i;
                break;
            }
        }
    }
    comboBoxMaster->setCurrentIndex(chosen);
}

bool InputSelectionDialog::sourceIsAnalogEntry() const
{
    const int index = comboBoxMaster->currentIndex();
    return index >= 0 && comboBoxMaster->itemData(index, analogEntryRole).toBool();
}

zok::DanteDevice* InputSelectionDialog::chosenSource() const
{
    zok::DanteManager* manager = danteManager();
    if (!manager || sourceIsAnalogEntry() || comboBoxMaster->currentIndex() < 0)
        return nullptr;
    return manager->getDevice(comboBoxMaster->currentText());
}

zok::DanteTxChannel* InputSelectionDialog::chosenChannel(zok::DanteDevice* source) const
{
    const QVariant data = comboBoxChannel->currentData();
    if (!source || !data.isValid())
        return nullptr;
    const quint32 id = data.toUInt();
    for (zok::DanteTxChannel* channel : source->txChannels()) {
        if (channel->id == id)
            return channel;
    }
    return nullptr;
}

void InputSelectionDialog::updateChannels(int)
{
    zok::DanteDevice* source = chosenSource();
    if (!comboBoxChannel->isEnabled() || !source) {
        checkBoxMulticast->hide();
        labelWarning->hide();
        comboBoxChannel->clear();
        return;
    }
    masterSource = source->name();
    comboBoxChannel->clear();
    // The channels are kept by id: the device's records may be replaced while the
    // form is open.
    for (const zok::DanteTxChannel* channel : source->txChannels()) {
        QString text = channel->displayName();
        if (carriesMulticast(source, channel->id))
            text += QStringLiteral(" [multicast]");
        comboBoxChannel->addItem(text, channel->id);
    }
    if (bindings.empty())
        return;
    const int stored = bindings.front()->danteChannelId();
    for (int i = 0; i < comboBoxChannel->count(); ++i) {
        if (stored >= 0 && comboBoxChannel->itemData(i).toUInt() == quint32(stored))
            comboBoxChannel->setCurrentIndex(i);
    }
}

void InputSelectionDialog::channelChanged(int)
{
    zok::DanteDevice* source = chosenSource();
    if (!comboBoxChannel->isEnabled() || !source)
        return;
    const zok::DanteTxChannel* channel = chosenChannel(source);
    if (!channel)
        return;
    if (carriesMulticast(source, channel->id)) {
        // The stream is multicast already.
        checkBoxMulticast->hide();
        labelWarning->hide();
        return;
    }
    checkBoxMulticast->show();
    labelWarning->show();
    checkBoxMulticast->setChecked(false);
    if (referenceBinding && QString::fromStdString(referenceBinding->danteSourceId()) == source->id()
        && referenceBinding->danteChannelId() == int(channel->id))
        checkBoxMulticast->setChecked(referenceBinding->danteSourceIsMulticast());
}

void InputSelectionDialog::checkBoxToggled(bool)
{
    const bool ledOverride = child<QCheckBox>("checkBoxOverride")->isChecked();
    const bool global = child<QCheckBox>("checkBoxGlobal")->isChecked();
    child<QCheckBox>("checkBoxGlobal")->setEnabled(ledOverride);
    for (const char* name : {"checkBoxPowerOn", "checkBoxIdentify", "checkBoxLimit", "checkBoxFault", "checkBoxClip"})
        child<QCheckBox>(name)->setEnabled(ledOverride && global);
    const bool dcOverride = child<QCheckBox>("checkBoxDCOverride")->isChecked();
    for (const char* name : {"checkBoxDCInputOverrideEnable", "checkBoxDCPresetSelectEnable", "checkBoxDCFaultEnable"})
        child<QCheckBox>(name)->setEnabled(dcOverride);
    const bool sourceOverride = dcOverride && child<QCheckBox>("checkBoxDCInputOverrideEnable")->isChecked();
    child<QLabel>("labelDCOverrideSource")->setEnabled(sourceOverride);
    child<QComboBox>("comboBoxDCOverrideSource")->setEnabled(sourceOverride);
}

bool InputSelectionDialog::execWithSource(zok::DanteDevice* source)
{
    if (source) {
        masterSource = source->name();
        int network = -1;
        for (int i = 0; i < comboBoxMode->count() && network < 0; ++i) {
            const QString text = comboBoxMode->itemText(i);
            for (const char* prefix : {"net", "dante", "auto"}) {
                if (text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
                    network = i;
                    break;
                }
            }
        }
        if (network >= 0 && network == comboBoxMode->currentIndex())
            updateMaster();
        else if (network >= 0)
            comboBoxMode->setCurrentIndex(network);
    }
    prepareDialogWindow(dialog, theme::darkTitleBar);
    // The option groups shown depend on the array: no room is kept for hidden ones.
    dialog->adjustSize();
    return dialog->exec() == QDialog::Accepted;
}

QString InputSelectionDialog::problemsText(bool& anyUsable) const
{
    QStringList unassigned, offline, unresponsive, undiscovered, usable;
    for (const zok::NetworkDanteDevice* binding : bindings) {
        const QString label = moduleLabel(binding);
        if (!binding->hasDevice()) {
            unassigned << label;
            continue;
        }
        const zok::DanteDevice* device = deviceWithId(binding->id());
        if (!device) {
            offline << label;
            continue;
        }
        const bool discovered = !device->rxChannels().empty();
        if (!discovered)
            undiscovered << device->name();
        if (device->specifics() && device->specifics()->governorSilentCount() > 1)
            unresponsive << device->name();
        else if (discovered)
            usable << device->name();
    }
    anyUsable = !usable.isEmpty();
    const QString separator = QStringLiteral(", ");
    QStringList sections;
    if (!unassigned.isEmpty())
        sections << tr("The following modules are unassigned:\n") + unassigned.join(separator);
    if (!offline.isEmpty())
        sections << tr("The following modules are offline:\n") + offline.join(separator);
    if (!unresponsive.isEmpty())
        sections << tr("The following modules are unresponsive:\n") + unresponsive.join(separator);
    if (!undiscovered.isEmpty())
        sections << tr("The following modules have not been properly discovered (a network refresh may be "
                       "required):\n")
                        + undiscovered.join(separator);
    if (sections.isEmpty())
        return {};
    QString text = tr("Several issues are preventing proper input assignment.");
    if (anyUsable)
        text += tr(" Click ignore to proceed anyway (warning: not all inputs will be assigned).");
    return text + QStringLiteral("\n\n") + sections.join(QStringLiteral("\n\n"));
}

void InputSelectionDialog::AcceptParams()
{
    bool anyUsable = false;
    const QString problems = problemsText(anyUsable);
    if (!problems.isEmpty()) {
        const QMessageBox::StandardButtons buttons =
            anyUsable ? QMessageBox::Abort | QMessageBox::Ignore : QMessageBox::Abort;
        std::unique_ptr<QMessageBox> box =
            initThemedMessageBox(QMessageBox::Critical, tr("Input assignment problems"), problems, buttons, dialog);
        // Module and device names come from the network: never read as markup.
        box->setTextFormat(Qt::PlainText);
        if (box->exec() != QMessageBox::Ignore) {
            // Nothing was written, so the run must not end as taken.
            dialog->reject();
            return;
        }
    }
    applyModuleSettings();
    if (zok::DanteDevice* source = chosenSource())
        applyNetworkSource(source);
    else
        applyAnalogInput();
    dialog->accept();
}

void InputSelectionDialog::applyModuleSettings()
{
    const bool leds = child<QCheckBox>("checkBoxOverride")->isChecked();
    const bool dryContacts = child<QCheckBox>("checkBoxDCOverride")->isChecked();
    if (!leds && !dryContacts)
        return;
    int flags = 0;
    const std::pair<const char*, int> ledBoxes[] = {{"checkBoxGlobal", LedGlobal}, {"checkBoxPowerOn", LedPowerOn},
                                                    {"checkBoxIdentify", LedIdentify}, {"checkBoxFault", LedFault},
                                                    {"checkBoxLimit", LedLimit},     {"checkBoxClip", LedClip}};
    for (const auto& [name, flag] : ledBoxes) {
        if (child<QCheckBox>(name)->isChecked())
            flags |= flag;
    }
    const QComboBox* overrideSource = child<QComboBox>("comboBoxDCOverrideSource");
    for (const zok::NetworkDanteDevice* binding : bindings) {
        zok::DanteDevice* device = deviceWithId(binding->id());
        auto* yub = device ? dynamic_cast<zok::DanteDeviceSpecificsYub*>(device->specifics()) : nullptr;
        if (!yub)
            continue;
        if (leds)
            yub->setIdleLedFlags(flags);
        if (dryContacts)
            yub->setDryContactSettings(child<QCheckBox>("checkBoxDCInputOverrideEnable")->isChecked(),
                                       overrideSource->currentData().toInt(),
                                       child<QCheckBox>("checkBoxDCPresetSelectEnable")->isChecked(),
                                       child<QCheckBox>("checkBoxDCFaultEnable")->isChecked());
    }
}

int InputSelectionDialog::currentModeValue() const
{
    return comboBoxMode->currentData().toInt();
}

void InputSelectionDialog::applyNetworkSource(zok::DanteDevice* source)
{
    masterSource = source->name();
    zok::DanteTxChannel* channel = chosenChannel(source);
    const std::string mode = steerable ? std::string(steerableInputType) : comboBoxMode->currentText().toStdString();
    const int inputValue = steerable ? steerableInputValue : currentModeValue();
    for (zok::NetworkDanteDevice* binding : bindings) {
        binding->setDanteSource(source->id().toStdString(), source->name().toStdString());
        if (channel)
            binding->setDanteChannel(int(channel->id), channel->displayName().toStdString());
        binding->setInputType(mode);
        zok::DanteDevice* device = deviceWithId(binding->id());
        if (!device) {
            qDebug() << "NULL dante device";
            continue;
        }
        if (device->rxChannels().empty())
            continue;
        const bool multicast = !checkBoxMulticast->isHidden() && checkBoxMulticast->isChecked();
        resetRxStatus(device);
        startWorker(device, source, channel, inputValue, multicast, false);
        binding->setDanteSourceIsMulticast(multicast);
    }
}

void InputSelectionDialog::applyAnalogInput()
{
    const bool clear = sourceIsAnalogEntry();
    const std::string mode = comboBoxMode->currentText().toStdString();
    for (zok::NetworkDanteDevice* binding : bindings) {
        if (zok::DanteDevice* device = deviceWithId(binding->id())) {
            resetRxStatus(device);
            startWorker(device, nullptr, nullptr, currentModeValue(), false, clear);
        }
        binding->setInputType(mode);
        if (clear) {
            binding->setDanteSource(std::string(), std::string());
            binding->setDanteChannel(-1, std::string());
        }
    }
}

void InputSelectionDialog::resetRxStatus(zok::DanteDevice* device)
{
    for (zok::DanteRxChannel* rx : device->rxChannels())
        zok::assignAnnounced(*rx, rx->subscriptionStatus, quint32(0));
}

void InputSelectionDialog::startWorker(zok::DanteDevice* device, zok::DanteDevice* source,
                                       zok::DanteTxChannel* channel, int inputValue, bool multicast, bool clear)
{
    auto* worker = new InputSelectionWorker;
    worker->setJob(device, source, channel, inputValue, multicast, clear);
    InputSelectionWorker::startSelfDeleting(worker);
}
