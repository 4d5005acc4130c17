/*
 * Plays one DSP at the far end of the governor's SPI link. A checked write transfer feeds its
 * payload into stream_, from which whole messages are cut, recorded and answered into pending_;
 * the same write then loads wire_ with one answer packet, which the following read transfers clock
 * out. The send methods add to pending_ or raw_ between transfers, and the ready line follows
 * whether those two queues hold anything. The public methods defined here take mutex_, directly or
 * through sendRequest, while the private helpers expect it to be held already. The mutex is not
 * recursive, so a helper must not call a public method.
 */
#include "sim/loudspeaker/SimSharcDsp.h"

#include "mandolin/MandolinIds.h"
#include "mandolin/MandolinMsg.h"
#include "mandolin/MandolinMsgOps.h"
#include "sim/loudspeaker/SimFrames.h"
#include "sim/loudspeaker/SimPinController.h"
#include "sim/loudspeaker/SimSysfs.h"

#include "devices/dante/wire/Crc32.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

const size_t sharc_writeHeaderBytes = 12;
const size_t sharc_answerHeaderBytes = 8;
const uint32_t sharc_pairMode = 2;
const uint32_t sharc_listMode = 1;
// Bit 23 of a SET's word 1; it is read in the consecutive form, where it makes the numbers count
// down from word 0.
const uint32_t sharc_downwards = 1u << 23;
const uint32_t sharc_nodeMask = 0xFFFF;
const int sharc_innerIdShift = 16;
const uint32_t sharc_statusSnapshotCrc = 10;
const uint32_t sharc_snapshotTarget = 3;
const uint32_t sharc_applicationKind = 5;
const uint32_t sharc_customDiagnostic = 11;
const uint32_t sharc_diagnosticReport = 1;
const uint32_t sharc_metersTarget = 1;
// Packed meter bytes: a level in half dB, or one of the two marks.
const int sharc_packedEnd = 126;
const int sharc_packedSkip = 127;
const int sharc_packedLowest = -128;
// DSP n raises gpio39 + n.
const int sharc_firstReadyLine = 40;

// The 16-bit byte sum, inverted; both packet headers and the message header are checked with it.
// The bytes D S P 0 0 0 add up to 0x00E7, which gives 0xFF18.
uint16_t sharc_Complement(const uint8_t* bytes, size_t count)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = uint16_t(sum + bytes[i]);
    return uint16_t(~sum);
}

// The length is tested first, so the header bytes can be read without a further check. A transfer
// that fails this test is handled as a read.
bool sharc_IsWrite(const std::vector<uint8_t>& bytes)
{
    return bytes.size() >= sharc_writeHeaderBytes && bytes[0] == 'G' && bytes[1] == 'O' && bytes[2] == 'V';
}

// Grows the buffer by the serialized size first, as the serializer writes straight into it; bytes
// already queued stay in front.
void sharc_Append(std::vector<uint8_t>* bytes, const MandolinMsg& message)
{
    size_t at = bytes->size();
    bytes->resize(at + MANDOLIN_MsgSize(&message));
    MANDOLIN_Serialize(bytes->data() + at, &message);
}

// DSP n has the node 2 + n.
uint32_t sharc_Node(int dspNumber)
{
    // A number outside 1 to 3 falls back to DSP 1.
    const int number = dspNumber >= 2 && dspNumber <= 3 ? dspNumber : 1;
    return uint32_t(MANDOLIN_NODE_DSP1 + number - 1);
}

} // namespace

// Keeps a plain pointer to the pin controller, which must therefore outlive the DSP. As
// readyLevel_ starts at -1, the first update drives the line low instead of taking it for
// unchanged.
SimSharcDsp::SimSharcDsp(SimPinController& pins, int bank, int pin, int dspNumber)
    : node_(sharc_Node(dspNumber)), pins_(&pins), readyBank_(bank), readyPin_(pin)
{
    std::lock_guard<std::mutex> lock(mutex_);
    updateReadyLine();
}

// Any number but 2 gives DSP 1 here, for the node and the line alike: gpio41 for 2, gpio40
// otherwise.
SimSharcDsp::SimSharcDsp(const std::string& root, int dspNumber)
    : node_(sharc_Node(dspNumber == 2 ? 2 : 1)),
      readyPath_(root + "/sys/class/gpio/gpio" + std::to_string(sharc_firstReadyLine + (dspNumber == 2 ? 1 : 0))
                 + "/value")
{
    std::lock_guard<std::mutex> lock(mutex_);
    updateReadyLine();
}

