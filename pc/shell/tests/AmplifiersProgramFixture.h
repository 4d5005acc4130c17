#pragma once

// The running program against a simulated amplifier of each family on loopback:
// the Tarix, Quembra and Haverstrand amplifiers of the demo products, the Quembra one
// named "Delay Tower" and the Haverstrand one "Stage Left", each a process of its own.
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "devices/processor/SynchroMessageBox.h"
#include "devices/quembra/QuembraManager.h"
#include "devices/quembra/QuembraProcessor.h"
#include "devices/quembra/vospa/tests/SimAmpProcess.h"
#include "shell/tests/TarixProgramFixture.h"

#include <QPushButton>

namespace zok::testing {

inline const QString quembraProgramUid = QStringLiteral("01:02:03:04:05:06:07:08:09:0a:0b:0c");
inline const QString haverstrandProgramSerial = QStringLiteral("2226000001");

// The simulated Quembra amplifier "Delay Tower", where the program's discovery looks
// for it. The demo library's KVQ7126 carries the parameter definitions the simulated
// amplifier sizes its resources by.
inline void startProgramQuembra(QSettings* settings, std::unique_ptr<vospa_test::SimAmpProcess>& quembra)
{
    quembra = std::make_unique<vospa_test::SimAmpProcess>(QStringList{
        QStringLiteral("--definition=" SIM_QUEMBRA_DEFINITION), QStringLiteral("--heartbeat-ms=3000"),
        QStringLiteral("--uid=0102030405060708090a0b0c"), QStringLiteral("--name=Delay Tower")});
    ASSERT_TRUE(quembra->running());
    ASSERT_TRUE(quembra->command(QStringLiteral("api 18")));
    settings->setValue(QStringLiteral("vospa/targets"), QStringLiteral("127.0.0.1:%1").arg(quembra->primaryPort));
    settings->setValue(QStringLiteral("vospa/bindPort"), 0);
}

class AmplifiersProgramTest : public TarixProgramTest
{
protected:
    // The three amplifiers, where the program's discoveries look for them, and the
    // main window; the handler takes the dialogs it answers for (closeDialogs).
    void startAmplifiers(std::function<bool(QWidget*)> dialogHandler = nullptr)
    {
        QSettings* settings = clearSettings();
        ASSERT_NO_FATAL_FAILURE(startTarix(QStringLiteral("KVQ7120"), demoTovraParameters()));

        ASSERT_NO_FATAL_FAILURE(startProgramQuembra(settings, quembra));

        haverstrand = std::make_unique<SimAmplifierProcess>();
        ASSERT_TRUE(haverstrand->started());
        ASSERT_TRUE(haverstrand->control(QStringLiteral("mdns txt device_name=Stage Left")));
        settings->setValue(QStringLiteral("haverstrand/targets"), haverstrand->mdnsTarget());
        settings->setValue(QStringLiteral("haverstrand/bindPort"), 0);

        closeDialogs(std::move(dialogHandler));
        openWindow();
    }

    void TearDown() override
    {
        closeProgram();
        HaverstrandDeviceManager::deleteInstance();
        QuembraManager::deleteInstance();
        quembra.reset();
        haverstrand.reset();
    }

    std::unique_ptr<vospa_test::SimAmpProcess> quembra;
    std::unique_ptr<SimAmplifierProcess> haverstrand;
};

// Answers the question a processor and its amplifier raise when they first meet by
// taking the amplifier's values; false for any other window.
inline bool pullOnFirstMeeting(QWidget* modal)
{
    auto* synchro = qobject_cast<SynchroMessageBox*>(modal);
    if (!synchro || !synchro->isVisible() || !synchro->pullButton())
        return false;
    synchro->pullButton()->click();
    return true;
}

// The three amplifiers and the main window, with the Quembra processor classes
// registered and every processor taking its amplifier's values when they first meet.
class QuembraProgramTest : public AmplifiersProgramTest
{
protected:
    static void SetUpTestSuite()
    {
        AmplifiersProgramTest::SetUpTestSuite();
        registerQuembraProcessorClasses();
    }

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startAmplifiers(pullOnFirstMeeting)); }

    // The payload, in hex, of the last PUT of the resource the simulated Quembra
    // amplifier logged; empty when there was none.
    QString lastPut(const QString& path) const
    {
        QString found;
        for (const QString& line : quembra->lines())
            if (line.contains(QStringLiteral(" code=3 ")) && line.contains(QStringLiteral("path=%1 payload=").arg(path)))
                found = line.section(QStringLiteral("payload="), 1).trimmed();
        return found;
    }
};

} // namespace zok::testing
