/*
 * Checks the object inspector's tree against a live model: which rows appear, in what order and
 * with what text. The tests set up their data through the fixture, call start(), then change the
 * model and read the tree again through helpers such as top(), childTexts() and rowOf(). Changes
 * to the model are read back at once, without running the event loop in between, so the rows have
 * to follow synchronously. A change of the inventory setting is instead waited for with a time
 * limit.
 */
#include "shell/tests/ObjectInspectorFixture.h"

#include "model/EqualizerZone.h"
#include "model/ZoneEqualizer.h"

namespace zok::testing {
namespace {

using ExplorerRows = ObjectInspectorFixture;

TEST_F(ExplorerRows, ArraysAndSurfacesSortNaturallyAndARenamedArrayMoves)
{
    // B is added before A and Floor 10 before Floor 9, so keeping the order of insertion would
    // fail. A plain text sort would fail as well, since it puts "Floor 10" ahead of "Floor 9".
    LineArray* b = addArray("B", {"FULL"});
    LineArray* a = addArray("A", {"FULL"});
    addSurface("Floor 10");
    addSurface("Floor 9");
    start();
    EXPECT_EQ(topTexts(), (QStringList{"Venue", "Arrays", "Drawings"}));
    EXPECT_EQ(childTexts(top("Venue")), (QStringList{"Floor 9", "Floor 10"}));
    EXPECT_EQ(childTexts(top("Arrays")), (QStringList{"A", "B"}));
    EXPECT_EQ(rowOf(b)->parent(), top("Arrays"));

    // The renames move the row both ways: from before B to after it as "C", then back to the front
    // as "0". The later "AB" has to land between two existing rows, so a new row is sorted in and
    // not just appended.
    a->setName("C");
    EXPECT_EQ(childTexts(top("Arrays")), (QStringList{"B", "C"}));
    a->setName("0");
    EXPECT_EQ(childTexts(top("Arrays")), (QStringList{"0", "B"}));
    addArray("AB", {"FULL"});
    EXPECT_EQ(childTexts(top("Arrays")), (QStringList{"0", "AB", "B"}));
    shoot("explorer-sorted");
}

TEST_F(ExplorerRows, ItemsOfAStackWithASubwooferAreListedFromTheGroundUp)
{
    // Both arrays hold the same products in the same order and differ only in the hang style set
    // below, so a difference between their rows comes from the stacking.
    LineArray* flown = addArray("Flown", {"FULL", "FULL", "SUBW"});
    LineArray* stacked = addArray("Stacked", {"FULL", "FULL", "SUBW"});
    stacked->firstItem()->hangStyle()->setStyle("stack");
    ASSERT_TRUE(stacked->containsSubwoofer());
    start();
    // Drops the leading position and keeps the rest: "3: SUBW display" becomes "SUBW display". The
    // comparison is then about the order of the products alone, whatever number a row carries.
    const auto products = [this](LineArray* array) {
        QStringList texts;
        for (const QString& text : childTexts(rowOf(array)))
            texts << text.section(QStringLiteral(": "), 1);
        return texts;
    };
    EXPECT_EQ(products(flown), (QStringList{"FULL display", "FULL display", "SUBW display"}));
    EXPECT_EQ(products(stacked), (QStringList{"SUBW display", "FULL display", "FULL display"}));
}

TEST_F(ExplorerRows, ColumnsOfAGroupKeepTheGroupsOrder)
{
    auto* group = new LineArrayGroup();
    LineArray* first = makeColumn(*group, "COL");
    // The group ends up with three columns: this one added directly, and one more from each of the
    // two attach calls. The size is asserted below before the order is compared.
    ASSERT_TRUE(group->addColumn(first));
    first->setName("Z");
    ASSERT_TRUE(attach(*group, "COL", first, float(GroupProducts::quarter)));
    ASSERT_TRUE(attach(*group, "COL", nullptr, float(GroupProducts::quarter)));
    group->setName("Cluster");
    model->addArray(group);
    start();
    // Reads the node pointer that each row keeps under Qt::UserRole. Pointers identify a column
    // even if two columns had the same name, which a comparison of texts could not tell apart.
    const auto rowNodes = [this, group] {
        std::vector<node::BaseNode*> nodes;
        for (int i = 0; i < rowOf(group)->childCount(); ++i)
            nodes.push_back(rowOf(group)->child(i)->data(0, Qt::UserRole).value<node::BaseNode*>());
        return nodes;
    };
    const auto columns = [group] {
        const std::vector<LineArray*> list = group->columns();
        return std::vector<node::BaseNode*>(list.begin(), list.end());
    };
    const std::vector<node::BaseNode*> before = columns();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(rowNodes(), before);

    group->reverseColumns();
    // Guards the next check: if reversing left the order as it was, rows that never moved would
    // pass too.
    ASSERT_NE(columns(), before);
    EXPECT_EQ(rowNodes(), columns());
    for (LineArray* column : group->columns())
        EXPECT_EQ(rowOf(column)->text(0), QString::fromStdString(column->name()));
}

TEST_F(ExplorerRows, ASteeredArrayLeadsWithItsSpatialEqualizationZones)
{
    LineArray* array = addArray("Steered", {"STEER", "STEER"});
    ASSERT_TRUE(array->zoneEqualizer());
    start();
    // The same row pointer is used to the end of the test, so the array's row must survive while
    // its children are added and removed. Replacing the row on a change would leave this pointer
    // dangling.
    QTreeWidgetItem* row = rowOf(array);
    ASSERT_TRUE(row);
    // One row for the zones plus one for each of the two modules.
    ASSERT_EQ(row->childCount(), 3);
    EXPECT_EQ(row->child(0)->text(0), "Spatial Equalization");
    EXPECT_EQ(childTexts(row->child(0)), (QStringList{"Zone 1", "Zone 2", "Zone 3", "Zone 4"}));

    ASSERT_TRUE(array->addItemForProduct("STEER", 1, false, false));
    // The zones' row takes child index 0, so an item's row sits one below its own index: item 1 is
    // child 2. With the third module the count becomes 1 + 3 = 4.
    EXPECT_EQ(row->indexOfChild(rowOf(array->itemAt(1))), 2);
    EXPECT_EQ(row->childCount(), 4);

    // Once no steerable module is left the zones go, and their rows with them.
    ASSERT_TRUE(array->removeItems(0, array->itemCount() - 1, false));
    ASSERT_TRUE(array->addItemForProduct("FULL", -1, false, false));
    array->notifyChanged(false, true);
    EXPECT_EQ(array->zoneEqualizer(), nullptr);
    EXPECT_EQ(childTexts(row), (QStringList{"1: FULL display"}));
}

TEST_F(ExplorerRows, AnArrayOfSubwoofersOnlyShowsNoZones)
{
    LineArray* array = addArray("Subs", {"STEER", "STEERSUB", "STEERSUB"});
    // Removes just the leading STEER module and leaves the two STEERSUB ones. The zone equalizer
    // is still there afterwards, as asserted next, so the missing zone row must come from the
    // array holding only subwoofers and not from a missing equalizer.
    ASSERT_TRUE(array->removeItems(0, 0, false));
    ASSERT_TRUE(array->zoneEqualizer());
    ASSERT_TRUE(array->allItemsSubwoofers());
    start();
    EXPECT_EQ(childTexts(rowOf(array)).filter(QStringLiteral("Spatial")), QStringList());
    // A refresh of the existing row must not bring the zones in either, so the check is repeated
    // after a notice.
    array->notifyChanged(false, true);
    EXPECT_EQ(childTexts(rowOf(array)).filter(QStringLiteral("Spatial")), QStringList());
}

TEST_F(ExplorerRows, AnItemTellsItsProductAndItsSettings)
{
    LineArray* dmv = addArray("Dmv", {"DMV340L"});
    LineArray* subs = addArray("Subs", {"DMVS18"});
    LineArray* plain = addArray("Plain", {"PLAIN"});
    Speaker* speaker = dmv->firstItem()->speaker();
    ASSERT_TRUE(speaker);
    speaker->setSetting(Speaker::profileType, QStringLiteral("P2"));
    speaker->setSetting(Speaker::throwType, QStringLiteral("T9"));
    start();
    // The text is built from position, product, profile and throw, the throw with an "x" before
    // it: "P2" and "T9" give "P2 xT9".
    EXPECT_EQ(rowOf(dmv->firstItem())->text(0), "1: DMV340L - P2 xT9");
    plain->firstItem()->speaker()->setOperatingMode(QStringLiteral("Mode B"), false);
    plain->notifyChanged(false, true);
    EXPECT_EQ(rowOf(plain->firstItem())->text(0), "1: PLAIN - Mode B");

    // A change of the speaker shows at once.
    Speaker* sub = subs->firstItem()->speaker();
    sub->setSetting(Speaker::profileType, QStringLiteral("P"));
    // Neighbouring entries expect different texts, so a row that missed an update fails on the
    // next entry. "Rear" adds nothing, while "rear 2:1" in lower case is not matched as "Rear 2:1"
    // and shows the same text as "Front".
    const std::pair<const char*, const char*> cardioids[] = {
        {"Rear 2:1", "1: DMVS18 - P cRear2:1"},
        {"Cardioid Rear (1:1 Ratio)", "1: DMVS18 - P cRear1:1"},
        {"Front", "1: DMVS18 - P cFront"},
        {"Rear", "1: DMVS18 - P"},
        {"rear 2:1", "1: DMVS18 - P cFront"},
    };
    for (const auto& [cardioid, text] : cardioids) {
        sub->setSetting(Speaker::cardioidType, QLatin1String(cardioid));
        sub->notifyChanged(false, true);
        EXPECT_EQ(rowOf(subs->firstItem())->text(0), text) << cardioid;
    }
}

TEST_F(ExplorerRows, AProcessorIsNamedByItsDeviceThenByItsModelAndDevice)
{
    // Without a processor in the inventory the top row is absent altogether, not merely empty.
    settings->setValue("inventory", QStringList{"FULL"});
    start();
    EXPECT_EQ(top("Processors & Amps"), nullptr);

    settings->setValue("inventory", QStringList{"FULL", "KV72"});
    // The row appears only after the event loop has run, so the test polls for up to two seconds
    // instead of reading the tree directly.
    ASSERT_TRUE(runEventLoopUntil([this] { return top("Processors & Amps"); }, 2000));
    EXPECT_EQ(topTexts(), (QStringList{"Venue", "Arrays", "Processors & Amps", "Drawings"}));

    // The markup in the name has to come out literally in the row's text.
    auto* processor = new NamedProcessor(QStringLiteral("Amp <b>left</b>"), nullptr);
    model->addProcessor(processor);
    EXPECT_EQ(childTexts(top("Processors & Amps")), (QStringList{"Amp <b>left</b>"}));
    // The model's name "KV72" joins the text only with this notice; until then the row shows the
    // device's name alone.
    processor->notifyChanged(false, true);
    EXPECT_EQ(childTexts(top("Processors & Amps")), (QStringList{"KV72: Amp <b>left</b>"}));
    shoot("explorer-processors");

    // The processor is still in the model here, yet the top row goes: the inventory decides
    // whether it is shown.
    settings->setValue("inventory", QStringList{"FULL"});
    ASSERT_TRUE(runEventLoopUntil([this] { return !top("Processors & Amps"); }, 2000));
}

TEST_F(ExplorerRows, RowsFollowWhatIsAddedAndRemoved)
{
    LineArray* array = addArray("Main", {"FULL", "FULL"});
    start();
    Drawing* drawing = new Drawing();
    drawing->setName(QStringLiteral("Plan"));
    model->venue()->drawings().addDrawing(drawing);
    EXPECT_EQ(childTexts(top("Drawings")), (QStringList{"Plan"}));
    addSurface("Balcony");
    EXPECT_EQ(childTexts(top("Venue")), (QStringList{"Balcony"}));

    // Inserting at the front renumbers the rows behind it, so the texts run from 1 to 3 without a
    // gap or a repeat.
    ASSERT_TRUE(array->addItemForProduct("FULL", 0, false, false));
    EXPECT_EQ(childTexts(rowOf(array)), (QStringList{"1: FULL display", "2: FULL display", "3: FULL display"}));
    ASSERT_TRUE(array->removeItems(2, 2, false));
    EXPECT_EQ(rowOf(array)->childCount(), 2);

    model->venue()->drawings().clear();
    EXPECT_EQ(childTexts(top("Drawings")), QStringList());
    // Removing an array takes its items along without a notice of their own, so
    // the user's remove command lets go of the selection first.
    SelectionManager::instance()->select(nullptr, false);
    model->removeArray(array);
    EXPECT_EQ(childTexts(top("Arrays")), QStringList());

    // A closed document leaves nothing behind.
    model.reset();
    EXPECT_EQ(tree().topLevelItemCount(), 0);
}

} // namespace
} // namespace zok::testing
