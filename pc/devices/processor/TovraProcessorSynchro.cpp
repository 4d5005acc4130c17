/*
 * Brings the project's parameter values and a captured device into step. handleSynchroOperations
 * picks the work from the state object; performSynchro compares both sides, asks the user when
 * they differ, attaches the device, then pushes, reconciles or starts a pull. A pull ends later in
 * stateAcquireDone, on the getter's signal, with the map suspended in between. Refusal and failure
 * go to abortSynchro or reportSyncFailure, which clear the network node's binding.
 */
#include "devices/processor/OEMBlobSectionSablinks.h"
#include "devices/processor/OnDevStateGetter.h"
#include "devices/processor/OnlineDeviceState.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/processor/TovraChanMap.h"
#include "devices/processor/TovraParamMap.h"
#include "devices/processor/TovraProcessor.h"
#include "devices/processor/services/OEMBlob.h"
#include "devices/processor/services/SablinkFile.h"
#include "devices/tarix/OnlineDevice.h"
#include "gui/ThemedMessageBox.h"
#include "model/AbstractNetworkDevice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace zok {

namespace {

// How long a held mouse button (a drag) or a file being read puts the decision off.
constexpr int postponeMs = 300;
constexpr int readOnlyAccess = 1;

using Entry = OnDevState::ParmVec::Entry;

const char* const synchroNotice = "device synchronised";

bool isWritable(ProcParamI* parameter)
{
    return parameter && parameter->access() != readOnlyAccess;
}

// Push: the project's values go to the device, except where the device owns the value
// or the comparison said the device's value wins.
void pushLevel(ParamManagerI* manager, OnDevState::ParmVec& values, OnlineDevice& device)
{
    // The channel counts come from the device state, so the map may have no table for one of them.
    if (!manager)
        return;
    for (Entry& entry : values.entries) {
        if (entry.mode == OnDevState::ParmVec::DeviceOwned) {
            if (entry.value.isValid())
                manager->setParam(entry.id, entry.value, ParamManagerI::FromDevice, false);
        } else if (!entry.pullAlways) {
            // The value is read from the map at this moment; read-only and unreadable parameters
            // are passed over. With 3 in the project and 5 in the entry, 3 is sent here, while an
            // entry with pullAlways set stores 5 in the project instead.
            QVariant local;
            if (isWritable(manager->param(entry.id))
                && manager->getParam(entry.id, &local, ParamManagerI::FromDevice))
                device.setParameter(entry.id, local);
        } else {
            if (entry.value.isValid())
                manager->setParam(entry.id, entry.value, ParamManagerI::FromDevice, false);
            // The flag holds for one push: with it cleared, another pass over the same entries
            // would send the project's value.
            entry.pullAlways = false;
        }
    }
}

std::unique_ptr<QMessageBox> themedBox(const QString& title, const QString& text)
{
    std::unique_ptr<QMessageBox> box = initThemedMessageBox(QApplication::activeWindow());
    box->setWindowTitle(title);
    box->setText(text);
    return box;
}

} // namespace

void TovraProcessor::handleSynchroOperations()
{
    if (QGuiApplication::mouseButtons() != Qt::NoButton || loading) {
        // Tries again until the buttons are up and the load is done, looking at the state afresh
        // each time. The timer is bound to this object, so it lapses if the processor is destroyed
        // meanwhile.
        QTimer::singleShot(postponeMs, this, &TovraProcessor::handleSynchroOperations);
        return;
    }
    if (!state)
        return;
    // A time-out wins over a pending export, and both win over a synchronised status.
    if (state->isTimedOut())
        reportSyncFailure();
    else if (state->isExportPending())
        exportText(state->exportPath());
    else if (state->status() == OnlineDeviceState::Synchronized && state->device())
        performSynchro();
}

void TovraProcessor::performSynchro()
{
    if (!state) {
        if (device) {
            device->disconnectDevice();
            detachOnlineDevice();
        }
        return;
    }
    if (!map) {
        // Without parameter tables there is nothing to compare or to move: the device is
        // followed as it stands, where a question would only lead to unbinding it.
        if (OnlineDevice* captured = state->device()) {
            attachOnlineDevice(captured);
            state->setDevice(nullptr);
        }
        return;
    }
    OEMBlob blob;
    const bool blobRead = readDeviceOEMBlob(nullptr, &blob);
    // CancelChoice has two meanings below: the user's refusal, which leaves at once, and the
    // untouched starting value when both sides agree, which goes on to the reconcile branch.
    int choice = SynchroMessageBox::CancelChoice;
    if (blobRead && state->isPullRequested()) {
        // A requested pull is used up only when the device's blob could be read, and then skips
        // the question. Otherwise the request stays set, and a dialog opened below does not offer
        // a pull.
        choice = SynchroMessageBox::PullChoice;
        state->setPullRequested(false);
    }
    const bool agree = map && map->checkSync(*state);
    if (choice != SynchroMessageBox::PullChoice && !agree) {
        choice = showSynchroDialog(blobRead, blob);
        if (choice == SynchroMessageBox::CancelChoice) {
            abortSynchro();
            return;
        }
    }
    // Fetched after the dialog, which runs its own event loop: the device or the map can be gone
    // by the time the user answers.
    OnlineDevice* captured = state->device();
    if (!captured || !map) {
        abortSynchro();
        return;
    }
    attachOnlineDevice(captured);
    // The device's values written into the project are its own: they are not sent back.
    map->setSyncedAll(true);
    if (choice == SynchroMessageBox::PushChoice) {
        pushLevel(map.get(), state->deviceValues(), *captured);
        for (size_t i = 0; i < state->inputValues().size(); ++i)
            pushLevel(map->input(int(i)), state->inputValues()[i], *captured);
        for (size_t i = 0; i < state->outputValues().size(); ++i)
            pushLevel(map->output(int(i)), state->outputValues()[i], *captured);
        map->setSyncedAll(false);
        notifyChangedFlags(Notice::UndoableEdit, synchroNotice);
        if (deviceNameId >= 0)
            captured->requestParameter(deviceNameId, this);
    } else if (choice == SynchroMessageBox::CancelChoice) {
        state->reconcile(map.get(), state->deviceValues());
        for (size_t i = 0; i < state->inputValues().size(); ++i)
            state->reconcile(map->input(int(i)), state->inputValues()[i]);
        for (size_t i = 0; i < state->outputValues().size(); ++i)
            state->reconcile(map->output(int(i)), state->outputValues()[i]);
        map->setSyncedAll(false);
    } else {
        map->setSyncedAll(false);
        // Held in a member because the answer may come after this method has returned. The
        // connection and the suspension are both in place before queryState, so an immediate
        // answer is not missed.
        getter = new OnDevState::StateGetter(OnDevState::StateGetter::defaultFirstWaitMs,
                                             OnDevState::StateGetter::defaultValueWaitMs, this);
        connect(getter, &OnDevState::StateGetter::success, this, &TovraProcessor::stateAcquireDone);
        // Nothing changes the project until the device's values are in.
        map->setSuspended(true);
        state->queryState(*getter);
    }
    // The processor holds the device from here on; stateAcquireDone lends it to the state again
    // while the pulled values are applied.
    if (state->device())
        state->setDevice(nullptr);
}

