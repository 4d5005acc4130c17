/*
 * Checks which products, frames, hang styles and connectors the settings page offers, and which of
 * its widgets are enabled, for a given set of owned products. The choices cascade: the mounting
 * shapes the list for type A, type A decides the frames and the candidates for type B, and a type
 * B quantity above zero brings up the connectors. Tests set up the library and the ownership, open
 * the page, operate its widgets and read the lists back. A change of ownership after opening shows
 * up once the lists are rebuilt, which is why own() is followed there by a click on a mounting
 * button. The last tests cover what is derived from the choices, and the page's slots and signal.
 */
#include "assistant/tests/ArraySettingsFixture.h"

#include "gui/Theme.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QWizard>

namespace zok::testing {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ArraySettingsLists : public ArraySettingsFixture
{
};

TEST_F(ArraySettingsLists, WithNothingOwnedNothingIsOfferedAndTheWizardCannotGoOn)
{
    own({});
    QWizard wizard;
    // A plain pointer, because setPage() hands the page to the wizard, which deletes it. Keeping
    // it in a smart pointer as well would delete it twice.
    auto* settingsPage = new ArraySettingsPage(&upper, &lower, nullptr);
    wizard.setPage(ArraySettingsPage::SettingsPage, settingsPage);
    // Showing the wizard starts it and makes this page current. Before that the button states say
    // nothing about the page.
    wizard.show();
    settle();
    const ArraySettingsPage::Widgets& w = settingsPage->widgets();
    EXPECT_EQ(w.topSpeakerComboBox->count(), 0);
    EXPECT_EQ(w.bottomSpeakerComboBox->count(), 0);
    EXPECT_FALSE(w.bottomSpeakerComboBox->isEnabled());
    EXPECT_FALSE(settingsPage->isComplete());
    // The wizard enables Next from isComplete() of the current page, so this checks that the
    // incomplete state really reaches the user.
    EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
    EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
}

TEST_F(ArraySettingsLists, OnlyOwnedProductsThatCanHangAreOfferedByNameInNaturalOrder)
{
    // "t2" is not "T2"; "SECRET" is in the library but not owned; "FLY" is no speaker.
    own({"FLY", "T10", "t2", "S18", "LONE", "SECRET2", "QK5"});
    open();
    // T10 is offered because its frame FLY is owned too. The entries show names, not product
    // codes.
    EXPECT_EQ(entries(widgets().topSpeakerComboBox), (QStringList{"Lone", "QK5 Module", "Sub 18", "Top 10"}));

    own({"FLY", "T10", "T2"});
    // The lists are read anew on every rebuild of them: the mounting rebuilds them.
    widgets().flownRadioButton->click();
    // Natural order compares the numbers, 2 before 10. Plain text order would put Top 10 first.
    EXPECT_EQ(entries(widgets().topSpeakerComboBox), (QStringList{"Top 2", "Top 10"}));

    // Without its frame, a product that cannot hang by itself is not offered.
    own({"T10", "T2"});
    // The button is already checked from the click above, but a click still emits its signal, so
    // the lists are rebuilt with the new ownership.
    widgets().flownRadioButton->click();
    EXPECT_EQ(entries(widgets().topSpeakerComboBox), QStringList{"Top 2"});
}

TEST_F(ArraySettingsLists, TheListsFollowTheMounting)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    EXPECT_EQ(entries(w.topSpeakerComboBox),
              (QStringList{"Lone", "QK5 Module", "Sub 18", "Sub 21", "Top 2", "Top 10"}));
    w.groundStackRadioButton->click();
    // Neither the flown-only Lone nor Top 10 stands by itself or on a frame; Top 10
    // stands on a Sub 18 as its type B.
    EXPECT_EQ(entries(w.topSpeakerComboBox), (QStringList{"QK5 Module", "QK5 Sub", "Sub 18", "Sub 21", "Top 2"}));
    // The hang styles follow the mounting as well: when flown without a frame the same product
    // offers Flown, here it offers Stack.
    choose(w.topSpeakerComboBox, "Top 2");
    EXPECT_EQ(entries(w.hangStyleComboBox), QStringList{"Stack"});
}

