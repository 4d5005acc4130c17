#pragma once

#include "governor-builds/dornet/velmaric/tests/VelmaricPanelText.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "platform/tests/TempRoot.h"
#include "sim/loudspeaker/DaemonProcess.h"
#include "sim/loudspeaker/SimDisplayLoudspeaker.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A column of DornetGovernorApp processes, each beside the display line's
// hardware in its own root; the test carries the infra-red light between
// cabinet k's bottom window and cabinet k + 1's top window, reads the
// Velmaric records on the way, and can hold a path or lose what it carries
// of one kind. The panels are read off their glass.

typedef std::vector<uint8_t> VelmaricColumnBytes;
typedef std::chrono::steady_clock VelmaricColumnClock;

const char velmaricColumn_started[] = "main - starting main loop\n";
// The longest column a test builds.
const int velmaricColumn_mostCabinets = 5;
// Discovery takes about 17 s; a loaded machine gets far more.
const int velmaricColumn_limitMs = 60000;
// The status line's colours: all well, a mismatch, a time-out.
const uint16_t velmaricColumn_green = 0x0400, velmaricColumn_orange = 0xFB62, velmaricColumn_red = 0x8000;
// The global parameters of the panel's home and off time-outs in seconds,
// set in pair form; long enough for a test to read a status screen, or to
// find the display awake, minutes later.
const uint32_t velmaricColumn_homeTimeout = 17, velmaricColumn_offTimeout = 19;
const uint32_t velmaricColumn_globalPair = 0x20000200;
const uint32_t velmaricColumn_longSeconds = 900;
const uint64_t velmaricColumn_client = 0x0A0B0C0D01020304ull;
// Record kinds on the link.
enum : int { VELMARIC_COLUMN_POSITION = 0, VELMARIC_COLUMN_CHECK = 1, VELMARIC_COLUMN_SYNC = 2 };

// The record of a Velmaric message as it went over the air, and when.
struct VelmaricColumnRecord {
    int kind;
    int phase;
    int position;
    int cabinets;
    int agreement;
    int count;
    int voicing;
    VelmaricColumnClock::time_point at;
};

// CUSTOM, nine words, infra-red sub-id 10 and Velmaric 11; the record's
// words in memory order.
inline bool velmaricColumn_Record(const VelmaricColumnBytes& message, VelmaricColumnRecord* found)
{
    if (message.size() != 8 + 4 * 10 || message[5] != 112 || message[11] != 10 || message[15] != 11)
        return false;
    uint8_t record[16];
    for (int word = 0; word < 4; ++word) {
        const size_t at = 8 + 4 * (5 + size_t(word));
        const uint32_t value = uint32_t(message[at]) << 24 | uint32_t(message[at + 1]) << 16
                               | uint32_t(message[at + 2]) << 8 | message[at + 3];
        std::memcpy(record + 4 * word, &value, 4);
    }
    *found = {record[1] & 7,  (record[1] >> 3) & 7, record[2] & 15,          record[2] >> 4,
              record[4] & 15, record[4] >> 4,       (record[6] >> 3) & 7, {}};
    return true;
}

// What went one way between two cabinets, in order, and what of it gets
// through: everything, nothing (the path is held), or all but the
// settings records, which are lost.
class VelmaricColumnLink {
public:
    enum class Passes { EVERYTHING, NOTHING, ALL_BUT_SETTINGS };

