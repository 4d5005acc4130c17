/*
 * Checks how a device's checksums are read, compared and logged, with a scripted loudspeaker in
 * place of a real one. Each networked case hands a job to runAnswered, which runs it on a second
 * thread while the test thread feeds back the replies built by nodes(). The assertions then look
 * at the result code, the checksums stored and the text in the network log. The last test needs no
 * replies: it works on a second device with its own product, whose gain limit changes the value
 * that goes into the checksum.
 */
#include "devices/dante/tests/upload/UploadTestSupport.h"

#include "devices/dante/wire/Crc32.h"
#include "devices/dante/DanteVersions.h"

#include <gtest/gtest.h>

#include <map>

namespace zok::uploadtest {
namespace {

using SnapshotCrcTest = UploadFixture;

// What the governor reports in each scenario here; a DSP counts as alike when it reports the same
// number.
enum : quint32 { GovernorCrc = 0x1234ABCDu };

struct NodeAnswers
{
    // Per NESTED node (3 DSP1, 4 DSP2): silent, refusing, or its CRC.
    std::map<quint32, std::optional<quint32>> dsp;
    // A node listed here refuses whatever its flag says, because the lookup only counts keys; it
    // also wins over an entry in dsp.
    std::map<quint32, bool> refuses;
};

UploadFixture::Answer nodes(const NodeAnswers& answers)
{
    // The answers are captured by value, so the returned function stays valid after a temporary
    // NodeAnswers is gone.
    return [answers](const SentFrame& frame) -> std::optional<Bytes> {
        if (frame.id == MANDOLIN_ID_GET_SYSTEM_STATUS)
            return replyFrame(frame.sequence, frame.id, {MANDOLIN_STATUS_10, GovernorCrc});
        if (frame.id != MANDOLIN_ID_NESTED)
            return std::nullopt;
        // The low 16 bits of the first payload word select the node. Replies send the whole word
        // back unchanged.
        const quint32 node = frame.payload[0] & 0xFFFF;
        if (answers.refuses.count(node))
            return replyFrame(frame.sequence, frame.id, {frame.payload[0], 7},
                              MANDOLIN_FLAG_REPLY | MANDOLIN_FLAG_NACK);
        const auto crc = answers.dsp.find(node);
        // A node that is absent and a node mapped to nullopt both stay silent, so a case can
        // simply leave a node out.
        if (crc == answers.dsp.end() || !crc->second)
            return std::nullopt;
        return replyFrame(frame.sequence, frame.id, {frame.payload[0], MANDOLIN_STATUS_10, *crc->second});
    };
}

// One bad node does not stop the others from being read: when DSP1 refuses, the governor and DSP2
// still arrive, giving two checksums and result 1. A silent DSP2 gives 4 and is logged with error
// 0, while a refusal logs the 7 from its reply. A mere difference gives 10, with all three
// checksums read.
TEST_F(SnapshotCrcTest, EachNodeThatFailsNamesItselfInTheResult)
{
    settings->setValue("internal", true);
    NetworkLogWindow window;
    const struct {
        const char* what;
        NodeAnswers answers;
        int result;
        int read;
        const char* line;
    } cases[] = {
        {"all alike", {{{3, GovernorCrc}, {4, GovernorCrc}}, {}}, 0, 3, nullptr},
        {"DSP2 differs", {{{3, GovernorCrc}, {4, GovernorCrc + 1}}, {}}, 10, 3, nullptr},
        {"DSP1 refuses", {{{4, GovernorCrc}}, {{3, true}}}, 1, 2, "Yub-1 : Get CRC Fail: port: DSP1  error: 7"},
        {"DSP2 silent", {{{3, GovernorCrc}}, {}}, 4, 2, "Yub-1 : Get CRC Fail: port: DSP2  error: 0"},
    };
    for (const auto& c : cases) {
        // A fresh map for each case, so the size counts only what this run has read.
        QMap<int, quint32> crcs;
        EXPECT_EQ(runAnswered([&] { return specifics->readNodeCrcs(crcs, &item, 30, 0); }, nodes(c.answers)),
                  c.result)
            << c.what;
        EXPECT_EQ(crcs.size(), c.read) << c.what;
        EXPECT_EQ(crcs.value(DanteDeviceSpecificsYub::GovernorBit), GovernorCrc) << c.what;
        bool logged = false;
        for (const NetworkLogWindow::Line& line : window.takeLines())
            logged |= c.line && line.text == QLatin1String(c.line);
        EXPECT_EQ(logged, c.line != nullptr) << c.what;
    }
}

TEST_F(SnapshotCrcTest, TheImageCheckLogsEveryImageAndTheLocalCrc)
{
    settings->setValue("internal", true);
    NetworkLogWindow window;
    specifics->localParameters[3].insert(1, Param(1.0f, 0.0f, 0.0f, 10.0f));
    // The local snapshot holds a single value, so its checksum is one word update from the
    // all-ones start, inverted at the end. The test works it out by hand instead of asking
    // snapshotCrc.
    const QString local = QString::number(~Crc32_updateWord(0xFFFFFFFFu, floatBits(1.0f)));
    const QString images = QStringLiteral(" [GOV : %1] [DSP1 : %1] [DSP2 : %1]").arg(GovernorCrc);
    const NodeAnswers alike{{{3, GovernorCrc}, {4, GovernorCrc}}, {}};
    // Without compare the local checksum is still logged, but RES reads "skipped" and agreeing
    // nodes are enough to pass. With compare the same nodes fail, because GovernorCrc is not the
    // checksum of the one local value. In the last row DSP2 is silent: its bracket is missing, RES
    // and LOCAL are both 0, and the result is the node's 4 rather than ResultCrcDiffers.
    const struct {
        bool compare;
        NodeAnswers answers;
        int result;
        QString line;
    } cases[] = {
        {false, alike, 0, QStringLiteral("Yub-1 : CRC: Pass  [RES : skipped]") + images + " [LOCAL : " + local + "]"},
        {true, alike, DanteDeviceSpecificsYub::ResultCrcDiffers,
         QStringLiteral("Yub-1 : CRC: Fail  [RES : ") + local + "]" + images + " [LOCAL : " + local + "]"},
        {true, {{{3, GovernorCrc}}, {}}, 4,
         QStringLiteral("Yub-1 : CRC: Fail  [RES : 0] [GOV : %1] [DSP1 : %1] [LOCAL : 0]").arg(GovernorCrc)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runAnswered([&] { return specifics->checkImageCrcs(&item, c.compare); }, nodes(c.answers)),
                  c.result)
            << c.line.toStdString();
        QStringList lines;
        for (const NetworkLogWindow::Line& line : window.takeLines())
            lines << line.text;
        // On failure the lines actually logged are printed, since a differing checksum or bracket
        // is hard to spot otherwise.
        EXPECT_TRUE(lines.contains(c.line)) << lines.join('\n').toStdString();
    }
}

TEST_F(SnapshotCrcTest, TheGovernorsCrcBecomesTheSynchronisedOneOnlyWhenItIsTheExpectedOne)
{
    quint32 crc = 0;
    // Both DSPs stay silent, so the calls can succeed only if the governor's answer alone is
    // enough.
    const NodeAnswers none;
    EXPECT_EQ(runAnswered([&] { return int(specifics->readSnapshotCrc(&item, crc, GovernorCrc + 1)); }, nodes(none)),
              1);
    EXPECT_EQ(crc, GovernorCrc);
    EXPECT_EQ(specifics->messaging()->governorCrc, GovernorCrc);
    // The first call expects GovernorCrc + 1, so the value read is returned and kept as
    // governorCrc, but synchronisedCrc stays 0 until the second call expects the right number.
    EXPECT_EQ(specifics->messaging()->synchronisedCrc, 0u);

    EXPECT_EQ(runAnswered([&] { return int(specifics->readSnapshotCrc(&item, crc, GovernorCrc)); }, nodes(none)), 1);
    EXPECT_EQ(specifics->messaging()->synchronisedCrc, GovernorCrc);
}

// A product with a gain limit, to be attached to a device of its own.
class LimitedProduct : public YubTestProduct
{
public:
    // Must return the derived type: the test casts the device's specifics to LimitedProduct.
    DanteDeviceSpecifics* clone() const override { return new LimitedProduct(*this); }
    QString productName() const override { return QStringLiteral("Losk"); }
};

// With build 0 the gain of 18 is limited to 15 and clampSnapshotGains returns true; with build 1
// it stays 18 and the call returns false. snapshotCrc has to follow the same rule, or the local
// checksum would describe a value other than the one sent.
TEST_F(SnapshotCrcTest, SnapshotGainsAboveFifteenAreLimitedUpToTheProductsFirmware)
{
    DanteDevice limited(QStringLiteral("Losk-1"), QStringLiteral("Losk-1"), QStringLiteral("00:1d:c1:00:00:0a"));
    const LimitedProduct prototype;
    limited.setSpecifics(&prototype);
    auto* losk = static_cast<LimitedProduct*>(limited.specifics());
    losk->useDictionary(dictionary);
    const int gain = idOf("ePID_SNAPSHOT_INPUT1_GAIN");
    ZOKDeviceParameterInterface::TargetParameterMap map;
    map[3].insert(gain, Param(18.0f, 0.0f, -100.0f, 24.0f));

    const struct {
        quint32 build;
        float sent;
    } cases[] = {{0, 15.0f}, {1, 18.0f}};
    for (const auto& c : cases) {
        DanteManfVersions versions;
        versions.firmwareVersion = 1u << 24 | 19u;
        versions.firmwareBuild = c.build;
        limited.setManfVersions(versions);
        // The limited values go to a copy. The map itself must keep 18, as the second row uses it
        // again and expects the checksum of 18.
        ZOKDeviceParameterInterface::TargetParameterMap copy;
        EXPECT_EQ(losk->clampSnapshotGains(map, copy), c.build == 0) << c.build;
        EXPECT_EQ(losk->snapshotCrc(map), ~Crc32_updateWord(0xFFFFFFFFu, floatBits(c.sent))) << c.build;
    }
    // The dictionary belongs to the fixture, whose TearDown clears the pointer only for its own
    // product, so this product's pointer is dropped here.
    losk->messaging()->dictionary = nullptr;
}

} // namespace
} // namespace zok::uploadtest