TEST_F(ArraySettingsLists, QuantitiesAndTrimLimitsInFeet)
{
    // Set before the page is built, so that it starts out in feet.
    settings->setValue("metric", false);
    page = std::make_unique<ArraySettingsPage>(&upper, &lower, nullptr);
    const ArraySettingsPage::Widgets& w = widgets();
    // The defaults are the metric 3 m and 10 m, which are 9.84 ft and 32.8 ft, shown as 10 and 33.
    EXPECT_EQ(w.minTrimSpinBox->value(), 10.0);
    EXPECT_EQ(w.minTrimSpinBox->maximum(), 33.0);
    EXPECT_EQ(w.maxHangSpinBox->value(), 33.0);
    EXPECT_EQ(w.maxHangSpinBox->minimum(), 10.0);
    EXPECT_EQ(w.minTrimSpinBox->suffix(), "ft");
    // The unit of length does not affect the angle, which stays in degrees.
    EXPECT_EQ(w.aimAngleSpinBox->suffix(), QString::fromUtf8("°"));

    settle();
    // Minimum trim can never pass maximum hang, either way round.
    w.maxHangSpinBox->setValue(40.0);
    EXPECT_EQ(w.minTrimSpinBox->maximum(), 40.0);
    w.minTrimSpinBox->setValue(5.0);
    EXPECT_EQ(w.maxHangSpinBox->minimum(), 5.0);
    // The minimum is 5.0 by now, through the trim set just before, so the spin box turns 2.0 into
    // 5.0 and the two values cannot cross.
    w.maxHangSpinBox->setValue(2.0);
    EXPECT_EQ(w.maxHangSpinBox->value(), 5.0);
}

TEST_F(ArraySettingsLists, UnderTheProgramsOwnStyleTheProductListsOpenAsLists)
{
    // The flag is shared by the whole process, so its value is kept and put back for the tests
    // that follow.
    const bool applied = theme::themeApplied;
    theme::themeApplied = false;
    open();
    EXPECT_TRUE(widgets().topSpeakerComboBox->styleSheet().isEmpty());
    theme::themeApplied = true;
    // Opened again after the flag has changed, so that the style is applied under the new value.
    open();
    // Restored before the last checks, which look at the page that is already open.
    theme::themeApplied = applied;
    EXPECT_EQ(widgets().topSpeakerComboBox->styleSheet(), "QComboBox{combobox-popup:0;}");
    EXPECT_EQ(widgets().bottomSpeakerComboBox->styleSheet(), "QComboBox{combobox-popup:0;}");
}

TEST_F(ArraySettingsLists, AProductThatCannotJoinItsOwnKindComesOnce)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    choose(w.topSpeakerComboBox, "Top 10");
    w.topSpeakerQuantitySpinBox->setValue(4);
    EXPECT_TRUE(w.topSpeakerQuantitySpinBox->isEnabled());
    choose(w.topSpeakerComboBox, "Lone");
    // The 4 entered for Top 10 must not survive the change: a product that cannot join itself
    // would make an array that cannot be built.
    EXPECT_EQ(w.topSpeakerQuantitySpinBox->value(), 1);
    EXPECT_FALSE(w.topSpeakerQuantitySpinBox->isEnabled());
    choose(w.topSpeakerComboBox, "Top 10");
    // The lock belongs to the chosen product and must be lifted with it.
    EXPECT_TRUE(w.topSpeakerQuantitySpinBox->isEnabled());
}

TEST_F(ArraySettingsLists, NoneIsOfferedOnlyToProductsThatHangByThemselves)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    choose(w.topSpeakerComboBox, "Top 10");
    EXPECT_EQ(entries(w.flyBarComboBox), QStringList{"Flybar"});
    // With a single frame there is nothing to choose, so the box is disabled. The hang styles
    // below have two entries and stay enabled.
    EXPECT_FALSE(w.flyBarComboBox->isEnabled());
    EXPECT_EQ(entries(w.hangStyleComboBox), (QStringList{"Standard", "Inverted"}));
    EXPECT_TRUE(w.hangStyleComboBox->isEnabled());

    choose(w.topSpeakerComboBox, "Top 2");
    EXPECT_EQ(entries(w.flyBarComboBox), (QStringList{"None", "Flybar"}));
    // None comes first in the list but is not preselected; the frame is.
    EXPECT_EQ(w.flyBarComboBox->currentText(), "Flybar");
    EXPECT_TRUE(w.flyBarComboBox->isEnabled());
    choose(w.flyBarComboBox, "None");
    // The entry None is recognised by its marker and carries a null definition, so code that reads
    // the selected frame has to allow for a null pointer.
    EXPECT_EQ(w.flyBarComboBox->itemData(0, ArraySettingsPage::markerRole).toInt(), 39321);
    EXPECT_EQ(w.flyBarComboBox->itemData(0, Qt::UserRole).value<const ZokDefinitionFile*>(), nullptr);
    // Without a frame the product's own hang modes are the styles.
    EXPECT_EQ(entries(w.hangStyleComboBox), QStringList{"Flown"});
    EXPECT_FALSE(w.hangStyleComboBox->isEnabled());
}

