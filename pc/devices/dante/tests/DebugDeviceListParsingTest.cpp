/*
 * Checks the parsers that read debug device descriptions from text: orientation suffixes, cell
 * positions, bracketed lists and version definitions, plus the holder that owns a specifics
 * prototype. Most tests hand literal input to a free function and compare what it returns.
 * parseVersionDefinition instead adds to a map that the caller passes in, so there the order of
 * calls decides what the map holds. The holder test reads the static counters of its own
 * TestProduct class, which it resets before use.
 */
#include "devices/dante/DebugDeviceListParsing.h"

#include "definitions/ProductCodes.h"
#include "devices/dante/tests/TestProductSpecifics.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

using namespace zok;

TEST(DebugDeviceListParsing, StripOrientationTakesOnlyTheFourExactSuffixes)
{
    // The suffix counts only at the end of the text and in this exact case. Angle 0 comes back
    // both for "-R0" and for no recognised suffix, so only the name tells the two apart: "Top-R0"
    // loses its ending, "Top-R45" keeps it.
    const struct
    {
        const char* name;
        const char* stripped;
        int angle;
    } cases[] = {
        {"Top-R90", "Top", 90},     {"Top-R0", "Top", 0},        {"Top-R180", "Top", 180},
        {"Top-R270", "Top", 270},   {"Top-R45", "Top-R45", 0},   {"top-r90", "top-r90", 0},
        {"Top", "Top", 0},          {"-R90", "", 90},            {"Top-R90x", "Top-R90x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OrientedName result = stripOrientation(c.name);
        EXPECT_EQ(result.name, c.stripped);
        EXPECT_EQ(result.angle, c.angle);
    }
}

TEST(DebugDeviceListParsing, RotatePositionOfTopAndBottomFollowsTheDifferenceOfRotations)
{
    // What counts is a minus b, taken modulo 360: 0 against 90 and 270 against 0 both make 270,
    // and both turn position 2 into 8. A difference that is no multiple of 90, such as 0 against
    // 45, gives 0, and so do the positions 0 and 9.
    const struct
    {
        int a, b, p, expected;
    } cases[] = {
        {0, 0, 7, 7},   {90, 0, 7, 0},  {0, 45, 1, 0},  {90, 0, 1, 7},   {0, 90, 1, 1},
        {90, 270, 1, 7}, {0, 0, 1, 1},  {0, 180, 2, 2}, {0, 90, 2, 8},   {270, 0, 2, 8},
        {0, 45, 2, 0},  {0, 90, 9, 0},  {0, 90, 0, 0},  {90, 90, 8, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.p);
        EXPECT_EQ(rotatePosition(c.a, c.b, c.p), c.expected);
    }
}

TEST(DebugDeviceListParsing, RotatePositionOfTheSidesDependsOnThisCellAlone)
{
    // Rows are the positions 3 to 6 and columns the rotations of this cell. Position 4 at 180
    // degrees is expected[1][2], which is 3. Each column holds 3, 4, 5 and 6 once, so no rotation
    // puts two sides in one place.
    const int rotations[] = {0, 90, 180, 270};
    const int expected[4][4] = {
        {3, 6, 4, 5},
        {4, 5, 3, 6},
        {5, 3, 6, 4},
        {6, 4, 5, 3},
    };
    for (int p = 3; p <= 6; ++p) {
        for (int column = 0; column < 4; ++column) {
            // The other cell's rotation runs through all four values against the same expected
            // entry, which shows that it has no influence here.
            for (int b : {0, 90, 180, 270}) {
                SCOPED_TRACE(testing::Message() << rotations[column] << ", " << b << ", " << p);
                EXPECT_EQ(rotatePosition(rotations[column], b, p), expected[p - 3][column]);
            }
        }
    }
    // Rotations outside the four give 0. 360 is not reduced to 0 first, or position 4 would come
    // back as 4.
    EXPECT_EQ(rotatePosition(45, 0, 3), 0);
    EXPECT_EQ(rotatePosition(360, 0, 4), 0);
}

TEST(DebugDeviceListParsing, IntListsDropEmptyItemsAndReplaceEarlierLists)
{
    using Lists = QMap<QString, QList<int>>;
    // An empty item is skipped, not read as 0, so the list has two entries.
    EXPECT_EQ(parseIntLists("A[1,,2]"), (Lists{{"A", {1, 2}}}));
    EXPECT_EQ(parseIntLists("A[1,2],B[3]"), (Lists{{"A", {1, 2}}, {"B", {3}}}));
    EXPECT_EQ(parseIntLists("A[1],A[5,6]"), (Lists{{"A", {5, 6}}}));
    // An item that is no number stays in the list as 0, unlike an empty one, so later items keep
    // their index.
    EXPECT_EQ(parseIntLists("A[x,3]"), (Lists{{"A", {0, 3}}}));
    // A second pair of brackets after one name discards that whole entry, yet the entry after the
    // comma is still read.
    EXPECT_EQ(parseIntLists("A[1][2],B[-4]"), (Lists{{"B", {-4}}}));
    EXPECT_EQ(parseIntLists("nothing here"), Lists{});
    EXPECT_EQ(parseIntLists(""), Lists{});
}

TEST(DebugDeviceListParsing, TextListsKeepTheFirstListOfAName)
{
    using Lists = QMap<QString, QStringList>;
    // Text lists need no comma between them; the closing bracket ends one and the next name may
    // follow at once.
    EXPECT_EQ(parseTextLists("A[x,y]B[z]"), (Lists{{"A", {"x", "y"}}, {"B", {"z"}}}));
    // The first list wins here, while parseIntLists lets the last one replace it.
    EXPECT_EQ(parseTextLists("A[x]A[y]"), (Lists{{"A", {"x"}}}));
    EXPECT_EQ(parseTextLists("A[x,,y,]"), (Lists{{"A", {"x", "y"}}}));
    // Text before a comma does not become part of the name that follows, and stray closing
    // brackets are passed over in the same way.
    EXPECT_EQ(parseTextLists("junk,A[x]"), (Lists{{"A", {"x"}}}));
    EXPECT_EQ(parseTextLists("]A[x]]B[y]"), (Lists{{"A", {"x"}}, {"B", {"y"}}}));
    // A list that is never closed is dropped, but closed empty brackets still enter the name, with
    // an empty list.
    EXPECT_EQ(parseTextLists("A[x"), Lists{});
    EXPECT_EQ(parseTextLists("A[]"), (Lists{{"A", {}}}));
}

TEST(DebugDeviceListParsing, VersionsDefinitionFromASettingsFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("devices.ini");
    {
        // The inner scope matters: the writer's destructor saves pending changes, so the values
        // are on disk before the second QSettings opens the same path.
        QSettings file(path, QSettings::IniFormat);
        file.setValue("versions/module", QStringList{"DanteVers", "Brooklyn", "4.1.2.7", "3.10.5.22", "1.2.0.0",
                                                      "2.0.1.0", "5.6.7.8", "1000", "4161"});
    }
    QSettings file(path, QSettings::IniFormat);
    DebugVersionDefinitions definitions;
    parseVersionDefinition("module", file.value("versions/module"), definitions);

    // Asserted, not just expected, because at() throws on a missing key.
    ASSERT_EQ(definitions.count("module"), 1u);
    const DebugVersionDefinition& definition = definitions.at("module");
    EXPECT_FALSE(definition.manufacturerGiven);
    const DanteVersions& versions = definition.versions;
    EXPECT_EQ(versions.model, "Brooklyn");
    // This form carries a model name but no ids, so the id stays 0.
    EXPECT_EQ(versions.modelId, 0u);
    EXPECT_EQ(versions.softwareVersion, 0x04010002u);
    EXPECT_EQ(versions.softwareBuild, 7u);
    EXPECT_EQ(versions.firmwareVersion, 0x030A0005u);
    EXPECT_EQ(versions.firmwareBuild, 22u);
    EXPECT_EQ(versions.apiVersion, 0x01020000u);
    EXPECT_EQ(versions.bootLoaderVersion, 0x02000001u);
    EXPECT_EQ(versions.upgradeVersion, 0x05060007u);
    EXPECT_EQ(versions.preferredLinkSpeed, 1000u);
    EXPECT_EQ(versions.capabilities, 4161u);

    // One definition fills both records. The manufacturer record gets model, software, firmware
    // and capabilities, while its upgrade version stays 0 although the list has one, and its
    // manufacturer stays empty.
    const DanteManfVersions& manf = definition.manfVersions;
    EXPECT_EQ(manf.model, "Brooklyn");
    EXPECT_EQ(manf.softwareVersion, 0x04010002u);
    EXPECT_EQ(manf.softwareBuild, 7u);
    EXPECT_EQ(manf.firmwareVersion, 0x030A0005u);
    EXPECT_EQ(manf.firmwareBuild, 22u);
    EXPECT_EQ(manf.capabilities, 4161u);
    EXPECT_EQ(manf.upgradeVersion, 0u);
    EXPECT_TRUE(manf.manufacturer.isEmpty());
}

TEST(DebugDeviceListParsing, ManufacturerDefinitionReadsHexadecimalIds)
{
    DebugVersionDefinitions definitions;
    // Ids are sixteen hexadecimal digits in either case, holding the same value that
    // packedAsciiCode makes from the text. This form has ten items, one more than the "DanteVers"
    // form.
    parseVersionDefinition("losk",
                           QStringList{"DanteManf", "ZOK", "5A4F4B0000000000", "LOSK", "4c4f534b00000000", "SN-0042",
                                       "1.4.0.9", "2.0.3.1", "1.1.1.0", "4097"},
                           definitions);

    ASSERT_EQ(definitions.count("losk"), 1u);
    const DebugVersionDefinition& definition = definitions.at("losk");
    EXPECT_TRUE(definition.manufacturerGiven);
    const DanteManfVersions& manf = definition.manfVersions;
    EXPECT_EQ(manf.manufacturer, "ZOK");
    EXPECT_EQ(manf.manufacturerId, packedAsciiCode("ZOK"));
    EXPECT_EQ(manf.model, "LOSK");
    EXPECT_EQ(manf.modelId, packedAsciiCode("LOSK"));
    EXPECT_EQ(manf.serialId, "SN-0042");
    EXPECT_EQ(manf.softwareVersion, 0x01040000u);
    EXPECT_EQ(manf.softwareBuild, 9u);
    EXPECT_EQ(manf.firmwareVersion, 0x02000003u);
    EXPECT_EQ(manf.firmwareBuild, 1u);
    EXPECT_EQ(manf.upgradeVersion, 0x01010001u);
    EXPECT_EQ(manf.capabilities, 4097u);

    // The general record is filled from the same list as well; only what this form does not carry,
    // such as the API version, stays 0.
    const DanteVersions& versions = definition.versions;
    EXPECT_EQ(versions.model, "LOSK");
    EXPECT_EQ(versions.modelId, packedAsciiCode("LOSK"));
    EXPECT_EQ(versions.softwareVersion, 0x01040000u);
    EXPECT_EQ(versions.firmwareBuild, 1u);
    EXPECT_EQ(versions.capabilities, 4097u);
    EXPECT_EQ(versions.apiVersion, 0u);
}

TEST(DebugDeviceListParsing, MalformedDefinitionsAreIgnoredAndTheFirstOfAKeyIsKept)
{
    DebugVersionDefinitions definitions;
    // A valid definition of nine items. The variants below each spoil one thing: the length, the
    // case of the leading word, or a leading word that asks for ten items.
    const QStringList nine{"DanteVers", "First", "1.0.0.0", "1.0.0.0", "1.0.0.0", "1.0.0.0", "1.0.0.0", "100", "1"};
    QStringList eight = nine;
    eight.removeLast();
    QStringList wrongLeader = nine;
    wrongLeader[0] = "dantevers";
    QStringList manfWithNine = nine;
    manfWithNine[0] = "DanteManf";

    parseVersionDefinition("a", eight, definitions);
    parseVersionDefinition("b", wrongLeader, definitions);
    parseVersionDefinition("c", manfWithNine, definitions);
    parseVersionDefinition("d", QString("DanteVers"), definitions);
    EXPECT_TRUE(definitions.empty());

    QStringList second = nine;
    second[1] = "Second";
    parseVersionDefinition("k", nine, definitions);
    // Valid by itself, but the key is taken, so it is discarded without touching the first entry.
    parseVersionDefinition("k", second, definitions);
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions.at("k").versions.model, "First");
}

