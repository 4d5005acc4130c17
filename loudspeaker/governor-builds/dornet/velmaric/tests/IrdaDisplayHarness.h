#pragma once

#include "governor-builds/BuildIrdaController.h"
#include "governor-builds/dornet/panel/tests/PanelHarness.h"
#include "governor-builds/dornet/velmaric/IrdaDisplay.h"
#include "governor-builds/dornet/velmaric/VelmaricManager.h"
#include "governor/IrdaManager.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimFrames.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The display build's infra-red manager in the test process, started as the
// daemon starts it, over the display line's UART; the test stands in both
// windows for the neighbours: what the cabinet sends on a channel is kept,
// and the neighbours' messages arrive in the channel's FIFO. The port threads
// and the pump are stopped: the harness runs their cycles between the loop
// passes.

// The cabinet's identifier in the tests, and its neighbours'.
const uint32_t irdaDisplayTest_own0 = 0x20060011;
const uint32_t irdaDisplayTest_own1 = 0x22334455;
const uint32_t irdaDisplayTest_above0 = 0x20061111;
const uint32_t irdaDisplayTest_above1 = 0x11111111;
const uint32_t irdaDisplayTest_below0 = 0x20062222;
const uint32_t irdaDisplayTest_below1 = 0x22222222;

// One infra-red message as it went over the air.
struct IrdaDisplayTestMsg {
    uint8_t id;
    uint8_t flags;
    uint8_t sequence;
    std::vector<uint32_t> words;
};

inline Bytes irdaDisplayTest_Serialised(const IrdaDisplayTestMsg& link)
{
    std::vector<uint32_t> payload = link.words;
    payload.push_back(0);
    MandolinMsg message{};
    message.id = link.id;
    message.flags = link.flags;
    message.length = uint16_t(link.words.size());
    message.payload = payload.data();
    MANDOLIN_FinalizeHeader(&message, link.sequence);
    Bytes bytes(MANDOLIN_MsgSize(&message));
    MANDOLIN_Serialize(bytes.data(), &message);
    return bytes;
}

// A request of a neighbour: from above it comes from that cabinet's port 1,
// from below from its port 0.
inline IrdaDisplayTestMsg irdaDisplayTest_Request(int toPort, uint32_t request, std::vector<uint32_t> data = {},
                                                  uint8_t flags = 0, uint8_t sequence = 7)
{
    const bool above = toPort == IRDADSP_TOP;
    IrdaDisplayTestMsg link{MANDOLIN_MSG_CUSTOM, flags, sequence,
                            {MANDOLIN_CUSTOM_IRDA, request, above ? 1u : 0u,
                             above ? irdaDisplayTest_above0 : irdaDisplayTest_below0,
                             above ? irdaDisplayTest_above1 : irdaDisplayTest_below1}};
    link.words.insert(link.words.end(), data.begin(), data.end());
    return link;
}

// A Velmaric record's message as a neighbour sends it.
inline IrdaDisplayTestMsg irdaDisplayTest_Record(int toPort, const VelmaricLinkRecord& record)
{
    uint8_t bytes[IRDADSP_RECORD_BYTES];
    Velmaric_PackRecord(record, bytes);
    uint32_t words[4];
    std::memcpy(words, bytes, sizeof words);
    return irdaDisplayTest_Request(toPort, CUSTOM_IRDA_VELMARIC, {words[0], words[1], words[2], words[3]},
                                   MANDOLIN_FLAG_NO_REPLY);
}

inline VelmaricLinkRecord irdaDisplayTest_RecordOf(const IrdaDisplayTestMsg& message)
{
    uint8_t bytes[IRDADSP_RECORD_BYTES] = {};
    if (message.words.size() >= IRDADSP_RECORD_WORDS)
        std::memcpy(bytes, message.words.data() + IRDADSP_WORD_DATA, sizeof bytes);
    return Velmaric_UnpackRecord(bytes);
}

