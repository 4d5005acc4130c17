#include "devices/kestor/KestorHardwareModels.h"
#include "devices/kestor/tests/KestorLinkSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace zok::kestortest {
namespace {

using Kestor = DanteDeviceSpecificsKestor;
namespace wire = sim::kestorwire;

WireMessage reply(uint8_t id, std::vector<uint32_t> payload)
{
    WireMessage made;
    made.sequence = 77;
    made.flags = wire::Reply;
    made.id = id;
    made.payload = std::move(payload);
    return made;
}

// The CONNECT reply with the array status in words 4 to 10.
WireMessage connectReply(uint32_t angle, uint32_t above, uint32_t below, uint32_t aboveCode, uint32_t belowCode)
{
    return reply(wire::TriggerSystemEvent, {0, 0, 0, 0, angle, 3, 1, above, below, aboveCode, belowCode});
}

using KestorDeviceState = KestorLink;

TEST_F(KestorDeviceState, AnUpsideDownDeviceSwapsItsNeighboursAndFlipsChangeOnlyWithTheirTexts)
{
    Kestor::Priv& state = *kestor->privateState();
    deliver(connectReply(180, 0x0A0B0C0D, 0x01020304, 2, 0));
    EXPECT_EQ(state.arrayAngle, 180);
    EXPECT_EQ(state.arraySize, 3);
    EXPECT_EQ(state.aboveText, QStringLiteral("01:02:03:04"));
    EXPECT_EQ(state.belowText, QStringLiteral("0a:0b:0c:0d"));
    EXPECT_EQ(state.aboveFlip, 0);
    EXPECT_EQ(state.belowFlip, 180);

    deliver(connectReply(180, 0x0A0B0C0D, 0x01020304, 0, 2));
    EXPECT_EQ(state.aboveFlip, 0);
    EXPECT_EQ(state.belowFlip, 180);

    // Upright again: the texts change back, and their flips with them.
    deliver(connectReply(0, 0x0A0B0C0D, 0x01020304, 0, 2));
    EXPECT_EQ(state.aboveText, QStringLiteral("0a:0b:0c:0d"));
    EXPECT_EQ(state.aboveFlip, 0);
    EXPECT_EQ(state.belowFlip, 180);

    // A short CONNECT reply carries no status.
    deliver(reply(wire::TriggerSystemEvent, {0, 0, 0, 0, 90, 3, 1, 5}));
    EXPECT_EQ(state.arrayAngle, 0);
}

TEST_F(KestorDeviceState, HardwareInformationIsTakenFromTheFirstReportOnly)
{
    Kestor::Priv& state = *kestor->privateState();
    EXPECT_FALSE(kestor->hardwareMatchesModel());
    ::testing::internal::CaptureStderr();
    deliver(reply(wire::GetHardwareInfo, {0x20230000}));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("GET HARDWARE INFO reply of unexpected length 1"),
              std::string::npos);
    EXPECT_TRUE(state.macText.isEmpty());

    // Hardware code 35 is the line's second model, this device's.
    deliver(reply(wire::GetHardwareInfo, {0x2023001D, 0xC10A0B0C, 1, 0xFFFFFFFE}));
    EXPECT_EQ(state.macText, QStringLiteral("00:1d:c1:0a:0b:0c"));
    EXPECT_EQ(state.hardwareModelCode, 35);
    EXPECT_EQ(state.hardwareVariant, 1);
    EXPECT_EQ(state.secondHardwareVariant, 0xFFFFFFFE);
    EXPECT_TRUE(kestor->hardwareMatchesModel());
    deliver(reply(wire::GetHardwareInfo, {0x20260011, 0x22334455, 0, 1}));
    EXPECT_EQ(state.macText, QStringLiteral("00:1d:c1:0a:0b:0c"));
    EXPECT_EQ(state.hardwareModelCode, 35);
    EXPECT_EQ(state.hardwareVariant, 1);
    EXPECT_EQ(state.secondHardwareVariant, 0xFFFFFFFE);

    // Every code of the table names a model of the line.
    for (auto entry = kestorHardwareModels().cbegin(); entry != kestorHardwareModels().cend(); ++entry)
        EXPECT_TRUE(*entry >= 1 && *entry <= int(kestorModelIds.size())) << entry.key();
}

TEST_F(KestorDeviceState, SoftwareInformationKeepsEachImagesVersion)
{
    Kestor::Priv& state = *kestor->privateState();
    deliver(reply(wire::GetSoftwareInfo, {0, 2, 0x0203, 7, 11}));
    EXPECT_EQ(state.softwareImageKind, 2);
    EXPECT_EQ(state.applicationVersion, 0x0203);
    EXPECT_EQ(state.componentVersions.value(7), 11);
    deliver(reply(wire::GetSoftwareInfo, {0, 1, 0x0105}));
    EXPECT_EQ(state.softwareImageKind, 1);
    EXPECT_EQ(state.bootloaderVersion, 0x0105);
    EXPECT_EQ(state.applicationVersion, 0x0203);
    EXPECT_EQ(state.componentVersions.value(7), 11);
}

