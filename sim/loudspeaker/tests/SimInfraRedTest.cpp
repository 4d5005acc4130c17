#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/SimDualUart.h"
#include "sim/loudspeaker/SimInfraRed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

typedef std::vector<uint8_t> Bytes;
typedef sim::SimDualUart Uart;

void put(Uart& uart, int channel, uint8_t reg, uint8_t value)
{
    uart.write(Uart::subAddress(channel, reg), value);
}

uint8_t get(Uart& uart, int channel, uint8_t reg)
{
    return uart.read(Uart::subAddress(channel, reg));
}

// The enhanced functions on, then IrDA mode, as a driver must order them.
void irdaMode(Uart& uart, int channel)
{
    put(uart, channel, Uart::REG_LCR, Uart::LCR_ENHANCED);
    put(uart, channel, Uart::REG_EFR, Uart::EFR_ENHANCED_FUNCTIONS);
    put(uart, channel, Uart::REG_LCR, 0x03);
    put(uart, channel, Uart::REG_MCR, Uart::MCR_IRDA);
}

// With its receiver switched off a channel hears nothing, and what it sends
// leaves as one burst at the first look at LSR, which still sees the
// transmitter busy; a mirror's light comes back once the receiver is on.
TEST(SimDualUartTest, AQuietBurstLeavesWholeAndTheReceiverHearsOnlyAfterIt)
{
    Uart uart;
    irdaMode(uart, Uart::CHANNEL_A);
    std::vector<Bytes> bursts;
    uart.setOutput(Uart::CHANNEL_A, [&bursts](const Bytes& bytes) { bursts.push_back(bytes); });
    put(uart, Uart::CHANNEL_A, Uart::REG_EFCR, Uart::EFCR_RX_DISABLE);
    EXPECT_TRUE(uart.receiverOff(Uart::CHANNEL_A));
    EXPECT_FALSE(uart.receiverOff(Uart::CHANNEL_B));
    uart.receive(Uart::CHANNEL_A, Bytes{9, 9});
    EXPECT_EQ(uart.rxLevel(Uart::CHANNEL_A), 0u);
    for (uint8_t byte : {1, 2, 3})
        put(uart, Uart::CHANNEL_A, Uart::REG_THR, byte);
    EXPECT_TRUE(bursts.empty());
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_LSR) & 0x40, 0);
    EXPECT_EQ(bursts, (std::vector<Bytes>{{1, 2, 3}}));
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_LSR) & 0x40, 0x40);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_EFCR), Uart::EFCR_RX_DISABLE);

    sim::SimInfraRedReflect(sim::SimInfraRedEnd{&uart, Uart::CHANNEL_A});
    put(uart, Uart::CHANNEL_A, Uart::REG_THR, 7);
    get(uart, Uart::CHANNEL_A, Uart::REG_LSR);
    EXPECT_EQ(uart.rxLevel(Uart::CHANNEL_A), 0u);
    put(uart, Uart::CHANNEL_A, Uart::REG_EFCR, 0);
    EXPECT_EQ(uart.rxLevel(Uart::CHANNEL_A), 1u);
    // With the receiver on, bytes leave one by one as before.
    put(uart, Uart::CHANNEL_A, Uart::REG_THR, 8);
    EXPECT_EQ(uart.rxLevel(Uart::CHANNEL_A), 2u);
    sim::SimInfraRedOpen(sim::SimInfraRedEnd{&uart, Uart::CHANNEL_A});
}

TEST(SimDualUartTest, RegistersHideBehindTheLineControlAsTheChipsDo)
{
    Uart uart;
    put(uart, Uart::CHANNEL_B, Uart::REG_LCR, Uart::LCR_DIVISOR_LATCH);
    put(uart, Uart::CHANNEL_B, Uart::REG_DLL, 0x01);
    put(uart, Uart::CHANNEL_B, Uart::REG_DLH, 0x02);
    put(uart, Uart::CHANNEL_B, Uart::REG_LCR, 0x03);
    put(uart, Uart::CHANNEL_B, Uart::REG_IER, 0x05);
    EXPECT_EQ(get(uart, Uart::CHANNEL_B, Uart::REG_IER), 0x05);
    put(uart, Uart::CHANNEL_B, Uart::REG_LCR, Uart::LCR_DIVISOR_LATCH);
    EXPECT_EQ(get(uart, Uart::CHANNEL_B, Uart::REG_DLL), 0x01);
    EXPECT_EQ(get(uart, Uart::CHANNEL_B, Uart::REG_DLH), 0x02);
    EXPECT_EQ(Uart::subAddress(Uart::CHANNEL_B, Uart::REG_LCR), 0x1A);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_LCR), 0x00);

    // IrDA mode sticks only once the enhanced functions are on.
    put(uart, Uart::CHANNEL_A, Uart::REG_MCR, Uart::MCR_IRDA);
    EXPECT_FALSE(uart.irdaMode(Uart::CHANNEL_A));
    irdaMode(uart, Uart::CHANNEL_A);
    EXPECT_TRUE(uart.irdaMode(Uart::CHANNEL_A));

    put(uart, Uart::CHANNEL_A, Uart::REG_SPR, 0x3C);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_SPR), 0x3C);
    EXPECT_EQ(get(uart, Uart::CHANNEL_B, Uart::REG_SPR), 0x00);
    // The I/O pins are the chip's: either channel's sub-address reaches them.
    uart.write(0x58, 1);
    EXPECT_EQ(uart.peek(0x5A), 1);
}

