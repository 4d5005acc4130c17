#include "assistant/tests/ArraySettingsFixture.h"

#include "model/NetworkDanteDevice.h"

namespace zok::testing {
namespace {

using namespace definitionText;

// Designs built from columns: modules spread over the columns of their type from the
// middle outwards, frames on top, the group placed where the page says.
class ArraySettingsColumnDesign : public ArraySettingsFixture
{
protected:
    void SetUp() override
    {
        ArraySettingsFixture::SetUp();
        add("COL", "Column",
            speaker("none", {"Standard", "Wide"}) + box(400, 600, 300, 20) + hangModes({{"Flown"}})
                + connections(splay("COL", 0, 0, 300, Flown) + column("COL", 600, Flown))
                + element("network_data", ""));
        own({"COL", "S18", "SKID", "T10", "FLY"});
    }

    // A group of columns of the given module counts, one of them bound to a module
    // on the network, so that the page is the assistant's last one and edits it.
    void openBoundGroup(std::initializer_list<int> modules)
    {
        editedGroup = std::make_unique<LineArrayGroup>(nullptr);
        for (int count : modules) {
            auto* column = new LineArray(nullptr);
            for (int i = 0; i < count; ++i)
                EXPECT_TRUE(column->addItemForProduct("COL", -1, false, false));
            editedGroup->addColumn(column);
        }
        editedGroup->columns()[0]->itemAt(0)->networkDevice()->setDevice("dante-7", "Column-7");
        open(editedGroup.get());
        ASSERT_TRUE(page->isFinalPage());
    }

    std::vector<int> modulesPerColumn() const
    {
        std::vector<int> counts;
        for (const LineArray* column : page->workingGroup()->columns())
            counts.push_back(int(column->speakerItems(false).size()));
        return counts;
    }
};

TEST_F(ArraySettingsColumnDesign, ModulesFillTheMiddleColumnsFirst)
{
    struct Case
    {
        std::initializer_list<int> before;
        int add;
        std::vector<int> after;
    };
    // Four columns fill 2, 0, 1, 3 and then 2 again; five fill 3, 1, 0, 2, 4.
    const Case cases[] = {{{1, 1, 1, 1}, 5, {2, 2, 3, 2}}, {{1, 1, 1, 1, 1}, 3, {2, 2, 1, 2, 1}}};
    for (const Case& c : cases) {
        openBoundGroup(c.before);
        page->setSpeakerAQuantitySpinBox(int(c.before.size()) + c.add);
        settle();
        ASSERT_NE(page->workingGroup(), nullptr);
        EXPECT_EQ(modulesPerColumn(), c.after);
        // The document's group is only read.
        EXPECT_EQ(editedGroup->speakerItems(false).size(), c.before.size());
    }
}

TEST_F(ArraySettingsColumnDesign, AColumnOfOneModuleGoesWhenOneMoreMustGo)
{
    openBoundGroup({1, 2});
    EXPECT_EQ(widgets().topSpeakerQuantitySpinBox->value(), 3);
    page->setSpeakerAQuantitySpinBox(2);
    settle();
    EXPECT_EQ(modulesPerColumn(), std::vector<int>{2});
    page->setSpeakerAQuantitySpinBox(1);
    settle();
    EXPECT_EQ(modulesPerColumn(), std::vector<int>{1});
}

TEST_F(ArraySettingsColumnDesign, TheModulesTakeTheChosenOperatingMode)
{
    openBoundGroup({2, 2});
    choose(widgets().topSpeakerOpModeComboBox, "Wide");
    settle();
    for (const LineArrayItem* item : page->workingGroup()->speakerItems(false))
        EXPECT_EQ(item->speaker()->operatingMode(), "Wide");
}

TEST_F(ArraySettingsColumnDesign, AGroundStackedBlockStandsOnTheSurfaceAtTheChosenPoint)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    w.groundStackRadioButton->click();
    choose(w.topSpeakerComboBox, "Sub 18");
    choose(w.flyBarComboBox, "Skid");
    w.topSpeakerQuantitySpinBox->setValue(3);
    page->setHangPointXSpinBox(2500.0);
    page->setHangPointYSpinBox(-1000.0);
    page->setSurfaceHeightBox(600.0);
    settle();
    ASSERT_NE(page->workingGroup(), nullptr);
    EXPECT_EQ(page->workingArray(), nullptr);
    const LineArrayGroup& group = *page->workingGroup();
    EXPECT_TRUE(group.isGroundStacked());
    EXPECT_EQ(group.hangPoint(true), Point3D(2500.0f, -1000.0f, 600.0f));
    ASSERT_EQ(group.columns().size(), 1u);
    EXPECT_EQ(productsOf(*group.columns()[0]), (QStringList{"SKID", "S18", "S18", "S18"}));

