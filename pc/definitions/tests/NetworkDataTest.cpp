/*
 * Checks how the network section of a definition picks its parameter and presets files, and what
 * is parsed from them. The first test reads bare XML through readNetwork and looks at names and
 * device type. The others write a small package to a temporary folder, open it as a
 * ZokDefinitionFile and then call loadParameterFiles, which fills the parsed members of
 * networkData. Entry names in the package have to match the names inside definition.xml, except
 * where a missing entry is the point.
 */
#include "definitions/NetworkData.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "definitions/ZokDefinitionFile.h"
#include "definitions/tests/DefinitionTestSupport.h"
#include "definitions/tests/PackageFixture.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandPresetLibrary.h"

#include <gtest/gtest.h>

namespace {

using namespace zok;
using zok::testing::boxGeometry;
using zok::testing::definitionXml;
using zok::testing::elementOf;
using zok::testing::PackageFolder;

NetworkData readNetwork(const QString& xml)
{
    QDomDocument document;
    NetworkData network;
    network.read(elementOf(document, xml));
    return network;
}

TEST(NetworkData, FamilyAndEntriesFollowTheElements)
{
    // Without a type attribute the family falls back to Loudspeaker.
    EXPECT_EQ(readNetwork("<n><param_file>p.xml</param_file></n>").deviceType(), NetworkDeviceType::Loudspeaker);

    // Both elements are present, and param_file_v2 supplies the file name as well as the family.
    const NetworkData newerLast = readNetwork("<n><param_file type='quembra'>old.xml</param_file>"
                                              "<param_file_v2 type='haverstrand'>new.xml</param_file_v2></n>");
    EXPECT_EQ(newerLast.param_file, "new.xml");
    EXPECT_EQ(newerLast.deviceType(), NetworkDeviceType::Haverstrand);

    // The same pair in reverse order: an older param_file read later must not overwrite the newer
    // entry. The upper-case tag also shows that element names match in any letter case.
    const NetworkData newerFirst = readNetwork("<n><PARAM_FILE_V2 type='haverstrand'>new.xml</PARAM_FILE_V2>"
                                               "<param_file type='quembra'>old.xml</param_file></n>");
    EXPECT_EQ(newerFirst.param_file, "new.xml");
    EXPECT_EQ(newerFirst.deviceType(), NetworkDeviceType::Haverstrand);

    // A presets_file of type tarix is not taken over, while offset_file needs no type at all.
    const NetworkData presets = readNetwork("<n><param_file type='tarix'>t.xml</param_file>"
                                            "<presets_file type='tarix'>x</presets_file><offset_file>o</offset_file></n>");
    EXPECT_EQ(presets.deviceType(), NetworkDeviceType::Tarix);
    EXPECT_TRUE(presets.presets_file.isEmpty());
    EXPECT_EQ(presets.offset_file, "o");
    // The haverstrand type counts on param_file_v2 above, but on a plain param_file it gives
    // Loudspeaker.
    EXPECT_EQ(readNetwork("<n><param_file type='haverstrand'>h</param_file></n>").deviceType(),
              NetworkDeviceType::Loudspeaker);
}

// Enough structure for the Quembra parameters to come out non-null in the next test.
const char* quembraDocument = "<doc><ZOKDevice/><Device/></doc>";

TEST(NetworkData, CopiesShareParsedFilesThatOutliveTheSource)
{
    PackageFolder folder;
    const QString xml = definitionXml(QStringLiteral("<ident>Q</ident>%1<network_data>"
                                                     "<param_file_v2 type='quembra'>q.xml</param_file_v2>"
                                                     "<presets_file type='quembra'>p.xml</presets_file></network_data>")
                                          .arg(boxGeometry()));
    // Held by pointer so that the source can be destroyed in the middle of the test while the copy
    // lives on.
    auto source = std::make_unique<ZokDefinitionFile>(folder.write(
        "q.zokdf", {{"definition.xml", xml.toStdString()}, {"q.xml", quembraDocument}, {"p.xml", "<presets/>"}}));
    ASSERT_TRUE(source->open());
    source->loadParameterFiles();
    ASSERT_NE(source->networkData->quembraParameters, nullptr);
    EXPECT_NE(source->networkData->quembraPresets, nullptr);

    ZokDefinitionFile copy(*source);
    // A raw pointer on purpose: a second shared pointer here would raise the use count checked at
    // the end from 1 to 2.
    const QuembraParameterDefinitionFile* shared = copy.networkData->quembraParameters.get();
    EXPECT_EQ(shared, source->networkData->quembraParameters.get());
    source.reset();
    // The source's reference went with it, so the copy is now the sole owner and the parsed file
    // is still alive.
    EXPECT_EQ(copy.networkData->quembraParameters.use_count(), 1);
}

// Parameters and presets treat bad input differently: unparsable XML leaves the parameters null,
// while unparsable JSON still leaves a presets object, just without categories. Callers can
// therefore test the parameters for null but have to look inside the presets.
TEST(NetworkData, HaverstrandPresetsAreKeptWhateverTheirLoadGives)
{
    PackageFolder folder;
    const QString xml = definitionXml(QStringLiteral("<ident>H</ident>%1<network_data>"
                                                     "<param_file_v2 type='haverstrand'>h.xml</param_file_v2>"
                                                     "<presets_file type='haverstrand'>p.json</presets_file></network_data>")
                                          .arg(boxGeometry()));
    ZokDefinitionFile definition(folder.write(
        "h.zokdf", {{"definition.xml", xml.toStdString()}, {"h.xml", "<broken"}, {"p.json", "{not json"}}));
    ASSERT_TRUE(definition.open());
    definition.loadParameterFiles();
    EXPECT_EQ(definition.networkData->haverstrandParameters, nullptr);
    ASSERT_NE(definition.networkData->haverstrandPresets, nullptr);
    EXPECT_TRUE(definition.networkData->haverstrandPresets->categories().empty());
}

TEST(NetworkData, LoudspeakerAndTarixFilesAreParsedFromTheirEntries)
{
    PackageFolder folder;
    const QString speaker = zok::testing::fixtureText("loudspeaker-naming.xml");
    // An empty text would mean the fixture was not read; stopping here keeps that apart from a
    // parser failure.
    ASSERT_FALSE(speaker.isEmpty());
    const QString xml = definitionXml(QStringLiteral("<ident>L</ident>%1<network_data>"
                                                     "<param_file>ls.xml</param_file></network_data>")
                                          .arg(boxGeometry()));
    ZokDefinitionFile definition(folder.write(
        "l.zokdf", {{"definition.xml", xml.toStdString()}, {"ls.xml", speaker.toStdString()}}));
    ASSERT_TRUE(definition.open());
    definition.loadParameterFiles();
    // Loudspeaker and Tarix parameters are plain members rather than pointers, so "nothing parsed"
    // shows as empty, not as null.
    EXPECT_FALSE(definition.networkData->loudspeakerParameters.segments.isEmpty());

    const QString tarixXml = definitionXml(QStringLiteral("<ident>T</ident>%1<network_data>"
                                                          "<param_file type='tarix'>t.xml</param_file></network_data>")
                                               .arg(boxGeometry()));
    ZokDefinitionFile tarix(folder.write(
        "t.zokdf", {{"definition.xml", tarixXml.toStdString()},
                    {"t.xml", "<tarix><Device><Segment><Channel><Object><Param/></Object></Channel></Segment>"
                              "</Device></tarix>"}}));
    ASSERT_TRUE(tarix.open());
    tarix.loadParameterFiles();
    // The single Param, nested under Segment, Channel and Object, gives one table entry.
    EXPECT_EQ(tarix.networkData->tarixParameters.parameters().size(), 1);

    // A text the parameter reader refuses leaves no table.
    for (const char* refused : {"<tarix><p/></tarix>", "<tarix><Device>"}) {
        // The first text is well-formed but has no Device element, the second leaves its tags
        // unclosed. Opening the package succeeds in both cases; the refusal shows up in the empty
        // table alone.
        ZokDefinitionFile broken(folder.write(
            "b.zokdf", {{"definition.xml", tarixXml.toStdString()}, {"t.xml", refused}}));
        ASSERT_TRUE(broken.open());
        broken.loadParameterFiles();
        EXPECT_TRUE(broken.networkData->tarixParameters.isEmpty()) << refused;
    }
}

TEST(NetworkData, MissingParameterEntriesLeaveNothingParsed)
{
    PackageFolder folder;
    const QString xml = definitionXml(QStringLiteral("<ident>T</ident>%1<network_data>"
                                                     "<param_file type='tarix'>absent.xml</param_file></network_data>")
                                          .arg(boxGeometry()));
    // The package holds definition.xml and nothing else, so absent.xml cannot be found; open still
    // succeeds and loading leaves the table empty.
    ZokDefinitionFile definition(folder.writeDefinition("t.zokdf", xml));
    ASSERT_TRUE(definition.open());
    definition.loadParameterFiles();
    EXPECT_TRUE(definition.networkData->tarixParameters.isEmpty());
}

} // namespace
