/*
 * Sends status bodies to the manager and checks what reaches the device records, the listeners and
 * the rename map. A body whose sender name is stored, live or unidentified, is decoded into that
 * record. An unknown name is matched to a live device by the source id instead: this raises the
 * status event and may note a rename, but the body is not decoded. Manufacturer versions also
 * choose the device's specifics, and upgrade reports are written into those specifics. Bodies that
 * are cut short must change nothing.
 */
#include "devices/dante/tests/table/DanteTableFixture.h"

#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteVersions.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "network/services/NetworkLogWindow.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace zok::tabletest {
namespace {

// A Dante id as the ConMon header carries it: the MAC's halves around 0xFF, 0xFE.
Body sourceIdOf(quint8 lastMacByte)
{
    // With 0x0c, dropping the middle FF and FE leaves 00:1d:c1:0a:0b:0c, the form in which a
    // device id is stored.
    return {0x00, 0x1d, 0xc1, 0xff, 0xfe, 0x0a, 0x0b, lastMacByte};
}

// An upgrade report by its offsets: version, type 112, status at 8, error at
// 10, flags at 12, done count and total at 16 and 20.
Body upgradeBody(quint16 version, quint16 status, quint16 error, quint32 flags, quint32 done, quint32 total)
{
    // The total at 20 takes four bytes, which makes 24. The bytes from 4 to 7 are not written and
    // stay zero.
    Body body(24, 0);
    qToBigEndian<quint16>(version, body.data());
    qToBigEndian<quint16>(DANTE_STATUS_UPGRADE, body.data() + 2);
    qToBigEndian<quint16>(status, body.data() + 8);
    qToBigEndian<quint16>(error, body.data() + 10);
    qToBigEndian<quint32>(flags, body.data() + 12);
    qToBigEndian<quint32>(done, body.data() + 16);
    qToBigEndian<quint32>(total, body.data() + 20);
    return body;
}

// Product specifics of ids no other test uses, counting how often the
// registry made one ready.
class CountingSpecifics : public recordtest::RecordTestSpecifics
{
public:
    // Without its own override a copy would come back as the base type, and the casts to
    // CountingSpecifics below would fail.
    DanteDeviceSpecifics* clone() const override { return new CountingSpecifics(*this); }
    void loadParameterDefinitions() override { ++loads; }
    bool matches(quint64 manufacturerId, quint64 modelId) override
    {
        // Both codes must fit, so reports in other tests cannot pick this prototype and disturb
        // the count.
        return manufacturerId == packedAsciiCode("TABLECNT") && modelId == packedAsciiCode("ONCE");
    }
    DanteDeviceSpecifics* create(quint64, quint64) override { return new CountingSpecifics; }

