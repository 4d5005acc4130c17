/*
 * Drives the assistant's document dialogs as a user would, by clicking and typing into their real
 * forms, and checks what reaches the settings and the model. Dialogs are built on a fresh model or
 * on a form loaded from the resources, and their widgets are looked up by object name. The tests
 * share one rule: edits stay in the dialog until OK or Apply, and Cancel drops them. Settings and
 * the definition library outlive a single dialog, so tests set or remove the keys they depend on
 * first.
 */
#include "assistant/CloneDialog.h"
#include "assistant/DesignFactorDialog.h"
#include "assistant/ExcludeSurfacesDialog.h"
#include "assistant/InventoryManagerDialog.h"
#include "assistant/MicGridDialog.h"
#include "core/SelectionManager.h"
#include "core/WorkspaceSettings.h"
#include "definitions/DefinitionLibrary.h"
#include "definitions/ZokDefinitionFile.h"
#include "gui/LoadedFormDialog.h"
#include "model/LineArray.h"
#include "model/LineArrayGroup.h"
#include "model/Model.h"
#include "model/QuadSurface.h"
#include "model/SpotMeasure.h"
#include "model/Venue.h"
#include "model/tests/CoverageFixture.h"
#include "resources/Resources.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QMessageBox>
#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace zok::testing {
namespace {

class DocumentDialogs : public CoverageFixture
{
protected:
    // The resources have to be registered before a form is loaded, since forms are read from paths
    // that begin with a colon.
    void SetUp() override
    {
        CoverageFixture::SetUp();
        initSonoplexisResources();
    }

    // Saves a picture of the widget only when the environment variable names a folder; otherwise
    // it does nothing. A failed save does not fail the test.
    static void shoot(QWidget* widget, const char* name)
    {
        const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
        if (!folder.isEmpty())
            widget->grab().save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
    }

