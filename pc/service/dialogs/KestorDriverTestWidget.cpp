/*
 * Turns clicks and level changes into named parameter values, which are looked up in the product's
 * dictionary, gathered in two maps and sent together after a delay by a ParameterSyncWorker on its
 * own thread. The test switch and the automatic sequence bypass that queue and go out at once as
 * application events. One sync runs at a time: handleAsyncUpdate puts itself off while syncWorker
 * is set, and completeSync clears it. The device pointer becomes null when the device is removed,
 * so the methods that use it have to accept null.
 */
#include "service/dialogs/KestorDriverTestWidget.h"

#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteManager.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/ParentWalks.h"
#include "model/Speaker.h"
#include "service/ParameterSyncWorker.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>

#include <cmath>

namespace zok {

namespace {

// These names serve as keys twice: in the product's dictionary, to find group and id, and in the
// design's speaker, to read and store the value.
const QString enableName = QStringLiteral("ePID_USER_INPUT_FUNCGEN_ENABLE");
const QString faderName = QStringLiteral("ePID_USER_INPUT_FUNCGEN_FADER");
const QString lowName = QStringLiteral("ePID_DEVICE_TEST_LF");
const QString midName = QStringLiteral("ePID_DEVICE_TEST_MF");
const QString highName = QStringLiteral("ePID_DEVICE_TEST_HF");

// The level range when the product has no dictionary or the fader is not in it.
constexpr float defaultMinimumDb = -60.0f;
constexpr float defaultMaximumDb = 0.0f;
constexpr double defaultLevelDb = -60.0;
// The slider counts tenths of a decibel.
constexpr int sliderSteps = 10;

// Null for a null device and for one whose specifics are of another type, so callers need just
// this one check.
DanteDeviceSpecificsKestor* kestorOf(DanteDevice* device)
{
    return device ? dynamic_cast<DanteDeviceSpecificsKestor*>(device->specifics()) : nullptr;
}

const ZokDefinitionFile* productOf(DanteDevice* device)
{
    DanteDeviceSpecificsKestor* kestor = kestorOf(device);
    return kestor ? DefinitionLibrary::instance()->findByIdent(kestor->productName()) : nullptr;
}

Speaker* speakerOf(NetworkDanteDevice* binding)
{
    LineArrayItem* item = binding ? findParentLineArrayItem(binding) : nullptr;
    return item ? item->speaker() : nullptr;
}

// A band is offered when the first meter layout shows its meter with both texts.
bool bandOffered(const ZokDefinitionFile* product, const QString& ident)
{
    // Without acoustic data or operating modes there is nothing to judge by, and the band stays
    // offered. Once a layout exists, a band without a meter in it is not offered.
    if (!product || !product->acousticData || product->acousticData->operatingModes.isEmpty())
        return true;
    const MeterLayout& layout = product->acousticData->operatingModes.front().meters;
    for (const MeterDefinition& meter : layout.outputs)
        if (meter.ident == ident) {
            const MeterDisplay texts = layout.meterTexts(ident);
            return !texts.name.isEmpty() && !texts.ref.isEmpty();
        }
    return false;
}

} // namespace

// The connections are made before the device's state is looked at. With a device already online,
// refreshFromDevice then returns at once, because the new switch is still enabled; an offline
// device gets it disabled.
KestorDriverTestWidget::KestorDriverTestWidget(DanteDevice* device, NetworkDanteDevice* binding)
    : QWidget(nullptr), device(device), binding(binding)
{
    ui.setupUi(this);
    setObjectName(QStringLiteral("kestorDriverTestWidget"));
    setupConnections();
    DanteManager::instance()->addListener(this);
    if (device) {
        device->addListener(this);
        refreshFromDevice();
    } else {
        for (QWidget* control : findChildren<QWidget*>())
            control->setEnabled(false);
    }
}

// The listeners go first, so that no notice reaches a half-destroyed widget. stopTest then sends
// the off event and lets go of a running sync.
KestorDriverTestWidget::~KestorDriverTestWidget()
{
    DanteManager::instance()->removeListener(this);
    if (device)
        device->removeListener(this);
    stopTest();
}

// Points into the product's definition and is not owned here; null when the product is unknown or
// has no network data.
const LoudspeakerParameterFile* KestorDriverTestWidget::dictionary() const
{
    const ZokDefinitionFile* product = productOf(device);
    return product && product->networkData ? &product->networkData->loudspeakerParameters : nullptr;
}

void KestorDriverTestWidget::setupConnections()
{
    const ZokDefinitionFile* product = productOf(device);
    const struct
    {
        QPushButton* button;
        const char* ident;
        void (KestorDriverTestWidget::*slot)(bool);
    } bands[] = {{ui.pushButtonLF, "LF", &KestorDriverTestWidget::pushButtonLfClicked},
                 {ui.pushButtonMF, "MF", &KestorDriverTestWidget::pushButtonMfClicked},
                 {ui.pushButtonHF, "HF", &KestorDriverTestWidget::pushButtonHfClicked}};
    // A band that is not offered is hidden and left unconnected, so it can never queue its
    // parameter.
    for (const auto& band : bands) {
        if (bandOffered(product, QLatin1String(band.ident)))
            connect(band.button, &QPushButton::clicked, this, band.slot);
        else
            band.button->hide();
    }

    float minimum = defaultMinimumDb;
    float maximum = defaultMaximumDb;
    if (const LoudspeakerParameterFile* parameters = dictionary()) {
        int group = 0;
        int id = 0;
        Param fader;
        if (ZOKDeviceParameterInterface::parseParameterName(*parameters, faderName, &group, &id, &fader)) {
            minimum = fader.minimum().toFloat();
            maximum = fader.maximum().toFloat();
        }
    }

    double level = defaultLevelDb;
    bool low = false;
    bool mid = false;
    bool high = false;
    // The start values come from the design, not from the device. A parameter the speaker does not
    // have keeps the default set above.
    if (Speaker* speaker = speakerOf(binding)) {
        Param value;
        if (speaker->speakerParameterByName(faderName, value))
            level = value.toFloat();
        if (speaker->speakerParameterByName(lowName, value))
            low = value.toBool();
        if (speaker->speakerParameterByName(midName, value))
            mid = value.toBool();
        if (speaker->speakerParameterByName(highName, value))
            high = value.toBool();
    }

    // Queued without any click, so the enable goes out with the first sync. Because pending is not
    // emptied afterwards, it is part of the later ones too.
    queueParameter(enableName, true);
    triggerAsyncUpdate(0, syncDelayMs);

    connect(ui.pushButtonDriverTestOnOff, &QPushButton::clicked, this, &KestorDriverTestWidget::pushButtonOnOffClicked);
    // Limits of -60 and 0 dB give a slider range of -600 to 0. Both ranges are set before the
    // values below, since Qt clamps a value to the range in force.
    ui.levelSlider->setRange(int(std::lround(minimum * sliderSteps)), int(std::lround(maximum * sliderSteps)));
    connect(ui.levelSlider, &QSlider::valueChanged, this, &KestorDriverTestWidget::onLevelSliderChange);
    // Without this, typing -12 would already report the intermediate -1 and queue it.
    ui.levelSpinBox->setKeyboardTracking(false);
    ui.levelSpinBox->setSuffix(QStringLiteral(" dB"));
    ui.levelSpinBox->setRange(minimum, maximum);
    ui.levelSpinBox->setDecimals(1);
    ui.levelSpinBox->setSingleStep(1.0);
    connect(ui.levelSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &KestorDriverTestWidget::driverTestLevelSpin);
    {
        // The start level is the design's, not a change to send.
        const QSignalBlocker blocker(ui.levelSpinBox);
        ui.levelSpinBox->setValue(level);
    }
    {
        const QSignalBlocker blocker(ui.levelSlider);
        ui.levelSlider->setValue(int(std::lround(level * sliderSteps)));
    }
    connect(ui.pushButtonAuto, &QPushButton::clicked, this, &KestorDriverTestWidget::pushButtonAutoClicked);
    // setChecked does not emit clicked, so showing the design's bands queues nothing.
    ui.pushButtonLF->setChecked(low);
    ui.pushButtonMF->setChecked(mid);
    ui.pushButtonHF->setChecked(high);
    setTestControlsEnabled(false);
}

void KestorDriverTestWidget::setTestControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{ui.pushButtonAuto, ui.pushButtonHF, ui.pushButtonMF,
                                                           ui.pushButtonLF, ui.levelSpinBox, ui.levelSlider})
        control->setEnabled(enabled);
}

