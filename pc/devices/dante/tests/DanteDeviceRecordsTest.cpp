/*
 * Checks the records that make up a device: how versions and positions read as text, how firmware
 * versions are ordered, which fields count in a comparison, and how a live record takes over an
 * update. For the takeover a recorder listens to the live record, so the tests see both the
 * returned result and the notices sent. Most records start from the shared fixture and are then
 * altered in one or two places.
 */
#include "DanteDeviceFixture.h"
#include "DanteNoticeRecorder.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

using namespace recordtest;

TEST(DanteDeviceRecordsTest, VersionWordsReadAsDottedText)
{
    struct Case
    {
        quint32 word;
        QString text;
    };
    // Covers zero, the largest value of each part and a patch above 255, which would come out as
    // 44 if only its low byte were read.
    const Case cases[] = {
        {versionWord(1, 2, 3), QStringLiteral("1.2.3")},
        {0, QStringLiteral("0.0.0")},
        {versionWord(255, 255, 65535), QStringLiteral("255.255.65535")},
        {versionWord(4, 0, 300), QStringLiteral("4.0.300")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(danteVersionText(c.word), c.text) << c.word;
    // A build number given as second argument is added as a fourth part.
    EXPECT_EQ(danteVersionText(versionWord(1, 2, 3), 7), QStringLiteral("1.2.3.7"));
}

TEST(DanteDeviceRecordsTest, FirmwareOlderThanComparesVersionAndBuild)
{
    DanteManfVersions manf = loskManfVersions(); // firmware 1.3.2 build 8
    struct Case
    {
        const char* version;
        bool older;
    };
    // The first differing part decides: 1.4 is newer because 4 exceeds 3, and 1.3.1 is older
    // because 1 is below 2. A text without a build does not make build 8 older, while a further
    // part after an equal build does.
    const Case cases[] = {
        {"1.3.2.9", true}, {"1.3.2.8", false}, {"1.3.2.7", false}, {"1.4", true},
        {"1.3.1", false},  {"2.0.0.0", true},  {"1.3.2", false},  {"1.3.2.8.1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(manf.firmwareOlderThan(QString::fromLatin1(c.version)), c.older) << c.version;
}

// Walks through 0 to 20 so that the values between the settled ones are checked too, then tries
// the largest word, which must not count as settled.
TEST(DanteDeviceRecordsTest, SubscriptionSettledOnlyForTheFirstCategory)
{
    DanteRxChannel channel;
    for (quint32 status = 0; status <= 20; ++status) {
        channel.subscriptionStatus = status;
        const bool settled = status == 0 || status == 4 || status == 9 || status == 10 || status == 14;
        EXPECT_EQ(channel.subscriptionSettled(), settled) << status;
    }
    channel.subscriptionStatus = 0xffffffffu;
    EXPECT_FALSE(channel.subscriptionSettled());
}

// The index in the table is the position itself. Position 0 reads "unknown", whereas numbers
// outside 0 to 8 give an empty text.
TEST(DanteDeviceRecordsTest, PositionTexts)
{
    const char* const texts[] = {"unknown", "top", "bottom", "left", "right", "front", "back", "top2", "bottom2"};
    for (int position = 0; position <= 8; ++position)
        EXPECT_EQ(dantePositionText(position), QString::fromLatin1(texts[position]));
    EXPECT_TRUE(dantePositionText(-1).isEmpty());
    EXPECT_TRUE(dantePositionText(9).isEmpty());
}

TEST(DanteDeviceRecordsTest, VersionsTakeOverFieldByFieldAnnouncingEachChange)
{
    DanteVersions live = brooklynVersions();
    DanteNoticeRecorder recorder(live);
    DanteVersions update = brooklynVersions();
    EXPECT_TRUE(live.equals(update));
    // Taking over equal values reports no change and sends no notice.
    EXPECT_FALSE(live.assignFrom(update));
    EXPECT_TRUE(recorder.seen.empty());

    update.softwareBuild = 18;
    update.preferredLinkSpeed = 100;
    EXPECT_FALSE(live.equals(update));
    EXPECT_TRUE(live.assignFrom(update));
    // Two altered fields give two notices, not one for the whole record. The assertion stops the
    // test here if they are missing, before the first is read by index.
    ASSERT_EQ(recorder.count(Notice::Changed), 2);
    EXPECT_EQ(recorder.seen[0].flags, Notice::UndoableEdit);
    EXPECT_TRUE(live.equals(update));

    // The setter follows the same rule: the same text is no change, a new one adds a third notice.
    EXPECT_FALSE(live.setModel(live.model));
    EXPECT_TRUE(live.setModel(QStringLiteral("Ultimo")));
    EXPECT_EQ(recorder.count(Notice::Changed), 3);
}

// Each pair starts from the same fixture values and differs in a single field, so a comparison
// that skipped that field would wrongly report equality.
TEST(DanteDeviceRecordsTest, ComparisonsCoverTheirFields)
{
    const DanteManfVersions manf = loskManfVersions();
    DanteManfVersions otherSerial = loskManfVersions();
    otherSerial.serialId = QStringLiteral("SN-0043");
    EXPECT_FALSE(manf.equals(otherSerial));
    DanteManfVersions otherMaker = loskManfVersions();
    otherMaker.manufacturerId = packedAsciiCode("ZOL");
    EXPECT_FALSE(manf.equals(otherMaker));

    const auto networkInterface = twoPortInterface();
    auto changed = twoPortInterface();
    EXPECT_TRUE(networkInterface->equals(*changed));
    // Alters only the last byte of the second port's address, so the comparison has to reach past
    // the first port.
    changed->ports()[1]->mac[5] = 0x0e;
    EXPECT_FALSE(networkInterface->equals(*changed));

    const DanteRoutingInfo routing = routingFigures();
    DanteRoutingInfo otherDestination = routingFigures();
    EXPECT_TRUE(routing.equals(otherDestination));
    // The port goes from 4321 to 4322, deep inside a flow's destination list.
    otherDestination.flows[0].destinations[0].second = 4322;
    EXPECT_FALSE(routing.equals(otherDestination));
    DanteRoutingInfo otherTenth = routingFigures();
    otherTenth.tenthValue = 1;
    EXPECT_FALSE(routing.equals(otherTenth));
}

TEST(DanteDeviceRecordsTest, InterfaceFollowsThePortCount)
{
    auto live = twoPortInterface();
    DanteNoticeRecorder recorder(*live);
    DanteInterface onePort;
    onePort.flags = live->flags;
    onePort.mode = live->mode;
    // A copy is appended, since the live record keeps its own port.
    onePort.appendPort(new DantePort(*live->ports()[0]));
    // Going from two ports to one must send one removal, and going back to two below must send one
    // addition.
    EXPECT_TRUE(live->assignFrom(onePort));
    EXPECT_EQ(live->ports().size(), 1u);
    EXPECT_EQ(recorder.count(Notice::Removed), 1);

    const auto two = twoPortInterface();
    EXPECT_TRUE(live->assignFrom(*two));
    ASSERT_EQ(live->ports().size(), 2u);
    // The added port belongs to the live record and not to the one it was taken from.
    EXPECT_EQ(live->ports()[1]->parent(), live.get());
    EXPECT_EQ(recorder.count(Notice::Added), 1);
    EXPECT_TRUE(live->equals(*two));
}

// Without labels the channel's name is displayed; after that the first label wins, and a second
// one does not replace it. Labels also count as children of the channel.
TEST(DanteDeviceRecordsTest, TransmitChannelShowsItsFirstLabel)
{
    auto channel = txChannel(3, QStringLiteral("03"), {});
    EXPECT_EQ(channel->displayName(), QStringLiteral("03"));
    channel->appendLabel(new DanteLabel(QStringLiteral("Sub")));
    channel->appendLabel(new DanteLabel(QStringLiteral("Spare")));
    EXPECT_EQ(channel->displayName(), QStringLiteral("Sub"));
    EXPECT_EQ(channel->getChildren().size(), 2u);
    EXPECT_EQ(channel->labels()[0]->parent(), channel.get());
}

// Each record has to answer with its own name; one that passed on the answer of a base class would
// fail here.
TEST(DanteDeviceRecordsTest, TypeNamesAreClassNames)
{
    EXPECT_EQ(DanteVersions().typeName(), "DanteVersions");
    EXPECT_EQ(DanteManfVersions().typeName(), "DanteManfVersions");
    EXPECT_EQ(DanteInterface().typeName(), "DanteInterface");
    EXPECT_EQ(DantePort().typeName(), "DantePort");
    EXPECT_EQ(DanteRoutingInfo().typeName(), "DanteRoutingInfo");
    EXPECT_EQ(DanteRoutingTxFlow().typeName(), "DanteRoutingTxFlow");
    EXPECT_EQ(DanteTxChannel().typeName(), "DanteTxChannel");
    EXPECT_EQ(DanteLabel().typeName(), "DanteLabel");
    EXPECT_EQ(DanteRxChannel().typeName(), "DanteRxChannel");
}

} // namespace
} // namespace zok
