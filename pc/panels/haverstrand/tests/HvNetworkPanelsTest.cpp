// The settings page's network, password and library panels on an amplifier of their
// own, offscreen: what they show, what they let the user do, and when.
#include "devices/haverstrand/HaverstrandDevice.h"
#include "panels/haverstrand/HvSettingsNetLanWidget.h"
#include "panels/haverstrand/HvSettingsNetWIFIWidget.h"
#include "panels/haverstrand/HvSettingsPasswordWidget.h"
#include "panels/haverstrand/HvSettingsPresetsWidget.h"
#include "panels/haverstrand/tests/HvNetworkFixture.h"
#include "panels/haverstrand/tests/HvPanelTestSupport.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

namespace zok::processor_ui {
namespace {

using testing::namedChild;
using testing::typeInto;

// An amplifier at a loopback port nobody listens on: bound, but never connected.
std::unique_ptr<HaverstrandDevice> unreachableAmplifier()
{
    // No port is given, so the system picks a free one. It has to be read before close(), because
    // a server that doesn't listen reports port 0.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return std::make_unique<HaverstrandDevice>(QHostAddress(QHostAddress::LocalHost), port,
                                               QMap<QString, QString>{{"serial", "2226000099"}});
}

// The timer's time is up now: the clock of the page's states.
void expire(QTimer& timer)
{
    // Stopped first, so that the real timeout can't follow later and run the same step twice. The
    // signal is invoked by name because QTimer::timeout is a private signal that code outside
    // QTimer can't emit directly.
    timer.stop();
    QMetaObject::invokeMethod(&timer, "timeout");
}

// Gives the amplifier known LAN and WiFi values and a bound device before a test builds its
// panels, so that the panels start from these values and are enabled.
class HvNetworkPanels : public testing::HvNetworkFixture
{
protected:
    void SetUp() override
    {
        HvNetworkFixture::SetUp();
        // DHCP mode, yet with a full set of valid addresses: switching a panel to static is then a
        // complete change that can be applied without typing anything.
        parameter("SETUP.LAN.NETWORK_MODE").setValue(QStringLiteral("DHCP"));
        parameter("SETUP.LAN.IP").setValue(QStringLiteral("10.0.0.5"));
        parameter("SETUP.LAN.MASK").setValue(QStringLiteral("255.255.255.0"));
        parameter("SETUP.LAN.GATEWAY").setValue(QStringLiteral("10.0.0.1"));
        parameter("SETUP.LAN.DNS1").setValue(QStringLiteral("10.0.0.2"));
        parameter("SETUP.LAN.DNS2").setValue(QStringLiteral("10.0.0.3"));
        parameter("SETUP.WIFI.MODE").setValue(QStringLiteral("AP"));
        parameter("SETUP.WIFI.AP_SSID").setValue(QStringLiteral("Stage"));
        parameter("SETUP.WIFI.AP_PASS").setValue(QStringLiteral("backstage"));
        parameter("SETUP.WIFI.STA_SSID").setValue(QStringLiteral("Venue"));
        amplifier->bindDevice(device.get());
        // The page has to be on screen, since isVisible() of a child is false as long as one of
        // its ancestors is hidden.
        page.resize(900, 600);
        page.show();
    }

    void TearDown() override
    {
        // The device is unbound before it is destroyed. Panels parented to the page still exist at
        // this point, because the page goes only with the fixture object.
        amplifier->bindDevice(nullptr);
        device.reset();
    }