    // One unit of each type in the previews: a Sub 18 on its skid above, nothing below.
    ASSERT_NE(page->upperPreviewGroup(), nullptr);
    EXPECT_EQ(upper.group, page->upperPreviewGroup());
    EXPECT_EQ(productsOf(*page->upperPreviewGroup()->columns()[0]), (QStringList{"SKID", "S18"}));
    EXPECT_EQ(lower.group, page->lowerPreviewGroup());
    EXPECT_TRUE(page->lowerPreviewGroup()->speakerItems(false).empty());
}

TEST_F(ArraySettingsColumnDesign, ATypeWithoutAFrameKeepsItsFirstModule)
{
    // "CA" columns stand beside "CB" columns, and a "CB" may hang below a "CA".
    add("CA", "Column A",
        speaker("none", {"Standard"}) + box(400, 600, 300, 20) + hangModes({{"Flown"}})
            + connections(splay("CA", 0, 0, 300, Flown) + splay("CB", 0, 0, 300, Flown) + column("CB", 600, Flown)));
    add("CB", "Column B",
        speaker("none", {"Standard"}) + box(400, 600, 300, 20) + hangModes({{"Flown"}})
            + connections(splay("CB", 0, 0, 300, Flown) + column("CA", 600, Flown)));
    own({"CA", "CB"});
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    choose(w.topSpeakerComboBox, "Column A");
    choose(w.bottomSpeakerComboBox, "Column B");
    w.topSpeakerQuantitySpinBox->setValue(2);
    page->setSpeakerBQuantitySpinBox(3);
    settle();
    ASSERT_NE(page->workingGroup(), nullptr);
    const std::vector<LineArray*> columns = page->workingGroup()->columns();
    ASSERT_EQ(columns.size(), 2u);
    QStringList products;
    for (const LineArray* column : columns)
        products << productsOf(*column).join(' ');
    products.sort();
    EXPECT_EQ(products, (QStringList{"CA CA", "CB CB CB"}));
}

TEST_F(ArraySettingsColumnDesign, AColumnThatCannotStandBesideTheFirstStaysOut)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    w.groundStackRadioButton->click();
    choose(w.topSpeakerComboBox, "Sub 18");
    choose(w.flyBarComboBox, "Skid");
    // Top 10 stands on the subwoofers, but not as a column beside them.
    choose(w.bottomSpeakerComboBox, "Top 10");
    page->setSpeakerBQuantitySpinBox(1);
    settle();
    ASSERT_NE(page->workingGroup(), nullptr);
    EXPECT_EQ(page->workingGroup()->columns().size(), 1u);
}

TEST_F(ArraySettingsColumnDesign, TheViewsAreShownWhatThePageHoldsWhenItShows)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    choose(w.topSpeakerComboBox, "Top 10");
    settle();
    page->show();
    EXPECT_EQ(upper.array, page->workingArray());
    EXPECT_TRUE(upper.visible);
    EXPECT_FALSE(lower.visible);
    page->hide();

    w.groundStackRadioButton->click();
    choose(w.topSpeakerComboBox, "Sub 18");
    choose(w.flyBarComboBox, "Skid");
    settle();
    page->show();
    EXPECT_EQ(upper.group, page->upperPreviewGroup());
    EXPECT_TRUE(upper.visible);
    // Type B stands in no column of this design and has no modules.
    EXPECT_FALSE(lower.visible);
    page->hide();
    EXPECT_TRUE(upper.visible);
    EXPECT_FALSE(lower.visible);
}

// The previews read what they show until they are given something else (the
// address sanitizer's build catches a page that frees it first).
TEST_F(ArraySettingsColumnDesign, NoPreviewEverHoldsAFreedArray)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    for (int round = 0; round < 3; ++round) {
        w.flownRadioButton->click();
        choose(w.topSpeakerComboBox, "Top 10");
        settle();
        EXPECT_EQ(upper.array, page->workingArray());
        EXPECT_EQ(lower.group, nullptr);
        w.groundStackRadioButton->click();
        choose(w.topSpeakerComboBox, "Sub 18");
        choose(w.flyBarComboBox, "Skid");
        settle();
        EXPECT_EQ(upper.group, page->upperPreviewGroup());
        EXPECT_EQ(lower.group, page->lowerPreviewGroup());
        choose(w.flyBarComboBox, "None");
        settle();
        EXPECT_EQ(upper.array, page->workingArray());
    }
    page.reset();
    EXPECT_EQ(upper.array, nullptr);
    EXPECT_EQ(upper.group, nullptr);
    EXPECT_EQ(lower.array, nullptr);
    EXPECT_EQ(lower.group, nullptr);
}

} // namespace
} // namespace zok::testing
