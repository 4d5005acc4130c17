#pragma once

#include "governor-builds/BuildIrdaManager.h"
#include "governor-builds/tests/IrdaHarness.h"
#include "mandolin/MandolinIds.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

// The unit's hardware id in the tests, and a neighbour's.
const uint32_t own0 = 0x20030200;
const uint32_t own1 = 0x00AABBCC;
const uint32_t other0 = 0x20031122;
const uint32_t other1 = 0x33445566;

// One link message as it went into or came out of a FIFO.
struct LinkMessage {
    uint8_t flags;
    uint8_t sequence;
    std::vector<uint32_t> words;
};

inline Bytes serialised(const LinkMessage& link, uint8_t id = MANDOLIN_MSG_CUSTOM)
{
    std::vector<uint32_t> payload = link.words;
    payload.push_back(0);
    MandolinMsg message{};
    message.id = id;
    message.flags = link.flags;
    message.length = uint16_t(link.words.size());
    message.payload = payload.data();
    MANDOLIN_FinalizeHeader(&message, link.sequence);
    Bytes bytes(MANDOLIN_MsgSize(&message));
    MANDOLIN_Serialize(bytes.data(), &message);
    return bytes;
}

// A product build's manager as the tests run it: its record, wiring,
// profile and board.
struct IrdaBuild {
    const char* name;
    const GovernorVariant* variant;
    const IrctlrBoard* wiring;
    const IrdamgrProfile* profile;
    sim::SimLoudspeaker::Board board;
    int ports;
};

const IrdaBuild drupBuild = {"Drup", &GOVERNOR_VARIANT_DRUP, &IRCTLR_BOARD_DRUP, &IRDAMGR_PROFILE_DRUP,
                             sim::SimLoudspeaker::Board::DRUP, 8};
// The platform's model 1, without a model file.
const IrdaBuild yubBuild = {"Yub", &GOVERNOR_VARIANT_YUB, &IRCTLR_BOARD_YUB, &IRDAMGR_PROFILE_YUB,
                            sim::SimLoudspeaker::Board::YUB, 4};

inline std::string irdaBuildName(const testing::TestParamInfo<const IrdaBuild*>& info)
{
    return info.param->name;
}

// A build's manager on its board, started as at start-up with its port
// threads stopped again: the tests run the link thread's and the port
// threads' cycles and the main loop's steps themselves.
class IrdaManagerHarness : public IrdaHarness {
protected:
    explicit IrdaManagerHarness(const IrdaBuild& build = drupBuild)
        : IrdaHarness(build.variant, build.wiring, build.board), build_(build)
    {
    }
    void SetUp() override
    {
        irdamgr_profile = build_.profile;
        IrdaHarness::SetUp();
        if (HasFatalFailure())
            return;
        setOwnId(0x0200, 0x00AABBCC);
        printed_ = printedBy([] {
            IRDAMGR_Init();
            IRCTLR_StopThreads();
        });
        for (int port = 0; port < build_.ports; ++port) {
            sim::SimInfraRedEnd end = board_->window(port);
            end.uart->setOutput(end.channel, [this, port](const std::vector<uint8_t>& bytes) {
                wire_[port].insert(wire_[port].end(), bytes.begin(), bytes.end());
            });
        }
    }
    void TearDown() override
    {
        for (int port = 0; port < build_.ports && board_; ++port) {
            sim::SimInfraRedEnd end = board_->window(port);
            if (end.uart)
                end.uart->setOutput(end.channel, nullptr);
        }
        IrdaHarness::TearDown();
    }

    // The first two MAC bytes, then the last four.
    static void setOwnId(uint32_t high, uint32_t low)
    {
        const uint32_t mac[2] = {high, low};
        MAIN_MACWordsSet(mac);
        MAIN_HardwareIdentityFromMAC(3);
    }

    // A link thread cycle, then a cycle of each port thread.
    void cycle()
    {
        printed_ += printedBy([this] {
            irdamgr_RunCycle();
            for (int port = 0; port < build_.ports; ++port) {
                irctlr_TxCycle(port);
                irctlr_RxCycle(port);
            }
        });
    }

    // The main loop's infra-red steps of one tick.
    void tick(int ms)
    {
        PLAT_ClockAdvanceUs(1000LL * ms);
        printed_ += printedBy([ms] {
            IRDAMGR_ProcessRxPorts();
            IRDAMGR_ProcessMSec(ms);
        });
    }

    // Bytes at a window from outside, a FIFO's worth at a time as the chip takes them.
    void arrive(int port, const Bytes& bytes)
    {
        sim::SimInfraRedEnd end = board_->window(port);
        for (size_t at = 0; at < bytes.size(); at += sim::SimDualUart::FIFO_BYTES) {
            size_t count = std::min<size_t>(sim::SimDualUart::FIFO_BYTES, bytes.size() - at);
            end.uart->receive(end.channel, Bytes(bytes.begin() + long(at), bytes.begin() + long(at + count)));
            irctlr_RxCycle(port);
        }
    }

    // A message handed to the port as the link thread hands received bytes on.
    void receive(int port, const LinkMessage& link, uint8_t id = MANDOLIN_MSG_CUSTOM)
    {
        Bytes bytes = serialised(link, id);
        RingBuffer_Put(&irdamgr_RxFifo[port], bytes.data(), uint32_t(bytes.size()));
        tick(1);
    }

    // What waits in the port's transmit FIFO, taken out.
    static std::vector<LinkMessage> queued(int port)
    {
        std::vector<LinkMessage> found;
        MandolinMsg message;
        std::vector<uint32_t> payload(IRDAMGR_RX_PAYLOAD_WORDS);
        MandolinReadError error;
        while (MANDOLIN_TakeFromRing(&irdamgr_TxFifo[port], &message, payload.data(), &error) != 0)
            found.push_back({message.flags, message.sequence,
                             std::vector<uint32_t>(payload.begin(), payload.begin() + message.length)});
        return found;
    }

    static uint32_t fifoBytes(int port) { return RingBuffer_Used(&irdamgr_TxFifo[port]); }

    const IrdaBuild& build_;
    std::string printed_;
    std::map<int, Bytes> wire_;
};

// A build's manager for a test that runs over each build.
class IrdaEachBuild : public IrdaManagerHarness, public testing::WithParamInterface<const IrdaBuild*> {
protected:
    IrdaEachBuild() : IrdaManagerHarness(*GetParam()) {}
    bool yub() const { return GetParam() == &yubBuild; }
};

// What a request of the PC's answers: its result code and percent.
struct Answer {
    int code;
    uint32_t percent;
    bool operator==(const Answer& other) const { return code == other.code && percent == other.percent; }
};

inline std::ostream& operator<<(std::ostream& out, const Answer& answer)
{
    return out << answer.code << "," << answer.percent;
}

// Whether the text holds every piece, in the order given.
inline bool printsInOrder(const std::string& text, const std::vector<std::string>& pieces)
{
    size_t at = 0;
    for (const std::string& piece : pieces) {
        at = text.find(piece, at);
        if (at == std::string::npos)
            return false;
        at += piece.size();
    }
    return true;
}

// A request of the link protocol from a neighbour at the position.
inline LinkMessage linkRequest(uint32_t irda, uint32_t position, uint32_t id0, uint32_t id1,
                               std::vector<uint32_t> data = {}, uint8_t sequence = 0)
{
    LinkMessage link{0, sequence, {MANDOLIN_CUSTOM_IRDA, irda, position, id0, id1}};
    link.words.insert(link.words.end(), data.begin(), data.end());
    return link;
}
