/*
 * Runs a simulated amplifier process, puts a bcrypt password hash on it and lets
 * HaverstrandDeviceManager discover it on loopback, so that a test works with a device that is
 * password-protected. ProtectedAmplifier does the discovery in its constructor; a test checks
 * ready() first, opens the session with connect(), and then changes the password or its protection
 * through the announce calls, which wait until the device holds the new value. The destructor
 * takes down the manager and removes the settings it was given.
 */
#pragma once

#include "core/WorkspaceSettings.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/HaverstrandDeviceManager.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "testing/TestSupport.h"

#include <QSettings>

#include <functional>

#include <crypt.h>

#include <gtest/gtest.h>

namespace zok::testing {

// A "$2a$" hash made as the amplifier's own: cheap, for tests.
inline QByteArray bcryptHash(const QByteArray& password)
{
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    // Cost 4 is the lowest bcrypt takes. With no random bytes passed in, the library draws its
    // own, so two hashes of one password differ.
    EXPECT_NE(crypt_gensalt_rn("$2a$", 4, nullptr, 0, salt, sizeof salt), nullptr);
    crypt_data data{};
    const char* hashed = crypt_rn(password.constData(), salt, &data, sizeof data);
    return hashed ? QByteArray(hashed) : QByteArray();
}

// The simulated amplifier, protected by a password, as the Haverstrand manager
// found it on loopback.
class ProtectedAmplifier
{
public:
    static constexpr const char* password = "Stage-Left 1";

    // A constructor cannot use ASSERT, so an early return or a discovery that times out leaves
    // device null for ready() to report.
    ProtectedAmplifier()
    {
        if (!sim.started())
            return;
        hash = bcryptHash(password);
        // Set before networkConnect(), so that the manager finds the amplifier already protected.
        if (!sim.control(QStringLiteral("value SYSTEM.SECURITY.PASSWORD_ENABLE 1")) ||
            !sim.control(QStringLiteral("value SYSTEM.SECURITY.PASSWORD_HASH \"%1\"").arg(QLatin1String(hash))))
            return;
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->setValue(QStringLiteral("haverstrand/targets"), sim.mdnsTarget());
        settings->setValue(QStringLiteral("haverstrand/bindPort"), 0);
        manager = HaverstrandDeviceManager::instance();
        manager->networkConnect();
        runEventLoopUntil([this] { return !manager->readyDevices().empty(); }, 8000);
        if (!manager->readyDevices().empty())
            device = manager->readyDevices().front();
    }

    ~ProtectedAmplifier()
    {
        // The manager goes while sim still runs, since members are destroyed after this body.
        if (manager && manager->isOnNetwork())
            manager->networkDisconnect();
        runEventLoopFor(50);
        HaverstrandDeviceManager::deleteInstance();
        QSettings* settings = WorkspaceSettings::instance()->settings;
        settings->remove(QStringLiteral("haverstrand/targets"));
        settings->remove(QStringLiteral("haverstrand/bindPort"));
    }

    bool ready() const { return device != nullptr; }

    // The device's line-protocol session, over which the amplifier announces changes.
    bool connect()
    {
        device->netConnect();
        return runEventLoopUntil([this] { return device->isConnected(); }, 5000);
    }

    // The amplifier takes the value and announces it; true once the device has it.
    bool announce(const char* name, const QString& valueText, const std::function<bool()>& arrived)
    {
        if (!sim.control(QStringLiteral("value %1 %2").arg(QLatin1String(name), valueText)) ||
            !sim.control(QStringLiteral("announce %1").arg(QLatin1String(name))))
            return false;
        return runEventLoopUntil(arrived, 5000);
    }

    bool announceHash(const QByteArray& text)
    {
        // The quotes keep an empty hash a value of its own: it is sent as "".
        return announce(HaverstrandDevice::passwordHashName, QStringLiteral("\"%1\"").arg(QLatin1String(text)), [&] {
            return device->stateValue(QLatin1String(HaverstrandDevice::passwordHashName)).toString().toLatin1() == text;
        });
    }

    bool announceEnabled(bool enabled)
    {
        return announce(HaverstrandDevice::passwordEnableName, QLatin1String(enabled ? "1" : "0"),
                        [&] { return device->isPasswordEnabled() == enabled; });
    }

    SimAmplifierProcess sim;
    QByteArray hash;
    HaverstrandDeviceManager* manager = nullptr;
    HaverstrandDevice* device = nullptr;
};

} // namespace zok::testing
