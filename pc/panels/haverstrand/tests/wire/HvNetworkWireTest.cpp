// The settings page's network, password and library panels of an amplifier bound to
// the simulated amplifier, run as a process on loopback: the bytes that reach it.
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/HaverstrandLog.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "network/services/NetworkLogWindow.h"
#include "panels/haverstrand/HvSettingsNetLanWidget.h"
#include "panels/haverstrand/HvSettingsNetWIFIWidget.h"
#include "panels/haverstrand/HvSettingsPasswordWidget.h"
#include "panels/haverstrand/HvSettingsPresetsWidget.h"
#include "panels/haverstrand/tests/HvNetworkFixture.h"
#include "panels/haverstrand/tests/HvPanelTestSupport.h"
#include "service/HvPasswordHash.h"
#include "testing/MessageCapture.h"
#include "testing/ModalWindows.h"
#include "testing/TestSupport.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <juce_core/juce_core.h>

#include <crypt.h>

#include <ostream>

namespace zok::processor_ui {
namespace {

using testing::namedChild;
using testing::SimAmplifierProcess;
using testing::typeInto;

// The limit for one wait on the simulated process, in milliseconds: ten seconds.
constexpr int hvWireWaitMs = 10000;

// Runs settings panels against a simulated amplifier of the test's own. Binding is left to
// bindAmplifier, not done in SetUp, so that a test can first change the amplifier's values with
// sim.control and have the panels start from them.
class HvNetworkWire : public testing::HvNetworkFixture
{
protected:
    void SetUp() override
    {
        HvNetworkFixture::SetUp();
        ASSERT_TRUE(sim.started());
    }

    // The amplifier lets go of the device before the device is destroyed, as it was bound by plain
    // pointer. Deleting the manager afterwards keeps the logins of one test out of the next. It
    // also runs after a failed set-up, when device may still be empty.
    void TearDown() override
    {
        amplifier->bindDevice(nullptr);
        device.reset();
        HaverstrandDeviceManager::deleteInstance();
    }

    // Binds the amplifier once it has told its system values, taking its parameters.
    void bindAmplifier()
    {
        device = std::make_unique<HaverstrandDevice>(QHostAddress(QHostAddress::LocalHost), sim.linePort(),
                                                     QMap<QString, QString>{{"serial", "2226000001"},
                                                                            {"device_name", "Stage left"}});
        // The amplifier listens on two ports: SET lines go to the line port given above, while the
        // JSON requests and the preset library go over HTTP.
        device->connection().setHttpPort(sim.httpPort());
        bool ready = false;
        // Connected before collectSystemInfo is called, so that the signal cannot come before
        // anyone listens.
        QObject::connect(device.get(), &HaverstrandDevice::deviceReady, [&ready] { ready = true; });
        device->collectSystemInfo();
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return ready; }, hvWireWaitMs)) << sim.printed();
        // Has to precede bindDevice, whose sync is the one that should take the amplifier's
        // values.
        amplifier->pullOnNextSync();
        amplifier->bindDevice(device.get());
        // Every value the panels bind has come once the last of the WIFI and the LAN
        // values have.
        ASSERT_TRUE(testing::runEventLoopUntil(
            [&] {
                // Both values must be non-empty, so a test that empties either of them on the
                // amplifier would wait here until the limit.
                return map().hasDevice() && !parameter("SETUP.WIFI.STA_PASS").value().toString().isEmpty()
                       && !parameter("SETUP.LAN.DNS2").value().toString().isEmpty();
            },
            hvWireWaitMs))
            << sim.printed();
        page.resize(900, 600);
        page.show();
    }



    // The index of the line the amplifier read at or after from, -1 for none.
    int received(const QString& line, int from) { return sim.waitFor(QStringLiteral("rx"), line, hvWireWaitMs, from); }
    // Waits for the first JSON request at or after from, whatever it holds. On a timeout the
    // result is a null string, so the caller's comparison fails and prints the transcript.
    QString jrpcBody(int from)
    {
        const int at = sim.waitFor(QStringLiteral("jrpc"), QString(), hvWireWaitMs, from);
        return at < 0 ? QString() : sim.allLines().at(at).text;
    }
    // The amplifier reads nothing that begins so from `from` on.
    int count(const QString& kind, const QString& start, int from) const
    {
        // Counts what has been read so far and does not wait. A caller that expects zero, or no
        // more than one, first waits for a later line or lets time pass.
        int found = 0;
        for (const auto& line : sim.lines(kind, from))
            found += line.text.startsWith(start);
        return found;
    }

    // Declared before the device and the page, so it is destroyed after them: widgets go first,
    // then the connection, then the process.
    SimAmplifierProcess sim{QStringLiteral("127.0.0.1"), {QStringLiteral("--strip-channels")}};
    std::unique_ptr<HaverstrandDevice> device;
    QWidget page;
};