    std::unique_ptr<HaverstrandDevice> device = unreachableAmplifier();
    // Parent and owner of the panels that tests create with new. Declared last, it is destroyed
    // first, so these panels are gone before the amplifier they were given, which belongs to the
    // base class.
    QWidget page;
};

// Types good and bad addresses into each of the five fields in turn and checks the field's label,
// its style and the two buttons after each one.
TEST_F(HvNetworkPanels, EveryAddressIsCheckedAsItIsTyped)
{
    auto* lan = new HvSettingsNetLanWidget(amplifier.get(), &page);
    lan->show();
    // Static mode differs from the amplifier's DHCP, which is a change in itself. Discard
    // therefore stays enabled for all the cases below, and Apply depends on validity alone.
    QTest::mouseClick(namedChild<QPushButton>(lan, "pushButtonStatic"), Qt::LeftButton);
    const struct
    {
        const char* edit;
        const char* label;
    } fields[] = {{"lineEditIPAddress", "labelIPAddressValid"},
                  {"lineEditNetmask", "labelNetworkMaskValid"},
                  {"lineEditGateway", "labelGatewayValid"},
                  {"lineEditDNS1", "labelDNS1Valid"},
                  {"lineEditDNS2", "labelDNS2Valid"}};
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {{"192.168.1.10", true}, {"1.2.3", false},   {"1.2.3.4.5", false}, {"1..3.4", false},
                 {"1.2.3.256", false},   {"1.2.-3.4", false}, {"1.a.3.4", false},  {"0.0.0.0", true},
                 {"", false}};
    auto* apply = namedChild<QPushButton>(lan, "pushButtonApply");
    auto* discard = namedChild<QPushButton>(lan, "pushButtonDiscard");
    for (const auto& field : fields) {
        auto* edit = namedChild<QLineEdit>(lan, field.edit);
        auto* label = namedChild<QLabel>(lan, field.label);
        // Kept so that the field can be made valid again after its cases. The last case is the
        // empty text, and leaving it there would keep Apply disabled while the next field is
        // checked.
        const QString before = edit->text();
        for (const auto& c : cases) {
            typeInto(edit, QLatin1String(c.text));
            EXPECT_EQ(label->text(), c.valid ? QString() : QStringLiteral("Invalid")) << field.edit << " " << c.text;
            EXPECT_EQ(edit->styleSheet(), QLatin1String(c.valid ? HvSettingsNetLanWidget::validStyle
                                                                : HvSettingsNetLanWidget::invalidStyle))
                << c.text;
            EXPECT_EQ(apply->isEnabled(), c.valid) << field.edit << " " << c.text;
            EXPECT_TRUE(discard->isEnabled()) << "the mode differs from the amplifier's";
        }
        typeInto(edit, before);
    }
    EXPECT_EQ(namedChild<QLabel>(lan, "labelIPAddressValid")->styleSheet(), QStringLiteral("color:red;font-weight:bold;"));
}

// A change is measured against the amplifier's values, not by whether something was clicked: going
// to static and back to DHCP leaves nothing to apply or discard.
TEST_F(HvNetworkPanels, StaticWithValidFieldsIsAChangeOnItsOwnAndDhcpUndoesIt)
{
    auto* lan = new HvSettingsNetLanWidget(amplifier.get(), &page);
    lan->show();
    auto* apply = namedChild<QPushButton>(lan, "pushButtonApply");
    auto* discard = namedChild<QPushButton>(lan, "pushButtonDiscard");
    auto* settings = namedChild<QWidget>(lan, "widgetSettings");
    EXPECT_TRUE(namedChild<QPushButton>(lan, "pushButtonDHCP")->isChecked());
    EXPECT_FALSE(settings->isVisible());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(discard->isEnabled());

    QTest::mouseClick(namedChild<QPushButton>(lan, "pushButtonStatic"), Qt::LeftButton);
    EXPECT_TRUE(settings->isVisible());
    // The fields hold the amplifier's addresses although it is in DHCP mode, which is why Apply is
    // enabled at once.
    EXPECT_EQ(namedChild<QLineEdit>(lan, "lineEditGateway")->text(), QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(discard->isEnabled());
    QTest::mouseClick(namedChild<QPushButton>(lan, "pushButtonDHCP"), Qt::LeftButton);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(discard->isEnabled());

    // An amplifier in static mode: an edited field is the change.
    parameter("SETUP.LAN.NETWORK_MODE").setValue(QStringLiteral("STATIC"));
    // Nothing was clicked here. The panel had no pending change, so the new parameter value moved
    // its selection, and since both sides now agree there is nothing to apply.
    EXPECT_TRUE(namedChild<QPushButton>(lan, "pushButtonStatic")->isChecked());
    EXPECT_FALSE(apply->isEnabled());
    typeInto(namedChild<QLineEdit>(lan, "lineEditDNS1"), QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(apply->isEnabled());
    QTest::mouseClick(discard, Qt::LeftButton);
    // Back to the value from SetUp, and not to an empty field.
    EXPECT_EQ(namedChild<QLineEdit>(lan, "lineEditDNS1")->text(), QStringLiteral("10.0.0.2"));
    EXPECT_FALSE(discard->isEnabled());
}

// The two arguments aren't treated alike. Bare dots count as empty in the first one, while the
// second is compared as it stands. That is why "..." against an empty string is no difference, but
// "..." against "..." is one.
TEST(HvLanAddresses, AFieldOfJustItsDotsComparesAsEmpty)
{
    EXPECT_FALSE(HvSettingsNetLanWidget::differs(QStringLiteral("..."), QString()));
    EXPECT_FALSE(HvSettingsNetLanWidget::differs(QStringLiteral("1.2.3.4"), QStringLiteral("1.2.3.4")));
    EXPECT_TRUE(HvSettingsNetLanWidget::differs(QStringLiteral("..."), QStringLiteral("...")));
    EXPECT_TRUE(HvSettingsNetLanWidget::differs(QString(), QStringLiteral("1.2.3.4")));
}

// Each time in seconds has to check exactly one button, also when it matches none. 449 s still
// gives 5 min, while 450 s, midway between 300 and 600, gives 10 min. 1919 s gives 30 min, and
// from 1920 s on the choice is Always On, as it is for 0.
TEST_F(HvNetworkPanels, TheSwitchOffTimeChecksItsButton)
{
    const std::pair<unsigned, const char*> cases[] = {{0, "Always On"}, {300, "5 min"},    {449, "5 min"},
                                                      {450, "10 min"},  {1800, "30 min"},  {1919, "30 min"},
                                                      {1920, "Always On"}, {3600, "Always On"}};
    for (const auto& [seconds, text] : cases) {
        parameter("SETUP.WIFI.DISABLE_AFTER").setValue(seconds);
        // A new panel for each case, so what is tested is the choice made at construction.
        HvSettingsNetWIFIWidget wifi(amplifier.get());
        const auto checked = namedChild<QWidget>(&wifi, "widgetDisableWifi")->findChildren<QPushButton*>();
        QStringList texts;
        for (QPushButton* button : checked)
            if (button->isChecked())
                texts << button->text();
        // The whole list is compared, so the case fails when no button is checked and also when
        // two are.
        EXPECT_EQ(texts, QStringList{QLatin1String(text)}) << seconds;
    }
    // Clean, the panel follows the amplifier.
    parameter("SETUP.WIFI.DISABLE_AFTER").setValue(0);
    // Built before the value changes, unlike the panels in the loop: here the running panel has to
    // follow.
    HvSettingsNetWIFIWidget wifi(amplifier.get());
    parameter("SETUP.WIFI.DISABLE_AFTER").setValue(600);
    EXPECT_TRUE(namedChild<QPushButton>(&wifi, "pushButtonDisable10")->isChecked());
}

TEST_F(HvNetworkPanels, ATypedNetworkNameIsAChangeOnlyOnceTheFieldIsLeft)
{
    auto* wifi = new HvSettingsNetWIFIWidget(amplifier.get(), &page);
    // A second widget that can take the focus, so that the name field can be left without pressing
    // Return.
    auto* other = new QLineEdit(&page);
    wifi->show();
    other->move(0, 500);
    other->show();
    // Qt gives keyboard focus to widgets of the active window, and the step below that leaves the
    // field by focus depends on it.
    QApplication::setActiveWindow(&page);
    auto* modified = namedChild<QWidget>(wifi, "widgetSettingsChanged");
    auto* ssid = namedChild<QLineEdit>(wifi, "lineEditSSID");
    auto* passphrase = namedChild<QLineEdit>(wifi, "lineEditPassword");
    EXPECT_EQ(ssid->text(), QStringLiteral("Stage"));
    EXPECT_EQ(passphrase->echoMode(), QLineEdit::Password);
    // isHidden() reads the widget's own flag and doesn't depend on whether its parents are on
    // screen.
    ASSERT_TRUE(modified->isHidden());

    int finished = 0;
    // Shows that typeInto() doesn't end the edit itself. If it did, the check that typing alone
    // changes nothing would prove nothing.
    QObject::connect(ssid, &QLineEdit::editingFinished, [&] { ++finished; });
    typeInto(ssid, QStringLiteral("Foyer"));
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(modified->isHidden()) << "typing alone changes nothing";
    // Return makes QLineEdit emit editingFinished, which is when the text is compared and the
    // change shown.
    QTest::keyClick(ssid, Qt::Key_Return);
    EXPECT_FALSE(modified->isHidden());

    // While modified, what the amplifier reports is not shown.
    parameter("SETUP.WIFI.AP_SSID").setValue(QStringLiteral("Elsewhere"));
    parameter("SETUP.WIFI.ENABLE").setValue(true);
    parameter("SETUP.WIFI.DISABLE_AFTER").setValue(300);
    parameter("SETUP.WIFI.MODE").setValue(QStringLiteral("STA"));
    // The typed name stays, as do the other three controls, though all four parameters have just
    // changed. Otherwise a report from the amplifier would overwrite what the user is editing.
    EXPECT_EQ(ssid->text(), QStringLiteral("Foyer"));
    EXPECT_FALSE(namedChild<QCheckBox>(wifi, "checkBoxEnableWIFI")->isChecked());
    EXPECT_TRUE(namedChild<QPushButton>(wifi, "pushButtonAlwaysOn")->isChecked());
    EXPECT_TRUE(namedChild<QPushButton>(wifi, "pushButtonModeAccessPoint")->isChecked());
    // Back to access point mode, so that Discard below has to bring back the access point's name
    // and not the client's.
    parameter("SETUP.WIFI.MODE").setValue(QStringLiteral("AP"));

    // Discard puts every control back to the amplifier's values.
    QTest::mouseClick(namedChild<QPushButton>(wifi, "pushButtonDiscard"), Qt::LeftButton);
    // The value that arrived while the panel was modified, not the "Stage" it was built with:
    // Discard reads the amplifier's present state.
    EXPECT_EQ(ssid->text(), QStringLiteral("Elsewhere"));
    EXPECT_TRUE(namedChild<QCheckBox>(wifi, "checkBoxEnableWIFI")->isChecked());
    EXPECT_TRUE(namedChild<QPushButton>(wifi, "pushButtonDisable5")->isChecked());
    EXPECT_TRUE(modified->isHidden());

    // Leaving the field by focus counts as Return does.
    typeInto(ssid, QStringLiteral("Bar"));
    // QLineEdit also emits editingFinished when it loses the focus.
    other->setFocus();
    EXPECT_FALSE(modified->isHidden());
    QTest::mouseClick(namedChild<QPushButton>(wifi, "pushButtonDiscard"), Qt::LeftButton);
    EXPECT_EQ(ssid->text(), QStringLiteral("Elsewhere"));
    EXPECT_TRUE(modified->isHidden());

    // Clean, the panel follows the amplifier: the client's pair once it is in client
    // mode, and no more the access point's.
    parameter("SETUP.WIFI.MODE").setValue(QStringLiteral("STA"));
    EXPECT_TRUE(namedChild<QPushButton>(wifi, "pushButtonAccessModeClient")->isChecked());
    EXPECT_EQ(ssid->text(), QStringLiteral("Venue"));
    // Arrives while the client's name is on show. It must neither appear in the field nor replace
    // the access point name that the panel remembers.
    parameter("SETUP.WIFI.AP_SSID").setValue(QStringLiteral("Moved"));
    parameter("SETUP.WIFI.STA_SSID").setValue(QStringLiteral("Hall"));
    EXPECT_EQ(ssid->text(), QStringLiteral("Hall"));
    QTest::mouseClick(namedChild<QPushButton>(wifi, "pushButtonModeAccessPoint"), Qt::LeftButton);
    EXPECT_EQ(ssid->text(), QStringLiteral("Elsewhere")) << "the access point's cache was not taken over";
    // The click selects access point mode while the amplifier is in client mode, so this is a
    // change of the user's.
    EXPECT_FALSE(modified->isHidden());
}

// Takes the panels through the three ways to meet a missing device: losing it while in use, being
// built without it, and getting one again.
TEST_F(HvNetworkPanels, WithoutABoundAmplifierTheNetworkAndPasswordPanelsAreDisabled)
{
    auto* lan = new HvSettingsNetLanWidget(amplifier.get(), &page);
    auto* wifi = new HvSettingsNetWIFIWidget(amplifier.get(), &page);
    auto* password = new HvSettingsPasswordWidget(amplifier.get(), &page);
    EXPECT_TRUE(lan->isEnabled());
    EXPECT_TRUE(wifi->isEnabled());
    EXPECT_TRUE(namedChild<QPushButton>(password, "pushButtonDisable")->isEnabled());
    // Both panels get a pending change first. Without it the checks after the drop would pass even
    // if the panels kept their edits.
    QTest::mouseClick(namedChild<QPushButton>(lan, "pushButtonStatic"), Qt::LeftButton);
    ASSERT_TRUE(namedChild<QPushButton>(lan, "pushButtonApply")->isEnabled());
    typeInto(namedChild<QLineEdit>(wifi, "lineEditSSID"), QStringLiteral("Foyer"));
    QTest::keyClick(namedChild<QLineEdit>(wifi, "lineEditSSID"), Qt::Key_Return);
    ASSERT_FALSE(namedChild<QWidget>(wifi, "widgetSettingsChanged")->isHidden());

    // Dropped during use.
    device.reset();
    // The device was destroyed without a call to bindDevice(nullptr), and that alone has to reach
    // the panels.
    EXPECT_FALSE(lan->isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(lan, "pushButtonApply")->isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(lan, "pushButtonDiscard")->isEnabled());
    EXPECT_FALSE(wifi->isEnabled());
    // The pending change is dropped along with the device, so the bar for applying or discarding
    // it goes as well.
    EXPECT_TRUE(namedChild<QWidget>(wifi, "widgetSettingsChanged")->isHidden());
    EXPECT_FALSE(namedChild<QPushButton>(password, "pushButtonEnable")->isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(password, "pushButtonDisable")->isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(password, "pushButtonApply")->isEnabled());

    // Built without one.
    HvSettingsNetLanWidget unbound(amplifier.get());
    HvSettingsPasswordWidget unboundPassword(amplifier.get());
    // No signal about a lost device reaches this panel, as the device was gone before it was
    // built. It has to ask for the state at construction.
    EXPECT_FALSE(unbound.isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(&unbound, "pushButtonApply")->isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(&unboundPassword, "pushButtonEnable")->isEnabled());
    EXPECT_EQ(namedChild<QLineEdit>(&unboundPassword, "lineEditPass1")->echoMode(), QLineEdit::Password)
        << "both fields start masked";
    EXPECT_EQ(namedChild<QLineEdit>(&unboundPassword, "lineEditPass2")->echoMode(), QLineEdit::Password);

    // A device bound again enables them.
    device = unreachableAmplifier();
    amplifier->bindDevice(device.get());
    // Checks both histories: the first panel lived through the drop, the second has never had a
    // device until now.
    EXPECT_TRUE(lan->isEnabled());
    EXPECT_TRUE(unbound.isEnabled());
}

// The accepted name holds U+00FC, which is one byte in Latin-1, while the euro sign U+20AC has no
// place there and is refused. Length is limited too: 72 characters pass and 73 don't.
TEST_F(HvNetworkPanels, PasswordsThatWouldBeHashedAsOtherBytesAreRefused)
{
    EXPECT_TRUE(HvSettingsPasswordWidget::isHashable(QStringLiteral("B\u00fchne 2")));
    EXPECT_TRUE(HvSettingsPasswordWidget::isHashable(QString(72, QLatin1Char('x'))));
    EXPECT_FALSE(HvSettingsPasswordWidget::isHashable(QString(73, QLatin1Char('x'))));
    EXPECT_FALSE(HvSettingsPasswordWidget::isHashable(QStringLiteral("\u20ac100")));
    // The null character is put in front through QChar. Read as a C string, such a password would
    // end before its first visible character.
    EXPECT_FALSE(HvSettingsPasswordWidget::isHashable(QString(QChar(0)) + QStringLiteral("x")));
}

// Compares a package library with one received from the amplifier. Each tree lists what its own
// side holds, and a coloured background marks the presets that the other side lacks.
TEST_F(HvNetworkPanels, TheLibraryTreesShowEachPresetOnTheSidesThatHoldIt)
{
    HvSettingsPresetsWidget presets(amplifier.get());
    EXPECT_FALSE(presets.programName()->text().isEmpty());
    // Remembered to show at the end that a failed transfer from the amplifier leaves the program's
    // tree alone.
    const int groups = presets.programTree()->topLevelItemCount();
    ASSERT_GT(groups, 0);
    EXPECT_EQ(presets.amplifierTree()->topLevelItemCount(), 0) << "nothing from the amplifier yet";

    // The amplifier holds the package's first preset and one of its own.
    const HvPresetCategory& first = map().presetLibrary().categories().front();
    // One group named like the package's first, holding that group's first preset and one that the
    // package doesn't have. The three texts go into a single arg() call, which replaces all
    // markers at once, so a percent sign within a name can't be taken for a marker.
    const QByteArray own = QStringLiteral(R"({"name":"Amp","version":"7","children":[{"name":"%1","children":[)"
                                          R"({"name":"%2","presetId":"%3","vendorId":1,"version":1,"preset":"QQ=="},)"
                                          R"({"name":"Zz own","presetId":"own-1","vendorId":1,"version":1,"preset":"QQ=="}]}]})")
                               .arg(first.name, first.presets.front().name, first.presets.front().presetId)
                               .toUtf8();
    // The bytes are handed straight to the receiving slot, because the bound device can't be
    // reached and would never deliver them.
    map().slotReceiveFile(-1, true, testing::gzipped(own));
    EXPECT_EQ(presets.amplifierName()->text(), QStringLiteral("Amp"));
    EXPECT_EQ(presets.amplifierVersion()->text(), QStringLiteral("7"));
    ASSERT_EQ(presets.amplifierTree()->topLevelItemCount(), 1) << "groups held by the program only stay out";
    QTreeWidgetItem* amplifierGroup = presets.amplifierTree()->topLevelItem(0);
    EXPECT_EQ(amplifierGroup->text(0), first.name);
    EXPECT_TRUE(amplifierGroup->isExpanded());
    ASSERT_EQ(amplifierGroup->childCount(), 2);
    EXPECT_EQ(amplifierGroup->child(0)->text(0), first.presets.front().name);
    // A preset held by both sides keeps the default brush, which means that no background was set.
    EXPECT_EQ(amplifierGroup->child(0)->background(0).style(), Qt::NoBrush) << "on both sides";
    EXPECT_EQ(amplifierGroup->child(1)->text(0), QStringLiteral("Zz own"));
    // Has to be derived just as the panel does it, from the panel's own palette, since the
    // comparison below covers the alpha value as well as the colour.
    QColor marked = presets.palette().color(QPalette::Highlight).lighter(140);
    marked.setAlpha(60);
    EXPECT_EQ(amplifierGroup->child(1)->background(0).color(), marked);

    QTreeWidgetItem* programGroup = presets.programTree()->topLevelItem(0);
    EXPECT_EQ(programGroup->child(0)->background(0).style(), Qt::NoBrush);
    // Starts at 1 because child 0 is the shared preset. The amplifier's library has no other
    // preset of this group from the package, so the rest are marked.
    for (int i = 1; i < programGroup->childCount(); ++i)
        EXPECT_EQ(programGroup->child(i)->background(0).color(), marked) << i;
    for (int i = 0; i < programGroup->childCount(); ++i)
        EXPECT_NE(programGroup->child(i)->text(0), QStringLiteral("Zz own"));

    // A library that does not inflate leaves the amplifier's tree empty.
    map().slotReceiveFile(-1, true, QByteArray("not gzip"));
    EXPECT_EQ(presets.amplifierTree()->topLevelItemCount(), 0);
    EXPECT_EQ(presets.programTree()->topLevelItemCount(), groups);
}

// Follows the panel's states without waiting: the timer is expired by hand, and its interval is
// compared with the panel's constants instead.
TEST_F(HvNetworkPanels, RefreshShowsItsStateUntilTheLibraryComesOrTheTimeIsUp)
{
    HvSettingsPresetsWidget presets(amplifier.get());
    EXPECT_EQ(presets.sendState(), HvSettingsPresetsWidget::Idle);
    EXPECT_TRUE(presets.sendButton()->isEnabled());

    QTest::mouseClick(presets.refreshButton(), Qt::LeftButton);
    EXPECT_EQ(presets.statusLabel()->text(), QStringLiteral("Refreshing ..."));
    // Both buttons are locked while an answer is awaited, so that a second request can't be
    // started on top of the first.
    EXPECT_FALSE(presets.sendButton()->isEnabled());
    EXPECT_FALSE(presets.refreshButton()->isEnabled());
    ASSERT_TRUE(presets.stateTimer().isActive());
    EXPECT_EQ(presets.stateTimer().interval(), HvSettingsPresetsWidget::refreshingMs);
    // The time runs out without an answer.
    expire(presets.stateTimer());
    // A missing answer isn't shown as an error. The status is cleared and the user can try again.
    EXPECT_TRUE(presets.statusLabel()->text().isEmpty());
    EXPECT_TRUE(presets.refreshButton()->isEnabled());

    // Just sent: "Updating ..." for 6.5 s, then the refresh; a new library ends it at once.
    presets.updateSendFile(HvSettingsPresetsWidget::Sent);
    EXPECT_EQ(presets.statusLabel()->text(), QStringLiteral("Updating ..."));
    EXPECT_EQ(presets.stateTimer().interval(), HvSettingsPresetsWidget::updatingMs);
    EXPECT_FALSE(presets.sendButton()->isEnabled());
    expire(presets.stateTimer());
    // Running out of time here leads on to the refresh and not to idle, unlike the timeout of the
    // refresh itself above.
    EXPECT_EQ(presets.statusLabel()->text(), QStringLiteral("Refreshing ..."));
    presets.updateSendFile(HvSettingsPresetsWidget::Sent);
    // A library announced in the middle of "Updating ..." ends the state early. The timer has to
    // be stopped with it, or its timeout would start a refresh that nobody asked for.
    map().reloadPresetLibrary();
    EXPECT_TRUE(presets.statusLabel()->text().isEmpty());
    EXPECT_TRUE(presets.sendButton()->isEnabled());
    EXPECT_FALSE(presets.stateTimer().isActive());
}

} // namespace
} // namespace zok::processor_ui