void TovraProcessor::stateAcquireDone(bool success)
{
    // Lifted before the early return and for success and failure alike, or the map would stay
    // suspended.
    if (map)
        map->setSuspended(false);
    if (!getter)
        return;
    OnDevState::StateGetter* done = getter;
    if (!success) {
        const QString title = displayTitle().trimmed();
        std::unique_ptr<QMessageBox> box = themedBox(title, QStringLiteral("Sonoplexis failed to sync with ") + title);
        box->addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
        box->exec();
        box.reset();
        abortSynchro();
    } else if (map && state) {
        map->setSyncedAll(true);
        // The device's sablinks go in first and its parameter values after them, so the values are
        // written last.
        state->setDevice(device);
        OEMBlob blob;
        if (readDeviceOEMBlob(nullptr, &blob))
            applyDeviceSablinks(blob);
        state->applyAll(*map, done);
        map->setSyncedAll(false);
        notifyChangedFlags(Notice::UndoableEdit, synchroNotice);
        state->setDevice(nullptr);
    }
    // The device has to drop its pointer before the getter goes. The getter is deleted later, not
    // here, because this slot can be running inside the getter's own signal.
    if (device)
        device->forgetListener(done);
    getter = nullptr;
    done->deleteLater();
}

// Serves both a refusal, when the device may be captured but not attached, and a failed pull, when
// it is attached. An attached device is disconnected and detached; one still held by the state is
// disconnected at the end.
void TovraProcessor::abortSynchro()
{
    if (device) {
        OnlineDevice* leaving = device;
        leaving->disconnectDevice();
        detachOnlineDevice();
    } else if (networkDevice()) {
        notifyChangedFlags(Notice::UndoableEdit, synchroNotice);
    }
    if (AbstractNetworkDevice* node = networkDevice())
        node->setDevice(std::string(), std::string());
    if (state && state->device())
        state->device()->disconnectDevice();
}

void TovraProcessor::reportSyncFailure()
{
    if (device)
        detachOnlineDevice();
    else if (networkDevice() && !networkDevice()->name().empty())
        notifyChangedFlags(Notice::UndoableEdit, synchroNotice);
    if (state && state->device())
        state->device()->disconnectDevice();
    if (AbstractNetworkDevice* node = networkDevice())
        node->setDevice(std::string(), std::string());
    // Shown last, since exec blocks and runs events: the binding is already cleared by then.
    themedBox(QStringLiteral("Failed Sync"), QStringLiteral("The Device '%1' failed to sync!").arg(displayTitle().trimmed()))
        ->exec();
}

int TovraProcessor::showSynchroDialog(bool pullOffered, const OEMBlob& blob)
{
    SynchroMessageBox dialog(displayTitle().trimmed(), pullOffered, missingSablinkNames(blob));
    // An answer given for one device must not be used for another, so a change rejects the open
    // dialog. The dialog is the receiver, so the connection ends with it.
    if (state)
        connect(state, &OnlineDeviceState::onlineDeviceChanged, &dialog, &QDialog::reject);
    dialog.exec();
    return dialog.result();
}

std::vector<QByteArray> TovraProcessor::missingSablinkNames(const OEMBlob& blob)
{
    std::vector<QByteArray> missing;
    for (const OEMSection& section : blob.sections) {
        if (section.type != OEMSection::sablinkType)
            continue;
        const std::unique_ptr<OEMBlobSectionSablinks> parsed = createSablinkSection(section);
        if (const auto* v1 = dynamic_cast<const OEMBlobSectionSablinksV1*>(parsed.get()))
            for (const std::string& name : v1->names)
                if (!sablinkFileExists(QString::fromStdString(name)))
                    missing.push_back(QByteArray::fromStdString(name));
        // The first sablink section decides, even if it could not be read as V1. A name listed
        // twice there without a file is returned twice.
        break;
    }
    return missing;
}

} // namespace zok
