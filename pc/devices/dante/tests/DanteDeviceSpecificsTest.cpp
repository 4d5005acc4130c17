#include "DanteDeviceFixture.h"
#include "DanteNoticeRecorder.h"
#include "DanteRecordTestSpecifics.h"
#include "devices/dante/DanteDeviceSpecifics.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

using namespace recordtest;

TEST(DanteDeviceSpecificsTest, BaseAnswersAreNeutral)
{
    BareSpecifics specifics;
    EXPECT_EQ(specifics.typeName(), "DanteDeviceSpecifics");
    EXPECT_EQ(specifics.device(), nullptr);
    EXPECT_FALSE(specifics.subscribeMeters(nullptr, true));
    EXPECT_FALSE(specifics.providesMeters());
    EXPECT_FALSE(specifics.isSubwoofer());
    EXPECT_TRUE(specifics.setDeviceTime(2026, 12, 16, 11, 0, 0));
    EXPECT_EQ(specifics.governorSilentCount(), 0);
    EXPECT_EQ(specifics.syncState({QStringLiteral("a")}), 0);
    EXPECT_FALSE(specifics.hasFaultChannels());
    EXPECT_TRUE(specifics.faultChannels().isEmpty());
    EXPECT_TRUE(specifics.dumpText().isEmpty());
    EXPECT_FALSE(specifics.canIdentify());
    EXPECT_EQ(specifics.upgradeStatus, DanteDeviceSpecifics::UpgradeNone);
}

// A restart name alone does not redirect a device whose family does not
// follow it across restarts, and its bytes go over ConMon.
TEST(DanteDeviceSpecificsTest, BaseDevicesAreNeverAwaitedAndKeepTheirNameAndConMon)
{
    BareSpecifics specifics;
    specifics.setDeviceName(QStringLiteral("Amp-3b"));
    EXPECT_FALSE(specifics.waitingForDevice());
    EXPECT_EQ(specifics.rebootName(QStringLiteral("Amp-3")), QStringLiteral("Amp-3"));
    const quint8 bytes[2] = {1, 2};
    EXPECT_FALSE(specifics.directLinkPost(QStringLiteral("Amp-3"), bytes, 2));
}

TEST(DanteDeviceSpecificsTest, ReadNeighboursSucceedsWithAnEmptyMap)
{
    BareSpecifics specifics;
    QMap<int, DanteNeighbor> neighbours;
    EXPECT_TRUE(specifics.readNeighbours(neighbours, nullptr));
    EXPECT_TRUE(neighbours.isEmpty());
}

TEST(DanteDeviceSpecificsTest, CanIdentifyFollowsTheDevicesCapability)
{
    DanteDevice device(QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("id"));
    const BareSpecifics prototype;
    device.setSpecifics(&prototype);
    DanteDeviceSpecifics* const specifics = device.specifics();
    ASSERT_NE(specifics, nullptr);
    EXPECT_EQ(specifics->device(), &device);
    EXPECT_FALSE(specifics->canIdentify());

    DanteVersions versions = brooklynVersions();
    versions.capabilities = DanteHasMetering | DanteCanReset;
    device.setVersions(versions);
    EXPECT_FALSE(specifics->canIdentify());

    versions.capabilities |= DanteCanIdentify;
    device.setVersions(versions);
    EXPECT_TRUE(specifics->canIdentify());
}

TEST(DanteDeviceSpecificsTest, CopyKeepsTheUpgradeReportButNotTheParent)
{
    DanteDevice device(QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("id"));
    BareSpecifics prototype;
    prototype.upgradeStatus = DanteDeviceSpecifics::UpgradeInProgress;
    prototype.upgradeError = 7;
    prototype.upgradeProgress = 0.25f;
    prototype.setDeviceName(QStringLiteral("Back-Again"));
    device.setSpecifics(&prototype);

    const std::unique_ptr<DanteDeviceSpecifics> copy(device.specifics()->clone());
    EXPECT_EQ(copy->upgradeStatus, DanteDeviceSpecifics::UpgradeInProgress);
    EXPECT_EQ(copy->upgradeError, 7);
    EXPECT_FLOAT_EQ(copy->upgradeProgress, 0.25f);
    EXPECT_EQ(copy->restartName, QStringLiteral("Back-Again"));
    EXPECT_EQ(copy->device(), nullptr);
}

TEST(DanteDeviceSpecificsTest, DestroyAnnouncesRemoval)
{
    auto* specifics = new BareSpecifics;
    DanteNoticeRecorder recorder(*specifics);
    recorder.forget();
    specifics->destroy();
    ASSERT_EQ(recorder.seen.size(), 1u);
    EXPECT_EQ(recorder.seen[0].kind, Notice::Removed);
    EXPECT_EQ(recorder.seen[0].type, "DanteDeviceSpecifics");
}

} // namespace
} // namespace zok