// Switches from DHCP to static, types five addresses and applies. The change has to arrive twice,
// as one HTTP request and as six parameter lines.
TEST_F(HvNetworkWire, ApplyWritesTheSixParametersAndSendsOneLanRequest)
{
    // Set before binding, so that the panel opens in DHCP and the click on Static is a real
    // change.
    ASSERT_TRUE(sim.control(QStringLiteral("value SETUP.LAN.NETWORK_MODE DHCP")));
    bindAmplifier();
    auto* lan = new HvSettingsNetLanWidget(amplifier.get(), &page);
    // A child added to a page that is already visible stays hidden until it is shown itself.
    lan->show();
    QTest::mouseClick(namedChild<QPushButton>(lan, "pushButtonStatic"), Qt::LeftButton);
    // The field starts from the netmask the amplifier reported, not from an empty text.
    EXPECT_EQ(namedChild<QLineEdit>(lan, "lineEditNetmask")->text(), QStringLiteral("255.0.0.0"));
    const char* const typed[][2] = {{"lineEditIPAddress", "192.168.1.10"},
                                    {"lineEditNetmask", "255.255.255.0"},
                                    {"lineEditGateway", "192.168.1.1"},
                                    {"lineEditDNS1", "192.168.1.2"},
                                    {"lineEditDNS2", "192.168.1.3"}};
    for (const auto& [edit, text] : typed)
        typeInto(namedChild<QLineEdit>(lan, edit), QLatin1String(text));
    auto* apply = namedChild<QPushButton>(lan, "pushButtonApply");
    ASSERT_TRUE(apply->isEnabled());
    const int from = sim.allLines().size();
    QTest::mouseClick(apply, Qt::LeftButton);

    // Compared as text, not as parsed JSON, so the order of the members and the absence of spaces
    // are fixed as well.
    EXPECT_EQ(jrpcBody(from),
              QStringLiteral(R"({"jsonrpc":"2.0","id":1,"method":"apply_lan","params":{"lan_setup":{"netmode":"static",)"
                             R"("ip":"192.168.1.10","netmask":"255.255.255.0","gateway":"192.168.1.1",)"
                             R"("dns1":"192.168.1.2","dns2":"192.168.1.3"}}})"))
        << sim.printed();
    int at = from;
    for (const char* line : {"SET SETUP.LAN.NETWORK_MODE STATIC", "SET SETUP.LAN.IP \"192.168.1.10\"",
                             "SET SETUP.LAN.MASK \"255.255.255.0\"", "SET SETUP.LAN.GATEWAY \"192.168.1.1\"",
                             "SET SETUP.LAN.DNS1 \"192.168.1.2\"", "SET SETUP.LAN.DNS2 \"192.168.1.3\""}) {
        // Each line is sought from the same start, so the six may arrive in any order among
        // themselves.
        at = received(QLatin1String(line), from);
        EXPECT_GE(at, 0) << line << sim.printed();
    }
    // The mode took its value word: the panel agrees with the amplifier again.
    EXPECT_EQ(parameter("SETUP.LAN.NETWORK_MODE").itemText(), QStringLiteral("STATIC"));
    // Apply and Discard are enabled only while the panel differs from the amplifier. Both going
    // off shows that the six new values were taken over.
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(namedChild<QPushButton>(lan, "pushButtonDiscard")->isEnabled());
    // Both the mode and the addresses changed, yet they share a single request.
    EXPECT_EQ(count(QStringLiteral("http"), QStringLiteral("POST /jrpc"), from), 1);
}

