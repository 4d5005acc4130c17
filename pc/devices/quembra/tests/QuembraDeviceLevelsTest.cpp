#include "devices/quembra/QuembraDataMap.h"
#include "devices/quembra/QuembraDevice.h"
#include "devices/quembra/QuembraParameter.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"
#include "devices/quembra/vospa/COAPMessage.h"

#include "core/WorkspaceSettings.h"
#include "zipkit/tests/ZipBuilder.h"

#include <QDir>
#include <QTemporaryDir>

#include "QuembraFixtureDefinition.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

using namespace quembra_test;

QByteArray revisionPayload(int major, int minor)
{
    QByteArray bytes(SystemFirmwareRev::shortSize, '\0');
    bytes[1] = char(minor);
    bytes[2] = char(major);
    return bytes;
}

// A device of a connection without a link, its system records registered and
// filled straight from payloads.
class DeviceOfRecord
{
public:
    DeviceOfRecord(quint8 apiLevel, quint8 maker = 0x80)
    {
        VospaDiscoveryInfo info;
        info.apiLevel = apiLevel;
        info.makerId = maker;
        info.name = QByteArray("Stage left").leftJustified(VospaDiscoveryInfo::nameLength, '\0');
        connection = std::make_unique<VospaConnection>(info);
        device = std::make_unique<QuembraDevice>(connection.get());
        device->systemInfo().fetch(installFixtureDefinition().get(), connection.get());
    }

    void give(const char* path, const QByteArray& payload)
    {
        device->systemInfo().recordByPath(QString::fromLatin1(path))->parse(payload);
    }

    void drop(const char* path)
    {
        // A 4.04 answer takes a record out; the same here through the answer handler.
        const SystemInfoI* record = device->systemInfo().recordByPath(QString::fromLatin1(path));
        ASSERT_NE(record, nullptr);
        const auto& records = device->systemInfo().records();
        const quint32 token = 2049 + quint32(std::find(records.begin(), records.end(), record) - records.begin());
        COAPMessage notFound(COAPMessage::Acknowledgement, QuembraSystemInfo::codeNotFound);
        notFound.setToken(token, VospaConnection::tokenLength);
        device->systemInfo().onMessageReceived(notFound.toByteArray());
    }

    std::unique_ptr<VospaConnection> connection;
    std::unique_ptr<QuembraDevice> device;
};

class InternalMode
{
public:
    explicit InternalMode(bool on) { WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), on); }
    ~InternalMode() { WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), false); }
};

TEST(QuembraDeviceLevels, TheRecordAccessorsFindTheirRecordsByPathAndClass)
{
    DeviceOfRecord amp(18);
    amp.give("system/network", QByteArray::fromHex("01c0a80a05ffffff00c0a80a01"));
    EXPECT_EQ(amp.device->networkAddress(), 0xC0A80A05u);
    EXPECT_EQ(amp.device->firmwareRevision(), amp.device->systemInfo().recordByPath("system/rev"));
    EXPECT_EQ(amp.device->systemInfo().firmwareRevision(), amp.device->firmwareRevision());
    EXPECT_EQ(amp.device->deviceId(), amp.device->systemInfo().recordByPath("system/dev_id"));
    // A payload of the wrong size tells no address.
    amp.give("system/network", QByteArray(5, '\x01'));
    EXPECT_EQ(amp.device->networkAddress(), 0u);

    DeviceOfRecord without(18);
    // Later records first: a drop finds its record's token by its place.
    without.drop("system/dev_id");
    without.drop("system/network");
    without.drop("system/rev");
    EXPECT_EQ(without.device->networkAddress(), 0u);
    EXPECT_EQ(without.device->firmwareRevision(), nullptr);
    EXPECT_EQ(without.device->deviceId(), nullptr);

    // Another class under the path counts as no record.
    DeviceOfRecord other(18);
    other.drop("system/network");
    other.drop("system/rev");
    SystemInfoGeneric network(QStringLiteral("system/network"));
    network.parse(QByteArray::fromHex("01c0a80a05ffffff00c0a80a01"));
    SystemInfoGeneric revision(QStringLiteral("system/rev"));
    for (SystemInfoGeneric* record : {&network, &revision})
        ASSERT_TRUE(other.device->systemInfo().addRecord(installFixtureDefinition().get(), other.connection.get(), record));
    ASSERT_NE(other.device->systemInfo().recordByPath("system/network"), nullptr);
    EXPECT_EQ(other.device->networkAddress(), 0u);
    EXPECT_EQ(other.device->firmwareRevision(), nullptr);
}