TEST(SimDualUartTest, ReceiveFifoHoldsSixtyFourBytesAndTheFifoControlEmptiesIt)
{
    Uart uart;
    Bytes many(70);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = uint8_t(i);
    uart.receive(Uart::CHANNEL_A, many);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_RXLVL), 64);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_LSR) & Uart::LSR_DATA_READY, 1);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_RHR), 0);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_RHR), 1);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_RXLVL), 62);
    put(uart, Uart::CHANNEL_A, Uart::REG_FCR, 0x07);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_RXLVL), 0);
    EXPECT_EQ(get(uart, Uart::CHANNEL_A, Uart::REG_LSR) & Uart::LSR_DATA_READY, 0);

    // Not in IrDA mode, what is written waits in the transmit FIFO.
    put(uart, Uart::CHANNEL_B, Uart::REG_THR, 0x42);
    EXPECT_EQ(uart.transmitFifo(Uart::CHANNEL_B), Bytes{0x42});
    EXPECT_EQ(get(uart, Uart::CHANNEL_B, Uart::REG_TXLVL), 63);
}

TEST(SimInfraRedTest, FacingWindowsAndAMirrorCarryWhatAProgrammedChannelSends)
{
    Uart first;
    Uart second;
    irdaMode(first, Uart::CHANNEL_B);
    irdaMode(second, Uart::CHANNEL_A);
    {
        sim::SimInfraRedPath path({&first, Uart::CHANNEL_B}, {&second, Uart::CHANNEL_A});
        put(first, Uart::CHANNEL_B, Uart::REG_THR, 0x11);
        put(second, Uart::CHANNEL_A, Uart::REG_THR, 0x22);
        EXPECT_EQ(get(second, Uart::CHANNEL_A, Uart::REG_RHR), 0x11);
        EXPECT_EQ(get(first, Uart::CHANNEL_B, Uart::REG_RHR), 0x22);
        path.hold(true);
        put(first, Uart::CHANNEL_B, Uart::REG_THR, 0x33);
        EXPECT_EQ(second.rxLevel(Uart::CHANNEL_A), 0u);
        path.hold(false);
        EXPECT_EQ(get(second, Uart::CHANNEL_A, Uart::REG_RHR), 0x33);
    }
    put(first, Uart::CHANNEL_B, Uart::REG_THR, 0x44);
    EXPECT_EQ(second.rxLevel(Uart::CHANNEL_A), 0u);
    sim::SimInfraRedReflect({&first, Uart::CHANNEL_B});
    put(first, Uart::CHANNEL_B, Uart::REG_THR, 0x55);
    EXPECT_EQ(get(first, Uart::CHANNEL_B, Uart::REG_RHR), 0x55);
}

// Whatever a window's output points at may go once the output is replaced:
// a byte still on its way through the old one must have arrived first.
TEST(SimInfraRedTest, ReplacingAnOutputWaitsForAByteStillOnItsWay)
{
    Uart uart;
    irdaMode(uart, Uart::CHANNEL_A);
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> arrived{false};
    uart.setOutput(Uart::CHANNEL_A, [&](const Bytes&) {
        entered.set_value();
        released.wait();
        arrived = true;
    });
    std::thread sender([&] { put(uart, Uart::CHANNEL_A, Uart::REG_THR, 0x5A); });
    entered.get_future().wait();
    std::future<bool> replaced = std::async(std::launch::async, [&] {
        sim::SimInfraRedOpen({&uart, Uart::CHANNEL_A});
        return arrived.load();
    });
    replaced.wait_for(std::chrono::milliseconds(50));
    release.set_value();
    EXPECT_TRUE(replaced.get());
    sender.join();
}

bool waitForLevel(Uart& uart, int channel, size_t level)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (uart.rxLevel(channel) < level && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return uart.rxLevel(channel) == level;
}

TEST(SimInfraRedTest, WindowsOfTwoProcessesFaceEachOtherOverTheirSockets)
{
    TempRoot root;
    Uart first;
    Uart second;
    irdaMode(first, Uart::CHANNEL_A);
    irdaMode(second, Uart::CHANNEL_B);
    const std::string firstPath = root.at("/first.ir");
    const std::string secondPath = root.at("/second.ir");
    sim::SimInfraRedSocket near({&first, Uart::CHANNEL_A}, firstPath, secondPath);
    ASSERT_TRUE(near.ready());
    // Nobody faces the window yet: the byte is lost.
    put(first, Uart::CHANNEL_A, Uart::REG_THR, 0x01);
    sim::SimInfraRedSocket far({&second, Uart::CHANNEL_B}, secondPath, firstPath);
    ASSERT_TRUE(far.ready());
    for (uint8_t byte : {0x10, 0x20, 0x30})
        put(first, Uart::CHANNEL_A, Uart::REG_THR, byte);
    ASSERT_TRUE(waitForLevel(second, Uart::CHANNEL_B, 3));
    EXPECT_EQ(get(second, Uart::CHANNEL_B, Uart::REG_RHR), 0x10);
    put(second, Uart::CHANNEL_B, Uart::REG_THR, 0x99);
    ASSERT_TRUE(waitForLevel(first, Uart::CHANNEL_A, 1));
    EXPECT_EQ(get(first, Uart::CHANNEL_A, Uart::REG_RHR), 0x99);
}

} // namespace