inline bool irdaDisplayTest_IsRecord(const IrdaDisplayTestMsg& message)
{
    return message.words.size() == IRDADSP_RECORD_WORDS && message.words[1] == CUSTOM_IRDA_VELMARIC;
}

// Whether the text holds every piece, in the order given.
inline bool irdaDisplayTest_InOrder(const std::string& text, const std::vector<std::string>& pieces)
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

class IrdaDisplayHarness : public PanelHarness {
protected:
    void SetUp() override
    {
        PanelHarness::SetUp();
        std::srand(1);
        const uint32_t mac[2] = {irdaDisplayTest_own0 & 0xFFFF, irdaDisplayTest_own1};
        MAIN_MACWordsSet(mac);
        MAIN_HardwareIdentityFromMAC(6);
        IRDAMGR_VelmaricInit();
        // The controller's rings as at a start: nothing of an earlier test waits in them.
        for (sc16is_port& record : irctlr_ports) {
            record.txBuf.write = record.txBuf.read = 0;
            record.rxBuf.write = record.rxBuf.read = 0;
        }
        for (IrdaPortState& state : irdamgr_PortState)
            state = IrdaPortState{};
        for (int channel = 0; channel < IRDADSP_PORTS; ++channel)
            hardware_->uart().setOutput(channel, [this, channel](const std::vector<uint8_t>& bytes) {
                wire_[channel].insert(wire_[channel].end(), bytes.begin(), bytes.end());
                bursts_[channel].push_back(bytes.size());
            });
        initPrinted_ = printedBy([] {
            IRDAMGR_Init();
            IRCTLR_StopThreads();
        });
        DORNET_SetInfraRed(&links_);
    }
    void TearDown() override
    {
        DORNET_SetInfraRed(nullptr);
        UI_SetVelmaricStatusRefresh(nullptr);
        UI_SetVelmaricMenuLink(nullptr);
        for (int channel = 0; channel < IRDADSP_PORTS; ++channel)
            hardware_->uart().setOutput(channel, nullptr);
        irctlr_board = &IRCTLR_BOARD_DRUP;
        PanelHarness::TearDown();
    }

    // A round of the pump and a cycle of each port thread, then a round
    // again, which takes what the receivers gave.
    void pump()
    {
        printed_ += printedBy([] {
            IRDAMGR_RunRound();
            for (int port = 0; port < IRDADSP_PORTS; ++port) {
                irctlr_TxCycle(port);
                irctlr_RxCycle(port);
            }
            IRDAMGR_RunRound();
        });
    }

