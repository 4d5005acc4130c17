/*
 * Drives the dialog that pairs processors with Dante interfaces, together with its reboot warning,
 * the debug export dialog and the holder of pending writes, using devices built by hand instead of
 * a network. Announcements go in through the dialog's device manager, as added, changed, removed
 * or stopped. The outcome is read back from the three lists, found by object name, and from the
 * entry table, which is keyed by address. A link appears when a processor reports the address of a
 * Dante device as its Dante id. The internal setting is written before a dialog is built, and the
 * Tarix library is initialised before any processor is made.
 */
#include "network/KVQExportDebugDialog.h"
#include "network/UnifyPendingWrites.h"
#include "network/UnifyProcessCommsWarnQuembraDialog.h"
#include "network/UnifyProcessorComms.h"

#include "core/TextFunctions.h"
#include "core/WorkspaceSettings.h"
#include "core/tests/SettingsFixture.h"
#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDevice.h"
#include "devices/dante/DanteVersions.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/vospa/VospaConnection.h"
#include "devices/quembra/vospa/VospaDiscoveryInfo.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixLibrary.h"
#include "testing/ModalWindows.h"
#include "testing/TestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok {
namespace {

// Lives at namespace scope because a Qt message handler is a plain function pointer and can
// capture nothing. The test that installs the handler clears it before each case.
QStringList debugLines;

// Ignores the message type, so text of every severity lands in the list, and forwards nothing to
// the handler it replaced: while it is installed, messages are recorded but not printed.
void recordDebug(QtMsgType, const QMessageLogContext&, const QString& text)
{
    debugLines << text;
}

// A Dante device as the Dante layer reports it: its MAC text and its maker's ids.
std::unique_ptr<DanteDevice> danteDevice(const QString& name, const QString& mac, const char* maker, quint64 model)
{
    auto device = std::make_unique<DanteDevice>(name, name, mac);
    DanteManfVersions versions;
    // The maker's id is the ASCII text packed into an integer. The same packing turns a text such
    // as "KVQ7126" into a model id in the candidate test, while other models are given as plain
    // numbers.
    versions.manufacturerId = packedAsciiCode(QByteArray(maker));
    versions.modelId = model;
    device->setManfVersions(versions);
    return device;
}

// A Tarix processor as discovery identified it; its link is never opened.
struct TarixProcessor
{
    // Fills the identity before the endpoint and the device are built on the connection, so both
    // see the final model, build and Dante id from the start. Two processors in one test need
    // different macLow values, since the dialog tells its entries apart by address.
    TarixProcessor(quint32 macLow, const QString& model, quint16 build, const QString& danteId,
                   const QString& name = QStringLiteral("Amp"))
    {
        auto* connection = new TarixConnection(0x12340000, 1, 0x7F000002, 0x7F000001, macLow, 0x001D, "Amp", "Tovra");
        connection->identity().modelName = model;
        connection->identity().deviceName = name;
        connection->identity().firmwareVersion = build;
        connection->identity().danteId = danteId;
        endpoint = std::make_unique<TarixDeviceT>(connection);
        device = std::make_unique<TarixDevice>(endpoint.get());
    }

