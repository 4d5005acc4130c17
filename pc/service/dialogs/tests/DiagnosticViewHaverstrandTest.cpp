// The diagnostics window of a Haverstrand amplifier that the program's manager
// found on loopback: the simulated amplifier as a process, without a Dante module
// of its own firmware to report.
#include "service/dialogs/DiagnosticViewDialog.h"

#include "core/tests/SettingsFixture.h"
#include "resources/Resources.h"
#include "service/dialogs/tests/HvPasswordRowFixture.h"
#include "testing/ShotFolder.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

namespace zok {
namespace {

// Keeps a simulated amplifier and the window opened on its device. The amplifier is started anew
// for each test, after the settings and resources are ready.
class HaverstrandDiagnostics : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        initSonoplexisResources();
        amplifier = std::make_unique<testing::ProtectedAmplifier>();
        ASSERT_TRUE(amplifier->ready());
    }

    void TearDown() override
    {
        // The window was opened on the amplifier's device, so it is deleted before the amplifier.
        delete window.data();
        amplifier.reset();
        SettingsFixture::TearDown();
    }

    std::unique_ptr<testing::ProtectedAmplifier> amplifier;
    QPointer<DiagnosticViewDialog> window;
};

TEST_F(HaverstrandDiagnostics, WithoutAValidDanteVersionEightRowsShowAndTheRestAreHidden)
{
    window = qobject_cast<DiagnosticViewDialog*>(
        DiagnosticViewDialog::openForHaverstrandDevice(amplifier->device, nullptr, nullptr));
    ASSERT_TRUE(window);
    window->show();
    // These are stems of object names: "label" plus the stem is the caption, and a further "Val"
    // gives the value label. They name the widgets, not what this window shows in them.
    const char* const rows[] = {"Product",    "ProductVersion", "SoftwareVersion", "FirmwareVersion",
                                "DanteVersion", "IPAddressHost", "MACAddressHost",  "IPAddress",
                                "MACAddress", "RXChannels",     "RXLatency",       "TXChannels",
                                "TXLatency",  "TiltX",          "TiltY"};
    // Expected caption and value for the first eight rows, matched to the stems by position. The
    // captions are rewritten for an amplifier: the second row, labelProductVersion, reads "Serial
    // Number", and the eighth, labelIPAddress, reads "Dante Version".
    const std::pair<const char*, QString> shown[] = {
        {"Product", amplifier->device->model()},
        {"Serial Number", QStringLiteral("2226000001")},
        {"Firmware Version", amplifier->device->firmwareVersion()},
        {"LAN IP Address", QStringLiteral("Not Available")},
        {"LAN MAC Address", QStringLiteral("Not Available")},
        {"WIFI IP Address", QStringLiteral("Not Connected")},
        {"WIFI MAC Address", QStringLiteral("Not Available")},
        {"Dante Version", QStringLiteral("Not Available")}};
    for (int row = 0; row < 15; ++row) {
        SCOPED_TRACE(row);
        auto* name = window->findChild<QLabel*>(QStringLiteral("label") + QLatin1String(rows[row]));
        auto* value = window->findChild<QLabel*>(QStringLiteral("label") + QLatin1String(rows[row]) +
                                                 QStringLiteral("Val"));
        ASSERT_TRUE(name && value);
        // Plain text keeps a value that comes from the device from being interpreted as markup.
        EXPECT_EQ(value->textFormat(), Qt::PlainText);
        // Rows 8 to 14 must be hidden, caption and value alike. The continue also keeps the index
        // within the eight expected entries.
        if (row >= 8) {
            EXPECT_FALSE(name->isVisible());
            EXPECT_FALSE(value->isVisible());
            continue;
        }
        EXPECT_TRUE(value->isVisible());
        EXPECT_EQ(name->text(), QLatin1String(shown[row].first));
        EXPECT_EQ(value->text(), shown[row].second);
    }
    // These controls exist in the form but stay hidden for an amplifier; they are looked up as
    // plain widgets because only their visibility is checked.
    for (const char* name : {"widgetLEDOptions", "widgetDryContact", "widgetVelmaricAPI", "pushButtonCalibrateTilt",
                             "pushButtonClearLogs", "pushButtonReset", "widgetNotesArea"})
        EXPECT_FALSE(window->findChild<QWidget*>(QLatin1String(name))->isVisible()) << name;
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("pushButtonFWUpdate"))->isEnabled());
    EXPECT_FALSE(window->findChild<QTabWidget*>(QStringLiteral("tabWidget"))->isVisible()) << "no pages";
    // Lets the shown window lay itself out and paint before the picture is taken.
    QTest::qWait(100);
    saveShot(window, QStringLiteral("diagnostics-haverstrand-sim"));
}

} // namespace
} // namespace zok
