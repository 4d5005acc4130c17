#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// A DSP's microphone sweep: the CUSTOM sweep requests (start [7, 7, channel,
// level, burst] and the reference build's two words more, progress [7, 8], stop [7, 9]; a calibration's
// short start, status and stop [7, 1, ...], [7, 2], [7, 3] alike) and the reading of its
// result file "MicSweep.dat" or of its recording "MicInput.dat" (FILE_OPEN, GET_INFO, GET_FILE, FILE_CLOSE).
// The file of each pass is the record the test set for it: the n-th start
// makes record n the file (the last one again when there are fewer). A
// file of that name in the file folder, read at each open, goes before the
// records, its bytes carried in their order.
class SimDspSweep {
public:
    enum Outcome { NOT_MINE, ANSWER, SILENT };

    // The answer's words to a request, or whether it is not a sweep request
    // or one left unanswered.
    Outcome answer(uint8_t id, const std::vector<uint32_t>& words, std::vector<uint32_t>* reply);

    // The file's 32-bit words for each pass.
    void setRecords(const std::vector<std::vector<uint32_t>>& records);
    // Word 2 of the start answer: positive started, 0 busy, negative refused.
    void setStartAnswer(int32_t answer);
    void setStartSilent(bool silent);
    // The progress answer's code and percent; silent leaves it unanswered.
    void setProgress(uint32_t code, uint32_t percent);
    void setProgressSilent(bool silent);
    // Each start holds its pass: progress answers "running" until released.
    void setHoldEachStart(bool hold);
    void release();
    // The file open answers that the file is not there.
    void setFileOpenFails(bool fails);
    // Without records set, each start measures a flat response of the
    // channel it names, at its level and burst length.
    void setMeasuring(bool measuring);
    // Where the DSP's files lie; none when empty. Each start taken is
    // appended there to "starts.txt", its words in decimal on a line.
    void setFileFolder(const std::string& folder);

    uint32_t starts() const;

    static const uint32_t FILE_ID = 0x51;

private:
    Outcome custom(const std::vector<uint32_t>& words, std::vector<uint32_t>* reply);
    const std::vector<uint32_t>& file() const;
    // Opens the named file of the folder, or the pass record.
    bool openFile(const std::string& name);
    void noteStart(const std::vector<uint32_t>& words) const;

    mutable std::mutex mutex_;
    std::vector<std::vector<uint32_t>> records_;
    int32_t startAnswer_ = 1;
    bool startSilent_ = false;
    uint32_t progressCode_ = 1;
    uint32_t progressPercent_ = 100;
    bool progressSilent_ = false;
    bool holdEachStart_ = false;
    bool held_ = false;
    bool fileOpenFails_ = false;
    bool measuring_ = false;
    std::vector<uint32_t> measured_;
    uint32_t starts_ = 0;
    bool open_ = false;
    std::string folder_;
    // The open file of the folder, in words of its bytes in order.
    bool fromFolder_ = false;
    std::vector<uint32_t> folderFile_;
    uint32_t folderBytes_ = 0;
};

} // namespace sim