TEST(QuembraDeviceLevels, TheFeatureLevelFollowsTheApiLevelOrTheApplicationRevision)
{
    struct Case
    {
        int apiLevel;
        int major;
        int minor;
        int level;
    };
    const Case cases[] = {
        {0, 24, 5, 19}, {0, 23, 10, 1}, {0, 23, 11, 18}, {0, 25, 0, 20}, {7, 23, 10, 7},
        {0, 24, 2, 18}, {0, 24, 11, 20}, {0, 22, 30, 1}, {1, 24, 5, 19},
    };
    for (const Case& c : cases) {
        DeviceOfRecord amp(quint8(c.apiLevel));
        amp.give("system/rev", revisionPayload(c.major, c.minor));
        EXPECT_EQ(amp.device->firmwareFeatureLevel(), c.level) << c.apiLevel << " " << c.major << "." << c.minor;
    }
    DeviceOfRecord withoutRevision(0);
    withoutRevision.drop("system/rev");
    EXPECT_EQ(withoutRevision.device->firmwareFeatureLevel(), 1);

    // A revision record of the wrong size is not believed.
    DeviceOfRecord longRevision(0);
    longRevision.give("system/rev", revisionPayload(24, 5) + QByteArray(1, '\0'));
    EXPECT_EQ(longRevision.device->firmwareFeatureLevel(), 1);
}

TEST(QuembraDeviceLevels, VersionTextsAndLibraryVersions)
{
    struct Case
    {
        int apiLevel;
        const char* libraryVersion;
        bool internal;
        int revisionMinor;
        QString text;
        QString library;
    };
    const Case cases[] = {
        {19, "1.2.0", false, 0, QStringLiteral("1.2.0"), QStringLiteral("1.2.0")},
        {19, nullptr, false, 0, QStringLiteral("UNKNOWN"), QStringLiteral("0.0.0")},
        {18, nullptr, false, 0, QStringLiteral("PRE 1.0.0"), QStringLiteral("0.0.0")},
        {0, nullptr, true, 12, QStringLiteral("PRE 1.0.0 / 20 Beta"), QStringLiteral("0.0.0")},
        {10, "0.5.0", false, 0, QStringLiteral("1.1.0"), QStringLiteral("1.1.0")},
        {19, "0.5.0", false, 0, QStringLiteral("0.5.0"), QStringLiteral("0.5.0")},
        {10, "0.7.0", false, 0, QStringLiteral("1.2.1"), QStringLiteral("1.2.1")},
        {10, "0.8.0", false, 0, QStringLiteral("PRE 1.0.0"), QStringLiteral("0.0.0")},
        // A library text the reader refuses gives no version.
        {19, "1.2.0,x", false, 0, QStringLiteral("UNKNOWN"), QStringLiteral("0.0.0")},
        {19, "1.2.0", true, 0, QStringLiteral("1.2.0 / 19"), QStringLiteral("1.2.0")},
    };
    for (const Case& c : cases) {
        InternalMode mode(c.internal);
        DeviceOfRecord amp(quint8(c.apiLevel));
        amp.give("system/rev", revisionPayload(24, c.revisionMinor));
        if (c.libraryVersion)
            amp.give("system/lib_info", QByteArray("3,128,1;v") + c.libraryVersion + ",61,0,0,0,0,0");
        else
            amp.drop("system/lib_info");
        const VersionNumber library = amp.device->libraryVersion();
        EXPECT_EQ(QStringLiteral("%1.%2.%3").arg(library.major).arg(library.minor).arg(library.build), c.library)
            << c.text.toStdString();
        EXPECT_EQ(amp.device->versionText(), c.text);
    }
}

