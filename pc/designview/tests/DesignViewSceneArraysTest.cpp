/*
 * Checks which items a design view builds from a document with a mesh, a line array and an array
 * group, and that the demo project's flown arrays show up as pixels. The first test fills the
 * fixture's model, opens it and walks the view's item list by index, so it depends on the order in
 * which the scene adds its items. The second runs a script that writes product definitions, reads
 * the demo project into the model and compares one pixel per flown array with the flybar's grey.
 * It needs python3 and removes the definition files at its end.
 */
#include "DesignViewFixture.h"
#include "DesignViewTestSupport.h"

#include "designview/DesignViewCoverage.h"
#include "designview/DesignViewDragger.h"
#include "designview/DesignViewFOH.h"
#include "designview/DesignViewLineArray.h"
#include "designview/DesignViewLineArrayGroup.h"
#include "designview/DesignViewLineArrayItem.h"
#include "designview/DesignViewMesh.h"
#include "designview/DesignViewQuadSurface.h"
#include "designview/DesignViewTrim.h"

#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "gui/ThemeColors.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArrayGroup.h"
#include "model/LoadErrors.h"
#include "model/Mesh.h"
#include "model/Venue.h"
#include "testing/DemoDesign.h"
#include "testing/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <typeinfo>

namespace zok::testing {
namespace {

class DesignViewSceneArrays : public DesignViewTest
{
};

TEST_F(DesignViewSceneArrays, MeshesFollowTheDeskAndEachArrayBringsItsGroupAndCabinetsInOrder)
{
    auto* mesh = new Mesh(model->venue(), "room.obj", "Room");
    model->venue()->addMesh(mesh);
    auto* array = new LineArray(model.get());
    fill(*array, {"A", "A"});
    model->addArray(array);
    auto* group = new LineArrayGroup(model.get());
    auto* column = new LineArray(group);
    fill(*column, {"SUB"});
    group->addColumn(column);
    model->addArray(group);
    // Opened only once the model is complete, so the list shows the order of a scene built in one
    // go; an object added to an open scene would join it later.
    openVenue();

    std::vector<DesignViewItem*> items = view->items();
    // The fixture's venue has two floors.
    // The grid, the axes, the legend, the cross-section marker and the SPL map first.
    ASSERT_EQ(items.size(), 27u);
    // Takes out indexes 2 to 4 of this copy, so 24 items are left and each later index is three
    // lower than in the view: the mesh, at 7 there, is read at 4 here.
    items.erase(items.begin() + 2, items.begin() + 5);
    EXPECT_EQ(typeid(*items[3]), typeid(DesignViewFOH));
    // typeid compares the exact class, so an item of a derived class fails here where a
    // dynamic_cast would accept it.
    ASSERT_EQ(typeid(*items[4]), typeid(DesignViewMesh));
    EXPECT_EQ(items[4]->modelNode(), mesh);
    // Each movable object's name label follows its item.
    ASSERT_EQ(typeid(*items[5]), typeid(DesignViewDragger));
    EXPECT_EQ(items[5]->modelNode(), mesh);
    EXPECT_EQ(typeid(*items[6]), typeid(DesignViewQuadSurface));
    EXPECT_EQ(typeid(*items[7]), typeid(DesignViewQuadSurface));
    ASSERT_EQ(typeid(*items[8]), typeid(DesignViewLineArray));
    EXPECT_EQ(items[8]->modelNode(), array);
    ASSERT_EQ(typeid(*items[9]), typeid(DesignViewDragger));
    EXPECT_EQ(items[9]->modelNode(), array);
    // An array's three trim markers follow it, a group's two, and then the coverage.
    for (size_t i = 10; i < 13; ++i) {
        auto* trim = dynamic_cast<DesignViewTrim*>(items[i]);
        ASSERT_NE(trim, nullptr) << i;
        EXPECT_EQ(trim->modelNode(), array);
        // The kinds count from 0 in the order of the markers: item 10 has kind 0, item 12 kind 2.
        EXPECT_EQ(int(trim->kind()), int(i - 10));
    }
    EXPECT_EQ(typeid(*items[13]), typeid(DesignViewCoverage));
    EXPECT_EQ(items[13]->modelNode(), array);
    // The cabinets come last of an array's items, from itemAt(0) on.
    EXPECT_EQ(items[14]->modelNode(), array->itemAt(0));
    EXPECT_EQ(items[15]->modelNode(), array->itemAt(1));
    ASSERT_EQ(typeid(*items[16]), typeid(DesignViewLineArrayGroup));
    EXPECT_EQ(items[16]->modelNode(), group);
    ASSERT_EQ(typeid(*items[17]), typeid(DesignViewDragger));
    EXPECT_EQ(items[17]->modelNode(), group);
    EXPECT_EQ(typeid(*items[18]), typeid(DesignViewTrim));
    EXPECT_EQ(items[19]->modelNode(), group);
    EXPECT_EQ(typeid(*items[20]), typeid(DesignViewCoverage));
    EXPECT_EQ(items[20]->modelNode(), group);
    // A group's columns have no labels or trim markers of their own: the group's hang
    // heights are theirs.
    ASSERT_EQ(typeid(*items[21]), typeid(DesignViewLineArray));
    EXPECT_EQ(items[21]->modelNode(), column);
    EXPECT_EQ(typeid(*items[22]), typeid(DesignViewCoverage));
    EXPECT_EQ(items[22]->modelNode(), column);
    ASSERT_EQ(typeid(*items[23]), typeid(DesignViewLineArrayItem));
    EXPECT_EQ(items[23]->modelNode(), column->firstItem());
    EXPECT_EQ(items[23]->paintRole(), DesignViewItem::ModulePaint);
    // Looks at the whole list because item 18 had only its type checked: a trim marker of the
    // column in that place would otherwise pass.
    for (const DesignViewItem* item : items)
        EXPECT_FALSE(dynamic_cast<const DesignViewTrim*>(item) && item->modelNode() == column);
}

// The demo project of ./dev.sh run with its products, seen from above.
TEST_F(DesignViewSceneArrays, TheDemoProjectShowsTheCabinetsOfBothFlownArrays)
{
    // Dropped before the script writes its products, so that no library from before those files is
    // in use when the project is read.
    DefinitionLibrary::deleteInstance();
    const QString products = QString::fromStdString(settingsDirectory().getFullPathName().toStdString());
    QProcess script;
    script.start(QStringLiteral("python3"), {QStringLiteral(DEMO_DEFINITIONS_SCRIPT), products});
    // False after a minute without an end, and also when python3 could not be started; the exit
    // code means something only once the process has finished.
    ASSERT_TRUE(script.waitForFinished(60000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    auto root = parseDocumentFile(juce::File(DEMO_PROJECT_FOLDER "/demo.zoksonoplexis"));
    ASSERT_NE(root, nullptr);
    // Works on the parsed tree, so it has to come before the reader turns that tree into the
    // model.
    dropDemoProcessors(*root);
    LoadErrors errors;
    ASSERT_TRUE(DocumentReader(model.get()).readDocument(*root, errors));

    // The arrays' name labels float right over their flybars in this view.
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("arrayNames"), false);
    makeWindow();
    view->setModel(model.get());
    view->setViewModeTop();
    window->showAndWait();
    // No frame exists right after showing, so the first one is awaited for up to two seconds, and
    // the events of another 50 ms run before the picture is taken.
    ASSERT_TRUE(runEventLoopUntil([&] { return !window->frame().isNull(); }, 2000));
    QTest::qWait(50);
    const QImage image = window->frame();
    const QColor background = themeColor(QStringLiteral("DesignView"));
    int flown = 0;
    for (const AbstractLineArray* array : model->arrays()) {
        if (!array->isFlown())
            continue;
        ++flown;
        // A flown array has to be a plain LineArray here, as only that gives the top cabinet; a
        // flown group would end the test.
        const auto* line = dynamic_cast<const LineArray*>(array);
        ASSERT_NE(line, nullptr);
        const LineArrayItem* top = line->firstItem();
        // The flybar's top face, drawn over the floor as grey.
        const Point3D at = view->camera().projectPoint(top->boxPlanes(true)[0].center(), view->height());
        const QRgb pixel = image.pixel(int(at.x), int(at.y));
        EXPECT_TRUE(colourNear(pixel, QColor::fromRgbF(0.5, 0.5, 0.5), 3)) << array->name();
        // Guards against a theme whose background is itself close to the grey, where an empty view
        // would pass the check above.
        EXPECT_FALSE(colourNear(pixel, background, 3));
    }
    // Left, Right and the single Losk.
    EXPECT_EQ(flown, 3);
    // The settings folder outlives this test, so the products are taken out again. Only files
    // directly in the folder are listed, not those in subfolders.
    QDir folder(products);
    for (const QString& file : folder.entryList({QStringLiteral("*.zokdf")}, QDir::Files))
        folder.remove(file);
}

} // namespace
} // namespace zok::testing