TEST_F(ArraySettingsLists, OnlyAFrameThatStandsInColumnsMayBeUsedSeveralTimesOnItsOwnSide)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    choose(w.topSpeakerComboBox, "Top 10");
    EXPECT_EQ(w.flyBarQuantitySpinBox->value(), 1);
    // A flown frame is used once, so the quantity is fixed at 1.
    EXPECT_FALSE(w.flyBarQuantitySpinBox->isEnabled());

    w.groundStackRadioButton->click();
    choose(w.topSpeakerComboBox, "Sub 18");
    EXPECT_EQ(entries(w.flyBarComboBox), (QStringList{"None", "Skid"}));
    choose(w.flyBarComboBox, "Skid");
    EXPECT_TRUE(w.flyBarQuantitySpinBox->isEnabled());
    // Skid was chosen for type A, so the quantity on the type B side stays locked.
    EXPECT_FALSE(w.flyBarTypebQuantitySpinBox->isEnabled());
    w.flyBarQuantitySpinBox->setValue(3);
    choose(w.flyBarComboBox, "None");
    // The 3 entered for Skid falls back to 1 with None; otherwise a count would remain for a frame
    // that is no longer there.
    EXPECT_EQ(w.flyBarQuantitySpinBox->value(), 1);
    EXPECT_FALSE(w.flyBarQuantitySpinBox->isEnabled());
}

TEST_F(ArraySettingsLists, TypeBIsWhatJoinsTypeAWithOwnedRigging)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    choose(w.topSpeakerComboBox, "Top 10");
    // Below Top 10 through the connector or the pole; Top 10 itself is type A.
    EXPECT_EQ(entries(w.bottomSpeakerComboBox), (QStringList{"Sub 18", "Sub 21"}));
    EXPECT_TRUE(w.bottomSpeakerComboBox->isEnabled());
    // Offering a type B does not add any of it; the quantity starts at 0 here.
    EXPECT_EQ(w.bottomSpeakerQuantitySpinBox->value(), 0);

    // Without the connector or the pole nothing can hang below Top 10.
    own({"FLY", "T10", "S18", "S21", "LONE"});
    // Changing the ownership alone leaves the list as it was. The click rebuilds it, and both
    // subwoofers drop out although they are still owned.
    w.flownRadioButton->click();
    EXPECT_EQ(w.bottomSpeakerComboBox->count(), 0);

    choose(w.topSpeakerComboBox, "Lone");
    EXPECT_EQ(w.bottomSpeakerComboBox->count(), 0);
    EXPECT_FALSE(w.bottomSpeakerComboBox->isEnabled());
    EXPECT_FALSE(w.bottomSpeakerQuantitySpinBox->isEnabled());
    // The label is greyed out together with its widgets.
    EXPECT_FALSE(w.bottomSpeakerLabel->isEnabled());
}