// Follows one awkward text through two escapings: the amplifier's line is unescaped into the
// parameter, and the parameter is escaped again for the JSON request.
TEST_F(HvNetworkWire, TheAmplifiersOwnTextsReachTheRequestInsideTheirStrings)
{
    // In DHCP mode the hidden fields hold what the amplifier reported, quotes and all.
    ASSERT_TRUE(sim.control(QStringLiteral(R"(value SETUP.LAN.DNS2 "a\"b\\c")")));
    bindAmplifier();
    // The escaped a\"b\\c has become the five characters a"b\c. If this failed, the request below
    // would prove nothing about its own escaping.
    ASSERT_EQ(parameter("SETUP.LAN.DNS2").value().toString(), QStringLiteral(R"(a"b\c)"));
    auto* lan = new HvSettingsNetLanWidget(amplifier.get(), &page);
    lan->show();
    QTest::mouseClick(namedChild<QPushButton>(lan, "pushButtonDHCP"), Qt::LeftButton);
    const int from = sim.allLines().size();
    QTest::mouseClick(namedChild<QPushButton>(lan, "pushButtonApply"), Qt::LeftButton);
    const QString body = jrpcBody(from);
    EXPECT_EQ(body, QStringLiteral(R"({"jsonrpc":"2.0","id":1,"method":"apply_lan","params":{"lan_setup":{"netmode":"dhcp",)"
                                   R"("ip":"127.0.0.1","netmask":"255.0.0.0","gateway":"127.0.0.1",)"
                                   R"("dns1":"127.0.0.53","dns2":"a\"b\\c"}}})"))
        << sim.printed();
    QJsonParseError error;
    // Parsing shows what the text comparison cannot: a bare quote in dns2 would end its string
    // early and either break the document or change its members.
    const QJsonObject request = QJsonDocument::fromJson(body.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonObject setup = request.value("params").toObject().value("lan_setup").toObject();
    EXPECT_EQ(setup.keys().size(), 6);
    EXPECT_EQ(setup.value("dns2").toString(), QStringLiteral(R"(a"b\c)"));
    EXPECT_GE(received(QStringLiteral("SET SETUP.LAN.NETWORK_MODE DHCP"), from), 0) << sim.printed();
}

// One mode's Apply: the amplifier starts in the other mode, and the user switches to
// this one, types a passphrase holding a quote and a backslash and picks "10 min".
struct HvWifiApplyCase
{
    // Used for the test's name, so it must be unique among the rows and hold only characters that
    // GoogleTest allows there.
    const char* name;
    // The value word for SETUP.WIFI.MODE, given to the amplifier before it is bound. It has to be
    // the other mode than the row's own.
    const char* startMode;
    // The network name on show before the switch, which belongs to the starting mode.
    const char* startSsid;
    const char* modeButton;
    // This name and the passphrase after it are what the fields show once the mode is switched,
    // before anything is typed.
    const char* ssid;
    const char* passphrase;
    const char* modeLine;
    // The line as the amplifier reads it, with the quote and the backslash each escaped by a
    // backslash.
    const char* passphraseLine;
    // The JSON member that must hold the typed passphrase. The other mode's member keeps its old
    // one.
    const char* passphraseMember;
    // All that stands between the braces of wifi_setup, in order, since the body is compared as
    // text.
    const char* setup;
};

// The row's name, not its bytes, in the listed test names.
void PrintTo(const HvWifiApplyCase& row, std::ostream* out)
{
    *out << row.name;
}

// Adds the row parameter to HvNetworkWire, so these tests share its set-up, its bindAmplifier and
// its searches.
class HvNetworkWifiApply : public HvNetworkWire, public ::testing::WithParamInterface<HvWifiApplyCase>
{};

// Checks one Apply in two directions: the request and the lines must carry the passphrase in full,
// while logs and project file must not carry it at all.
TEST_P(HvNetworkWifiApply, SendsTheWifiSetupWithItsEightMembersAndKeepsThePassphrasesSecret)
{
    const HvWifiApplyCase& row = GetParam();
    // Both captures begin before binding, so they also cover the stored passphrases that the
    // amplifier reports while it is bound.
    testing::MessageCapture messages;
    ::NetworkLogWindow networkLog;
    ASSERT_TRUE(sim.control(QStringLiteral("value SETUP.WIFI.MODE ") + QLatin1String(row.startMode)));
    bindAmplifier();
    auto* wifi = new HvSettingsNetWIFIWidget(amplifier.get(), &page);
    wifi->show();
    // Qt gives keyboard focus only within the active window, and the typing below relies on the
    // focus.
    QApplication::setActiveWindow(&page);
    auto* ssid = namedChild<QLineEdit>(wifi, "lineEditSSID");
    auto* passphrase = namedChild<QLineEdit>(wifi, "lineEditPassword");
    EXPECT_EQ(ssid->text(), QLatin1String(row.startSsid));
    EXPECT_TRUE(namedChild<QPushButton>(wifi, "pushButtonDisable30")->isChecked());

    QTest::mouseClick(namedChild<QPushButton>(wifi, row.modeButton), Qt::LeftButton);
    // Each mode has its own name and passphrase, so the switch must exchange both fields.
    EXPECT_EQ(ssid->text(), QLatin1String(row.ssid));
    EXPECT_EQ(passphrase->text(), QLatin1String(row.passphrase));
    const QString secret = QStringLiteral(R"(pa"ss\word)");
    typeInto(passphrase, secret);
    // Return finishes the edit in the line edit, as a user would before going on to other
    // controls.
    QTest::keyClick(passphrase, Qt::Key_Return);
    QTest::mouseClick(namedChild<QPushButton>(wifi, "pushButtonDisable10"), Qt::LeftButton);
    ASSERT_FALSE(namedChild<QWidget>(wifi, "widgetSettingsChanged")->isHidden());
    const int from = sim.allLines().size();
    QTest::mouseClick(namedChild<QPushButton>(wifi, "pushButtonApply"), Qt::LeftButton);

    const QString body = jrpcBody(from);
    EXPECT_EQ(body, QStringLiteral(R"({"jsonrpc":"2.0","id":1,"method":"apply_wifi","params":{"wifi_setup":{)")
                        + QLatin1String(row.setup) + QStringLiteral("}}}"))
        << sim.printed();
    const QJsonObject setup = QJsonDocument::fromJson(body.toUtf8())
                                  .object()
                                  .value("params")
                                  .toObject()
                                  .value("wifi_setup")
                                  .toObject();
    // The parsed value must equal the typed text again: the escaped pa\"ss\\word turns back into
    // pa"ss\word.
    EXPECT_EQ(setup.value(QLatin1String(row.passphraseMember)).toString(), secret);
    // Ten minutes are sent as 10 * 60 = 600 seconds.
    for (const char* line : {"SET SETUP.WIFI.DISABLE_AFTER 600", row.modeLine, row.passphraseLine})
        EXPECT_GE(received(QLatin1String(line), from), 0) << line << sim.printed();
    // The sign for unsaved changes goes away once the panel and the amplifier agree.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return namedChild<QWidget>(wifi, "widgetSettingsChanged")->isHidden(); },
                                           hvWireWaitMs));

    // The passphrases reach no log line, shown network log line or project file.
    testing::runEventLoopFor(300);
    QStringList logged = messages.lines;
    for (const auto& line : networkLog.takeLines())
        logged << haverstrandLogText(line.text);
    const QString project = QString::fromStdString(map().toXml()->toString().toStdString());
    // The typed passphrase and the two the amplifier started with: the one that was not edited is
    // in the request too, so it could leak just as well.
    for (const QString& value : {secret, QStringLiteral("stage-left"), QStringLiteral("house")}) {
        for (const QString& line : logged)
            EXPECT_FALSE(line.contains(value)) << line.toStdString();
        EXPECT_FALSE(project.contains(value)) << project.toStdString();
    }
    EXPECT_FALSE(project.contains(QLatin1String("AP_PASS")));
    // Guards the checks above, which an empty project would pass as well.
    EXPECT_TRUE(project.contains(QLatin1String("Venue"))) << "the rest of the setup is saved";
}

// The two rows mirror each other. In Client the new passphrase goes to sta_password and
// "stage-left" stays in ap_password. In AccessPoint it goes to ap_password and "house" stays in
// sta_password.
INSTANTIATE_TEST_SUITE_P(
    Modes, HvNetworkWifiApply,
    ::testing::Values(
        HvWifiApplyCase{"Client", "AP", "Amplifier", "pushButtonAccessModeClient", "Venue", "house",
                        "SET SETUP.WIFI.MODE STA", R"(SET SETUP.WIFI.STA_PASS "pa\"ss\\word")", "sta_password",
                        R"("enable":false,"disable_lan_connected":false,"disable_after":600,"mode":"sta",)"
                        R"("ap_ssid":"Amplifier","ap_password":"stage-left","sta_ssid":"Venue",)"
                        R"("sta_password":"pa\"ss\\word")"},
        HvWifiApplyCase{"AccessPoint", "STA", "Venue", "pushButtonModeAccessPoint", "Amplifier", "stage-left",
                        "SET SETUP.WIFI.MODE AP", R"(SET SETUP.WIFI.AP_PASS "pa\"ss\\word")", "ap_password",
                        R"("enable":false,"disable_lan_connected":false,"disable_after":600,"mode":"ap",)"
                        R"("ap_ssid":"Amplifier","ap_password":"pa\"ss\\word","sta_ssid":"Venue",)"
                        R"("sta_password":"house")"}),
    [](const ::testing::TestParamInfo<HvWifiApplyCase>& info) { return std::string(info.param.name); });

