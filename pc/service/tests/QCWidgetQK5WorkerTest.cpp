// The QC station's module jobs against the device layer's product fixture:
// the requests are read back from the manager's queue and the module's
// replies handed to the specifics, while the job runs on a thread of its own.
#include "service/QCWidgetQK5Worker.h"

#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/tests/products/ProductFixture.h"
#include "devices/dante/tests/yub/YubRequestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace zok {
namespace {

using producttest::SentFrame;

// Runs one slot of the worker on a thread of its own; the texts its signals
// carry are kept.
class QcJobRun
{
public:
    // Must be declared after the worker and after anything the slot captures by reference: locals
    // are destroyed in reverse order, so the job has ended before they go.
    QcJobRun(QCWidgetQK5Worker& worker, std::function<void()> slot)
        : worker(worker)
    {
        // Connected without a receiver object, so the lambda runs directly on the thread that
        // emits, the job's own. No event loop is needed, and the list may be read only after the
        // join.
        const auto keep = [this](QString text) { texts << text; };
        QObject::connect(&worker, &QCWidgetQK5Worker::softwareInfoReady, keep);
        QObject::connect(&worker, &QCWidgetQK5Worker::irdaInfoReady, keep);
        QObject::connect(&worker, &QCWidgetQK5Worker::govUITestComplete, keep);
        QObject::connect(&worker, &QCWidgetQK5Worker::storeSnapshotComplete, keep);
        // Started last, so a slot that emits at once finds its signals connected already.
        thread = std::thread(std::move(slot));
    }
    // Reached with the job still waiting when a failed ASSERT leaves the test early. The cancel
    // ends that wait, and the join must follow because destroying a joinable std::thread
    // terminates the program.
    ~QcJobRun()
    {
        worker.cancel();
        finish();
    }
    QStringList finish()
    {
        // A test calls this and the destructor calls it again; the second call finds nothing to
        // join and just returns the list.
        if (thread.joinable())
            thread.join();
        return texts;
    }

private:
    QCWidgetQK5Worker& worker;
    std::thread thread;
    QStringList texts;
};

class QcWorkerDornet : public producttest::ProductFixture<DanteDeviceSpecificsDornetHP>
{
protected:
    // Plays the module from the test's thread. The reply repeats the id and sequence of the
    // request it answers, so it needs a frame that was really queued.
    void answer(const std::vector<uint32_t>& payload, const SentFrame& frame, quint8 flags = MANDOLIN_FLAG_REPLY)
    {
        const yubtest::Bytes body = yubtest::replyFrame(payload, frame.id, frame.sequence, flags);
        specifics->handleVendorMessage(body.data(), int(body.size()));
    }
    // Like answer(), but wrapped in the nested form, with the node number taken out of the request
    // instead of being fixed here.
    void answerNested(const std::vector<uint32_t>& payload, const SentFrame& frame, quint8 flags)
    {
        const yubtest::Bytes body =
            yubtest::nestedReply(yubtest::nestedNode(frame), MANDOLIN_ID_GET_SOFTWARE_INFO, payload, frame.sequence,
                                 flags);
        specifics->handleVendorMessage(body.data(), int(body.size()));
    }
    // The IR table of one neighbour at port 1 whose given side faces this module.
    static std::vector<uint32_t> oneNeighbour(uint32_t facing)
    {
        std::vector<uint32_t> words(16, 0);
        // With facing 2 this gives 0x3221001D. The low half supplies the 00:1d of the expected
        // address and the next word, 0xC1000007, the rest, c1:00:00:07.
        words[4] = 0x3u << 28 | facing << 24 | 0x21u << 16 | 0x001D;
        words[5] = 0xC1000007u;
        return words;
    }

