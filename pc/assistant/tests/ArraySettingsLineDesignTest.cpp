/*
 * Checks how the settings page reads an existing line array into its widgets and how later changes
 * to those widgets alter the array it works on. Most tests build a document array in edited, open
 * the page on it, change a combo box or spin box, call settle() and compare the product list of
 * the working array. The comparison has to come after settle(), because a change in a widget
 * reaches the working array through a rebuild. Product lists run from the frame downwards, so
 * positions matter as much as contents.
 */
#include "assistant/tests/ArraySettingsFixture.h"

namespace zok::testing {
namespace {

// Editing an array of the document: the working array starts as a copy of it and
// keeps what still fits.
class ArraySettingsLineDesign : public ArraySettingsFixture
{
protected:
    // A flown array of frame, three upper modules at their own splays, connector and
    // two subwoofers.
    void openHungArray()
    {
        // Positions used by the tests: 0 is the frame, 1 to 3 the upper modules, 4 the connector,
        // 5 and 6 the subwoofers.
        edited = arrayOf({"FLY", "T10", "T10", "T10", "CON", "S18", "S18"});
        // The upper modules end up with the different splays 0, 1 and 2, so a module that is lost,
        // swapped or reset shows up in the comparison.
        edited->itemAt(2)->setSplayIndex(1);
        edited->itemAt(3)->setSplayIndex(2);
        open(edited.get());
    }

    // Gives one entry per item, frame and connector included, so an index into the result is also
    // the index for itemAt().
    static std::vector<int> splaysOf(const LineArray& array)
    {
        std::vector<int> splays;
        for (const LineArrayItem* item : array.items())
            splays.push_back(item->splayIndex());
        return splays;
    }

