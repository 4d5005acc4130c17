#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "measurement/MicSweep.h"
#include "measurement/tests/MicSweepScriptLink.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <thread>

namespace zok {
namespace {

using producttest::SentFrame;

class DrupSpecificsSweep : public CMicSweepDrup
{
public:
    DrupSpecificsSweep(MicSweepLink* link, QString log) : CMicSweepDrup(link), log(std::move(log)) {}

protected:
    void pause(int) override {}
    QString logPath() const override { return log; }

private:
    QString log;
};

// The Drup specifics' own reply handling under the sweep: the DSP's answers
// come back nested, the file's bytes in wire order.
class MicSweepDrupSpecifics : public producttest::ProductFixture<DanteDeviceSpecificsDrup>
{
protected:
    void TearDown() override
    {
        sweepWorker.cancel();
        if (thread.joinable())
            thread.join();
        ProductFixture::TearDown();
    }

    // Answers every frame the sweep sends as a loudspeaker that measured the
    // curve three times and has no reference file; the sweep's answer.
    bool run(const MicSweepCurve& measured)
    {
        const QByteArray file = measured.toBytes();
        parameters.params.resize(1);
        parameters.params[0].channel = 1;
        parameters.worker = &sweepWorker;
        thread = std::thread([this] {
            result = sweep->doSweep(&parameters);
            done = true;
        });
        std::size_t handled = 0;
        while (!done) {
            zok::testing::runEventLoopUntil([&] { return done.load() || sent().size() > handled; }, 5000);
            const std::vector<SentFrame> frames = sent();
            for (; handled < frames.size(); ++handled) {
                const SentFrame& frame = frames[handled];
                if (frame.id != MANDOLIN_ID_NESTED) {
                    plain.push_back(frame);
                    // No reference file on the governor.
                    if (frame.id == MANDOLIN_ID_FILE_OPEN)
                        receive(MANDOLIN_ID_FILE_OPEN, frame.sequence, {0, 2});
                    continue;
                }
                const uint32_t inner = frame.payload.at(0) >> 16;
                const std::vector<uint32_t> words(frame.payload.begin() + 1, frame.payload.end());
                nested.push_back(words);
                std::vector<uint32_t> reply = {3u | inner << 16};
                if (inner == MANDOLIN_ID_CUSTOM) {
                    reply.insert(reply.end(), {7, words.at(1), 1});
                } else if (inner == MANDOLIN_ID_FILE_OPEN) {
                    reply.insert(reply.end(), {1, 0x51});
                } else if (inner == MANDOLIN_ID_GET_INFO) {
                    reply.insert(reply.end(), {MANDOLIN_INFO_FILE, 0x51, uint32_t(file.size()), 1, 0x1234});
                } else if (inner == MANDOLIN_ID_GET_FILE) {
                    const uint32_t offset = words.at(2);
                    const uint32_t count = words.at(3);
                    reply.insert(reply.end(), {0x51, uint32_t(file.size()), offset, count});
                    for (uint32_t i = 0; i < count; i += 4) {
                        uint32_t word = 0;
                        for (uint32_t b = 0; b < 4; ++b)
                            word = word << 8 | quint8(file.at(int(offset + i + b)));
                        reply.push_back(word);
                    }
                } else {
                    reply.push_back(1);
                }
                receive(MANDOLIN_ID_NESTED, frame.sequence, reply);
            }
        }
        thread.join();
        return result;
    }

    QTemporaryDir folder;
    sweeptest::DrupTestWorker sweepWorker;
    CMeasurementParams parameters;
    // Made once the fixture has its specifics.
    std::unique_ptr<DrupSpecificsSweep> sweep;
    std::thread thread;
    std::atomic<bool> done{false};
    bool result = false;
    std::vector<std::vector<uint32_t>> nested;
    std::vector<SentFrame> plain;
};

TEST_F(MicSweepDrupSpecifics, ThePassFilesReadThroughTheSpecificsGiveTheVerdict)
{
    ASSERT_GE(specifics->driverCount(7), 1);
    sweep = std::make_unique<DrupSpecificsSweep>(specifics, folder.filePath(QStringLiteral("meas.txt")));
    EXPECT_TRUE(run(sweep->builtinReference(1)));
    ASSERT_GE(nested.size(), 2u);
    EXPECT_EQ(nested.front(), (std::vector<uint32_t>{7, 7, 1, 0, 700, 0}));
    EXPECT_EQ(nested.back(), (std::vector<uint32_t>{7, 9}));
    ASSERT_EQ(plain.size(), 1u) << "only the reference's FILE_OPEN goes to the governor itself";
    EXPECT_EQ(plain.front().id, MANDOLIN_ID_FILE_OPEN);
    EXPECT_EQ(sweepWorker.reports.back(), QStringLiteral("1,1,100,1"));
}

} // namespace
} // namespace zok
