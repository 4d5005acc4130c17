/*
 * Runs the array settings page inside a real, visible wizard and operates it with simulated clicks
 * and key presses, so that visibility, focus and deferred updates behave as on screen. Tests get
 * the page from showInWizard(), work on its widgets, and look at the widgets or at the array the
 * page passes to the upper view. Changes are gathered and carried out when the event loop runs, so
 * settle() has to come before the rebuilt array is read. Pictures are written to disk when a
 * folder is named in the environment.
 */
#include "assistant/tests/ArraySettingsFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QWizard>

namespace zok::testing {
namespace {

// The page in a wizard of its own, shown at a size a user sees, driven by mouse and
// keyboard.
class ArraySettingsUser : public ArraySettingsFixture
{
protected:
    // Returns a page that belongs to the wizard, since setPage() takes it over; the reference is
    // good until the wizard is reset or this is called again.
    ArraySettingsPage& showInWizard(AbstractLineArray* array = nullptr)
    {
        wizard = std::make_unique<QWizard>();
        wizard->setWindowTitle("Array Assistant");
        auto* settingsPage = new ArraySettingsPage(&upper, &lower, array);
        wizard->setPage(ArraySettingsPage::SettingsPage, settingsPage);
        wizard->resize(640, 720);
        wizard->show();
        // setFocus() gives a widget the keyboard focus only within the active window, and enter()
        // and pick() build on that.
        QApplication::setActiveWindow(wizard.get());
        settle();
        return *settingsPage;
    }

    void TearDown() override
    {
        // The page was given pointers to the fixture's upper and lower, so it goes before the base
        // class tears down.
        wizard.reset();
        ArraySettingsFixture::TearDown();
    }

    // Types the value and moves on with Tab (Return would press the wizard's
    // default button).
    static void enter(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        // With the old text selected, typing replaces it; otherwise "0" typed into a box showing 4
        // would be added to the 4.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    static void pick(QComboBox* box, const QString& text)
    {
        box->setFocus();
        const int wanted = box->findText(text);
        // A failed assertion leaves just this helper, not the test that called it.
        ASSERT_GE(wanted, 0) << text.toStdString();
        // Moves one entry per key press, so the page sees each entry on the way as a selection of
        // its own, as it would with a user.
        while (box->currentIndex() < wanted)
            QTest::keyClick(box, Qt::Key_Down);
        while (box->currentIndex() > wanted)
            QTest::keyClick(box, Qt::Key_Up);
    }

    void shoot(const char* name) const
    {
        const QString folder = qEnvironmentVariable("SONOPLEXIS_SCREENSHOTS");
        // Lets pending layout and visibility changes finish, so that the picture shows the final
        // state. The grab is checked even when no folder is set.
        settle();
        const QPixmap picture = wizard->grab();
        EXPECT_FALSE(picture.isNull());
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(QLatin1String(name) + ".png"));
    }

    std::unique_ptr<QWizard> wizard;
};

TEST_F(ArraySettingsUser, GroundStackTradesTheTrimLimitsForTheSurfaceHeight)
{
    const ArraySettingsPage::Widgets& w = showInWizard().widgets();
    EXPECT_TRUE(w.minTrimSpinBox->isVisible());
    EXPECT_FALSE(w.surfaceHeightSpinBox->isVisible());

    QTest::mouseClick(w.groundStackRadioButton, Qt::LeftButton);
    EXPECT_TRUE(w.groundStackRadioButton->isChecked());
    // The list type is spelled out because labels and spin boxes have no common type the compiler
    // could deduce.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.minTrimLabel, w.minTrimSpinBox, w.maxHangLabel,
                                                           w.maxHangSpinBox})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(w.surfaceHeightLabel->isVisible());
    EXPECT_TRUE(w.surfaceHeightSpinBox->isVisible());
    EXPECT_EQ(w.hangPointXLabel->text(), "X");
    EXPECT_EQ(w.hangPointYLabel->text(), "Y");
    shoot("array-settings-ground-stack");

    QTest::mouseClick(w.flownRadioButton, Qt::LeftButton);
    EXPECT_EQ(w.hangPointXLabel->text(), "Hang Point X");
    EXPECT_EQ(w.hangPointYLabel->text(), "Hang Point Y");
    EXPECT_EQ(w.minTrimLabel->text(), "Min Trim");
    EXPECT_TRUE(w.minTrimSpinBox->isVisible());
    EXPECT_TRUE(w.maxHangSpinBox->isVisible());
    EXPECT_FALSE(w.surfaceHeightSpinBox->isVisible());
}

