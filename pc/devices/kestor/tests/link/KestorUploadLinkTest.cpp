/*
 * Runs parameter uploads over a loopback link to a simulated loudspeaker and compares what it
 * heard with the answer the caller got. An upload given a worker waits for replies, so it runs on
 * a second thread while the test thread keeps the event loop that serves the link going. A mark
 * taken from sim->size() before an action limits the reading to messages printed after it, which
 * are rebuilt as chunks of one group and its ids. Each test ends an upload with the count of
 * running transfers back at 0, since the device's state reads busy while an upload runs.
 */
#include "devices/kestor/tests/link/KestorLinkFixture.h"
#include "network/services/NetworkLogWindow.h"
#include "service/services/DanteThreadItem.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;
using Map = ZOKDeviceParameterInterface::TargetParameterMap;

// The groups of the test definition's kept sections.
enum Groups { LinkDeviceGroup = 3, LinkUserGroup = 4, LinkXOverGroup = 5, LinkAirlossGroup = 6 };

// Ids count from 1 in each segment: the three FIR enables come first in
// theirs, so that their ids are below the others'.
QString uploadSegments()
{
    const QString fir = param("hf_fir_enable", "bool", "false", "false", "true")
                        + param("mf_fir_enable", "bool", "false", "false", "true")
                        + param("lf_fir_enable", "bool", "false", "false", "true")
                        + param("hf_taps", "unsigned", "0", "0", "9") + param("mf_taps", "unsigned", "0", "0", "9")
                        + param("lf_taps", "unsigned", "0", "0", "9");
    QString segments;
    for (const char* name : {"Profile", "Throw", "Voicing", "Noisegate"})
        segments += QStringLiteral("<Segment name='%1'>").arg(QLatin1String(name))
                    + param("level", "unsigned", "0", "0", "9") + "</Segment>";
    return segments + "<Segment name='Fir'>" + fir + "</Segment>";
}

// One SET_APPLICATION_PARAMETER as the loudspeaker heard it.
struct Chunk
{
    // Taken from bits 8 to 15 of the message's second word.
    int group = 0;
    // In the order sent, which the FIR test relies on.
    std::vector<uint32_t> ids;
};

class KestorUploadLink : public KestorLinks
{
protected:
    QString extraSegments() const override { return uploadSegments(); }

    void SetUp() override
    {
        // The order matters: the simulator has to run before a device can settle on it, and kestor
        // is taken from that settled device.
        KestorLinks::SetUp();
        sim = &startSim(QStringLiteral("127.0.0.2"));
        device = settledDevice(*sim);
        kestor = kestorOf(device);
        window.takeLines();
    }

    // Runs the operation on a worker thread while this thread serves the links.
    int onWorker(const std::function<int(DanteThreadItem*)>& operation, DanteThreadItem* item = nullptr)
    {
        DanteThreadItem own;
        DanteThreadItem* used = item ? item : &own;
        std::atomic<bool> finished{false};
        int result = -100;
        std::thread thread([&] {
            // Written before the flag is set and read only after the join, so a plain int is
            // enough.
            result = operation(used);
            finished = true;
        });
        const bool ended = testing::runEventLoopUntil([&] { return finished.load(); }, 60000);
        if (!ended)
            used->cancel();
        thread.join();
        // Checked after the join, because leaving with the thread still joinable would end the
        // whole program.
        EXPECT_TRUE(ended);
        return result;
    }

    std::vector<Chunk> chunksFrom(int line) const
    {
        std::vector<Chunk> chunks;
        // The first id is word 0 and the group is in word 1; further ids stand at words 3, 5, 7
        // and so on, each followed by one more word. A payload of 7 words thus gives three ids,
        // from words 0, 3 and 5, and one of 3 words gives a single id. A lone last word is not
        // taken as an id.
        for (const SimKestorProcess::Heard& message : sim->heard(line)) {
            if (message.id != SetParameterId || message.payload.size() < 3)
                continue;
            Chunk chunk;
            chunk.group = int((message.payload[1] >> 8) & 0xFF);
            chunk.ids.push_back(message.payload[0]);
            for (size_t i = 3; i + 1 < message.payload.size(); i += 2)
                chunk.ids.push_back(message.payload[i]);
            chunks.push_back(chunk);
        }
        return chunks;
    }

    std::vector<size_t> sizesFrom(int line) const
    {
        std::vector<size_t> sizes;
        for (const Chunk& chunk : chunksFrom(line))
            sizes.push_back(chunk.ids.size());
        return sizes;
    }

