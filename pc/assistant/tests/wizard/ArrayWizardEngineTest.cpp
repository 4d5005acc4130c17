/*
 * Drives the wizard with the real array design engine from the settings page to an accepted
 * result, once for a ground stack of subwoofers and once for a flown array whose coverage is typed
 * by hand. The fixture adds its own products and an audience floor, which give the engine
 * something to design with and for. Designs arrive some time after a page is shown, so the tests
 * wait for a page's state before they read its results. The array handed out at the end belongs to
 * the test.
 */
#include "assistant/tests/wizard/WizardFixture.h"
#include "core/Plane3D.h"
#include "designview/ArrayOpenGLView.h"
#include "model/QuadSurface.h"
#include "model/Venue.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTest>

#include <memory>

namespace zok::testing {
namespace {

// The assistant as the main window runs it, designing with the array design engine
// itself over an audience floor from 3 m to 40 m before the origin. Besides the
// settings fixture's catalogue:
// - "S15" ("Sub 15"), a subwoofer that hangs or stacks by itself and whose stacks
//   stand beside and behind one another without a frame;
// - "GFLY" ("Rated Flybar"), a frame with three rated pick holes carrying "GT"
//   ("Generated Top"), a module the assistant designs.
class ArrayWizardEngineTest : public WizardFixture
{
protected:
    // The base fixture comes first, since the products and the floor are added to what it
    // prepares. Products are defined by ident but chosen in the tests by display name, "S15" as
    // "Sub 15".
    void SetUp() override
    {
        WizardFixture::SetUp();
        using namespace definitionText;
        // Places a second S15 half a turn round (theta is pi) at a distance of 600, the first
        // figure of the S15 box below. The 1000 and 450 in its other connections match the second
        // and third figures in the same way.
        const QString behind = element("column", element("item", "S15") + element("angle", "0")
                                                     + element("theta", number(M_PI)) + element("rho", "600")
                                                     + element("z", "0") + element("top_down", "false")
                                                     + element("ground_up", "true") + element("id", "2"));
        add("S15", "Sub 15",
            speaker("subwoofer", {"Standard"}) + box(600, 1000, 450, 50)
                + hangModes({{"Flown", false, false, {}}, {"Stack", true, false, {}}})
                + connections(splay("S15", 0, 0, 450, Both) + column("S15", 1000, Stacked) + behind));
        add("GFLY", "Rated Flybar",
            box(500, 1100, 80, 20)
                + hangModes({{"Standard", false, false,
                              hole("a", -200, 20000) + hole("b", 0, 20000) + hole("c", 200, 20000)}})
                + connections(splay("GT", 0, 0, 80, Flown)));
        add("GT", "Generated Top",
            speaker("none", {"Standard"}, true) + box(500, 1000, 300, 30)
                + connections(splay("GT", 0, 0, 300, Flown) + splay("GT", 1, 2, 300, Flown)
                              + splay("GT", 2, 5, 300, Flown)));
        own({"T10", "S18", "S15", "GFLY", "GT"});
        auto* floor = new QuadSurface();
        // Corners are in millimetres: x runs from 3000 to 40000 for the floor from 3 m to 40 m,
        // and y spans 20 m.
        floor->setCorners(Plane3D({3000, -10000, 0}, {3000, 10000, 0}, {40000, 10000, 0}, {40000, -10000, 0}));
        floor->setAudience(true);
        model.venue()->addSurface(floor);
    }

    // The null second argument passes no scripted engine, which leaves the design to the real one.
    void open(AbstractLineArray* editedArray = nullptr) { openWizard(editedArray, nullptr); }

    // Types the value into the box and commits it with Enter, as a user does.
    static void type(QDoubleSpinBox* box, const QString& value)
    {
        // Selecting everything first makes the typed keys replace the old number instead of being
        // inserted into it.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, value);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Adds up the speaker items of the group's columns; a group without columns gives 0.
    static int boxesOf(const LineArrayGroup& group)
    {
        int boxes = 0;
        for (const LineArray* column : group.columns())
            boxes += int(column->speakerItems(false).size());
        return boxes;
    }

    // Engine errors come up as message boxes; the tests read none of them.
    MessageBoxAnswer answer;
};

TEST_F(ArrayWizardEngineTest, AGroundStackOfSubwoofersWithoutAFrameIsLaidOutBoxByBox)
{
    open();
    settingsWidgets().groundStackRadioButton->click();
    choose(settingsWidgets().topSpeakerComboBox, "Sub 15");
    settingsWidgets().topSpeakerQuantitySpinBox->setValue(6);
    settle();
    press(QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::SubwooferLayoutsPage));
    DrupParametersPage* page = wizard->subwooferLayoutsPage();
    ASSERT_TRUE(waitFor([&] { return page->isComplete(); }, designTime));