// Sets the same password twice, then switches the protection off, and follows each step from the
// panel's fields to the lines, the manager's login and the logs.
TEST_F(HvNetworkWire, ANewPasswordGoesToTheAmplifierAsAFreshHashAfterTheSwitch)
{
    testing::MessageCapture messages;
    bindAmplifier();
    auto* panel = new HvSettingsPasswordWidget(amplifier.get(), &page);
    panel->show();
    auto* enable = namedChild<QPushButton>(panel, "pushButtonEnable");
    auto* first = namedChild<QLineEdit>(panel, "lineEditPass1");
    auto* second = namedChild<QLineEdit>(panel, "lineEditPass2");
    auto* match = namedChild<QLabel>(panel, "labelMatchText");
    auto* apply = namedChild<QPushButton>(panel, "pushButtonApply");
    EXPECT_FALSE(namedChild<QWidget>(panel, "widgetPassword")->isVisible());
    EXPECT_EQ(first->echoMode(), QLineEdit::Password);

    // The manager holds another login for the amplifier: only the new hash handed to it
    // unlocks the amplifier once it is protected.
    HaverstrandDeviceManager::instance()->setPasswordHash(device.get(), QByteArray("another"));
    QStringList hashes;
    // The text is the same in both rounds, so two different hashes can only come from different
    // salts.
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(enable, Qt::LeftButton);
        ASSERT_TRUE(namedChild<QWidget>(panel, "widgetPassword")->isVisible());
        // The label goes from Empty over No Match to Matching as the fields fill, and Apply is
        // enabled at the last of these only.
        EXPECT_EQ(match->text(), QStringLiteral("Empty"));
        EXPECT_FALSE(apply->isEnabled());
        QTest::keyClicks(first, QStringLiteral("Sesame 1"));
        EXPECT_EQ(match->text(), QStringLiteral("No Match"));
        QTest::keyClicks(second, QStringLiteral("Sesame 1"));
        EXPECT_EQ(match->text(), QStringLiteral("Matching"));
        ASSERT_TRUE(apply->isEnabled());
        const int from = sim.allLines().size();
        QTest::mouseClick(apply, Qt::LeftButton);
        // The plain password does not stay in the fields once it has been applied.
        EXPECT_TRUE(first->text().isEmpty());
        EXPECT_TRUE(second->text().isEmpty());
        EXPECT_FALSE(apply->isEnabled());

        const int switched = received(QStringLiteral("SET SYSTEM.SECURITY.PASSWORD_ENABLE 1"), from);
        ASSERT_GE(switched, 0) << sim.printed();
        // An empty text accepts whatever line comes next, so the check below proves that the hash
        // directly follows the switch.
        const int hashed = sim.waitFor(QStringLiteral("rx"), QString(), hvWireWaitMs, switched + 1);
        ASSERT_GT(hashed, switched);
        const QString line = sim.allLines().at(hashed).text;
        const QString prefix = QStringLiteral("SET SYSTEM.SECURITY.PASSWORD_HASH ");
        ASSERT_TRUE(line.startsWith(prefix)) << line.toStdString();
        // The hash is sent without quotes, so the rest of the line is the hash itself.
        const QByteArray hash = line.mid(prefix.size()).toLatin1();
        EXPECT_EQ(hash.size(), 60);
        // The prefix names the bcrypt variant and a cost of 12, which means 2^12 = 4096 rounds.
        // With salt and digest the text has 60 characters.
        EXPECT_TRUE(hash.startsWith("$2a$12$")) << hash.toStdString();
        // crypt_rn takes salt and cost from the hash and computes it anew, so the result is equal
        // only if the hash belongs to this password. The data block must be zeroed before its
        // first use, and a failure gives null, which EXPECT_STREQ reports.
        crypt_data data{};
        EXPECT_STREQ(crypt_rn("Sesame 1", hash.constData(), &data, sizeof data), hash.constData());
        // The same hash is the program's login: the amplifier is not locked to it.
        EXPECT_EQ(device->stateValue(QLatin1String(HaverstrandDevice::passwordHashName)).toString().toLatin1(), hash);
        // The amplifier is protected by now, and "another" would not open it. It counts as
        // unlocked because Apply also gave the new hash to the manager.
        EXPECT_FALSE(HaverstrandDeviceManager::instance()->isPasswordLocked(device.get()));
        hashes << QString::fromLatin1(hash);
    }
    EXPECT_NE(hashes.at(0), hashes.at(1)) << "each password gets a salt of its own";

    // Switched off while on: only the switch goes out, the hash stays.
    QTest::mouseClick(namedChild<QPushButton>(panel, "pushButtonDisable"), Qt::LeftButton);
    ASSERT_TRUE(apply->isEnabled());
    const int from = sim.allLines().size();
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_GE(received(QStringLiteral("SET SYSTEM.SECURITY.PASSWORD_ENABLE 0"), from), 0) << sim.printed();
    // A later line shows that nothing else about the password was sent in between.
    parameter("ZONE-A.GAIN").setFloat(-9.0f);
    ASSERT_GE(received(QStringLiteral("SET ZONE-A.GAIN -9"), from), 0) << sim.printed();
    // The prefix covers the switch and the hash. The one line counted is the switch found above,
    // so no hash went out with it.
    EXPECT_EQ(count(QStringLiteral("rx"), QStringLiteral("SET SYSTEM.SECURITY."), from), 1) << sim.printed();
    EXPECT_FALSE(device->isPasswordEnabled());

    // The hashes reach no log line, and the amplifier's notices of them no project file.
    ASSERT_TRUE(testing::runEventLoopUntil(
        [&] { return parameter("SYSTEM.SECURITY.PASSWORD_HASH").value().toString() == hashes.at(1); }, hvWireWaitMs));
    const QString project = QString::fromStdString(map().toXml()->toString().toStdString());
    EXPECT_FALSE(project.contains(QLatin1String("SECURITY"))) << project.toStdString();
    for (const QString& hash : hashes) {
        EXPECT_FALSE(project.contains(hash));
        for (const QString& line : messages.lines)
            EXPECT_FALSE(line.contains(hash)) << line.toStdString();
    }
}

