/*
 * Takes the demo project through the main window's view as one long scene and, on request, saves
 * the frames as pictures. SetUp has a Python script write the demo product definitions, reads the
 * project into a new model and collects its line arrays. The test then walks one window through
 * selections, view modes and settings, and each step starts from the state the one before it left,
 * so the steps can't be reordered freely. TearDown removes the definition files again.
 */
#include "LineArrayItemFixture.h"

#include "designview/DesignViewArrayDetails.h"

#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LoadErrors.h"
#include "model/Venue.h"
#include "testing/DemoDesign.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace zok::testing {
namespace {

// The demo project against the demo products, with a steerable column of the test's
// own added, in the main window's view. With SONOPLEXIS_SCREENSHOTS set the frames
// are saved there.
class DemoArrays : public LineArrayItemTest
{
protected:
    void SetUp() override
    {
        LineArrayItemTest::SetUp();
        // Dropped before the script writes its files, so that the instance fetched after it has to
        // find the new definitions; the check for DEMO-LA12 proves that it did.
        DefinitionLibrary::deleteInstance();
        QProcess script;
        script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), productFolder()});
        // False after 60 seconds, and also when python3 can't be started. The exit code below
        // means something only once the process has ended.
        ASSERT_TRUE(script.waitForFinished(60000));
        ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        ASSERT_NE(DefinitionLibrary::instance()->findByIdent("DEMO-LA12"), nullptr);
        addProducts();

        model = std::make_unique<Model>();
        auto root = parseDocumentFile(juce::File(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis"));
        ASSERT_NE(root, nullptr);
        dropDemoProcessors(*root);
        // The fixture's own "Losk" is another product than the demo's, without its modes.
        juce::XmlElement* design = root->getChildByName("model");
        for (juce::XmlElement* array = design->getChildByName("linearray"); array;) {
            // Fetched before the removal, which deletes the element and with it the link to the
            // next one.
            juce::XmlElement* next = array->getNextElementWithTagName("linearray");
            if (array->getStringAttribute("name") == "Losk")
                design->removeChildElement(array, true);
            array = next;
        }
        LoadErrors errors;
        ASSERT_TRUE(DocumentReader(model.get()).readDocument(*root, errors));
        ASSERT_TRUE(errors.isEmpty()) << errors.entries().front().second.toStdString();
        // Arrays that aren't a LineArray are left out, so the indices used below count line arrays
        // alone, in the model's order.
        for (AbstractLineArray* array : model->arrays())
            if (auto* line = dynamic_cast<LineArray*>(array))
                arrays.push_back(line);
        ASSERT_GE(arrays.size(), 2u);
        ASSERT_EQ(arrays[0]->name(), "Left");
        ASSERT_EQ(arrays[1]->name(), "Right");
    }

    void TearDown() override
    {
        LineArrayItemTest::TearDown();
        QDir folder(productFolder());
        for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
            folder.remove(file);
    }

    static QString productFolder()
    {
        return QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
    }

    void shoot(const char* name)
    {
        // Drawn and checked even when no folder is set, so a view that can't draw fails the test
        // without screenshots too.
        const QImage frame = window->frame();
        EXPECT_FALSE(frame.isNull());
        const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
        if (!folder.isEmpty())
            frame.save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }

    std::vector<LineArray*> arrays;
};

TEST_F(DemoArrays, TheFlownArraysMeetTheFloorAndASteerableColumnAimsItsCabinets)
{
    LineArray* left = arrays[0];
    LineArray* steer = addArray({"STEER", "STEER", "STEER", "STEER"}, {-2000.0f, 0.0f, 7000.0f});
    steer->setName("Steered");
    // Each cabinet starts at the angle where the one before it ended: -0.2 to -0.27, then -0.27 to
    // -0.34, until the fourth ends at -0.48.
    for (int i = 0; i < steer->itemCount(); ++i)
        steer->itemAt(i)->setSeams(-0.2 - 0.07 * i, -0.27 - 0.07 * i, true);
    showWindow(ViewMode::Side);

    select(left);
    runEventLoopFor(0);
    DesignViewLineArray* item = windowItem(left);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->coverageLineHits(DesignViewLineArray::LowerLine));
    EXPECT_FALSE(item->coverageLineHits(DesignViewLineArray::UpperLine)) << "the upper line rises over the riser";
    shoot("demo-side-left-selected");

    select(steer);
    runEventLoopFor(0);
    // The four cabinets share their three inner seams, which leaves five angles: -0.2, -0.27,
    // -0.34, -0.41 and -0.48.
    ASSERT_EQ(windowItem(steer)->aimingLines().size(), 5u);
    for (const AimingLine& line : windowItem(steer)->aimingLines())
        EXPECT_TRUE(line.hit);
    shoot("demo-side-steered-aiming-lines");
    window->view->setViewMode(ViewMode::Top);
    runEventLoopFor(0);
    shoot("demo-top-steered-aiming-lines");

    select(left);
    select(arrays[1], true);
    runEventLoopFor(0);
    shoot("demo-top-both-selected");
    window->view->setViewMode(ViewMode::Free);
    runEventLoopFor(0);
    shoot("demo-free-both-selected");

    // In internal mode the cells of the last build draw their lines by driver band.
    select(steer);
    for (LineArrayItem* cabinet : steer->items()) {
        std::vector<CellInfo> cells(24);
        for (int c = 0; c < int(cells.size()); ++c) {
            cells[size_t(c)].tagName = c;
            // Runs from -0.3 for cell 0 to -0.07 for cell 23.
            cells[size_t(c)].aimAngle = -0.3 + 0.01 * c;
        }
        cabinet->setCellRecords(cells);
    }
    setSetting("internal", true);
    window->view->setViewMode(ViewMode::Side);
    runEventLoopFor(0);
    // Cells 0 and 1 give two lines, 3 to 7 five, and 9 to 21 together with 23 fourteen: 21 for a
    // cabinet, 84 for the column.
    EXPECT_EQ(windowItem(steer)->cellLines().size(), 4u * (2u + 5u + 14u)) << "cells 2, 8 and 22 drive nothing";
    shoot("demo-side-steered-cell-lines");
    setSetting("internal", false);

    setSetting("showVenueDetection", true);
    setSetting("showSweepLines", true);
    // Calls the item's listener directly, so the two settings reach it here without waiting for a
    // broadcast.
    windowItem(steer)->changeListenerCallback(WorkspaceSettings::instance());
    select(steer);
    window->view->setViewMode(ViewMode::Side);
    runEventLoopFor(0);
    EXPECT_FALSE(windowItem(steer)->sweepLineSets().empty());
    shoot("demo-side-steered-venue-detection");

    EXPECT_FALSE(windowItem(steer)->sweepLines().empty());

    // The captions under a view of the array alone, as its preview shows them.
    TestDesignView preview;
    preview.resize(400, 300);
    preview.addItem(new DesignViewArrayDetails(&preview, left));
    preview.show();
    // The frame below is taken once the window is really exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const QImage details = preview.frame();
    EXPECT_FALSE(details.isNull());
    if (const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS"); !folder.isEmpty())
        details.save(QDir(folder).filePath(QStringLiteral("demo-array-details.png")));
}

} // namespace
} // namespace zok::testing
