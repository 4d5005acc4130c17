/*
 * Tests the minimum firmware rule and the checker that waits until a device can be judged. passes
 * decides for one device from the model in its specifics and from its versions. The checker
 * listens to an added device while either is missing, in whichever order they come, and lets go of
 * it once it is judged or removed. The first failure raises deviceFirmwareOutOfDate and ends the
 * checking, so later failures stay silent until the network is disconnected. The tests on
 * DanteTableTest follow this from the incoming message to the manager's signal.
 */
#include "devices/dante/tests/table/DanteTableFixture.h"

#include "devices/dante/DanteFirmwareCheck.h"
#include "devices/dante/DanteTxChannel.h"
#include "devices/dante/DanteVersions.h"

#include <gtest/gtest.h>

namespace zok::tabletest {
namespace {

// How often the signal was raised.
template <typename Sender, typename Signal>
std::shared_ptr<int> countSignals(Sender* sender, Signal signal)
{
    // Shared with the connected lambda, which keeps the counter alive for as long as the
    // connection may still fire.
    auto count = std::make_shared<int>(0);
    QObject::connect(sender, signal, [count] { ++*count; });
    return count;
}

DanteVersions firmware(quint32 major, quint32 minor, quint32 patch, quint32 build)
{
    DanteVersions versions;
    // The build is kept apart from the packed major, minor and patch, so the check has to compare
    // two values.
    versions.firmwareVersion = versionWord(major, minor, patch);
    versions.firmwareBuild = build;
    return versions;
}

TEST(DanteFirmwareCheckTest, MinimumFirmwareByModel)
{
    struct Case
    {
        const char* model;
        quint32 major, minor, patch, build;
        bool passes;
    };
    // LOSK needs 1.0.15 build 1 and MIRT 1.0.43 build 1. The build counts only when the other
    // three are equal: 1.0.14 build 99 fails, while 1.0.16 build 0 passes. MIRT2 passes at 0.0.1,
    // so a model must match as a whole and not by its beginning.
    const Case cases[] = {
        {"LOSK", 1, 0, 15, 0, false}, {"LOSK", 1, 0, 15, 1, true}, {"LOSK", 1, 0, 16, 0, true},
        {"LOSK", 1, 0, 14, 99, false}, {"LOSK", 0, 9, 99, 0, false}, {"LOSK", 2, 0, 0, 0, true},
        {"MIRT", 1, 0, 42, 99, false}, {"MIRT", 1, 0, 43, 0, false}, {"MIRT", 1, 0, 43, 1, true},
        {"DRUP", 0, 0, 1, 0, true},    {"MIRT2", 0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        DanteDevice device(QStringLiteral("Cab"), QStringLiteral("Cab"), macText(1));
        ModelSpecifics specifics(c.model);
        device.setSpecifics(&specifics);
        device.setVersions(firmware(c.major, c.minor, c.patch, c.build));
        EXPECT_EQ(DanteManfVersionsChecking::passes(device), c.passes)
            << c.model << " " << c.major << "." << c.minor << "." << c.patch << "." << c.build;
    }
}

TEST(DanteFirmwareCheckTest, DevicesOutsideTheGovernorFamilyPass)
{
    DanteDevice device(QStringLiteral("Desk"), QStringLiteral("Desk"), macText(1));
    device.setVersions(firmware(0, 0, 1, 0));
    // No specifics means no known model. The version 0.0.1 would fail for a LOSK, so it is the
    // missing family that lets the device pass.
    EXPECT_TRUE(DanteManfVersionsChecking::passes(device));
    recordtest::BareSpecifics other;
    device.setSpecifics(&other);
    EXPECT_TRUE(DanteManfVersionsChecking::passes(device));
}

TEST(DanteFirmwareCheckTest, TheFamilyMatchesItsMakerAndItsOwnModel)
{
    ModelSpecifics losk("LOSK");
    EXPECT_EQ(losk.manufacturerId64(), packedAsciiCode("ZOK"));
    EXPECT_TRUE(losk.matches(packedAsciiCode("ZOK"), packedAsciiCode("LOSK")));
    EXPECT_FALSE(losk.matches(packedAsciiCode("ZOK"), packedAsciiCode("MIRT")));
    // "ZOKK" begins with "ZOK" and is still another maker: the packed codes are compared whole.
    EXPECT_FALSE(losk.matches(packedAsciiCode("ZOKK"), packedAsciiCode("LOSK")));
}

TEST(DanteFirmwareCheckTest, AWatchedDeviceLeavesTheWatchListWhenRemoved)
{
    DanteManfVersionsChecking checker;
    DanteDevice device(QStringLiteral("Cab"), QStringLiteral("Cab"), macText(1));
    checker.deviceAdded(&device);
    // Adding the same device twice must not register a second listener, or one would be left over
    // after the removal.
    checker.deviceAdded(&device);
    ASSERT_EQ(device.listeners().size(), 1u);

    // A sub-record that goes is no removal of the device.
    const auto channel = std::make_unique<DanteTxChannel>();
    // The channel is taken out of the list again while it still exists; its going also reaches the
    // listener, which must not take it for the end of the device.
    device.setTxChannels({channel.get()});
    device.setTxChannels({});
    EXPECT_EQ(device.listeners().size(), 1u);

    device.notifyRemoved();
    EXPECT_TRUE(device.listeners().empty());
}

TEST(DanteFirmwareCheckTest, AWatchedDeviceThatPassesIsNoLongerWatched)
{
    DanteManfVersionsChecking checker;
    const auto outOfDate = countSignals(&checker, &DanteFirmwareChecker::deviceFirmwareOutOfDate);
    DanteDevice device(QStringLiteral("Cab"), QStringLiteral("Cab"), macText(1));
    checker.deviceAdded(&device);
    ModelSpecifics losk("LOSK");
    device.setSpecifics(&losk);
    // The model is known but the versions are not, so there is no verdict yet and the device stays
    // watched.
    EXPECT_EQ(device.listeners().size(), 1u);
    device.setVersions(firmware(1, 0, 16, 0));
    EXPECT_TRUE(device.listeners().empty());
    EXPECT_EQ(*outOfDate, 0);
    // A pass only settles this one device; the checker goes on, as another may still fail.
    EXPECT_FALSE(checker.isDone());
}

TEST_F(DanteTableTest, TwoFailingDevicesRaiseOneSignal)
{
    const auto outOfDate = countSignals(manager, &DanteManager::deviceFirmwareOutOfDate);
    ModelSpecifics losk("LOSK");
    ModelSpecifics mirt("MIRT");

    // Versions first, then the specifics.
    browse(QStringLiteral("Losk"), macText(1));
    // 1.0.15 build 0 is one build short of the LOSK minimum, but without specifics there is no
    // model to hold it against.
    status(QStringLiteral("Losk"), versionsBody(versionWord(1, 0, 15), 0));
    EXPECT_EQ(*outOfDate, 0);
    manager->getDevice(QStringLiteral("Losk"))->setSpecifics(&losk);
    EXPECT_EQ(*outOfDate, 1);
    EXPECT_TRUE(worker->firmwareChecker.isDone());

    browse(QStringLiteral("Mirt"), macText(2));
    manager->getDevice(QStringLiteral("Mirt"))->setSpecifics(&mirt);
    // The order is reversed here, and 1.0.42 build 99 is too old for a MIRT. It would raise the
    // signal if the first failure had not ended the checking.
    status(QStringLiteral("Mirt"), versionsBody(versionWord(1, 0, 42), 99));
    EXPECT_EQ(*outOfDate, 1);
    // Once done, nobody is watched any more.
    EXPECT_TRUE(manager->getDevice(QStringLiteral("Mirt"))->listeners().empty());

    // The next connection checks afresh.
    manager->disconnectNetwork();
    // Browse, versions and specifics are all given again, and the same failure now counts a second
    // time.
    browse(QStringLiteral("Losk"), macText(1));
    status(QStringLiteral("Losk"), versionsBody(versionWord(1, 0, 15), 0));
    manager->getDevice(QStringLiteral("Losk"))->setSpecifics(&losk);
    EXPECT_EQ(*outOfDate, 2);
}

TEST_F(DanteTableTest, SpecificsBeforeVersionsAreCheckedWhenTheVersionsArrive)
{
    const auto outOfDate = countSignals(manager, &DanteManager::deviceFirmwareOutOfDate);
    ModelSpecifics mirt("MIRT");
    browse(QStringLiteral("Mirt"), macText(2));
    manager->getDevice(QStringLiteral("Mirt"))->setSpecifics(&mirt);
    EXPECT_EQ(*outOfDate, 0);
    // Mirt is the only device here, so no earlier failure can hide its signal.
    status(QStringLiteral("Mirt"), versionsBody(versionWord(1, 0, 42), 99));
    EXPECT_EQ(*outOfDate, 1);
}

TEST_F(DanteTableTest, ADeviceBrowsedWithItsVersionsIsCheckedAtOnce)
{
    const auto outOfDate = countSignals(manager, &DanteManager::deviceFirmwareOutOfDate);
    ModelSpecifics losk("LOSK");
    // The record arrives with versions and specifics, so the verdict falls while it is added, and
    // no later report is needed.
    post(DanteManagerMessage::DeviceFound, [&](DanteManagerMessage& message) {
        message.device.setName(QStringLiteral("Losk"));
        message.device.setId(macText(1));
        message.device.setVersions(firmware(1, 0, 15, 0));
        message.device.setSpecifics(&losk);
    });
    EXPECT_EQ(*outOfDate, 1);
    EXPECT_TRUE(manager->getDevice(QStringLiteral("Losk"))->listeners().empty());
}

} // namespace
} // namespace zok::tabletest