TEST(DebugDeviceListParsing, OversizedVersionNumbersStayInTheirFields)
{
    DebugVersionDefinitions definitions;
    // Odd numbers do not make a definition invalid, and the empty item still counts towards the
    // nine.
    parseVersionDefinition("big",
                           QStringList{"DanteVers", "M", "300.1.70000.5", "1.2", "x", "", "1.0.0.0", "-5", "7"},
                           definitions);
    const DanteVersions& versions = definitions.at("big").versions;
    // Each number is cut to the width of its field: 300 becomes 44, or 0x2C, in 8 bits, and 70000
    // becomes 4464, or 0x1170, in 16 bits. Without the cut, 70000 would spill into the 1 beside
    // it.
    EXPECT_EQ(versions.softwareVersion, 0x2C011170u);
    EXPECT_EQ(versions.softwareBuild, 5u);
    // Missing parts read as 0, so "1.2" is 1.2.0 with build 0.
    EXPECT_EQ(versions.firmwareVersion, 0x01020000u);
    EXPECT_EQ(versions.firmwareBuild, 0u);
    EXPECT_EQ(versions.apiVersion, 0u);
    EXPECT_EQ(versions.bootLoaderVersion, 0u);
}

TEST(DebugDeviceListParsing, PrototypeHolderDestroysItsPrototype)
{
    using Product = specifics_test::TestProduct<20>;
    Product::calls = {};
    {
        SpecificsPrototypeHolder holder(new Product(1, 2));
        ASSERT_NE(holder.get(), nullptr);
        DanteDeviceSpecifics* clone = holder.get()->clone();
        // A plain delete does not pass through destroy(), so the counter stays at 0 and the 1 seen
        // later can only come from the holder.
        delete clone;
        EXPECT_EQ(Product::calls.destroyed, 0);
    }
    EXPECT_EQ(Product::calls.destroyed, 1);
    {
        // A holder without a prototype must not call destroy() when it ends; the unchanged counter
        // below confirms it.
        SpecificsPrototypeHolder empty(nullptr);
    }
    EXPECT_EQ(Product::calls.destroyed, 1);
}