TEST_F(ArraySettingsUser, ManyChangesInOnePassRebuildOnce)
{
    ArraySettingsPage& settingsPage = showInWizard();
    const ArraySettingsPage::Widgets& w = settingsPage.widgets();
    choose(w.topSpeakerComboBox, "Top 10");
    settle();
    // Taken after settle(), so that the rebuild caused by choosing the product is not counted; the
    // spy is created here for the same reason.
    const int rebuilds = upper.changes;
    QSignalSpy completeChanges(&settingsPage, &QWizardPage::completeChanged);

    settingsPage.setArrayName("Left");
    settingsPage.setHangPointXSpinBox(2000.0);
    settingsPage.setHangPointYSpinBox(-1500.0);
    settingsPage.setMinTrimSpinBox(4000.0);
    settingsPage.setMaxHangSpinBox(12000.0);
    settingsPage.setAimAngleValue(0.5);
    settingsPage.setSpeakerAQuantitySpinBox(6);
    settingsPage.setSpeakerAOpModeComboBox(1);
    settingsPage.setHangStyleTypeaComboBox(1);
    w.checkBoxUseSpecifiedNumSpeakers->click();
    // Ten changes so far and no rebuild: the work waits for the event loop. A rebuild inside any
    // setter would show up here.
    EXPECT_EQ(upper.changes, rebuilds);

    settle();
    EXPECT_EQ(upper.changes, rebuilds + 1);
    EXPECT_EQ(completeChanges.count(), 1);
    const LineArray* array = settingsPage.workingArray();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(upper.array, array);
    EXPECT_EQ(array->name(), "Left");
    // The frame comes first, followed by the six modules, so itemAt(1) below is the first
    // loudspeaker.
    EXPECT_EQ(productsOf(*array), (QStringList{"FLY", "T10", "T10", "T10", "T10", "T10", "T10"}));
    EXPECT_FLOAT_EQ(array->hangMin(), 4000.0f);
    EXPECT_FLOAT_EQ(array->hangMax(), 12000.0f);
    EXPECT_FLOAT_EQ(array->hangPoint(true).x, 2000.0f);
    EXPECT_FLOAT_EQ(array->hangPoint(true).y, -1500.0f);
    // The angle is compared with a tolerance of 0.002, wider than the float comparison used for
    // the lengths.
    EXPECT_NEAR(array->aimAngle(), 0.5f, 2e-3f);
    EXPECT_EQ(array->firstItem()->hangStyle()->currentMode().name, "Inverted");
    EXPECT_EQ(array->itemAt(1)->speaker()->operatingMode(), "Long Throw");
}

TEST_F(ArraySettingsUser, TypingNoModulesOfTheOnlyTypeGivesOneAgain)
{
    const ArraySettingsPage::Widgets& w = showInWizard().widgets();
    pick(w.topSpeakerComboBox, "Top 10");
    // The 4 proves that typed numbers arrive, so the 1 that follows comes from how zero is handled
    // and not from ignored input.
    enter(w.topSpeakerQuantitySpinBox, "4");
    EXPECT_EQ(w.topSpeakerQuantitySpinBox->value(), 4);
    enter(w.topSpeakerQuantitySpinBox, "0");
    EXPECT_EQ(w.topSpeakerQuantitySpinBox->value(), 1);
}

TEST_F(ArraySettingsUser, PicturesOfThePage)
{
    ArraySettingsPage& settingsPage = showInWizard();
    const ArraySettingsPage::Widgets& w = settingsPage.widgets();
    pick(w.topSpeakerComboBox, "Top 10");
    enter(w.topSpeakerQuantitySpinBox, "8");
    pick(w.bottomSpeakerComboBox, "Sub 18");
    enter(w.bottomSpeakerQuantitySpinBox, "2");
    EXPECT_TRUE(w.groupBoxConnections->isVisible());
    // Nothing designs a line of these two: the assistant ends here.
    EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isEnabled());
    shoot("array-settings-flown-two-types");

    // The same page is reused, so this also covers going from a flown line of two types to a
    // ground stack.
    QTest::mouseClick(w.groundStackRadioButton, Qt::LeftButton);
    pick(w.topSpeakerComboBox, "Sub 18");
    pick(w.flyBarComboBox, "Skid");
    enter(w.topSpeakerQuantitySpinBox, "6");
    settle();
    // A subwoofer block of columns asks for its room.
    EXPECT_TRUE(w.spaceXSpinBox->isVisible());
    EXPECT_TRUE(w.spaceXLabelDetails->isVisible());
    EXPECT_FALSE(w.aimAngleSpinBox->isVisible());
    EXPECT_EQ(w.spaceXLabelDetails->text(), "2.80m");
    shoot("array-settings-subwoofer-block");
}

} // namespace
} // namespace zok::testing
