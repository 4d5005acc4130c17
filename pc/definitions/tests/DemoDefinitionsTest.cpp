#include "definitions/AcousticData.h"
#include "definitions/DefinitionLibrary.h"

#include "core/WorkspaceSettings.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace zok;

namespace {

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

    const QString folder = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
};

// The demo packages of the fixture script, loaded as the program loads them.
TEST_F(DemoDefinitions, ScriptPackagesLoadIntoTheLibrary)
{
    QProcess script;
    script.start("python3", {DEMO_DEFINITIONS_SCRIPT, folder});
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    EXPECT_EQ(QDir(folder).entryList({"*.zokdf"}, QDir::Files).size(), 4);

    DefinitionLibrary* library = DefinitionLibrary::instance();
    ASSERT_EQ(library->definitions().size(), 4u);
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
    DefinitionLibrary::IdentSet invertedFrames;
    EXPECT_TRUE(library->framesFor("DEMO-LA12", invertedFrames, true, false, true, false));
    EXPECT_EQ(invertedFrames, DefinitionLibrary::IdentSet{"DEMO-FLY12"});
    EXPECT_TRUE(library->findByIdent("DEMO-FLY12")->hasConnection("DEMO-LA12", true, false));
    EXPECT_EQ(library->connectionIdents("DEMO-LA12", true, false), DefinitionLibrary::IdentSet{"DEMO-LA12"});
}