    // Asks the page again on each call, so a check made after settle() sees the array the page
    // holds then. The page must have been opened first, as the pointer is dereferenced unchecked.
    const LineArray& working() const { return *page->workingArray(); }
};

TEST_F(ArraySettingsLineDesign, TheChoicesAreReadBackFromTheEditedArray)
{
    openHungArray();
    const ArraySettingsPage::Widgets& w = widgets();
    EXPECT_EQ(w.topSpeakerComboBox->currentText(), "Top 10");
    EXPECT_EQ(w.topSpeakerQuantitySpinBox->value(), 3);
    EXPECT_EQ(w.bottomSpeakerComboBox->currentText(), "Sub 18");
    EXPECT_EQ(w.bottomSpeakerQuantitySpinBox->value(), 2);
    EXPECT_EQ(w.flyBarComboBox->currentText(), "Flybar");
    EXPECT_EQ(w.comboBoxConnectionsAB->currentText(), "Connector");
    EXPECT_EQ(productsOf(working()), productsOf(*edited));
    EXPECT_EQ(splaysOf(working()), splaysOf(*edited));
    // The coverage width is the first full-range module's.
    EXPECT_NEAR(working().horizontalCoveragePositive(), 50.0 * M_PI / 180.0, 1e-5);
    // Coverage is held in radians and is symmetrical here: 50 degrees to either side is about
    // 0.8727 and -0.8727.
    EXPECT_NEAR(working().horizontalCoverageNegative(), -50.0 * M_PI / 180.0, 1e-5);
    // The page edits a copy; the document's array stays as it was.
    EXPECT_NE(page->workingArray(), edited.get());
    // The view handed to the page has to show the working copy, otherwise it would not follow the
    // edits.
    EXPECT_EQ(upper.array, page->workingArray());
}

TEST_F(ArraySettingsLineDesign, MoreUpperModulesAreAppendedToThoseThatKeepTheirSplays)
{
    openHungArray();
    // Goes from three to five, so two modules are added above the connector and not at the end of
    // the array.
    widgets().topSpeakerQuantitySpinBox->setValue(5);
    settle();
    EXPECT_EQ(productsOf(working()), (QStringList{"FLY", "T10", "T10", "T10", "T10", "T10", "CON", "S18", "S18"}));
    const std::vector<int> splays = splaysOf(working());
    // Compares the frame and the three original modules. The splays of the two appended modules
    // are left open.
    EXPECT_EQ(std::vector<int>(splays.begin(), splays.begin() + 4), (std::vector<int>{0, 0, 1, 2}));
}

TEST_F(ArraySettingsLineDesign, FewerUpperModulesKeepTheFrameConnectorAndLowerModules)
{
    openHungArray();
    widgets().topSpeakerQuantitySpinBox->setValue(2);
    settle();
    EXPECT_EQ(productsOf(working()), (QStringList{"FLY", "T10", "T10", "CON", "S18", "S18"}));
    // The module with splay 2 was at index 3 and is the one dropped; the one with splay 1 stays at
    // index 2.
    EXPECT_EQ(working().itemAt(2)->splayIndex(), 1);
}

TEST_F(ArraySettingsLineDesign, AnotherLowerProductReplacesEverythingBelowTheUpperModules)
{
    openHungArray();
    choose(widgets().bottomSpeakerComboBox, "Sub 21");
    settle();
    // The quantity of two carries over to the new product.
    EXPECT_EQ(productsOf(working()), (QStringList{"FLY", "T10", "T10", "T10", "CON", "S21", "S21"}));

    // With no lower modules left the connector goes as well, since it would join nothing.
    widgets().bottomSpeakerQuantitySpinBox->setValue(0);
    settle();
    EXPECT_EQ(productsOf(working()), (QStringList{"FLY", "T10", "T10", "T10"}));
}

TEST_F(ArraySettingsLineDesign, AnotherConnectorReplacesTheOldOne)
{
    openHungArray();
    // The combo box shows a pole with its length, while the array holds its product code, POLE-1.
    // The item at index 4 is exchanged and the subwoofers below it stay.
    choose(widgets().comboBoxConnectionsAB, "Pole (1.20m)");
    settle();
    EXPECT_EQ(productsOf(working()), (QStringList{"FLY", "T10", "T10", "T10", "POLE-1", "S18", "S18"}));
}

TEST_F(ArraySettingsLineDesign, AFrameHangsItsModulesThroughItsAdapters)
{
    using namespace definitionText;
    // The frame connects to the adapter and the adapter to the speaker. No definition links FLY12
    // to T12 directly, so the page has to find the way through ADP.
    add("FLY12", "Flybar 12", box(500, 1100, 80, 20) + hangModes({{"Standard"}})
                                  + connections(splay("ADP", 0, 0, 80, Flown)));
    add("ADP", "Adapter", box(500, 1000, 40, 5) + connections(splay("T12", 0, 0, 40, Flown)));
    add("T12", "Top 12", speaker("none", {"Standard"}) + box(500, 1000, moduleHeight, 30)
                             + connections(splay("T12", 0, 0, moduleHeight, Flown)));
    own({"FLY12", "ADP", "T12"});
    open();
    // The frame is offered for the speaker although it carries it through another part.
    EXPECT_EQ(entries(widgets().flyBarComboBox), QStringList{"Flybar 12"});
    widgets().topSpeakerQuantitySpinBox->setValue(3);
    settle();
    EXPECT_EQ(productsOf(working()), (QStringList{"FLY12", "ADP", "T12", "T12", "T12"}));
    // Taking a module away must leave the adapter in place: five items become four, and ADP stays
    // between the frame and the first module.
    widgets().topSpeakerQuantitySpinBox->setValue(2);
    settle();
    EXPECT_EQ(productsOf(working()), (QStringList{"FLY12", "ADP", "T12", "T12"}));
}

TEST_F(ArraySettingsLineDesign, AnotherFrameReplacesTheFormerOne)
{
    using namespace definitionText;
    // A second frame that also carries T10, so that the frame list holds a real choice. It has to
    // be added and owned before the page opens.
    add("FLYB", "Flybar B", box(500, 1100, 80, 20) + hangModes({{"Standard"}})
                                + connections(splay("T10", 0, 0, 80, Flown)));
    own({"FLY", "FLYB", "T10", "CON", "S18"});
    openHungArray();
    choose(widgets().flyBarComboBox, "Flybar B");
    settle();
    EXPECT_EQ(productsOf(working()), (QStringList{"FLYB", "T10", "T10", "T10", "CON", "S18", "S18"}));
    // The new frame must come with a valid hang mode of its own; Standard is the one it defines.
    EXPECT_EQ(working().firstItem()->hangStyle()->currentMode().name, "Standard");
}

TEST_F(ArraySettingsLineDesign, TheStoredDesignerSettingsFollowTheBoxes)
{
    openHungArray();
    const ArraySettingsPage::Widgets& w = widgets();
    // Three changes are made before one settle(), so the rebuild has to take all of them into
    // account.
    choose(w.topSpeakerOpModeComboBox, "Long Throw");
    choose(w.bottomSpeakerOpModeComboBox, "Cardioid");
    w.bottomSpeakerQuantitySpinBox->setValue(3);
    settle();
    const LineArray::DesignerSettings stored = working().designerSettings();
    EXPECT_EQ(stored.speakerTypeA, "T10");
    EXPECT_EQ(stored.speakerTypeB, "S18");
    EXPECT_EQ(stored.topSpeakerCount, 3);
    EXPECT_EQ(stored.bottomSpeakerCount, 3);
    EXPECT_EQ(stored.speakerOpModeTypeA, "Long Throw");
    EXPECT_EQ(stored.speakerOpModeTypeB, "Cardioid");
    // The third subwoofer was added during the rebuild and must have the chosen mode too, not just
    // the two that were there before.
    for (const LineArrayItem* item : working().speakerItems(false))
        EXPECT_EQ(item->speaker()->operatingMode(), item->productId() == "T10" ? "Long Throw" : "Cardioid");
}

TEST_F(ArraySettingsLineDesign, TheStoredOrderOfTheTypesWins)
{
    // T10 hangs on top, so by position alone it would be type A. The stored settings name S18
    // first, and that decides which widgets each type fills.
    edited = arrayOf({"FLY", "T10", "T10", "CON", "S18"});
    edited->itemAt(4)->speaker()->setOperatingMode("Cardioid", true);
    // Starts from the array's present settings and swaps the two types, leaving the other fields
    // as they are.
    LineArray::DesignerSettings stored = edited->designerSettings();
    stored.speakerTypeA = "S18";
    stored.speakerTypeB = "T10";
    edited->setDesignerSettings(stored);
    open(edited.get());
    EXPECT_EQ(widgets().topSpeakerComboBox->currentText(), "Sub 18");
    // The quantities go with their types: one S18 for type A and two T10 for type B.
    EXPECT_EQ(widgets().topSpeakerQuantitySpinBox->value(), 1);
    EXPECT_EQ(widgets().topSpeakerOpModeComboBox->currentText(), "Cardioid");
    EXPECT_EQ(widgets().bottomSpeakerComboBox->currentText(), "Top 10");
    EXPECT_EQ(widgets().bottomSpeakerQuantitySpinBox->value(), 2);
}

TEST_F(ArraySettingsLineDesign, StoredSettingsTheLibraryNoLongerKnowsOrOutOfRangeAreNotTaken)
{
    edited = arrayOf({"FLY", "T10", "T10"});
    LineArray::DesignerSettings stored = edited->designerSettings();
    stored.speakerTypeA = "T10";
    // The array holds two modules, so the expected 50 shows that the stored count is used and cut
    // to the upper limit, not replaced by a count of the boxes.
    stored.topSpeakerCount = 80;
    stored.speakerTypeB = "GONE";
    stored.bottomSpeakerCount = 4;
    edited->setDesignerSettings(stored);
    open(edited.get());
    EXPECT_EQ(widgets().topSpeakerComboBox->currentText(), "Top 10");
    EXPECT_EQ(widgets().topSpeakerQuantitySpinBox->value(), 50);
    // An unknown product takes its count with it: the stored 4 must not be applied to some other
    // lower product.
    EXPECT_EQ(widgets().bottomSpeakerQuantitySpinBox->value(), 0);
    EXPECT_EQ(page->lowerQuantity(), 0);

    stored.speakerTypeB = "S18";
    // Here the product is known and is selected, but the negative count ends at 0.
    stored.bottomSpeakerCount = -3;
    edited->setDesignerSettings(stored);
    open(edited.get());
    EXPECT_EQ(widgets().bottomSpeakerComboBox->currentText(), "Sub 18");
    EXPECT_EQ(widgets().bottomSpeakerQuantitySpinBox->value(), 0);
}

TEST_F(ArraySettingsLineDesign, AnEditedArrayIsTheLastPageUntilTheFirstRebuild)
{
    edited = arrayOf({"FLY", "T10", "T10"});
    edited->setName("Main Left");
    // The array stores millimetres and the page shows metres, so 2000 and 14000 become 2.0 and
    // 14.0.
    edited->setHangRange(2000.0f, 14000.0f);
    edited->setAimAngle(0.25f);
    // Builds the page directly and checks it before settle(), because the first rebuild ends the
    // state this test looks at.
    page = std::make_unique<ArraySettingsPage>(&upper, &lower, edited.get());
    EXPECT_TRUE(page->isFinalPage());
    const ArraySettingsPage::Widgets& w = widgets();
    EXPECT_EQ(w.arrayNameLineEdit->text(), "Main Left");
    EXPECT_EQ(w.minTrimSpinBox->value(), 2.0);
    EXPECT_EQ(w.maxHangSpinBox->value(), 14.0);
    // The two spin boxes bound each other: the trim may rise to the hang value, and the hang may
    // fall to the trim value.
    EXPECT_EQ(w.minTrimSpinBox->maximum(), 14.0);
    EXPECT_EQ(w.maxHangSpinBox->minimum(), 2.0);
    // 0.25 radians is about 14.32 degrees; the tolerance allows for rounding to one decimal.
    EXPECT_NEAR(w.aimAngleSpinBox->value(), 14.3, 0.05);
    settle();
    // A line the assistant designs goes on to the coverage goals.
    EXPECT_FALSE(page->isFinalPage());
    EXPECT_EQ(page->nextId(), ArraySettingsPage::CoverageGoalsPage);
    EXPECT_EQ(page->workingArray()->name(), "Main Left");
}

} // namespace
} // namespace zok::testing
