#include "sim/loudspeaker/SimDspSweep.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace sim {

namespace {

// The DSP's own copy of the message ids and sub-ids it answers here.
const uint8_t sweep_msgGetInfo = 9;
const uint8_t sweep_msgFileOpen = 10;
const uint8_t sweep_msgFileClose = 11;
const uint8_t sweep_msgGetFile = 12;
const uint8_t sweep_msgCustom = 112;
const uint32_t sweep_customMicSweep = 7;
const uint32_t sweep_start = 7;
const uint32_t sweep_progress = 8;
const uint32_t sweep_stop = 9;
const uint32_t sweep_calibrateStart = 1;
const uint32_t sweep_calibrateProgress = 2;
const uint32_t sweep_calibrateStop = 3;
const uint32_t sweep_infoFile = 2;
const uint32_t sweep_infoReady = 1;
const uint32_t sweep_running = 2;
const uint32_t sweep_heldPercent = 50;
const char sweep_fileName[] = "MicSweep.dat";
const char sweep_recordingName[] = "MicInput.dat";
const std::vector<uint32_t> sweep_noFile;
// A measured response: 123 points from 20 Hz in steps of 10 Hz at -20 dB.
const uint32_t sweep_points = 123;
const float sweep_firstHz = 20.0f;
const float sweep_stepHz = 10.0f;
const float sweep_levelDb = -20.0f;

uint32_t sweep_FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    return word;
}

// The record of the start's channel, level and burst length.
std::vector<uint32_t> sweep_Measured(const std::vector<uint32_t>& start)
{
    auto word = [&](size_t i) { return i < start.size() ? start[i] : 0u; };
    std::vector<uint32_t> record = {word(2), sweep_points, word(4), word(3)};
    for (uint32_t j = 0; j < sweep_points; ++j) {
        record.push_back(sweep_FloatWord(sweep_firstHz + sweep_stepHz * float(j)));
        record.push_back(sweep_FloatWord(sweep_levelDb));
        record.push_back(sweep_FloatWord(0.0f));
    }
    return record;
}

// A name packed high byte first after the mode word, up to its zero byte.
std::string sweep_Name(const std::vector<uint32_t>& words)
{
    std::string name;
    for (size_t i = 1; i < words.size(); ++i) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            char c = char(words[i] >> shift);
            if (c == '\0')
                return name;
            name += c;
        }
    }
    return name;
}

} // namespace

SimDspSweep::Outcome SimDspSweep::answer(uint8_t id, const std::vector<uint32_t>& words,
                                         std::vector<uint32_t>* reply)
{
    std::lock_guard<std::mutex> lock(mutex_);
    switch (id) {
    case sweep_msgCustom:
        return custom(words, reply);
    case sweep_msgFileOpen:
        open_ = !fileOpenFails_ && openFile(sweep_Name(words));
        *reply = {open_ ? 1u : 0u, open_ ? FILE_ID : 0u};
        return ANSWER;
    case sweep_msgGetInfo:
        if (words.size() < 2 || words[0] != sweep_infoFile)
            return NOT_MINE;
        if (words[1] != FILE_ID || !open_) {
            *reply = {sweep_infoFile, words[1], 0, 0};
            return ANSWER;
        }
        // The length, ready, and no CRC.
        *reply = {sweep_infoFile, FILE_ID, fromFolder_ ? folderBytes_ : uint32_t(4 * file().size()), sweep_infoReady,
                  0};
        return ANSWER;
    case sweep_msgGetFile: {
        if (words.size() < 4 || words[0] != FILE_ID || !open_)
            return NOT_MINE;
        const std::vector<uint32_t>& data = fromFolder_ ? folderFile_ : file();
        uint32_t length = fromFolder_ ? folderBytes_ : uint32_t(4 * data.size());
        uint32_t offset = std::min(words[2], length) & ~3u;
        uint32_t count = std::min(words[3], length - offset);
        *reply = {FILE_ID, length, offset, count};
        reply->insert(reply->end(), data.begin() + offset / 4, data.begin() + (offset + count + 3) / 4);
        return ANSWER;
    }
    case sweep_msgFileClose:
        if (words.empty() || words[0] != FILE_ID)
            return NOT_MINE;
        open_ = false;
        *reply = {1};
        return ANSWER;
    default:
        return NOT_MINE;
    }
}