// Starts from an amplifier that is already protected and checks the panel without a login, with
// the right login, with passwords it must refuse and when switching off.
TEST_F(HvNetworkWire, OnlyAProgramLoggedInToAProtectedAmplifierMayChangeItsPassword)
{
    // Cost 4 is the lowest that bcrypt accepts, just 2^4 = 16 rounds, so making the hash takes
    // little time.
    const QByteArray own = HvPasswordHash::create("Own one", 4);
    // Switch and hash are set before binding, so the device learns of the protection with its
    // first values.
    ASSERT_TRUE(sim.control(QStringLiteral("value SYSTEM.SECURITY.PASSWORD_ENABLE 1")));
    ASSERT_TRUE(sim.control(QStringLiteral("value SYSTEM.SECURITY.PASSWORD_HASH \"%1\"").arg(QString::fromLatin1(own))));
    bindAmplifier();
    ASSERT_TRUE(device->isPasswordEnabled());
    HaverstrandDeviceManager* manager = HaverstrandDeviceManager::instance();
    // The manager knows the amplifier, and holds no login for it.
    manager->setPasswordHash(device.get(), QByteArray("none"));
    ASSERT_TRUE(manager->isPasswordLocked(device.get()));

    auto* panel = new HvSettingsPasswordWidget(amplifier.get(), &page);
    panel->show();
    auto* enable = namedChild<QPushButton>(panel, "pushButtonEnable");
    auto* disable = namedChild<QPushButton>(panel, "pushButtonDisable");
    auto* apply = namedChild<QPushButton>(panel, "pushButtonApply");
    auto* first = namedChild<QLineEdit>(panel, "lineEditPass1");
    auto* second = namedChild<QLineEdit>(panel, "lineEditPass2");
    EXPECT_TRUE(enable->isChecked());
    EXPECT_FALSE(enable->isEnabled());
    EXPECT_FALSE(disable->isEnabled());
    EXPECT_EQ(first->echoMode(), QLineEdit::Password);
    EXPECT_EQ(second->echoMode(), QLineEdit::Password);
    // Both fields hold the same text, so only the missing login can keep Apply disabled.
    QTest::keyClicks(first, QStringLiteral("taken over"));
    QTest::keyClicks(second, QStringLiteral("taken over"));
    EXPECT_FALSE(apply->isEnabled()) << "no login, no new password";

    // Logged in, the program may; but never with a password bcrypt would not read whole.
    manager->setPasswordHash(device.get(), own);
    ASSERT_FALSE(manager->isPasswordLocked(device.get()));
    EXPECT_TRUE(enable->isEnabled());
    EXPECT_TRUE(disable->isEnabled());
    // The texts typed while locked still stand in the fields, so Apply becomes available without
    // more typing.
    EXPECT_TRUE(apply->isEnabled());
    // bcrypt reads at most 72 bytes, and the second text is one longer. The first has just five
    // characters, but the euro sign lies outside Latin-1, so length alone does not decide.
    const QString refused[] = {QStringLiteral("\u20ac 100"), QString(73, QLatin1Char('x'))};
    for (const QString& password : refused) {
        first->setText(password);
        second->setText(password);
        // The label still reports a match, so the refusal comes from the password itself and not
        // from a difference between the fields.
        EXPECT_EQ(namedChild<QLabel>(panel, "labelMatchText")->text(), QStringLiteral("Matching"));
        EXPECT_FALSE(apply->isEnabled()) << password.size();
    }
    // Switched off, the amplifier is no longer protected: the login no longer matters.
    const int from = sim.allLines().size();
    QTest::mouseClick(disable, Qt::LeftButton);
    // The refused 73 characters are still in the fields. Switching off needs no password, so they
    // do not hold it back.
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_GE(received(QStringLiteral("SET SYSTEM.SECURITY.PASSWORD_ENABLE 0"), from), 0) << sim.printed();
}

