/*
 * Checks the SPI pipe with a socket pair or a pseudo-terminal in place of the device. Tests fill
 * the transmit ring, run the pipe's turns by hand and look at what reaches the other end, or send
 * from that end and look at the receive ring. No thread turns the pipe except in the flush test,
 * so each test decides when bytes move.
 */
#include "bridge/SpiPipe.h"
#include "bridge/tests/BridgeTestPipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The division keeps the bytes from repeating every 256: position 0 gives 0, position 256 gives
// 1792 + 1, which is 1 modulo 256. With from, a later stretch of the same stream can be made.
std::vector<uint8_t> pattern(size_t count, size_t from = 0)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t((from + i) * 7 + (from + i) / 251);
    return bytes;
}

// A pipe on one end of a socket pair; the test holds the other end.
class SpiPipeTest : public ::testing::Test {
protected:
    // The pipe gets one end and TearDown closes it through the descriptor. SOCK_SEQPACKET keeps
    // message boundaries, so each write arrives as one message.
    void attach(int type)
    {
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends), 0);
        peer_ = ends[1];
        spi_pipe_attach(pipe_.get(), ends[0]);
    }
    void TearDown() override
    {
        // The descriptor is closed only when a device was attached, as the missing device test
        // leaves none.
        if (pipe_->ready)
            close(pipe_->descriptor);
        if (peer_ >= 0)
            close(peer_);
    }

    std::unique_ptr<SpiPipe> pipe_ = std::make_unique<SpiPipe>();
    int peer_ = -1;
};

TEST_F(SpiPipeTest, TransmitRingLeavesInWritesOfAtMost1436Bytes)
{
    attach(SOCK_SEQPACKET);
    // More than the 4095 bytes the ring can hold, so the put is refused whole and leaves nothing
    // behind.
    EXPECT_FALSE(spi_pipe_put(pipe_.get(), pattern(5000).data(), 5000));
    EXPECT_TRUE(RingBuffer_IsEmpty(&pipe_->tx));
    EXPECT_EQ(spi_pipe_tx_space(pipe_.get()), 4095u);

    std::vector<uint8_t> sent = pattern(4000);
    ASSERT_TRUE(spi_pipe_put(pipe_.get(), sent.data(), 4000));
    std::vector<uint8_t> arrived;
    std::vector<size_t> writes = bridgePipeWrites(pipe_.get(), peer_, 3, &arrived);
    EXPECT_EQ(writes, (std::vector<size_t>{1436, 1436, 1128}));
    EXPECT_EQ(arrived, sent);
    EXPECT_TRUE(RingBuffer_IsEmpty(&pipe_->tx));
}

// The idle pipe thread sleeps on the device and the producers' event: a put
// makes the event readable, and the turn it wakes takes the event and sends.
TEST_F(SpiPipeTest, APutWakesTheIdleTurn)
{
    attach(SOCK_SEQPACKET);
    // A zero timeout only looks; it does not take the event.
    const auto signalled = [&] {
        struct pollfd wake = {pipe_->txWake, POLLIN, 0};
        return poll(&wake, 1, 0) == 1;
    };
    // poll ignores a negative descriptor, so without this check the next line would pass for the
    // wrong reason.
    ASSERT_GE(pipe_->txWake, 0);
    EXPECT_FALSE(signalled());
    std::vector<uint8_t> sent = pattern(100);
    ASSERT_TRUE(spi_pipe_put(pipe_.get(), sent.data(), 100));
    EXPECT_TRUE(signalled());

    spi_pipe_turn(pipe_.get());
    EXPECT_FALSE(signalled());
    EXPECT_TRUE(RingBuffer_IsEmpty(&pipe_->tx));
    std::vector<uint8_t> arrived(200);
    ASSERT_EQ(recv(peer_, arrived.data(), arrived.size(), MSG_DONTWAIT), 100);
    arrived.resize(100);
    EXPECT_EQ(arrived, sent);
}

TEST_F(SpiPipeTest, ReadWithoutRoomInTheReceiveRingIsDroppedAndLogged)
{
    attach(SOCK_SEQPACKET);
    // Leaves 4095 - 3095 = 1000 bytes free, too few for the 1536 sent below.
    std::vector<uint8_t> held = pattern(3095);
    RingBuffer_Put(&pipe_->rx.ring, held.data(), 3095);
    std::vector<uint8_t> read = pattern(1536, 5000);
    ASSERT_EQ(send(peer_, read.data(), read.size(), 0), 1536);

    testing::internal::CaptureStdout();
    spi_pipe_turn(pipe_.get());
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "SPI Rx, not enough space, space=1000,message=1536\n");
    EXPECT_EQ(bridgeRingBytes(&pipe_->rx.ring), held);

    RingBuffer_Skip(&pipe_->rx.ring, 3095);
    // The same bytes fit once the ring is empty, and the dropped message does not turn up in front
    // of them.
    ASSERT_EQ(send(peer_, read.data(), read.size(), 0), 1536);
    spi_pipe_turn(pipe_.get());
    EXPECT_EQ(bridgeRingBytes(&pipe_->rx.ring), read);
}

