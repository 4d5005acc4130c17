/*
 * Sends messages to the manager through browse, status, gone and post, then checks what the
 * worker's tables hold and which events listeners got. A device browsed without an id waits in
 * unidentifiedTable, hidden from getDevice and from listeners, until an interface report gives it
 * an id that no live device has. takeEvents hands over the events gathered since its last call, so
 * a bare call drops those of the setup before the step under test. tick runs the polling, and
 * takeRequests then returns the queries it sent.
 */
#include "devices/dante/tests/table/DanteTableFixture.h"

#include "devices/dante/DanteInterface.h"
#include "devices/dante/DanteVersions.h"

#include <gtest/gtest.h>

namespace zok::tabletest {
namespace {

TEST_F(DanteTableTest, UnidentifiedDeviceAppearsOnceItsInterfaceStatusArrives)
{
    // Without a MAC the record has no id, so it is only parked: no event is raised and neither
    // getDevice nor devices() shows it.
    browse(QStringLiteral("Stage-L"));
    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_EQ(manager->getDevice(QStringLiteral("Stage-L")), nullptr);
    EXPECT_TRUE(manager->devices().isEmpty());

    // The MAC ending in 0x0c in this report becomes the id. The record goes live first, which is
    // why "added" comes before the "status" of the very same message.
    status(QStringLiteral("Stage-L"), interfaceBody(0x0c));
    EXPECT_EQ(takeEvents(), QStringList({"added Stage-L", "status Stage-L"}));
    DanteDevice* device = manager->getDevice(QStringLiteral("Stage-L"));
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->id(), macText(0x0c));
    EXPECT_EQ(device->defaultName(), QStringLiteral("Stage-L-factory"));
    ASSERT_NE(device->networkInterface(), nullptr);
    EXPECT_EQ(device->networkInterface()->ports().size(), 2u);
    EXPECT_TRUE(worker->unidentifiedTable.isEmpty());
    // Going live also enters the name in routingNames; the removal test below checks that it is
    // taken out again.
    EXPECT_TRUE(worker->routingNames.contains(QStringLiteral("Stage-L")));

