/*
 * Runs one simulator process with two amplifiers and builds an endpoint and a device object for
 * each, so that online tests can watch what reaches which amplifier. SetUp starts from the
 * simulator's ports and stops at the first amplifier that fails to link. Tests then send through
 * the devices, call fence to let traffic arrive, and count messages with countAt.
 */
#pragma once

#include "devices/processor/tests/TovraMapFixture.h"
#include "devices/tarix/TarixDevice.h"
#include "devices/tarix/TarixLibrary.h"
#include "devices/tarix/tests/online/OnlineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {

// Two simulated amplifiers of the demo product and a Tarix device for each, linked
// unless the fixture says otherwise.
class TovraSimAmps : public TovraMaps
{
protected:
    static constexpr quint32 pcAddress = 0x7F000001;

    void SetUp() override
    {
        TovraMaps::SetUp();
        initTarixLibrary();
        ASSERT_TRUE(sim.started()) << sim.printed().join('\n').toStdString();
        for (int amp = 0; amp < 2; ++amp) {
            auto* connection = new TarixConnection(0x12340000, sim.tcpPort(amp), 0x7F000002 + quint32(amp),
                                                   pcAddress, 0, 0, QStringLiteral("Amp%1").arg(amp + 1), "Tovra");
            connection->identity().modelName = QStringLiteral("KV72");
            connection->identity().modelNumber = 3549;
            connection->identity().firmwareVersion = 1638;
            endpoints[amp] = std::make_unique<TarixDeviceT>(connection);
            devices[amp] = std::make_unique<TarixDevice>(endpoints[amp].get());
            if (!linkAtSetUp)
                continue;
            devices[amp]->connectDevice();
            ASSERT_TRUE(sim.waitFor([&] { return devices[amp]->isConnected(); }));
        }
    }

    void TearDown() override
    {
        for (int amp = 0; amp < 2; ++amp) {
            // The device was built on a raw pointer to the endpoint, so it has to go first.
            devices[amp].reset();
            endpoints[amp].reset();
        }
        TovraMaps::TearDown();
    }

    // With object left at -1 the code alone decides, and methodIndex is then ignored.
    int countAt(int amp, int code, int object = -1, int methodIndex = -1) const
    {
        int count = 0;
        for (const WireMessage& message : messagesAtSim(sim, amp))
            count += message.code == code &&
                     (object < 0 || (message.object == object && message.methodIndex == methodIndex));
        return count;
    }

    // A message sent after everything asked before it: what has not reached the
    // amplifier by the time it has was not sent.
    bool fence(int amp)
    {
        // The first fence sends true, the second false, so each one changes the value.
        devices[amp]->setParameter(tovraProduct::standby, bool(++fences[amp] % 2));
        return sim.waitFor([&] {
            return countAt(amp, tarix::MethodCode::SetParam, tovraProduct::standbyObject,
                           tovraProduct::standbyMethod) >= fences[amp];
        });
    }

    // SetUp reads this, so a derived fixture must clear it before calling SetUp here.
    bool linkAtSetUp = true;
    SimTarixProcess sim{{"address=127.0.0.2;name=Amp1;params=" + tovraProductPath(),
                         "address=127.0.0.3;name=Amp2;params=" + tovraProductPath()}};
    std::unique_ptr<TarixDeviceT> endpoints[2];
    std::unique_ptr<TarixDevice> devices[2];
    int fences[2] = {0, 0};
};

} // namespace zok::testing