    void setReceiver(std::function<void(const VelmaricColumnBytes&)> receiver)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        receiver_ = std::move(receiver);
    }
    void setPasses(Passes passes)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        passes_ = passes;
    }
    void carry(const VelmaricColumnBytes& bytes)
    {
        std::vector<VelmaricColumnBytes> deliveries;
        std::function<void(const VelmaricColumnBytes&)> receiver;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            chunks_.emplace_back(bytes_.size(), VelmaricColumnClock::now());
            bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
            receiver = receiver_;
            deliveries = passOn(bytes);
        }
        for (const VelmaricColumnBytes& delivery : deliveries)
            if (receiver && !delivery.empty())
                receiver(delivery);
    }
    std::vector<VelmaricColumnRecord> records()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<VelmaricColumnRecord> found;
        size_t offset = 0, chunk = 0;
        for (const VelmaricColumnBytes& message : sim::SimMandolinMessages(bytes_)) {
            while (chunk + 1 < chunks_.size() && chunks_[chunk + 1].first <= offset)
                ++chunk;
            VelmaricColumnRecord record;
            if (velmaricColumn_Record(message, &record)) {
                record.at = chunks_[chunk].second;
                found.push_back(record);
            }
            offset += message.size();
        }
        return found;
    }

private:
    // What of the bytes reaches the other window. While settings records
    // are lost, the bytes wait until their message is whole, and each
    // message then leaves on its own, as a burst of the sender would.
    std::vector<VelmaricColumnBytes> passOn(const VelmaricColumnBytes& bytes)
    {
        std::vector<VelmaricColumnBytes> deliveries;
        switch (passes_) {
        case Passes::NOTHING:
            pending_.clear();
            break;
        case Passes::EVERYTHING:
            pending_.insert(pending_.end(), bytes.begin(), bytes.end());
            deliveries.push_back(pending_);
            pending_.clear();
            break;
        case Passes::ALL_BUT_SETTINGS: {
            pending_.insert(pending_.end(), bytes.begin(), bytes.end());
            size_t whole = 0;
            for (const VelmaricColumnBytes& message : sim::SimMandolinMessages(pending_)) {
                whole += message.size();
                VelmaricColumnRecord record;
                if (!velmaricColumn_Record(message, &record) || record.kind != VELMARIC_COLUMN_SYNC)
                    deliveries.push_back(message);
            }
            pending_.erase(pending_.begin(), pending_.begin() + long(whole));
            break;
        }
        }
        return deliveries;
    }

    std::mutex mutex_;
    VelmaricColumnBytes bytes_;
    std::vector<std::pair<size_t, VelmaricColumnClock::time_point>> chunks_;
    Passes passes_ = Passes::EVERYTHING;
    VelmaricColumnBytes pending_;
    std::function<void(const VelmaricColumnBytes&)> receiver_;
};

inline bool velmaricColumn_Has(const std::vector<VelmaricColumnRecord>& records, int kind, int position,
                               int agreement, int phase = -1)
{
    for (const VelmaricColumnRecord& record : records) {
        if (record.kind == kind && record.position == position && record.agreement == agreement
            && (phase < 0 || record.phase == phase))
            return true;
    }
    return false;
}

// What the Velmaric status screen's first line shows, and in which colour
// (0 when it is empty or unreadable).
struct VelmaricColumnStatus {
    std::string text;
    uint16_t colour;
};

inline std::ostream& operator<<(std::ostream& out, const VelmaricColumnStatus& status)
{
    return out << '"' << status.text << "\" in " << std::hex << status.colour << std::dec;
}

class VelmaricColumnFixture : public testing::Test {
protected:
    void TearDown() override
    {
        governors_.clear();
        for (auto& hardware : hardware_) {
            for (int window = 0; window < 2; ++window)
                SimInfraRedOpen(hardware->window(window));
        }
        hardware_.clear();
    }

    // Cabinet k's bottom window faces cabinet k + 1's top window.
    void column(int cabinets)
    {
        for (int k = 0; k < cabinets; ++k) {
            hardware_.push_back(std::make_unique<sim::SimDisplayLoudspeaker>(roots_[k].path()));
            ASSERT_TRUE(hardware_.back()->ready());
        }
        for (int k = 0; k + 1 < cabinets; ++k) {
            const sim::SimInfraRedEnd upper = hardware_[size_t(k)]->window(1);
            const sim::SimInfraRedEnd lower = hardware_[size_t(k) + 1]->window(0);
            VelmaricColumnLink* down = &down_[k];
            VelmaricColumnLink* up = &up_[k];
            down->setReceiver([lower](const VelmaricColumnBytes& bytes) { lower.uart->receive(lower.channel, bytes); });
            up->setReceiver([upper](const VelmaricColumnBytes& bytes) { upper.uart->receive(upper.channel, bytes); });
            upper.uart->setOutput(upper.channel, [down](const VelmaricColumnBytes& bytes) { down->carry(bytes); });
            lower.uart->setOutput(lower.channel, [up](const VelmaricColumnBytes& bytes) { up->carry(bytes); });
        }
    }