    // Ids run from firstId to firstId + count - 1, so groupOf(g, 1, 5) holds id 5 alone. A count
    // of 0 gives a map without even the group's key.
    static Map groupOf(int group, int count, int firstId = 1)
    {
        Map map;
        for (int id = firstId; id < firstId + count; ++id)
            map[group][id] = Param(uint32_t(id), 0u, 0u, 0u);
        return map;
    }

    int runningTransfers() const
    {
        // The count is shared with the worker thread, hence the lock.
        QMutexLocker lock(&kestor->privateState()->transferMutex);
        return kestor->privateState()->runningTransfers;
    }

    QStringList logTexts()
    {
        QStringList texts;
        for (const NetworkLogWindow::Line& line : window.takeLines())
            texts << line.text;
        return texts;
    }

    SimKestorProcess* sim = nullptr;
    DanteDevice* device = nullptr;
    Kestor* kestor = nullptr;
    NetworkLogWindow window;
};

TEST_F(KestorUploadLink, ChunksAreEvenAndTheFirEnablesOfAGroupGoLast)
{
    // 150 ids still fit one chunk. One more is split as 76 and 75, not 150 and 1, and an empty map
    // sends nothing yet answers 0.
    const struct
    {
        int count;
        std::vector<size_t> sizes;
    } cases[] = {{150, {150}}, {151, {76, 75}}, {300, {150, 150}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const int from = sim->size();
        EXPECT_EQ(onWorker([&](DanteThreadItem* worker) {
                      return kestor->uploadParameters(groupOf(LinkUserGroup, c.count), false, worker);
                  }),
                  0);
        EXPECT_EQ(sizesFrom(from), c.sizes);
        EXPECT_EQ(runningTransfers(), 0);
    }

    const int fir = kestor->groupOfKind(Kestor::FirSection);
    const int from = sim->size();
    EXPECT_EQ(onWorker([&](DanteThreadItem* worker) { return kestor->uploadParameters(groupOf(fir, 6), false, worker); }),
              0);
    const std::vector<Chunk> chunks = chunksFrom(from);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].group, fir);
    // Ids 1 to 3 are the enables and 4 to 6 the taps: the enables move behind the taps, and each
    // half keeps its ascending order.
    EXPECT_EQ(chunks[0].ids, (std::vector<uint32_t>{4, 5, 6, 1, 2, 3}));
}

// Without a worker nothing is awaited: each chunk goes once, and the
// read-back that cannot wait answers 2.
TEST_F(KestorUploadLink, WithoutAWorkerEveryChunkGoesOnce)
{
    ASSERT_TRUE(sim->command(QStringLiteral("set silent")));
    const int from = sim->size();
    // Called on the test thread itself, so the chunks are waited for only after the answer is in.
    EXPECT_EQ(kestor->uploadParameters(groupOf(LinkUserGroup, 151), false, nullptr), 2);
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return sizesFrom(from).size() == 2; }, 5000));
    // The wait above ends as soon as two chunks are heard; this extra time lets an unwanted repeat
    // show up before the sizes are compared.
    testing::runEventLoopFor(300);
    EXPECT_EQ(sizesFrom(from), (std::vector<size_t>{76, 75}));
    EXPECT_EQ(runningTransfers(), 0);
}

TEST_F(KestorUploadLink, ARefusedChunkIsTriedThreeTimesAndAnswersWithItsCode)
{
    ASSERT_TRUE(sim->command(QStringLiteral("set refuse 5")));
    const int from = sim->size();
    // The device's code 5 appears in the log line, while the call itself answers 1. The second
    // chunk, of 75 ids, must never be heard.
    EXPECT_EQ(onWorker([&](DanteThreadItem* worker) {
                  return kestor->uploadParameters(groupOf(LinkUserGroup, 151), false, worker);
              }),
              1);
    // The first chunk three times; the upload stops there.
    EXPECT_EQ(sizesFrom(from), (std::vector<size_t>{76, 76, 76}));
    EXPECT_TRUE(logTexts().contains(QStringLiteral("ORVO-1 : Error uploading parameters: 5")));
    EXPECT_EQ(runningTransfers(), 0);

    // A worker cancelled before the upload starts gives 11 and sends nothing; the 200 ms leave
    // time for a stray message to arrive.
    DanteThreadItem cancelled;
    cancelled.cancel();
    const int before = sim->size();
    EXPECT_EQ(onWorker([&](DanteThreadItem* worker) {
                  return kestor->uploadParameters(groupOf(LinkUserGroup, 3), false, worker);
              },
                       &cancelled),
              11);
    testing::runEventLoopFor(200);
    EXPECT_TRUE(sizesFrom(before).empty());
    EXPECT_EQ(runningTransfers(), 0);
    // 2 is the busy state, so neither the refused nor the cancelled upload may leave the device
    // busy.
    EXPECT_NE(kestor->syncState({}), 2);
}

