#include "acoustics/SplCalcThreadManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "model/AbstractLineArray.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"
#include "model/Model.h"
#include "model/Surface.h"
#include "model/Venue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void runScript(const char* script, const QString& folder)
{
    QProcess process;
    process.start(QStringLiteral("python3"), {QLatin1String(script), folder});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The demo project of ./dev.sh run with the demo products installed, as the
// program's settings folder of that job holds them.
class DemoProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zok::DefinitionLibrary::deleteInstance();
        runScript(DEMO_DEFINITIONS_SCRIPT, products);
    }
    void TearDown() override
    {
        zok::DefinitionLibrary::deleteInstance();
        QDir folder(products);
        for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
            folder.remove(file);
    }

    const QString products = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
    const QString committed = QStringLiteral(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis");
};

TEST_F(DemoProject, TheToolWritesTheCommittedProject)
{
    QTemporaryDir written;
    runScript(DEMO_PROJECT_SCRIPT, written.path());
    EXPECT_EQ(contentsOf(QDir(written.path()).filePath(QStringLiteral("demo.zoksonoplexis"))), contentsOf(committed));
}

TEST_F(DemoProject, ReadsBackWithoutLoadErrors)
{
    ASSERT_NE(zok::DefinitionLibrary::instance(), nullptr);
    auto root = zok::parseDocumentFile(juce::File(committed.toStdString()));
    ASSERT_NE(root, nullptr);
    zok::Model model;
    zok::SplCalcThreadManager manager;
    manager.setModel(&model);
    zok::LoadErrors errors;
    ASSERT_TRUE(zok::DocumentReader(&model).readDocument(*root, errors));
    const auto* splModels = root->getChildByName("model")->getChildByName("spl_models");
    ASSERT_NE(splModels, nullptr);
    EXPECT_TRUE(manager.readXml(*splModels, QStringLiteral("2"), errors));
    EXPECT_TRUE(errors.isEmpty()) << errors.entries().front().second.toStdString();

    QStringList audience;
    for (const zok::Surface* surface : model.venue()->surfaces())
        if (surface->isAudience())
            audience << surface->name();
    EXPECT_EQ(audience, (QStringList{"Floor", "Rear riser"}));
    QStringList arrays;
    for (const zok::AbstractLineArray* array : model.arrays())
        arrays << QString::fromStdString(array->name())
                      + (dynamic_cast<const zok::LineArrayGroup*>(array) ? QStringLiteral(" (group)") : QString());
    EXPECT_EQ(arrays, (QStringList{"Left", "Right", "Subs (group)"}));
    manager.setModel(nullptr);
}

} // namespace