    // Searches the whole tree below the form. A widget of that name but of another class counts as
    // missing; the failure is then reported with the name, and null is returned.
    template <class Widget>
    static Widget* find(QWidget* form, const char* name)
    {
        auto* widget = form->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

TEST_F(DocumentDialogs, CloneShowsTheMirroredPlaceReadOnlyOrTakesAnOffset)
{
    // Positions are in millimetres and the aim is in radians, while the form shows metres and
    // degrees.
    CloneDialog clone(QStringLiteral("Left"), Point3D(1000.0f, 2000.0f, 6000.0f), 0.5f);
    QDialog* form = clone.form();
    ASSERT_NE(form, nullptr);
    // A widget counts as visible only while its window is shown, so the visibility checks below
    // would say nothing about an unshown form.
    form->show();
    EXPECT_EQ(form->windowTitle(), "Clone - Left");
    EXPECT_EQ(clone.name(), "Left");
    EXPECT_FALSE(find<QWidget>(form, "checkBoxLink")->isVisible());
    auto* x = find<QDoubleSpinBox>(form, "doubleSpinBoxX");
    auto* y = find<QDoubleSpinBox>(form, "doubleSpinBoxY");
    auto* z = find<QDoubleSpinBox>(form, "doubleSpinBoxZ");
    auto* aim = find<QDoubleSpinBox>(form, "doubleSpinBoxAim");
    EXPECT_TRUE(clone.isMirrorX());
    EXPECT_EQ(x->suffix(), "m");
    EXPECT_DOUBLE_EQ(x->value(), 1.0);
    // Mirroring at the X axis turns the sign of y and of the aim: 2000 mm becomes -2.0 m, and 0.5
    // rad, which is 28.65 degrees, becomes -28.65.
    EXPECT_DOUBLE_EQ(y->value(), -2.0);
    EXPECT_DOUBLE_EQ(z->value(), 6.0);
    EXPECT_NEAR(aim->value(), -28.65, 0.01);
    EXPECT_FALSE(x->isEnabled());
    shoot(form, "clone-dialog-mirror");

    // Mirroring at the Y axis turns the sign of x instead, and the aim becomes 180 - 28.65 =
    // 151.35 degrees.
    find<QRadioButton>(form, "radioYAxis")->click();
    EXPECT_TRUE(clone.isMirrorY());
    EXPECT_DOUBLE_EQ(x->value(), -1.0);
    EXPECT_DOUBLE_EQ(y->value(), 2.0);
    EXPECT_NEAR(aim->value(), 151.35, 0.01);
    EXPECT_NEAR(clone.position().x, -1000.0f, 0.5f);

    // In offset mode the same boxes change their meaning, from a final place to a distance from
    // the original. They therefore start again at zero and can be edited, while the choice of axis
    // is switched off.
    find<QRadioButton>(form, "radioOffset")->click();
    EXPECT_FALSE(clone.isMirrorX() || clone.isMirrorY());
    EXPECT_DOUBLE_EQ(x->value(), 0.0);
    EXPECT_DOUBLE_EQ(aim->value(), 0.0);
    EXPECT_TRUE(x->isEnabled());
    EXPECT_FALSE(find<QWidget>(form, "radioXAxis")->isEnabled());
    x->setValue(2.5);
    // The offset is added to the original place: 1000 mm + 2.5 m gives 3500 mm, and y keeps its
    // 2000 mm.
    const Point3D moved = clone.position();
    EXPECT_NEAR(moved.x, 3500.0f, 0.5f);
    EXPECT_NEAR(moved.y, 2000.0f, 0.5f);
    shoot(form, "clone-dialog-offset");

    clone.hideAim();
    EXPECT_FALSE(aim->isVisible());
    EXPECT_FALSE(find<QWidget>(form, "labelAim")->isVisible());
}

TEST_F(DocumentDialogs, CloneInFeetGivesBackTheSameMillimetres)
{
    // The unit has to be set before the dialog is built, as the form takes its suffix and values
    // from it.
    settings->setValue("metric", false);
    CloneDialog clone(QStringLiteral("Mic"), Point3D(1000.0f, 2000.0f, 1200.0f), 0.0f);
    ASSERT_NE(clone.form(), nullptr);
    EXPECT_EQ(find<QDoubleSpinBox>(clone.form(), "doubleSpinBoxX")->suffix(), "ft");
    const Point3D mirrored = clone.position();
    // The position is read back through the boxes, which round to the decimals they show. With two
    // decimals, for instance, 1000 mm is shown as 3.28 ft, which is 999.7 mm.
    EXPECT_NEAR(mirrored.x, 1000.0f, 2.0f);
    EXPECT_NEAR(mirrored.y, -2000.0f, 2.0f);
    EXPECT_NEAR(mirrored.z, 1200.0f, 2.0f);
}

TEST_F(DocumentDialogs, AMicGridCoversTheSurfaceRowByRow)
{
    Model model;
    QuadSurface* floor = addFloor(model, 0.0f, 10000.0f, 0.0f, 20000.0f);
    // The corner order decides which way the rows run: the first edge now follows y for 20 m and
    // the second follows x for 10 m.
    floor->setCorners(Plane3D({0.0f, 0.0f, 0.0f}, {0.0f, 20000.0f, 0.0f}, {10000.0f, 20000.0f, 0.0f},
                              {10000.0f, 0.0f, 0.0f}));
    floor->setAudience(false);
    // Replaces the surface's microphones by a new grid and returns their places in the order of
    // the venue's list, so the index arithmetic below checks the order as well.
    const auto positions = [&](int first, int second, bool edges) {
        // The loop goes over a copy because removing a microphone changes the venue's own list.
        for (SpotMeasure* old : std::vector<SpotMeasure*>(model.venue()->spotMeasures()))
            model.venue()->removeSpotMeasure(old);
        createMicGrid(floor, first, second, edges);
        std::vector<Point3D> points;
        for (const SpotMeasure* microphone : model.venue()->spotMeasures()) {
            EXPECT_EQ(microphone->lockNode(), floor);
            EXPECT_TRUE(microphone->name().isEmpty());
            points.push_back(microphone->position());
        }
        return points;
    };
    // Three rows of five, outer points on the surface's edges. Point 7 is in row 7 / 5 = 1 at
    // place 7 % 5 = 2, so x is 5000 and y is 10000.
    std::vector<Point3D> grid = positions(3, 5, false);
    ASSERT_EQ(grid.size(), 15u);
    for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_NEAR(grid[i].x, 5000.0f * float(i / 5), 0.5f) << i;
        EXPECT_NEAR(grid[i].y, 5000.0f * float(i % 5), 0.5f) << i;
    }
    // With the flag set the points keep away from the edges: n points cut a side into n + 1 parts,
    // here 10000 / 4 = 2500 and 20000 / 6 = 3333.3.
    grid = positions(3, 5, true);
    ASSERT_EQ(grid.size(), 15u);
    const float xs[] = {2500.0f, 5000.0f, 7500.0f};
    const float ys[] = {3333.3f, 6666.7f, 10000.0f, 13333.3f, 16666.7f};
    for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_NEAR(grid[i].x, xs[i / 5], 0.5f) << i;
        EXPECT_NEAR(grid[i].y, ys[i % 5], 0.5f) << i;
    }
    // With the counts swapped, a row has three points 10000 apart, so point 3 opens the second row
    // at 10000 / 4 = 2500.
    grid = positions(5, 3, false);
    ASSERT_EQ(grid.size(), 15u);
    EXPECT_NEAR(grid[1].y, 10000.0f, 0.5f);
    EXPECT_NEAR(grid[3].x, 2500.0f, 0.5f);
    // A single point has no spacing to the next one, so it goes to the middle of the side and not
    // to an edge.
    grid = positions(1, 1, false);
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_NEAR(grid[0].x, 5000.0f, 0.5f);
    EXPECT_NEAR(grid[0].y, 10000.0f, 0.5f);