    // Static, because the registry makes the objects and the test never holds them. It runs on for
    // the whole process, so tests compare differences and not totals.
    static inline int loads = 0;
};

void registerCountingPrototype()
{
    // A local static is initialised once per process, so repeated calls do not register a second
    // prototype.
    static const bool registered = registerCreator(new CountingSpecifics);
    (void)registered;
}

TEST_F(DanteTableTest, VersionReportsAreDecodedIntoTheRecord)
{
    recordtest::registerRecordTestPrototype();
    browse(QStringLiteral("Amp"), macText(4));
    takeEvents();

    status(QStringLiteral("Amp"), versionsBody(versionWord(1, 0, 15), 3));
    EXPECT_EQ(takeEvents(), QStringList({"changed Amp", "status Amp"}));
    DanteDevice* device = manager->getDevice(QStringLiteral("Amp"));
    const DanteVersions* versions = device->versions();
    ASSERT_NE(versions, nullptr);
    EXPECT_EQ(versions->modelId, packedAsciiCode("Bklyn3"));
    EXPECT_EQ(versions->model, QStringLiteral("Brooklyn 3"));
    // The version word gives the first three numbers and the build the fourth: 4.2.1 and 17.
    EXPECT_EQ(danteVersionText(versions->softwareVersion, versions->softwareBuild), QStringLiteral("4.2.1.17"));
    EXPECT_EQ(danteVersionText(versions->firmwareVersion, versions->firmwareBuild), QStringLiteral("1.0.15.3"));
    EXPECT_EQ(versions->capabilities, 0x9041u);
    EXPECT_EQ(versions->apiVersion, versionWord(1, 5, 0));
    EXPECT_EQ(versions->bootLoaderVersion, versionWord(2, 0, 7));
    EXPECT_EQ(versions->upgradeVersion, versionWord(1, 1, 0));
    EXPECT_EQ(versions->preferredLinkSpeed, 1000u);
    EXPECT_TRUE(device->isBrooklyn3());

    // The second report fills a record of its own beside the versions and counts as a change
    // again.
    status(QStringLiteral("Amp"), manfVersionsBody());
    EXPECT_EQ(takeEvents(), QStringList({"changed Amp", "status Amp"}));
    const DanteManfVersions* manf = device->manfVersions();
    ASSERT_NE(manf, nullptr);
    EXPECT_EQ(manf->manufacturerId, recordtest::RecordTestSpecifics::manufacturerCode());
    EXPECT_EQ(manf->modelId, recordtest::RecordTestSpecifics::modelCode());
    EXPECT_EQ(manf->manufacturer, QStringLiteral("Record Test Works"));
    EXPECT_EQ(manf->model, QStringLiteral("Record One"));
    EXPECT_EQ(manf->serialId, QStringLiteral("SN-0042"));
    EXPECT_EQ(danteVersionText(manf->firmwareVersion, manf->firmwareBuild), QStringLiteral("1.3.2.8"));
    EXPECT_EQ(manf->capabilities, 0x1000u);
    EXPECT_EQ(manf->upgradeVersion, versionWord(1, 2, 0));
    // The report is what chooses the specifics.
    EXPECT_NE(dynamic_cast<recordtest::RecordTestSpecifics*>(device->specifics()), nullptr);
}

TEST_F(DanteTableTest, EachDeviceChoosesItsSpecificsOnceHoweverOftenItReports)
{
    registerCountingPrototype();
    const int loadsBefore = CountingSpecifics::loads;
    browse(QStringLiteral("Amp"), macText(4));
    browse(QStringLiteral("Pending"));
    for (int report = 0; report < 3; ++report) {
        status(QStringLiteral("Amp"), manfVersionsBody("TABLECNT", "ONCE"));
        status(QStringLiteral("Pending"), manfVersionsBody("TABLECNT", "ONCE"));
    }
    // Six reports for two records give two loads. Choosing anew with each report would give six,
    // and would also throw away the state the specifics had gathered.
    EXPECT_EQ(CountingSpecifics::loads - loadsBefore, 2);
    EXPECT_NE(dynamic_cast<CountingSpecifics*>(manager->getDevice(QStringLiteral("Amp"))->specifics()), nullptr);
    // A record still waiting for its id chooses its specifics as well.
    EXPECT_NE(dynamic_cast<CountingSpecifics*>(worker->unidentifiedTable.value("Pending")->specifics()), nullptr);

    // Interface reports of a live device clone none of its specifics.
    const int clonesBefore = recordtest::RecordTestSpecifics::clones;
    // The first report brings a new interface and the second an equal one; neither may copy the
    // whole record with its specifics.
    status(QStringLiteral("Amp"), interfaceBody(4));
    status(QStringLiteral("Amp"), interfaceBody(4));
    EXPECT_EQ(recordtest::RecordTestSpecifics::clones, clonesBefore);
    EXPECT_NE(manager->getDevice(QStringLiteral("Amp"))->networkInterface(), nullptr);
}

TEST_F(DanteTableTest, AnUnidentifiedRecordKeepsWhatItHasWhenItsVersionsArrive)
{
    recordtest::registerRecordTestPrototype();
    // "Spare" reports the id of the live "Main", so it stays unidentified
    // with its interface.
    browse(QStringLiteral("Main"), macText(7));
    browse(QStringLiteral("Spare"));
    status(QStringLiteral("Spare"), interfaceBody(7));
    // The pointer is kept for comparing later: the version reports must fill this very record, not
    // put a new one in its place that lacks the interface.
    DanteDevice* spare = worker->unidentifiedTable.value(QStringLiteral("Spare"));
    ASSERT_NE(spare, nullptr);
    ASSERT_NE(spare->networkInterface(), nullptr);
    takeEvents();

    status(QStringLiteral("Spare"), versionsBody(versionWord(1, 0, 16), 0));
    status(QStringLiteral("Spare"), manfVersionsBody());
    EXPECT_EQ(worker->unidentifiedTable.value(QStringLiteral("Spare")), spare);
    EXPECT_NE(spare->networkInterface(), nullptr);
    // The id was taken from the interface report although Main holds it; the clash only keeps
    // Spare from going live.
    EXPECT_EQ(spare->id(), macText(7));
    EXPECT_NE(spare->versions(), nullptr);
    EXPECT_NE(spare->manfVersions(), nullptr);
    EXPECT_TRUE(takeEvents().isEmpty());
    // The reports go by the name Spare. The id it shares with Main must not lead them to the live
    // device.
    EXPECT_EQ(manager->getDevice(QStringLiteral("Main"))->versions(), nullptr);
}

TEST_F(DanteTableTest, InterfaceReportKeepsTheFirstOctetInTheLowByte)
{
    browse(QStringLiteral("Amp"));
    status(QStringLiteral("Amp"), interfaceBody(0x2a));
    DanteDevice* device = manager->getDevice(QStringLiteral("Amp"));
    ASSERT_NE(device, nullptr);
    const DanteInterface* networkInterface = device->networkInterface();
    EXPECT_EQ(networkInterface->flags, 3u);
    EXPECT_EQ(networkInterface->mode, 1u);
    ASSERT_EQ(networkInterface->ports().size(), 2u);
    const DantePort* port = networkInterface->ports()[0];
    EXPECT_EQ(port->flags, quint32(DANTE_STATUS_PORT_LINK_UP));
    EXPECT_EQ(port->linkSpeed, 1000u);
    EXPECT_EQ(port->address, 192u | 168u << 8 | 1u << 16 | 20u << 24);
    EXPECT_EQ(port->netmask, 255u | 255u << 8 | 255u << 16);
    EXPECT_EQ(port->gateway, 192u | 168u << 8 | 1u << 16 | 254u << 24);
    EXPECT_EQ(port->mac, (std::array<quint8, 6>{0x00, 0x1d, 0xc1, 0x0a, 0x0b, 0x2a}));
    // The id is the first port's address, not the second's.
    EXPECT_EQ(device->id(), QStringLiteral("00:1d:c1:0a:0b:2a"));

    // A report without ports leaves the id alone.
    dante_status_interfaces empty{};
    // The buffer starts at the largest body size, and the next line cuts it to the length the
    // writer returns.
    Body body(CONMON_MESSAGE_MAX_BODY_SIZE);
    body.resize(dante_status_interfaces_write(body.data(), static_cast<uint16_t>(body.size()), &empty));
    status(QStringLiteral("Amp"), body);
    // The report is taken over, so the ports are gone, but the id must stay: the lookup by id
    // below depends on it.
    EXPECT_TRUE(device->networkInterface()->ports().empty());
    EXPECT_EQ(device->id(), QStringLiteral("00:1d:c1:0a:0b:2a"));
    EXPECT_EQ(manager->findDeviceById(QStringLiteral("00:1d:c1:0a:0b:2a")), device);
}

TEST_F(DanteTableTest, UpgradeReportsReachTheSpecificsAndTheRenamedDevice)
{
    // length is where the body gets cut, and error and progress are the values expected in the
    // specifics after the report.
    struct Case
    {
        quint16 version;
        quint32 flags;
        quint32 done;
        quint32 total;
        size_t length;
        quint16 error;
        float progress;
        const char* why;
    };
    // Each body carries error 7, so an expected 0 means that it was not taken over. Flag 0x2
    // admits the error and 0x4 the progress, 30 of 120 giving 0.25; without it the progress is 1.
    // Cut to 20 bytes, the total is missing but the flags still admit the error. Cut to 12, the
    // flags are missing and the error is dropped as well.
    const Case cases[] = {
        {1801, 0x6, 30, 120, 24, 7, 0.25f, "error and progress"},
        {1801, 0x2, 30, 120, 24, 7, 1.0f, "error only"},
        {1801, 0x4, 120, 120, 24, 0, 1.0f, "done count at the total"},
        {1801, 0x6, 30, 120, 20, 7, 1.0f, "too short for the progress"},
        {1801, 0x6, 30, 120, 12, 0, 1.0f, "too short for the flags"},
        {1800, 0x6, 30, 120, 24, 0, 1.0f, "an older module has no flags"},
    };
    browse(QStringLiteral("Amp"), macText(4));
    browse(QStringLiteral("Amp-old"), macText(5));
    PollSpecifics specifics;
    manager->getDevice(QStringLiteral("Amp"))->setSpecifics(&specifics);
    manager->getDevice(QStringLiteral("Amp-old"))->setSpecifics(&specifics);
    // The map leads from the new name to the old one, so a report from Amp has to be written to
    // Amp-old too.
    worker->renameMap.insert(QStringLiteral("Amp"), QStringLiteral("Amp-old"));
    // The cases run on the same two devices without a reset, so each report must overwrite the
    // last: the second one has to bring the progress back from 0.25 to 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Body body = upgradeBody(c.version, DanteDeviceSpecifics::UpgradeInProgress, 7, c.flags, c.done, c.total);
        body.resize(c.length);
        status(QStringLiteral("Amp"), body);
        for (const char* name : {"Amp", "Amp-old"}) {
            const DanteDeviceSpecifics* written = manager->getDevice(QString::fromLatin1(name))->specifics();
            EXPECT_EQ(written->upgradeStatus, DanteDeviceSpecifics::UpgradeInProgress) << name;
            EXPECT_EQ(written->upgradeError, c.error) << name;
            EXPECT_FLOAT_EQ(written->upgradeProgress, c.progress) << name;
        }
    }
}

