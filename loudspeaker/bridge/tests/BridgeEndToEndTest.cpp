#include "bridge/tests/BridgeFixture.h"

#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimLoudspeaker.h"
#include "sim/loudspeaker/SimSpiPipeLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

const uint64_t pcClient = 0x5043000000000001ull;
const uint64_t otherPcClient = 0x5043000000000002ull;
const uint32_t snapshotTarget = 3;
const uint32_t oneThousand = 0x447A0000u;
// The PC's usual wait for a reply.
const int pcWaitMs = 2500;

Bytes setRequest(uint64_t client, uint8_t sequence, uint32_t parameter, uint32_t value)
{
    return sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client,
                               sim::SimMandolinMessage(sequence, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0,
                                                       {parameter, 0x20000000u | snapshotTarget << 8, value}));
}

Bytes setAcknowledgement(uint64_t client, uint8_t sequence)
{
    return sim::SimCMWrapFrame(CMWRAP_FLAG_REPLY, client,
                               sim::SimMandolinMessage(sequence, MANDOLIN_MSG_SET_APPLICATION_PARAMETER,
                                                       MANDOLIN_FLAG_REPLY));
}

// Whether the status messages from the given index on hold the frame.
bool statusHolds(const sim::SimDanteController& pc, const Bytes& frame, int timeoutMs, size_t from)
{
    return pc.waitFor([&frame](const sim::SimDanteMessage& message) {
        return message.channel == 2 && message.body == frame;
    }, timeoutMs, from);
}

// Whether a body is a CMWrap frame for the client: the two address words
// behind the start byte, the flags and the length.
bool addressedTo(const Bytes& body, uint64_t client)
{
    Bytes frame = setAcknowledgement(client, 1);
    return body.size() >= CMWRAP_HEADER_BYTES && body[0] == CMWRAP_START
           && std::equal(frame.begin() + 4, frame.begin() + 12, body.begin() + 4);
}

// How often the status messages from the index on acknowledge the sequence
// to the client, and how often to a client that is neither it nor the other.
struct Acknowledged {
    int own = 0;
    int stray = 0;
};

Acknowledged acknowledgementsTo(const sim::SimDanteController& pc, uint64_t client, uint64_t other,
                                uint8_t sequence, size_t from)
{
    const Bytes own = setAcknowledgement(client, sequence);
    const Bytes others = setAcknowledgement(other, sequence);
    Acknowledged counted;
    std::vector<sim::SimDanteMessage> received = pc.received();
    for (size_t at = from; at < received.size(); ++at) {
        const Bytes& body = received[at].body;
        // The same reply under any address: flags and length before the
        // address, the message behind the header.
        bool acknowledgement = received[at].channel == 2 && body.size() == own.size()
                               && std::equal(own.begin(), own.begin() + 4, body.begin())
                               && std::equal(own.begin() + CMWRAP_HEADER_BYTES, own.end(),
                                             body.begin() + CMWRAP_HEADER_BYTES);
        if (!acknowledgement)
            continue;
        if (body == own)
            ++counted.own;
        else if (body != others)
            ++counted.stray;
    }
    return counted;
}

// The payload words of a current-state file: its 16-byte header of version,
// generation, count and CRC first. Empty when the file is not there.
struct StateFile {
    uint32_t generation = 0;
    std::vector<uint32_t> words;
};

StateFile readState(const TempRoot& root, int index)
{
    std::string bytes = root.read("/home/user/LoskGovernorApp/Current/CurrentState" + std::to_string(index) + ".dat");
    StateFile file;
    if (bytes.size() < 16)
        return file;
    uint32_t header[4];
    std::memcpy(header, bytes.data(), sizeof header);
    file.generation = header[1];
    file.words.resize((bytes.size() - 16) / 4);
    std::memcpy(file.words.data(), bytes.data() + 16, 4 * file.words.size());
    return file;
}

// The governor and its hardware under a root of their own, the bridge in the
// fixture's root, and the SPI pipe between them: the whole road from the
// network to the parameter store.
class BridgeEndToEndTest : public BridgeProcessTest {
protected:
    void SetUp() override
    {
        BridgeProcessTest::SetUp();
        if (HasFatalFailure())
            return;
        loudspeaker_ = std::make_unique<sim::SimLoudspeaker>(governorRoot_.path());
        ASSERT_TRUE(loudspeaker_->ready());
        link_ = std::make_unique<sim::SimSpiPipeLink>(root_ + "/dev/spi/pipe8", loudspeaker_->module());
        ASSERT_TRUE(link_->ready());
        startGovernor();
        if (HasFatalFailure())
            return;
        startBridge(DIVED_APP, false);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(waitForBridgeOnHub()) << bridge_->printed();
    }

    void TearDown() override
    {
        bridge_.reset();
        governor_.reset();
        link_.reset();
        loudspeaker_.reset();
        BridgeProcessTest::TearDown();
    }

    void startGovernor()
    {
        governor_ = std::make_unique<sim::DaemonProcess>(LOSK_GOVERNOR_APP, governorRoot_.path(),
                                                         std::vector<std::string>{});
        ASSERT_TRUE(governor_->waitFor("main - starting main loop\n")) << governor_->printed();
    }

