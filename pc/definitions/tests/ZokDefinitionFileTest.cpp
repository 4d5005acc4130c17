#include "definitions/AcousticData.h"
#include "definitions/ConnectionData.h"
#include "definitions/GeometricData.h"
#include "definitions/NetworkData.h"
#include "definitions/ZokDefinitionFile.h"
#include "definitions/tests/PackageFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zok;
using zok::testing::boxGeometry;
using zok::testing::definitionXml;
using zok::testing::InternalMode;
using zok::testing::PackageFolder;

const QString loudspeaker = QStringLiteral("<ident>X-WP</ident>") + boxGeometry();

TEST(ZokDefinitionFileAcceptance, StatusMustBeReleaseExactlyUnlessInternal)
{
    PackageFolder folder;
    struct Case
    {
        const char* status;
        bool internal;
        bool accepted;
    };
    const Case cases[] = {
        {"release", false, true}, {"Release", false, false}, {"beta", false, false},
        {"Release", true, true},  {"", true, true},
    };
    for (const Case& c : cases) {
        InternalMode internal(c.internal);
        const QString file = folder.writeDefinition(
            "x.zokdf", definitionXml(loudspeaker, QStringLiteral("status=\"%1\"").arg(c.status)));
        ZokDefinitionFile definition(file);
        EXPECT_EQ(definition.open(), c.accepted) << c.status << " internal " << c.internal;
        EXPECT_EQ(definition.status, c.status);
        if (!c.accepted) {
            EXPECT_TRUE(definition.errorMessage().contains("x.zokdf")) << definition.errorMessage().toStdString();
        }
    }
}

TEST(ZokDefinitionFileAcceptance, FileFormatVersionsUpToTwoAreRead)
{
    PackageFolder folder;
    struct Case
    {
        const char* attributes;
        bool accepted;
        int version;
    };
    const Case cases[] = {
        {"status='release' file_format_version='2'", true, 2},
        {"status='release' file_format_version='3'", false, 3},
        {"status='release' FILE_FORMAT_VERSION='7'", false, 7},
        {"status='release'", true, 0},
    };
    for (const Case& c : cases) {
        ZokDefinitionFile definition(folder.writeDefinition("x.zokdf", definitionXml(loudspeaker, c.attributes)));
        EXPECT_EQ(definition.open(), c.accepted) << c.attributes;
        EXPECT_EQ(definition.file_format_version, c.version);
    }
}

TEST(ZokDefinitionFileAcceptance, LoudspeakerNeedsGeometryButProcessorDoesNot)
{
    ZokDefinitionFile speaker;
    EXPECT_FALSE(speaker.readDefinitionXml(definitionXml("<ident>X-WP</ident>")));
    EXPECT_EQ(speaker.ident, "X-WP");

    ZokDefinitionFile processor;
    EXPECT_TRUE(processor.readDefinitionXml(
        definitionXml("<ident>P1</ident><acoustic_data><type>processor</type></acoustic_data>")));

    ZokDefinitionFile nameless;
    EXPECT_FALSE(nameless.readDefinitionXml(definitionXml(boxGeometry())));
}

TEST(ZokDefinitionFileAcceptance, FaultyOperatingModeDropsTheAcousticSection)
{
    const QString faultyMode = "<acoustic_data><type>processor</type><operating_modes><operating_mode>"
                               "<name>M</name><modifiers><modifier><name>x</name>"
                               "<band frequency='100' db='1'/></modifier></modifiers>"
                               "</operating_mode></operating_modes></acoustic_data>";
    ZokDefinitionFile withoutGeometry;
    EXPECT_FALSE(withoutGeometry.readDefinitionXml(definitionXml("<ident>P1</ident>" + faultyMode)));
    EXPECT_EQ(withoutGeometry.acousticData, nullptr);

    ZokDefinitionFile withGeometry;
    EXPECT_TRUE(withGeometry.readDefinitionXml(definitionXml(loudspeaker + faultyMode)));
    EXPECT_EQ(withGeometry.acousticData, nullptr);
}

TEST(ZokDefinitionFileAcceptance, MissingOrDamagedPackagesAreRefusedByName)
{
    PackageFolder folder;
    ZokDefinitionFile missing(folder.path("absent.zokdf"));
    EXPECT_FALSE(missing.open());
    EXPECT_TRUE(missing.errorMessage().contains("absent.zokdf"));

    ZokDefinitionFile wrongCase(folder.write("case.zokdf", {{"Definition.xml", definitionXml(loudspeaker).toStdString()}}));
    EXPECT_FALSE(wrongCase.open());
    EXPECT_TRUE(wrongCase.errorMessage().contains("case.zokdf"));
    EXPECT_TRUE(wrongCase.ident.isEmpty());

    zipkit::testing::writeFile(folder.path("junk.zokdf").toStdString(), "not a zip archive");
    ZokDefinitionFile junk(folder.path("junk.zokdf"));
    EXPECT_FALSE(junk.open());

    ZokDefinitionFile broken(folder.writeDefinition("broken.zokdf", "<zokdf status='release'><item>"));
    EXPECT_FALSE(broken.open());
    EXPECT_TRUE(broken.errorMessage().contains("broken.zokdf"));
}