TEST_F(DanteTableTest, StatusFromAnUnknownNameIsMatchedBySourceId)
{
    browse(QStringLiteral("Amp"), macText(0x0c));
    takeEvents();
    // No record is called "Amp (2)", but the source id yields Amp's id. The event therefore
    // carries the stored name and not the one in the message.
    status(QStringLiteral("Amp (2)"), versionsBody(versionWord(1, 0, 16), 0), sourceIdOf(0x0c));
    EXPECT_EQ(takeEvents(), QStringList({"status Amp"}));
    // The body decodes only for a stored name.
    EXPECT_EQ(manager->getDevice(QStringLiteral("Amp"))->versions(), nullptr);
}

TEST_F(DanteTableTest, AnUnmatchedStatusIsLoggedOnlyInInternalMode)
{
    browse(QStringLiteral("Amp"), macText(0x0c));
    browse(QStringLiteral("Sub"), macText(0x0d));
    takeEvents();
    NetworkLogWindow window;

    // The id ends in 0x77, which neither device has, so both the name and the id lead nowhere.
    status(QStringLiteral("Ghost"), versionsBody(0, 0), sourceIdOf(0x77));
    EXPECT_TRUE(window.takeLines().isEmpty());

    // The setting is looked at when a report comes in: the same report that was silent before is
    // now logged.
    settings->setValue("internal", true);
    status(QStringLiteral("Ghost"), versionsBody(0, 0), sourceIdOf(0x77));
    const auto lines = window.takeLines();
    ASSERT_EQ(lines.size(), 1);
    // The id is written as devices store it, without FF and FE, followed by the devices it was
    // compared with, one to a line.
    EXPECT_EQ(lines[0].text, QStringLiteral("Could not find match for Ghost using ID: 00:1d:c1:0a:0b:77. Options are:\n"
                                            "Amp: 00:1d:c1:0a:0b:0c\nSub: 00:1d:c1:0a:0b:0d\n"));
    EXPECT_TRUE(takeEvents().isEmpty());
}

