// The signals and slots of the network view's classes, in the order of their
// meta-objects, which connections by name rely on; and queued arguments that cross
// threads.
#include "devices/tarix/TarixDevDebugManager.h"
#include "network/IdentifyManager.h"
#include "network/KVQExportDebugDialog.h"
#include "network/NetAudioMeter.h"
#include "network/NetworkAmplifierStatusItems.h"
#include "network/NetworkChannelLink.h"
#include "network/NetworkDanteStatusItem.h"
#include "network/NetworkLabelledMeter.h"
#include "network/NetworkLineArray.h"
#include "network/NetworkLineArrayGroup.h"
#include "network/NetworkMeterBank.h"
#include "network/NetworkMeterGroup.h"
#include "network/NetworkMute.h"
#include "network/NetworkProcessor.h"
#include "network/NetworkScene.h"
#include "network/NetworkView.h"
#include "network/UnifyDeviceManager.h"
#include "network/UnifyProcessCommsWarnQuembraDialog.h"
#include "network/UnifyProcessorComms.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>

#include <gtest/gtest.h>

namespace zok {
namespace {

// The class's own signals and slots, "signal"/"slot", access and signature without
// the namespace, in meta-object order.
QStringList ownMethods(const QMetaObject& meta)
{
    QStringList found;
    // methodOffset() is the index of the class's first own method, so inherited entries such as
    // QObject's destroyed() and deleteLater() are skipped. A class that declares no signals or
    // slots therefore gives an empty list.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Methods marked Q_INVOKABLE have a method type of their own and are left out here, so
        // adding one does not disturb the expected lists.
        if (method.methodType() != QMetaMethod::Signal && method.methodType() != QMetaMethod::Slot)
            continue;
        QString entry = method.methodType() == QMetaMethod::Signal ? QStringLiteral("signal ") : QStringLiteral("slot ");
        // A public slot gets no word for its access: "slot setMute(bool)" is public, "slot private
        // muteButtonClicked(bool)" is not. Moving a slot to another access section therefore fails
        // the test even if its signature stays the same.
        if (method.methodType() == QMetaMethod::Slot && method.access() != QMetaMethod::Public)
            entry += method.access() == QMetaMethod::Private ? QStringLiteral("private ") : QStringLiteral("protected ");
        // methodSignature() is already normalized by Qt: no spaces, and a const reference is
        // written as the plain type, hence "QItemSelection,QItemSelection". Types appear as the
        // header spells them, so the namespace is removed to make qualified and unqualified
        // spellings compare equal.
        found << entry + QString::fromLatin1(method.methodSignature()).remove(QStringLiteral("zok::"));
    }
    return found;
}

struct ClassMethods
{
    // Points at the class's staticMetaObject, which has static storage, so nothing is owned here
    // and no instance of the class is made.
    const QMetaObject* meta;
    QStringList methods;
};

// moc writes the signals first and then the slots, following the order of declaration within each
// kind. Reordering declarations in a header thus changes the list, and a new signal or slot has to
// be entered here at its own place.
TEST(NetworkViewSlotsOrder, EachClassListsItsSignalsAndSlotsInOrder)
{
    // An empty list is an expectation too: the first slot added to such a class makes the
    // comparison fail. Two entries like setBridged(bool,bool) followed by setBridged(bool) can
    // come from two overloads or from one slot with a default argument, since moc lists the
    // shortened form as a method of its own.
    const ClassMethods classes[] = {
        {&NetAudioMeter::staticMetaObject, {}},
        {&NetworkChannelLink::staticMetaObject, {}},
        {&NetworkDanteStatusItem::staticMetaObject, {}},
        {&UnifyDeviceManager::staticMetaObject, {}},
        {&IdentifyManager::staticMetaObject, {"slot settingsChanged()"}},
        {&NetworkLineArray::staticMetaObject, {"slot handleArrayEQMuted(bool)", "slot handleMuteClicked(bool)"}},
        {&NetworkLineArrayGroup::staticMetaObject,
         {"slot handleGroupEQMuted(bool)", "slot handleArrayEQMuted(bool)", "slot handleMuteClicked(bool)"}},
        {&NetworkMeterGroup::staticMetaObject, {"signal sigResized()", "slot slotChildResized()"}},
        {&NetworkMeterBank::staticMetaObject, {"signal sigResized()", "slot slotChildResized()"}},
        {&NetworkLabelledMeter::staticMetaObject,
         {"signal doubleClicked()", "signal muteClicked(int,bool)", "signal hideChanged(bool)", "signal sigResized()",
          "signal sigMeterVisibilityChanged()", "slot handleInputTypeChange(int)", "slot setMute(bool)",
          "slot setBridged(bool,bool)", "slot setBridged(bool)", "slot setBridgeMode(int)", "slot setHasPrefix(bool)",
          "slot private muteButtonClicked(bool)"}},
        {&NetworkMute::staticMetaObject, {"signal muteClicked(bool)", "slot setMute(bool)"}},
        {&NetworkScene::staticMetaObject, {"signal itemMoving(QGraphicsItem*)"}},
        {&NetworkView::staticMetaObject,
         {"slot protected selectionChanged(QItemSelection,QItemSelection)", "slot protected treeViewDoubleClicked(QModelIndex)",
          "slot protected treeViewContextMenuRequest(QPoint)", "slot protected itemMoving(QGraphicsItem*)"}},
        {&UnifyProcessorComms::staticMetaObject,
         {"slot danteDeviceAdded(DanteDevice*)", "slot danteDeviceRemoved(DanteDevice*)", "slot danteDevicesRemoved()",
          "slot tarixDeviceAdded(TarixDevice*)", "slot tarixDeviceRemoved(TarixDevice*)",
          "slot tarixDeviceChanged(TarixDevice*)", "slot tarixDevicesRemoved()", "slot quembraDeviceAdded(QuembraDevice*)",
          "slot quembraDeviceChanged(QuembraDevice*)", "slot quembraDeviceRemoved(QuembraDevice*)",
          "slot quembraDevicesRemoved()", "slot deviceSelectChanged()", "slot danteSelectChanged()",
          "slot unifiedSelectChanged()", "slot unify()", "slot theOppositeOfUnify()", "slot doneDialog()",
          "slot applyChanges()", "slot onQuembraAdd()"}},
        {&UnifyProcessCommsWarnQuembraDialog::staticMetaObject,
         {"slot private onApplyClicked()", "slot private onTextChanged(QString)", "slot private onUndoClicked()"}},
        {&NetworkOnlineStatusItem::staticMetaObject, {"slot handleMessageSentReceived()"}},
        {&NetworkQuembraStatusItem::staticMetaObject,
         {"slot handleMessageSentReceived()", "slot onDevicePing(QDateTime)",
          "slot onConnectionChanged(VospaConnection::State)"}},
        {&NetworkHaverstrandStatusItem::staticMetaObject,
         {"slot handleMessageSentReceived()", "slot onDevicePing(QDateTime)"}},
        {&KVQExportDebugDialog::staticMetaObject,
         {"slot onBeginExporting()", "slot onRetryExporting()", "slot onCancelDialog()", "slot onEditLocation()",
          "slot onExportDevicesIndexChanged(int)", "slot onExportAvailable()",
          "slot onDeviceCompleted(TarixDevDebugList*)", "slot onDeviceFailedChanged(int)", "slot onTaskCompleted()"}},
        {&TarixDevDebugManager::staticMetaObject,
         {"signal deviceCompleted(TarixDevDebugList*)", "signal deviceFailedChanged(int)",
          "slot onDeviceCompleted(TarixDevDebugList*)"}},
        {&NetworkProcessor::staticMetaObject,
         {"slot meterMuteClicked(int,bool)", "slot meterDoubleClicked()", "slot onlineDeviceChanged()",
          "slot onLinkGroupChanged(AudioChannelInfo,int)", "slot updatePowerButton()", "slot disableForDuration(int)",
          "slot enableInterface()", "slot onChildResized()", "slot editButtonClicked()"}},
    };
    // The lists are compared element by element, so the same methods in another order are a
    // failure. EXPECT keeps the loop going after a mismatch, and the class name in the message
    // tells which entry differed.
    for (const ClassMethods& each : classes)
        EXPECT_EQ(ownMethods(*each.meta), each.methods) << each.meta->className();
}

// A queued connection copies its arguments into an event and looks up each type by the name in the
// signature. If a name is unknown, Qt prints a warning and the slot is not called. That is why
// types are checked both with and without the namespace: a signature may carry either spelling.
TEST(NetworkViewSlotsOrder, TheQueuedArgumentTypesAreRegisteredByName)
{
    // Has to run before the lookups below: QMetaType::type() finds names that are registered
    // already and registers nothing itself.
    registerNetworkViewMetaTypes();
    // The name goes into the failure message, because the id that is compared would not tell which
    // spelling is missing.
    for (const char* name : {"QItemSelection", "VospaConnection::State", "zok::VospaConnection::State", "TarixDevice*",
                             "QuembraDevice*", "zok::QuembraDevice*", "AudioChannelInfo", "zok::AudioChannelInfo",
                             "TarixDevDebugList*", "zok::TarixDevDebugList*"})
        EXPECT_NE(QMetaType::type(name), QMetaType::UnknownType) << name;
}

} // namespace
} // namespace zok