void KestorDriverTestWidget::sendEvent(int event)
{
    if (DanteDeviceSpecificsKestor* kestor = kestorOf(device))
        kestor->sendApplicationEvent(event);
}

// The argument is the switch's new checked state. The type and level controls can be used only
// while it is on.
void KestorDriverTestWidget::pushButtonOnOffClicked(bool on)
{
    sendEvent(on ? TestOn : TestOff);
    ui.pushButtonDriverTestOnOff->setText(on ? tr("On") : tr("Off"));
    setTestControlsEnabled(on);
}

void KestorDriverTestWidget::pushButtonAutoClicked(bool)
{
    sendEvent(TestAutomatic);
}

// The three bands are independent switches, each with its own parameter, so several can be on
// together.
void KestorDriverTestWidget::pushButtonHfClicked(bool checked)
{
    queueParameter(highName, checked);
}

void KestorDriverTestWidget::pushButtonMfClicked(bool checked)
{
    queueParameter(midName, checked);
}

void KestorDriverTestWidget::pushButtonLfClicked(bool checked)
{
    queueParameter(lowName, checked);
}

// Both ways of setting the level end here. The slider is moved with its signals blocked, or it
// would write back into the spin box; -12.5 dB puts it at -125.
void KestorDriverTestWidget::driverTestLevelSpin(double value)
{
    const int steps = int(value * sliderSteps);
    if (ui.levelSlider->value() != steps) {
        const QSignalBlocker blocker(ui.levelSlider);
        ui.levelSlider->setValue(steps);
    }
    // The cast selects the float overload; a plain double would be ambiguous between bool and
    // float.
    queueParameter(faderName, float(value));
}

