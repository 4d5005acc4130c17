/*
 * Builds simulated devices from INI texts and checks their names, neighbours, specifics, faults
 * and versions, then follows such a list through the manager. buildFrom() takes a text through a
 * real file and QSettings into SimulatedDeviceList::build(), and the helpers after it reduce the
 * result to values that compare easily. The two ManagerTest cases put the list where the program
 * looks for it, switch the settings on, and check that connecting announces the devices and
 * disconnecting forgets them.
 */
#include "devices/dante/tests/manager/ManagerFixture.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/DanteDeviceSpecificsDornetHP.h"
#include "devices/dante/DanteDeviceSpecificsDrup.h"
#include "devices/dante/DanteDeviceSpecificsLosk.h"
#include "devices/dante/DanteDeviceSpecificsMIRT.h"
#include "devices/dante/DanteDeviceSpecificsMIRT2.h"
#include "devices/dante/DanteVersions.h"
#include "devices/dante/DeviceSpecificsCreator.h"
#include "devices/dante/SimulatedDeviceList.h"
#include "devices/kestor/DanteDeviceSpecificsKestor.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <memory>
#include <vector>

namespace zok::managertest {
namespace {

using Devices = std::vector<std::unique_ptr<DanteDevice>>;

// The Kestor line's prototype, as the program registers it at start.
void registerKestor()
{
    // The static initializer runs once per process, so every test that needs the prototype can
    // call this without registering it twice.
    static const bool registered = registerCreator(new DanteDeviceSpecificsKestor(0, 0, 0));
    (void)registered;
}

// The folder, the file and the settings object are gone when this returns, so the devices must not
// depend on any of them.
Devices buildFrom(const QByteArray& ini)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("DebugDeviceList.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ini);
    // Closing writes out the buffered text before QSettings reads the file through its path.
    file.close();
    QSettings list(path, QSettings::IniFormat);
    return SimulatedDeviceList::build(list);
}

// Keeps the order in which the devices were built, which the tests compare as well.
QStringList namesOf(const Devices& devices)
{
    QStringList names;
    for (const auto& device : devices)
        names << device->name();
    return names;
}

// Null when no device has the name. Several tests use the result unchecked and so rely on the name
// being in their list.
const DanteDevice* named(const Devices& devices, const QString& name)
{
    for (const auto& device : devices)
        if (device->name() == name)
            return device.get();
    return nullptr;
}

// Position → neighbour name.
std::map<int, QString> neighboursOf(const DanteDevice* device)
{
    std::map<int, QString> found;
    // A missing device gives an empty map, so the comparison fails with a message instead of
    // crashing.
    if (!device)
        return found;
    for (auto entry = device->neighbors().cbegin(); entry != device->neighbors().cend(); ++entry) {
        // Checked for every neighbour here, so that the maps need to hold positions and names
        // alone.
        EXPECT_EQ(entry->facingPosition, 0);
        found[entry.key()] = entry->neighbor;
    }
    return found;
}

TEST(SimulatedDeviceList, ColumnAutoNamesTheCellsByPrefixColumnAndRow)
{
    // SizeX counts the layers, SizeY the columns of a layer, and the number after the prefix the
    // rows: 1 x 2 x 4 gives eight cells.
    const Devices devices = buildFrom("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=2\nColumnAuto=P, 4\n");
    EXPECT_EQ(namesOf(devices),
              QStringList({"P-1-1", "P-1-2", "P-1-3", "P-1-4", "P-2-1", "P-2-2", "P-2-3", "P-2-4"}));
    const DanteDevice* cell = named(devices, QStringLiteral("P-1-2"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->id(), QStringLiteral("P-1-2"));
    EXPECT_EQ(cell->defaultName(), QStringLiteral("P-1-2"));
    // Column 1, row 2 has rows 1 and 3 of its column above and below it and row 2 of the next
    // column to its right. Nothing stands to its left, and a single layer has no front or back
    // neighbours.
    EXPECT_EQ(neighboursOf(cell), (std::map<int, QString>{{DantePositionTop, "P-1-1"},
                                                          {DantePositionBottom, "P-1-3"},
                                                          {DantePositionRight, "P-2-2"}}));
    // The last row of the last column, so nothing lies below it or to its right.
    EXPECT_EQ(neighboursOf(named(devices, QStringLiteral("P-2-4"))),
              (std::map<int, QString>{{DantePositionTop, "P-2-3"}, {DantePositionLeft, "P-1-4"}}));
}

TEST(SimulatedDeviceList, ListedColumnsContinueAcrossLayersWhichStandFrontToBack)
{
    // Two layers of two columns: A and B stand in front, C and D behind them. The text of Column4
    // ends in an empty cell, which keeps its place but makes no device.
    const Devices devices = buildFrom("[General]\nArrays=Main\n[Main]\nSizeX=2\nSizeY=2\n"
                                      "Column1=A1, A2\nColumn2=B1, B2\nColumn3=C1, C2\nColumn4=D1, \n");
    EXPECT_EQ(namesOf(devices), QStringList({"A1", "A2", "B1", "B2", "C1", "C2", "D1"}));
    // B1 is the next column of the same layer, and C1 has the same column and row in the layer
    // behind.
    EXPECT_EQ(neighboursOf(named(devices, QStringLiteral("A1"))),
              (std::map<int, QString>{{DantePositionBottom, "A2"}, {DantePositionRight, "B1"}, {DantePositionBack, "C1"}}));
    // B1 stands in front because both are the second column of their layer.
    EXPECT_EQ(neighboursOf(named(devices, QStringLiteral("D1"))),
              (std::map<int, QString>{{DantePositionLeft, "C1"}, {DantePositionFront, "B1"}}));
    // The empty cell under D1 is a gap.
    EXPECT_EQ(neighboursOf(named(devices, QStringLiteral("C2"))),
              (std::map<int, QString>{{DantePositionTop, "C1"}, {DantePositionFront, "A2"}}));
}

TEST(SimulatedDeviceList, CellNamesChooseTheSpecificsAndRotationsTurnTheNeighbourPositions)
{
    registerKestor();
    // The names carry the whole choice: part of a name selects the specifics, an ending such as
    // -R180 turns the cell, and a number after a bar becomes the device number.
    const Devices devices =
        buildFrom("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=3\n"
                  "Column1=TOP, DRUP-A-R180, LOSK-1-R90\n"
                  "Column2=X-MIRT2-1, MIRT-3, QK5-1\n"
                  "Column3=ORVO8|3, SILLO21-B, BREX9, NOTHING\n");
    // The rotation is cut off the name, while the number after the bar stays in it.
    EXPECT_EQ(namesOf(devices), QStringList({"TOP", "DRUP-A", "LOSK-1", "X-MIRT2-1", "MIRT-3", "QK5-1", "ORVO8|3",
                                             "SILLO21-B", "BREX9", "NOTHING"}));

    const DanteDevice* drup = named(devices, QStringLiteral("DRUP-A"));
    EXPECT_NE(dynamic_cast<DanteDeviceSpecificsDrup*>(drup->specifics()), nullptr);
    // Seen from a cell turned by 180, the top neighbour at 0 is the second
    // top (D = 180), the one at 90 below it the second bottom (D = 270), and
    // the next column lies to its left.
    EXPECT_EQ(neighboursOf(drup), (std::map<int, QString>{{DantePositionTop2, "TOP"},
                                                          {DantePositionBottom2, "LOSK-1"},
                                                          {DantePositionLeft, "MIRT-3"}}));
    // A rotation turns the view of its own cell alone. TOP is not turned, so it sees the turned
    // DRUP-A plainly below it.
    EXPECT_EQ(neighboursOf(named(devices, QStringLiteral("TOP"))),
              (std::map<int, QString>{{DantePositionBottom, "DRUP-A"}, {DantePositionRight, "X-MIRT2-1"}}));

    EXPECT_NE(dynamic_cast<DanteDeviceSpecificsLosk*>(named(devices, "LOSK-1")->specifics()), nullptr);
    // The model is found inside the name too, not just at its start.
    EXPECT_NE(dynamic_cast<DanteDeviceSpecificsMIRT2*>(named(devices, "X-MIRT2-1")->specifics()), nullptr);
    const DanteDeviceSpecifics* mirt = named(devices, "MIRT-3")->specifics();
    EXPECT_NE(dynamic_cast<const DanteDeviceSpecificsMIRT*>(mirt), nullptr);
    // "MIRT" is also the beginning of "MIRT2", so the two have to be told apart in both
    // directions.
    EXPECT_EQ(dynamic_cast<const DanteDeviceSpecificsMIRT2*>(mirt), nullptr);
    EXPECT_NE(dynamic_cast<DanteDeviceSpecificsDornetHP*>(named(devices, "QK5-1")->specifics()), nullptr);

    // Without a bar in the name the device number is 0, as for SILLO21-B.
    const struct
    {
        const char* name;
        const char* model;
        int number;
    } kestors[] = {{"ORVO8|3", "ORVO8", 3}, {"SILLO21-B", "SILLO21", 0}};
    for (const auto& expected : kestors) {
        SCOPED_TRACE(expected.name);
        auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(named(devices, expected.name)->specifics());
        ASSERT_NE(kestor, nullptr);
        EXPECT_EQ(kestor->deviceNumber(), expected.number);
        EXPECT_EQ(kestor->manufacturerId(), packedAsciiCode("ZOK"));
        EXPECT_EQ(kestor->modelId(), packedAsciiCode(expected.model));
    }
    // A model family with a model the line does not have, and no match.
    EXPECT_EQ(named(devices, "BREX9")->specifics(), nullptr);
    EXPECT_EQ(named(devices, "NOTHING")->specifics(), nullptr);
}

TEST(SimulatedDeviceList, FaultsMarkTheListedChannelsAndPropertiesReplaceTheVersions)
{
    registerKestor();
    // Faults are listed as device[channels] with channels counted from 1, and properties as
    // device[definitions], where the names refer to entries of the DEFINE section.
    const Devices devices = buildFrom(
        "[General]\nArrays=Main\n"
        "[DEFINE]\n"
        "Manf=DanteManf, ZOK, 5A4F4B0000000000, LOSK, 4C4F534B00000000, 0042, 1.2.3.4, 1.0.31.7, 1.0.0.0, 3\n"
        "Vers=DanteVers, Brooklyn, 4.1.0.2, 4.2.0.1, 1.0.0.0, 1.0.0.0, 1.0.0.0, 1000, 1\n"
        "[Main]\nSizeX=1\nSizeY=1\nColumn1=ORVO10|2, LOSK-1, LOSK-2\n"
        "AmpImpFaults=ORVO10|2[3,24], LOSK-1[1]\nAmpTempFaults=ORVO10|2[1,0]\n"
        "Properties=LOSK-1[Manf,Vers], LOSK-2[Unknown]\n");

    auto* kestor = dynamic_cast<DanteDeviceSpecificsKestor*>(named(devices, "ORVO10|2")->specifics());
    ASSERT_NE(kestor, nullptr);
    for (size_t i = 0; i < kestor->amplifierChannels.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // Channel 3 is index 2. The 24 lies beyond the device's channels and must mark nothing.
        EXPECT_EQ(kestor->amplifierChannels[i].impedanceFault, i == 2);
        // Channel 1 is index 0, and the listed 0 names no channel at all.
        EXPECT_EQ(kestor->amplifierChannels[i].temperatureFault, i == 0);
    }

    const DanteDevice* losk = named(devices, "LOSK-1");
    ASSERT_NE(losk->manfVersions(), nullptr);
    EXPECT_EQ(losk->manfVersions()->manufacturer, QStringLiteral("ZOK"));
    EXPECT_EQ(losk->manfVersions()->modelId, packedAsciiCode("LOSK"));
    EXPECT_FALSE(losk->manfVersions()->firmwareOlderThan(QStringLiteral("1.0.31.0")));
    ASSERT_NE(losk->versions(), nullptr);
    EXPECT_EQ(losk->versions()->model, QStringLiteral("Brooklyn"));
    // Replacing the versions must not cost the device the specifics that its name chose.
    EXPECT_NE(dynamic_cast<DanteDeviceSpecificsLosk*>(losk->specifics()), nullptr);

    // A property without a definition leaves both version objects unset, and the device is still
    // built.
    const DanteDevice* unknown = named(devices, "LOSK-2");
    EXPECT_EQ(unknown->manfVersions(), nullptr);
    EXPECT_EQ(unknown->versions(), nullptr);
}

// The list is a user's file: what it asks for is built within bounds, and a
// name is built once.
TEST(SimulatedDeviceList, BadListsBuildWhatCanBeBuiltWithinTheBounds)
{
    registerKestor();
    // A size that is negative or no number builds nothing. An automatic column with a negative row
    // count or an empty prefix falls back to the listed columns. A missing Column1 leaves a gap
    // and Column2 is still built. A repeated name is built once, within a column as well as across
    // arrays, and broken brackets in faults or properties do not cost the device.
    const struct
    {
        const char* ini;
        QStringList names;
    } cases[] = {
        {"[General]\nArrays=M\n[M]\nSizeX=-2\nSizeY=3\nColumn1=A\n", {}},
        {"[General]\nArrays=M\n[M]\nSizeX=1\nSizeY=-1\nColumnAuto=P, 2\n", {}},
        {"[General]\nArrays=M\n[M]\nSizeX=1\nSizeY=1\nColumnAuto=P, -4\nColumn1=A\n", {"A"}},
        {"[General]\nArrays=M\n[M]\nSizeX=1\nSizeY=1\nColumnAuto=, 4\nColumn1=A\n", {"A"}},
        {"[General]\nArrays=M\n[M]\nSizeX=1\nSizeY=3\nColumn2=B\n", {"B"}},
        {"[General]\nArrays=M\n[M]\nSizeX=x\nSizeY=1\nColumn1=A\n", {}},
        {"[General]\nArrays=M\n[M]\nSizeX=1\nSizeY=1\nColumn1=A, A, B\n", {"A", "B"}},
        {"[General]\nArrays=M, N\n[M]\nSizeX=1\nSizeY=1\nColumn1=A\n[N]\nSizeX=1\nSizeY=1\nColumn1=A, C\n",
         {"A", "C"}},
        {"[General]\nArrays=M\n[M]\nSizeX=1\nSizeY=1\nColumn1=ORVO8\n"
         "AmpImpFaults=ORVO8[3,x,[5]]]\nAmpTempFaults=[[,]ORVO8[\nProperties=ORVO8[[Nope]\n",
         {"ORVO8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        EXPECT_EQ(namesOf(buildFrom(c.ini)), c.names);
    }

    // Sizes beyond every bound stop at the list's cell bound; the names
    // that repeat across the generated layers are built once.
    const Devices huge =
        buildFrom("[General]\nArrays=M\n[M]\nSizeX=2000000000\nSizeY=2000000000\nColumnAuto=P, 2000000000\n");
    // Two limits instead of an exact count: the bound must hold, yet more than a single column's
    // worth of cells must be left after the repeated names are dropped.
    EXPECT_LE(huge.size(), size_t(SimulatedDeviceList::MaxCells));
    EXPECT_GT(huge.size(), size_t(SimulatedDeviceList::MaxRows));

    // A few kilobytes naming thousands of arrays of the largest size, with
    // no cells to spend the cell bound on, are read within the column bound
    // instead of for minutes.
    QByteArray manyArrays = "[General]\nArrays=M";
    // Together with the first one the array is named 2001 times. At 64 x 256 = 16384 columns each,
    // reading them all would mean over 32 million lookups.
    for (int i = 0; i < 2000; ++i)
        manyArrays += ",M";
    manyArrays += "\n[M]\nSizeX=64\nSizeY=256\n";
    QElapsedTimer clock;
    clock.start();
    // The section lists no column, so however much of it is read, no device may come out.
    EXPECT_TRUE(buildFrom(manyArrays).empty());
    EXPECT_LT(clock.elapsed(), 5000);
}

// The manager builds the list on the network connect and forgets it on the
// disconnect, and the run sends nothing anywhere.
TEST_F(ManagerTest, SimulatedDevicesLiveWhileTheWorkerRunsAndAreAnnouncedOnceEach)
{
    // QFile creates the file but not the folders above it.
    QDir().mkpath(testing::settingsFolder() + QStringLiteral("/user/ZOK Sonoplexis"));
    QFile list(testing::settingsFolder() + QStringLiteral("/user/ZOK Sonoplexis/DebugDeviceList.ini"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The second layer's first column repeats the first layer's second.
    list.write("[General]\nArrays=Main\n[Main]\nSizeX=2\nSizeY=2\nColumnAuto=LOSK, 2\n");
    // The list has to be on disk before the worker is started and reads it.
    list.close();
    // Both settings are switched on before connecting, since the worker looks at them as its run
    // begins.
    settings->setValue("internal", true);
    settings->setValue("debugDeviceList", true);
    // A hub that would hear whatever the run sent.
    const int hub = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port in the zeroed address is 0, which lets the system pick a free one; getsockname()
    // then tells which, for the variable below.
    ASSERT_EQ(bind(hub, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(hub, reinterpret_cast<sockaddr*>(&address), &size);
    setenv("SONOPLEXIS_DANTE_HUB", ("127.0.0.1:" + std::to_string(ntohs(address.sin_port))).c_str(), 1);
    acceptRecords();
    PostedMessages posted(manager);

    manager->connectNetwork();
    // Six devices and not eight: the first layer has columns 1 and 2, the second has columns 2 and
    // 3, and column 2 is built once. Three columns of two rows remain.
    EXPECT_EQ(listener.take(),
              QStringList({"started", "added LOSK-1-1", "added LOSK-1-2", "added LOSK-2-1", "added LOSK-2-2",
                           "added LOSK-3-1", "added LOSK-3-2"}));
    EXPECT_EQ(manager->devices().keys(),
              QStringList({"LOSK-1-1", "LOSK-1-2", "LOSK-2-1", "LOSK-2-2", "LOSK-3-1", "LOSK-3-2"}));
    EXPECT_NE(dynamic_cast<DanteDeviceSpecificsLosk*>(manager->getDevice("LOSK-2-1")->specifics()), nullptr);
    // This result and the next are kept and checked after the disconnect, so that a failure cannot
    // leave the worker running or the variable set.
    const bool ticked =
        testing::runEventLoopUntil([&] { return posted.of(DanteManagerMessage::PollTick).size() >= 2; }, 10000);
    const bool running = worker->isRunning();
    manager->disconnectNetwork();
    unsetenv("SONOPLEXIS_DANTE_HUB");

    EXPECT_TRUE(ticked);
    EXPECT_TRUE(running);
    EXPECT_TRUE(queued().empty());
    char datagram[64];
    // A negative result means that no datagram was waiting, so the run sent nothing to the hub.
    EXPECT_LT(::recv(hub, datagram, sizeof datagram, 0), 0);
    ::close(hub);
    // The stop is announced first and the removals follow it, one for each device.
    EXPECT_EQ(listener.take(),
              QStringList({"stopped", "removed LOSK-1-1", "removed LOSK-1-2", "removed LOSK-2-1", "removed LOSK-2-2",
                           "removed LOSK-3-1", "removed LOSK-3-2"}));
    EXPECT_TRUE(manager->devices().isEmpty());
}

// A list built while the setting was on is forgotten by the stop even when
// the setting went off meanwhile, so that the next list finds no stale
// records under its names.
TEST_F(ManagerTest, SimulatedDevicesAreForgottenAlsoAfterTheSettingWentOff)
{
    QDir().mkpath(testing::settingsFolder() + QStringLiteral("/user/ZOK Sonoplexis"));
    QFile list(testing::settingsFolder() + QStringLiteral("/user/ZOK Sonoplexis/DebugDeviceList.ini"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // One column with two rows, so the list gives S1 and S2.
    list.write("[General]\nArrays=Main\n[Main]\nSizeX=1\nSizeY=1\nColumn1=S1, S2\n");
    list.close();
    settings->setValue("internal", true);
    settings->setValue("debugDeviceList", true);
    PostedMessages posted(manager);
    manager->connectNetwork();
    // The worker reads the setting once, as its run begins.
    ASSERT_TRUE(
        testing::runEventLoopUntil([&] { return !posted.of(DanteManagerMessage::PollTick).empty(); }, 10000));
    // The change comes while the worker is already running with the list, so the cleanup must go
    // by what was built and not by the setting.
    settings->setValue("debugDeviceList", false);
    manager->disconnectNetwork();

    // The listener is read once, so this is the whole run from start to stop, with a removal for
    // each device added.
    EXPECT_EQ(listener.take(), QStringList({"started", "added S1", "added S2", "stopped", "removed S1", "removed S2"}));
    // A name left in this table would meet the devices of the next list.
    EXPECT_TRUE(worker->simulatedTable.isEmpty());
}

} // namespace
} // namespace zok::managertest