    // Every layout offered holds the boxes its counts name, standing on the ground.
    ASSERT_FALSE(page->layouts().isEmpty());
    ASSERT_EQ(page->widgets().configurationComboBox->count(), page->layouts().size());
    for (const DrupLayout& layout : page->layouts()) {
        ASSERT_NE(layout.group, nullptr) << layout.label.toStdString();
        // The three counts multiply to the number of boxes: a layout 1 deep, 2 wide and 3 high
        // must hold 6.
        EXPECT_EQ(boxesOf(*layout.group), layout.depthCount * layout.widthCount * layout.heightCount)
            << layout.label.toStdString();
        EXPECT_TRUE(layout.group->isGroundStacked()) << layout.label.toStdString();
    }
    // Nothing has been picked in the combo box yet, so the preview has to show the first layout by
    // itself.
    EXPECT_EQ(wizard->upperPreview()->lineArrayGroup(), page->layouts()[0].group);

    press(QWizard::FinishButton);
    ASSERT_EQ(wizard->result(), int(QDialog::Accepted));
    // The caller owns the returned array, hence the unique_ptr. The wizard stays alive here
    // because the page's layouts are still needed for the comparison below.
    std::unique_ptr<AbstractLineArray> result(wizard->resultArray());
    auto* group = dynamic_cast<LineArrayGroup*>(result.get());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(boxesOf(*group), boxesOf(*page->layouts()[0].group));
    EXPECT_GT(group->totalWeight(), 0.0f);
}

TEST_F(ArrayWizardEngineTest, ACoverageSetByHandIsTheDesignedArraysAndComesBackWhenItIsEdited)
{
    open();
    choose(settingsWidgets().topSpeakerComboBox, "Generated Top");
    settingsWidgets().topSpeakerQuantitySpinBox->setValue(6);
    settle();
    press(QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::CoverageGoalsPage));
    CoverageGoalsPage* page = wizard->coverageGoalsPage();
    ASSERT_TRUE(waitFor([&] { return page->designedArray() && page->isComplete(); }, designTime));
    // The starting point matters: the coverage follows the floors until it is set by hand, so the
    // false expected after finishing comes from the edit.
    ASSERT_TRUE(page->designedArray()->coverageFollowsFloors());

    const CoverageGoalsPage::Widgets& w = page->widgets();
    // A check box reacts to clicks on its indicator and text, which may not reach the middle of a
    // wide widget, so the click lands 5 pixels from the left edge at half height.
    QTest::mouseClick(w.modifyCoverageCheckBox, Qt::LeftButton, {}, QPoint(5, w.modifyCoverageCheckBox->height() / 2));
    type(w.coverageStartSpinBox, QStringLiteral("10"));
    type(w.coverageEndSpinBox, QStringLiteral("20"));
    // A finished design from before the edit may still be there, so completeness alone proves
    // nothing. Both the request and the designed array must carry the typed end, 20 m as 20000 mm,
    // before Finish is pressed.
    ASSERT_TRUE(waitFor([&] {
        const ArrayDesignRequest* request = page->designRequest();
        return page->isComplete() && request && request->modifyCoverage && request->coverageEnd == 20000.0f
               && page->designedArray() && page->designedArray()->coverageEnd() == 20000.0f;
    }, designTime));
    press(QWizard::FinishButton);
    ASSERT_EQ(wizard->result(), int(QDialog::Accepted));
    auto* designed = dynamic_cast<LineArray*>(wizard->resultArray());
    ASSERT_NE(designed, nullptr);
    // The wizard goes before the array joins the model, so the values read afterwards cannot
    // depend on the wizard's own objects.
    wizard.reset();
    model.addArray(designed);
    EXPECT_FALSE(designed->coverageFollowsFloors());
    // The typed 10 m and 20 m lie well inside the floor's 3 m to 40 m, so these figures cannot be
    // mistaken for the floor's own limits.
    EXPECT_FLOAT_EQ(designed->coverageStart(), 10000.0f);
    EXPECT_FLOAT_EQ(designed->coverageEnd(), 20000.0f);

    // Editing the finished array must restore the check box and both values from the array itself,
    // since this is a new wizard. The boxes show metres, so 10000 mm comes back as 10.
    open(designed);
    press(QWizard::NextButton);
    ASSERT_EQ(wizard->currentId(), int(ArraySettingsPage::CoverageGoalsPage));
    const CoverageGoalsPage::Widgets& again = wizard->coverageGoalsPage()->widgets();
    EXPECT_TRUE(again.modifyCoverageCheckBox->isChecked());
    EXPECT_TRUE(again.coverageStartSpinBox->isEnabled());
    EXPECT_DOUBLE_EQ(again.coverageStartSpinBox->value(), 10.0);
    EXPECT_DOUBLE_EQ(again.coverageEndSpinBox->value(), 20.0);
}

} // namespace
} // namespace zok::testing
