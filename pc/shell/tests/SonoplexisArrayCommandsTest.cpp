/*
 * Exercises the window's commands on arrays: removing arrays, columns and items, saving a preset,
 * clearing network bindings, excluding surfaces and opening the processing window. A fixture
 * builds the arrays and groups and adds them to the document; each test then selects nodes or
 * passes one directly and runs the command. Answers for message boxes and file prompts are queued
 * before the command that will ask, and what was shown is read back from the same recorders
 * afterwards. Commands called without an argument work from the selection, so that must be set
 * first.
 */
#include "shell/tests/EditCommandsFixture.h"

#include "assistant/AcousticViewDialog.h"
#include "model/DocumentFile.h"
#include "model/DocumentReader.h"
#include "model/LineArrayItem.h"
#include "model/LoadErrors.h"
#include "model/NetworkDanteDevice.h"

#include <QFile>
#include <QTreeWidget>

namespace {

using namespace zok;
using namespace zok::testing;

class ArrayCommands : public EditCommands
{
protected:
    void SetUp() override
    {
        EditCommands::SetUp();
        // Hangs from "RIG" only; without the rigging part it cannot join "MOD".
        addProduct("TOP", {"RIG"});
    }

    // Builds an array from the products in the order given and hands it to the document. A product
    // that cannot join is reported by name, and the build goes on with the next one.
    LineArray* arrayOf(std::initializer_list<const char*> products, bool stacked = false)
    {
        auto* array = new LineArray();
        for (const char* product : products) {
            EXPECT_TRUE(array->addItemForProduct(QLatin1String(product), -1, false, false)) << product;
            // The style goes on the first item as soon as it exists, so the later products join an
            // array that is already a stack.
            if (stacked && array->itemCount() == 1)
                array->firstItem()->hangStyle()->setStyle("stack");
        }
        document->addArray(array);
        return array;
    }

    // Makes a two-column group of one product: the first column is inserted into the empty group,
    // the second is attached with a quarter as its angle argument. The document gets the group
    // once it is complete.
    LineArrayGroup* groupOfTwo(const char* product)
    {
        auto* group = new LineArrayGroup();
        EXPECT_TRUE(group->insertArrayAt(makeColumn(*group, product), nullptr, 0, true));
        attach(*group, product, nullptr, float(GroupProducts::quarter));
        document->addArray(group);
        return group;
    }