// One full-duplex exchange: the result is as long as what was clocked out. A write gets zeros
// back, since its answer waits in wire_ for the reads that follow.
std::vector<uint8_t> SimSharcDsp::transfer(const std::vector<uint8_t>& clockedOut, uint32_t)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint8_t> clockedIn(clockedOut.size(), 0);
    if (sharc_IsWrite(clockedOut)) {
        takeWrite(clockedOut);
    } else {
        reads_.push_back(uint32_t(clockedOut.size()));
        // A read may be longer or shorter than the waiting bytes. The excess stays zero, and what
        // is left over remains for the next read, until the next checked write replaces it.
        size_t count = std::min(clockedIn.size(), wire_.size());
        std::copy(wire_.begin(), wire_.begin() + long(count), clockedIn.begin());
        wire_.erase(wire_.begin(), wire_.begin() + long(count));
    }
    updateReadyLine();
    // Wakes the waiting methods after every transfer; they test their own condition again, so a
    // wake-up for a read does no harm.
    changed_.notify_all();
    return clockedIn;
}

void SimSharcDsp::takeWrite(const std::vector<uint8_t>& clockedOut)
{
    Write write;
    write.header.assign(clockedOut.begin(), clockedOut.begin() + sharc_writeHeaderBytes);
    write.counter = clockedOut[3];
    // Lengths travel high byte first: 0x01 0x10 is 272 bytes.
    write.payloadLength = uint32_t(clockedOut[4] << 8 | clockedOut[5]);
    write.answerBytes = uint32_t(clockedOut[6] << 8 | clockedOut[7]);
    // The check covers the first 10 header bytes, both lengths included, and the transfer must
    // hold exactly the announced payload.
    write.checked = sharc_Complement(clockedOut.data(), 10) == uint16_t(clockedOut[10] << 8 | clockedOut[11])
                    && clockedOut.size() == sharc_writeHeaderBytes + write.payloadLength;
    // Recorded before the check is acted on, so that a test also sees the refused writes. A
    // refused write leaves stream_ and wire_ as they were and arms no answer.
    writes_.push_back(write);
    if (!write.checked)
        return;
    stream_.insert(stream_.end(), clockedOut.begin() + sharc_writeHeaderBytes, clockedOut.end());
    // Must come before armAnswer, so that the answers to this write's messages can already go out
    // in the packet it arms.
    reassemble();
    armAnswer(write.answerBytes);
}

// Takes every complete, checked message from the front of the stream; bytes
// that start none (the zero padding of a packet, say) are passed over.
void SimSharcDsp::reassemble()
{
    size_t at = 0;
    while (stream_.size() - at >= MANDOLIN_HEADER_BYTES) {
        const uint8_t* bytes = stream_.data() + at;
        uint32_t length = uint32_t(bytes[2] << 8 | bytes[3]);
        // On a bad start byte, check or length the search moves on by a single byte, so a real
        // message that begins inside the rejected bytes is still found.
        if (bytes[0] != MANDOLIN_START || sharc_Complement(bytes, 6) != uint16_t(bytes[6] << 8 | bytes[7])
            || length > MANDOLIN_MAX_PAYLOAD_WORDS) {
            ++at;
            continue;
        }
        // A message without payload is the header alone; otherwise it takes three words beyond its
        // payload, so 2 payload words make 20 bytes.
        size_t size = length == 0 ? size_t(MANDOLIN_HEADER_BYTES) : 4 * (length + 3);
        // The rest has not arrived yet. The beginning stays in stream_ and is examined again when
        // the next write has added to it.
        if (stream_.size() - at < size)
            break;
        // One word more than the payload, so the buffer is not empty even for a message of length
        // 0.
        std::vector<uint32_t> payload(length + 1);
        MandolinMsg message;
        uint16_t remaining = uint16_t(size);
        if (MANDOLIN_ParseBuffer(&bytes, &remaining, &message, payload.data()) == 0) {
            ++at;
            continue;
        }
        received_.push_back(Message{message.sequence, message.flags, message.id,
                                    std::vector<uint32_t>(payload.begin(), payload.begin() + length)});
        answer(message);
        // Steps on by the size computed above, not by what the parser did to its own pointer and
        // count.
        at += size;
    }
    stream_.erase(stream_.begin(), stream_.begin() + long(at));
}