    // On an audience surface the microphones stand at ear height above the floor, not on it.
    floor->setAudience(true);
    floor->setEarHeight(1200.0);
    for (const Point3D& point : positions(3, 5, false))
        EXPECT_NEAR(point.z, 1200.0f, 0.5f);
}

TEST_F(DocumentDialogs, ExcludingSurfacesEditsInTheDialogUntilApply)
{
    Model model;
    QuadSurface* s = addFloor(model, 0.0f, 10000.0f, -5000.0f, 5000.0f);
    s->setName("S");
    QuadSurface* t = addFloor(model, 10000.0f, 20000.0f, -5000.0f, 5000.0f);
    t->setName("T");
    QuadSurface* u = addFloor(model, 20000.0f, 30000.0f, -5000.0f, 5000.0f);
    u->setName("U");
    auto* group = new LineArrayGroup(&model);
    model.addArray(group);
    group->setName("Array 10");
    for (int i = 0; i < 2; ++i) {
        auto* column = new LineArray(group);
        ASSERT_TRUE(column->addItemForProduct("STEER", -1, false, false));
        ASSERT_TRUE(group->addColumn(column));
    }
    // Only the first of the two columns excludes S, which gives the group a mixed state to show.
    group->columns()[0]->setExcludedSurfaces({s});
    auto* nine = new LineArray();
    model.addArray(nine);
    nine->setName("Array 9");
    ASSERT_TRUE(nine->addItemForProduct("STEER", -1, false, false));
    auto* plain = new LineArray();
    model.addArray(plain);
    plain->setName("Plain");
    ASSERT_TRUE(plain->addItemForProduct("FULL", -1, false, false));

    ExcludeSurfacesDialog dialog(&model);
    dialog.show();
    auto* tree = find<QTreeWidget>(&dialog, "arraysTreeWidget");
    auto* list = find<QListWidget>(&dialog, "surfacesListWidget");
    // The array of FULL is not offered, so two of the three are listed. They are sorted by the
    // number in the name: as plain text, Array 10 would come before Array 9.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Array 9");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Array 10");
    EXPECT_TRUE(tree->topLevelItem(0)->isSelected());

    ASSERT_TRUE(dialog.selectArray(group->getId(false)));
    QListWidgetItem* sItem = list->item(0);
    ASSERT_EQ(sItem->text(), "S");
    // One column excludes S and the other does not, so the group's box is neither checked nor
    // clear.
    EXPECT_EQ(sItem->checkState(), Qt::PartiallyChecked);
    shoot(&dialog, "exclude-surfaces-dialog");
    sItem->setCheckState(Qt::Checked);
    // The dialog keeps one entry for the whole group, not one for each column, which is how a
    // single check later reaches both columns.
    for (const SurfaceExclusionEntry& entry : dialog.entries())
        if (entry.groupId == group->getId(false))
            EXPECT_EQ(entry.excludedIds, std::vector<int64_t>{s->getId(false)});
    EXPECT_TRUE(group->columns()[1]->excludedSurfaces().empty()) << "nothing is written before Apply";

    // Several surfaces selected: checking one checks them all for the array.
    ASSERT_TRUE(dialog.selectArray(nine->getId(false)));
    // Both rows have to be selected before the check, because a check spreads only over the
    // selection that its row belongs to.
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    // An unselected one alone.
    list->item(0)->setCheckState(Qt::Checked);
    // Checking a row outside the selection moves the selection to that row, and the others keep
    // the state they had.
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_FALSE(list->item(1)->isSelected());

    list->setFocus();
    list->clearSelection();
    // The shortcut goes to the list itself, so the list has to have the focus and start from an
    // empty selection.
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->selectedItems().size(), 3);
    SelectionManager::instance()->select(nullptr, false);