    // Compares addresses without dereferencing them, so it can also be asked about an array that
    // the command has already removed.
    bool holds(const AbstractLineArray* array) const
    {
        const auto& arrays = document->arrays();
        return std::find(arrays.begin(), arrays.end(), array) != arrays.end();
    }
};

TEST_F(ArrayCommands, AColumnChosenWithItsGroupGoesAloneAndAnEmptiedGroupFollows)
{
    LineArrayGroup* group = groupOfTwo("COL");
    ASSERT_EQ(group->columns().size(), 2u);
    LineArray* column = group->columns().back();
    // The column is selected together with its own group. The command takes the narrower meaning:
    // the column goes, the group stays, and two columns become one.
    select({group, column});
    window->removeLineArray();
    EXPECT_EQ(boxes.shown.back().title, "Remove Arrays?");
    EXPECT_EQ(boxes.shown.back().text, "Are you sure you want to remove the selected arrays?");
    ASSERT_TRUE(holds(group));
    ASSERT_EQ(group->columns().size(), 1u);

    // Passing false skips the confirmation, which is why the count of boxes is still one
    // afterwards. The group has no column left after this and is removed with it.
    window->removeLineArray(group->columns().front(), false);
    EXPECT_FALSE(holds(group)) << "the group went with its last column";
    EXPECT_EQ(boxes.shown.size(), 1) << "no question without the prompt";

    LineArray* single = arrayOf({"MOD"});
    // A queued Cancel must leave the array in the document. The question for one array names it,
    // unlike the one for several.
    boxes.answers << QMessageBox::Cancel;
    window->removeLineArray(single, true);
    EXPECT_EQ(boxes.shown.back().title, "Remove Array?");
    EXPECT_EQ(boxes.shown.back().text,
              QString("Are you sure you want to remove array \"%1\"?").arg(QString::fromStdString(single->name())));
    EXPECT_TRUE(holds(single));
}

TEST_F(ArrayCommands, ARefusedItemRemovalOffersTheRestOfTheStack)
{
    struct Case
    {
        std::initializer_list<const char*> products;
        bool stacked;
        QString question;
    };
    // In the first case the item at index 1 is RIG. TOP joins through "RIG" alone, so taking RIG
    // out would leave TOP against MOD, which it cannot join.
    const Case cases[] = {
        {{"TOP", "RIG", "MOD", "MOD"}, false, "Remove all items below as well?"},
        // A ground stack with a subwoofer is taken apart from the top.
        {{"MOD", "SUBM", "QK5M"}, true, "Remove all items above as well?"},
    };
    for (const Case& c : cases) {
        LineArray* array = arrayOf(c.products, c.stacked);
        // Confirms that the subwoofer case really is one, since the wording expected for the
        // second question depends on it.
        ASSERT_EQ(array->containsSubwoofer(), c.stacked);
        const int count = array->itemCount();
        ASSERT_EQ(count, int(c.products.size()));
        LineArrayItem* item = array->items()[1];
        // Label, name and count are read before the command runs, so the expected texts do not
        // depend on what it does to the array.
        const QString product = item->productDisplayName();
        const QString label = array->itemLabel(item);
        boxes.shown.clear();
        // Two questions follow each other: Ok confirms removing the item, then Cancel declines to
        // take its neighbours along. The first Ok alone must not change the array.
        boxes.answers << QMessageBox::Ok << QMessageBox::Cancel;
        window->removeLineArrayItem(item);
        ASSERT_EQ(boxes.shown.size(), 2);
        EXPECT_EQ(boxes.shown[0].title, "Remove Array Item?");
        EXPECT_EQ(boxes.shown[0].text, QString("Are you sure you want to remove item %1 (%2) from array \"%3\"?")
                                           .arg(label, product, QString::fromStdString(array->name())));
        EXPECT_EQ(boxes.shown[1].title, "Unable to remove " + product);
        EXPECT_EQ(boxes.shown[1].text, c.question);
        EXPECT_EQ(array->itemCount(), count) << "Cancel leaves the array as it was";

        // With both questions accepted, the item and everything on the named side go. The first
        // case drops from four items to one, the second from three to one.
        boxes.answers << QMessageBox::Ok << QMessageBox::Ok;
        window->removeLineArrayItem(array->items()[1]);
        EXPECT_EQ(array->itemCount(), 1);
    }
}

TEST_F(ArrayCommands, RemovingTheOnlyItemRemovesTheArray)
{
    LineArray* array = arrayOf({"MOD"});
    // The item is selected rather than its array, and the command called without an argument finds
    // it there.
    select({array->items().front()});
    window->removeLineArrayItem();
    EXPECT_FALSE(holds(array));
}

TEST_F(ArrayCommands, AnArrayPresetIsADocumentThatReadsBackAndAFailedWriteIsReported)
{
    LineArray* array = arrayOf({"MOD", "MOD"});
    array->setName("Left");
    select({array});
    prompts.answers << path("left.zokarray");
    window->saveArrayPreset();
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked.front().filter, "Zok Array Preset Files (*.zokarray)");
    const std::unique_ptr<juce::XmlElement> root = parseDocumentFile(juce::File(path("left.zokarray").toStdString()));
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->hasTagName("document"));
    EXPECT_EQ(root->getStringAttribute("docversion"), "2");
    EXPECT_EQ(QString::fromStdString(root->getStringAttribute("appversion").toStdString()).split('.').size(), 4);
    EXPECT_TRUE(QFile(path("left.zokarray")).open(QIODevice::ReadOnly));
    EXPECT_TRUE(bytesOf(path("left.zokarray")).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // The preset is read into a separate model, so the two items counted there can come from
    // nowhere but the file.
    Model other;
    DocumentReader reader(&other);
    LoadErrors errors;
    ASSERT_TRUE(reader.readArrayPreset(*root, errors));
    ASSERT_EQ(other.arrays().size(), 1u);
    EXPECT_EQ(static_cast<LineArray*>(other.arrays().front())->itemCount(), 2);

    // Two nodes selected: which one is meant is unclear, so nothing is asked.
    select({array, array->items().front()});
    window->saveArrayPreset();
    // The count is still one from the first save, which shows that no second file prompt appeared.
    EXPECT_EQ(prompts.asked.size(), 1);

    select({array});
    // The folder "missing" is not created by this test, so the write has no place to go. The error
    // must name the full path, and no file may appear.
    const QString unwritable = path("missing/left.zokarray");
    prompts.answers << unwritable;
    window->saveArrayPreset();
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_EQ(boxes.shown.back().title, "Save Preset");
    EXPECT_TRUE(boxes.shown.back().text.contains(unwritable)) << boxes.shown.back().text.toStdString();
    EXPECT_FALSE(QFile::exists(unwritable));
}

