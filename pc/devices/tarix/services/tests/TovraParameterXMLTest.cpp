/*
 * Loads small XML texts into TovraParameterXML and checks the tables, lookups and refusals that
 * result. Nested builders make the texts: object() wraps parameters in an object, channel() wraps
 * objects in a channel of the segment "Amp Out", and device() wraps segments in a document.
 * loaded() turns such a text into tables and reports a refusal as a test failure. Tests of refused
 * texts call load() directly, some of them on tables already filled, because a failed load must
 * leave the earlier content in place.
 */
#include "devices/tarix/services/TovraParameterXML.h"
#include "testing/MessageCapture.h"

#include <gtest/gtest.h>

namespace {

using zok::TarixAccess;
using zok::TarixChannelDef;
using zok::TarixParamDef;
using zok::TarixStorageType;
using zok::TovraParameterXML;
using zok::tarix::DataType;

// The header goes before the Device element, as its sibling. Both texts are put in by one arg()
// call, so a percent sign in one of them is not taken for a place marker.
QString device(const QString& segments, const QString& header = QString())
{
    return QStringLiteral("<defs>%1<Device type='amplifier'>%2</Device></defs>").arg(header, segments);
}

// One segment with one channel holding the objects.
QString channel(const QString& objects, const QString& channelAttributes = QString())
{
    // The space after name='In' is there even without attributes. Tests that need a channel offset
    // replace "name='In' " in the finished text, so changing this spelling would silently leave
    // their offset out.
    return device(QStringLiteral("<Segment name='Amp Out'><Channel name='In' %1>%2</Channel></Segment>")
                      .arg(channelAttributes, objects));
}

// Attributes given here replace the default name, so a caller that still wants the object named
// has to repeat it.
QString object(const QString& params, const QString& objectAttributes = QStringLiteral("name='Gain'"))
{
    return channel(QStringLiteral("<Object %1>%2</Object>").arg(objectAttributes, params));
}

// A function that returns a value cannot use ASSERT_TRUE. After a refusal the test therefore goes
// on with empty tables, and callers check the size before they index.
TovraParameterXML loaded(const QString& text)
{
    TovraParameterXML parameters;
    EXPECT_TRUE(parameters.load(text)) << text.toStdString();
    return parameters;
}

TEST(TovraParameterXML, BareParameterTakesEveryDefault)
{
    // The root element may have any name; the elements from Device down are what count.
    const TovraParameterXML parameters = loaded(
        "<anything><Device><Segment><Channel><Object><Param/></Object></Channel></Segment></Device></anything>");
    ASSERT_EQ(parameters.parameters().size(), 1);
    const TarixParamDef& p = *parameters.parameter(0);
    EXPECT_EQ(p.number, 0);
    EXPECT_EQ(p.object(), 0);
    // A missing method reads as 65535, while a missing object offset reads as 0.
    EXPECT_EQ(p.methodIndex(), 65535);
    EXPECT_EQ(p.dataType, DataType::dB);
    EXPECT_DOUBLE_EQ(p.minimum, -163.8);
    EXPECT_DOUBLE_EQ(p.maximum, 163.8);
    // Without a default of its own, a parameter starts at its minimum, here the lower limit of dB.
    EXPECT_DOUBLE_EQ(p.defaultValue, -163.8);
    EXPECT_EQ(p.access, TarixAccess::ReadWrite);
    EXPECT_TRUE(p.save);
    EXPECT_EQ(p.enumOrSize, -1);
    EXPECT_EQ(p.storageType, TarixStorageType::ByDataType);
    // One underscore stands before each of the segment, channel, object and parameter names; all
    // four are empty here, so only the underscores remain.
    EXPECT_EQ(p.fullName, "EPID____");
    // Version 0 means that there was no DorsimDevice element. A header with an unusable version
    // gives 1 instead.
    EXPECT_EQ(parameters.version(), 0);
    EXPECT_TRUE(parameters.deviceType().isEmpty());

    int object = -1;
    int methodIndex = -1;
    int dataType = -1;
    EXPECT_TRUE(parameters.paramAt(0, object, methodIndex, dataType));
    EXPECT_EQ(std::tuple(object, methodIndex, dataType), std::tuple(0, 65535, int(DataType::dB)));
    // A position outside the list is reported by the return value, for negative numbers too.
    EXPECT_FALSE(parameters.paramAt(1, object, methodIndex, dataType));
    EXPECT_FALSE(parameters.paramAt(-1, object, methodIndex, dataType));
    EXPECT_EQ(parameters.indexOf(0, 65535, DataType::dB), 0);
    // The data type is part of the address, so the right object and method with another type find
    // nothing.
    EXPECT_EQ(parameters.indexOf(0, 65535, DataType::Int16), -1);
    EXPECT_EQ(parameters.parameter(1), nullptr);
}

TEST(TovraParameterXML, HeaderVersionAndTexts)
{
    // Zero, a missing attribute and text that is not a number all become 1, so a loaded header
    // never gives version 0 for them.
    const std::pair<const char*, int> versions[] = {{"version='0'", 1}, {"", 1}, {"version='abc'", 1},
                                                    {"version='7'", 7}};
    for (const auto& [attribute, version] : versions) {
        const TovraParameterXML parameters =
            loaded(device(QString(), QStringLiteral("<DorsimDevice %1/>").arg(QLatin1String(attribute))));
        EXPECT_EQ(parameters.version(), version) << attribute;
    }
    // The second header differs in version and model, so any mixing of the two would show.
    const TovraParameterXML parameters =
        loaded(device(QString(), "<DorsimDevice version='3' architecture='a' product='p' family='f' model='m'/>"
                                 "<DorsimDevice version='9' model='second'/>"));
    EXPECT_EQ(parameters.version(), 3);
    EXPECT_EQ(parameters.architecture(), "a");
    EXPECT_EQ(parameters.product(), "p");
    EXPECT_EQ(parameters.family(), "f");
    EXPECT_EQ(parameters.model(), "m");
    EXPECT_EQ(parameters.deviceType(), "amplifier");
}

TEST(TovraParameterXML, OnlyTheFirstEnumTableIsRead)
{
    // The table named "other" comes first and must be passed over, not taken as the only table.
    // The table after "Enum" must not add to its types.
    const TovraParameterXML parameters = loaded(device(
        QString(), "<Table name='other'><EnumType type='Ignored' number='9'/></Table>"
                   "<Table name='Enum'><EnumType type='Mode' number='4'>"
                   "<EnumValue label='Off'>0</EnumValue><EnumValue label='On'> 1 </EnumValue><Other/></EnumType>"
                   "<EnumType/></Table>"
                   "<Table name='enum'><EnumType type='Later' number='5'/></Table>"));
    ASSERT_EQ(parameters.enumTypes().size(), 2);
    const zok::TarixEnumType& mode = parameters.enumTypes()[0];
    EXPECT_EQ(mode.name, "Mode");
    EXPECT_EQ(mode.number, 4);
    // The unknown element Other is not counted as a value.
    ASSERT_EQ(mode.values.size(), 2);
    EXPECT_EQ(mode.values[1].label, "On");
    // The text of this value has spaces around it, which must not spoil the number.
    EXPECT_EQ(mode.values[1].value, 1);
    // An EnumType without attributes still takes a place in the list, with number 0.
    EXPECT_EQ(parameters.enumTypes()[1].number, 0);
}

TEST(TovraParameterXML, ChannelAndObjectInstancesFromNumberLists)
{
    // object() has no parameter for channel attributes, so the channel's offset list is put in by
    // replacing its name.
    const TovraParameterXML parameters =
        loaded(object("<Param name='Level' method='3'/>", "name='Gain' offset='0,5'").replace("name='In' ", "name='In' offset='10..11'"));
    const QVector<TarixChannelDef>& channels = parameters.segments().at(0).channels;
    ASSERT_EQ(channels.size(), 2);
    // An object's number is the channel's offset plus its own: 11 + 5 = 16 for the second object
    // of the second channel. Names get a running number from 1 when their list has more than one
    // entry.
    const std::tuple<const char*, int, const char*, int, const char*, int> expected[] = {
        {"In1", 10, "Gain1", 10, "Gain2", 15},
        {"In2", 11, "Gain1", 11, "Gain2", 16},
    };
    for (int c = 0; c < 2; ++c) {
        const auto& [name, offset, first, firstObject, second, secondObject] = expected[c];
        EXPECT_EQ(channels[c].name, name);
        EXPECT_EQ(channels[c].offset, offset);
        ASSERT_EQ(channels[c].objects.size(), 2);
        EXPECT_EQ(channels[c].objects[0].name, first);
        EXPECT_EQ(channels[c].objects[0].offset, firstObject);
        EXPECT_EQ(channels[c].objects[1].name, second);
        EXPECT_EQ(channels[c].objects[1].offset, secondObject);
        EXPECT_EQ(channels[c].objects[1].parameters[0].object(), secondObject);
        EXPECT_EQ(channels[c].objects[1].parameters[0].methodIndex(), 3);
    }
    ASSERT_EQ(parameters.parameters().size(), 4);
    // Spaces are dropped and letters raised: "Amp Out" becomes AMPOUT. Parameters are listed
    // channel by channel and, within a channel, object by object, so number 3 belongs to In2 and
    // Gain2.
    EXPECT_EQ(parameters.parameter(0)->fullName, "EPID_AMPOUT_IN1_GAIN1_LEVEL");
    EXPECT_EQ(parameters.parameter(3)->fullName, "EPID_AMPOUT_IN2_GAIN2_LEVEL");
    EXPECT_EQ(parameters.indexOf(16, 3, DataType::dB), 3);
    // Both names are matched without regard to case, and the result points into the loaded tables.
    EXPECT_EQ(parameters.findChannel("in2", "AMP OUT"), &channels[1]);
    // Once instances are numbered, the name without its number no longer finds a channel.
    EXPECT_EQ(parameters.findChannel("In", "Amp Out"), nullptr);
    // An empty segment name stands for the global segment, and this device has none.
    EXPECT_EQ(parameters.findChannel("In1", ""), nullptr);

    // An object offset of 3 inside a channel at 190 is object 193.
    const TovraParameterXML single =
        loaded(object("<Param/>", "name='Gain' offset='3'").replace("name='In' ", "name='In' offset='190'"));
    // A list with one entry leaves the name without a number.
    EXPECT_EQ(single.segments()[0].channels[0].name, "In");
    EXPECT_EQ(single.parameter(0)->object(), 193);
}

TEST(TovraParameterXML, AnEmptySegmentNameSearchesTheGlobalSegment)
{
    const TovraParameterXML parameters =
        loaded(device("<Segment name='Global'><Channel name='Dev'/></Segment>"
                      "<Segment name='global'><Channel name='Main'/></Segment>"));
    // Two segments match "Global" when case is ignored. The search has to go on to the second when
    // the first does not hold the channel.
    EXPECT_EQ(parameters.findChannel("MAIN", ""), &parameters.segments()[1].channels[0]);
    EXPECT_EQ(parameters.findChannel("dev", QString()), &parameters.segments()[0].channels[0]);
}

TEST(TovraParameterXML, DefaultsPerObjectAndChannelInstance)
{
    const TovraParameterXML parameters =
        loaded(object("<Param name='A' def='1,2.5,3' chdef='9' min='-12.5' max='6'/>"
                      "<Param name='B' chdef='7'/><Param name='C' min='-3,5'/>",
                      "name='Gain' offset='0,1'")
                   .replace("name='In' ", "name='In' offset='10,30,50'"));
    // Three channels with two objects of three parameters each make 18.
    ASSERT_EQ(parameters.parameters().size(), 18);
    // Channel 1, object 2: "def" by the object's instance, "chdef" (one field) for every channel.
    const TarixParamDef& a = parameters.segments()[0].channels[1].objects[1].parameters[0];
    // "def" goes before "chdef": the second object takes the second field, 2.5, and not 9.
    EXPECT_DOUBLE_EQ(a.defaultValue, 2.5);
    EXPECT_DOUBLE_EQ(a.minimum, -12.5);
    EXPECT_DOUBLE_EQ(a.maximum, 6.0);
    for (const TarixChannelDef& channel : parameters.segments()[0].channels) {
        for (const zok::TarixObjectDef& instance : channel.objects) {
            EXPECT_DOUBLE_EQ(instance.parameters[1].defaultValue, 7.0);
            // A minimum that is not a C-locale number reads as 0, and so does the default.
            EXPECT_DOUBLE_EQ(instance.parameters[2].minimum, 0.0);
            EXPECT_DOUBLE_EQ(instance.parameters[2].defaultValue, 0.0);
        }
    }
}

TEST(TovraParameterXML, ParameterAttributes)
{
    const TovraParameterXML parameters = loaded(object(
        "<Param rw='R'/><Param rw='W'/><Param rw='NoRW'/><Param rw='-'/><Param rw='--'/><Param rw='x'/>"
        "<Param type='int16' enum='4' size='8' ctype='INT32' offBelow='-80' offAbove='3'/>"
        "<Param type='blob' size='16' ctype='String' save='0' offAbove='0.5'/>"
        "<Param type='volume' enum='-2' size='2' ctype='Gainlaw' save='yes'/>",
        "name='Gain' save='0'"));
    // R gives 1 and W gives 2; NoRW and the dashes give 0. An unknown text gives 3, both
    // directions, as if the attribute were missing.
    const int access[] = {1, 2, 0, 0, 0, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(parameters.parameter(i)->access, access[i]) << i;

    // The first six parameters are the access cases, so these three start at 6.
    const TarixParamDef& int16 = *parameters.parameter(6);
    EXPECT_EQ(int16.dataType, DataType::Int16);
    // With both "enum" and "size" present, this type takes the enum number; the blob below takes
    // its size.
    EXPECT_EQ(int16.enumOrSize, 4);
    EXPECT_EQ(int16.storageType, TarixStorageType::Int32);
    // Only one threshold is kept, and "offBelow" goes before "offAbove".
    EXPECT_EQ(int16.offKind, zok::TarixOffKind::Below);
    EXPECT_DOUBLE_EQ(int16.offThreshold, -80.0);
    EXPECT_FALSE(int16.save); // the object's "save"
    EXPECT_DOUBLE_EQ(int16.minimum, -32768.0);

    const TarixParamDef& blob = *parameters.parameter(7);
    EXPECT_EQ(blob.dataType, DataType::Blob);
    EXPECT_EQ(blob.enumOrSize, 16);
    EXPECT_EQ(blob.storageType, TarixStorageType::String);
    EXPECT_EQ(blob.offKind, zok::TarixOffKind::Above);
    EXPECT_DOUBLE_EQ(blob.offThreshold, 0.5);

    const TarixParamDef& custom = *parameters.parameter(8);
    EXPECT_EQ(custom.dataType, DataType::Null);
    // The enum number is negative and so does not count, which leaves the size of 2.
    EXPECT_EQ(custom.enumOrSize, 2);
    // A storage type that is not known is kept by name, while the storage itself falls back to the
    // data type.
    EXPECT_EQ(custom.customTypeName, "Gainlaw");
    EXPECT_EQ(custom.storageType, TarixStorageType::ByDataType);
    EXPECT_FALSE(custom.save);
}

TEST(TovraParameterXML, ObjectClassAndFilterKind)
{
    // Object names are compared whole, without regard to case or extra spaces: "  vx   LIMITER  "
    // is class 16, but "Vx Limiter2" matches nothing and gives 0. Different names may share a
    // class, as the two shelf names share 8. An unknown filter text such as "notch" gives kind 0,
    // like an empty one.
    const std::tuple<const char*, const char*, int, int> cases[] = {
        {"  vx   LIMITER  ", "PEQ", 16, 1},    {"Vx Limiter2", "hpass", 0, 2},  {"Tovdex", "LPass", 6, 3},
        {"low shelf b", "hshelf", 8, 4},       {"Fir High Shelf", "lshelf", 8, 5}, {"Snapshot", "FIRHSHELF", 20, 6},
        {"Device Manager", "notch", 1, 0},     {"PSU", "", 7, 0},
    };
    for (const auto& [name, ftype, objectClass, filterKind] : cases) {
        const TovraParameterXML parameters =
            loaded(object("<Param/>", QStringLiteral("name='%1' ftype='%2'").arg(name, ftype)));
        const zok::TarixObjectDef& definition = parameters.segments()[0].channels[0].objects[0];
        EXPECT_EQ(definition.objectClass, objectClass) << name;
        EXPECT_EQ(definition.filterKind, filterKind) << ftype;
    }
}

TEST(TovraParameterXML, DuplicateAddressesResolveToTheLaterDefinition)
{
    const TovraParameterXML parameters = loaded(
        object("<Param name='First' method='2'/><Param name='Other' method='2' type='Int16'/>"
               "<Param name='Second' method='2'/>"));
    // A repeated address does not remove the earlier parameter, so positions in the list stay as
    // the text gives them. Only the lookup by address changes: it gives 2, not 0.
    ASSERT_EQ(parameters.parameters().size(), 3);
    EXPECT_EQ(parameters.indexOf(0, 2, DataType::dB), 2);
    EXPECT_EQ(parameters.indexOf(0, 2, DataType::Int16), 1);
    EXPECT_EQ(parameters.indexOf(0, 2, DataType::Watts), -1);
    EXPECT_EQ(parameters.parameter(0)->name, "First");
}

TEST(TovraParameterXML, SyntaxErrorIsReportedWithItsPosition)
{
    // A good text is loaded first, so that the last check can tell kept tables from cleared ones.
    TovraParameterXML parameters = loaded(object("<Param/>"));
    QStringList lines;
    bool read = true;
    {
        zok::testing::MessageCapture capture;
        read = parameters.load("<defs>\n<Device>");
        // The lines are copied out because the capture ends with this block.
        lines = capture.lines;
    }
    EXPECT_FALSE(read);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("TovraParameterXML: parse error : line 2 : column")) << lines[0].toStdString();
    EXPECT_FALSE(lines[1].isEmpty());
    // The one parameter of the first load is still there.
    EXPECT_EQ(parameters.parameters().size(), 1);
}

TEST(TovraParameterXML, RefusedWithoutDeviceOrWithObjectNumbersBeyondFifteenBits)
{
    zok::testing::MessageCapture capture;
    TovraParameterXML parameters;
    // The text is well formed but has no Device element, and a Segment outside it does not count.
    // This is refused without a log line, unlike a syntax error.
    EXPECT_FALSE(parameters.load("<defs><DorsimDevice version='2'/><Segment/></defs>"));
    EXPECT_TRUE(capture.lines.isEmpty());

    // The limit is 32767 and applies to the sum: 32000 and 1000 are each in range, but make object
    // 33000. The last text has no objects at all; it is refused for a channel list that goes
    // through the whole range twice, 65536 entries.
    const QString refused[] = {
        object("<Param/>", "name='Gain' offset='0..2000000000'"),
        object("<Param/>", "name='Gain' offset='32768'"),
        object("<Param/>", "name='Gain' offset='99999999999999999999'"),
        object("<Param/>", "name='Gain' offset='32000'").replace("name='In' ", "name='In' offset='1000'"),
        channel(QString(), "offset='0..32767,0..32767'"),
    };
    for (const QString& text : refused) {
        EXPECT_FALSE(parameters.load(text)) << text.toStdString();
        // Nothing was loaded into these tables before, so a refusal must not leave a partly built
        // device behind.
        EXPECT_TRUE(parameters.isEmpty());
    }
    // The largest number allowed, one below the second refused text.
    EXPECT_TRUE(parameters.load(object("<Param/>", "name='Gain' offset='32767'")));
    EXPECT_EQ(parameters.parameter(0)->object(), 32767);
}

TEST(TovraParameterXML, DeeplyNestedElementsAreRefusedBeforeTheDocumentIsBuilt)
{
    // Deep enough to exhaust the stack of a recursive document model.
    constexpr int levels = 200000;
    const QString device = QStringLiteral("<defs><Device type='x'>");
    TovraParameterXML parameters;
    ASSERT_TRUE(parameters.load(object("<Param/>")));
    // The first text closes all its elements and is well formed, so only its depth can be the
    // reason to refuse it. The second breaks off at the deepest point.
    for (const QString& text : {device + QString("<a>").repeated(levels) + QString("</a>").repeated(levels) +
                                    QStringLiteral("</Device></defs>"),
                                device + QString("<a>").repeated(levels)}) {
        EXPECT_FALSE(parameters.load(text));
        // The parameter loaded at the start must survive both refusals.
        EXPECT_EQ(parameters.parameters().size(), 1);
    }
    // Fifty levels of unknown elements are accepted, so the limit must not be drawn so low that
    // harmless nesting fails.
    const QString shallow = device + QString("<a>").repeated(50) + QString("</a>").repeated(50) +
                            QStringLiteral("</Device></defs>");
    EXPECT_TRUE(parameters.load(shallow));
}

TEST(TovraParameterXML, CopiesShareTheLoadedTables)
{
    TovraParameterXML source;
    ASSERT_TRUE(source.load(object("<Param method='1'/>")));
    TovraParameterXML copy;
    EXPECT_TRUE(copy.isEmpty());
    copy = source;
    // Replacing the source drops its hold on the tables; the copy has to keep them alive by
    // itself.
    source = TovraParameterXML();
    ASSERT_EQ(copy.parameters().size(), 1);
    // The flat list holds pointers into the segments. They must point at the tables this copy
    // holds, or they would dangle once the source is gone.
    EXPECT_EQ(copy.parameters()[0], &copy.segments()[0].channels[0].objects[0].parameters[0]);
    EXPECT_EQ(copy.indexOf(0, 1, DataType::dB), 0);
}

} // namespace