TEST(ZokDefinitionFileAcceptance, AnEntryWhoseSizeLiesIsNotRead)
{
    PackageFolder folder;
    const std::string xml = definitionXml(loudspeaker).toStdString();
    std::string zip = zipkit::testing::buildZip({{"definition.xml", xml}});
    // Claim fewer bytes than the entry inflates to, in both headers.
    const zipkit::testing::EntryLayout layout = zipkit::testing::locateEntry(zip, "definition.xml");
    zipkit::testing::putU32(zip, layout.localSize(), std::uint32_t(xml.size() / 2));
    zipkit::testing::putU32(zip, layout.centralSize(), std::uint32_t(xml.size() / 2));
    zipkit::testing::writeFile(folder.path("lying.zokdf").toStdString(), zip);

    ZokDefinitionFile definition(folder.path("lying.zokdf"));
    EXPECT_FALSE(definition.open());
    EXPECT_TRUE(definition.ident.isEmpty());
    EXPECT_FALSE(definition.packageEntry("definition.xml").has_value());
}

TEST(ZokDefinitionFileAcceptance, HostileDocumentsAreRefusedByName)
{
    PackageFolder folder;
    const QString deep = QString("<a>").repeated(200) + QString("</a>").repeated(200);
    ZokDefinitionFile nested(folder.writeDefinition("deep.zokdf", definitionXml(loudspeaker + deep)));
    EXPECT_FALSE(nested.open());
    EXPECT_TRUE(nested.errorMessage().contains("deep.zokdf"));
    EXPECT_TRUE(nested.ident.isEmpty());

    ZokDefinitionFile many(folder.writeDefinition(
        "many.zokdf", definitionXml(loudspeaker + QString("<hang_modes>%1</hang_modes>")
                                                      .arg(QString("<hang_mode/>").repeated(600000)))));
    EXPECT_FALSE(many.open());
    EXPECT_TRUE(many.hangModes.isEmpty());
}

TEST(ZokDefinitionFileReading, ItemFieldsFollowTheLastElement)
{
    ZokDefinitionFile definition;
    ASSERT_TRUE(definition.readDefinitionXml(definitionXml(
        "<Ident>A</Ident><name>X-WP</name><DESCRIPTION>d </DESCRIPTION>"
        "<release_notes><release_note version='1.1' date='2024'>fixed</release_note>"
        "<release_note>more</release_note></release_notes>"
        + QString(boxGeometry()))));
    EXPECT_EQ(definition.ident, "X-WP");
    EXPECT_EQ(definition.display_name, "X-WP");
    EXPECT_EQ(definition.description, "d ");
    ASSERT_EQ(definition.releaseNotes.size(), 2);
    EXPECT_EQ(definition.releaseNotes[0].version, "1.1");
    EXPECT_EQ(definition.releaseNotes[0].text, "fixed");
    EXPECT_EQ(definition.releaseNotes[1].date, "");
    EXPECT_TRUE(definition.flag);
}

TEST(ZokDefinitionFileReading, PackageEntriesMatchNamesWithCaseAndReadWhole)
{
    PackageFolder folder;
    const std::string text = zipkit::testing::patternBytes(2500);
    ZokDefinitionFile definition(folder.write(
        "x.zokdf", {{"definition.xml", definitionXml(loudspeaker).toStdString()}, {"notes.txt", text}}));
    EXPECT_EQ(definition.readPackageEntryText("notes.txt"), QByteArray::fromStdString(text));
    EXPECT_FALSE(definition.packageEntry("Definition.xml").has_value());
    EXPECT_TRUE(definition.packageEntry("definition.xml").has_value());
    EXPECT_TRUE(definition.readPackageEntryText("missing").isEmpty());
}