TEST(QuembraDeviceLevels, OldPartnerFirmwareWithTheMainLibraryBelongsToTheMainMaker)
{
    struct Case
    {
        int major;
        int minor;
        int patch;
        const char* libraryMaker;
        int maker;
    };
    const Case cases[] = {
        {23, 11, 29, "128", 0x80},
        {23, 11, 30, "128", 0x40},
        {23, 10, 99, "64", 0x40},
        {22, 0, 0, nullptr, 0x40},
    };
    for (const Case& c : cases) {
        DeviceOfRecord amp(0, 0x40);
        QByteArray revision = revisionPayload(c.major, c.minor);
        revision[0] = char(c.patch);
        amp.give("system/rev", revision);
        if (c.libraryMaker)
            amp.give("system/lib_info", QByteArray("3,") + c.libraryMaker + ",1;v1.0.0,61,0,0,0,0,0");
        else
            amp.drop("system/lib_info");
        amp.device->onHandshakeCompleted();
        EXPECT_EQ(amp.device->makerCode(), c.maker) << c.major << "." << c.minor << "." << c.patch;
    }
}

TEST(QuembraDeviceLevels, TheNameIsTheDiscoveryNameUpToItsFirstZero)
{
    VospaDiscoveryInfo info;
    info.name = QByteArray(VospaDiscoveryInfo::nameLength, 'n');
    VospaConnection full(info);
    EXPECT_EQ(QuembraDevice(&full).deviceName().size(), VospaDiscoveryInfo::nameLength);
    info.name = QByteArray("\0rest", 5).leftJustified(VospaDiscoveryInfo::nameLength, '\0');
    VospaConnection empty(info);
    const QuembraDevice unnamed(&empty);
    EXPECT_TRUE(unnamed.deviceName().isEmpty());
    EXPECT_EQ(unnamed.displayName(), QStringLiteral("VT 9000: "));
}

TEST(QuembraDeviceLevels, WithoutItsConnectionTheDeviceDoesNothing)
{
    auto connection = std::make_unique<VospaConnection>(VospaDiscoveryInfo());
    QuembraDevice device(connection.get());
    connection.reset();
    EXPECT_FALSE(device.isConnected());
    EXPECT_FALSE(device.isOffline());
    EXPECT_EQ(device.connectionState().current, VospaConnection::Offline);
    EXPECT_FALSE(device.observe(QStringLiteral("ampli/main_gain"), 1, nullptr, QuembraDevice::Register));
    EXPECT_FALSE(device.sendGet(nullptr, 2049, QStringLiteral("ampli/main_gain"), QuembraDevice::OneShot));
    EXPECT_EQ(device.transferTokens(), nullptr);
    device.sendCommand(QuembraDevice::Reboot, 3000);
    device.setPayload(QStringLiteral("ampli/main_gain"), QByteArray(5, '\0'), 1);
    device.netHandshake();
    EXPECT_FALSE(device.isHandshaking());
}

TEST(QuembraDeviceLevels, AnOfflineDeviceTakesNoPackage)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("any.zokfw"));
    const std::string manifest = "<?xml version='1.0'?><product name='KVQ7126' model='61'><package name='main'>"
                                 "<scope name='processor'><component name='governor' build='20'><file name='g'/>"
                                 "</component></scope></package></product>";
    zipkit::testing::writeFile(QDir::toNativeSeparators(path).toStdString(),
        zipkit::testing::buildZip({{"manifest.xml", manifest}, {"g", "bytes"}}));
    VospaConnection connection{VospaDiscoveryInfo()};
    QuembraDevice device(&connection);
    ASSERT_TRUE(device.isOffline());
    EXPECT_FALSE(device.isPackageUsable(path));
    EXPECT_TRUE(KVQFirmwareSupport::packageHasComponentBuild(path, QStringLiteral("KVQ7126"), 61,
        QStringLiteral("governor"), 18));
}