    // The device is built on a raw pointer to the endpoint. Members are destroyed in reverse
    // order, so declaring the endpoint first makes it outlive the device.
    std::unique_ptr<TarixDeviceT> endpoint;
    std::unique_ptr<TarixDevice> device;
};

// Searches all descendants by object name and gives null when none matches, so the names used in
// these tests must stay in step with the dialog's widgets.
QListWidget* list(QWidget& dialog, const char* name)
{
    return dialog.findChild<QListWidget*>(QLatin1String(name));
}

QPushButton* button(QWidget& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

// A Dante row that is part of a link is hidden, not removed, so by default only the rows a user
// would see are returned. count() on the same list still includes the hidden ones.
QStringList rowTexts(const QListWidget* rows, bool visibleOnly = true)
{
    QStringList texts;
    for (int i = 0; i < rows->count(); ++i) {
        if (!visibleOnly || !rows->item(i)->isHidden())
            texts << rows->item(i)->text();
    }
    return texts;
}

// Takes the first row whose text starts with the given text, hidden or not. A changed row begins
// with "[NEW] ", so that mark must be part of the search. A missing row is a non-fatal failure:
// the test goes on with the old selection.
void selectRow(QListWidget* rows, const QString& startOfText)
{
    for (int i = 0; i < rows->count(); ++i) {
        if (rows->item(i)->text().startsWith(startOfText)) {
            rows->setCurrentItem(rows->item(i));
            // setCurrentItem selects the row only in some selection modes, so the selection is
            // also set explicitly.
            rows->item(i)->setSelected(true);
            return;
        }
    }
    ADD_FAILURE() << "no row " << startOfText.toStdString();
}

class UnifyDialog : public SettingsFixture
{
protected:
    // The base fixture comes first, then the library, so that both are ready before a test body
    // creates a processor or a dialog.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initTarixLibrary();
    }

    // Call it before the dialog is constructed, as the tests here do. With the setting on, KVQ7126
    // Dante interfaces are listed and the button for adding one is shown.
    void setInternal(bool on) { settings->setValue("internal", on); }
};

// Used both as the address of a Dante device and as the Dante id a processor reports, which is
// what makes the two a pair. The lower-case form with colons is also the form of the keys compared
// below.
const QString danteMac = QStringLiteral("00:1d:c1:aa:bb:cc");

// Runs the whole sequence with the internal setting off and on. Of the five Dante devices, the one
// with maker TovraRes and model 3481 is listed both times and the KVQ7126 only when internal. An
// unknown model of either maker, or a device with no version data, is not listed.
TEST_F(UnifyDialog, CandidatesAreFilteredAndAnnouncedOnce)
{
    for (bool internal : {false, true}) {
        setInternal(internal);
        UnifyProcessorComms dialog(nullptr);
        UnifyDeviceManager& manager = dialog.deviceManager();
        const auto tovra = danteDevice("Amp-Dante", danteMac, "TovraRes", 3481);
        const auto kvq7126 = danteDevice("Q-Dante", "00:1d:c1:00:00:02", "ZOK", packedAsciiCode("KVQ7126"));
        const auto otherZok = danteDevice("Losk-1", "00:1d:c1:00:00:03", "ZOK", packedAsciiCode("LOSK"));
        const auto otherTovra = danteDevice("T-9", "00:1d:c1:00:00:04", "TovraRes", 9999);
        const auto bare = std::make_unique<DanteDevice>("Bare", "Bare", "00:1d:c1:00:00:05");
        // Ten additions and one change of the same device must still give one row: a repeated
        // announcement updates the entry instead of adding another.
        for (int i = 0; i < 10; ++i)
            manager.deviceAdded(tovra.get());
        manager.deviceChanged(tovra.get());
        for (DanteDevice* device : {kvq7126.get(), otherZok.get(), otherTovra.get(), bare.get()})
            manager.deviceAdded(device);
        // Model 3481 is shown with the prefix "KVQ7220: ", while the KVQ7126 interface appears
        // under its bare name.
        QStringList expected{"KVQ7220: Amp-Dante"};
        if (internal)
            expected << "Q-Dante";
        EXPECT_EQ(rowTexts(list(dialog, "listDante")), expected) << internal;
        // The dialog is not shown in this test, so isVisible() would be false for every child.
        // isHidden() reads the button's own flag and works without showing anything.
        EXPECT_EQ(button(dialog, "pushButtonAddQuembra")->isHidden(), !internal);

        TarixProcessor processor(0xC10A0B0C, "KVQ7220", 1600, QString(), "Left");
        manager.deviceAdded(processor.device.get());
        manager.deviceChanged(processor.device.get());
        EXPECT_EQ(rowTexts(list(dialog, "listDevices")), QStringList{"KVQ7220: Left"});

        // The Dante layer stops: its list empties, the processors stay.
        manager.danteStopped();
        EXPECT_EQ(list(dialog, "listDante")->count(), 0);
        EXPECT_EQ(rowTexts(list(dialog, "listDevices")), QStringList{"KVQ7220: Left"});
        manager.deviceRemoved(processor.device.get());
        EXPECT_EQ(list(dialog, "listDevices")->count(), 0);
        // The Tarix layer leaves the network: its processors go, and come again.
        manager.deviceAdded(processor.device.get());
        // Unlike danteStopped(), which leaves the processors alone, this clears the processor rows
        // and their table entries, so the lookup by address below gives null.
        manager.stopped();
        EXPECT_EQ(list(dialog, "listDevices")->count(), 0);
        EXPECT_EQ(dialog.entry(processor.device->macAddress()), nullptr);
        // A change report for a processor the table no longer holds must add it again, with no
        // deviceAdded before it.
        manager.deviceChanged(processor.device.get());
        EXPECT_EQ(rowTexts(list(dialog, "listDevices")), QStringList{"KVQ7220: Left"});
    }
}

// Pins the build at which a link stops being breakable for each model: KVQ7220 can be broken at
// 1568 but not at 1569, KV72 at 1502 but not at 1503. A model with no code stays breakable even at
// build 9000.
TEST_F(UnifyDialog, BreakableByModelAndBuild)
{
    const struct {
        const char* model;
        quint16 build;
        bool breakable;
        int code;
    } cases[] = {
        {"KVQ7220", 1568, true, UnifyProcessorComms::KVQ7220Model},
        {"KVQ7220", 1569, false, UnifyProcessorComms::KVQ7220Model},
        {"KV72", 1502, true, UnifyProcessorComms::KV72Model},
        {"KV72", 1503, false, UnifyProcessorComms::KV72Model},
        {"KVQ7116", 1569, false, UnifyProcessorComms::KVQ71Model},
        {"KVQ7120", 1500, true, UnifyProcessorComms::KVQ71Model},
        {"KVQ7126", 9000, true, UnifyProcessorComms::NoModel},
    };
    // The old handler is kept and put back after the loop, as otherwise messages from later tests
    // would end up in debugLines. The loop uses only non-fatal checks, so the restore is reached
    // even when a case fails.
    const QtMessageHandler previous = qInstallMessageHandler(recordDebug);
    for (const auto& c : cases) {
        debugLines.clear();
        TarixProcessor processor(0xC10A0B0C, c.model, c.build, danteMac);
        // The entry is built by a static function, so the rules for model and build can be checked
        // without a dialog.
        const UnifyProcessorComms::Entry entry = UnifyProcessorComms::entryForTarixDevice(processor.device.get());
        EXPECT_EQ(entry->breakable, c.breakable) << c.model << " " << c.build;
        EXPECT_EQ(entry->modelCode, c.code) << c.model;
        EXPECT_EQ(entry->partnerKey, danteMac);
        // An unrecognised model must be logged exactly once and a known one not at all. In the
        // table only the KVQ7126 row expects the message.
        EXPECT_EQ(debugLines.filter("UNHANDLED MODEL NUMBER").size(), c.code == 0 ? 1 : 0) << c.model;
    }
    qInstallMessageHandler(previous);

    // A Dante id that is no MAC address gives no partner.
    for (const char* id : {"", "Amp-Dante", "zz:1d:c1:aa:bb:cc", "00-1d-c1-aa-bb-cc", "00:00:00:00:00:00"}) {
        // The ids fail for different reasons: empty, a name, digits that are not hexadecimal,
        // dashes instead of colons, and an address of all zeros, which is well formed but stands
        // for no interface.
        TarixProcessor processor(0xC10A0B0C, "KVQ7220", 1500, QString::fromLatin1(id));
        EXPECT_TRUE(UnifyProcessorComms::entryForTarixDevice(processor.device.get())->partnerKey.isEmpty()) << id;
    }

    // Linked at or above the minimum build: a lock, and Break stays disabled.
    UnifyProcessorComms dialog(nullptr);
    const auto dante = danteDevice("Amp-Dante", danteMac, "TovraRes", 3481);
    // The interface is announced before the processor that names it, so the link forms when the
    // processor arrives.
    dialog.deviceManager().deviceAdded(dante.get());
    TarixProcessor locked(0xC10A0B0C, "KVQ7220", 1569, danteMac, "Left");
    dialog.deviceManager().deviceAdded(locked.device.get());
    QListWidget* unified = list(dialog, "listUnified");
    ASSERT_EQ(unified->count(), 1);
    // Announced again after the Tarix layer restarted: still one row.
    dialog.deviceManager().started();
    // There is no stopped() before this second round, so the old entry is still in the table and
    // has to be reused or replaced, not doubled.
    dialog.deviceManager().deviceAdded(locked.device.get());
    EXPECT_EQ(unified->count(), 1);
    EXPECT_EQ(list(dialog, "listDevices")->count(), 0);
    // Selecting a linked row is what enables Break for a breakable entry. Build 1569 is the first
    // KVQ7220 build that is not breakable, so here the button must stay off.
    selectRow(unified, "KVQ7220: Left");
    EXPECT_FALSE(button(dialog, "btnBreak")->isEnabled());
}

// Follows one interface through three owners: Dante-A starts with First, is freed by Break, goes
// to Second through Unify, and is then taken back by First while Second still holds it.
TEST_F(UnifyDialog, LinkBreakAndUnify)
{
    setInternal(true);
    UnifyProcessorComms dialog(nullptr);
    dialog.show();
    UnifyDeviceManager& manager = dialog.deviceManager();
    const auto danteA = danteDevice("Dante-A", danteMac, "TovraRes", 3481);
    // Model 3266 is listed with the KV72 prefix, so the two interfaces differ in their shown model
    // as well as in name and address.
    const auto danteB = danteDevice("Dante-B", "00:1d:c1:00:00:0b", "TovraRes", 3266);
    manager.deviceAdded(danteA.get());
    manager.deviceAdded(danteB.get());
    TarixProcessor first(0xC10A0B0C, "KVQ7220", 1500, danteMac, "First");
    // Reports no Dante id, so it starts among the unlinked processors, next to the unlinked
    // Dante-B.
    TarixProcessor second(0xC10A0B0D, "KV72", 1500, QString(), "Second");
    manager.deviceAdded(first.device.get());
    manager.deviceAdded(second.device.get());

    QListWidget* devices = list(dialog, "listDevices");
    QListWidget* dantes = list(dialog, "listDante");
    QListWidget* unified = list(dialog, "listUnified");
    // The reported link shows at once, in normal weight, its Dante row hidden.
    ASSERT_EQ(rowTexts(unified), QStringList{"KVQ7220: First  -->  Dante: Dante-A"});
    // On this font scale 50 is normal and 75 is bold. Bold, like the "[NEW]" mark, tells a change
    // made in the dialog from a link the device itself reported.
    EXPECT_EQ(unified->item(0)->font().weight(), 50);
    EXPECT_EQ(rowTexts(dantes), QStringList{"KV72: Dante-B"});
    EXPECT_EQ(rowTexts(devices), QStringList{"KV72: Second"});

    // Break: back in the processors with the mark of a change, the Dante row shown.
    selectRow(unified, "KVQ7220: First");
    ASSERT_TRUE(button(dialog, "btnBreak")->isEnabled());
    QTest::mouseClick(button(dialog, "btnBreak"), Qt::LeftButton);
    EXPECT_EQ(unified->count(), 0);
    // Checks only that the row is there, since Second is in the same list and the order of the two
    // is not what this step is about.
    EXPECT_TRUE(rowTexts(devices).contains("[NEW] KVQ7220: First"));
    const QListWidgetItem* broken = devices->findItems("[NEW] KVQ7220: First", Qt::MatchExactly).value(0);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->font().weight(), 75);
    // Dante-A comes back ahead of Dante-B, in the place it had before, because its row was only
    // hidden while linked.
    EXPECT_EQ(rowTexts(dantes), (QStringList{"KVQ7220: Dante-A", "KV72: Dante-B"}));
    // The selected linked row is gone, so there is nothing left to break, while the unsaved change
    // makes Apply available.
    EXPECT_FALSE(button(dialog, "btnBreak")->isEnabled());
    EXPECT_TRUE(button(dialog, "btnApply")->isEnabled());