SimDspSweep::Outcome SimDspSweep::custom(const std::vector<uint32_t>& words, std::vector<uint32_t>* reply)
{
    if (words.size() < 2 || words[0] != sweep_customMicSweep)
        return NOT_MINE;
    const uint32_t command = words[1];
    switch (command) {
    case sweep_start:
    case sweep_calibrateStart:
        ++starts_;
        noteStart(words);
        held_ = holdEachStart_;
        if (measuring_)
            measured_ = sweep_Measured(words);
        if (startSilent_)
            return SILENT;
        *reply = {sweep_customMicSweep, command, uint32_t(startAnswer_)};
        return ANSWER;
    case sweep_progress:
    case sweep_calibrateProgress:
        if (progressSilent_)
            return SILENT;
        if (held_) {
            *reply = {sweep_customMicSweep, command, sweep_running, sweep_heldPercent};
            return ANSWER;
        }
        *reply = {sweep_customMicSweep, command, progressCode_, progressPercent_};
        return ANSWER;
    case sweep_stop:
    case sweep_calibrateStop:
        *reply = {sweep_customMicSweep, command};
        return ANSWER;
    default:
        return NOT_MINE;
    }
}

const std::vector<uint32_t>& SimDspSweep::file() const
{
    if (records_.empty() && measuring_)
        return measured_;
    if (records_.empty() || starts_ == 0)
        return sweep_noFile;
    return records_[std::min<size_t>(starts_, records_.size()) - 1];
}

bool SimDspSweep::openFile(const std::string& name)
{
    fromFolder_ = false;
    if (!folder_.empty() && (name == sweep_fileName || name == sweep_recordingName)) {
        std::ifstream stream(folder_ + "/" + name, std::ios::binary);
        if (stream) {
            const std::vector<char> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            folderBytes_ = uint32_t(bytes.size());
            folderFile_.assign((bytes.size() + 3) / 4, 0);
            for (size_t i = 0; i < bytes.size(); ++i)
                folderFile_[i / 4] |= uint32_t(uint8_t(bytes[i])) << (24 - 8 * (i % 4));
            fromFolder_ = true;
            return true;
        }
    }
    return name == sweep_fileName;
}

void SimDspSweep::noteStart(const std::vector<uint32_t>& words) const
{
    if (folder_.empty())
        return;
    std::ofstream starts(folder_ + "/starts.txt", std::ios::app);
    for (size_t i = 0; i < words.size(); ++i)
        starts << (i ? " " : "") << words[i];
    starts << "\n";
}

void SimDspSweep::setFileFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(mutex_);
    folder_ = folder;
}

void SimDspSweep::setRecords(const std::vector<std::vector<uint32_t>>& records)
{
    std::lock_guard<std::mutex> lock(mutex_);
    records_ = records;
}

void SimDspSweep::setStartAnswer(int32_t answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    startAnswer_ = answer;
}

void SimDspSweep::setStartSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    startSilent_ = silent;
}

void SimDspSweep::setProgress(uint32_t code, uint32_t percent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    progressCode_ = code;
    progressPercent_ = percent;
}

void SimDspSweep::setProgressSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(mutex_);
    progressSilent_ = silent;
}

void SimDspSweep::setHoldEachStart(bool hold)
{
    std::lock_guard<std::mutex> lock(mutex_);
    holdEachStart_ = hold;
}

void SimDspSweep::release()
{
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
}

void SimDspSweep::setFileOpenFails(bool fails)
{
    std::lock_guard<std::mutex> lock(mutex_);
    fileOpenFails_ = fails;
}

void SimDspSweep::setMeasuring(bool measuring)
{
    std::lock_guard<std::mutex> lock(mutex_);
    measuring_ = measuring;
}

uint32_t SimDspSweep::starts() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return starts_;
}

} // namespace sim
