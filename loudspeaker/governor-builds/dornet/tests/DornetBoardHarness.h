#pragma once

#include "governor-builds/dornet/DornetBoard.h"
#include "governor-builds/dornet/DornetParams.h"
#include "governor-builds/dornet/tests/DornetHarness.h"
#include "governor/Gpio.h"
#include "governor/I2cInterface.h"
#include "governor/ParamSnapshots.h"
#include "governor/ParamStore.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"
#include "sim/loudspeaker/SimFrames.h"

#include <cstring>
#include <memory>

// The display build's store and board code in the test process, against the
// display line's simulated hardware under the harness's root: the pin
// controller through its journal, the I2C bus through its device node. The
// store starts from its table defaults, as a first start does.
class DornetBoardHarness : public DornetHarness {
protected:
    void SetUp() override
    {
        DornetHarness::SetUp();
        fit(sim::SimDisplayLoudspeaker::Sensor::ADXL345);
    }
    void TearDown() override
    {
        I2CI_Close();
        GPIO_BanksRelease();
        DORNET_SetPanelHooks(nullptr);
        hardware_.reset();
        DornetHarness::TearDown();
    }

    // The hardware with the sensor given, and the store and board started
    // on it; what the start printed.
    std::string fit(sim::SimDisplayLoudspeaker::Sensor sensor)
    {
        I2CI_Close();
        GPIO_BanksRelease();
        hardware_.reset();
        hardware_ = std::make_unique<sim::SimDisplayLoudspeaker>(root_.path(), sensor);
        EXPECT_TRUE(hardware_->ready());
        return printedBy([] {
            I2CI_ReportReset();
            I2CI_Open();
            PRM_Init();
            GPIO_BanksInit();
            GPIO_ContactsInit();
            PRM_CurrentStateRead();
            PRM_ApplyAllGlobalParameters();
        });
    }

    sim::SimPinController& pins() { return hardware_->pins(); }
    // Forgets the stores taken so far, once the model has taken every one
    // made before: a load waits for that.
    void clearPinStores()
    {
        GPIO_BankPinRead(0, 0);
        pins().clearStores();
    }
    sim::SimI2cBus& bus() { return hardware_->bus(); }

    static uint32_t floatBits(float value) { return prm_FloatToWord(value); }
    static uint32_t global(uint32_t number) { return PRM_GetTargetParameter(PRM_TARGET_GLOBAL, number); }
    static uint32_t snapshot(uint32_t number) { return PRM_GetTargetParameter(PRM_TARGET_SNAPSHOT, number); }
    // The fault output as the pin controller drives it, once it has taken
    // every store made before.
    bool faultPinHigh()
    {
        GPIO_BankPinRead(0, 0);
        return (pins().output(DORNET_FAULT_BANK) >> DORNET_FAULT_PIN) & 1;
    }

    // The MANDOLIN messages a port has queued, each as its id, flags and
    // payload words; the queue is emptied.
    struct Sent {
        uint8_t id;
        uint8_t flags;
        std::vector<uint32_t> words;
    };
    static std::vector<Sent> sentOn(PortDesc* port)
    {
        std::vector<Sent> sent;
        // A CMWrap port takes its two queues in turn, so one empty pass may
        // only have been the other queue's.
        for (int pass = 0, empty = 0; pass < 32 && empty < 2; ++pass) {
            PORTDESC_ServiceTxMsg(port);
            const Bytes bytes = drain(port);
            empty = bytes.empty() ? empty + 1 : 0;
            int badFrames = 0;
            const std::vector<Bytes> messages = port->framing == PORTDESC_FRAMING_CMWRAP
                                                    ? sim::SimCMWrapMessages(bytes, &badFrames)
                                                    : sim::SimMandolinMessages(bytes);
            EXPECT_EQ(badFrames, 0);
            for (const Bytes& message : messages) {
                Sent one{message[5], message[4], {}};
                for (size_t at = 8; at + 4 < message.size(); at += 4)
                    one.words.push_back(uint32_t(message[at]) << 24 | uint32_t(message[at + 1]) << 16
                                        | uint32_t(message[at + 2]) << 8 | message[at + 3]);
                sent.push_back(one);
            }
        }
        return sent;
    }

    std::unique_ptr<sim::SimDisplayLoudspeaker> hardware_;
};
