// The mutes, the meter and the notification answers of the line-array item.
#include "network/NetworkLineArray.h"

#include "core/Units.h"
#include "definitions/MeterLayout.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteMeterListener.h"
#include "gui/ThemedMessageBox.h"
#include "model/Equalizer.h"
#include "model/HangStyle.h"
#include "model/LineArray.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"
#include "network/ArrayMeterSettings.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkInput.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkMute.h"

#include <QCoreApplication>

#include <algorithm>

namespace zok {

namespace {

const QString danteUnit = QStringLiteral("dbfs");
const QString analogUnit = QStringLiteral("dbu");
const QString preDspMeter = QStringLiteral("predsp");
const QString inputMeter = QStringLiteral("in");
// The message whose first button takes the measured tilt into the design.
constexpr int tiltSlot = 0;
constexpr int takeTiltButton = 0;
constexpr int dismissButton = 1;

} // namespace

void NetworkLineArray::handleMuteClicked(bool muted)
{
    // sender() is only valid while a signal is being delivered, so it is read here and passed on.
    muteClickedFrom(sender(), muted);
}

// Without a separate subwoofer button every click means the array's own equalizer. With one, from
// decides, and a sender that is neither button changes nothing.
void NetworkLineArray::muteClickedFrom(QObject* from, bool muted)
{
    if (!lineArray || !lineArray->usesOwnEqualizer())
        return;
    std::vector<Equalizer*> changed;
    NetworkMute* button = mainMute;
    if (!subMute || from == mainMute) {
        changed.push_back(lineArray->equalizer());
    } else if (from == subMute) {
        button = subMute;
        if (lineArray->lockProc()) {
            // Locked, the subwoofers share the first one's processing.
            for (LineArrayItem* item : lineArray->speakerItems(false)) {
                if (item->isSubwoofer()) {
                    changed.push_back(item->speaker() ? item->speaker()->equalizer() : nullptr);
                    break;
                }
            }
        } else {
            changed = subwooferEqualizers();
        }
    }
    // A module without a speaker contributes a null equalizer. What is left must not be empty,
    // because front() is read below.
    changed.erase(std::remove(changed.begin(), changed.end(), nullptr), changed.end());
    if (changed.empty())
        return;
    for (Equalizer* equalizer : changed)
        equalizer->setMuted(muted);
    if (subMute && button == subMute)
        subMute->setMute(muted);
    // The button follows the state read back from the first equalizer rather than the click
    // itself.
    const bool shown = changed.front()->isMuted();
    if (button && button->isMuted() != shown)
        button->setMute(shown);
}

// Brings the buttons in line with an equalizer that has changed; the state is read from the
// sender, not from the argument. With a subwoofer button, an equalizer other than the array's
// counts as a subwoofer's; without one it is ignored.
void NetworkLineArray::handleArrayEQMuted(bool)
{
    auto* equalizer = dynamic_cast<Equalizer*>(sender());
    if (!lineArray || !equalizer)
        return;
    const bool muted = equalizer->isMuted();
    if (subMute) {
        if (equalizer == lineArray->equalizer()) {
            if (mainMute)
                mainMute->setMute(muted);
        } else if (subMute->isMuted() != muted) {
            subMute->setMute(muted);
        }
        return;
    }
    if (equalizer != lineArray->equalizer())
        return;
    if (mainMute) {
        if (mainMute->isMuted() != muted)
            mainMute->setMute(muted);
    } else if (meterItem) {
        meterItem->setMute(muted);
    }
}

// Takes the first module with a live device. With separate main and subwoofer inputs a subwoofer
// is only the fallback: for live subwoofer A, offline B and live C the choice is C, and A if C is
// offline too; with a single input it is A at once. If none is live, null is passed on and the
// meter goes inactive.
void NetworkLineArray::chooseMeterSource()
{
    if (!meterItem || !lineArray)
        return;
    const bool twoInputs = mainInput && subInput;
    DanteDevice* chosen = nullptr;
    AbstractNetworkDevice* chosenBinding = nullptr;
    DanteDevice* subwoofer = nullptr;
    AbstractNetworkDevice* subwooferBinding = nullptr;
    for (LineArrayItem* item : lineArray->speakerItems(false)) {
        NetworkDanteDevice* binding = item->networkDevice();
        DanteDevice* device = liveDeviceOf(binding);
        if (!device)
            continue;
        if (twoInputs && item->isSubwoofer()) {
            if (!subwoofer) {
                subwoofer = device;
                subwooferBinding = binding;
            }
            continue;
        }
        chosen = device;
        chosenBinding = binding;
        break;
    }
    if (!chosen) {
        chosen = subwoofer;
        chosenBinding = subwooferBinding;
    }
    setMeterSource(chosen, chosenBinding);
}

void NetworkLineArray::setMeterSource(DanteDevice* device, AbstractNetworkDevice* binding)
{
    if (!meterItem)
        return;
    // The listeners are already in place for the same device, so metering is only switched on
    // again if it was off.
    if (device == meteredDevice) {
        if (device && !device->isMetering())
            device->setMetering(true);
        return;
    }
    // A device that is going away is only forgotten.
    if (DanteDevice* old = meteredDevice; old && old != leaving) {
        // Devices in watched are listened to regardless of the meter, so the listener is neither
        // removed here nor added a second time below.
        if (!watched.count(old))
            old->removeListener(this);
        old->removeMeterListener(this);
        old->setMetering(false);
    }
    meteredDevice = device;
    // Null for other processing kinds, so that the unit then comes from the layout.
    meterBinding = lineArray && lineArray->processingKind() == AbstractLineArray::DmvProcessing ? binding : nullptr;
    meterItem->bar()->setInactive(device == nullptr);
    meterItem->bar()->resetLevels();
    if (!device) {
        meterItem->setInputSource(nullptr);
        return;
    }
    QString chosenUnit;
    applyMeterSettings(device, chosenUnit);
    meterItem->setInputSource(device);
    QString unit = meterBinding ? QString::fromStdString(meterBinding->inputType()) : chosenUnit;
    // Without a unit from either place the meter is taken as analog.
    if (unit.isEmpty())
        unit = analogUnit;
    const int mode = unit == danteUnit ? NetworkLabelledMeter::DanteInput : NetworkLabelledMeter::AnalogInput;
    meterItem->setInputUnitMode(mode);
    // The records were replaced: the bar takes the scale of its unit from them.
    meterItem->selectSettingsByUnit(mode == NetworkLabelledMeter::DanteInput ? danteUnit : analogUnit);
    if (!watched.count(device))
        device->addListener(this);
    device->addMeterListener(this);
    // Comes last, so that the listener and the scales are ready when values start to arrive.
    device->setMetering(true);
}

// Fills the meter with the scales for device and reports the unit to show. Without a layout the
// old scales are still cleared, and chosenUnit stays as it was passed in.
void NetworkLineArray::applyMeterSettings(DanteDevice* device, QString& chosenUnit)
{
    // One device's records at a time: appending would leave the first device's
    // scales in effect.
    meterItem->clearSettings();
    const std::vector<LineArrayItem*> modules = lineArray ? lineArray->speakerItems(false) : std::vector<LineArrayItem*>();
    const MeterLayout* layout = meterLayoutOf(device, modules.empty() ? nullptr : modules.front());
    if (!layout)
        return;
    const MeterDisplay& display = layout->inputDisplay;
    if (!display.name.isEmpty() && !display.ref.isEmpty()) {
        const bool digital = addInputMeterSettings(*meterItem, *layout, display.name, danteUnit);
        const bool analog = addInputMeterSettings(*meterItem, *layout, display.name, analogUnit);
        // The unit is compared in lower case: "dBFS" becomes "dbfs" and adds nothing if those
        // records were found above, while a unit that is neither "dbfs" nor "dbu" gets a third set
        // of its own.
        const QString unit = display.ref.toLower();
        if (!(digital && unit == danteUnit) && !(analog && unit == analogUnit))
            addInputMeterSettings(*meterItem, *layout, display.name, unit);
        chosenUnit = unit;
        return;
    }
    QString meterName = preDspMeter;
    // Tries the "predsp" meter first, and "in" if that has no dbfs records. Analog wins whenever
    // its records exist: dbfs alone gives "dbfs", both give "dbu".
    if (!addInputMeterSettings(*meterItem, *layout, meterName, danteUnit)) {
        meterName = inputMeter;
        addInputMeterSettings(*meterItem, *layout, meterName, danteUnit);
    }
    chosenUnit = danteUnit;
    if (addInputMeterSettings(*meterItem, *layout, meterName, analogUnit))
        chosenUnit = analogUnit;
}

void NetworkLineArray::setLevel(double level)
{
    if (meterItem)
        meterItem->setLevel(level);
}

void NetworkLineArray::meterValue(quint32 id, quint32 value)
{
    if (id == levelMeterId)
        setLevel(meterWordLevel(value));
}

void NetworkLineArray::compactMeterMessage(const QVector<float>& values)
{
    // Only the first value is used, and an empty message sets noCompactLevel rather than leaving
    // the old level standing.
    setLevel(values.isEmpty() ? noCompactLevel : values.first());
}

void NetworkLineArray::setMessageSlot(int slot, int id)
{
    if (slot < 0 || slot >= messageSlotCount)
        return;
    messageIds[slot] = id;
    dismissed[slot] = false;
}

// slot must already be in range, as it indexes the arrays unchecked. The id is needed for the
// removal, so it is reset to -1, the mark of an empty slot, only afterwards.
void NetworkLineArray::clearMessage(int slot)
{
    if (notificationArea)
        notificationArea->removeMessage(messageIds[slot]);
    messageIds[slot] = -1;
    dismissed[slot] = true;
}

bool NetworkLineArray::notificationButtonClicked(int id, int button)
{
    // Empty slots hold -1, so a negative id could otherwise match one of them.
    if (id < 0)
        return false;
    if (id == messageIds[tiltSlot]) {
        if (button == dismissButton) {
            clearMessage(tiltSlot);
        } else if (button == takeTiltButton) {
            const int answer = showThemedMessageBox(
                QMessageBox::Warning, QCoreApplication::translate("NetworkLineArray", "warning"),
                QCoreApplication::translate("NetworkLineArray",
                                            "Updating the model to reflect the tilt will cause the array parameters "
                                            "to be recalculated.  Are you sure you want to do this?"),
                QMessageBox::Ok | QMessageBox::Cancel, view);
            // Read after the box is answered, since its event loop runs while it is open and the
            // array may change meanwhile.
            const std::vector<LineArrayItem*> modules =
                lineArray ? lineArray->getItems(false) : std::vector<LineArrayItem*>();
            // Only the first module's hang style takes the measured angle, converted by
            // fromDisplayAngle().
            if (answer == QMessageBox::Ok && !modules.empty() && modules.front()->hangStyle())
                modules.front()->hangStyle()->wrapAngle(fromDisplayAngle(measuredTilt));
        }
        return true;
    }
    // These messages are taken away on any button, yet the result stays false; true is returned
    // for the tilt message alone.
    for (int slot = tiltSlot + 1; slot < messageSlotCount; ++slot) {
        if (id == messageIds[slot]) {
            clearMessage(slot);
            return false;
        }
    }
    return false;
}

} // namespace zok