// The words of the DSP's answer to one request; none for a plain
// acknowledgement.
std::vector<uint32_t> SimSharcDsp::answerWords(uint8_t id, const std::vector<uint32_t>& words)
{
    // An empty result becomes an acknowledgement in answer(), so unknown ids are acknowledged too.
    switch (id) {
    case MANDOLIN_MSG_SET_APPLICATION_PARAMETER:
        storeParameters(words);
        return {};
    case MANDOLIN_MSG_GET_SOFTWARE_INFO:
        // Word 1 tells the boot loader from the operating program.
        return {node_, bootLoader_.kind(), softwareVersion, sharc_applicationKind, softwareVersion};
    case MANDOLIN_MSG_REBOOT:
        if (!words.empty())
            bootLoader_.reboot(words[0]);
        return {};
    case MANDOLIN_MSG_CUSTOM: {
        std::vector<uint32_t> answer;
        if (bootLoader_.inBootLoader()) {
            // An empty answer alone would be sent as an acknowledgement; the flag tells answer()
            // to send nothing.
            if (!bootLoader_.answerFlash(words, &answer))
                unanswered_ = true;
            return answer;
        }
        // In the operating program, a diagnostic report request gets the two request words back,
        // followed by the set blocks. Other CUSTOM requests are acknowledged.
        if (words.size() >= 2 && words[0] == sharc_customDiagnostic && words[1] == sharc_diagnosticReport
            && !diagnostic_.empty()) {
            answer = {sharc_customDiagnostic, sharc_diagnosticReport};
            answer.insert(answer.end(), diagnostic_.begin(), diagnostic_.end());
        }
        return answer;
    }
    case MANDOLIN_MSG_GET_HARDWARE_INFO:
        return {hardware[0], hardware[1]};

    case MANDOLIN_MSG_GET_SYSTEM_STATUS:
        if (words.empty())
            return {};
        if (words[0] == sharc_statusSnapshotCrc)
            return {words[0], snapshotCrc()};
        return {words[0]};
    default:
        return {};
    }
}

// The CRC-32 of the snapshot block as the governor computes its own: the
// values of the snapshot numbers in order, 0 where none was set.
uint32_t SimSharcDsp::snapshotCrc() const
{
    // Starts from all ones and is inverted at the end. The loop runs to snapshotWords inclusive,
    // so changing that count changes the result even if no parameter was set.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t number = 1; number <= snapshotWords; ++number) {
        auto found = parameters_.find({sharc_snapshotTarget, number});
        crc = zok::Crc32_updateWord(crc, found == parameters_.end() ? 0 : found->second);
    }
    return ~crc;
}

// Offers the request to the sweep first, and handles what the sweep does not claim through
// answerWords. The reply is queued in pending_ and leaves with this or a later answer packet.
void SimSharcDsp::answer(const MandolinMsg& request)
{
    // A reply from the governor is recorded by reassemble() but never answered; otherwise the two
    // ends could go on answering each other.
    if (request.flags & MANDOLIN_FLAG_REPLY)
        return;
    std::vector<uint32_t> received(request.payload, request.payload + request.length);
    std::vector<uint32_t> words;
    SimDspSweep::Outcome sweep = sweep_.answer(request.id, received, &words);
    if (sweep == SimDspSweep::SILENT)
        return;
    if (sweep == SimDspSweep::NOT_MINE && request.id == MANDOLIN_MSG_NESTED) {
        // Only a request for the DSP's own node is its to answer; the answer
        // goes back nested for that node, under the inner id.
        if (received.empty() || (received[0] & sharc_nodeMask) != node_)
            return;
        // Word 0 holds the node in its low 16 bits and the inner id in the next 8: 0x00210003 is
        // id 0x21 for node 3.
        const uint8_t innerId = uint8_t(received[0] >> sharc_innerIdShift);
        const std::vector<uint32_t> inner(received.begin() + 1, received.end());
        // The PC drives the DSP's own sweep through the governor.
        const SimDspSweep::Outcome nested = sweep_.answer(innerId, inner, &words);
        if (nested == SimDspSweep::SILENT)
            return;
        if (nested == SimDspSweep::NOT_MINE)
            words = answerWords(innerId, inner);
        // Word 0 goes back in front unchanged. A nested answer is therefore never empty and goes
        // out as a reply, even where the inner request would just be acknowledged.
        words.insert(words.begin(), received[0]);
    } else if (sweep == SimDspSweep::NOT_MINE) {
        words = answerWords(request.id, received);
    }
    // Cleared as soon as it is seen, so that it silences this one request and not the next.
    if (unanswered_) {
        unanswered_ = false;
        return;
    }
    std::vector<uint32_t> payload(std::max<size_t>(words.size(), 1) + 1);
    MandolinMsg reply{};
    reply.payload = payload.data();
    int made = words.empty() ? MANDOLIN_MakeAck(&reply, &request)
                             : MANDOLIN_MakeReply(&reply, &request, words.data(), uint32_t(words.size()));
    if (made)
        sharc_Append(&pending_, reply);
}