TEST_F(ArraySettingsLists, TheConnectorsBetweenTheTypesNameAPoleWithItsLength)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    choose(w.topSpeakerComboBox, "Top 10");
    // isHidden() tells the state set on the group itself. isVisible() would also be false whenever
    // the page is not on screen.
    EXPECT_TRUE(w.groupBoxConnections->isHidden());
    choose(w.bottomSpeakerComboBox, "Sub 18");
    // The connectors are listed once there is at least one lower module, so the quantity has to be
    // set before the list is read.
    page->setSpeakerBQuantitySpinBox(2);
    EXPECT_TRUE(w.bottomSpeakerOpModeComboBox->isEnabled());
    EXPECT_EQ(entries(w.comboBoxConnectionsAB), (QStringList{"Connector", "Pole (1.20m)"}));
    EXPECT_FALSE(w.groupBoxConnections->isHidden());
    // The entry carries the definition itself, so the selection does not depend on the text shown.
    EXPECT_EQ(w.comboBoxConnectionsAB->itemData(0).value<const ZokDefinitionFile*>()->ident, "CON");

    // Poles are known by their product-code prefixes too.
    settings->setValue("poleProductPrefixes", QStringList{"CO"});
    // Called directly, because changing the setting does not by itself refresh the list.
    page->updateSpeakerConnectionsList();
    EXPECT_EQ(entries(w.comboBoxConnectionsAB), (QStringList{"Connector (0.05m)", "Pole (1.20m)"}));

    // Back at zero modules the list is emptied and its group hidden.
    page->setSpeakerBQuantitySpinBox(0);
    EXPECT_EQ(w.comboBoxConnectionsAB->count(), 0);
    EXPECT_TRUE(w.groupBoxConnections->isHidden());
}

TEST_F(ArraySettingsLists, TheTypeThatCarriesTheOtherIsUpper)
{
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    w.groundStackRadioButton->click();
    choose(w.topSpeakerComboBox, "QK5 Module");
    // A QK5 stack stands on the subwoofer the catalogue designates for it.
    EXPECT_EQ(w.bottomSpeakerComboBox->currentText(), "QK5 Sub");
    // Unlike the pairing of Top 10 with a subwoofer, this one starts with a quantity of 1.
    EXPECT_EQ(w.bottomSpeakerQuantitySpinBox->value(), 1);
    // Type A and upper are different things: type A is what the user chose first, upper is the
    // type that carries the other. Here the subwoofer carries the modules, so type B becomes
    // upper, while selectedProductA() still answers QK5.
    ArrayStackDescription stack = page->stackDescription();
    EXPECT_EQ(stack.upperProduct, "QK5-SUB");
    EXPECT_EQ(stack.lowerProduct, "QK5");
    EXPECT_EQ(stack.upperQuantity, 1);
    EXPECT_EQ(stack.lowerQuantity, 1);
    EXPECT_EQ(stack.upperFlybar, "");
    EXPECT_EQ(stack.upperHangStyle, "Stack");
    EXPECT_EQ(stack.lowerHangStyle, "Stack");
    EXPECT_EQ(page->selectedProductA(), "QK5");

    w.flownRadioButton->click();
    choose(w.topSpeakerComboBox, "Top 10");
    choose(w.bottomSpeakerComboBox, "Sub 18");
    page->setSpeakerBQuantitySpinBox(2);
    // The description is a copy taken at the time of the call, so it has to be fetched again after
    // new choices. Now type A carries type B, and T10 is upper.
    stack = page->stackDescription();
    EXPECT_EQ(stack.upperProduct, "T10");
    EXPECT_EQ(stack.upperOperatingMode, "Standard");
    EXPECT_EQ(stack.upperFlybar, "FLY");
    EXPECT_EQ(stack.upperHangStyle, "Standard");
    EXPECT_EQ(stack.lowerProduct, "S18");
    EXPECT_EQ(stack.lowerQuantity, 2);
    EXPECT_EQ(stack.lowerFlybar, "");
}

TEST_F(ArraySettingsLists, TheSpaceOfAGroundStackCountsModulesThatFit)
{
    // A box with height 0, and below it a product that has a weight but no box. Both have a flown
    // and a stacked mode, so they are offered in either mounting.
    add("FLAT", "Flat", definitionText::speaker("none", {"Standard"}) + definitionText::box(300, 300, 0, 5)
                            + definitionText::hangModes({{"Flown"}, {"Stack", true}}));
    add("NOBOX", "No Box", definitionText::speaker("none", {"Standard"})
                               + definitionText::element("geometric_data", "<weight>5</weight>")
                               + definitionText::hangModes({{"Flown"}, {"Stack", true}}));
    own({"T2", "FLAT", "NOBOX"});
    open();
    const ArraySettingsPage::Widgets& w = widgets();
    choose(w.topSpeakerComboBox, "Top 2");
    w.spaceXSpinBox->setValue(3);
    // 3 m to 10 m flown: 7000 mm over 250 mm modules.
    EXPECT_EQ(page->spacing(), (AbstractLineArray::Spacing{3, 4, 28}));
    w.groundStackRadioButton->click();
    // Stacked, the 3 m of trim are not taken off: 10000 mm over 250 mm modules gives 40.
    EXPECT_EQ(page->spacing()[2], 40);
    // A box without height, or none at all, divides nothing.
    choose(w.topSpeakerComboBox, "Flat");
    // The count falls back to 1 instead of dividing by a height of 0.
    EXPECT_EQ(page->spacing()[2], 1);
    choose(w.topSpeakerComboBox, "No Box");
    EXPECT_EQ(page->spacing()[2], 1);
}

