#include "platform/PlatDevice.h"
#include "platform/PlatRoot.h"
#include "platform/PlatSimWire.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/SimDeviceServer.h"
#include "sim/loudspeaker/SimI2cBus.h"
#include "sim/loudspeaker/SimLoudspeaker.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <linux/spi/spidev.h>

namespace {

// Answers each transfer with the bytes it was sent, each plus one.
class IncrementingPeer : public sim::SimSpiPeer {
public:
    std::vector<uint8_t> transfer(const std::vector<uint8_t>& clockedOut, uint32_t speedHz) override
    {
        lastSpeed = speedHz;
        std::vector<uint8_t> in(clockedOut);
        for (uint8_t& byte : in)
            ++byte;
        return in;
    }
    uint32_t lastSpeed = 0;
};

class SimDeviceTest : public testing::Test {
protected:
    void SetUp() override { root_.makeFolder("/dev"); }
    TempRoot root_;
};

TEST_F(SimDeviceTest, SpiDeviceNodeKeepsItsSettingsAndExchangesEachTransfer)
{
    IncrementingPeer peer;
    sim::SimDeviceServer server(root_.at("/dev/spidev0.0"), sim::SimSpiHandler(peer));
    ASSERT_TRUE(server.listening());
    int device = PLAT_Open("/dev/spidev0.0", O_RDWR);
    ASSERT_GE(device, 0);

    uint8_t mode = SPI_MODE_3;
    uint32_t speed = 5000000;
    ASSERT_EQ(PLAT_Ioctl(device, SPI_IOC_WR_MODE, &mode), 0);
    ASSERT_EQ(PLAT_Ioctl(device, SPI_IOC_WR_MAX_SPEED_HZ, &speed), 0);
    uint8_t modeRead = 0;
    uint32_t speedRead = 0;
    EXPECT_EQ(PLAT_Ioctl(device, SPI_IOC_RD_MODE, &modeRead), 0);
    EXPECT_EQ(PLAT_Ioctl(device, SPI_IOC_RD_MAX_SPEED_HZ, &speedRead), 0);
    EXPECT_EQ(modeRead, SPI_MODE_3);
    EXPECT_EQ(speedRead, 5000000u);

    uint8_t out1[3] = {1, 2, 3}, in1[3] = {};
    uint8_t in2[2] = {};
    spi_ioc_transfer transfers[2] = {};
    transfers[0].tx_buf = uintptr_t(out1);
    transfers[0].rx_buf = uintptr_t(in1);
    transfers[0].len = 3;
    transfers[0].speed_hz = 500000;
    transfers[1].rx_buf = uintptr_t(in2);
    transfers[1].len = 2;
    EXPECT_EQ(PLAT_Ioctl(device, SPI_IOC_MESSAGE(2), transfers), 5);
    EXPECT_EQ(std::vector<uint8_t>(in1, in1 + 3), (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_EQ(std::vector<uint8_t>(in2, in2 + 2), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(peer.lastSpeed, 0u);
    PLAT_Close(device);

    // The node serves the next daemon that opens it.
    device = PLAT_Open("/dev/spidev0.0", O_RDWR);
    ASSERT_GE(device, 0);
    EXPECT_EQ(PLAT_Ioctl(device, SPI_IOC_MESSAGE(1), transfers), 3);
    PLAT_Close(device);
    EXPECT_EQ(server.connections(), 2);
}

TEST_F(SimDeviceTest, ModelThatCannotAnswerFailsTheTransfer)
{
    sim::SimDeviceServer server(root_.at("/dev/spidev2.1"),
                                [](const std::vector<uint8_t>&) { return std::vector<uint8_t>(); });
    int device = PLAT_Open("/dev/spidev2.1", O_RDWR);
    ASSERT_GE(device, 0);
    uint8_t in[4] = {};
    spi_ioc_transfer transfer = {};
    transfer.rx_buf = uintptr_t(in);
    transfer.len = 4;
    errno = 0;
    EXPECT_EQ(PLAT_Ioctl(device, SPI_IOC_MESSAGE(1), &transfer), -1);
    EXPECT_EQ(errno, EIO);
    PLAT_Close(device);
}

TEST_F(SimDeviceTest, I2cTransferCarriesWritesAndReadsInOrder)
{
    std::vector<uint8_t> seen;
    sim::SimDeviceServer server(root_.at("/dev/i2c-0"), [&seen](const std::vector<uint8_t>& request) {
        seen = request;
        PlatSimI2cMessage first;
        std::memcpy(&first, request.data() + sizeof(PlatSimI2cRequest), sizeof first);
        PlatSimI2cAnswer answer = {first.address == 0x49 ? 0 : -ENXIO};
        std::vector<uint8_t> bytes(sizeof answer);
        std::memcpy(bytes.data(), &answer, sizeof answer);
        if (answer.result == 0)
            bytes.push_back(0x5A);
        return bytes;
    });
    int bus = PLAT_Open("/dev/i2c-0", O_RDWR);
    ASSERT_GE(bus, 0);
    uint8_t reg = 0x58, value = 0;
    i2c_msg messages[2] = {{0x49, 0, 1, &reg}, {0x49, I2C_M_RD, 1, &value}};
    i2c_rdwr_ioctl_data data = {messages, 2};
    EXPECT_EQ(PLAT_Ioctl(bus, I2C_RDWR, &data), 2);
    EXPECT_EQ(value, 0x5A);
    ASSERT_EQ(seen.size(), sizeof(PlatSimI2cRequest) + 2 * sizeof(PlatSimI2cMessage) + 1);
    EXPECT_EQ(seen[sizeof(PlatSimI2cRequest) + sizeof(PlatSimI2cMessage)], 0x58);

    messages[0].addr = messages[1].addr = 0x20;
    errno = 0;
    EXPECT_EQ(PLAT_Ioctl(bus, I2C_RDWR, &data), -1);
    EXPECT_EQ(errno, ENXIO);
    PLAT_Close(bus);
}

// A simulated board that runs for days keeps only the newest records of its
// bus's traffic, so its memory stays what a short run takes.
TEST(SimI2cBusRecords, OnlyTheNewestTransfersAndWritesAreKept)
{
    sim::SimI2cBus bus({0x48});
    auto writeOf = [](uint8_t value) {
        std::vector<uint8_t> request(sizeof(PlatSimI2cRequest) + sizeof(PlatSimI2cMessage));
        const PlatSimI2cRequest head = {PLAT_SIM_I2C_TRANSFER, 1};
        const PlatSimI2cMessage message = {0x48, 0, 2, 0};
        std::memcpy(request.data(), &head, sizeof head);
        std::memcpy(request.data() + sizeof head, &message, sizeof message);
        request.push_back(0x10);
        request.push_back(value);
        return request;
    };
    const size_t sent = sim::SimI2cBus::RECORDS_KEPT + 10;
    for (size_t i = 0; i < sent; ++i)
        bus.exchange(writeOf(uint8_t(i)));
    EXPECT_EQ(bus.transfers().size(), sim::SimI2cBus::RECORDS_KEPT);
    const std::vector<sim::SimI2cBus::RegisterWrite> writes = bus.writes();
    ASSERT_EQ(writes.size(), sim::SimI2cBus::RECORDS_KEPT);
    EXPECT_EQ(writes.front().value, uint8_t(sent - sim::SimI2cBus::RECORDS_KEPT));
    EXPECT_EQ(writes.back().value, uint8_t(sent - 1));
    EXPECT_EQ(bus.reg(0x48, 0x10), uint8_t(sent - 1));
}

// Each write reaches the model before fclose returns, and a read gives what
// the model holds at that moment, in as many pieces as stdio asks for.
TEST_F(SimDeviceTest, AttributeFileServedByAModelIsReadAndWrittenThroughIt)
{
    root_.makeFolder("/sys/class/gpio/gpio103");
    std::vector<std::string> written;
    std::string text = "1\n";
    sim::SimDeviceServer server(root_.at("/sys/class/gpio/gpio103/value"), [&](const std::vector<uint8_t>& request) {
        PlatSimFileRequest asked;
        std::memcpy(&asked, request.data(), sizeof asked);
        std::string answerText;
        int32_t result;
        if (asked.kind == PLAT_SIM_FILE_WRITE) {
            written.emplace_back(request.begin() + sizeof asked, request.end());
            result = written.back() == "x" ? -EINVAL : int32_t(asked.length);
        } else {
            answerText = asked.offset < text.size() ? text.substr(asked.offset, 1) : std::string();
            result = int32_t(answerText.size());
        }
        std::vector<uint8_t> answer(sizeof(PlatSimFileAnswer) + answerText.size());
        std::memcpy(answer.data(), &result, sizeof result);
        std::memcpy(answer.data() + sizeof result, answerText.data(), answerText.size());
        return answer;
    });
    ASSERT_TRUE(server.listening());

    FILE* file = PLAT_Fopen("/sys/class/gpio/gpio103/value", "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite("0\0", 1, 2, file), 2u);
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_EQ(written, (std::vector<std::string>{std::string("0\0", 2)}));

    file = PLAT_Fopen("/sys/class/gpio/gpio103/value", "r");
    ASSERT_NE(file, nullptr);
    char line[8] = {};
    EXPECT_EQ(std::fread(line, 1, 4, file), 2u) << "a byte an answer, then the end";
    EXPECT_STREQ(line, "1\n");
    std::fclose(file);

    file = PLAT_Fopen("/sys/class/gpio/gpio103/value", "w");
    ASSERT_NE(file, nullptr);
    std::fputs("x", file);
    EXPECT_NE(std::fclose(file), 0) << "a refused write fails the close";
    EXPECT_EQ(server.connections(), 3);
}

// A daemon keeps a line it reads over and over connected: the node still
// serves another opening meanwhile, and each read from the start gives what
// the model holds then.
TEST_F(SimDeviceTest, AnAttributeKeptConnectedIsReadAgainFromItsStartWhileOthersOpenIt)
{
    root_.makeFolder("/sys/class/gpio/gpio104");
    std::string text = "0\n";
    sim::SimDeviceServer server(root_.at("/sys/class/gpio/gpio104/value"), [&text](const std::vector<uint8_t>& request) {
        PlatSimFileRequest asked;
        std::memcpy(&asked, request.data(), sizeof asked);
        std::string part;
        if (asked.kind == PLAT_SIM_FILE_WRITE)
            text.assign(request.begin() + sizeof asked, request.end());
        else if (asked.offset < text.size())
            part = text.substr(asked.offset, asked.length);
        PlatSimFileAnswer result{asked.kind == PLAT_SIM_FILE_WRITE ? int32_t(asked.length) : int32_t(part.size())};
        std::vector<uint8_t> answer(sizeof result + part.size());
        std::memcpy(answer.data(), &result, sizeof result);
        std::memcpy(answer.data() + sizeof result, part.data(), part.size());
        return answer;
    });
    const int kept = PLAT_SimDeviceConnect(root_.at("/sys/class/gpio/gpio104/value").c_str());
    ASSERT_GE(kept, 0);
    char line[8] = {};
    EXPECT_EQ(PLAT_SimFileReadAt(kept, line, 4, 0), 2);
    EXPECT_STREQ(line, "0\n");

    FILE* file = PLAT_Fopen("/sys/class/gpio/gpio104/value", "w");
    ASSERT_NE(file, nullptr);
    std::fputs("1\n", file);
    EXPECT_EQ(std::fclose(file), 0) << "served while the line stays connected";
    std::memset(line, 0, sizeof line);
    EXPECT_EQ(PLAT_SimFileReadAt(kept, line, 4, 0), 2);
    EXPECT_STREQ(line, "1\n");
    EXPECT_EQ(PLAT_SimFileReadAt(kept, line, 4, 2), 0) << "past the end";
    EXPECT_EQ(server.connections(), 2);
    PLAT_Close(kept);
}

TEST_F(SimDeviceTest, PlainFilesStillOpenAsFiles)
{
    root_.write("/dev/rtc0", "");
    int file = PLAT_Open("/dev/rtc0", O_RDONLY);
    ASSERT_GE(file, 0);
    int unused = 0;
    EXPECT_EQ(PLAT_Ioctl(file, SPI_IOC_RD_MODE, &unused), -1);
    PLAT_Close(file);
    EXPECT_EQ(PLAT_Open("/dev/spidev9.9", O_RDWR), -1);
    FILE* stream = PLAT_Fopen("/dev/rtc0", "r");
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
}

TEST_F(SimDeviceTest, LoudspeakerWhoseFoldersCannotAllBeMadeIsNotReady)
{
    root_.write("/DebugLogs", "");
    sim::SimLoudspeaker loudspeaker(root_.path());
    EXPECT_FALSE(loudspeaker.ready());
}

// The platform board's second DSP answers on its own node, and the start
// lines take every write of a shell command in its order; once the board is
// gone a write makes a plain file, so no command waits for a reader.
TEST_F(SimDeviceTest, PlatformBoardHasASecondDspAndRecordsItsStartLines)
{
    using Write = sim::SimStartLines::Write;
    {
        sim::SimLoudspeaker loudspeaker(root_.path(), sim::SimLoudspeaker::Board::YUB);
        ASSERT_TRUE(loudspeaker.ready());
        EXPECT_NE(&loudspeaker.dsp(2), &loudspeaker.dsp(1));
        EXPECT_EQ(root_.read("/sys/class/gpio/gpio41/value").substr(0, 1), "0");
        loudspeaker.dsp(2).send({0xAB});
        EXPECT_EQ(root_.read("/sys/class/gpio/gpio41/value").substr(0, 1), "1");
        EXPECT_EQ(root_.read("/sys/class/gpio/gpio40/value").substr(0, 1), "0");
        const std::string folder = root_.at("/sys/class/gpio");
        ASSERT_EQ(std::system(("cd '" + folder + "' && echo out | tee gpio39/direction gpio45/direction >/dev/null"
                               " && echo 1 > gpio45/value && echo 0 > gpio45/value")
                                  .c_str()),
                  0);
        ASSERT_TRUE(loudspeaker.startLines()->waitForWrites(4, std::chrono::seconds(5)));
        EXPECT_EQ(loudspeaker.startLines()->writesTo(45),
                  (std::vector<Write>{{45, "direction", "out"}, {45, "value", "1"}, {45, "value", "0"}}));
        EXPECT_EQ(loudspeaker.startLines()->writesTo(39), (std::vector<Write>{{39, "direction", "out"}}));
        EXPECT_TRUE(loudspeaker.startLines()->writesTo(44).empty());
    }
    ASSERT_EQ(std::system(("echo 1 > '" + root_.at("/sys/class/gpio/gpio44/value") + "'").c_str()), 0);
    EXPECT_EQ(root_.read("/sys/class/gpio/gpio44/value"), "1\n");

    sim::SimLoudspeaker reference(root_.path());
    EXPECT_EQ(reference.startLines(), nullptr);
    EXPECT_EQ(&reference.dsp(2), &reference.dsp(1));
}

} // namespace
