/*
 * Checks the governor's software query, its driver test messages and its front panel test by
 * playing the device's side of the conversation. A call on the specifics queues a frame,
 * sentWhenQueued fetches the frames sent so far, and receive feeds back a reply carrying the same
 * sequence number. Software queries finish on a worker, so tests run the event loop until the
 * worker pointer is null before they read results. Frame counts add up over a whole test, which is
 * why later steps expect larger totals.
 */
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/OutputDriverTestNotifier.h"
#include "devices/dante/tests/DanteNoticeRecorder.h"
#include "devices/dante/tests/products/ProductFixture.h"

#include <gtest/gtest.h>

#include <QThread>

namespace zok {
namespace {

using Pairs = std::vector<std::pair<quint32, quint32>>;

// The check skips the first two pairs, then compares the second numbers of pairs whose first
// number is 7 and whose second is not zero. So {7, 4}, {7, 4}, {7, 0} is equal, {7, 4}, {7, 5} is
// not, and {3, 5} between two {7, 4} does not count. With nothing left to compare the answer is
// true.
TEST(DornetSoftwareInfoTest, AllVersionsEqualLooksAtNonZeroComponentsOfKindSeven)
{
    const struct
    {
        Pairs pairs;
        bool equal;
    } cases[] = {
        {{}, true},
        {{{0xFFFFFFFFu, 1}, {5, 2}, {3, 4}, {6, 9}}, true},
        {{{0xFFFFFFFFu, 1}, {5, 2}, {7, 4}, {7, 4}, {7, 0}}, true},
        {{{0xFFFFFFFFu, 1}, {5, 2}, {7, 0}, {7, 4}, {3, 5}, {7, 4}}, true},
        {{{0xFFFFFFFFu, 1}, {5, 2}, {7, 4}, {7, 5}}, false},
        // The first two pairs are the parameter set and the application.
        {{{7, 1}, {7, 2}, {7, 3}}, true},
    };
    DanteDeviceSpecificsDornetHP dornet;
    for (const auto& c : cases) {
        dornet.softwareInfo.pairs = c.pairs;
        // The pair count names the failing row. Two rows have four pairs, but they expect opposite
        // answers, so the printed values tell them apart.
        EXPECT_EQ(dornet.softwareInfo.allVersionsEqual(), c.equal) << c.pairs.size();
    }
}

class ChangeCounter : public yubtest::QuietListener
{
public:
    // Keeps the device of each call in order, so a test can check both how often and for which
    // device the listener was told.
    void deviceChanged(DanteDevice* device) override { changed.push_back(device); }
    std::vector<DanteDevice*> changed;
};

using DornetTest = producttest::ProductFixture<DanteDeviceSpecificsDornetHP>;

TEST_F(DornetTest, ASoftwareQueryAsksTheGovernorAndStoresWhatItReports)
{
    ChangeCounter listener;
    DanteManager::instance()->addListener(&listener);
    recordtest::DanteNoticeRecorder notices(*specifics);

    specifics->querySoftwareInfo();
    // A second query while one runs starts nothing.
    specifics->querySoftwareInfo();
    std::vector<producttest::SentFrame> frames = sentWhenQueued(1);
    // Waiting for one frame cannot show that a second is absent. The extra 100 ms give a wrongly
    // started second query time to send, and the list is then read again.
    zok::testing::runEventLoopFor(100);
    frames = sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].id, MANDOLIN_ID_GET_SOFTWARE_INFO);
    EXPECT_TRUE(frames[0].payload.empty());

    // The first word has no kind of its own and is stored under 0xFFFFFFFF; the rest are kind and
    // version in turn. So 0x0203, 5, 11, 7, 21 becomes three pairs: {0xFFFFFFFF, 0x0203}, {5, 11}
    // and {7, 21}.
    receive(MANDOLIN_ID_GET_SOFTWARE_INFO, frames[0].sequence, {0x0203u, 5, 11, 7, 21});
    zok::testing::runEventLoopUntil([&] { return specifics->softwareInfo.worker == nullptr; }, 5000);
    EXPECT_EQ(specifics->softwareInfo.pairs, (Pairs{{0xFFFFFFFFu, 0x0203u}, {5, 11}, {7, 21}}));
    EXPECT_EQ(specifics->softwareInfo.status, 0u);
    EXPECT_EQ(notices.count(node::BaseNode::Notice::Changed), 1);
    EXPECT_EQ(listener.changed, (std::vector<DanteDevice*>{device}));

