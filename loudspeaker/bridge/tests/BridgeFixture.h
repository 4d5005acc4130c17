#pragma once

#include "bridge/tests/BridgeTestFrames.h"
#include "sim/dante/SimDanteController.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimPty.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A bridge daemon as a process in a root folder of its own, on a hub of its
// own, with a pseudo-terminal at its pipe path whose far end the test holds
// (the test plays the governor), and a controller on the hub that plays the
// PC program.
class BridgeProcessTest : public ::testing::Test {
protected:
    // Makes the root, starts the hub and the controller.
    void SetUp() override;
    // Ends the processes this fixture started and removes the root.
    void TearDown() override;

    // Starts the bridge program under the root: the pipe device unless
    // withPipe is false, and the VelmaricAPI configuration file holding the
    // value when it is not negative. Waits for the start-up banner.
    void startBridge(const std::string& program = DIVED_APP, bool withPipe = true, int velmaric = -1);
    // Waits until the bridge's ConMon client has registered with the hub.
    bool waitForBridgeOnHub(int timeoutMs = 5000);
    // The frames the bridge wrote into the pipe so far; the last may still
    // be on its way.
    std::vector<BridgeTestFrame> piped() const;
    // Waits until the frames the bridge wrote into the pipe hold one that
    // the test accepts.
    bool waitForPipeFrame(const std::function<bool(const BridgeTestFrame&)>& accept, int timeoutMs) const;
    // Bytes of a CMWrap frame around one MANDOLIN message.
    static std::vector<uint8_t> frame(uint8_t cmwrapFlags, uint64_t client, const std::vector<uint8_t>& message);

    std::string root_;
    std::string deviceName_ = "Bridge-Test";
    uint16_t hubPort_ = 0;
    // The bridge's CoAP port: one of its own for each test.
    uint16_t coapPort_ = 0;
    std::unique_ptr<sim::DaemonProcess> hub_;
    std::unique_ptr<sim::DaemonProcess> bridge_;
    std::unique_ptr<sim::SimPty> pipe_;
    std::unique_ptr<sim::SimDanteController> pc_;
};
