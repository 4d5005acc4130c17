/*
 * Each test starts from the store defaults and the simulated hardware the harness fits, then works
 * the board calls directly or through global parameters. Results are read from the pin
 * controller's stores, the I2C bus's transfers, the messages queued on the ports and the text
 * printed. Pin stores reach the model with a delay, so a GPIO load has to come before its state is
 * looked at. Queues and store lists filled by earlier steps are emptied first where a test counts
 * entries.
 */
#include "governor-builds/dornet/tests/DornetBoardHarness.h"

// The display build's board: the GPIO banks as the simulated pin controller
// takes their stores, the contact override, the preset contacts and the
// fault output, the I2C operations and their summary, and the LED events.

namespace {

typedef sim::SimPinController::Store Store;

class DornetBoard : public DornetBoardHarness {
protected:
    // Sets a global and drops whatever the store prints, returning the store's own result, 1 when
    // the value was taken. Tests that check the printed text call the store directly.
    static int setGlobal(uint32_t number, uint32_t value)
    {
        int stored = 0;
        printedBy([&] { stored = PRM_SetTargetParameter(PRM_TARGET_GLOBAL, number, value, 0); });
        return stored;
    }
};

TEST_F(DornetBoard, TheBanksAreMappedOnceAndTheirOutputWordsPrintedOnce)
{
    // The harness has already mapped the banks, and an init on top of that would print nothing.
    GPIO_BanksRelease();
    const std::string printed = printedBy([] {
        EXPECT_EQ(GPIO_BanksInit(), 0);
        EXPECT_EQ(GPIO_BanksInit(), 0);
    });
    // Bank 1 is not zero because the start drove the fault pin high, and the controller keeps its
    // outputs while the banks are released.
    const uint32_t fault = 1u << DORNET_FAULT_PIN;
    char bank1[64];
    std::snprintf(bank1, sizeof bank1, "GPIO_BANKS: bank 1, 0x%08x\n", fault);
    EXPECT_EQ(printed, std::string("GPIO_BANKS: bank 0, 0x00000000\n") + bank1
                           + "GPIO_BANKS: bank 2, 0x00000000\nGPIO_BANKS: bank 3, 0x00000000\n"
                             "GPIO_BANKS: bank 4, 0x00000000\n");
}

TEST_F(DornetBoard, EveryStoreReachesThePinControllerInOrderBeforeTheNextLoad)
{
    clearPinStores();
    GPIO_BankPinSet(2, 3);
    GPIO_BankPinClear(2, 3);
    GPIO_BankPinSet(2, 31);
    GPIO_BankWriteLowByte(0, 0xA5);
    GPIO_BankLowByteOutput(0);
    GPIO_BankLowByteInput(4);
    ASSERT_TRUE(pins().setInput(3, 26, true));
    // This load makes the model take the six stores above before the list is compared.
    EXPECT_EQ(GPIO_BankPinRead(3, 26), 1);
    // Each entry is offset, width in bytes and value. Setting and clearing a pin use separate
    // offsets and store only that pin's bit, 1 << 3 for pin 3, so the other pins need no reading
    // back. The low byte calls store a single byte.
    EXPECT_EQ(pins().stores(), (std::vector<Store>{{0x724, 4, 1u << 3},
                                                   {0x728, 4, 1u << 3},
                                                   {0x724, 4, 1u << 31},
                                                   {0x700, 1, 0xA5},
                                                   {0xB00, 1, 0xFF},
                                                   {0xB40, 1, 0x00}}));
    EXPECT_EQ(pins().output(2), 1u << 31);
    EXPECT_EQ(pins().output(0), 0xA5u);
    EXPECT_EQ(pins().outputEnable(0), 0xFFu);

    // A load sees every store before it, however many the model has to take.
    clearPinStores();
    for (int i = 0; i < 3000; ++i)
        GPIO_BankWriteLowByte(1, uint8_t(i));
    // The load is from bank 3 though the stores went to bank 1: the order holds across banks. The
    // last value is 2999 - 11 * 256 = 183.
    EXPECT_EQ(GPIO_BankReadLowByte(3), 0);
    EXPECT_EQ(pins().stores().size(), 3000u);
    EXPECT_EQ(pins().output(1) & 0xFF, uint32_t(uint8_t(2999)));
}

TEST_F(DornetBoard, APinOfThirtyTwoOrMoreTouchesNothingAndReadsZero)
{
    // With every input high, a pin number that wrapped round to a real pin would read 1 and fail
    // the test.
    for (int pin = 0; pin < 32; ++pin)
        ASSERT_TRUE(pins().setInput(1, pin, true));
    clearPinStores();
    GPIO_BankPinSet(1, 32);
    GPIO_BankPinClear(1, 40);
    GPIO_BankPinSet(5, 1);
    EXPECT_EQ(GPIO_BankPinRead(1, 32), 0);
    // The highest real pin still reads its input, and this load also makes the empty store list
    // below conclusive.
    EXPECT_EQ(GPIO_BankPinRead(1, 31), 1);
    EXPECT_EQ(GPIO_BankPinRead(5, 1), 0);
    EXPECT_TRUE(pins().stores().empty());
}

TEST_F(DornetBoard, TheOverrideForcesTheInputOnlyWhileEnabledAndPutsTheOldOneBack)
{
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, DORNET_INPUT_SELECTION, 2), 1);
    ASSERT_EQ(setGlobal(DORNET_GLOBAL_OVERRIDE_VALUE, 5), 1);
    // Empties both ports, so that the counts below cover only the messages of the override itself.
    sentOn(&g_PortSharc1);
    sentOn(&g_PortBrooklyn);
    // The contact is closed while the override is disabled: the input stays at 2, nothing is saved
    // and nothing is sent.
    GPIO_SetOverrideInput(1);
    EXPECT_EQ(snapshot(DORNET_INPUT_SELECTION), 2u);
    EXPECT_EQ(GPIO_OverrideSaved(), DORNET_NOTHING_SAVED);
    EXPECT_TRUE(sentOn(&g_PortSharc1).empty());

    // Enabling with the contact already closed forces the input at once; 2 is saved and 5 goes out
    // as the message's last word.
    ASSERT_EQ(setGlobal(DORNET_GLOBAL_OVERRIDE_ENABLE, 1), 1);
    EXPECT_EQ(snapshot(DORNET_INPUT_SELECTION), 5u);
    EXPECT_EQ(GPIO_OverrideSaved(), 2u);
    std::vector<Sent> sent = sentOn(&g_PortSharc1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].words, (std::vector<uint32_t>{1, 0x20000300, 5}));
    // Drops the forcing message here, or it would be counted along with the restoring one.
    sentOn(&g_PortBrooklyn);

    ASSERT_EQ(setGlobal(DORNET_GLOBAL_OVERRIDE_ENABLE, 0), 1);
    EXPECT_EQ(snapshot(DORNET_INPUT_SELECTION), 2u);
    EXPECT_EQ(GPIO_OverrideSaved(), DORNET_NOTHING_SAVED);
    sent = sentOn(&g_PortBrooklyn);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].words, (std::vector<uint32_t>{1, 0x20000300, 2}));

    // With the override on, the contact itself forces and restores.
    ASSERT_EQ(setGlobal(DORNET_GLOBAL_OVERRIDE_ENABLE, 1), 1);
    GPIO_SetOverrideInput(0);
    EXPECT_EQ(snapshot(DORNET_INPUT_SELECTION), 2u);
    GPIO_SetOverrideInput(1);
    EXPECT_EQ(snapshot(DORNET_INPUT_SELECTION), 5u);
}