// A pseudo-terminal nobody reads takes bytes until its buffer is full, and
// then takes part of a write.
TEST_F(SpiPipeTest, ShortWriteLeavesTheRestAtTheHeadForTheNextTurn)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // Nonblocking, because the test writes and reads on one thread and would hang on a full
    // terminal.
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    termios raw{};
    ASSERT_EQ(tcgetattr(slave, &raw), 0);
    // Raw mode stops the terminal from changing bytes, such as newlines, on their way through.
    cfmakeraw(&raw);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &raw), 0);
    spi_pipe_attach(pipe_.get(), slave);
    peer_ = master;

    size_t queued = 0;
    size_t written = 0;
    bool shortWrite = false;
    testing::internal::CaptureStdout();
    for (int turn = 0; turn < 2000 && !shortWrite; ++turn) {
        uint32_t room = spi_pipe_tx_space(pipe_.get());
        ASSERT_TRUE(spi_pipe_put(pipe_.get(), pattern(room, queued).data(), room));
        queued += room;
        uint32_t before = RingBuffer_Used(&pipe_->tx);
        spi_pipe_turn(pipe_.get());
        uint32_t taken = before - RingBuffer_Used(&pipe_->tx);
        written += taken;
        // The ring is topped up before each turn, so a smaller write means the device took less,
        // not that bytes were lacking.
        shortWrite = taken > 0 && taken < SPI_PIPE_WRITE_BYTES;
        if (taken == 0) {
            EXPECT_EQ(bridgeRingBytes(&pipe_->tx), pattern(before, written)) << "a refused write moved bytes";
        }
    }
    std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(shortWrite);
    EXPECT_NE(printed.find("***Could not send all the bytes tried=1436, send="), std::string::npos) << printed;
    // The head of the ring is the first byte the device did not take.
    EXPECT_EQ(RingBuffer_Peek(&pipe_->tx, 0), pattern(1, written)[0]);

    std::vector<uint8_t> arrived;
    // Reading makes room in the terminal and the turn refills it. The loop ends as soon as
    // everything has arrived, since another read would block.
    for (int turn = 0; turn < 100000 && arrived.size() < queued; ++turn) {
        uint8_t chunk[8192];
        ssize_t got = read(master, chunk, sizeof chunk);
        if (got > 0)
            arrived.insert(arrived.end(), chunk, chunk + got);
        spi_pipe_turn(pipe_.get());
    }
    EXPECT_EQ(arrived.size(), queued);
    // Compared inside EXPECT_TRUE, so a failure does not print thousands of bytes.
    EXPECT_TRUE(arrived == pattern(queued)) << "bytes lost or out of order";
}

TEST_F(SpiPipeTest, FlushWaitsForTheRingToEmpty)
{
    attach(SOCK_SEQPACKET);
    using Clock = std::chrono::steady_clock;
    testing::internal::CaptureStdout();

    auto start = Clock::now();
    // Even with an empty ring the flush waits at least 30 ms before it reports success.
    EXPECT_TRUE(SPIThreadDataTxFlush(pipe_.get()));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));

    // Nothing takes the bytes: the wait gives up after its fifteen slices.
    ASSERT_TRUE(spi_pipe_put(pipe_.get(), pattern(100).data(), 100));
    start = Clock::now();
    EXPECT_FALSE(SPIThreadDataTxFlush(pipe_.get()));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(330));

    // With the pipe thread turning, the ring drains during the wait.
    std::atomic<bool> stop{false};
    // The 100 bytes left by the failed flush are what this thread sends.
    std::thread turning([&] {
        while (!stop)
            spi_pipe_turn(pipe_.get());
    });
    EXPECT_TRUE(SPIThreadDataTxFlush(pipe_.get()));
    stop = true;
    turning.join();
    std::string printed = testing::internal::GetCapturedStdout();
    const std::string line = "SPIThreadDataTxFlush: Waiting until sent\n";
    // One line for each of the three flushes, whatever its result.
    EXPECT_EQ(printed, line + line + line);
}

TEST_F(SpiPipeTest, MissingDeviceIsLoggedAndLeavesThePipeUnready)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(open_device(pipe_.get(), "/nonexistent-sonoplexis/dev/spi/pipe8"), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "*/nonexistent-sonoplexis/dev/spi/pipe8* Failed to open device\n");
    EXPECT_FALSE(pipe_->ready);
    // The ring has room for four bytes; the put is refused because the pipe is not ready.
    EXPECT_FALSE(spi_pipe_put(pipe_.get(), pattern(4).data(), 4));
}

} // namespace