// Pair form: value 0 for word 0's number, then number and value in turn;
// consecutive form: values for numbers up or down from word 0. The DSP keeps
// no parameter list, so a list-form SET changes nothing here.
void SimSharcDsp::storeParameters(const std::vector<uint32_t>& words)
{
    // Two words are the start number and the mode; with nothing after them there is no value to
    // store.
    if (words.size() < 3)
        return;
    // Word 1 holds the mode in its top 4 bits and the target in bits 8 to 15. A mode other than
    // list or pair is taken as the consecutive form.
    uint32_t mode = words[1] >> 28;
    uint32_t target = (words[1] >> 8) & 0xFF;
    if (mode == sharc_listMode)
        return;
    if (mode == sharc_pairMode) {
        // {5, 0x20000300, 7, 9, 1} stores 7 as number 5 and 1 as number 9 of target 3. A last
        // number without a value is ignored by the loop.
        parameters_[{target, words[0]}] = words[2];
        for (size_t at = 3; at + 1 < words.size(); at += 2)
            parameters_[{target, words[at]}] = words[at + 1];
        return;
    }
    bool downwards = (words[1] & sharc_downwards) != 0;
    for (size_t i = 2; i < words.size(); ++i) {
        // {10, 0x00800300, 1, 2} counts down: number 10 of target 3 becomes 1 and number 9 becomes
        // 2.
        uint32_t step = uint32_t(i - 2);
        parameters_[{target, downwards ? words[0] - step : words[0] + step}] = words[i];
    }
}

// The wire of one exchange: the injected bytes, then one answer packet
// with as much as the governor asked for (an empty one when there is
// nothing to say).
void SimSharcDsp::armAnswer(uint32_t answerBytes)
{
    // Replaces whatever the governor left unread of the previous answer. The explicit clear is
    // needed because a moved-from vector has no guaranteed content.
    wire_ = std::move(raw_);
    raw_.clear();
    // pending_ is kept while the DSP is silent and goes out with the first answer armed after
    // that.
    if (silent_)
        return;
    // The requested size includes the 8 header bytes: 100 leaves room for 92 payload bytes, and 8
    // or fewer leave none, which gives an empty packet. The guard keeps the unsigned subtraction
    // from wrapping.
    size_t room = answerBytes > sharc_answerHeaderBytes ? answerBytes - sharc_answerHeaderBytes : 0;
    size_t length = std::min(room, pending_.size());
    const size_t announced = announced_ ? announced_ : length;
    uint8_t header[sharc_answerHeaderBytes] = {'D', 'S', 'P', 0, uint8_t(announced >> 8), uint8_t(announced)};
    // Flipping one bit in each byte makes sure that the bad check differs from the right one.
    uint16_t check = uint16_t(sharc_Complement(header, 6) ^ (badCheck_ ? 0x0101 : 0));
    header[6] = uint8_t(check >> 8);
    header[7] = uint8_t(check);
    wire_.insert(wire_.end(), header, header + sharc_answerHeaderBytes);
    wire_.insert(wire_.end(), pending_.begin(), pending_.begin() + long(length));
    // What did not fit stays queued, so a message may be split over several packets and the ready
    // line stays up until the rest has been taken.
    pending_.erase(pending_.begin(), pending_.begin() + long(length));
}

void SimSharcDsp::send(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    updateReadyLine();
}

void SimSharcDsp::sendRequest(uint8_t id, const std::vector<uint32_t>& words, uint8_t flags)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Runs from 1 to 255 and then back to 1; 0 is never used.
    sequence_ = uint8_t(sequence_ % 255 + 1);
    std::vector<uint8_t> bytes = SimMandolinMessage(sequence_, id, flags, words);
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    updateReadyLine();
}

void SimSharcDsp::sendRaw(const std::vector<uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept apart from pending_, because these bytes get no header and are not limited by the size
    // the governor asks for.
    raw_.insert(raw_.end(), bytes.begin(), bytes.end());
    updateReadyLine();
}

void SimSharcDsp::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    silent_ = silent;
}