TEST_F(DornetBoard, TheFaultPinIsLowOnlyWhileEnabledAndAMaskedFaultIsPresent)
{
    // At start the mask's default drives the pin high.
    EXPECT_TRUE(faultPinHigh());
    // The pin goes low when the output is enabled and mask & status is not zero. With mask 17,
    // status 16 gives 16 and a low pin, status 2 gives 0 and a high one; a mask of 0 keeps it high
    // for any status.
    const struct {
        uint32_t enable;
        uint32_t mask;
        uint32_t status;
        bool high;
    } table[] = {
        {0, 17, 1, true}, {1, 17, 1, false}, {1, 17, 2, true}, {1, 17, 16, false},
        {1, 0, 16, true}, {1, 0, 0xFFFFFFFF, true}, {1, 2, 2, false}, {0, 2, 2, true},
    };
    for (const auto& row : table) {
        ASSERT_EQ(setGlobal(DORNET_GLOBAL_FAULT_OUTPUT_ENABLE, row.enable), 1);
        ASSERT_EQ(setGlobal(DORNET_GLOBAL_FAULT_OUTPUT_MASK, row.mask), 1);
        GPIO_SetFaultStatus(row.status);
        EXPECT_EQ(faultPinHigh(), row.high) << row.enable << " " << row.mask << " " << row.status;
    }
}