    QTest::mouseClick(find<QPushButton>(&dialog, "btnApply"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(group->columns()[0]->excludedSurfaces(), std::vector<Surface*>{s});
    EXPECT_EQ(group->columns()[1]->excludedSurfaces(), std::vector<Surface*>{s});
    // The surfaces stand in the order in which they were checked, T and U together and S
    // afterwards, not in the order of the venue.
    EXPECT_EQ(nine->excludedSurfaces(), (std::vector<Surface*>{t, u, s}));
}

TEST_F(DocumentDialogs, CancelLeavesEveryArrayAlone)
{
    Model model;
    QuadSurface* s = addFloor(model, 0.0f, 10000.0f, -5000.0f, 5000.0f);
    auto* array = new LineArray();
    model.addArray(array);
    ASSERT_TRUE(array->addItemForProduct("STEER", -1, false, false));
    ExcludeSurfacesDialog dialog(&model);
    dialog.show();
    // This changes only the dialog's own entries; the array would learn of it at Apply.
    find<QListWidget>(&dialog, "surfacesListWidget")->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(find<QPushButton>(&dialog, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(array->excludedSurfaces().empty());
    (void)s;
}

TEST_F(DocumentDialogs, TheDesignFactorIsStoredOnlyOnOkAndOnlyWhenChanged)
{
    QWidget* form = loadForm(QLatin1String(":/sonoplexisUiFiles/dialogs/designFactorDialog/designFactorForm.ui"), nullptr);
    ASSERT_NE(form, nullptr);
    // Declared before the dialog, so the form is deleted after the dialog that works on it.
    std::unique_ptr<QWidget> owned(form);
    // With nothing stored, the slider has to start at the default of 10.
    settings->remove("designFactor");
    DesignFactorDialog dialog(form, nullptr);
    auto* slider = find<QSlider>(form, "horizontalSliderDesignFactor");
    auto* value = find<QLabel>(form, "labelDesignFactorFormValue");
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(slider->minimum(), 5);
    EXPECT_EQ(slider->maximum(), 12);
    form->show();
    shoot(form, "design-factor-dialog");
    QTest::mouseClick(find<QPushButton>(form, "okButton"), Qt::LeftButton);
    // OK writes the default too when the key was missing, even though the slider has not been
    // moved.
    EXPECT_EQ(settings->value("designFactor").toInt(), 10);

    slider->setValue(7);
    EXPECT_EQ(value->text(), "7");
    EXPECT_EQ(settings->value("designFactor").toInt(), 10) << "nothing before OK";

    Model model;
    auto* array = new LineArray();
    model.addArray(array);
    ASSERT_TRUE(array->addItemForProduct("FULL", -1, false, false));
    int notices = 0;
    // Counts the notices that the array sends, as the sign that the document was refreshed.
    struct Counter : node::BaseNode::Listener
    {
        int* count;
        void nodeChanged(const node::BaseNode::Notice&) override { ++*count; }
    } counter;
    // The count has to be set before the listener is added, since a notice writes through this
    // pointer.
    counter.count = &notices;
    array->addListener(&counter);
    dialog.setModel(&model);
    qobject_cast<QDialog*>(form)->accept();
    EXPECT_EQ(settings->value("designFactor").toInt(), 7);
    EXPECT_GT(notices, 0) << "a new factor refreshes the document";
    // The dialog lets go of the model once it is accepted, so the model has to be set again before
    // the next round.
    EXPECT_EQ(dialog.model(), nullptr);

    notices = 0;
    dialog.setModel(&model);
    qobject_cast<QDialog*>(form)->accept();
    EXPECT_EQ(notices, 0) << "the same factor refreshes nothing";
    // The counter is destroyed before the model and its array, so it has to be off the array's
    // list by then.
    array->removeListener(&counter);

    // Text that is not a number falls back to the default passed in.
    settings->setValue("designFactor", "lots");
    EXPECT_EQ(DesignFactorDialog::storedFactor(10), 10);
    // A number outside the slider's range of 5 to 12 is not pulled to the nearest end: 40 gives
    // the default of 10, not 12.
    settings->setValue("designFactor", 40);
    EXPECT_EQ(DesignFactorDialog::storedFactor(10), 10);
}

class InventoryDialog : public DocumentDialogs
{
protected:
    void SetUp() override
    {
        DocumentDialogs::SetUp();
        // Loaded without a parent, so the fixture has to delete the form itself. The widgets found
        // below belong to the form and die with it.
        form = loadForm(QLatin1String(":/sonoplexisUiFiles/dialogs/inventoryManagerDialog/inventoryForm.ui"), nullptr);
        ASSERT_NE(form, nullptr);
        dialog = std::make_unique<InventoryManagerDialog>(form, nullptr);
        table = find<QTableWidget>(form, "tableInventory");
        auto* buttons = find<QDialogButtonBox>(form, "buttonBoxInventoryManager");
        ok = buttons->button(QDialogButtonBox::Ok);
        cancel = buttons->button(QDialogButtonBox::Cancel);
        selectAll = find<QPushButton>(form, "pushButtonSelectAllNone");
    }

    void TearDown() override
    {
        // The dialog goes first, while the form it was built on still exists.
        dialog.reset();
        delete form;
        DocumentDialogs::TearDown();
    }

    // Sorted, because that is the order in which the dialog writes the inventory.
    QStringList idents() const
    {
        QStringList all;
        for (const auto& [ident, product] : DefinitionLibrary::instance()->definitions())
            all << product->ident;
        std::sort(all.begin(), all.end());
        return all;
    }

    QWidget* form = nullptr;
    std::unique_ptr<InventoryManagerDialog> dialog;
    QTableWidget* table = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* selectAll = nullptr;
};

TEST_F(InventoryDialog, AFirstStartOwnsEverythingAndMustBeConfirmed)
{
    // Removing the key makes this a first start: no choice has been stored yet, so all products
    // count as owned.
    settings->remove("inventory");
    dialog->loadInventory(nullptr, false);
    ASSERT_EQ(table->rowCount(), int(DefinitionLibrary::instance()->definitions().size()));
    for (int row = 0; row < table->rowCount(); ++row)
        EXPECT_EQ(table->item(row, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(selectAll->text(), "Deselect All");
    // There is no earlier choice to go back to, so OK is the only button offered.
    EXPECT_FALSE(cancel->isEnabled());
    shoot(form, "inventory-dialog");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(settings->value("inventory").toStringList(), idents());

    // Now an inventory is stored, and Cancel has something to return to.
    dialog->loadInventory(nullptr, false);
    EXPECT_TRUE(cancel->isEnabled());
    QTest::mouseClick(selectAll, Qt::LeftButton);
    // An empty inventory cannot be confirmed. It would read back the same as none at all, which
    // means that everything is owned.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(selectAll->text(), "Select All");
    table->item(0, 0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    // The ident travels in the tool tip of the first column, since the row itself shows a readable
    // name.
    EXPECT_EQ(settings->value("inventory").toStringList(), QStringList{table->item(0, 0)->toolTip()});
}

TEST_F(InventoryDialog, OkWithTheStoredSetWritesNothing)
{
    // Stored out of order: a write would sort it.
    const QStringList stored = {idents().at(1), idents().at(0)};
    settings->setValue("inventory", stored);
    dialog->loadInventory(nullptr, false);
    int checked = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        checked += table->item(row, 0)->checkState() == Qt::Checked ? 1 : 0;
    EXPECT_EQ(checked, 2);
    // The button offers to clear the boxes only when all of them are checked; a partial choice
    // such as these two still offers to select the rest.
    EXPECT_EQ(selectAll->text(), "Select All");
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(settings->value("inventory").toStringList(), stored);

    // A wrong type reads as no inventory: everything owned.
    settings->setValue("inventory", 5);
    EXPECT_TRUE(InventoryManagerDialog::storedInventory().isEmpty());
}

TEST_F(InventoryDialog, DetailsEscapeThePackagesTextsAndLinkOnlyWebAddresses)
{
    ZokDefinitionFile product;
    product.ident = "HOSTILE";
    product.display_name = "Hostile";
    product.file_version = "1.2.0";
    // The text comes from a data file and is shown as rich text, so markup in it has to appear as
    // characters and not take effect.
    product.description = "<img src=x onerror=alert(1)> & more";
    // An address that does not lead to the web must not become a link at all.
    product.url = "javascript:alert(1)";
    product.releaseNotes = {{"first <b>fix</b>", "1.0", "2026-01-01"}, {"second", "1.1", "2026-02-01"}};
    const QString html = InventoryManagerDialog::detailsHtml(product);
    EXPECT_FALSE(html.contains("<img"));
    EXPECT_TRUE(html.contains("&lt;img src=x onerror=alert(1)&gt; &amp; more"));
    EXPECT_FALSE(html.contains("href"));
    // Release notes keep the order of their list. The note's own tags are escaped, while the bold
    // version number is the dialog's markup.
    EXPECT_LT(html.indexOf("<strong>1.0</strong> (2026-01-01)<br/>first &lt;b&gt;fix&lt;/b&gt;"),
              html.indexOf("<strong>1.1</strong>"));

    product.url = "https://example.org/demo";
    EXPECT_TRUE(InventoryManagerDialog::detailsHtml(product).contains(
        "<strong>URL:</strong>&nbsp;&nbsp;&nbsp;<a href=\"https://example.org/demo\">https://example.org/demo</a>"));

    // A product without texts gives no page at all, not a page of empty headings.
    ZokDefinitionFile bare;
    EXPECT_TRUE(InventoryManagerDialog::detailsHtml(bare).isEmpty());

    // The definition has to be in the library before the load, because the table's rows are made
    // from the library.
    DefinitionLibrary::instance()->addDefinition(product);
    dialog->loadInventory(nullptr, false);
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->toolTip() == "HOSTILE")
            table->selectRow(row);
    EXPECT_EQ(find<QLabel>(form, "labelInventoryItemTitle")->text(), "Hostile (v. 1.2.0)");
    EXPECT_TRUE(find<QWidget>(form, "widgetItemDetails")->isVisible());
}

TEST_F(InventoryDialog, WithoutProductsItOnlySaysSo)
{
    // Asking for the instance again makes a new library, one that holds no definitions.
    DefinitionLibrary::deleteInstance();
    DefinitionLibrary::instance();
    QString shown;
    // The message box blocks inside loadInventory in an event loop of its own. The timer is set
    // beforehand and fires in that loop, where it reads the box and closes it; set afterwards, it
    // would never get to run.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + "|" + box->text();
            box->accept();
        }
    });
    dialog->loadInventory(nullptr, false);
    EXPECT_EQ(shown, "Product data files not found.|Product data files (*.zokdf) could not be found.\nPlease install "
                     "data files and try again.");
    EXPECT_FALSE(form->isVisible());
}

} // namespace
} // namespace zok::testing