    // Loop passes a millisecond apart, the pump running every tenth.
    void advance(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            printed_ += passes(1);
            if (MAIN_TickGet() % 10 == 0)
                pump();
        }
    }

    // Passes while the neighbours of the mask speak every 2 s, until the
    // phase is the one given, at most the limit; the ms that took, -1 when
    // the phase did not come.
    int advanceWith(int mask, int limitMs, uint8_t phase)
    {
        for (int ms = 0; ms < limitMs; ++ms) {
            if (IRDAMGR_GetVelmaricState() == phase)
                return ms;
            if (ms % 2000 == 1999)
                meetNeighbours(mask);
            advance(1);
        }
        return -1;
    }

    // A neighbour's message at the window, a FIFO's worth at a time, then
    // taken by the cabinet.
    void arrive(int port, const IrdaDisplayTestMsg& message)
    {
        const Bytes bytes = irdaDisplayTest_Serialised(message);
        for (size_t at = 0; at < bytes.size(); at += sim::SimDualUart::FIFO_BYTES) {
            const size_t count = std::min<size_t>(sim::SimDualUart::FIFO_BYTES, bytes.size() - at);
            hardware_->uart().receive(port, Bytes(bytes.begin() + long(at), bytes.begin() + long(at + count)));
            irctlr_RxCycle(port);
        }
        IRDAMGR_RunRound();
        printed_ += passes(1);
    }

    // What the cabinet sent on the port since the last look.
    std::vector<IrdaDisplayTestMsg> sent(int port)
    {
        // The pump moves one message a port and round.
        for (int round = 0; round < 8; ++round)
            pump();
        std::vector<IrdaDisplayTestMsg> found;
        for (const Bytes& message : sim::SimMandolinMessages(wire_[port])) {
            IrdaDisplayTestMsg one{message[5], message[4], message[1], {}};
            for (size_t at = 8; at + 4 < message.size(); at += 4)
                one.words.push_back(uint32_t(message[at]) << 24 | uint32_t(message[at + 1]) << 16
                                    | uint32_t(message[at + 2]) << 8 | message[at + 3]);
            found.push_back(one);
        }
        wire_[port].clear();
        return found;
    }

    std::vector<VelmaricLinkRecord> sentRecords(int port)
    {
        std::vector<VelmaricLinkRecord> records;
        for (const IrdaDisplayTestMsg& message : sent(port)) {
            if (irdaDisplayTest_IsRecord(message))
                records.push_back(irdaDisplayTest_RecordOf(message));
        }
        return records;
    }

    // Both neighbours heard, as their hardware-information requests make them.
    void meetNeighbours(int mask)
    {
        for (int port = 0; port < IRDADSP_PORTS; ++port) {
            if (mask & (1 << port))
                arrive(port, irdaDisplayTest_Request(port, CUSTOM_IRDA_SENDHARDWAREINFO, {}, MANDOLIN_FLAG_NO_REPLY));
        }
    }

    // The cabinet ready at the position of an array of the count, its
    // neighbours those the place has, as the discovery records make it.
    void readyAt(uint8_t position, uint8_t count)
    {
        const int mask = (position > 0 ? 1 : 0) | (position + 1 < count ? 2 : 0);
        meetNeighbours(mask);
        // A request into a window with a neighbour waits for its answer,
        // which may hold the end of discovery back by one wait.
        advanceWith(mask, 20000, VELMARIC_PHASE_ARRAY_DISCOVERY);
        VelmaricArrayState* array = IRDAMGR_VelmaricArray();
        ASSERT_EQ(array->phase, VELMARIC_PHASE_ARRAY_DISCOVERY);
        // The check that confirms the count, as the top sends it.
        VelmaricLinkRecord check{};
        check.format = 1;
        check.kind = VELMARIC_RECORD_CHECK;
        check.phase = VELMARIC_PHASE_ARRAY_COUNTING;
        check.agreement = uint8_t(position);
        check.count = count;
        array->foundPosition = position;
        array->foundAbove = position;
        array->foundCount = count;
        array->foundBelow = uint8_t(count - 1 - position);
        irdamgr_SetPhase(VELMARIC_PHASE_ARRAY_COUNTING);
        if (mask & 1) {
            check.position = uint8_t(position - 1);
            check.cabinets = position;
            arrive(IRDADSP_TOP, irdaDisplayTest_Record(IRDADSP_TOP, check));
        } else {
            irdamgr_SetPhase(VELMARIC_PHASE_READY);
        }
        ASSERT_EQ(array->phase, VELMARIC_PHASE_READY);
        advance(20);
        sent(IRDADSP_TOP);
        sent(IRDADSP_BOTTOM);
    }

    VelmaricStatusScreen& status() { return manager().velmaricStatus; }
    const char* line1() { return UI_LabelText(status().Line1()); }
    const char* name(int line) { return UI_LabelText(status().Name(line)); }
    const char* value(int line) { return UI_LabelText(status().Value(line)); }

    const DornetInfraRed links_ = {IRDAMGR_Init, IRDAMGR_StartThread, IRDAMGR_ProcessRxPorts, IRDAMGR_ProcessMSec,
                                   IRDAMGR_NextDueMs};
    std::string initPrinted_;
    std::string printed_;
    std::map<int, Bytes> wire_;
    std::map<int, std::vector<size_t>> bursts_;
};
