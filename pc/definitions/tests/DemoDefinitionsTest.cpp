/*
 * Runs the Python script that writes the demo packages into the settings folder, then loads them
 * through the library singleton and checks that the result fits the rest of the program. The
 * checks cover connections and frames, the meters and parameter files of three amplifier families,
 * and the numbering of the loudspeaker dictionary. Each test has to run the script before its
 * first call of instance(), because that call loads whatever the folder holds. The fixture drops
 * the instance and the packages again afterwards.
 */
#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/NetworkData.h"
#include "definitions/QuembraParameterDefinitionFile.h"
#include "definitions/ZokDefinitionFile.h"
#include "devices/haverstrand/services/HaverstrandParameterDefinitionFile.h"
#include "devices/quembra/services/QuembraSpeakerPresets.h"
#include "devices/tarix/services/TarixDataType.h"

#include "core/WorkspaceSettings.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace zok;

namespace {

const LoudspeakerParameterFile::Parameter* snapshotParameter(const LoudspeakerParameterFile& dictionary, int id)
{
    for (const auto& parameter : dictionary.segmentIndex().value(QStringLiteral("Snapshot"))) {
        if (parameter.index == id)
            return &parameter;
    }
    // Reached also when there is no Snapshot segment, since the lookup then yields an empty list.
    return nullptr;
}

// Keeps the order of the modes, so a comparison checks their sequence as well as their names.
QStringList hangModeNames(const ZokDefinitionFile& definition)
{
    QStringList names;
    for (const HangMode& mode : definition.hangModes)
        names << mode.name;
    return names;
}

} // namespace

class DemoDefinitions : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DefinitionLibrary::deleteInstance();
        QDir data(folder);
        for (const QString& file : data.entryList({"*.zokdf"}, QDir::Files))
            data.remove(file);
    }

    // ASSERT needs a function that returns void, and a failure here leaves only this helper, not
    // the test that called it.
    void runScript()
    {
        QProcess script;
        script.start("python3", {DEMO_DEFINITIONS_SCRIPT, folder});
        // False both when the script takes longer than a minute and when python3 could not be
        // started.
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    }

    // Used for the script's output and for the cleanup, so both work on the folder the library
    // loads from.
    const QString folder = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
};

// The demo packages of the fixture script, loaded as the program loads them.
TEST_F(DemoDefinitions, ScriptPackagesLoadIntoTheLibrary)
{
    runScript();
    EXPECT_EQ(QDir(folder).entryList({"*.zokdf"}, QDir::Files).size(), 11);

    DefinitionLibrary* library = DefinitionLibrary::instance();
    // As many definitions as files: no package was refused and no two share an ident.
    ASSERT_EQ(library->definitions().size(), 11u);
    const ZokDefinitionFile* processor = library->findByIdent("KV72");
    ASSERT_TRUE(processor && processor->acousticData);
    EXPECT_EQ(processor->acousticData->type, AcousticType::Processor);

    // The subwoofer stands on itself turned, so its stacking mode gains a turned copy.
    const ZokDefinitionFile* subwoofer = library->findByIdent("DEMO-SUB18");
    ASSERT_TRUE(subwoofer);
    EXPECT_EQ(hangModeNames(*subwoofer), QStringList({"Flown", "Ground stack", "Ground stack (180)"}));

    DefinitionLibrary::IdentSet frames;
    EXPECT_TRUE(library->framesFor("DEMO-LA12", frames, true, false, false, false));
    EXPECT_EQ(frames, DefinitionLibrary::IdentSet{"DEMO-FLY12"});
    // This call differs from the one above only in its third flag. A fresh set is used so that the
    // first result cannot stand in for the second.
    DefinitionLibrary::IdentSet invertedFrames;
    EXPECT_TRUE(library->framesFor("DEMO-LA12", invertedFrames, true, false, true, false));
    EXPECT_EQ(invertedFrames, DefinitionLibrary::IdentSet{"DEMO-FLY12"});
    EXPECT_TRUE(library->findByIdent("DEMO-FLY12")->hasConnection("DEMO-LA12", true, false));
    // The line array element connects to itself, which is how several of them hang in one column.
    // The frame is missing because the lookup goes from a product to what it lists, not to what
    // lists it.
    EXPECT_EQ(library->connectionIdents("DEMO-LA12", true, false), DefinitionLibrary::IdentSet{"DEMO-LA12"});
}

