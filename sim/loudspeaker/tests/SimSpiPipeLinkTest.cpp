/*
 * Checks that bytes cross the simulated link between a pipe, opened here in the daemon's place,
 * and the simulated module, unchanged and in order. Downwards, a test hands the module a
 * governorTransfer() and collects the bytes with daemonReads(); upwards, it writes to daemon_ and
 * collects them with clockedFromModule(). The link passes bytes on in its own time, so both
 * collectors poll against a deadline and return what they have, and a loss shows as a failed
 * comparison instead of a hang.
 */
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/SimDanteModule.h"
#include "sim/loudspeaker/SimPinController.h"
#include "sim/loudspeaker/SimSpiPipeLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

const std::string pipePath = "/dev/spi/pipe8";

// What the governor clocks out to the module: its packet header and the
// payload, in a transfer of its usual size.
Bytes governorTransfer(const Bytes& payload)
{
    // The header carries the payload's length, so the zeros that fill the transfer up to its fixed
    // size are not taken for payload.
    Bytes bytes = sim::SimDanteModule::packet(uint16_t(payload.size()), payload);
    bytes[6] = 0xFF;
    bytes.resize(sim::SimDanteModule::HEADER_BYTES + sim::SimDanteModule::PAYLOAD_MAX, 0);
    return bytes;
}

Bytes everyByteValue()
{
    Bytes bytes;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop. The
    // values include line ends and control characters, which a terminal in its usual mode would
    // change or act on.
    for (int value = 0; value < 256; ++value)
        bytes.push_back(uint8_t(value));
    return bytes;
}

class SimSpiPipeLinkTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pins_.ready());
        ASSERT_TRUE(link_.ready());
        openPipe();
    }
    // This also runs when SetUp() fails early; daemon_ is then still -1 and close() just returns
    // an error.
    void TearDown() override { close(daemon_); }

    // Opens the pipe as the daemon does.
    void openPipe()
    {
        daemon_ = open(root_.at(pipePath).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(daemon_, 0);
    }

    // Reads what the daemon gets within the time, each read apart.
    std::vector<Bytes> daemonReads(size_t total, int timeoutMs)
    {
        std::vector<Bytes> reads;
        size_t count = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (count < total && std::chrono::steady_clock::now() < deadline) {
            pollfd ready = {daemon_, POLLIN, 0};
            // The short wait brings the loop back to its deadline even when nothing arrives.
            if (poll(&ready, 1, 10) <= 0)
                continue;
            Bytes bytes(4096);
            ssize_t got = read(daemon_, bytes.data(), bytes.size());
            if (got <= 0)
                break;
            bytes.resize(size_t(got));
            count += bytes.size();
            reads.push_back(bytes);
        }
        return reads;
    }

    static Bytes joined(const std::vector<Bytes>& reads)
    {
        Bytes all;
        for (const Bytes& bytes : reads)
            all.insert(all.end(), bytes.begin(), bytes.end());
        return all;
    }

    // The payload bytes the module clocks out once the queue holds them.
    Bytes clockedFromModule(size_t count)
    {
        Bytes payload;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (payload.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (module_.pending() == 0) {
                usleep(2000);
                continue;
            }
            Bytes in = module_.transfer(Bytes(sim::SimDanteModule::HEADER_BYTES + count, 0), 0);
            // The length is high byte first, 0x01 0x00 for 256, and says how much of the transfer
            // is payload; the rest is left out.
            size_t length = size_t(in[4]) << 8 | in[5];
            payload.insert(payload.end(), in.begin() + sim::SimDanteModule::HEADER_BYTES,
                           in.begin() + long(sim::SimDanteModule::HEADER_BYTES + length));
        }
        return payload;
    }

    // The order matters: each member is built from those above it, and the link goes first on
    // destruction, while the module it uses still exists.
    TempRoot root_;
    sim::SimPinController pins_{root_.path()};
    sim::SimDanteModule module_{pins_};
    sim::SimSpiPipeLink link_{root_.at(pipePath), module_};
    int daemon_ = -1;
};

TEST_F(SimSpiPipeLinkTest, EveryByteCrossesBothWaysUnchanged)
{
    const Bytes bytes = everyByteValue();
    ASSERT_EQ(write(daemon_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    EXPECT_EQ(clockedFromModule(bytes.size()), bytes);
    EXPECT_EQ(link_.fromDaemon(), bytes);

    module_.transfer(governorTransfer(bytes), 0);
    EXPECT_EQ(joined(daemonReads(bytes.size(), 5000)), bytes);
}

TEST_F(SimSpiPipeLinkTest, TheDaemonCanCloseAndOpenThePipeAgain)
{
    close(daemon_);
    // Sent while the pipe is closed on the daemon's side, these bytes must wait for the next open.
    module_.transfer(governorTransfer({1, 2, 3}), 0);
    openPipe();
    EXPECT_EQ(joined(daemonReads(3, 5000)), Bytes({1, 2, 3}));
    const Bytes back = {4, 5, 6};
    ASSERT_EQ(write(daemon_, back.data(), back.size()), 3);
    EXPECT_EQ(clockedFromModule(3), back);
}

TEST_F(SimSpiPipeLinkTest, ChunksReachTheDaemonApartInOrder)
{
    link_.setChunks(100, 50);
    Bytes bytes;
    for (int i = 0; i < 350; ++i)
        bytes.push_back(uint8_t(i * 7));
    module_.transfer(governorTransfer(bytes), 0);
    std::vector<Bytes> reads = daemonReads(bytes.size(), 5000);
    EXPECT_EQ(joined(reads), bytes);
    // 350 bytes in chunks of 100 make at least four reads, 100 + 100 + 100 + 50. A read may split
    // a chunk, so more are allowed, but one above 100 bytes would mean that chunks had merged.
    EXPECT_GE(reads.size(), 4u);
    for (const Bytes& read : reads)
        EXPECT_LE(read.size(), 100u);
}

TEST_F(SimSpiPipeLinkTest, AStalledLinkHoldsBothWaysUntilItMovesAgain)
{
    link_.setStalled(true);
    module_.transfer(governorTransfer({9, 8, 7}), 0);
    const Bytes up = {1, 2};
    ASSERT_EQ(write(daemon_, up.data(), up.size()), 2);
    // The 200 ms spent here also give the upward bytes time to leak through before pending() is
    // checked.
    EXPECT_TRUE(daemonReads(1, 200).empty());
    EXPECT_EQ(module_.pending(), 0u);

    link_.setStalled(false);
    EXPECT_EQ(joined(daemonReads(3, 5000)), Bytes({9, 8, 7}));
    EXPECT_EQ(clockedFromModule(2), up);
}

} // namespace
