#pragma once

#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The client id of the tests' requests through the Dante module.
const uint64_t client = 0x0123456789ABCDEFull;

// A governor process among the simulated hardware of its loudspeaker, under
// a fresh root.
class SimulatedGovernorTest : public testing::Test {
protected:
    explicit SimulatedGovernorTest(sim::SimLoudspeaker::Board board = sim::SimLoudspeaker::Board::LOSK)
        : loudspeaker_{root_.path(), board}
    {
    }
    void SetUp() override { ASSERT_TRUE(loudspeaker_.ready()); }
    // The governor goes before the simulated devices a fixture keeps for it,
    // which the hardware serves to it until it has exited.
    void TearDown() override { governor_.reset(); }

    // The governor program given, with the environment entries added.
    void startGovernor(const std::vector<std::string>& arguments = {},
                       const std::string& executable = LOSK_GOVERNOR_APP,
                       const std::vector<std::string>& environment = {})
    {
        governor_ = std::make_unique<sim::DaemonProcess>(executable, root_.path(), arguments, false, environment);
        ASSERT_TRUE(governor_->waitFor("main - starting main loop\n")) << governor_->printed();
    }

    TempRoot root_;
    sim::SimLoudspeaker loudspeaker_;
    std::unique_ptr<sim::DaemonProcess> governor_;
};