TEST_F(DanteTableTest, AKestorDeviceBackUnderANewNameIsRecordedInTheRenameMap)
{
    const quint64 kestorModel = packedAsciiCode("KTEST");
    browse(QStringLiteral("Kestor-1"), macText(0x31));
    browse(QStringLiteral("Kestor-2"), macText(0x32));
    DanteDeviceSpecificsKestor kestor(packedAsciiCode("KESTOR"), kestorModel, 0);
    manager->getDevice(QStringLiteral("Kestor-1"))->setSpecifics(&kestor);
    // Kestor-1 took its copy before this line and knows of no direct link; Kestor-2 takes its copy
    // afterwards and has one. Moving the line would make the two alike.
    kestor.directLink.established = true;
    manager->getDevice(QStringLiteral("Kestor-2"))->setSpecifics(&kestor);
    takeEvents();

    status(QStringLiteral("Kestor-1b"), versionsBody(0, 0), sourceIdOf(0x31));
    status(QStringLiteral("Kestor-2b"), versionsBody(0, 0), sourceIdOf(0x32));
    // Both new names are matched by their source ids, so the direct link makes no difference to
    // the status event, only to the rename.
    EXPECT_EQ(takeEvents(), QStringList({"status Kestor-1", "status Kestor-2"}));
    EXPECT_EQ(manager->getDevice(QStringLiteral("Kestor-1"))->specifics()->restartName, QStringLiteral("Kestor-1b"));
    EXPECT_TRUE(manager->getDevice(QStringLiteral("Kestor-2"))->specifics()->restartName.isEmpty());
    // The key is the new name and the value the stored one, the direction in which upgrade reports
    // look up the old device.
    EXPECT_EQ(worker->renameMap, (QMap<QString, QString>{{QStringLiteral("Kestor-1b"), QStringLiteral("Kestor-1")}}));
}