TEST(ZokDefinitionFilePlaceholder, BareEngineModelOpensAsThePlaceholder)
{
    PackageFolder folder;
    zipkit::testing::writeFile(folder.path("X.PGLO").toStdString(), "engine model bytes");
    ZokDefinitionFile definition(folder.path("X.PGLO"));
    EXPECT_FALSE(definition.open());
    EXPECT_TRUE(definition.errorMessage().isEmpty());
    EXPECT_EQ(definition.ident, "X.PGLO");
    EXPECT_EQ(definition.display_name, "X.PGLO");
    EXPECT_EQ(definition.readPackageEntryText("whatever"), "engine model bytes");

    ASSERT_NE(definition.geometricData, nullptr);
    ASSERT_EQ(definition.geometricData->corners.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const Point3D corner = definition.geometricData->corner(i);
        EXPECT_FLOAT_EQ(corner.x, i < 4 ? 184.15f : -184.15f) << i;
        EXPECT_FLOAT_EQ(corner.y, i % 4 < 2 ? 184.15f : -184.15f) << i;
        EXPECT_FLOAT_EQ(corner.z, i % 2 == 0 ? 184.15f : -184.15f) << i;
    }
    EXPECT_DOUBLE_EQ(definition.geometricData->weight, 1.0);

    ASSERT_NE(definition.acousticData, nullptr);
    EXPECT_DOUBLE_EQ(definition.acousticData->positive_horizontal, 0.698131700798);
    EXPECT_DOUBLE_EQ(definition.acousticData->negative_vertical, -0.0523598775598);
    ASSERT_EQ(definition.acousticData->operatingModes.size(), 1);
    const OperatingMode& mode = definition.acousticData->operatingModes.first();
    EXPECT_EQ(mode.name, "Dummy Op Mode");
    const ModifierGroup* switches = mode.findModifier("switch");
    ASSERT_NE(switches, nullptr);
    ASSERT_EQ(switches->options.size(), 1);
    EXPECT_EQ(switches->at(0).name, "None");
    ASSERT_EQ(switches->at(0).points.size(), 31);
    EXPECT_DOUBLE_EQ(switches->at(0).points.last().frequency, 20480.0);

    ASSERT_EQ(definition.hangModes.size(), 1);
    EXPECT_EQ(definition.hangModes[0].name, "Dummy");
    EXPECT_EQ(definition.hangModes[0].num_holes_used, 1);
    ASSERT_EQ(definition.hangModes[0].holes.size(), 1);
    EXPECT_EQ(definition.hangModes[0].holes[0].name, "A");

    ASSERT_NE(definition.connectionData, nullptr);
    const auto& selves = definition.connectionData->splays.at("X.PGLO");
    ASSERT_EQ(selves.size(), 1u);
    EXPECT_DOUBLE_EQ(selves[0].phi, -M_PI / 2);
    EXPECT_FALSE(selves[0].connects_below);
    EXPECT_EQ(selves[0].front_text, "F");
}

TEST(ZokDefinitionFileCopies, CopiesAreDeepButShareParsedParameterFiles)
{
    ZokDefinitionFile source;
    source.makePlaceholder();
    source.networkData = std::make_unique<NetworkData>();
    ZokDefinitionFile copy;
    copy = source;
    ASSERT_NE(copy.geometricData, nullptr);
    EXPECT_NE(copy.geometricData.get(), source.geometricData.get());
    EXPECT_NE(copy.acousticData.get(), source.acousticData.get());
    source.acousticData->operatingModes.clear();
    EXPECT_EQ(copy.acousticData->operatingModes.size(), 1);

    ZokDefinitionFile empty;
    copy = empty;
    EXPECT_EQ(copy.geometricData, nullptr);
    EXPECT_EQ(copy.networkData, nullptr);
}

const char* turnedSubwoofer(const char* rotation)
{
    static QByteArray xml;
    xml = definitionXml(QStringLiteral(
                            "<ident>SUB</ident>%1<acoustic_data><type>subwoofer</type></acoustic_data>"
                            "<connection_data><splay><item>SUB</item><rotation>%2</rotation>"
                            "<top_down>false</top_down></splay></connection_data>"
                            "<hang_modes><hang_mode><name>Stack</name><buildup>TRUE</buildup></hang_mode>"
                            "<hang_mode><name>Fly</name></hang_mode></hang_modes>")
                            .arg(boxGeometry(), rotation))
              .toUtf8();
    return xml.constData();
}

TEST(ZokDefinitionFilePostLoad, StackableSubwooferGetsTurnedStackingModesOnce)
{
    ZokDefinitionFile definition;
    ASSERT_TRUE(definition.readDefinitionXml(QString::fromUtf8(turnedSubwoofer("3.1415"))));
    // The index the library builds puts the self entry into the ground-up list.
    definition.connectionData->groundUp = definition.connectionData->splays;
    definition.addTurnedHangModes();
    ASSERT_EQ(definition.hangModes.size(), 3);
    EXPECT_EQ(definition.hangModes[2].name, "Stack (180)");
    EXPECT_DOUBLE_EQ(definition.hangModes[2].turnAngle, M_PI);
    EXPECT_TRUE(definition.hangModes[2].buildup);
    definition.addTurnedHangModes();
    EXPECT_EQ(definition.hangModes.size(), 3);

    ZokDefinitionFile straight;
    ASSERT_TRUE(straight.readDefinitionXml(QString::fromUtf8(turnedSubwoofer("0"))));
    straight.connectionData->groundUp = straight.connectionData->splays;
    straight.addTurnedHangModes();
    EXPECT_EQ(straight.hangModes.size(), 2);
}