TEST_F(KestorDeviceState, DevicesAreFoundByTheEndOfTheirMacText)
{
    DanteDevice* other = addKestor(QStringLiteral("Kestor-2"), linkModel());
    DanteDevice* third = addKestor(QStringLiteral("Kestor-3"), linkModel());
    kestor->privateState()->macText = QStringLiteral("00:1d:c1:01:02:03");
    specificsOf(other)->privateState()->macText = QStringLiteral("11:22:0a:0b:0c:0d");
    specificsOf(third)->privateState()->macText = QStringLiteral("33:44:0a:0b:0c:0d");
    EXPECT_EQ(Kestor::deviceNameForId(QStringLiteral("0a:0b:0c:0d")), QStringLiteral("Kestor-2"));
    EXPECT_EQ(Kestor::deviceNameForId(QStringLiteral("c1:01:02:03")), QStringLiteral("Kestor-1"));
    EXPECT_EQ(Kestor::deviceNameForId(QStringLiteral("0A:0B:0C:0D")), QString());
    EXPECT_EQ(Kestor::deviceNameForId(QString()), QString());
}

// Status values move the array place; other groups leave it.
TEST_F(KestorDeviceState, StatusValuesSetTheArrayPlaceAndKeepTheFlips)
{
    Kestor::Priv& state = *kestor->privateState();
    deliver(connectReply(0, 0x01020304, 0x05060708, 2, 0));
    ASSERT_EQ(state.aboveFlip, 180);
    const uint32_t ids[] = {1, 5, 2};
    const uint32_t values[] = {10, 6, 0x01020304};
    kestor->applyStatusValues(LinkUserGroup, ids, values, 3);
    EXPECT_EQ(state.arraySize, 3);
    kestor->applyStatusValues(LinkStatusGroup, ids, values, 3);
    EXPECT_EQ(state.arrayAngle, 10);
    EXPECT_EQ(state.arraySize, 6);
    EXPECT_EQ(state.aboveFlip, 180);
    const uint32_t below[] = {3};
    const uint32_t newBelow[] = {0x0A0A0A0A};
    kestor->applyStatusValues(LinkStatusGroup, below, newBelow, 1);
    EXPECT_EQ(state.belowText, QStringLiteral("0a:0a:0a:0a"));
    EXPECT_EQ(state.belowFlip, 0);
}

// A device of an array sets the cabinets above and below it as its
// neighbours and, unless its model keeps to itself, itself as theirs.
TEST_F(KestorDeviceState, NeighboursAreMirroredExceptByTheTwoModelsThatKeepToThemselves)
{
    for (int position : {1, 6, 14}) {
        SCOPED_TRACE(position);
        const quint64 model = kestorModelIds[std::size_t(position - 1)];
        DanteDevice* middle = addKestor(QStringLiteral("Mid-%1").arg(position), model);
        DanteDevice* above = addKestor(QStringLiteral("Top-%1").arg(position), linkModel());
        DanteDevice* below = addKestor(QStringLiteral("Low-%1").arg(position), linkModel());
        const QString place = QStringLiteral("%1").arg(position, 2, 16, QLatin1Char('0'));
        specificsOf(above)->privateState()->macText = QStringLiteral("00:1d:c1:%1:00:01").arg(place);
        specificsOf(below)->privateState()->macText = QStringLiteral("00:1d:c1:%1:00:02").arg(place);
        const quint32 base = quint32(0xC1000000u | quint32(position) << 16);
        listener.changed.clear();
        specificsOf(middle)->setArrayStatus(0, 3, 1, base | 1, base | 2, 0, 0);

        EXPECT_EQ(middle->neighbor(1).neighbor, above->name());
        EXPECT_EQ(middle->neighbor(1).facingPosition, 2);
        EXPECT_EQ(middle->neighbor(2).neighbor, below->name());
        EXPECT_EQ(middle->neighbor(2).facingPosition, 1);
        const bool mirrored = position == 1;
        EXPECT_EQ(above->neighbor(2).neighbor, mirrored ? middle->name() : QString());
        EXPECT_EQ(below->neighbor(1).neighbor, mirrored ? middle->name() : QString());
        EXPECT_NE(std::find(listener.changed.begin(), listener.changed.end(), middle), listener.changed.end());
    }
}

} // namespace
} // namespace zok::kestortest
