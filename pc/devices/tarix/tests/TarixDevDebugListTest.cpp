#include "StubOnlineDevice.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/tarix/TarixDevDebugList.h"
#include "devices/tarix/TarixDevDebugManager.h"
#include "devices/tarix/services/TarixDataType.h"
#include "testing/TestSupport.h"

#include <QMap>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zok;
using zok::tarix::DataType;

// Device status parameters of a Tovra amplifier: eight outputs 100 objects apart.
QString definitions(const QString& deviceType)
{
    return QStringLiteral(
               "<defs><Table name='enum'><EnumType type='Protect Reasons' number='1'>"
               "<EnumValue label='None'>0</EnumValue><EnumValue label='Thermal'>1</EnumValue></EnumType></Table>"
               "<Device type='%1'><Segment name='global'>"
               "<Channel name='Device' offset='0'>"
               "<Object name='Device Manager' offset='1'><Param name='Firmware Version' method='2' type='Int16'/></Object>"
               "<Object name='Device Status' offset='4'><Param name='Protecting' method='0' type='Bool'/>"
               "<Param name='Temperature' method='4' type='Celsius'/></Object></Channel>"
               "<Channel name='Output' offset='100,200,300,400,500,600,700,800'>"
               "<Object name='Amp' offset='20'><Param name='Protect Reason' method='18' type='Select' enum='1'/>"
               "<Param name='Protect Log' method='23' type='Blob' size='66'/></Object>"
               "<Object name='Driver' offset='21'><Param name='Impedance' method='1' type='Ohms'/></Object>"
               "</Channel></Segment></Device></defs>")
        .arg(deviceType);
}

std::unique_ptr<ZokDefinitionFile> definitionOf(const QString& deviceType, const QString& ident = "KVQ7140")
{
    auto definition = std::make_unique<ZokDefinitionFile>();
    definition->ident = ident;
    definition->networkData = std::make_unique<NetworkData>();
    definition->networkData->setDeviceType(NetworkDeviceType::Tarix);
    EXPECT_TRUE(definition->networkData->tarixParameters.load(definitions(deviceType)));
    return definition;
}

struct DebugDevice : zok::testing::StubOnlineDevice
{
    DebugDevice() : StubOnlineDevice("KVQ7140") {}
    bool isConnected() const override { return connected; }
    QString modelName() const override { return "KVQ7140"; }
    QString deviceName() const override { return name; }
    QString macAddress() const override { return "00:11:22:33:44:55"; }
    void requestParameter(int id, OnlineDeviceListener*) override { requested.append(id); }
    void forgetListener(OnlineDeviceListener* listener) override { forgotten.append(listener); }

    bool connected = true;
    QString name = " Amp 1 ";
    QVector<int> requested;
    QVector<OnlineDeviceListener*> forgotten;
};

TarixDebugEntry itemOf(int dataType, const QVariant& value, const QString& parameter = "Temperature")
{
    TarixDebugEntry item;
    item.section = "Device";
    item.category = "Status";
    item.label = parameter;
    item.method = dataType;
    item.value = value;
    return item;
}

QByteArray history(int wireType, int shift, quint8 sample, quint8 newest)
{
    QByteArray blob(66, char(sample));
    blob[0] = char(wireType);
    blob[1] = char(shift);
    blob[65] = char(newest);
    return blob;
}

TEST(TarixDevDebugList, ItemsFollowTheTableTheChannelsAndTheDeviceType)
{
    DebugDevice device;
    const auto amplifier = definitionOf("AMPLIFIER");
    TarixDevDebugList list(&device, amplifier.get());
    QStringList names;
    for (const TarixDebugEntry& item : list.items())
        names.append(QStringLiteral("%1/%2/%3").arg(item.section, item.label).arg(item.object()));
    // The mute count shares the temperature's method index and so its parameter.
    QStringList expected{"Device/Firmware Version/1", "Device/Protecting/4", "Device/DSP Temperature Mute Count/4"};
    for (const auto& [parameter, object] : {std::pair("Protect Reason", 20), {"Protect Log", 20}, {"Impedance", 21}}) {
        for (int i = 1; i <= 8; ++i)
            expected << QStringLiteral("Output%1/%2/%3").arg(i).arg(parameter).arg(i * 100 + object);
    }
    EXPECT_EQ(names.join('\n').toStdString(), expected.join('\n').toStdString());
    ASSERT_NE(list.items()[3].enumeration, nullptr);
    EXPECT_EQ(list.items()[3].enumeration->name, "Protect Reasons");
    EXPECT_EQ(list.items()[3].method, DataType::Select);

    // A speaker has none of the amplifier rows, but the temperature row for the others.
    const auto speaker = definitionOf("Speaker");
    TarixDevDebugList speakerList(&device, speaker.get());
    names.clear();
    for (const TarixDebugEntry& item : speakerList.items())
        names.append(item.label);
    EXPECT_EQ(names.join('\n').toStdString(), "Firmware Version\nTemperature");
}

