#include "governor/ParamStore.h"
#include "governor/tests/SimulatedGovernor.h"
#include "mandolin/CMWrap.h"
#include "mandolin/MandolinIds.h"
#include "sim/loudspeaker/SimFrames.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;
typedef std::vector<uint32_t> Words;

const std::string currentFolder = "/home/user/LoskGovernorApp/Current/";
const uint32_t snapshotGroup = 0x20000000u | 3u << 8;

// A current-state or snapshot file as the governor leaves it on disk.
struct StateFile {
    uint32_t version = 0, generation = 0, count = 0, crc = 0;
    Words words;

    bool whole(uint32_t expectedCount) const
    {
        return version == 4 && count == expectedCount && words.size() == count
               && crc == uint32_t(crc32(0, reinterpret_cast<const Bytef*>(words.data()), uInt(4 * words.size())));
    }
};

StateFile readState(const TempRoot& root, const std::string& devicePath)
{
    std::string bytes = root.read(devicePath);
    StateFile file;
    if (bytes.size() < 16)
        return file;
    uint32_t header[4];
    std::memcpy(header, bytes.data(), sizeof header);
    file.version = header[0];
    file.generation = header[1];
    file.count = header[2];
    file.crc = header[3];
    file.words.resize((bytes.size() - 16) / 4);
    std::memcpy(file.words.data(), bytes.data() + 16, 4 * file.words.size());
    return file;
}

std::string statePath(int index)
{
    return currentFolder + "CurrentState" + std::to_string(index) + ".dat";
}