    // Frames expected in the queue since the test began. The queue is not emptied between cases,
    // so each request raises the count by one and is the last frame in the list.
    size_t queued = 0;
};

TEST_F(QcWorkerDornet, SoftwareInformationTextsOfTheGovernorsReplies)
{
    // The first word is the XML version in hex, then come pairs of id and version. The first pair
    // is read as an application and later ones as firmware, so id 7 is unknown in the third case
    // but FIRM_DSP in the fourth. 0x0102000A reads 1.2.10: one byte, one byte, then the low
    // sixteen bits.
    const struct
    {
        const char* what;
        std::vector<uint32_t> reply;
        quint8 flags;
        QString text;
    } cases[] = {
        {"xml only", {1}, MANDOLIN_FLAG_REPLY, QStringLiteral(" XML Version  00000001\n")},
        {"application", {1, 2, 0x0102000A}, MANDOLIN_FLAG_REPLY,
         QStringLiteral(" XML Version  00000001\n APPID_GOV    1.2.10\n")},
        {"unknown application", {1, 7, 5}, MANDOLIN_FLAG_REPLY, QStringLiteral(" XML Version  00000001\n\n")},
        {"firmware", {0xABCDEF12u, 4, 0xFF, 9, 0x01020003, 7, 0xABC, 1, 0x0A000001}, MANDOLIN_FLAG_REPLY,
         QStringLiteral(" XML Version  abcdef12\n APPID_DSPBT  000000ff\n FIRM_UNKNOWN 1.2.3\n"
                        " FIRM_DSP     00000abc\n FIRM_MINI_OS 10.0.1")},
        {"empty list", {}, MANDOLIN_FLAG_REPLY, QString()},
        {"refused", {3}, MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK,
         QStringLiteral("ERROR: Software Info Response ERROR: 3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCWidgetQK5Worker worker(device);
        QcJobRun run(worker, [&] { worker.getSoftwareInfo(); });
        const std::vector<SentFrame> frames = sentWhenQueued(++queued);
        // Has to stop the test on failure, since back() on an empty list is undefined.
        ASSERT_EQ(frames.size(), queued);
        EXPECT_EQ(frames.back().id, MANDOLIN_ID_NESTED);
        EXPECT_EQ(yubtest::nestedNode(frames.back()), 2u);
        answerNested(c.reply, frames.back(), c.flags);
        // Comparing whole lists also checks that the job emitted exactly once. For the empty reply
        // that is one empty text, not silence.
        EXPECT_EQ(run.finish(), QStringList{c.text});
    }

    // No answer: the cancelled wait ends like a silent governor.
    QCWidgetQK5Worker silent(device);
    QcJobRun run(silent, [&] { silent.getSoftwareInfo(); });
    ASSERT_EQ(sentWhenQueued(++queued).size(), queued);
    // Cancelled only after the request is in the queue, so it is the wait for the reply that gets
    // cut short and not a job that has yet to ask.
    silent.cancel();
    EXPECT_EQ(run.finish(), QStringList{QStringLiteral("ERROR: not responding.")});
}

TEST_F(QcWorkerDornet, NeighbourTextsAfterTheDiscoveryWait)
{
    const struct
    {
        const char* what;
        std::vector<uint32_t> table;
        QString text;
    } cases[] = {
        {"above", oneNeighbour(2), QStringLiteral("Top: 00:1d:c1:00:00:07\n")},
        {"below", oneNeighbour(1), QStringLiteral("Bottom: 00:1d:c1:00:00:07\n")},
        {"left", oneNeighbour(3), QStringLiteral("00:1d:c1:00:00:07\n")},
        {"none", std::vector<uint32_t>(16, 0), QStringLiteral("No neighbors detected.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QCWidgetQK5Worker worker(device);
        std::vector<unsigned long> waited;
        // Replaces the real sleep, so the case takes no three seconds and the requested time can
        // be checked. It is filled on the job's thread and therefore read only after finish().
        worker.pause = [&](unsigned long ms) { waited.push_back(ms); };
        QcJobRun run(worker, [&] { worker.getIrdaNeighbors(); });
        std::vector<SentFrame> frames = sentWhenQueued(++queued);
        ASSERT_EQ(frames.size(), queued);
        // The discovery is acknowledged, then the table asked for.
        EXPECT_EQ(frames.back().payload[0], uint32_t(MANDOLIN_CUSTOM_IRDA));
        // An empty payload is enough as acknowledgement. The second request is queued only after
        // it, hence the second count.
        answer({}, frames.back());
        frames = sentWhenQueued(++queued);
        ASSERT_EQ(frames.size(), queued);
        EXPECT_EQ(frames.back().payload, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 2}));
        answer(c.table, frames.back());
        EXPECT_EQ(run.finish(), QStringList{c.text});
        EXPECT_EQ(waited, std::vector<unsigned long>{3000});
    }

    // A read that fails after the wait leaves the text empty.
    QCWidgetQK5Worker failing(device);
    std::vector<unsigned long> waited;
    // Cancels from inside the pause, on the job's own thread: the discovery has been acknowledged
    // by then, and the table read that follows is the step that fails.
    failing.pause = [&](unsigned long ms) {
        waited.push_back(ms);
        failing.cancel();
    };
    QcJobRun run(failing, [&] { failing.getIrdaNeighbors(); });
    const std::vector<SentFrame> frames = sentWhenQueued(++queued);
    answer({}, frames.back());
    // One empty text is still emitted, so a receiver hears that the job is over.
    EXPECT_EQ(run.finish(), QStringList{QString()});
    EXPECT_EQ(waited, std::vector<unsigned long>{3000});
}

TEST_F(QcWorkerDornet, UiTestAndSnapshotStoreTexts)
{
    {
        QCWidgetQK5Worker worker(device);
        QcJobRun run(worker, [&] { worker.runGovUITest(); });
        const std::vector<SentFrame> frames = sentWhenQueued(++queued);
        ASSERT_EQ(frames.size(), queued);
        EXPECT_EQ(frames.back().id, MANDOLIN_ID_TEST);
        // A reply to the test request itself, matched by its id and sequence; these five words
        // lead to the success text with one line for the encoder button.
        answer({128, 0, 5, 3, 1}, frames.back());
        EXPECT_EQ(run.finish(), QStringList{QStringLiteral("UI Test completed successfully\nEncoder Button: PASS")});
    }
    for (const bool acknowledged : {true, false}) {
        SCOPED_TRACE(acknowledged);
        QCWidgetQK5Worker worker(device);
        QcJobRun run(worker, [&] { worker.runStoreSnapshot(3); });
        const std::vector<SentFrame> frames = sentWhenQueued(++queued);
        ASSERT_EQ(frames.size(), queued);
        EXPECT_EQ(frames.back().payload, (std::vector<uint32_t>{MANDOLIN_APP_STORE_SNAPSHOT, 3}));
        // The refusal needs both flags, reply and NACK. Its code 2 does not show up in the text,
        // unlike the 3 of the refused software request above.
        if (acknowledged)
            answer({}, frames.back());
        else
            answer({MANDOLIN_APP_STORE_SNAPSHOT, 2}, frames.back(), MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
        EXPECT_EQ(run.finish(), QStringList{acknowledged ? QStringLiteral("Preset 3 stored")
                                                         : QStringLiteral("Failed to store Snapshot")});
    }
}

using QcWorkerLosk = producttest::ProductFixture<DanteDeviceSpecificsLosk>;

TEST_F(QcWorkerLosk, OtherSpecificsGiveTheFailureTexts)
{
    QCWidgetQK5Worker worker(device);
    QcJobRun run(worker, [&] { worker.runGovUITest(); });
    // Nothing is answered here: the job must end by itself. Joining first also means that the
    // queue is looked at once no more frames can come from it.
    EXPECT_EQ(run.finish(), QStringList{QStringLiteral("Failed to run UI Test")});
    EXPECT_TRUE(sent().empty());

    // Without a device each slot must still emit its failure text. All four run one after the
    // other on a single thread, so the texts arrive in call order.
    QCWidgetQK5Worker orphan(nullptr);
    std::vector<unsigned long> waited;
    orphan.pause = [&](unsigned long ms) { waited.push_back(ms); };
    QcJobRun jobs(orphan, [&] {
        orphan.getSoftwareInfo();
        orphan.getIrdaNeighbors();
        orphan.runGovUITest();
        orphan.runStoreSnapshot(2);
    });
    EXPECT_EQ(jobs.finish(), (QStringList{QStringLiteral("ERROR: not responding."), QString(),
                                          QStringLiteral("Failed to run UI Test"),
                                          QStringLiteral("Failed to store Snapshot")}));
    // Even without a device the neighbour job goes through its discovery wait, once.
    EXPECT_EQ(waited, std::vector<unsigned long>{3000});
}

} // namespace
} // namespace zok