// A product that has every value the status table names, on eight outputs.
QString everyTableValue(const QString& deviceType)
{
    QMap<QString, QMap<int, QSet<int>>> objects;
    for (const TarixDebugEntry* row = tarixStatusTable; row->handle >= 0; ++row)
        objects[row->section.startsWith("Output") ? "Output" : "Device"][row->object()].insert(row->parameter());
    QString channels;
    for (auto channel = objects.begin(); channel != objects.end(); ++channel) {
        channels += QStringLiteral("<Channel name='%1' offset='%2'>")
                        .arg(channel.key(), channel.key() == "Output" ? "100,200,300,400,500,600,700,800" : "0");
        for (auto object = channel->begin(); object != channel->end(); ++object) {
            channels += QStringLiteral("<Object name='O%1' offset='%1'>").arg(object.key());
            for (int parameter : *object)
                channels += QStringLiteral("<Param name='P%1' method='%1' type='Int16'/>").arg(parameter);
            channels += "</Object>";
        }
        channels += "</Channel>";
    }
    return QStringLiteral("<defs><Device type='%1'><Segment name='global'>%2</Segment></Device></defs>")
        .arg(deviceType, channels);
}

TEST(TarixDevDebugList, TheWholeTableGivesOneEntryPerRowAndChannel)
{
    DebugDevice device;
    for (const char* kind : {"Amplifier", "amplifier", "Processor"}) {
        auto definition = std::make_unique<ZokDefinitionFile>();
        definition->networkData = std::make_unique<NetworkData>();
        ASSERT_TRUE(definition->networkData->tarixParameters.load(everyTableValue(kind)));
        TarixDevDebugList list(&device, definition.get());
        QStringList deviceStatus;
        QSet<int> channels;
        for (const TarixDebugEntry& item : list.items()) {
            if (item.category == "Device Status" && item.parameter() == 4)
                deviceStatus << item.label;
            if (item.section.startsWith("Output"))
                channels.insert(item.channel);
        }
        SCOPED_TRACE(kind);
        if (QString(kind).compare("amplifier", Qt::CaseInsensitive) == 0) {
            // 23 + 12 x 8 candidates, less the one row for other devices.
            EXPECT_EQ(list.items().size(), 23 + 12 * 8 - 1);
            EXPECT_EQ(deviceStatus, QStringList{"DSP Temperature Mute Count"});
            EXPECT_EQ(channels, (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8}));
            EXPECT_EQ(list.items().last().section, "Output8");
        } else {
            EXPECT_EQ(list.items().size(), 5);
            EXPECT_EQ(deviceStatus, QStringList{"Temperature"});
            EXPECT_TRUE(channels.isEmpty());
        }
    }
}

TEST(TarixDevDebugList, ValuesCompleteTheListAgainAndAgain)
{
    DebugDevice device;
    const auto definition = definitionOf("amplifier");
    auto list = std::make_unique<TarixDevDebugList>(&device, definition.get());
    QSignalSpy completed(list.get(), &TarixDevDebugList::completed);
    list->run(true);
    ASSERT_EQ(device.requested.size(), list->items().size());
    for (int i = 0; i + 1 < list->items().size(); ++i)
        list->parameterValue(&device, list->items()[i].handle, 1);
    EXPECT_EQ(completed.count(), 0);
    device.requested.clear();
    list->run(false);
    EXPECT_EQ(device.requested, QVector<int>{list->items().last().handle});
    list->parameterValue(&device, list->items().last().handle, 1);
    EXPECT_EQ(completed.count(), 1);
    // Each section is followed by an empty line.
    const QString firmware = "Device / Device Manager / Firmware Version\n" + tarix::dataTypeName(DataType::Int16) + ",1";
    const QString impedance = "Output8 / Driver / Impedance\nRAW,1\n" + tarix::dataTypeName(DataType::Ohms) + ",1.000576";
    EXPECT_TRUE(list->exportText().startsWith(firmware + "\n\n"));
    EXPECT_TRUE(list->exportText().endsWith(impedance + "\n\n")) << list->exportText().right(80).toStdString();
    list->parameterValue(&device, list->items().last().handle, 2);
    list->parameterValue(&device, 9999, 2);
    EXPECT_EQ(completed.count(), 3);
    list.reset();
    EXPECT_EQ(device.forgotten.size(), 1);

    // A list without items completes on any value and asks for nothing.
    device.requested.clear();
    ZokDefinitionFile empty;
    empty.networkData = std::make_unique<NetworkData>();
    TarixDevDebugList none(&device, &empty);
    QSignalSpy noneCompleted(&none, &TarixDevDebugList::completed);
    none.run(true);
    EXPECT_TRUE(device.requested.isEmpty());
    none.parameterValue(&device, 5, 0);
    EXPECT_EQ(noneCompleted.count(), 1);
}