// Follows one sending through its states: cancelled, confirmed and posted, updating, refreshing,
// and idle again with the amplifier's new library on show.
TEST_F(HvNetworkWire, SendPostsThePackagesLibraryAndShowsTheAmplifiersOnceItIsBack)
{
    bindAmplifier();
    auto* presets = new HvSettingsPresetsWidget(amplifier.get(), &page);
    presets->show();
    // The amplifier's own library arrived when the amplifier was bound.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return !presets->amplifierName()->text().isEmpty(); }, hvWireWaitMs));
    EXPECT_EQ(presets->amplifierName()->text(), QStringLiteral("Amplifier library"));

    int from = sim.allLines().size();
    // The handler must be in place before the click, because the message box keeps the click from
    // returning until it is closed.
    testing::whenModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); });
    QTest::mouseClick(presets->sendButton(), Qt::LeftButton);
    // After Cancel the panel is back where it was, ready for the second attempt below.
    EXPECT_TRUE(presets->sendButton()->isEnabled());
    EXPECT_EQ(presets->sendState(), HvSettingsPresetsWidget::Idle);

    QString question;
    testing::whenModal<QMessageBox>([&question](QMessageBox* box) {
        question = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(presets->sendButton(), Qt::LeftButton);
    EXPECT_EQ(question, QStringLiteral("Send Preset Library|Are you sure you want to send the Sonoplexis preset library to "
                                       "the amplifier?\n\nThis will overwrite all presets on the amplifier."));
    const QByteArray& sent = testing::hvNetworkProduct().presets;
    const int posted = sim.waitFor(QStringLiteral("library"), QString(), hvWireWaitMs, from);
    ASSERT_GE(posted, 0) << sim.printed();
    // The simulated amplifier logs the size in bytes and the SHA-256 of what it received, so one
    // comparison shows that the whole library arrived unchanged.
    EXPECT_EQ(sim.allLines().at(posted).text,
              QStringLiteral("%1 %2").arg(sent.size()).arg(QString::fromLatin1(
                  QCryptographicHash::hash(sent, QCryptographicHash::Sha256).toHex())));
    // from was taken before the cancelled attempt, so the count covers both clicks.
    EXPECT_EQ(sim.lines(QStringLiteral("library"), from).size(), 1) << "Cancel sent nothing";
    EXPECT_EQ(presets->statusLabel()->text(), QStringLiteral("Updating ..."));
    EXPECT_FALSE(presets->sendButton()->isEnabled());
    EXPECT_EQ(presets->stateTimer().interval(), HvSettingsPresetsWidget::updatingMs);

    // 6.5 s on, the page asks for the library 1.6 s after "Refreshing ...".
    from = sim.allLines().size();
    // Ends the waiting time by hand, so the test need not sit through it. QTimer's timeout is a
    // private signal that other code cannot emit, hence the call by name.
    presets->stateTimer().stop();
    QMetaObject::invokeMethod(&presets->stateTimer(), "timeout");
    EXPECT_EQ(presets->statusLabel()->text(), QStringLiteral("Refreshing ..."));
    // Only the library ends the refresh here.
    presets->stateTimer().stop();
    testing::runEventLoopFor(1000);
    // One second has passed, well short of the 1.6 s, so a request by now would be early.
    EXPECT_EQ(count(QStringLiteral("http"), QStringLiteral("GET /api/library"), from), 0) << "not before 1.6 s";
    ASSERT_GE(sim.waitFor(QStringLiteral("http"), QStringLiteral("GET /api/library"), hvWireWaitMs, from), 0)
        << sim.printed();
    // The status text is cleared when the library has been taken in, which makes it the sign that
    // the trees can be compared.
    ASSERT_TRUE(testing::runEventLoopUntil([&] { return presets->statusLabel()->text().isEmpty(); }, hvWireWaitMs));
    EXPECT_TRUE(presets->sendButton()->isEnabled());
    // The amplifier now holds the program's library: nothing is on one side only.
    EXPECT_EQ(presets->amplifierName()->text(), presets->programName()->text());
    ASSERT_EQ(presets->amplifierTree()->topLevelItemCount(), presets->programTree()->topLevelItemCount());
    QTreeWidgetItem* group = presets->amplifierTree()->topLevelItem(0);
    // An entry without a counterpart on the other side would have a coloured background. NoBrush
    // is the default of an item that nobody coloured.
    for (int i = 0; i < group->childCount(); ++i)
        EXPECT_EQ(group->child(i)->background(0).style(), Qt::NoBrush) << i;
}

// Leaves the device object alive and connected but unbinds it from the amplifier, so a panel that
// held on to the device could still send.
TEST_F(HvNetworkWire, AnUnboundPanelSendsNothing)
{
    bindAmplifier();
    auto* lan = new HvSettingsNetLanWidget(amplifier.get(), &page);
    auto* wifi = new HvSettingsNetWIFIWidget(amplifier.get(), &page);
    auto* password = new HvSettingsPasswordWidget(amplifier.get(), &page);
    // Gives the LAN panel a pending change. Without one its Apply would be disabled anyway and the
    // later click would prove nothing.
    QTest::mouseClick(namedChild<QPushButton>(lan, "pushButtonDHCP"), Qt::LeftButton);
    ASSERT_TRUE(namedChild<QPushButton>(lan, "pushButtonApply")->isEnabled());
    const int from = sim.allLines().size();
    amplifier->bindDevice(nullptr);
    for (QWidget* panel : {static_cast<QWidget*>(lan), static_cast<QWidget*>(wifi), static_cast<QWidget*>(password)}) {
        // Either the whole panel or its Apply button may be disabled, as each of them stops the
        // click.
        EXPECT_FALSE(panel->isEnabled() && namedChild<QPushButton>(panel, "pushButtonApply")->isEnabled());
        QTest::mouseClick(namedChild<QPushButton>(panel, "pushButtonApply"), Qt::LeftButton);
    }
    // With the amplifier unbound no later line can serve as a marker, so the test lets half a
    // second pass for anything that might still arrive.
    testing::runEventLoopFor(500);
    EXPECT_EQ(count(QStringLiteral("http"), QStringLiteral("POST"), from), 0) << sim.printed();
    // Together the two prefixes cover the network parameters and the password parameters.
    EXPECT_EQ(count(QStringLiteral("rx"), QStringLiteral("SET SETUP."), from), 0) << sim.printed();
    EXPECT_EQ(count(QStringLiteral("rx"), QStringLiteral("SET SYSTEM."), from), 0) << sim.printed();
}

} // namespace
} // namespace zok::processor_ui