void SimSharcDsp::setAnnouncedLength(uint32_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // 0 restores the true length. The header carries the low 16 bits, and the payload itself is
    // not changed by this.
    announced_ = bytes;
}

void SimSharcDsp::setBadCheck(bool bad)
{
    std::lock_guard<std::mutex> lock(mutex_);
    badCheck_ = bad;
}

// Packs one signed byte per meter, four to a word with the lowest number in the low byte, and
// queues the frame end after it. Levels -3.0 for meter 1 and 1.5 for meter 3 give the bytes FA, 7F
// (skip), 03 and 7E (end), so the word 0x7E037FFA. The mutex is left to sendRequest, which takes
// it for each of the two requests.
void SimSharcDsp::sendMeterFrame(const std::map<uint32_t, float>& levels, uint32_t frameEnd)
{
    if (levels.empty())
        return;
    // The header of a consecutive SET: from number 1 upwards, for the meters target.
    std::vector<uint32_t> packed = {1, sharc_metersTarget << 8};
    const uint32_t last = levels.rbegin()->first;
    uint32_t word = 0;
    int filled = 0;
    // Runs one past the last meter to place the end mark. With four meters that mark opens a
    // second word, which is then filled to 0x7E7E7E7E.
    for (uint32_t number = 1; number <= last + 1; ++number) {
        int half = sharc_packedEnd;
        if (number <= last) {
            auto found = levels.find(number);
            half = found == levels.end()
                       ? sharc_packedSkip
                       : std::clamp(int(std::lround(found->second * 2.0f)), sharc_packedLowest, sharc_packedEnd - 1);
        }
        // The cast to a single byte keeps the sign bits of a negative level out of the
        // neighbouring bytes.
        word |= uint32_t(uint8_t(int8_t(half))) << (8 * filled);
        if (++filled == 4 || number == last + 1) {
            // The rest of the last word ends the values too.
            for (; filled < 4; ++filled)
                word |= uint32_t(uint8_t(sharc_packedEnd)) << (8 * filled);
            packed.push_back(word);
            word = 0;
            filled = 0;
        }
    }
    sendRequest(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, packed);
    sendRequest(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, {frameEnd, sharc_metersTarget << 8, 0});
}

void SimSharcDsp::sendWords(uint32_t first, const std::vector<uint32_t>& words)
{
    // With no mode bits set this is the consecutive form, so the words take the numbers first,
    // first + 1 and so on.
    std::vector<uint32_t> set = {first, sharc_metersTarget << 8};
    set.insert(set.end(), words.begin(), words.end());
    sendRequest(MANDOLIN_MSG_SET_APPLICATION_PARAMETER, set);
}

void SimSharcDsp::setDiagnosticBlocks(const std::vector<uint32_t>& words)
{
    std::lock_guard<std::mutex> lock(mutex_);
    diagnostic_ = words;
}

// A copy of everything received since the start; it includes replies and requests that got no
// answer.
std::vector<SimSharcDsp::Message> SimSharcDsp::received() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

// Messages that arrived before the call count too and are not used up, so a second wait for the
// same id returns true at once.
bool SimSharcDsp::waitForMessage(uint8_t id, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return std::any_of(received_.begin(), received_.end(), [id](const Message& m) { return m.id == id; });
    });
}

std::vector<SimSharcDsp::Write> SimSharcDsp::writes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_;
}

bool SimSharcDsp::waitForWrites(size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts every write since the start, those that failed their check included.
    return changed_.wait_for(lock, timeout, [&] { return writes_.size() >= count; });
}

std::vector<uint32_t> SimSharcDsp::reads() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return reads_;
}

uint32_t SimSharcDsp::parameter(uint32_t target, uint32_t number) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = parameters_.find({target, number});
    // A number that was set to 0 reads the same as one that was never set.
    return found == parameters_.end() ? 0 : found->second;
}

// Written in place, one byte at offset 0, so that a reader never finds the
// file empty; made (through a complete file linked into place) when missing.
void SimSharcDsp::updateReadyLine()
{
    // Bytes already moved to wire_ do not count: the line can fall once the answer is armed,
    // before the governor has read it.
    int level = pending_.empty() && raw_.empty() ? 0 : 1;
    if (level == readyLevel_)
        return;
    bool driven = pins_ ? pins_->setInput(readyBank_, readyPin_, level != 0) : SimDriveLine(readyPath_, level != 0);
    // The level is remembered only when the line was really driven; after a failure the next
    // update tries again.
    if (driven)
        readyLevel_ = level;
}

} // namespace sim