// The three amplifiers meter four inputs and four outputs in their first operating
// mode, and each family's parameter file loads.
TEST_F(DemoDefinitions, AmplifiersMeterFourInputsAndFourOutputs)
{
    runScript();
    const struct
    {
        const char* ident;
        NetworkDeviceType family;
    } amplifiers[] = {{"KVQ7120", NetworkDeviceType::Tarix},
                      {"KVQ7126", NetworkDeviceType::Quembra},
                      {"KVQ7113", NetworkDeviceType::Haverstrand}};
    // A failed ASSERT ends the whole test, so the amplifiers after it are not checked; the trace
    // tells which one it was.
    for (const auto& each : amplifiers) {
        SCOPED_TRACE(each.ident);
        const ZokDefinitionFile* amplifier = DefinitionLibrary::instance()->findByIdent(each.ident);
        ASSERT_TRUE(amplifier && amplifier->acousticData && amplifier->networkData);
        EXPECT_EQ(amplifier->acousticData->type, AcousticType::Amplifier);
        // first() needs a list that is not empty, so this has to come before the next line.
        ASSERT_FALSE(amplifier->acousticData->operatingModes.isEmpty());
        const MeterLayout& meters = amplifier->acousticData->operatingModes.first().meters;
        // One entry is expected to cover the whole range from 1 to 4, not four entries with one
        // channel each.
        ASSERT_EQ(meters.inputs.size(), 1);
        ASSERT_EQ(meters.outputs.size(), 1);
        EXPECT_EQ(meters.inputs.first().input_range.first, 1);
        EXPECT_EQ(meters.inputs.first().input_range.last, 4);
        EXPECT_EQ(meters.outputs.first().output_range.first, 1);
        EXPECT_EQ(meters.outputs.first().output_range.last, 4);
        EXPECT_EQ(amplifier->networkData->deviceType(), each.family);
    }

    // Every Tarix channel has a level.
    const TovraParameterXML& tarix = DefinitionLibrary::instance()->findByIdent("KVQ7120")->networkData->tarixParameters;
    // A negative index means not found. The local variable does not hide the namespace of the same
    // name, because a name before "::" is looked up among namespaces and types only.
    for (int object : {101, 401, 501, 801})
        EXPECT_GE(tarix.indexOf(object, 1, tarix::DataType::dB), 0) << object;
    // The Quembra amplifier's power switch, which its network item follows.
    const auto& quembra = DefinitionLibrary::instance()->findByIdent("KVQ7126")->networkData->quembraParameters;
    // The family's data is held by pointer and is checked before use; the EXPECT lines after it
    // would otherwise read through null.
    ASSERT_TRUE(quembra);
    EXPECT_EQ(quembra->product(), "KVQ7126");
    EXPECT_TRUE(quembra->findParameterByPath(QStringLiteral("ampli/pwron_cmd/enable")));
    // Its speakers of one, two and four channels, which the simulated one's library names.
    const auto& speakers = DefinitionLibrary::instance()->findByIdent("KVQ7126")->networkData->quembraPresets;
    ASSERT_TRUE(speakers);
    for (int id : {100, 200, 400})
        EXPECT_TRUE(speakers->findByRevision(id, 1)) << id;
    // The Haverstrand zones name their source and the outputs their zone and mode.
    const auto& haverstrand = DefinitionLibrary::instance()->findByIdent("KVQ7113")->networkData->haverstrandParameters;
    ASSERT_TRUE(haverstrand);
    // The names cover the first and last zone and output as well as one in between, and a missing
    // one is printed.
    for (const char* name : {"ZONE-A.PRIMARY_SRC", "ZONE-D.STEREO", "OUT-1.SRC", "OUT-4.OUTPUT_MODE", "OUT-2.LEVEL"})
        EXPECT_TRUE(haverstrand->findParameter(QLatin1String(name))) << name;
}