    // The same versions again change nothing; the shorter list decides the count.
    specifics->softwareInfo.onUpdate({0xFFFFFFFFu, 5, 7, 9}, {0x0203u, 11, 21}, 0);
    EXPECT_EQ(notices.count(node::BaseNode::Notice::Changed), 1);
    EXPECT_EQ(listener.changed.size(), 1u);
    // One kind meets two versions, so 11 is dropped. A non-zero status does not stop the pair from
    // being stored here.
    specifics->softwareInfo.onUpdate({0xFFFFFFFFu}, {0x0203u, 11}, 3);
    EXPECT_EQ(specifics->softwareInfo.pairs, (Pairs{{0xFFFFFFFFu, 0x0203u}}));
    EXPECT_EQ(specifics->softwareInfo.status, 3u);
    EXPECT_EQ(notices.count(node::BaseNode::Notice::Changed), 2);
    EXPECT_EQ(listener.changed.size(), 2u);
    // The manager was given the address of a local object, so it has to let go of it before the
    // test returns.
    DanteManager::instance()->removeListener(&listener);
}

TEST_F(DornetTest, ARefusedSoftwareQueryStoresItsCodeAndNoVersions)
{
    // Old versions are put in first; otherwise an empty list at the end would not show that the
    // refusal cleared them.
    specifics->softwareInfo.pairs = {{0xFFFFFFFFu, 0x0203u}, {5, 11}};
    specifics->querySoftwareInfo();
    const std::vector<producttest::SentFrame> frames = sentWhenQueued(1);
    ASSERT_EQ(frames.size(), 1u);
    // In a reply flagged NACK the first word is the error code, not a version, and ends up in
    // status.
    receive(MANDOLIN_ID_GET_SOFTWARE_INFO, frames[0].sequence, {3},
            MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
    zok::testing::runEventLoopUntil([&] { return specifics->softwareInfo.worker == nullptr; }, 5000);
    EXPECT_EQ(specifics->softwareInfo.status, 3u);
    EXPECT_TRUE(specifics->softwareInfo.pairs.empty());
}

TEST_F(DornetTest, AnUnansweredSoftwareQueryEndsItsWorkerSoThatANewOneCanStart)
{
    specifics->querySoftwareInfo();
    ASSERT_EQ(sentWhenQueued(1).size(), 1u);
    // Cancelling ends the wait at once, so the test need not sit through a timeout.
    specifics->softwareInfo.worker->cancel();
    zok::testing::runEventLoopUntil([&] { return specifics->softwareInfo.worker == nullptr; }, 5000);
    // A query does nothing while a worker is set, so the next call can only send once this is
    // null.
    ASSERT_EQ(specifics->softwareInfo.worker, nullptr);
    specifics->querySoftwareInfo();
    EXPECT_EQ(sentWhenQueued(2).size(), 2u);
    // Specifics that go while their query waits stop it first.
    ASSERT_NE(specifics->softwareInfo.worker, nullptr);
    // The specifics go while their worker is still waiting. From here on the fixture's specifics
    // pointer must not be used, so the check asks the device.
    device->setSpecifics(nullptr);
    EXPECT_EQ(device->specifics(), nullptr);
}

// Differs from the test before in that the worker is already cancelled but the event loop has not
// run since. The closing check is small; what matters is that the removal returns without a crash
// or a hang.
TEST_F(DornetTest, SpecificsThatGoRightAfterTheirQueryFailedStopItsWorkerSafely)
{
    specifics->querySoftwareInfo();
    ASSERT_EQ(sentWhenQueued(1).size(), 1u);
    // No event is handled between the failure and the end of the specifics.
    specifics->softwareInfo.worker->cancel();
    device->setSpecifics(nullptr);
    EXPECT_EQ(device->specifics(), nullptr);
}

TEST_F(DornetTest, DriverTestCommandsGoOutUnawaitedAndPushesReachTheNotifier)
{
    // Pushes before a view made the notifier are dropped.
    receive(MANDOLIN_ID_TEST, 3, {130, 5}, 0);

    OutputDriverTestNotifier* notifier = specifics->driverTestNotifier();
    // The first call makes the notifier and later calls return the same one, so connections made
    // on it stay valid for the next caller.
    EXPECT_EQ(specifics->driverTestNotifier(), notifier);
    std::vector<int> drivers;
    int finished = 0;
    QObject::connect(notifier, &OutputDriverTestNotifier::driverChanged, [&](int driver) { drivers.push_back(driver); });
    QObject::connect(notifier, &OutputDriverTestNotifier::testFinished, [&] { ++finished; });

    receive(MANDOLIN_ID_TEST, 4, {130, 17}, 0);
    receive(MANDOLIN_ID_TEST, 5, {130}, 0);
    receive(MANDOLIN_ID_TEST, 6, {129, 9}, 0);
    // Another PC's client id does not keep a governor request out.
    {
        // Built by hand rather than through receive, so that the frame can carry a client id of
        // the test's choosing.
        yubtest::Message message;
        yubtest::buildWords(message, 7, MANDOLIN_ID_TEST, {130, 36}, 0);
        const yubtest::Bytes body = yubtest::frameOf(message.message, 0x1234567890ull);
        specifics->handleVendorMessage(body.data(), int(body.size()));
    }
    notifier->OnDriverChanged(2);
    // The 5 came before the notifier existed, {130} names no driver, and {129, 9} starts with the
    // command word rather than 130, so none of them shows up. The 2 comes from the direct call.
    EXPECT_EQ(drivers, (std::vector<int>{17, 36, 2}));

    // Driver 0 is sent as the bare word 129, while any other driver tested here follows it as a
    // second word: 2 gives {129, 2}.
    notifier->OnDriverTestCommand(0);
    notifier->OnDriverTestCommand(2);
    const std::vector<producttest::SentFrame> frames = sentWhenQueued(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].id, MANDOLIN_ID_TEST);
    EXPECT_EQ(frames[0].payload, (std::vector<uint32_t>{129}));
    EXPECT_EQ(frames[1].payload, (std::vector<uint32_t>{129, 2}));
    EXPECT_NE(frames[0].sequence, frames[1].sequence);
    EXPECT_NE(frames[0].sequence, 0);

    notifier->OnFinished();
    EXPECT_EQ(finished, 1);
    // The notifier lives as long as the specifics and says the test ended when it goes.
    device->setSpecifics(nullptr);
    // One signal came from OnFinished and one from the notifier's end, so finished must outlive
    // the specifics.
    EXPECT_EQ(finished, 2);
}