TEST_F(ArrayCommands, UnassignAllClearsEveryBinding)
{
    auto* group = new LineArrayGroup();
    EXPECT_TRUE(group->insertArrayAt(makeColumn(*group, "NETCOL"), nullptr, 0, true));
    document->addArray(group);
    std::vector<NetworkDanteDevice*> bindings;
    node::findDescendants(*group, bindings);
    // Without this check, an empty list would leave nothing bound and the test would have nothing
    // to clear.
    ASSERT_FALSE(bindings.empty());
    // Every binding in the group gets a device, so the final check fails if the command leaves
    // even one of them assigned.
    for (NetworkDanteDevice* binding : bindings)
        binding->setDevice("id-1", "Speaker 1");
    ASSERT_TRUE(group->hasNetworkBinding());
    select({group});
    window->unassignAll();
    EXPECT_FALSE(group->hasNetworkBinding());
}

} // namespace

namespace {

using namespace zok;
using namespace zok::testing;

TEST_F(ArrayCommands, ExcludingSurfacesOpensOnTheArrayTheActionNames)
{
    // Both arrays hold the same product and the action names the second, so a dialog that just
    // opened on its first row would fail.
    arrayOf({"QK5M"});
    LineArray* second = arrayOf({"QK5M"});
    second->setName("Second");
    QString current;
    {
        // The answer has to exist before the action is triggered, because the dialog is modal and
        // holds up the test until it is closed. It reads the current row and then rejects the
        // dialog to let the trigger return.
        ModalAnswer answer([&current](QWidget* modal) {
            auto* tree = modal->findChild<QTreeWidget*>();
            if (tree && tree->currentItem())
                current = tree->currentItem()->text(0);
            saveShot(modal, QStringLiteral("exclude surfaces"));
            qobject_cast<QDialog*>(modal)->reject();
        });
        // The array is passed by its id in the action's data, not through the selection.
        trigger("actionExcludeSurface", QVariant(qlonglong(second->getId(false))));
        EXPECT_TRUE(answer.answered);
    }
    EXPECT_EQ(current, QString::fromStdString(second->fullName()));
}

TEST_F(ArrayCommands, TheProcessingWindowOpensForTheOneSelectedNodeWithAnEqualizer)
{
    LineArray* array = arrayOf({"MOD"});
    select({array, document->venue()});
    window->showProcessingWindow();
    EXPECT_TRUE(openProcessingDialogs().empty()) << "two selected: nothing";
    // An explicit argument takes the place of the selection, which still holds two nodes here.
    window->showProcessingWindow(document->venue());
    EXPECT_TRUE(openProcessingDialogs().empty()) << "a venue has no equalizer";

    select({array});
    window->showProcessingWindow();
    ASSERT_EQ(openProcessingDialogs().size(), 1u);
    AcousticViewDialog* dialog = openProcessingDialogs().front();
    EXPECT_TRUE(dialog->isVisible());
    window->showProcessingWindow(array);
    // The array is named directly this time, and the count must stay at one: a second request for
    // the same array may not open a second window.
    EXPECT_EQ(openProcessingDialogs().size(), 1u) << "the open window is reused";
    dialog->close();
    // Runs pending deferred deletions now, so that a closed dialog does not linger past the end of
    // the test.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
