// The logo LED of a Kestor loudspeaker in its service window: the modes its
// parameter definition offers, the one the design or the device holds, and the
// upload of a change, one at a time.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "definitions/LoudspeakerParameterFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "devices/kestor/services/KestorSpeakerParameters.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "service/ParameterSyncWorker.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QThread>

namespace zok {

namespace {

const char* const logoModeName = "ePID_DEVICE_LOGO_MODE";
const char* const logoSegment = "Device";

// The definition's entry names and the texts the combo shows, in its order.
const std::pair<const char*, const char*> logoModes[] = {
    {"off", "Off"}, {"on", "On"}, {"on_limiting", "On - Limiting"}, {"fault_only", "Fault Only"}};

// One null result covers a null device, a device without specifics and a device of another family,
// so callers need a single test.
DanteDeviceSpecificsKestor* diagnosticKestorOf(DanteDevice* device)
{
    return device ? dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics()) : nullptr;
}

// Null when the binding does not hang below a line array item. The logo mode then lives on the
// device only, with no design to read it from or store it in.
Speaker* diagnosticSpeakerOf(NetworkDanteDevice* node)
{
    auto* item = node ? dynamic_cast<LineArrayItem*>(node->parent()) : nullptr;
    return item ? item->speaker() : nullptr;
}

} // namespace

// Each combo entry carries the definition's number as its data, so the position in the combo says
// nothing about the value sent. If a definition knows only "off" and "fault_only", the combo shows
// Off at 0 and Fault Only at 1, each with its own number.
void DiagnosticViewDialog::setUpLogoCombo()
{
    auto* area = formChild<QWidget>("widgetKestorLED");
    auto* combo = formChild<QComboBox>("comboBoxLogoLED");
    DanteDeviceSpecificsKestor* kestor = diagnosticKestorOf(device);
    if (!area || !combo || !kestor)
        return;
    const LoudspeakerParameterFile* dictionary = kestor->parameterDictionary();
    const LoudspeakerParameterFile::Parameter* logo =
        dictionary ? dictionary->findInSegment(QLatin1String(logoSegment), QLatin1String(logoModeName)) : nullptr;
    // Without the parameter, or without a list of values for its format, there is nothing to
    // choose. The area is hidden and the combo stays unconnected.
    if (!logo || !dictionary->enums.contains(logo->format)) {
        area->hide();
        return;
    }
    const auto modes = dictionary->enums.constFind(logo->format);
    area->show();
    {
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (const auto& mode : logoModes) {
            const auto entry = modes->values.constFind(QLatin1String(mode.first));
            if (entry != modes->values.constEnd())
                combo->addItem(QLatin1String(mode.second), entry.value());
        }
        Param held;
        Speaker* speaker = diagnosticSpeakerOf(networkNode);
        // findData() gives -1 for a value the definition does not offer, and -1 also stands for a
        // design that holds no mode. Both cases show the first entry.
        const int index = speaker && speaker->speakerParameter(LogoModeParameter, held)
                              ? combo->findData(int(held.toInt()))
                              : -1;
        combo->setCurrentIndex(index >= 0 ? index : 0);
    }
    // Connected only after the fill and the first selection, so showing the held mode does not
    // start an upload.
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DiagnosticViewDialog::updateKestorLogoLED);
}

// Shows the mode the device reports. When the device has no value yet, or one that the combo does
// not offer, the present selection stays.
void DiagnosticViewDialog::showLogoMode()
{
    auto* combo = formChild<QComboBox>("comboBoxLogoLED");
    DanteDeviceSpecificsKestor* kestor = diagnosticKestorOf(device);
    int id = -1;
    Param value;
    if (!combo || !kestor ||
        !kestor->lookupParameterId(DanteDeviceSpecificsKestor::DeviceSection, QLatin1String(logoModeName), &id) ||
        !kestor->getDeviceParam(&value, DanteDeviceSpecificsKestor::DeviceSection, id))
        return;
    const int index = combo->findData(int(value.toInt()));
    if (index < 0)
        return;
    // Without the blocker, the new index would reach updateKestorLogoLED() and send back to the
    // device the value just read from it.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

// Takes the chosen entry's number, stores it in the design's speaker if there is one, and uploads
// it on a worker thread. An index of -1, as from an emptied combo, has no valid data and ends
// here.
void DiagnosticViewDialog::updateKestorLogoLED(int index)
{
    auto* combo = formChild<QComboBox>("comboBoxLogoLED");
    DanteDeviceSpecificsKestor* kestor = diagnosticKestorOf(device);
    // One upload at a time; a change meanwhile stays in the combo only.
    if (logoSyncWorker || !combo || !kestor || !combo->itemData(index).isValid())
        return;
    const int value = combo->itemData(index).toInt();
    int id = -1;
    if (!kestor->lookupParameterId(DanteDeviceSpecificsKestor::DeviceSection, QLatin1String(logoModeName), &id))
        return;
    Param parameter;
    // A parameter the device already has is taken over and only its value replaced, which keeps
    // the rest of it. Otherwise a new one is built around the value.
    if (kestor->getDeviceParam(&parameter, DanteDeviceSpecificsKestor::DeviceSection, id))
        parameter.setInt(uint32_t(value));
    else
        parameter = Param(uint32_t(value), 0u, 0u, uint32_t(value));
    if (Speaker* speaker = diagnosticSpeakerOf(networkNode))
        speaker->setSpeakerParameter(LogoModeParameter, parameter);
    ParameterSyncWorker::TargetParameterMap parameters;
    // The map is keyed by parameter group and then by id. It holds this one entry, so the upload
    // carries no other parameter.
    parameters[kestor->groupOfKind(DanteDeviceSpecificsKestor::DeviceSection)][id] = parameter;
    logoSyncWorker = new ParameterSyncWorker;
    logoSyncWorker->device = device;
    logoSyncWorker->setParameterSets(parameters);
    // Connected before the start so that an early finish is not missed. Being queued, the slot
    // runs in the window's thread and not before this method has returned, so the members set
    // below are in place.
    connect(logoSyncWorker, &ParameterSyncWorker::syncFinished, this, &DiagnosticViewDialog::completeLogoParamSync,
            Qt::QueuedConnection);
    startOnOwnThread(logoSyncWorker);
    // Read after the start, when the worker belongs to its own thread; before that it would be the
    // window's thread.
    logoSyncThread = logoSyncWorker->thread();
}

// The worker is released whatever the result was. That clears logoSyncWorker, and the next change
// of the combo can start an upload.
void DiagnosticViewDialog::completeLogoParamSync(int)
{
    releaseLogoSync();
}

// Cancelling first lets the job return early, so the release need not wait for a full upload. Does
// nothing when no upload runs, so forgetDanteDevice() and the destructor can both call it.
void DiagnosticViewDialog::stopLogoSync()
{
    if (!logoSyncWorker)
        return;
    logoSyncWorker->cancel();
    releaseLogoSync();
}

// The worker's thread ends as soon as the job returns, and holds the device until then.
void DiagnosticViewDialog::releaseLogoSync()
{
    // A queued finish can still arrive after stopLogoSync() has released the worker; it then finds
    // null and does nothing.
    if (!logoSyncWorker)
        return;
    deleteAfterOwnThread(logoSyncWorker, logoSyncThread);
    logoSyncWorker = nullptr;
}

} // namespace zok