TEST(ZokDefinitionFileConnections, ListChosenByTheFlagsIsAsked)
{
    ZokDefinitionFile definition;
    EXPECT_FALSE(definition.hasConnection("X", true, false));
    definition.makePlaceholder();
    definition.connectionData->groundUpInverted["B"] = {ConnectionItem()};
    EXPECT_TRUE(definition.hasConnection("B", false, true));
    EXPECT_FALSE(definition.hasConnection("B", false, false));
    EXPECT_FALSE(definition.hasConnection("b", false, true));
    EXPECT_FALSE(definition.hasConnection("B", true, true));
}

TEST(ZokDefinitionFileHangModes, KindsAnswerFlownAndStacked)
{
    ZokDefinitionFile definition;
    EXPECT_FALSE(definition.hasHangModes());
    EXPECT_FALSE(definition.hasHangModes(true));
    EXPECT_FALSE(definition.hasHangModes(false));
    HangMode stack;
    stack.buildup = true;
    definition.hangModes.append(stack);
    EXPECT_TRUE(definition.hasHangModes());
    EXPECT_FALSE(definition.hasHangModes(true));
    EXPECT_TRUE(definition.hasHangModes(false));
}

// A document of many small elements, within the document bounds, reads in one pass:
// none of these may cost a search or a sort per element.
TEST(ZokDefinitionFileAcceptance, HugeCountsOfBandsOptionsAndMetersRead)
{
    const auto modeDefinition = [](const QString& modeContent, const QString& modeName = "M") {
        ZokDefinitionFile definition;
        EXPECT_TRUE(definition.readDefinitionXml(
            definitionXml(loudspeaker + "<acoustic_data><operating_modes><operating_mode><name>" + modeName + "</name>"
                          + modeContent + "</operating_mode></operating_modes></acoustic_data>")));
        return definition;
    };

    const ZokDefinitionFile bands = modeDefinition(QString("<bands><band/></bands>").repeated(240000));
    ASSERT_NE(bands.acousticData, nullptr);
    EXPECT_EQ(bands.acousticData->operatingModes[0].bands.size(), 240000);

    // Each in an element of its own, so that neither a search per option or output nor
    // work per element over everything read before may hide.
    QString modifiers;
    QString outputs;
    for (int i = 0; i < 100000; ++i) {
        modifiers += QStringLiteral("<modifiers><modifier type='t%1'><name>n</name></modifier></modifiers>").arg(i);
        outputs += QStringLiteral("<meters><output><output_range first='%1'/></output></meters>").arg(200000 - i);
    }
    const ZokDefinitionFile groups = modeDefinition(modifiers);
    ASSERT_NE(groups.acousticData, nullptr);
    EXPECT_EQ(groups.acousticData->operatingModes[0].modifierGroups.size(), 100000);
    EXPECT_EQ(groups.acousticData->operatingModes[0].modifierGroups.last().key, "t99999");

    const ZokDefinitionFile meters = modeDefinition(outputs);
    ASSERT_NE(meters.acousticData, nullptr);
    const QVector<MeterDefinition>& sorted = meters.acousticData->operatingModes[0].meters.outputs;
    ASSERT_EQ(sorted.size(), 100000);
    EXPECT_EQ(sorted.first().output_range.first, 100001);
    EXPECT_EQ(sorted.last().output_range.first, 200000);

    // The mode whose "FLAT" option goes first, with nothing to move.
    const ZokDefinitionFile flat =
        modeDefinition(QString("<modifiers><modifier><name>X</name></modifier></modifiers>").repeated(120000), "WB415K");
    ASSERT_NE(flat.acousticData, nullptr);
    EXPECT_EQ(flat.acousticData->operatingModes[0].findModifier("switch")->options.size(), 120000);

    const ZokDefinitionFile curves = modeDefinition(
        "<bands>" + QString("<band/>").repeated(240000) + "</bands><modifiers><modifier><name>n</name>"
        + QString("<band frequency='1' db='1' phase='1'/>").repeated(100000) + "</modifier></modifiers>");
    ASSERT_NE(curves.acousticData, nullptr);
    EXPECT_EQ(curves.acousticData->operatingModes[0].findModifier("switch")->at(0).levelCurve.size(), 100000);
}

} // namespace