// The Losk dictionary numbers its groups and parameters as the governor's targets and
// rows do, so a value the PC addresses lands on the governor's row of that number.
TEST_F(DemoDefinitions, LoskDictionaryLinesUpWithTheGovernorTargets)
{
    runScript();
    const ZokDefinitionFile* losk = DefinitionLibrary::instance()->findByIdent("Losk");
    ASSERT_TRUE(losk && losk->networkData);
    EXPECT_EQ(losk->networkData->deviceType(), NetworkDeviceType::Loudspeaker);
    // The offset file is named in the network data but read from the package here, so the package
    // must still be readable after loading.
    EXPECT_FALSE(losk->readPackageEntryString(losk->networkData->offset_file).isEmpty());
    const LoudspeakerParameterFile& dictionary = losk->networkData->loudspeakerParameters;
    EXPECT_EQ(dictionary.groupId("Global"), 2);
    EXPECT_EQ(dictionary.groupId("Snapshot"), 3);

    // One expected dictionary entry. The values are kept as texts because the records hold them as
    // written: "-100.0" would not equal "-100".
    struct Row
    {
        int group;
        const char* name;
        int id;
        const char* format;
        const char* defaultValue;
        const char* min;
        const char* max;
    };
    // Group 1 holds the meters, which have no default or limits and so expect empty texts. A row
    // with a group other than 1 or 2 is looked up in Snapshot.
    const Row rows[] = {
        {3, "ePID_SNAPSHOT_INPUT1_AUDIOSRC", 1, "int", "1", "0", "5"},
        {3, "ePID_SNAPSHOT_INPUT1_GAIN", 4, "float", "-100", "-100", "20"},
        {3, "ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_FREQ", 9, "float", "20", "20", "20000"},
        {2, "ePID_GLOBAL_MUTE", 1, "bool", "false", "false", "true"},
        {2, "ePID_GLOBAL_IDLEDFLAGS", 8, "float", "0", "0", "360"},
        {1, "eMID_SNAPSHOT_OUTPUT2_POSTDSP", 3, "float", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int id = 0;
        ASSERT_TRUE(dictionary.parameterId(row.group, row.name, id));
        EXPECT_EQ(id, row.id);
        const LoudspeakerParameterFile::RecordTexts* record = nullptr;
        // Meters are found by position and not by segment. Their ids start at 1, so id 3 is
        // element 2 of the list.
        if (row.group == 1)
            record = &dictionary.allMeters().at(id - 1);
        else
            record = dictionary.findInSegment(row.group == 2 ? "Global" : "Snapshot", row.name);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->id, row.name);
        EXPECT_EQ(record->format, row.format);
        EXPECT_EQ(record->defaultValue, row.defaultValue);
        EXPECT_EQ(record->min, row.min);
        EXPECT_EQ(record->max, row.max);
    }

    // Every Snapshot id from 1 on is taken, so the segment's positions are the governor's numbers.
    const int snapshotCount = dictionary.segmentIndex().value("Snapshot").size();
    // Keeps the loop below from passing on an empty segment, and leaves room for the row with id 9
    // above.
    EXPECT_GT(snapshotCount, 9);
    // With as many parameters as numbers to find, a hit for each number from 1 to the count means
    // that there is no gap, no duplicate and no id beyond the count.
    for (int id = 1; id <= snapshotCount; ++id)
        EXPECT_TRUE(snapshotParameter(dictionary, id)) << id;
    // For Global only an upper limit on the number of parameters is checked, not that its ids are
    // without gaps.
    EXPECT_LE(dictionary.segmentIndex().value("Global").size(), 16);
}
