#include "shell/tests/DocumentWindowFixture.h"

#include "acoustics/calc/tests/CalcFixtures.h"
#include "model/Drawing.h"
#include "model/Drawings.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/LineArrayItem.h"
#include "model/Model.h"
#include "model/Processors.h"
#include "model/QuadSurface.h"
#include "model/tests/CoverageProducts.h"
#include "shell/ContextActionData.h"
#include "shell/InspectorActions.h"
#include "testing/TestSupport.h"

#include <QAction>

namespace zok::testing {
namespace {

QVariant valueOf(node::BaseNode* node)
{
    return nodeData(node);
}

LineArray* arrayOf(std::initializer_list<const char*> products, node::BaseNode* parent = nullptr)
{
    auto* array = new LineArray(parent);
    int index = 0;
    for (const char* product : products)
        array->addItemForProduct(QLatin1String(product), index++, false, false);
    return array;
}

class InspectorEnableTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { CoverageProducts::addAll(); }
};

TEST_F(InspectorEnableTests, AColumnOfAGroupLeavesItsCommandsToTheGroup)
{
    LineArrayGroup group;
    LineArray* column = arrayOf({"STEER", "STEER"}, &group);
    ASSERT_TRUE(group.addColumn(column));
    std::unique_ptr<LineArray> single(arrayOf({"STEER"}));
    for (bool (*test)(const QVariant&) : {isUngroupedLineArray, canModifyAirLoss}) {
        EXPECT_FALSE(test(valueOf(column)));
        EXPECT_TRUE(test(valueOf(single.get())));
    }
    EXPECT_TRUE(canModifyAirLoss(valueOf(&group)));
    // One equalizer for the group: the column offers none; column by column: each does.
    EXPECT_TRUE(groupHasProcessing(valueOf(&group)));
    EXPECT_FALSE(lineArrayHasProcessing(valueOf(column)));
    group.settings().discreteColumnControl = true;
    EXPECT_FALSE(groupHasProcessing(valueOf(&group)));
    EXPECT_TRUE(lineArrayHasProcessing(valueOf(column)));
    EXPECT_TRUE(lineArrayHasProcessing(valueOf(single.get())));
}

TEST_F(InspectorEnableTests, AirLossNeedsASteerableFullRangeProduct)
{
    LineArrayGroup subs;
    ASSERT_TRUE(subs.addColumn(arrayOf({"STEERSUB"}, &subs)));
    std::unique_ptr<LineArray> plain(arrayOf({"FULL"}));
    std::unique_ptr<LineArray> steeredSubs(arrayOf({"STEERSUB"}));
    EXPECT_FALSE(canModifyAirLoss(valueOf(&subs)));
    EXPECT_FALSE(canModifyAirLoss(valueOf(plain.get())));
    EXPECT_FALSE(canModifyAirLoss(valueOf(steeredSubs.get())));
}

TEST_F(InspectorEnableTests, AVenueOffersItsPresetOnlyWithSurfaces)
{
    Venue venue(nullptr);
    EXPECT_FALSE(hasVenueSurfaces(valueOf(&venue)));
    venue.addSurface(new QuadSurface(nullptr));
    EXPECT_TRUE(hasVenueSurfaces(valueOf(&venue)));
}

TEST_F(InspectorEnableTests, ValuesWithoutANodeOfTheKindGiveFalse)
{
    Model model;
    std::unique_ptr<LineArray> array(arrayOf({"FULL"}));
    const QVariant values[] = {QVariant(), QVariant(QStringLiteral("Venue")), QVariant(QVariantList{}),
                               valueOf(nullptr), valueOf(model.venue())};
    for (const QVariant& value : values)
        for (bool (*test)(const QVariant&) : {isElementProcessed, isUngroupedLineArray, lineArrayHasProcessing,
                                               canModifyAirLoss, groupHasProcessing})
            EXPECT_FALSE(test(value));
    EXPECT_FALSE(hasVenueSurfaces(valueOf(array.get())));
    EXPECT_FALSE(isElementProcessed(valueOf(array.get())));
}

TEST_F(InspectorEnableTests, TheNodesKindChoosesAmongActionsOfTheSameText)
{
    const QMap<QString, QString> texts{{"actionRemoveFloor", "Remove"},
                                       {"actionRemoveProcessor", "Remove"},
                                       {"actionRemoveDrawing", "Remove"},
                                       {"actionRemoveLineArray", "Remove"},
                                       {"actionAddFloor", "Add"},
                                       {"actionAddProcessor", "Add"},
                                       {"actionAddLineArray", "Add"},
                                       {loadVenuePresetLabel, "Load a venue preset"}};
    Model model;
    QuadSurface surface(nullptr);
    Drawing drawing;
    TestProcessor processor(nullptr);
    std::unique_ptr<LineArray> array(arrayOf({"FULL"}));
    struct Case
    {
        QVariant value;
        const char* text;
        InspectorCommand command;
    };
    const Case cases[] = {
        {valueOf(&surface), "Remove", InspectorCommand::RemoveSurface},
        {valueOf(&processor), "Remove", InspectorCommand::RemoveProcessor},
        {valueOf(&drawing), "Remove", InspectorCommand::RemoveDrawing},
        {valueOf(array.get()), "Remove", InspectorCommand::RemoveArray},
        {valueOf(model.venue()), "Add", InspectorCommand::AddSurface},
        {valueOf(&model.processors()), "Add", InspectorCommand::AddProcessor},
        {QVariant(QVariantList{}), "Add", InspectorCommand::AddArray},
        {valueOf(model.venue()), "Load a venue preset", InspectorCommand::LoadVenuePreset},
        // Texts that mean nothing for the kind.
        {valueOf(model.venue()), "Remove", InspectorCommand::None},
        {valueOf(&drawing), "Add", InspectorCommand::None},
        {valueOf(array.get()), "Load a venue preset", InspectorCommand::None},
        {QVariant(QStringLiteral("text")), "Add", InspectorCommand::None},
        {QVariant(), "Remove", InspectorCommand::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(inspectorCommand(c.value, QLatin1String(c.text), texts), c.command) << c.text;
}

// The preset loaders, answered through the file prompts.
class InspectorPresets : public DocumentWindow
{
protected:
    QAction* action(const QString& text, const QVariant& value)
    {
        auto* chosen = new QAction(text, window.get());
        chosen->setData(value);
        return chosen;
    }
    QString userFile(const QString& name) const
    {
        return QDir(QString::fromStdString(settingsDirectory().getFullPathName().toStdString())).filePath(name);
    }
    QString writeUser(const QString& name, const QByteArray& text)
    {
        QFile file(userFile(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return userFile(name);
    }
    QStringList surfaceNames() const
    {
        QStringList names;
        for (const Surface* surface : window->currentModel()->venue()->surfaces())
            names << surface->name();
        return names;
    }
    void trigger(const char* text, const QVariant& value)
    {
        window->handleObjectInspectorActionTriggered(action(QLatin1String(text), value));
        QApplication::processEvents();
    }
    QVariant venueValue() const { return nodeData(window->currentModel()->venue()); }
};

const QByteArray quad = "<surface_quad name=\"Balcony\" audience=\"1\"><point x=\"0\" y=\"0\" z=\"5000\"/>"
                        "<point x=\"1000\" y=\"0\" z=\"5000\"/><point x=\"1000\" y=\"1000\" z=\"5000\"/>"
                        "<point x=\"0\" y=\"1000\" z=\"5000\"/></surface_quad>";

TEST_F(InspectorPresets, AVenuePresetIsReadWithItsDocumentsVersionOrAsVersionOne)
{
    const QString documentPreset =
        writeUser("hall.zokvenue", "<document docversion=\"2\"><venue temperature=\"30\">" + quad + "</venue></document>");
    const QString barePreset = writeUser("bare.zokvenue", "<venue temperature=\"12\">" + quad + quad + "</venue>");
    prompts.answers << documentPreset;
    trigger("Load a venue preset", venueValue());
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].filter, "Zok Array Preset Files (*.zokvenue)");
    EXPECT_EQ(prompts.asked[0].caption, "Open");
    EXPECT_EQ(prompts.asked[0].folder, QFileInfo(userFile("x")).absolutePath());
    EXPECT_EQ(surfaceNames(), QStringList{"Balcony"});
    EXPECT_FLOAT_EQ(window->currentModel()->venue()->temperature(), 30.0f);

    prompts.answers << barePreset;
    trigger("Load a venue preset", venueValue());
    EXPECT_EQ(surfaceNames(), (QStringList{"Balcony", "Balcony"}));
    EXPECT_FLOAT_EQ(window->currentModel()->venue()->temperature(), 12.0f);
}

TEST_F(InspectorPresets, APresetThatDoesNotReadLeavesTheVenueAsItWas)
{
    const QStringList before = surfaceNames();
    const QString broken = writeUser("broken.zokvenue", "<venue><surface_quad name=\"x\"");
    const QString noVenue = writeUser("empty.zokvenue", "<document docversion=\"2\"><linearray/></document>");
    // A venue that fails half-way, after its surfaces.
    const QString failing = writeUser("failing.zokvenue", "<venue>" + quad + "<spotmeasure x=\"nan\"/></venue>");
    for (const QString& preset : {broken, noVenue, failing, QString()}) {
        prompts.answers << preset;
        trigger("Load a venue preset", venueValue());
        EXPECT_EQ(surfaceNames(), before) << preset.toStdString();
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(InspectorPresets, AnArrayPresetWhoseModeWasResetSaysSo)
{
    addArrayOf(*window->currentModel(), "Main", "SYNTH");
    zok::LineArray* main = dynamic_cast<zok::LineArray*>(window->currentModel()->arrays().at(0));
    ASSERT_TRUE(main);
    prompts.answers << userFile("main.zokarray");
    trigger("Save", nodeData(main));
    ASSERT_TRUE(prompts.asked.isEmpty()) << "only the registered texts run";

    window->handleObjectInspectorActionTriggered(nullptr);
    QAction* save = window->findChild<QAction*>(QStringLiteral("actionSaveArrayPreset"));
    ASSERT_TRUE(save);
    trigger(save->text().toUtf8().constData(), nodeData(main));
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].filter, "Zok Array Preset Files (*.zokarray)");
    QByteArray text = bytesOf(userFile("main.zokarray"));
    ASSERT_TRUE(text.contains("opmode=\"Main\""));
    text.replace("opmode=\"Main\"", "opmode=\"Retired\"");
    writeUser("retired.zokarray", text);

    prompts.answers << userFile("retired.zokarray");
    trigger("Load an array preset", QVariant(QVariantList{}));
    EXPECT_EQ(prompts.asked.last().filter, "Zok Array Preset Files (*.zokarray)");
    ASSERT_EQ(window->currentModel()->arrays().size(), 2u);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Operating modes have changed");
    EXPECT_EQ(boxes.shown[0].text, "New operating modes have been added and therefore the current mode has been "
                                   "reset to the default. Edit each array to select a different Op Mode.");
}

TEST_F(InspectorPresets, AProcessorPresetSwitchesUndoOff)
{
    const QString preset = writeUser(
        "amp.zokprocessor", "<document docversion=\"2\"><processor productid=\"TP-1\" gain=\"-6\"/></document>");
    window->fileNew();
    edit();
    QAction* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
    ASSERT_TRUE(runEventLoopUntil([undo] { return undo->isEnabled(); }, 5000));

    prompts.answers << preset;
    trigger("Load a processor preset", nodeData(&window->currentModel()->processors()));
    EXPECT_EQ(prompts.asked.last().filter, "Zok Array Preset Files (*.zokprocessor)");
    const auto& processors = window->currentModel()->processors().processors();
    ASSERT_EQ(processors.size(), 1u);
    auto* loaded = dynamic_cast<TestProcessor*>(processors.front());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->gain, "-6");
    EXPECT_EQ(loaded->presetPath, preset);
    EXPECT_FALSE(undo->isEnabled());
    edit(22.0f);
    QTest::qWait(1000);
    EXPECT_FALSE(undo->isEnabled());
}

} // namespace
} // namespace zok::testing
