// The settings page's information panels: the amplifier's identity and locator, its
// Dante interface and the installation's texts.
#include "panels/LimitedTextEdit.h"
#include "panels/haverstrand/HaverstrandPages.h"
#include "panels/haverstrand/HvSettingsInfoWidgets.h"
#include "panels/haverstrand/tests/HvSettingsFixture.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace zok::processor_ui {
namespace {

// The tests build the information panels on the fixture's amplifier and drive their bindings from
// both ends. applyFromDevice() plays the amplifier reporting a value, while clicks, key strokes
// and signals play the user. watch() names the parameters whose changes are listed in notices.ids,
// so the length of that list tells a mere display update from a write back. Values applied before
// a panel is built check its first fill, and values applied later check that it follows. The last
// test builds the whole settings page to see which panels it holds.
class HvSettingsInfo : public testing::HvSettingsFixture
{
};

TEST_F(HvSettingsInfo, TheDevicePanelShowsTheIdentityReadOnlyAndWritesOnlyTheLocator)
{
    // The order is the panel's row order, as the loop below compares row n with keys[n]. A new
    // identity row needs its key at the same place here.
    const char* keys[] = {"SYSTEM.DEVICE.VENDOR_NAME", "SYSTEM.DEVICE.MODEL_NAME", "SYSTEM.DEVICE.SERIAL",
                          "SYSTEM.DEVICE.FIRMWARE",    "SYSTEM.DEVICE.MAC",        "SYSTEM.DEVICE.WIFI_MAC"};
    // Each value contains its own key, so two swapped rows would fail, and the tags must come back
    // as literal text.
    for (const char* key : keys)
        parameter(key).applyFromDevice(QStringLiteral("<b>%1</b>").arg(QLatin1String(key)));
    // Watching starts after the values are applied and before the panel is built, so the list
    // would show a write made by the constructor.
    watch({"SETUP.SYSTEM.LOCATING"});
    QWidget page;
    HvSettingsDeviceInfoWidget panel(amplifier.get(), &page);
    EXPECT_TRUE(notices.ids.empty()) << "building writes nothing";
    for (int row = 0; row < HvSettingsDeviceInfoWidget::identityRows; ++row) {
        QLineEdit* edit = panel.identityEdit(row);
        ASSERT_TRUE(edit) << row;
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_EQ(edit->text(), QStringLiteral("<b>%1</b>").arg(QLatin1String(keys[row])));
    }
    auto* form = panel.findChild<QFormLayout*>();
    ASSERT_TRUE(form);
    // Row 5 is the sixth and last identity row, the one filled from SYSTEM.DEVICE.WIFI_MAC.
    EXPECT_EQ(qobject_cast<QLabel*>(form->itemAt(5, QFormLayout::LabelRole)->widget())->text(),
              QStringLiteral("WIFI MAC Address"));

    QPushButton* findMe = panel.findMeButton();
    EXPECT_TRUE(findMe->isCheckable());
    EXPECT_FALSE(findMe->isChecked());
    EXPECT_EQ(findMe->width(), panel.updateButton()->width());
    QTest::mouseClick(findMe, Qt::LeftButton);
    EXPECT_TRUE(parameter("SETUP.SYSTEM.LOCATING").value().toBool());
    QTest::mouseClick(findMe, Qt::LeftButton);
    EXPECT_FALSE(parameter("SETUP.SYSTEM.LOCATING").value().toBool());
    // The two clicks wrote true and then false, one notice each.
    EXPECT_EQ(notices.ids.size(), 2u);

    // The list is emptied so that the one notice expected below is the device's own change. A
    // button that wrote its new state back could add a second.
    notices.ids.clear();
    parameter("SETUP.SYSTEM.LOCATING").applyFromDevice(true);
    EXPECT_TRUE(findMe->isChecked()) << "the amplifier's own change";
    EXPECT_EQ(notices.ids.size(), 1u) << "and no write back";
}

TEST_F(HvSettingsInfo, UpdateTriggersTheFirmwareManagerWhenTheProgramHasOne)
{
    // The panel is given neither this window nor the action, and the window need not be shown for
    // the button to reach the action.
    QMainWindow window;
    auto* manager = new QAction(QStringLiteral("Firmware Manager"), &window);
    manager->setObjectName(QStringLiteral("actionFirmware_Manager"));
    QSignalSpy triggered(manager, &QAction::triggered);
    {
        HvSettingsDeviceInfoWidget panel(amplifier.get(), nullptr);
        QTest::mouseClick(panel.updateButton(), Qt::LeftButton);
        EXPECT_EQ(triggered.count(), 1);
    }
    // Deleting the action also takes it out of the window's children, so the window does not
    // delete it again.
    delete manager;
    HvSettingsDeviceInfoWidget without(amplifier.get(), nullptr);
    // No expectation follows: with no action to trigger, the click just has to return.
    QTest::mouseClick(without.updateButton(), Qt::LeftButton);
}

TEST_F(HvSettingsInfo, TheSystemRowsWriteWhenAnEditIsFinished)
{
    // Again in row order: row 1 is the venue name and row 3 the asset tag, which the single checks
    // before and after the loop rely on.
    const char* keys[] = {"SETUP.SYSTEM.DEVICE_NAME",    "SETUP.SYSTEM.VENUE_NAME",   "SETUP.SYSTEM.CUSTOMER_NAME",
                          "SETUP.SYSTEM.ASSET_TAG",      "SETUP.SYSTEM.INSTALLER_NAME", "SETUP.SYSTEM.CONTACT_INFO",
                          "SETUP.SYSTEM.INSTALL_DATE"};
    parameter("SETUP.SYSTEM.VENUE_NAME").applyFromDevice(QStringLiteral("Old Hall"));
    HvSettingsSysInfoWidget panel(amplifier.get(), nullptr);
    EXPECT_EQ(panel.systemEdit(1)->text(), QStringLiteral("Old Hall"));
    for (int row = 0; row < HvSettingsSysInfoWidget::systemRows; ++row) {
        QLineEdit* edit = panel.systemEdit(row);
        ASSERT_TRUE(edit) << row;
        EXPECT_FALSE(edit->isReadOnly());
        EXPECT_EQ(edit->maxLength(), 32);
        // setText() does not emit editingFinished, so the parameter must still hold its old value
        // on the next line. The row number makes each text unique, which exposes rows bound to the
        // wrong key.
        edit->setText(QStringLiteral("text %1").arg(row));
        EXPECT_NE(parameter(keys[row]).value().toString(), edit->text()) << "not before the edit is finished";
        // The signal is emitted directly, which spares the test the focus change or Return key
        // that would normally raise it.
        emit edit->editingFinished();
        EXPECT_EQ(parameter(keys[row]).value().toString(), QStringLiteral("text %1").arg(row));
    }
    // This replaces the "text 3" written by the loop, so the row still follows the device after a
    // user's edit.
    parameter("SETUP.SYSTEM.ASSET_TAG").applyFromDevice(QStringLiteral("A-17"));
    EXPECT_EQ(panel.systemEdit(3)->text(), QStringLiteral("A-17"));
}

TEST_F(HvSettingsInfo, EveryKeystrokeInTheNotesCountsAndWritesUpToTheLimit)
{
    parameter("SETUP.SYSTEM.INSTALL_NOTES").applyFromDevice(QStringLiteral("abc"));
    watch({"SETUP.SYSTEM.INSTALL_NOTES"});
    HvSettingsSysInfoWidget panel(amplifier.get(), nullptr);
    EXPECT_EQ(panel.counter()->text(), QStringLiteral("3 / 20"));
    EXPECT_TRUE(notices.ids.empty());
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Typed at the start of the text, the letters would give "deabc"; the cursor has to stand
    // behind "abc" first.
    panel.notes()->moveCursor(QTextCursor::End);
    QTest::keyClicks(panel.notes(), QStringLiteral("de"));
    EXPECT_EQ(panel.counter()->text(), QStringLiteral("5 / 20"));
    EXPECT_EQ(parameter("SETUP.SYSTEM.INSTALL_NOTES").value().toString(), QStringLiteral("abcde"));
    EXPECT_EQ(notices.ids.size(), 2u) << "one write per keystroke";
    // Five characters are present and 21 more are typed. The 15 letters from f to t fill the field
    // to 20, and the six from u to z are dropped.
    QTest::keyClicks(panel.notes(), QStringLiteral("fghijklmnopqrstuvwxyz"));
    EXPECT_EQ(panel.notes()->toPlainText(), QStringLiteral("abcdefghijklmnopqrst"));
    EXPECT_EQ(panel.counter()->text(), QStringLiteral("20 / 20"));
    // The parameter must equal the cut text, so the refused letters reached neither the field nor
    // the device value.
    EXPECT_EQ(parameter("SETUP.SYSTEM.INSTALL_NOTES").value().toString(), panel.notes()->toPlainText());
}

TEST_F(HvSettingsInfo, TheDantePanelShowsEachStateByItsRule)
{
    parameter("SYSTEM.DANTE.DEVICE_NAME").applyFromDevice(QStringLiteral("amp-dante"));
    parameter("SYSTEM.DANTE.MAC").applyFromDevice(QStringLiteral("00:1D:C1:0A:0B:0C"));
    HvSettingsDanteInfoWidget panel(amplifier.get(), nullptr);
    // Both helpers search by object name and give null when no child has it, so renaming a widget
    // in the panel means renaming it here.
    const auto edit = [&](const char* name) { return panel.findChild<QLineEdit*>(QLatin1String(name)); };
    const auto label = [&](const char* name) { return panel.findChild<QLabel*>(QLatin1String(name)); };
    EXPECT_EQ(edit("lineEditName")->text(), QStringLiteral("amp-dante"));
    EXPECT_EQ(edit("lineEditMAC")->text(), QStringLiteral("00:1D:C1:0A:0B:0C"));
    EXPECT_EQ(edit("lineEditSRate")->text(), QStringLiteral("48.000 kHz")) << "the definition's default";

    struct Case
    {
        const char* key;
        QVariant value;
        // The label is looked up once, before the loop, so the panel has to change this same
        // widget and not replace it.
        QLabel* label;
        const char* text;
        const char* style;
    };
    // Both states of a key follow each other on one panel, so the second must replace the text and
    // colour of the first. Most texts are not the raw value: NOT_MUTED reads "Unmuted" and true
    // reads "ENABLED".
    const Case cases[] = {
        {"SYSTEM.DANTE.CLOCK_STATE", QStringLiteral("LEADER"), label("labelClock"), "LEADER", "color:green;font-weight:bold;"},
        {"SYSTEM.DANTE.CLOCK_STATE", QStringLiteral("FOLLOWER"), label("labelClock"), "FOLLOWER",
         "color:black;font-weight:bold;"},
        {"SYSTEM.DANTE.MUTE_STATE", QStringLiteral("NOT_MUTED"), label("labelMute"), "Unmuted", "color:black;font-weight:bold;"},
        {"SYSTEM.DANTE.MUTE_STATE", QStringLiteral("MUTED"), label("labelMute"), "MUTED", "color:red;font-weight:bold;"},
        {"SYSTEM.DANTE.AES67_ENABLED", true, label("labelAES"), "ENABLED", "color:green;font-weight:bold;"},
        {"SYSTEM.DANTE.AES67_ENABLED", false, label("labelAES"), "OFF", "color:red;font-weight:bold;"},
    };
    for (const Case& c : cases) {
        parameter(c.key).applyFromDevice(c.value);
        EXPECT_EQ(c.label->text(), QLatin1String(c.text)) << c.key << " " << c.value.toString().toStdString();
        EXPECT_EQ(c.label->styleSheet(), QLatin1String(c.style)) << c.text;
    }
    // The rate arrives in hertz and is shown in kHz with three decimals, so 44100 becomes 44.100.
    parameter("SYSTEM.DANTE.SAMPLE_RATE").applyFromDevice(44100);
    EXPECT_EQ(edit("lineEditSRate")->text(), QStringLiteral("44.100 kHz"));
    parameter("SYSTEM.DANTE.LINK_SPEED").applyFromDevice(1000);
    EXPECT_EQ(edit("lineEditLink")->text(), QStringLiteral("1000 MB"));
    parameter("SYSTEM.DANTE.IP").applyFromDevice(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(edit("lineEditIP")->text(), QStringLiteral("127.0.0.1"));
    // Plain text format keeps a state text from being read as markup.
    EXPECT_EQ(label("labelClock")->textFormat(), Qt::PlainText);
}

TEST_F(HvSettingsInfo, TheInformationTabHasADantePanelOnlyForAnAmplifierWithDante)
{
    HvSettingsPageWidget withDante(amplifier.get());
    EXPECT_EQ(withDante.findChildren<HvSettingsDanteInfoWidget*>().size(), 1);

    AmplifierKVQ7111 plain(nullptr);
    // The map has to be loaded, or the missing Dante panel would prove nothing about the model.
    ASSERT_TRUE(plain.dataMap());
    HvSettingsPageWidget without(&plain);
    EXPECT_TRUE(without.findChildren<HvSettingsDanteInfoWidget*>().isEmpty());
    // The other two panels must still be there, which shows that the page was built and left out
    // only the Dante one.
    EXPECT_EQ(without.findChildren<HvSettingsDeviceInfoWidget*>().size(), 1);
    EXPECT_EQ(without.findChildren<HvSettingsSysInfoWidget*>().size(), 1);
}

} // namespace
} // namespace zok::processor_ui