TEST(TarixDevDebugList, SectionsByDataType)
{
    TarixEnumType reasons;
    reasons.name = "Protect Reasons";
    reasons.values = {{"Thermal", 1}};
    TarixDebugEntry select = itemOf(DataType::Select, 7, "Protect Reason");
    select.enumeration = &reasons;
    TarixDebugEntry known = select;
    known.value = 1;
    const QString celsius = tarix::dataTypeName(DataType::Celsius);
    const QString ohms = tarix::dataTypeName(DataType::Ohms);
    const QString blob = tarix::dataTypeName(DataType::Blob);
    const std::pair<TarixDebugEntry, QString> cases[] = {
        {itemOf(DataType::Celsius, 9000), "Device / Status / Temperature\nRAW,9000\n" + celsius + ",45"},
        {itemOf(DataType::Celsius, -450), "Device / Status / Temperature\nRAW,-450\n" + celsius + ",-2"},
        {itemOf(DataType::Ohms, 4000), "Device / Status / Temperature\nRAW,4000\n" + ohms + ",10.000000"},
        {itemOf(DataType::Bool, true), "Device / Status / Temperature\n" + tarix::dataTypeName(DataType::Bool) + ",1"},
        {select, "Device / Status / Protect Reason\nRAW,7\nEnum [_error_],Protect Reasons"},
        {known, "Device / Status / Protect Reason\nRAW,1\nEnum [Thermal],Protect Reasons"},
        {itemOf(DataType::Select, 1, "Protect Reason"), "Device / Status / Protect Reason\nRAW,1\nEnum [_error_],"},
        {itemOf(DataType::Blob, QByteArray("Amp 1")), "Device / Status / Temperature\n" + blob + ",Amp 1"},
        {itemOf(DataType::Blob, QByteArray(67, 'x')), "Device / Status / Temperature\n" + blob + "," + QString(67, 'x')},
        {itemOf(DataType::Null, 3), "Device / Status / Temperature"},
    };
    for (const auto& [item, text] : cases)
        EXPECT_EQ(debugItemSection(item), text);
}

TEST(TarixDevDebugList, AHistoryBlobGivesItsLabelsValuesAndRawFields)
{
    const TarixDebugEntry item = itemOf(DataType::Blob, history(DataType::Int16, 2, 0xFF, 0x80), "Protect Log");
    const QStringList lines = debugItemSection(item).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1], ",3d20h,,,,,,,,2days,,,,,,,,1day,,,,,,,,12hours,,,,,,,,6hours,,,,,,,,3hours,,,,,,,,"
                        "1hour,,,,,,,,20mins,,,,,,,,0");
    EXPECT_EQ(lines[2], "Protect (Integer)," + QString(",-4").repeated(63) + ",PowerCycle");
    EXPECT_EQ(lines[3], "RAW" + QString(",65532").repeated(63) + ",128");

    // A history of a logarithmic type writes numbers as floats; a huge shift leaves 0.
    const TarixDebugEntry level = itemOf(DataType::Blob, history(DataType::dB, 40, 0x10, 0x10), "");
    const QStringList levelLines = debugItemSection(level).split('\n');
    EXPECT_TRUE(levelLines[2].startsWith(tarix::dataTypeName(DataType::dB) + ",,0,0")) << levelLines[2].toStdString();
}

TEST(TarixDevDebugList, FileNamesStayInsideTheExportFolder)
{
    DebugDevice device;
    const auto definition = definitionOf("amplifier");
    const std::pair<QString, QString> cases[] = {
        {" Amp 1 ", "Amp 1-001122334455"},
        {"Amp?", "Amp%3f-001122334455"},
        {"../up/<x>", "..%2fup%2f%3cx%3e-001122334455"},
        {"a\\b:c\"d|e*", "a%5cb%3ac%22d%7ce%2a-001122334455"},
        // An escape typed into the label, and control characters, cannot pose as
        // another device's escaped name.
        {"50%2f", "50%252f-001122334455"},
        {QStringLiteral("a\tb\x01"), "a%09b%01-001122334455"},
    };
    for (const auto& [name, file] : cases) {
        device.name = name;
        EXPECT_EQ(TarixDevDebugList(&device, definition.get()).fileName(), file);
    }
    EXPECT_EQ(TarixDevDebugList(nullptr, definition.get()).fileName(), "unknown");
}

TEST(TarixDevDebugManager, RefusedDevicesCountAsFailedAndCompletedListsMoveOver)
{
    DefinitionLibrary::instance()->addDefinition(*definitionOf("amplifier"));
    TarixDevDebugManager manager;
    QSignalSpy failed(&manager, &TarixDevDebugManager::deviceFailedChanged);
    QSignalSpy done(&manager, &TarixDevDebugManager::deviceCompleted);
    DebugDevice offline;
    offline.connected = false;
    manager.addDevice(&offline);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.last().at(0).toInt(), 1);
    EXPECT_TRUE(manager.runningLists().isEmpty());

    DebugDevice device;
    manager.addDevice(&device);
    ASSERT_EQ(manager.runningLists().size(), 1);
    TarixDevDebugList* list = manager.runningLists().first();
    EXPECT_EQ(device.requested.size(), list->items().size());
    for (const TarixDebugEntry& item : list->items())
        list->parameterValue(&device, item.handle, 0);
    ASSERT_TRUE(zok::testing::runEventLoopUntil([&] { return done.count() == 1; }, 2000));
    EXPECT_TRUE(manager.runningLists().isEmpty());
    EXPECT_EQ(manager.completedLists(), QVector<TarixDevDebugList*>{list});
}

} // namespace