TEST(QuembraDeviceLevels, TheDataMapsDeviceNameNamesTheDevice)
{
    VospaConnection connection{VospaDiscoveryInfo()};
    QuembraDevice device(&connection);
    QuembraDataMap map(installFixtureDefinition(), nullptr);
    QuembraParameter* name = map.getParameter(QString::fromLatin1(QuembraDataMap::deviceNamePath));
    ASSERT_NE(name, nullptr);
    name->setValue(QStringLiteral("Front fill"));
    device.setDataMap(&map);
    EXPECT_EQ(device.deviceName(), QStringLiteral("Front fill"));
    name->setValue(QStringLiteral("Delay tower"));
    EXPECT_EQ(device.deviceName(), QStringLiteral("Delay tower"));
    device.setDataMap(nullptr);
    name->setValue(QStringLiteral("Gone"));
    EXPECT_EQ(device.deviceName(), QStringLiteral("Delay tower"));
}

TEST(QuembraDeviceLevels, AnEmptyNameFieldLeavesTheNameTheDeviceAnnounces)
{
    VospaDiscoveryInfo info;
    info.name = QByteArray("Delay Tower").leftJustified(VospaDiscoveryInfo::nameLength, '\0');
    VospaConnection connection{info};
    QuembraDevice device(&connection);
    ASSERT_EQ(device.deviceName(), QStringLiteral("Delay Tower"));
    // A new design's map, then a pulled payload whose name field holds nothing.
    QuembraDataMap map(installFixtureDefinition(), nullptr);
    QuembraParameter* name = map.getParameter(QString::fromLatin1(QuembraDataMap::deviceNamePath));
    ASSERT_NE(name, nullptr);
    device.setDataMap(&map);
    EXPECT_EQ(device.deviceName(), QStringLiteral("Delay Tower"));
    for (const QString& empty : {QString(), QStringLiteral("   ")}) {
        name->setValue(empty);
        EXPECT_EQ(device.deviceName(), QStringLiteral("Delay Tower"));
    }
    name->setValue(QStringLiteral("Front fill"));
    EXPECT_EQ(device.deviceName(), QStringLiteral("Front fill"));
    device.setDataMap(nullptr);
}

class RecordingInitSender : public QuembraDeviceInitSender
{
public:
    void startTransfer(QuembraDevice&, const QString& resource, const QByteArray& file) override
    {
        resources << resource;
        files << file;
    }
    QStringList resources;
    QList<QByteArray> files;
};

TEST(QuembraDeviceLevels, OnlyACompleteDeviceInitFileIsHandedToTheSender)
{
    RecordingInitSender sender;
    QuembraDevice::setDeviceInitSender(&sender);
    VospaConnection connection{VospaDiscoveryInfo()};
    QuembraDevice device(&connection);
    DeviceInitInfo info;
    info.name = QStringLiteral("Amp");
    device.sendDeviceInit(info);
    EXPECT_TRUE(sender.resources.isEmpty());
    info.id = QStringLiteral("KVQ7126-001");
    info.macLow = 0x0C0D0E0F;
    info.ipAddress = 0xC0A8010A;
    info.netmask = 0xFFFFFF00;
    info.gateway = 0xC0A80101;
    ASSERT_TRUE(info.isComplete());
    device.sendDeviceInit(info);
    QuembraDevice::setDeviceInitSender(nullptr);
    ASSERT_EQ(sender.resources, QStringList{QStringLiteral("system/dev_init")});
    EXPECT_EQ(sender.files.front(), info.toSetupFile());
}

} // namespace
} // namespace zok