    // Unify Second with Dante-A.
    selectRow(devices, "KV72: Second");
    // The prefixes need not agree: a KV72 processor may be unified with an interface listed as
    // KVQ7220.
    selectRow(dantes, "KVQ7220: Dante-A");
    ASSERT_TRUE(button(dialog, "btnUnify")->isEnabled());
    QTest::mouseClick(button(dialog, "btnUnify"), Qt::LeftButton);
    EXPECT_EQ(rowTexts(unified), QStringList{"[NEW] KV72: Second  -->  Dante: Dante-A"});
    // The link is stored on both sides. Here the interface's entry must hold the processor's
    // address, not just the other way round.
    EXPECT_EQ(dialog.entry(danteMac)->partnerKey, second.device->macAddress());

    // "Add KVQ7126": nothing for a Tarix processor, no connection for a KVQ7126.
    auto quembra = std::make_shared<UnifyProcessorComms::ObjData>();
    // Built by hand with no amplifier behind it. The key has twelve bytes, so it cannot collide
    // with the six-byte addresses of the Tarix and Dante entries.
    quembra->kind = UnifyProcessorComms::QuembraKind;
    quembra->key = QStringLiteral("0a:0b:0c:0d:0e:0f:10:11:12:13:14:15");
    quembra->displayText = QStringLiteral("KVQ7126: Rack");
    quembra->breakable = true;
    dialog.addDeviceItem(quembra);
    const int linkedBefore = unified->count();
    // Only an entry of the KVQ7126 kind may be linked without an interface, so with a Tarix
    // processor selected the click must leave the linked list as it was.
    selectRow(devices, "[NEW] KVQ7220: First");
    QTest::mouseClick(button(dialog, "pushButtonAddQuembra"), Qt::LeftButton);
    EXPECT_EQ(unified->count(), linkedBefore);
    selectRow(devices, "KVQ7126: Rack");
    QTest::mouseClick(button(dialog, "pushButtonAddQuembra"), Qt::LeftButton);
    EXPECT_TRUE(rowTexts(unified).contains("KVQ7126: Rack  -->  (No Connection)"));