// Other pages and the wizard reach the page through these slots, in this order.
TEST_F(ArraySettingsLists, TheSlotInterfaceAndTheSpeakerSignal)
{
    // The signatures are written as Qt normalizes them, and each overload has an entry of its own.
    // The whole list is compared in order, so adding, removing, renaming or moving a slot means
    // changing this list too.
    const QStringList expected{
        "setArrayName(QString)", "setSpeakerAComboBox(int)", "setSpeakerAQuantitySpinBox(int)",
        "setSpeakerAOpModeComboBox(int)", "setSpeakerBComboBox(int)", "setSpeakerBQuantitySpinBox(int)",
        "setSpeakerBOpModeComboBox(int)", "setFlyBarComboBox(int)", "setFlyBarTypebComboBox(int)",
        "setFlyBarQuantitySpinBox(int)", "setFlyBarTypebQuantitySpinBox(int)", "setHangStyleTypeaComboBox(int)",
        "setHangStyleTypebComboBox(int)", "setHangPointXSpinBox(double)", "setHangPointYSpinBox(double)",
        "setMinTrimSpinBox(double)", "setMaxHangSpinBox(double)", "setSurfaceHeightBox(double)",
        "setAimAngleValue(double)", "setSpaceXSpinBox(int)", "setSpaceYSpinBox(int)", "updateArrayName(QString)",
        "updateFlownGroundStackButtonGroup(QAbstractButton*)", "updateSpeakerAValue(int)",
        "updateSpeakerAQuantityValue(int)", "updateSpeakerAOpModeValue(int)", "updateSpeakerBValue(int)",
        "updateSpeakerBQuantityValue(int)", "updateSpeakerBOpModeValue(int)", "updateUseSpecifiedNumSpeakers(int)",
        "updateConnectionAB(int)", "updateFlyBarValue(int)", "updateFlyBarQuantityValue(int)",
        "updateHangStyleValue(int)", "updateHangPointXValue(double)", "updateHangPointYValue(double)",
        "updateMinTrimValue(double)", "updateMinTrimUpperBound(double)", "updateMaxHangValue(double)",
        "updateMaxHangLowerBound(double)", "updateAimAngleValue(double)", "updateSpaceXValue(int)",
        "updateSpaceYValue(int)", "updateDoubleValue(double)", "updateSpeakerAList(const zok::ZokDefinitionFile*)",
        "updateSpeakerAList()", "updateSpeakerAOpModeList()", "updateSpeakerBList()", "updateSpeakerBOpModeList()",
        "updateSpeakerConnectionsList()", "updateSpeakerConnectionsList(const zok::ZokDefinitionFile*)",
        "updateFlyBarList(bool)", "updateHangStyleList(bool)", "getCurrentHangMode(bool)",
        "getFirstABConnector(const zok::LineArray*)", "updateLineArray()"};
    const QMetaObject& meta = ArraySettingsPage::staticMetaObject;
    QStringList names;
    // Starting at methodOffset() leaves out the slots inherited from the base classes, and the
    // filter on the method type leaves out signals such as selectedSpeakerChanged.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Slot)
            names << QString::fromLatin1(meta.method(i).methodSignature());
    EXPECT_EQ(names, expected);

    open();
    // Connected after opening, so signals sent while the page was being set up are not counted.
    QSignalSpy changes(page.get(), &ArraySettingsPage::selectedSpeakerChanged);
    choose(widgets().topSpeakerComboBox, "Top 10");
    // The exact number is left open for type A, since choosing it also refills the list of type B.
    // A change of type B alone must signal exactly once.
    EXPECT_GE(changes.count(), 1);
    changes.clear();
    choose(widgets().bottomSpeakerComboBox, "Sub 21");
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
} // namespace zok::testing
