#pragma once

#include "governor-builds/BuildIrdaController.h"
#include "governor-builds/BuildIrdaManager.h"
#include "governor-builds/tests/BuildHarness.h"
#include "governor/I2cInterface.h"
#include "governor/Main.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <cstdlib>
#include <memory>

// The product builds' infra-red stack in the test process on a build's
// board (the subwoofer line's, four UARTs behind eight windows, unless
// another is given), under the manual clock: the build's record and wiring
// stand for the test, the reference's record, the subwoofer line's wiring
// and manager and the C library's random source afterwards.
class IrdaHarness : public BuildHarness {
protected:
    IrdaHarness(const GovernorVariant* variant, const IrctlrBoard* board,
                sim::SimLoudspeaker::Board simBoard = sim::SimLoudspeaker::Board::DRUP)
        : BuildHarness(variant), wiring_(board), simBoard_(simBoard)
    {
    }
    void SetUp() override
    {
        BuildHarness::SetUp();
        irctlr_board = wiring_;
        // The rings as at a start: nothing of an earlier test waits in them.
        for (sc16is_port& record : irctlr_ports) {
            record.txBuf.write = record.txBuf.read = 0;
            record.rxBuf.write = record.rxBuf.read = 0;
        }
        board_ = std::make_unique<sim::SimLoudspeaker>(root_.path(), simBoard_);
        ASSERT_TRUE(board_->ready());
        ASSERT_EQ(I2CI_Open(), 0);
    }
    void TearDown() override
    {
        I2CI_Close();
        board_.reset();
        irctlr_board = &IRCTLR_BOARD_DRUP;
        irdamgr_profile = &IRDAMGR_PROFILE_DRUP;
        irda_rand = std::rand;
        BuildHarness::TearDown();
        MAIN_ModelFileRead();
    }

    const IrctlrBoard* wiring_;
    sim::SimLoudspeaker::Board simBoard_;
    std::unique_ptr<sim::SimLoudspeaker> board_;
};