// A reply holds 128, a status, a pair count and then item and result pairs. In the first row
// status 0 means success, {1, 1} reads as Encoder CCW: PASS and {4, 3} as Screen Border: Timeout.
// Numbers without a text, such as {9, 7}, still give a line. A reply that starts with another word
// leaves the text alone.
TEST_F(DornetTest, TheFrontPanelTestReportsItsResultPairs)
{
    const struct
    {
        std::vector<uint32_t> reply;
        QString text;
    } cases[] = {
        {{128, 0, 2, 1, 1, 4, 3}, "UI Test completed successfully\nEncoder CCW: PASS\nScreen Border: Timeout"},
        {{128, 1, 3, 2, 2, 3, 0, 9, 7}, "UI Test encountered an error\nEncoder CW: Fail\nEncoder Button: NULL Result"
                                        "\nUnknown: Unknown result"},
        // A count beyond the reply gives the pairs it holds.
        {{128, 0, 5, 3, 1}, "UI Test completed successfully\nEncoder Button: PASS"},
        {{77, 0}, "before"},
    };
    size_t queued = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString text = QStringLiteral("before");
        bool result = false;
        // runUiTest blocks until its reply comes, so it runs on a worker while this thread
        // delivers the reply. Both result and text are written there and may be read only after
        // finish.
        producttest::WorkerRun run([&](DanteThreadItem* item) { result = specifics->runUiTest(item, text); });
        const std::vector<producttest::SentFrame> frames = sentWhenQueued(++queued);
        ASSERT_EQ(frames.size(), queued);
        EXPECT_EQ(frames.back().id, MANDOLIN_ID_TEST);
        EXPECT_EQ(frames.back().payload, (std::vector<uint32_t>{128}));
        receive(MANDOLIN_ID_TEST, frames.back().sequence, c.reply);
        run.finish();
        // True means that a reply arrived, not that the panel passed: the rows with an error
        // status and with the wrong first word expect it too.
        EXPECT_TRUE(result);
        EXPECT_EQ(text, c.text);
    }

    QString text;
    // Starts as true, so the false below has to come from runUiTest.
    bool result = true;
    producttest::WorkerRun run([&](DanteThreadItem* item) { result = specifics->runUiTest(item, text); });
    ASSERT_EQ(sentWhenQueued(queued + 1).size(), queued + 1);
    run.item.cancel();
    run.finish();
    EXPECT_FALSE(result);
    EXPECT_EQ(text, QStringLiteral("No test result reply received"));
}

} // namespace
} // namespace zok