// Queues nothing itself: the spin box's valueChanged runs driverTestLevelSpin, which does. Step
// -125 becomes -12.5 dB.
void KestorDriverTestWidget::onLevelSliderChange(int value)
{
    ui.levelSpinBox->setValue(double(value) / sliderSteps);
}

// The value is written into a copy of the dictionary's definition. A name that does not resolve is
// dropped, though the update is still triggered.
void KestorDriverTestWidget::queueParameter(const QString& name, bool value)
{
    Param definition;
    if (const std::optional<std::pair<int, int>> address = resolve(name, definition)) {
        definition.setBool(value);
        keep(name, *address, definition);
    }
    triggerAsyncUpdate(0, syncDelayMs, true);
}

void KestorDriverTestWidget::queueParameter(const QString& name, float value)
{
    Param definition;
    if (const std::optional<std::pair<int, int>> address = resolve(name, definition)) {
        definition.setFloat(value);
        keep(name, *address, definition);
    }
    triggerAsyncUpdate(0, syncDelayMs, true);
}

std::optional<std::pair<int, int>> KestorDriverTestWidget::resolve(const QString& name, Param& definition) const
{
    int group = 0;
    int id = 0;
    const LoudspeakerParameterFile* parameters = dictionary();
    if (!parameters || !ZOKDeviceParameterInterface::parseParameterName(*parameters, name, &group, &id, &definition))
        return std::nullopt;
    return std::make_pair(group, id);
}