    // The cabinets from the bottom up, so that no cabinet is still looking
    // for its neighbours when the top's first record reaches it.
    void startColumn(int cabinets)
    {
        for (int k = cabinets - 1; k >= 0; --k)
            governors_.insert(governors_.begin(),
                              std::make_unique<sim::DaemonProcess>(DORNET_GOVERNOR_APP, roots_[k].path(),
                                                                   std::vector<std::string>{"-S", "0"}));
        for (auto& governor : governors_)
            ASSERT_TRUE(governor->waitFor(velmaricColumn_started, 20000)) << governor->printed();
    }

    // Until the top's check comes back with every cabinet agreeing.
    bool discovered(int cabinets)
    {
        const auto start = VelmaricColumnClock::now();
        while (VelmaricColumnClock::now() - start < std::chrono::milliseconds(2 * velmaricColumn_limitMs)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (velmaricColumn_Has(up_[0].records(), VELMARIC_COLUMN_CHECK, 1, cabinets, 4))
                return true;
        }
        return false;
    }

    // A global parameter of cabinet k, set as the PC sets it, through the
    // Dante module; true once the governor acknowledged it.
    bool setGlobal(size_t k, uint32_t number, uint32_t value)
    {
        const uint8_t sequence = ++sequences_[k];
        sim::SimDanteModule& module = hardware_[k]->module();
        module.send(sim::SimCMWrapFrame(
            CMWRAP_FLAG_REQUEST, velmaricColumn_client,
            sim::SimMandolinMessage(sequence, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0,
                                    {number, velmaricColumn_globalPair, value})));
        const auto end = VelmaricColumnClock::now() + std::chrono::seconds(10);
        while (VelmaricColumnClock::now() < end) {
            int badFrames = 0;
            for (const VelmaricColumnBytes& message : sim::SimCMWrapMessages(module.received(), &badFrames))
                if (message[5] == MANDOLIN_MSG_SET_APPLICATION_PARAMETER && message[1] == sequence && (message[4] & 1))
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // A column started and found, confirmed by the top's check. The
    // displays stay awake, dimmed: one that is off draws nothing, and the
    // step that wakes it does not reach the screen, so an entry begun while
    // it fades out would be one step short.
    void foundColumn(int cabinets)
    {
        column(cabinets);
        ASSERT_FALSE(HasFatalFailure());
        startColumn(cabinets);
        ASSERT_FALSE(HasFatalFailure());
        for (size_t k = 0; k < size_t(cabinets); ++k)
            ASSERT_TRUE(setGlobal(k, velmaricColumn_offTimeout, velmaricColumn_longSeconds)) << governors_[k]->printed();
        ASSERT_TRUE(discovered(cabinets)) << governors_[0]->printed();
    }

    // Both ways between cabinet k and cabinet k + 1.
    void setPasses(int k, VelmaricColumnLink::Passes passes)
    {
        down_[k].setPasses(passes);
        up_[k].setPasses(passes);
    }

    // The first line of cabinet k's Velmaric status screen.
    VelmaricColumnStatus status(size_t k)
    {
        static const VelmaricPanelText reader(4);
        for (uint16_t colour : {velmaricColumn_green, velmaricColumn_orange, velmaricColumn_red}) {
            const std::string text = reader.read(hardware_[k]->lcd(), 4, 50, 120, 12, colour);
            if (!text.empty())
                return {text, colour};
        }
        return {std::string(), 0};
    }
    // The value of the screen's "Position" line.
    std::string position(size_t k)
    {
        static const VelmaricPanelText reader(1);
        return reader.read(hardware_[k]->lcd(), 71, 62, 56, 12, velmaricColumn_green);
    }

    // Until cabinet k's first line shows the text in the colour.
    testing::AssertionResult showsStatus(size_t k, const std::string& text, uint16_t colour, int timeoutMs = 30000)
    {
        const auto end = VelmaricColumnClock::now() + std::chrono::milliseconds(timeoutMs);
        VelmaricColumnStatus seen = status(k);
        while (seen.text != text || seen.colour != colour) {
            if (VelmaricColumnClock::now() > end)
                return testing::AssertionFailure() << "cabinet " << k << " shows " << seen;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            seen = status(k);
        }
        return testing::AssertionSuccess();
    }
    // Until cabinet k's "Position" line shows the text.
    testing::AssertionResult showsPosition(size_t k, const std::string& text, int timeoutMs = 10000)
    {
        const auto end = VelmaricColumnClock::now() + std::chrono::milliseconds(timeoutMs);
        std::string seen = position(k);
        while (seen != text) {
            if (VelmaricColumnClock::now() > end)
                return testing::AssertionFailure() << "cabinet " << k << " shows \"" << seen << "\"";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            seen = position(k);
        }
        return testing::AssertionSuccess();
    }

    // Settings entered on cabinet k's panel by encoder and switch records
    // only: the menu, "Velmaric", "Set Coverage", the voicing turned up by
    // the steps given, then down over the fields of "Set Params" to "OK".
    // Each record waits until the panel has drawn what it did, so that a
    // daemon slowed by a loaded machine neither takes two clicks for a
    // double click nor a step before the click it follows.
    void enterCoverage(size_t k, int voicingSteps = 0)
    {
        sim::SimFrontPanel& front = hardware_[k]->frontPanel();
        sim::SimLcdPanel& lcd = hardware_[k]->lcd();
        const auto drawn = [&lcd](unsigned long before) {
            const auto end = VelmaricColumnClock::now() + std::chrono::seconds(10);
            while (lcd.pixelsWritten() == before && VelmaricColumnClock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            unsigned long written = lcd.pixelsWritten();
            do {
                written = lcd.pixelsWritten();
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            } while (lcd.pixelsWritten() != written && VelmaricColumnClock::now() < end);
        };
        const auto step = [&](int32_t steps) {
            const unsigned long before = lcd.pixelsWritten();
            ASSERT_TRUE(front.turn(steps));
            drawn(before);
        };
        const auto click = [&] {
            const unsigned long before = lcd.pixelsWritten();
            ASSERT_TRUE(front.press(true));
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            ASSERT_TRUE(front.press(false));
            drawn(before);
        };
        for (int i = 0; i < 5; ++i)
            step(1);
        click();
        click();
        // From "Input": "Voicing", "Btm Height", "Start", "End", "Ear Height"
        // and "OK".
        int fieldsToOk = 6;
        if (voicingSteps != 0) {
            step(1);
            click();
            step(voicingSteps);
            click();
            fieldsToOk = 5;
        }
        for (int i = 0; i < fieldsToOk; ++i)
            step(1);
        // What "OK" draws, the status screen, the caller reads itself.
        ASSERT_TRUE(front.press(true));
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        ASSERT_TRUE(front.press(false));
    }

    TempRoot roots_[velmaricColumn_mostCabinets];
    uint8_t sequences_[velmaricColumn_mostCabinets] = {};
    std::vector<std::unique_ptr<sim::SimDisplayLoudspeaker>> hardware_;
    std::vector<std::unique_ptr<sim::DaemonProcess>> governors_;
    // Index k: between cabinet k and cabinet k + 1.
    VelmaricColumnLink down_[velmaricColumn_mostCabinets - 1];
    VelmaricColumnLink up_[velmaricColumn_mostCabinets - 1];
};