    // The parameter's word in the newer current-state file, as a start of
    // the governor would choose it.
    uint32_t storedWord(uint32_t parameter) const
    {
        StateFile file0 = readState(governorRoot_, 0);
        StateFile file1 = readState(governorRoot_, 1);
        const StateFile& newer = int32_t(file0.generation - file1.generation) > 0 ? file0 : file1;
        size_t at = 16 + parameter;
        return at < newer.words.size() ? newer.words[at] : 0;
    }

    std::string printed() const { return bridge_->printed() + "\n--- governor\n" + governor_->printed(); }

    TempRoot governorRoot_;
    std::unique_ptr<sim::SimLoudspeaker> loudspeaker_;
    std::unique_ptr<sim::SimSpiPipeLink> link_;
    std::unique_ptr<sim::DaemonProcess> governor_;
};

TEST_F(BridgeEndToEndTest, AParameterWriteReachesTheStateFileAndIsAcknowledgedToItsSender)
{
    sim::SimDanteController otherPc(hubPort_, "OtherPC");
    ASSERT_TRUE(otherPc.connected());
    auto sent = std::chrono::steady_clock::now();
    size_t from = pc_->received().size();
    size_t otherFrom = otherPc.received().size();
    ASSERT_TRUE(pc_->sendControl(deviceName_, setRequest(pcClient, 7, 9, oneThousand)));
    // The same sequence number from another PC is another request: the
    // governor tells them apart by the client id, and so do the PCs.
    ASSERT_TRUE(otherPc.sendControl(deviceName_, setRequest(otherPcClient, 7, 10, oneThousand)));

    EXPECT_TRUE(statusHolds(*pc_, setAcknowledgement(pcClient, 7), 5000, from)) << printed();
    EXPECT_TRUE(statusHolds(otherPc, setAcknowledgement(otherPcClient, 7), 5000, otherFrom)) << printed();
    // Every PC hears every status message: each acknowledgement names only
    // the client whose request it answers, once.
    Acknowledged toPc = acknowledgementsTo(*pc_, pcClient, otherPcClient, 7, from);
    EXPECT_EQ(toPc.own, 1);
    EXPECT_EQ(toPc.stray, 0);
    Acknowledged toOtherPc = acknowledgementsTo(otherPc, otherPcClient, pcClient, 7, otherFrom);
    EXPECT_EQ(toOtherPc.own, 1);
    EXPECT_EQ(toOtherPc.stray, 0);

    while (storedWord(9) != oneThousand && std::chrono::steady_clock::now() - sent < std::chrono::seconds(6))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(storedWord(9), oneThousand) << printed();
    EXPECT_EQ(storedWord(10), oneThousand);
}

TEST_F(BridgeEndToEndTest, WithoutTheGovernorARequestTimesOutAndARestartRestoresService)
{
    size_t from = pc_->received().size();
    ASSERT_TRUE(pc_->sendControl(deviceName_, setRequest(pcClient, 1, 20, oneThousand)));
    ASSERT_TRUE(statusHolds(*pc_, setAcknowledgement(pcClient, 1), 5000, from)) << printed();

    governor_->kill(SIGKILL);
    from = pc_->received().size();
    ASSERT_TRUE(pc_->sendControl(deviceName_, setRequest(pcClient, 2, 21, oneThousand)));
    EXPECT_FALSE(pc_->waitFor([](const sim::SimDanteMessage& message) {
        return message.channel == 2 && addressedTo(message.body, pcClient);
    }, pcWaitMs, from)) << "an answer came without a governor";

    startGovernor();
    from = pc_->received().size();
    ASSERT_TRUE(pc_->sendControl(deviceName_, setRequest(pcClient, 3, 22, oneThousand)));
    EXPECT_TRUE(statusHolds(*pc_, setAcknowledgement(pcClient, 3), 10000, from)) << printed();
}

// The pipe hands the bridge the governor's frames in pieces far smaller than
// a frame, with pauses: each acknowledgement still leaves whole, once.
TEST_F(BridgeEndToEndTest, FramesCutIntoPiecesInThePipeLeaveWhole)
{
    link_->setChunks(5, 3);
    size_t from = pc_->received().size();
    for (uint8_t sequence = 1; sequence <= 3; ++sequence)
        ASSERT_TRUE(pc_->sendControl(deviceName_, setRequest(pcClient, sequence, 30 + sequence, oneThousand)));
    for (uint8_t sequence = 1; sequence <= 3; ++sequence)
        EXPECT_TRUE(statusHolds(*pc_, setAcknowledgement(pcClient, sequence), 5000, from)) << printed();
    size_t acknowledgements = 0;
    for (const sim::SimDanteMessage& message : pc_->received())
        acknowledgements += message.body == setAcknowledgement(pcClient, 2) ? 1 : 0;
    EXPECT_EQ(acknowledgements, 1u);
    EXPECT_EQ(bridge_->printed().find("Message is dumped"), std::string::npos);
}

} // namespace