    // Unify First with the interface Second holds: Second loses its partner.
    selectRow(devices, "[NEW] KVQ7220: First");
    // Row 0 is Dante-A, which is hidden while Second holds it and so cannot be clicked. The test
    // selects it in code and calls unify() directly to reach the takeover.
    dantes->item(0)->setSelected(true);
    dialog.unify();
    EXPECT_EQ(dialog.entry(first.device->macAddress())->partnerKey, danteMac);
    // An interface belongs to one processor at a time. If the takeover left this key set, two
    // processors would claim the same address.
    EXPECT_TRUE(dialog.entry(second.device->macAddress())->partnerKey.isEmpty());

    // The zero address is never a key; removal takes rows and entry.
    EXPECT_EQ(dialog.entry("00:00:00:00:00:00"), nullptr);
    dialog.removeDevice(first.device->macAddress());
    EXPECT_EQ(dialog.entry(first.device->macAddress()), nullptr);
    // Filters by the bare name so that a leftover row is found with or without the "[NEW]" mark.
    EXPECT_TRUE(rowTexts(unified).filter("First").isEmpty());
}

// The entry handed to a device as its write's listener outlives the dialog and
// its removal from the table.
TEST_F(UnifyDialog, ReadBackOfSixBytesSetsTheDanteId)
{
    TarixProcessor processor(0xC10A0B0C, "KVQ7220", 1500, QString(), "Left");
    UnifyProcessorComms::Entry entry;
    {
        // The inner scope destroys the dialog while the write is still pending, so what follows
        // runs with no dialog at all.
        UnifyProcessorComms dialog(nullptr);
        dialog.deviceManager().deviceAdded(processor.device.get());
        entry = UnifyProcessorComms::entryForTarixDevice(processor.device.get());
        UnifyPendingWrites::keepUntilAnswered(entry, processor.device.get());
        // The dialog removes its entry while the write is pending.
        dialog.removeDevice(processor.device->macAddress());
    }
    UnifyProcessorComms::ObjData* listening = entry.get();
    // From here UnifyPendingWrites must hold the entry. The raw pointer taken above stays valid
    // only as long as it does.
    entry.reset();
    int changes = 0;
    QObject::connect(processor.endpoint.get(), &TarixDeviceT::goChange, [&] { ++changes; });
    // Five bytes are too few for an address, so the answer must neither set an id nor announce a
    // change. It still counts as an answer and ends the wait.
    listening->parameterValue(processor.device.get(), 7, QVariant(QByteArray::fromHex("0011223344")));
    EXPECT_TRUE(processor.device->danteId().isEmpty());
    EXPECT_EQ(changes, 0);
    // The event loop runs before the count is read, so a release that is queued until after the
    // callback is covered as well.
    testing::runEventLoopFor(10);
    EXPECT_EQ(UnifyPendingWrites::count(), 0);

    entry = UnifyProcessorComms::entryForTarixDevice(processor.device.get());
    UnifyPendingWrites::keepUntilAnswered(entry, processor.device.get());
    listening = entry.get();
    entry.reset();
    // Seven bytes arrive and only the first six are used: a1b2c3d4e5f6 becomes the id and the
    // trailing ff is dropped.
    listening->parameterValue(processor.device.get(), 7, QVariant(QByteArray::fromHex("a1b2c3d4e5f6ff")));
    EXPECT_EQ(processor.device->danteId(), "a1:b2:c3:d4:e5:f6");
    // The counter has run since before the short answer, so a value of one also confirms that the
    // first answer announced nothing.
    EXPECT_EQ(changes, 1);
    testing::runEventLoopFor(10);
    EXPECT_EQ(UnifyPendingWrites::count(), 0);

    // A device that goes takes its waiting entries with it.
    UnifyPendingWrites::keepUntilAnswered(UnifyProcessorComms::entryForTarixDevice(processor.device.get()),
                                          processor.device.get());
    EXPECT_EQ(UnifyPendingWrites::count(), 1);
    processor.device.reset();
    // No event loop runs in between: the entries must be dropped during the device's destruction,
    // or they would go on referring to a device that is gone.
    EXPECT_EQ(UnifyPendingWrites::count(), 0);
}

