#pragma once

// An amplifier's panels against the simulated amplifier, run as a process on loopback:
// the device that links the test's data map to it, and what the amplifier read.
#include "devices/haverstrand/HaverstrandDataMap.h"
#include "devices/haverstrand/HaverstrandDevice.h"
#include "devices/haverstrand/tests/SimAmplifierProcess.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

inline constexpr int hvWireWaitMs = 5000;

// Fixture is one of the panels' amplifier fixtures, with map().
template <class Fixture>
class HvWireFixture : public Fixture
{
protected:
    // Connects a device to the simulated amplifier.
    void connectDevice()
    {
        ASSERT_TRUE(sim.started());
        device = std::make_unique<HaverstrandDevice>(QHostAddress(QHostAddress::LocalHost), sim.linePort(),
                                                     QMap<QString, QString>{{"device_name", "Stage left"}});
        device->connection().setHttpPort(sim.httpPort());
        device->netConnect();
        ASSERT_TRUE(runEventLoopUntil([&] { return device->isConnected(); }, hvWireWaitMs)) << sim.printed();
    }

    // The map sends and hears through the device from now on.
    void attachDevice()
    {
        this->map().attachDevice(device.get());
        this->map().subscribe();
        ASSERT_GE(sim.waitFor(QStringLiteral("rx"), QStringLiteral("SUBSCRIBE")), 0) << sim.printed();
    }

    void TearDown() override
    {
        this->map().attachDevice(nullptr);
        device.reset();
        Fixture::TearDown();
    }

    // Waits for the line the amplifier read at or after `from`.
    bool received(const QString& line, int from)
    {
        return sim.waitFor(QStringLiteral("rx"), line, hvWireWaitMs, from) >= 0;
    }
    // How many lines that begin so the amplifier read from `from` on.
    int count(const QString& start, int from) const
    {
        int found = 0;
        for (const auto& line : sim.lines(QStringLiteral("rx"), from))
            found += line.text.startsWith(start);
        return found;
    }
    // The amplifier announces a value as its own change.
    void announce(const QString& name, const QString& value)
    {
        ASSERT_TRUE(sim.control(QStringLiteral("value %1 %2").arg(name, value)));
        ASSERT_TRUE(sim.control(QStringLiteral("announce ") + name));
    }

    SimAmplifierProcess sim{QStringLiteral("127.0.0.1"), {QStringLiteral("--strip-channels")}};
    std::unique_ptr<HaverstrandDevice> device;
};

} // namespace zok::testing