// SNAPSHOT parameters set one per message, as a client sends them.
Bytes setFrames(uint8_t* sequence, const std::vector<std::pair<uint32_t, uint32_t>>& values)
{
    Bytes frames;
    for (const auto& value : values) {
        Bytes message = sim::SimMandolinMessage(*sequence, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 0,
                                                {value.first, snapshotGroup, value.second});
        *sequence = uint8_t(*sequence % 255 + 1);
        Bytes frame = sim::SimCMWrapFrame(CMWRAP_FLAG_REQUEST, client, message);
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    return frames;
}

class GovernorStateFilesProcessTest : public SimulatedGovernorTest {
protected:
    // The file that a start would choose: whole, and the newer by the signed
    // difference of the generations; -1 when neither is whole.
    int chosenFile() const
    {
        StateFile file0 = readState(root_, statePath(0));
        StateFile file1 = readState(root_, statePath(1));
        bool good0 = file0.whole(3083);
        bool good1 = file1.whole(3083);
        if (good0 && good1)
            return int32_t(file0.generation - file1.generation) > 0 ? 0 : 1;
        return good0 ? 0 : good1 ? 1 : -1;
    }
};

TEST_F(GovernorStateFilesProcessTest, AFreshRootGetsBothStateFilesAndTheFactorySnapshot)
{
    startGovernor();
    EXPECT_TRUE(governor_->waitFor("PRM_CurrentStateRead: CurrentRead Neither file 0 or 1 is good"));
    StateFile file0 = readState(root_, statePath(0));
    StateFile file1 = readState(root_, statePath(1));
    ASSERT_TRUE(file0.whole(3083));
    ASSERT_TRUE(file1.whole(3083));
    EXPECT_EQ(file0.generation, 2u);
    EXPECT_EQ(file1.generation, 1u);
    EXPECT_EQ(file0.words, file1.words);
    StateFile snapshot = readState(root_, "/home/user/LoskGovernorApp/Snapshot/Snapshot0.dat");
    ASSERT_TRUE(snapshot.whole(3049));
    EXPECT_EQ(snapshot.generation, 0u);
    EXPECT_EQ(Words(file0.words.begin() + 17, file0.words.begin() + 3066), snapshot.words);
    EXPECT_EQ(prm_WordToFloat(snapshot.words[4 - 1]), -100.0f);
    EXPECT_EQ(prm_WordToFloat(snapshot.words[3049 - 1]), 2.0f);

    governor_->kill(SIGKILL);
    startGovernor();
    EXPECT_TRUE(governor_->waitFor("Both Current State files are good"));
    EXPECT_TRUE(governor_->waitFor("Using Current State file 0\r"));
}

TEST_F(GovernorStateFilesProcessTest, ASetValueReachesTheDiskSoonAfter)
{
    startGovernor();
    uint8_t sequence = 1;
    auto sent = std::chrono::steady_clock::now();
    loudspeaker_.module().send(setFrames(&sequence, {{9, prm_FloatToWord(2500.0f)}}));
    Bytes ack = sim::SimCMWrapFrame(CMWRAP_FLAG_REPLY, client,
                                    sim::SimMandolinMessage(1, MANDOLIN_MSG_SET_APPLICATION_PARAMETER, 1));
    ASSERT_TRUE(loudspeaker_.module().waitForBytes(ack, 0, 5000)) << governor_->printed();
    // The writer's idle pass comes within a second; the rest of the bound is
    // room for the flushes to disk on a busy machine. The pass's exact timing
    // is the writer's unit test.
    StateFile file;
    while (std::chrono::steady_clock::now() - sent < std::chrono::milliseconds(4000)) {
        file = readState(root_, statePath(1));
        if (file.generation == 3)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(file.generation, 3u) << governor_->printed();
    EXPECT_TRUE(file.whole(3083));
    EXPECT_EQ(prm_WordToFloat(file.words[16 + 9]), 2500.0f);
}

// The temporary file of the next write made a pipe that holds less than a
// state file: the governor's writer stops inside its write once the pipe is
// full, so a kill then lands after part of the new state was written and
// before it could replace the old file. Returns the pipe's reading end.
int holdTheNextWrite(const std::string& temporary, int* capacity)
{
    // A cut temporary of an earlier kill may still lie there.
    unlink(temporary.c_str());
    if (mkfifo(temporary.c_str(), 0644) != 0)
        return -1;
    int pipe = open(temporary.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pipe >= 0)
        *capacity = fcntl(pipe, F_SETPIPE_SZ, 4096);
    return pipe;
}

// What the writer had put into the pipe becomes the cut temporary file that
// a kill inside a write leaves on disk.
std::string leaveTheCutTemporary(int pipe, const std::string& temporary, int capacity)
{
    std::string written(size_t(capacity), '\0');
    ssize_t count = read(pipe, &written[0], written.size());
    written.resize(count > 0 ? size_t(count) : 0);
    close(pipe);
    unlink(temporary.c_str());
    std::ofstream(temporary, std::ios::binary) << written;
    return written;
}

// Killed at random moments around its writes, and in every fourth round
// inside one, the governor must always find one whole state file when it
// starts again, and every parameter in it must hold a value that it really
// had. The seed makes a failure replayable.
TEST_F(GovernorStateFilesProcessTest, KilledAroundItsWritesItAlwaysRestartsFromAWholeFile)
{
    const unsigned seed = 20240305;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killDelayMs(0, 1500);
    const int rounds = 20;
    const uint32_t firstParameter = 100;
    const int parametersPerRound = 10;

    // What each parameter holds on disk as far as the test has seen it.
    std::vector<float> onDisk(parametersPerRound, 0.0f);
    uint8_t sequence = 1;
    int roundsThatChangedTheFile = 0;
    startGovernor();
    for (int round = 1; round <= rounds; ++round) {
        const bool insideTheWrite = round % 4 == 0;
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round)
                     + (insideTheWrite ? " inside the write" : ""));
        const int used = chosenFile();
        const std::string temporary = root_.at(statePath(used ^ 1) + ".new");
        int capacity = 0;
        int pipe = -1;
        if (insideTheWrite) {
            pipe = holdTheNextWrite(temporary, &capacity);
            ASSERT_GE(pipe, 0);
            ASSERT_GT(capacity, 0);
        }
        std::vector<std::pair<uint32_t, uint32_t>> values;
        for (int i = 0; i < parametersPerRound; ++i)
            values.push_back({firstParameter + i, prm_FloatToWord(float(round * 100 + i))});
        loudspeaker_.module().send(setFrames(&sequence, values));
        const int delayMs = killDelayMs(random);
        if (insideTheWrite) {
            int held = 0;
            for (int wait = 0; wait < 500 && held < capacity; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                ioctl(pipe, FIONREAD, &held);
            }
            ASSERT_EQ(held, capacity) << "the writer never filled its temporary file";
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        }
        governor_->kill(SIGKILL);
        if (insideTheWrite) {
            std::string cut = leaveTheCutTemporary(pipe, temporary, capacity);
            uint32_t header[4] = {};
            ASSERT_GE(cut.size(), sizeof header);
            std::memcpy(header, cut.data(), sizeof header);
            EXPECT_EQ(header[0], 4u);
            EXPECT_EQ(header[2], 3083u);
        }

        int chosen = chosenFile();
        ASSERT_GE(chosen, 0) << "no whole current-state file";
        if (insideTheWrite) {
            EXPECT_EQ(chosen, used);
        }
        StateFile file = readState(root_, statePath(chosen));
        bool changed = false;
        for (int i = 0; i < parametersPerRound; ++i) {
            float stored = prm_WordToFloat(file.words[16 + firstParameter + i]);
            float written = float(round * 100 + i);
            EXPECT_TRUE(stored == onDisk[i] || stored == written)
                << "parameter " << firstParameter + i << " holds " << stored;
            changed = changed || stored != onDisk[i];
            onDisk[i] = stored;
        }
        EXPECT_FALSE(insideTheWrite && changed);
        roundsThatChangedTheFile += changed ? 1 : 0;

        startGovernor();
        EXPECT_EQ(governor_->printed().find("Neither file 0 or 1 is good"), std::string::npos) << governor_->printed();
        EXPECT_NE(governor_->printed().find("Using Current State file " + std::to_string(chosen) + "\r"),
                  std::string::npos)
            << governor_->printed();
    }
    EXPECT_GT(roundsThatChangedTheFile, 0);
}

} // namespace