// Covers the text of each row, an undo button that follows its own editor, and the length limit on
// the serial id, which is checked only when Apply is clicked.
TEST_F(UnifyDialog, RebootWarningRowsUndoAndRefuseLongIds)
{
    VospaDiscoveryInfo info;
    info.name = QByteArray("Rack").leftJustified(VospaDiscoveryInfo::nameLength, '\0');
    // Declared before the amplifier, which is built on its address, so that it is destroyed after
    // it.
    VospaConnection connection(info);
    QuembraDevice amplifier(&connection);
    UnifyProcessCommsWarnQuembraDialog warning(nullptr);
    // The last argument marks the row as modified and adds "[MODIFIED]" to its text. The second
    // row has an empty address, which is shown as "(No Connection)".
    warning.addJoinRow(&amplifier, danteMac, QStringLiteral("SN-1"), true);
    warning.addJoinRow(&amplifier, QString(), QStringLiteral("SN-2"), false);
    const QList<QLabel*> labels = warning.findChildren<QLabel*>("labelJoin");
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Join: %1 => %2 [MODIFIED]").arg(amplifier.displayName(), danteMac));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("Join: %1 => (No Connection)").arg(amplifier.displayName()));

    const QList<QLineEdit*> editors = warning.findChildren<QLineEdit*>("lineEditSerialId");
    // The lists of labels, editors and buttons are read by index, so index 1 in each has to belong
    // to the second addJoinRow call.
    const QList<QToolButton*> undos = warning.findChildren<QToolButton*>("toolButtonUndo");
    ASSERT_EQ(editors.size(), 2);
    ASSERT_EQ(undos.size(), 2);
    EXPECT_FALSE(undos[1]->isEnabled());
    QTest::keyClicks(editors[1], "X");
    EXPECT_TRUE(undos[1]->isEnabled());
    // Editing one row must not enable the undo of another.
    EXPECT_FALSE(undos[0]->isEnabled());
    QTest::mouseClick(undos[1], Qt::LeftButton);
    EXPECT_EQ(editors[1]->text(), "SN-2");
    EXPECT_FALSE(undos[1]->isEnabled());
    // Typing the id back also disables the undo.
    QTest::keyClicks(editors[1], "3");
    // Undo depends on comparing the text with the original, not on whether it was ever touched:
    // "SN-23" set back to "SN-2" leaves nothing to undo.
    editors[1]->setText("SN-2");
    EXPECT_FALSE(undos[1]->isEnabled());

    // Too long for the record's field: the row says so and the dialog stays.
    editors[0]->setText(QStringLiteral("  %1  ").arg(QString(17, 'A')));
    // The problem labels are checked with isVisible(), which is true only when the window
    // containing them is shown.
    warning.show();
    QTest::mouseClick(warning.findChild<QPushButton*>("btnApply"), Qt::LeftButton);
    const QList<QLabel*> problems = warning.findChildren<QLabel*>("labelSerialIdProblem");
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0]->isVisible());
    EXPECT_FALSE(problems[1]->isVisible());
    EXPECT_TRUE(warning.isVisible());
    // Rejected is also the result of a dialog that has not finished, so it is the visibility check
    // above that proves the dialog stayed open.
    EXPECT_EQ(warning.result(), QDialog::Rejected);
    // Sixteen characters after trimming fit.
    editors[0]->setText(QStringLiteral("  %1  ").arg(QString(16, 'A')));
    // The text has twenty characters with its spaces but sixteen once trimmed, so the limit
    // applies to the trimmed id.
    QTest::mouseClick(warning.findChild<QPushButton*>("btnApply"), Qt::LeftButton);
    EXPECT_EQ(warning.result(), QDialog::Accepted);
}