// The silent device holds the upload for its three waits: meanwhile the
// state is busy and no differences are told.
TEST_F(KestorUploadLink, ASilentDeviceAnswers2AndTheStateIsBusyMeanwhile)
{
    ASSERT_TRUE(sim->command(QStringLiteral("set silent")));
    std::atomic<bool> finished{false};
    int result = -1;
    DanteThreadItem worker;
    // Started by hand instead of through onWorker, which would return only after the upload and
    // leave no moment to look at the state in between.
    std::thread thread([&] {
        result = kestor->uploadParameters(groupOf(LinkUserGroup, 2), false, &worker);
        finished = true;
    });
    // Long enough for the upload to be under way, and short enough to fall within its waits for a
    // reply.
    testing::runEventLoopFor(500);
    EXPECT_EQ(kestor->syncState({}), 2);
    EXPECT_EQ(kestor->syncDifferences(), 0);
    // An expectation and not an assertion, so that the join below is reached even when the wait
    // runs out.
    EXPECT_TRUE(testing::runEventLoopUntil([&] { return finished.load(); }, 30000));
    thread.join();
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(logTexts().contains(QStringLiteral("ORVO-1 : Error uploading parameters: no response")));
    EXPECT_EQ(runningTransfers(), 0);
    EXPECT_NE(kestor->syncState({}), 2);
}

// A push takes only the kept groups; the loudspeaker that keeps nothing is
// still not in sync after the verifying push.
TEST_F(KestorUploadLink, APushSendsTheKeptGroupsOnlyAndAVerifiedUploadThatStaysApartAnswers10)
{
    {
        // One value goes into each of seven further groups, so that there is something a push
        // could wrongly send. The lock ends with this block, before the worker starts.
        QMutexLocker lock(&kestor->parameterMutex);
        for (int kind : {Kestor::MetersSection, Kestor::StatusSection, Kestor::ProfileSection, Kestor::ThrowSection,
                         Kestor::VoicingSection, Kestor::FirSection, Kestor::NoisegateSection})
            kestor->targetValues[kestor->groupOfKind(kind)][1] = Param(uint32_t(1), 0u, 0u, 0u);
    }
    int from = sim->size();
    onWorker([&](DanteThreadItem* worker) {
        kestor->syncAllParameters(worker, true);
        return 0;
    });
    EXPECT_TRUE(logTexts().contains(QStringLiteral("ORVO-1 : syncAllParameters... push")));
    QSet<int> groups;
    for (const Chunk& chunk : chunksFrom(from))
        groups.insert(chunk.group);
    // None of the seven groups filled above may appear here.
    EXPECT_EQ(groups, (QSet<int>{LinkDeviceGroup, LinkUserGroup, LinkXOverGroup, LinkAirlossGroup}));

    // From here on the loudspeaker still hears the writes but does not keep them, so reading back
    // cannot match the target set below.
    ASSERT_TRUE(sim->command(QStringLiteral("writes ignore")));
    {
        QMutexLocker lock(&kestor->parameterMutex);
        kestor->targetValues[LinkUserGroup][5] = Param(uint32_t(7), 5u, 0u, 10u);
    }
    // A new mark, so that the chunks of the first push are not counted again.
    from = sim->size();
    EXPECT_EQ(onWorker([&](DanteThreadItem* worker) {
                  return kestor->uploadParameters(groupOf(LinkUserGroup, 1, 5), true, worker);
              }),
              10);
    // The chunk, then the push of every kept group.
    EXPECT_GT(chunksFrom(from).size(), 1u);
    EXPECT_FALSE(kestor->parametersInSync());
    EXPECT_EQ(runningTransfers(), 0);
    // 1 and not 2: the device is out of sync, but no longer busy.
    EXPECT_EQ(kestor->syncState({}), 1);
}

} // namespace
} // namespace zok::kestortest
