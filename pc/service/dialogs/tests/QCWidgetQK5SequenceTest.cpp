// The QC station's test sequence over the device layer's product fixture: the
// module's requests read back from the Dante manager's queue and answered as
// the module would, the operator's answers given to the question boxes.
#include "service/dialogs/tests/QcStationFixture.h"

#include "core/Units.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "testing/ModalWindows.h"

#include <QMetaObject>
#include <QTest>

namespace zok {
namespace {

// The verdict looks for a hot reading before it compares spreads. The first case shows the order:
// 61 and 0 on LF channels also differ by far more than 5, yet the hot message is the one expected.
TEST(QcAmpVerdict, HotReadingsComeFirstThenTheSpreads)
{
    // Builds a full set of 38 readings that passes as it stands: indexes 0 to 5 (LF) at 30, the
    // rest at 40. The ten degrees between LF and HF do not matter, because spreads are taken
    // within a group. Each case then overwrites the few indexes it is about.
    const auto readings = [](std::vector<std::pair<int, int>> changes) {
        std::vector<qint8> all(38, 40);
        for (int i = 0; i < 6; ++i)
            all[size_t(i)] = 30;
        for (const auto& [index, value] : changes)
            all[size_t(index)] = qint8(value);
        return all;
    };
    const QString hot = QStringLiteral("FAILED - amp too hot.\n");
    const QString lf = QStringLiteral("FAIL - LF amp temps differ by more than 5 C\n");
    const QString hf = QStringLiteral("FAIL - HF amp temps differ by more than 8 C\n");
    const QString passed = QStringLiteral("PASSED\n");
    // Indexes 0 to 5 are LF, 6 to 35 are HF, and 36 and 37 are left out of the verdict, so 90 and
    // -100 there still pass. Readings are signed: -5 beside 30 is a spread of 35 and gives the LF
    // message. A list of just six readings is still judged on its LF part, and an empty one
    // passes.
    const struct
    {
        const char* what;
        std::vector<qint8> temperatures;
        QString verdict;
    } cases[] = {
        {"61 on an LF channel", readings({{2, 61}, {3, 0}}), hot},
        {"61 on the last HF channel", readings({{35, 61}}), hot},
        {"60 is not hot", readings({{35, 48}, {7, 40}}), passed},
        {"the extra readings do not count", readings({{36, 90}, {37, -100}}), passed},
        {"-5 is not hot", readings({{0, -5}}), lf},
        {"LF spread 6", {30, 31, 32, 33, 34, 36}, lf},
        {"LF within 5, HF 40 to 48",
         [] {
             // Both groups sit exactly on their limits, which still pass: LF runs from 30 to 35, a
             // spread of 5, and 40 + i % 9 runs from 40 to 48, a spread of 8. One degree more
             // fails, as the cases with 36 and 49 show.
             std::vector<qint8> t{30, 31, 32, 33, 34, 35};
             for (int i = 0; i < 30; ++i)
                 t.push_back(qint8(40 + i % 9));
             return t;
         }(),
         passed},
        {"HF 40 and 49", readings({{7, 49}}), hf},
        {"no readings", {}, passed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QCWidgetQK5::ampTemperatureVerdict(c.temperatures), c.verdict) << c.what;
}

class QcSequence : public QcStation
{
protected:
    void SetUp() override
    {
        // The responder is built from specifics and from a lambda that reads sent(), both of which
        // come from the base, so the base set-up runs first.
        QcStation::SetUp();
        responder = std::make_unique<QcModuleResponder>([this] { return sent(); }, specifics);
    }
    void TearDown() override
    {
        // The reverse of the set-up: the station goes while the responder and the device side
        // still exist, and the responder goes before the base takes down what its lambda reads.
        delete station.data();
        responder.reset();
        QcStation::TearDown();
    }

    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // The sub-ids of the custom requests the station sent the module.
    std::vector<uint32_t> customRequests()
    {
        // Frames with an empty payload are skipped, as they have no first word to read. The list
        // covers all that sent() returns, so a test reads it before it triggers further custom
        // requests.
        std::vector<uint32_t> subIds;
        for (const SentFrame& frame : sent())
            if (frame.id == MANDOLIN_ID_CUSTOM && !frame.payload.empty())
                subIds.push_back(frame.payload[0]);
        return subIds;
    }

    // While refuseStores is set, it turns down the snapshot stores. Its answered() list grows
    // through a test, so a check on one click has to start from the size noted before that click.
    std::unique_ptr<QcModuleResponder> responder;
};

TEST_F(QcSequence, TheSnapshotChainUploadsAndStoresFourDownToOneThenAsksTheEightChecks)
{
    // The count in each file equals its preset number, so the value in a set request tells which
    // file was uploaded.
    for (int n = 1; n <= 4; ++n)
        settings().setValue(QStringLiteral("QK5_QC/preset%1").arg(n),
                            file(QStringLiteral("preset%1.txt").arg(n), "ePID_SNAPSHOT_COUNT " + QByteArray::number(n)));
    open();
    for (const bool stores : {true, false}) {
        SCOPED_TRACE(stores ? "stored" : "refused");
        responder->refuseStores = !stores;
        // The second round's frames follow those of the first in the same list; this is where the
        // current round starts.
        const size_t before = responder->answered().size();
        QcAnsweredQuestions boxes;
        boxes.answers = QList<bool>{true, true, true, true, true, true, true, true};
        // The second and the eighth answer are no, which must come out as "Input Override Pt2
        // Failed" and "Conductivity Test Failed" below.
        if (!stores)
            boxes.answers = QList<bool>{true, false, true, true, true, true, true, false};
        QString shownFirst;
        // The outcome of the uploads has to be caught at the first question, because the results
        // of the checks replace it in the same box.
        boxes.beforeAnswer = [&](QMessageBox*) {
            if (shownFirst.isEmpty())
                shownFirst = box("snapshotText");
        };
        click("set_snapshots");
        // The questions come once the chain is through, so eight titles mean that all uploads and
        // stores have been dealt with too.
        ASSERT_TRUE(testing::runEventLoopUntil([&] { return boxes.titles.size() == 8; }, 20000));

        const std::vector<SentFrame> frames = responder->answered();
        // Two frames for each of the four presets, in the refused round as well: a refused store
        // does not stop the chain.
        ASSERT_EQ(frames.size(), before + 8);
        for (int k = 0; k < 4; ++k) {
            // k = 0 is snapshot 4 with frames 0 and 1 of the round, k = 3 is snapshot 1 with
            // frames 6 and 7. The set has to come directly before its store, since the store saves
            // what is loaded at that moment.
            const quint32 snapshot = quint32(4 - k);
            const SentFrame& set = frames[before + size_t(2 * k)];
            const SentFrame& store = frames[before + size_t(2 * k + 1)];
            EXPECT_EQ(yubtest::setPairs(set), (std::vector<std::pair<quint32, quint32>>{
                                                  {quint32(idOf(QStringLiteral("ePID_SNAPSHOT_COUNT"))), snapshot}}));
            EXPECT_EQ(store.payload, (std::vector<uint32_t>{MANDOLIN_APP_STORE_SNAPSHOT, snapshot}));
        }
        EXPECT_EQ(boxes.titles.first(), QStringLiteral("QK5 Input Override Test - Pt 1"));
        EXPECT_EQ(boxes.titles.last(), QStringLiteral("QK5 Pass Through Test"));
        if (stores) {
            EXPECT_EQ(shownFirst, QStringLiteral("All four presets stored."));
            EXPECT_EQ(box("snapshotText"),
                      QStringLiteral("Input Override Pt1 Passed\nInput Override Pt2 Passed\nNC NO Test Passed\n"
                                     "Preset 1 Test Passed\nPreset 2 Test Passed\nPreset 3 Test Passed\n"
                                     "Preset 4 Test Passed\nConductivity Test Passed\n"));
        } else {
            EXPECT_EQ(shownFirst, QStringLiteral("Snapshots not stored: 4, 3, 2, 1\nAll four presets stored."));
            EXPECT_TRUE(box("snapshotText").startsWith(QLatin1String("Input Override Pt1 Passed\nInput Override Pt2 Failed\n")));
            EXPECT_TRUE(box("snapshotText").endsWith(QLatin1String("Conductivity Test Failed\n")));
        }
    }
}

TEST_F(QcSequence, PortsLedLogsAndAmpStatusAsTheOperatorSeesThem)
{
    open();
    QcAnsweredQuestions boxes;
    // Used up in the order of the questions: the first three belong to the ports (bottom
    // secondary, top primary, top secondary), the fourth to the LED test.
    boxes.answers = {true, false, true, false};
    click("test_Dante_ports");
    EXPECT_EQ(box("dantePortsText"), QStringLiteral("Bottom Secondary Dante Port Passed\nTop Primary Dante Port "
                                                     "Failed\nTop Secondary Dante Port Passed"));
    EXPECT_EQ(boxes.titles, (QStringList{QStringLiteral("QK5 Dante Port Test"), QStringLiteral("QK5 Dante Port Test"),
                                         QStringLiteral("QK5 Dante Port Test")}));

    click("test_LED");
    EXPECT_EQ(box("ledText"), QStringLiteral("LED Failed"));
    EXPECT_EQ(boxes.titles.last(), QStringLiteral("QK5 LED Test"));
    // The identify event may stand anywhere among the frames sent so far, so one match is enough.
    // The check for an empty payload guards both payload[0] and back().
    bool identified = false;
    for (const SentFrame& frame : sent())
        identified = identified
                     || (frame.id == MANDOLIN_ID_TRIGGER_SYSTEM_EVENT && !frame.payload.empty()
                         && frame.payload[0] == MANDOLIN_EVENT_IDENTIFY && frame.payload.back() != 0);
    EXPECT_TRUE(identified);

    click("clear_logs");
    EXPECT_EQ(boxes.titles.last(), QStringLiteral("QK5 Clear Logs"));
    EXPECT_EQ(boxes.texts.last(), QStringLiteral("Logs cleared.\nView the diagnostics tab to\nensure the log is cleared."));
    // A shell command (sub-id 6) for each of the three logs.
    EXPECT_EQ(customRequests(), (std::vector<uint32_t>{6, 6, 6}));

    // One timer however often the test is started.
    specifics->amplifierTemperature = std::vector<qint8>(38, 41);
    // A reading of -128 is shown as a dash. It sits at index 37, outside the 36 channels that are
    // judged, so the verdict stays PASSED.
    specifics->amplifierTemperature[37] = -128;
    specifics->amplifierProtect = std::vector<quint8>(38, 0);
    specifics->amplifierProtect[0] = 1;
    click("test_Amp");
    click("test_Amp");
    const QList<QTimer*> timers = station->findChildren<QTimer*>(QStringLiteral("ampStatusTimer"));
    ASSERT_EQ(timers.size(), 1);
    EXPECT_TRUE(timers[0]->isActive());
    EXPECT_EQ(timers[0]->interval(), 5000);
    EXPECT_FALSE(timers[0]->isSingleShot());
    // Fires the timer's signal at once instead of waiting five seconds. QTimer::timeout is a
    // private signal that a test cannot emit itself, hence the call by name.
    QMetaObject::invokeMethod(timers[0], "timeout");
    const QStringList lines = box("ampStatusText").split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 1 + 38 + 38 + 1);
    EXPECT_EQ(lines[0], QStringLiteral("PASSED"));
    EXPECT_EQ(lines[1], formatTemperature(41.0f));
    EXPECT_EQ(lines[38], QStringLiteral("-"));
    EXPECT_EQ(lines[39], QStringLiteral("Fail"));
    EXPECT_EQ(lines[40], QStringLiteral("Ok"));
}

TEST_F(QcSequence, TheUiAndInfraRedJobsShowTheModulesAnswers)
{
    open();
    // Index just past the last frame answered. Both infra-red requests carry the same id, so it is
    // the position that keeps the first from being answered twice.
    size_t handled = 0;
    // The next request of the kind the responder leaves alone, answered with the words.
    const auto answerNext = [&](quint8 id, const std::vector<uint32_t>& payload) {
        SentFrame found;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return a frame.
        EXPECT_TRUE(testing::runEventLoopUntil(
            [&] {
                const std::vector<SentFrame> frames = sent();
                for (size_t i = handled; i < frames.size(); ++i)
                    if (frames[i].id == id) {
                        found = frames[i];
                        handled = i + 1;
                        return true;
                    }
                return false;
            },
            10000));
        // The reply takes its id and sequence number from the request just found, so it belongs to
        // that very request.
        const yubtest::Bytes body = yubtest::replyFrame(payload, found.id, found.sequence);
        specifics->handleVendorMessage(body.data(), int(body.size()));
        return found;
    };

    click("test_UI");
    EXPECT_EQ(box("uiTestText"), QStringLiteral("UI test started."));
    answerNext(MANDOLIN_ID_TEST, {128, 0, 5, 3, 1});
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return box("uiTestText") == QLatin1String("UI Test completed successfully\nEncoder Button: PASS"); },
        10000))
        << box("uiTestText").toStdString();

    // One neighbour above: the discovery, the module's wait, then its table.
    click("test_Irda");
    answerNext(MANDOLIN_ID_CUSTOM, {});
    // The neighbour's address is spread over two words: the low half of word 4, 0x001D, gives
    // 00:1d, and word 5, 0xC1000007, gives c1:00:00:07.
    std::vector<uint32_t> table(16, 0);
    table[4] = 0x3u << 28 | 2u << 24 | 0x21u << 16 | 0x001D;
    table[5] = 0xC1000007u;
    EXPECT_EQ(answerNext(MANDOLIN_ID_CUSTOM, table).payload, (std::vector<uint32_t>{MANDOLIN_CUSTOM_IRDA, 2}));
    EXPECT_TRUE(testing::runEventLoopUntil(
        [&] { return box("irdaText") == QLatin1String("Top: 00:1d:c1:00:00:07\n"); }, 10000))
        << box("irdaText").toStdString();
}

using QcSequenceLosk = producttest::ProductFixture<DanteDeviceSpecificsLosk>;

// The same widget on a device of another kind. Clicking all its buttons must change no text, open
// no box, queue no frame and create no timer.
TEST_F(QcSequenceLosk, WithoutDornetSpecificsEveryTestButtonIsInert)
{
    QCWidgetQK5 station(nullptr, device);
    testing::AnsweredBoxes boxes;
    QStringList before;
    for (QTextEdit* box : station.findChildren<QTextEdit*>())
        before << box->toPlainText();
    for (QPushButton* button : station.findChildren<QPushButton*>())
        QTest::mouseClick(button, Qt::LeftButton);
    // Gives anything a click may have put off the time to show itself before the texts are read
    // again.
    testing::runEventLoopFor(100);
    QStringList after;
    for (QTextEdit* box : station.findChildren<QTextEdit*>())
        after << box->toPlainText();
    EXPECT_EQ(after, before);
    EXPECT_TRUE(boxes.texts.isEmpty());
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(station.findChildren<QTimer*>(QStringLiteral("ampStatusTimer")).isEmpty());
}

} // namespace
} // namespace zok