TEST_F(DornetBoard, APresetContactLoadsItsSnapshotOnceWhileEnabled)
{
    // Snapshots 3 and 2 are both stored with 3.0, then the working value returns to 0.0 so that a
    // load shows.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(3.0f)), 1);
    ASSERT_EQ(prm_SnapshotStoreWrite(PRM_TARGET_SNAPSHOT, 3), 1);
    ASSERT_EQ(prm_SnapshotStoreWrite(PRM_TARGET_SNAPSHOT, 2), 1);
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(0.0f)), 1);

    EXPECT_EQ(printedBy([] { GPIO_SetPresetInput(1); }), "");
    EXPECT_EQ(snapshot(4), floatBits(0.0f));
    ASSERT_EQ(setGlobal(DORNET_GLOBAL_PRESET_ENABLE, 1), 1);
    // Switching preset selection on loads nothing by itself.
    EXPECT_EQ(snapshot(4), floatBits(0.0f));
    // Contact value 2 loads snapshot 3. Both stored snapshots hold the same level, so only the
    // printed line tells which one was read.
    const std::string printed = printedBy([] { GPIO_SetPresetInput(2); });
    EXPECT_TRUE(contains(printed, "prm_SnapshotLoadRead: Snapshot=3 end VALID\n")) << printed;
    EXPECT_EQ(snapshot(4), floatBits(3.0f));
    // Putting 0.0 back would expose a second load; the same contact value again loads nothing.
    ASSERT_EQ(PRM_SetTargetParameterQuiet(PRM_TARGET_SNAPSHOT, 4, floatBits(0.0f)), 1);
    EXPECT_EQ(printedBy([] { GPIO_SetPresetInput(2); }), "");
    EXPECT_EQ(snapshot(4), floatBits(0.0f));
}

TEST_F(DornetBoard, FailedReadsPrintOneLineAtTheNextSummaryOnly)
{
    const uint8_t absent = 0x30;
    // A marker value: a failed read must leave the caller's byte untouched.
    uint8_t value = 0x5A;
    std::string printed = printedBy([&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(I2CI_get_i2c_register(0, absent, 0, &value, "test"), 1);
        // The argument adds up over the calls: 9999 prints nothing, and 1 more reaches 10000 and
        // brings the summary. Three failures give one line, and a full interval without new ones
        // prints nothing.
        I2CI_ReportErrors(9999);
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(value, 0x5A);
    EXPECT_EQ(printedBy([] { I2CI_ReportErrors(1); }), "I2CI_get_i2c_register: Unable to get data.\n");
    EXPECT_EQ(printedBy([] { I2CI_ReportErrors(10000); }), "");

    // Each failing operation has its own line, once per summary.
    printed = printedBy([&] {
        const uint8_t bytes[2] = {1, 2};
        // Made twice to show that repeats of one operation share a line.
        I2CI_set_i2c_register(0, absent, 1, 2, "test");
        I2CI_set_i2c_register(0, absent, 1, 2, "test");
        I2CI_set_i2c_register_MultipleSameReg(0, absent, 1, bytes, 2);
        I2CI_get_i2c_register(0, absent, 0, &value, "test");
        I2CI_ReportErrors(10000);
    });
    EXPECT_EQ(printed, "I2CI_set_i2c_register: Unable to send data.\n"
                       "I2C1_set_i2c_register: Unable to send multiple register data.\n"
                       "I2CI_get_i2c_register: Unable to get data.\n");
}

TEST_F(DornetBoard, AMultiByteWriteCarriesTheRegisterAndAtMostEightBytes)
{
    const uint8_t uart = sim::SimDisplayLoudspeaker::UART_ADDRESS;
    const uint8_t bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Counted from here, as the bus may already have carried transfers during the start.
    const size_t before = bus().transfers().size();
    EXPECT_EQ(I2CI_set_i2c_register_MultipleSameReg(0, uart, 0x00, bytes, 12), 0);
    std::vector<std::vector<sim::SimI2cBus::MessageShape>> transfers = bus().transfers();
    ASSERT_EQ(transfers.size(), before + 1);
    // One message of 9 bytes: the register and the first 8 of the 12 data bytes. The call still
    // returns 0.
    EXPECT_EQ(transfers.back(), (std::vector<sim::SimI2cBus::MessageShape>{{uart, false, 9}}));
    // A count of 0 is refused with -1 before anything reaches the bus.
    EXPECT_EQ(I2CI_set_i2c_register_MultipleSameReg(0, uart, 0x00, bytes, 0), -1);
    EXPECT_EQ(bus().transfers().size(), before + 1);
}

TEST_F(DornetBoard, TheFaultSummaryGlobalLogsItsLedEvent)
{
    // A value of 5 switches the event on just as 1 does below, with a timeout of -1; 0 switches it
    // off with a timeout of 0. Global 13 logs type 02 and global 14 type 03.
    EXPECT_EQ(printedBy([] { PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 13, 5, 0); }),
              ">>>>>>>> ILM_SetLEDEvent = type 02, state (On), timeout=-1\n");
    EXPECT_EQ(printedBy([] { PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 13, 0, 0); }),
              ">>>>>>>> ILM_SetLEDEvent = type 02, state (Off), timeout=0\n");
    EXPECT_EQ(printedBy([] { PRM_SetTargetParameter(PRM_TARGET_GLOBAL, 14, 1, 0); }),
              ">>>>>>>> ILM_SetLEDEvent = type 03, state (On), timeout=-1\n");
}

} // namespace