TEST_F(DanteTableTest, BodiesCutShortDecodeNothing)
{
    recordtest::registerRecordTestPrototype();
    const Body bodies[] = {interfaceBody(1), versionsBody(versionWord(1, 0, 15), 0), manfVersionsBody(),
                           upgradeBody(1801, 4, 7, 0x6, 1, 2)};
    browse(QStringLiteral("Pending"));
    browse(QStringLiteral("Live"), macText(2));
    PollSpecifics specifics;
    manager->getDevice(QStringLiteral("Live"))->setSpecifics(&specifics);
    takeEvents();
    for (const Body& full : bodies) {
        // The cuts leave nothing, part of the header, its eight bytes, one byte more, and all but
        // the last byte.
        for (size_t length : {size_t(0), size_t(3), size_t(8), size_t(9), full.size() - 1}) {
            // A cut must be shorter than the body, or the copy below would run past its end. An
            // upgrade report of ten bytes or more holds its status at 8 in full and is decoded by
            // right, so only the shorter cuts are tried for it.
            if (length >= full.size() || (full == bodies[3] && length >= 10))
                continue;
            // The type is read from the full body, since the shortest cuts no longer contain it.
            SCOPED_TRACE(::testing::Message() << "type " << qFromBigEndian<quint16>(full.data() + 2) << " cut to "
                                            << length);
            const Body cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
            status(QStringLiteral("Pending"), cut);
            status(QStringLiteral("Live"), cut);
            // Live is found by name, so its status event is raised even for an empty body; the
            // pending record stays silent.
            EXPECT_EQ(takeEvents(), QStringList({"status Live"}));
        }
    }
    const DanteDevice* live = manager->getDevice(QStringLiteral("Live"));
    EXPECT_EQ(live->versions(), nullptr);
    EXPECT_EQ(live->manfVersions(), nullptr);
    EXPECT_EQ(live->networkInterface(), nullptr);
    EXPECT_EQ(live->specifics()->upgradeStatus, DanteDeviceSpecifics::UpgradeNone);
    // A decoded interface report would have given Pending an id and made it live, so its place in
    // this table shows that nothing was read from the cut ones.
    EXPECT_EQ(worker->unidentifiedTable.keys(), QStringList({"Pending"}));
}

} // namespace
} // namespace zok::tabletest
