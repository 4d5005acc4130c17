#pragma once

#include "sim/loudspeaker/SimDeviceServer.h"
#include "sim/loudspeaker/SimSharcBootLoader.h"
#include "sim/loudspeaker/SimDspSweep.h"

#include "mandolin/MandolinMsg.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class SimPinController;

// One of the loudspeaker's SHARC DSPs on its SPI link ("/dev/spidev2.1" for
// DSP 1, "/dev/spidev3.0" for DSP 2, "/dev/spidev2.2" for the display line's
// DSP 3, served by the board). A write
// transfer carries the governor's packet (G O V header, checked); the
// MANDOLIN messages of its payloads are reassembled, recorded and answered.
// What the DSP has to say goes out in the governor's read transfers as
// D S P answer packets, at most what the governor asked for each time, and
// the DSP's ready line ("<root>/sys/class/gpio/gpio40/value" for DSP 1,
// gpio41 for DSP 2, or a pin of the pin controller on the display line)
// reads "1" while it has something to say. Requests NESTED for its node
// (3, 4 or 5 for DSP 1 to 3) are answered NESTED for it; among them the
// snapshot CRC of GET_SYSTEM_STATUS 10 and the sweep's requests.
// REBOOT switches between its program and its boot loader, which takes the
// flash requests (SimSharcBootLoader.h).
class SimSharcDsp : public SimSpiPeer {
public:
    struct Message {
        uint8_t sequence;
        uint8_t flags;
        uint8_t id;
        std::vector<uint32_t> words;
    };
    // One write transfer as the DSP read it.
    struct Write {
        std::vector<uint8_t> header;
        bool checked;
        uint8_t counter;
        uint32_t payloadLength;
        uint32_t answerBytes;
    };

    // DSP 1 or 2.
    explicit SimSharcDsp(const std::string& root, int dspNumber = 1);
    // DSP 1 to 3 whose ready line is the pin of the pin controller's bank.
    SimSharcDsp(SimPinController& pins, int bank, int pin, int dspNumber);

    std::vector<uint8_t> transfer(const std::vector<uint8_t>& clockedOut, uint32_t speedHz) override;

    // MANDOLIN bytes for the DSP to say, carried in its next answers.
    void send(const std::vector<uint8_t>& bytes);
    // A request of the DSP's own, with its next sequence number.
    void sendRequest(uint8_t id, const std::vector<uint32_t>& words, uint8_t flags = 0);
    // Bytes put on the wire exactly as given, ahead of the next answer.
    void sendRaw(const std::vector<uint8_t>& bytes);
    // A silent DSP clocks out zeros only, not even an empty answer.
    void setSilent(bool silent);
    // The answer headers announce this many payload bytes whatever they
    // carry; 0 announces what they carry.
    void setAnnouncedLength(uint32_t bytes);
    // The answer headers carry a check that does not match.
    void setBadCheck(bool bad);
    // The channel blocks (four words per channel) of the DSP's answer to
    // DIAGNOSTIC [11, 1, channel]; with none set the request is only
    // acknowledged.
    void setDiagnosticBlocks(const std::vector<uint32_t>& words);
    // One frame of the DSP's meters, as the DSP sends it of its own: the
    // levels in dB by meter number from 1, packed in half-dB steps (the
    // numbers between them left as they were), then the frame's end number,
    // on which the governor passes the levels on.
    void sendMeterFrame(const std::map<uint32_t, float>& levels, uint32_t frameEnd);
    // Whole words of the DSP's own from the number on, as the display
    // line's DSPs report their status words 157 to 161 and the status 162
    // that ends a frame: one SET, as the first number of a SET must lie below
    // the governor's count of DSP values.
    void sendWords(uint32_t first, const std::vector<uint32_t>& words);

    std::vector<Message> received() const;
    // Waits up to the time-out for a received message with the id.
    bool waitForMessage(uint8_t id, std::chrono::milliseconds timeout) const;
    std::vector<Write> writes() const;
    bool waitForWrites(size_t count, std::chrono::milliseconds timeout) const;
    // The length of each read transfer, in order.
    std::vector<uint32_t> reads() const;
    // A value the governor set; 0 when never set.
    uint32_t parameter(uint32_t target, uint32_t number) const;
    SimDspSweep& sweep() { return sweep_; }

    SimSharcBootLoader& bootLoader() { return bootLoader_; }

    uint32_t softwareVersion = 0x01020003;
    // The snapshot numbers 1 to this that the DSP programme holds and its
    // snapshot CRC covers: the reference loudspeaker's count unless the
    // board's line has another.
    uint32_t snapshotWords = 3049;
    uint32_t hardware[2] = {0x30050001, 0x00000042};

private:
    void takeWrite(const std::vector<uint8_t>& clockedOut);
    void reassemble();
    void answer(const MandolinMsg& request);
    std::vector<uint32_t> answerWords(uint8_t id, const std::vector<uint32_t>& words);
    uint32_t snapshotCrc() const;
    void storeParameters(const std::vector<uint32_t>& words);
    void armAnswer(uint32_t answerBytes);
    void updateReadyLine();

    uint32_t node_;
    std::string readyPath_;
    SimPinController* pins_ = nullptr;
    int readyBank_ = 0;
    int readyPin_ = 0;
    uint32_t announced_ = 0;
    bool badCheck_ = false;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<uint8_t> stream_;
    std::vector<uint8_t> pending_;
    std::vector<uint8_t> raw_;
    std::vector<uint8_t> wire_;
    bool silent_ = false;
    std::vector<uint32_t> diagnostic_;
    uint8_t sequence_ = 0;
    std::vector<Message> received_;
    std::vector<Write> writes_;
    std::vector<uint32_t> reads_;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> parameters_;
    int readyLevel_ = -1;
    SimSharcBootLoader bootLoader_;
    // Set while answering a request that gets no answer at all.
    bool unanswered_ = false;
    SimDspSweep sweep_;
};

} // namespace sim