// The address map feeds the device and the name map the design, so both must change together. A
// repeated name overwrites its value: several level steps within the 250 ms delay send only the
// last one.
void KestorDriverTestWidget::keep(const QString& name, const std::pair<int, int>& address, const Param& value)
{
    pending[address.first][address.second] = value;
    pendingByName[name] = value;
}

void KestorDriverTestWidget::handleAsyncUpdate()
{
    if (!device)
        return;
    // A second worker must not start beside the first, so the update tries again after another
    // delay; the values stay in pending meanwhile.
    if (syncWorker) {
        triggerAsyncUpdate(0, syncDelayMs);
        return;
    }
    if (Speaker* speaker = speakerOf(binding))
        for (auto value = pendingByName.cbegin(); value != pendingByName.cend(); ++value)
            speaker->setSpeakerParameterByName(value.key(), value.value());
    // The worker gets its device, values and direction before it starts, as it then runs on
    // another thread. It takes the whole of pending, not just what changed since the last sync.
    syncWorker = new ParameterSyncWorker;
    syncWorker->device = device;
    syncWorker->setParameterSets(pending);
    syncWorker->downloading = false;
    connect(syncWorker, &ParameterSyncWorker::syncFinished, this, &KestorDriverTestWidget::completeSync);
    startOnOwnThread(syncWorker);
    syncThread = syncWorker->thread();
}

// The result is ignored: a failed sync frees the place for the next one just as a successful one
// does.
void KestorDriverTestWidget::completeSync(int)
{
    releaseSync();
}

// Can be called repeatedly. Clearing syncWorker is what allows handleAsyncUpdate to start another
// sync.
void KestorDriverTestWidget::releaseSync()
{
    if (!syncWorker)
        return;
    // Its thread ends as soon as the sync returns; the worker goes with it.
    deleteAfterOwnThread(syncWorker, syncThread);
    syncWorker = nullptr;
}

// Acts on a change between offline and online. If the device is online and the switch already
// enabled, it returns, so ordinary change notices do not interrupt a running test. A device that
// comes back gets the off event first and starts with the type and level controls disabled.
void KestorDriverTestWidget::refreshFromDevice()
{
    DanteDeviceSpecificsKestor* kestor = kestorOf(device);
    if (!kestor)
        return;
    const bool online = kestor->handshakeDone;
    if (online && ui.pushButtonDriverTestOnOff->isEnabled())
        return;
    if (online) {
        sendEvent(TestOff);
        ui.pushButtonDriverTestOnOff->setEnabled(true);
    } else {
        ui.pushButtonDriverTestOnOff->setEnabled(false);
    }
    setTestControlsEnabled(false);
}

// The worker is cancelled before it is released, because releaseSync drops the pointer needed for
// that.
void KestorDriverTestWidget::stopTest()
{
    sendEvent(TestOff);
    if (syncWorker)
        syncWorker->cancel();
    releaseSync();
}

void KestorDriverTestWidget::nodeChanged(const node::BaseNode::Notice& notice)
{
    if (!device)
        return;
    if (notice.source == static_cast<node::BaseNode*>(device)) {
        if (notice.kind == node::BaseNode::Notice::Removed) {
            // The order matters: sending the off event and leaving the listener list both need the
            // pointer that is cleared last.
            stopTest();
            device->removeListener(this);
            device = nullptr;
        } else if (notice.kind == node::BaseNode::Notice::Changed) {
            refreshFromDevice();
        }
    } else if (device->specifics() && notice.source == static_cast<node::BaseNode*>(device->specifics())) {
        // The handshake flag lives in the specifics, so their notices can also mean that the
        // device went online or offline.
        refreshFromDevice();
    }
}

void KestorDriverTestWidget::danteStopped()
{
    stopTest();
}

} // namespace zok