TEST_F(UnifyDialog, ApplyWithAnUnchangedKvq7126StillWarnsOfTheReboot)
{
    setInternal(true);
    UnifyProcessorComms dialog(nullptr);
    auto quembra = std::make_shared<UnifyProcessorComms::ObjData>();
    quembra->kind = UnifyProcessorComms::QuembraKind;
    quembra->key = QStringLiteral("0a:0b:0c:0d:0e:0f:10:11:12:13:14:15");
    quembra->displayText = QStringLiteral("KVQ7126: Rack");
    quembra->breakable = true;
    dialog.addDeviceItem(quembra);
    QStringList titles;
    // Registered before the click, because the warning is modal and Apply does not return until it
    // is closed. The handler rejects it to let the click finish.
    testing::whenModal<UnifyProcessCommsWarnQuembraDialog>([&](UnifyProcessCommsWarnQuembraDialog* warning) {
        titles << warning->windowTitle();
        // The amplifier is not on the network: no row for it.
        EXPECT_TRUE(warning->findChildren<QLabel*>("labelJoin").isEmpty());
        warning->reject();
    });
    dialog.show();
    QTest::mouseClick(button(dialog, "btnApply"), Qt::LeftButton);
    // One title means the warning came up exactly once. An empty list would mean that the handler
    // never ran.
    EXPECT_EQ(titles, QStringList{"KVQ7126 Reboot Warning"});
    // Rejecting the warning does not keep the dialog open.
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(UnifyDialog, DebugExportWithoutDevicesOffersNothing)
{
    KVQExportDebugDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "KVQExportDebugWidget");
    EXPECT_EQ(dialog.size(), QSize(640, 183));
    EXPECT_EQ(dialog.findChild<QComboBox*>("comboBoxExportDevices")->count(), 0);
    EXPECT_FALSE(dialog.findChild<QPushButton*>("pushButtonBegin")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QPushButton*>("pushButtonRetry")->isEnabled());
    EXPECT_EQ(dialog.findChild<QLabel*>("labelCompletedValue")->text(), "0 of 0");
    const QString location = dialog.findChild<QLineEdit*>("lineEditExportLocation")->text();
    EXPECT_EQ(location, fromJuceString(settingsDirectory().getFullPathName()) + "/KVQ_Debug");
    // Nothing has been clicked, so the default export folder must exist as soon as the dialog is
    // open.
    EXPECT_TRUE(QDir(location).exists());
}

} // namespace
} // namespace zok