    // The same report again changes nothing and adds nothing.
    status(QStringLiteral("Stage-L"), interfaceBody(0x0c));
    // Id and ports are as before, so there is neither a second "added" nor a "changed"; the status
    // event is raised all the same.
    EXPECT_EQ(takeEvents(), QStringList({"status Stage-L"}));
}

TEST_F(DanteTableTest, DeviceWithAnIdAlreadyLiveIsNotAddedTwice)
{
    browse(QStringLiteral("Stage-L"), macText(1));
    // A second name with a live id is dropped: the first name keeps the id, and no event tells of
    // the other.
    browse(QStringLiteral("Stage-L (2)"), macText(1));
    EXPECT_EQ(takeEvents(), QStringList({"added Stage-L"}));
    EXPECT_EQ(manager->devices().keys(), QStringList({"Stage-L"}));

    // Nor does an unidentified record whose interface names a live id.
    browse(QStringLiteral("Stage-R"));
    // Stage-R would become live with this report, but the id it names belongs to Stage-L. It stays
    // unidentified, so not even its status is announced.
    status(QStringLiteral("Stage-R"), interfaceBody(1));
    EXPECT_EQ(takeEvents(), QStringList());
    EXPECT_EQ(manager->devices().keys(), QStringList({"Stage-L"}));
}

TEST_F(DanteTableTest, ADeviceBrowsedAgainWhileLiveStillTakesItsUpdates)
{
    browse(QStringLiteral("Amp"), macText(4));
    // This second browse brings no id although the name is live. It must not draw the following
    // update and status away from the live record.
    browse(QStringLiteral("Amp"));
    takeEvents();

    // The update carries no id either, so the name alone has to lead to the live device.
    post(DanteManagerMessage::DeviceUpdate, [](DanteManagerMessage& message) {
        message.device.setName(QStringLiteral("Amp"));
        message.device.setDefaultName(QStringLiteral("Amp-renamed"));
        message.changeFlags = DanteManagerMessage::DefaultNameChanged;
    });
    status(QStringLiteral("Amp"), interfaceBody(4));
    // The first "changed" comes from the default name, the second from the interface, which the
    // device did not have until now; "status" closes the report.
    EXPECT_EQ(takeEvents(), QStringList({"changed Amp", "changed Amp", "status Amp"}));
    DanteDevice* device = manager->getDevice(QStringLiteral("Amp"));
    EXPECT_EQ(device->defaultName(), QStringLiteral("Amp-renamed"));
    EXPECT_NE(device->networkInterface(), nullptr);
    EXPECT_EQ(manager->devices().size(), 1);
}

TEST_F(DanteTableTest, RemovalTellsListenersOnlyOfLiveDevices)
{
    browse(QStringLiteral("Pending"));
    browse(QStringLiteral("Live"), macText(2));
    // The entry is keyed by the name about to go. Left behind, it would still link that name to
    // Live after its record is gone.
    worker->renameMap.insert(QStringLiteral("Pending"), QStringLiteral("Live"));
    takeEvents();

    // Listeners never heard "added" for a pending record, so its end is silent too, while its
    // table and rename entries are cleared.
    gone(QStringLiteral("Pending"));
    EXPECT_TRUE(takeEvents().isEmpty());
    EXPECT_TRUE(worker->unidentifiedTable.isEmpty());
    EXPECT_FALSE(worker->renameMap.contains(QStringLiteral("Pending")));

    gone(QStringLiteral("Live"));
    EXPECT_EQ(takeEvents(), QStringList({"removed Live"}));
    EXPECT_TRUE(manager->devices().isEmpty());
    EXPECT_FALSE(worker->routingNames.contains(QStringLiteral("Live")));
}

TEST_F(DanteTableTest, ForgettingAllDevicesRemovesEveryLiveOneAndEmptiesTheTables)
{
    browse(QStringLiteral("A"), macText(1));
    browse(QStringLiteral("B"), macText(2));
    browse(QStringLiteral("C"), macText(3));
    browse(QStringLiteral("Unnamed"));
    tick();
    // Pending records are polled as well: three live devices and Unnamed make four query times.
    EXPECT_EQ(worker->nextQueryTimes.size(), 4);
    takeEvents();

    post(DanteManagerMessage::ForgetDevices, [](DanteManagerMessage&) {});
    // Unnamed gives no event, as it was never announced, yet its record and its query time must go
    // with the others.
    EXPECT_EQ(takeEvents(), QStringList({"removed A", "removed B", "removed C"}));
    EXPECT_TRUE(worker->liveTable.isEmpty());
    EXPECT_TRUE(worker->unidentifiedTable.isEmpty());
    EXPECT_TRUE(worker->routingNames.isEmpty());
    EXPECT_TRUE(worker->nextQueryTimes.isEmpty());
    EXPECT_TRUE(worker->nextStatusTimes.isEmpty());
}

TEST_F(DanteTableTest, UpdatesTakeOverWhatTheirFlagsSelect)
{
    browse(QStringLiteral("Amp"), macText(4));
    takeEvents();
    // The record sent carries the default name whatever the flags say, so only the flags decide
    // whether it is taken over.
    const auto update = [&](quint32 flags, const QString& defaultName) {
        post(DanteManagerMessage::DeviceUpdate, [&](DanteManagerMessage& message) {
            message.device.setName(QStringLiteral("Amp"));
            message.device.setId(macText(4));
            message.device.setDefaultName(defaultName);
            message.changeFlags = flags;
        });
    };
    // Routing flags leave the default name alone.
    update(DanteManagerMessage::RoutingChanged, QStringLiteral("Other"));
    EXPECT_TRUE(takeEvents().isEmpty());
    update(DanteManagerMessage::DefaultNameChanged, QStringLiteral("Other"));
    EXPECT_EQ(takeEvents(), QStringList({"changed Amp"}));
    EXPECT_EQ(manager->getDevice(QStringLiteral("Amp"))->defaultName(), QStringLiteral("Other"));
    // AllFields selects the default name, but "Other" is already stored: an equal value is no
    // change and raises nothing.
    update(DanteManagerMessage::AllFields, QStringLiteral("Other"));
    EXPECT_TRUE(takeEvents().isEmpty());
    // A new value under the same flags does raise the event, which shows that the silence before
    // came from the equal value and not from the flags.
    update(DanteManagerMessage::AllFields, QStringLiteral("Third"));
    EXPECT_EQ(takeEvents(), QStringList({"changed Amp"}));
}

TEST_F(DanteTableTest, AWholeRecordUpdateKeepsTheSpecificsTheDeviceChose)
{
    browse(QStringLiteral("Amp"), macText(4));
    DanteDevice* device = manager->getDevice(QStringLiteral("Amp"));
    PollSpecifics specifics;
    device->setSpecifics(&specifics);
    // The record in this message has no specifics. Taking it over whole would wipe the ones set on
    // the device, so AllFields must leave them out.
    post(DanteManagerMessage::DeviceUpdate, [&](DanteManagerMessage& message) {
        message.device.setName(QStringLiteral("Amp"));
        message.device.setId(macText(4));
        message.device.setDefaultName(QStringLiteral("Renamed at the factory"));
        message.changeFlags = DanteManagerMessage::AllFields;
    });
    // Shows that the update was applied at all; without this the check on the specifics could pass
    // on an ignored message.
    EXPECT_EQ(device->defaultName(), QStringLiteral("Renamed at the factory"));
    EXPECT_NE(device->specifics(), nullptr);
}

TEST_F(DanteTableTest, PollQueriesWhatADeviceLacksAndRefreshesItsStatus)
{
    acceptRecords();
    browse(QStringLiteral("Bare"), macText(1));
    browse(QStringLiteral("Manf"), macText(2));
    browse(QStringLiteral("Plain"), macText(3));
    browse(QStringLiteral("Pending"));
    DanteVersions versions;
    versions.capabilities = DanteHasManufacturerVersions;
    manager->getDevice(QStringLiteral("Manf"))->setVersions(versions);
    versions.capabilities = 0;
    manager->getDevice(QStringLiteral("Plain"))->setVersions(versions);
    PollSpecifics specifics;
    manager->getDevice(QStringLiteral("Plain"))->setSpecifics(&specifics);
    const QDateTime before = QDateTime::currentDateTimeUtc();

    tick();
    // Bare has no reports and is asked for 19, 97 and 193. Manf has its versions, so 97 drops out;
    // Plain's versions announce no manufacturer versions, so 193 drops out too. Pending is asked
    // like Bare, since a record without an id still has to be described.
    EXPECT_EQ(takeRequests(), QStringList({"Bare 19", "Bare 97", "Bare 193", "Manf 19", "Manf 193", "Pending 19",
                                           "Pending 97", "Pending 193", "Plain 19"}));
    // Plain is the only device with specifics, so the log holds its calls alone. The time is sent
    // first, then status and diagnostics are asked for.
    ASSERT_EQ(specifics.log->calls.size(), 3);
    // Only the year is compared, because the exact time is taken inside tick and cannot be known
    // here.
    EXPECT_TRUE(specifics.log->calls[0].startsWith(QStringLiteral("time %1-").arg(before.date().year())));
    EXPECT_EQ(specifics.log->calls.mid(1), QStringList({"status", "diagnostics"}));
    // Devices still to be described are asked again within 1 to 3 seconds,
    // the others within 10 to 30.
    const auto delayOf = [&](const char* name) { return before.msecsTo(worker->nextQueryTimes.value(name)); };
    // The upper bounds allow one second more than the intervals, as the delay is measured from
    // before the tick. Plain gets the long interval although its interface is still missing.
    for (const char* name : {"Bare", "Manf", "Pending"}) {
        EXPECT_GE(delayOf(name), 1000) << name;
        EXPECT_LE(delayOf(name), 4000) << name;
    }
    EXPECT_GE(delayOf("Plain"), 10000);
    EXPECT_LE(delayOf("Plain"), 31000);
    EXPECT_GE(before.msecsTo(worker->nextStatusTimes.value(QStringLiteral("Plain"))), 5000);

    // Nothing is due at once again.
    specifics.log->calls.clear();
    // A tick before the due time must neither ask nor plan anew. If it moved the time on, frequent
    // ticks would put the query off for ever.
    const QDateTime queryAt = worker->nextQueryTimes.value(QStringLiteral("Plain"));
    tick();
    EXPECT_TRUE(takeRequests().isEmpty());
    EXPECT_TRUE(specifics.log->calls.isEmpty());
    EXPECT_EQ(worker->nextQueryTimes.value(QStringLiteral("Plain")), queryAt);
}

TEST_F(DanteTableTest, ManufacturerVersionsResetTheNextQueryTime)
{
    // The manufacturer report picks the specifics from the registered prototypes, so this one has
    // to be there before the report arrives.
    recordtest::registerRecordTestPrototype();
    acceptRecords();
    browse(QStringLiteral("Amp"), macText(4));
    tick();
    // The time must lie ahead here, or the reset below could not be told from a query that was due
    // anyway.
    ASSERT_GT(worker->nextQueryTimes.value(QStringLiteral("Amp")), QDateTime::currentDateTimeUtc());
    takeRequests();

    status(QStringLiteral("Amp"), manfVersionsBody());
    // Zero milliseconds since the epoch is long past, which makes the device due at the very next
    // tick.
    EXPECT_EQ(worker->nextQueryTimes.value(QStringLiteral("Amp")).toMSecsSinceEpoch(), 0);
    EXPECT_NE(manager->getDevice(QStringLiteral("Amp"))->specifics(), nullptr);

    // The next tick queries it again, so that its new specifics get the time.
    tick();
    // Amp has sent no versions report yet, and 193 is asked again although its manufacturer
    // versions have just come in.
    EXPECT_EQ(takeRequests(), QStringList({"Amp 19", "Amp 97", "Amp 193"}));
    EXPECT_GT(worker->nextQueryTimes.value(QStringLiteral("Amp")), QDateTime::currentDateTimeUtc());
}

TEST_F(DanteTableTest, NeighbourReportsAreMirroredOntoTheNeighbour)
{
    // position is the side of A on which A sees B, facing the side of B named in the report or 0,
    // and mirroredAt the side of B on which A must then be stored.
    struct Case
    {
        int position;
        int facing;
        int mirroredAt;
        const char* why;
    };
    // In the third row A has B on top and names B's left side, so B stores A at left and not at
    // bottom, as the first row would have it. The facing side, where given, thus goes before the
    // opposite one.
    const Case cases[] = {
        {DantePositionTop, 0, DantePositionBottom, "top mirrors to bottom"},
        {DantePositionLeft, 0, DantePositionRight, "left mirrors to right"},
        {DantePositionTop, DantePositionLeft, DantePositionLeft, "the report names the side seen from B"},
        {DantePositionFront, 0, DantePositionUnknown, "front has no mirror"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        browse(QStringLiteral("A"), macText(1));
        browse(QStringLiteral("B"), macText(2));
        takeEvents();
        // The report names the neighbour by id, not by name, so B must be live for its own record
        // to be found and changed.
        post(DanteManagerMessage::Neighbours, [&](DanteManagerMessage& message) {
            message.device.setName(QStringLiteral("A"));
            message.neighbours.insert(c.position, DanteNeighbor{macText(2), c.facing, 7, 9});
        });
        DanteDevice* a = manager->getDevice(QStringLiteral("A"));
        DanteDevice* b = manager->getDevice(QStringLiteral("B"));
        EXPECT_EQ(a->neighbor(c.position).neighbor, macText(2));
        if (c.mirroredAt == DantePositionUnknown) {
            EXPECT_TRUE(b->neighbors().isEmpty());
            EXPECT_EQ(takeEvents(), QStringList({"changed A"}));
        } else {
            ASSERT_EQ(b->neighbors().size(), 1);
            const DanteNeighbor mirrored = b->neighbor(c.mirroredAt);
            EXPECT_EQ(mirrored.neighbor, macText(1));
            EXPECT_EQ(mirrored.facingPosition, c.position);
            // The report carries 7 and 9, and neither is handed on to the mirrored entry.
            EXPECT_EQ(mirrored.manufacturerCode, 0);
            EXPECT_EQ(takeEvents(), QStringList({"changed A", "changed B"}));
        }
        // Each case starts from fresh records; otherwise B would keep the mirrored entry of the
        // case before and the size check would fail.
        post(DanteManagerMessage::ForgetDevices, [](DanteManagerMessage&) {});
    }
}

TEST_F(DanteTableTest, ASubwooferNamesItsNeighboursWithoutMirroring)
{
    browse(QStringLiteral("Sub"), macText(1));
    browse(QStringLiteral("Top"), macText(2));
    PollSpecifics subwoofer;
    // Set before setSpecifics, since the device works with its own copy of the object.
    subwoofer.subwoofer = true;
    manager->getDevice(QStringLiteral("Sub"))->setSpecifics(&subwoofer);
    post(DanteManagerMessage::Neighbours, [&](DanteManagerMessage& message) {
        message.device.setName(QStringLiteral("Sub"));
        // Top would be mirrored to bottom for another device, as the first case above shows, so
        // Top's empty list is due to the subwoofer alone.
        message.neighbours.insert(DantePositionTop, DanteNeighbor{macText(2), 0, 0, 0});
    });
    EXPECT_EQ(manager->getDevice(QStringLiteral("Sub"))->neighbors().size(), 1);
    EXPECT_TRUE(manager->getDevice(QStringLiteral("Top"))->neighbors().isEmpty());
}

TEST_F(DanteTableTest, SimulatedListReplacesTheLiveTableForLookups)
{
    browse(QStringLiteral("Live"), macText(1));
    auto* simulated = new DanteDevice(QStringLiteral("Sim"), QStringLiteral("Sim"), macText(9));
    worker->simulatedTable.insert(QStringLiteral("Sim"), simulated);
    // With both settings on, lookups see the simulated table instead of the live one, not in
    // addition to it. Live stays stored meanwhile.
    settings->setValue("internal", true);
    settings->setValue("debugDeviceList", true);
    EXPECT_EQ(manager->getDevice(QStringLiteral("Live")), nullptr);
    EXPECT_EQ(manager->getDevice(QStringLiteral("Sim")), simulated);
    takeEvents();

    post(DanteManagerMessage::ForgetDevices, [](DanteManagerMessage&) {});
    // Forgetting clears both tables whichever one lookups use: Live is reported as removed
    // although getDevice could not find it.
    EXPECT_EQ(takeEvents(), QStringList({"removed Live", "removed Sim"}));
    EXPECT_TRUE(worker->simulatedTable.isEmpty());
}

} // namespace
} // namespace zok::tabletest
