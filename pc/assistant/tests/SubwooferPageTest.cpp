/*
 * Tests the subwoofer page from its sliders to the layouts it offers. A change on the page first
 * starts a short timer, and only when that runs out does one design go to the scripted engine. The
 * layouts that come back fill the configuration box, and the group of the chosen one is shown in
 * the preview. The array-settings page stands outside the wizard and supplies trim and hang
 * limits. Most checks go through waitForResults, which takes the total number of designs run since
 * the page was opened.
 */
#include "assistant/DrupParametersPage.h"

#include "assistant/tests/ArraySettingsFixture.h"
#include "assistant/tests/DesignJobScript.h"
#include "core/Units.h"
#include "model/Model.h"
#include "testing/ShotFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSlider>
#include <QTest>
#include <QWizard>

#include <cmath>
#include <memory>

namespace zok::testing {
namespace {

// The subwoofer page alone in a wizard, beside an array-settings page that gives
// the rest of the request; the scripted engine offers layouts "L1", "L2", ... of
// "2 x n+2" counts, each a group of two columns of four "S18" covering 10 m to 40 m.
class SubwooferPageTest : public ArraySettingsFixture
{
protected:
    void TearDown() override
    {
        // The wizard goes first because its subwoofer page holds a pointer to the settings page.
        // The other order would leave that pointer dangling while the page is destroyed.
        wizard.reset();
        settingsPage.reset();
        ArraySettingsFixture::TearDown();
    }

    DrupParametersPage& openSubwoofers(int layouts, LineArrayGroup* edited = nullptr, bool waitForResult = true)
    {
        // The script is set up before the wizard is shown, since showing it enters the page and so
        // leads to the first design.
        script.layoutCandidates = layouts;
        script.groupColumns = 2;
        script.product = QStringLiteral("S18");
        settingsPage = std::make_unique<ArraySettingsPage>(&upper, &lower, nullptr);
        settle();
        wizard = std::make_unique<QWizard>();
        // The wizard takes ownership of the page in setPage, so the raw pointer is valid only
        // until the wizard is reset.
        subPage = new DrupParametersPage(&model, settingsPage.get(), edited, &upper);
        subPage->setDesignEngine(&script);
        wizard->setPage(ArraySettingsPage::SubwooferLayoutsPage, subPage);
        wizard->resize(560, 760);
        wizard->show();
        if (waitForResult)
            EXPECT_TRUE(waitForResults(1));
        return *subPage;
    }

    // Until that many designs ran and the last one's layouts reached the page.
    bool waitForResults(size_t designs)
    {
        // The count must match exactly. One design too many makes the wait fail, so each call also
        // proves that a group of changes was not split into several designs.
        return waitFor([&] {
            return script.recordedJobs().size() == designs && !subPage->updatePending() && subPage->isComplete();
        });
    }

    Model model;
    DesignJobScript script;
    std::unique_ptr<ArraySettingsPage> settingsPage;
    std::unique_ptr<QWizard> wizard;
    DrupParametersPage* subPage = nullptr;
};

TEST_F(SubwooferPageTest, ChangesSettleForAMomentBeforeOneDesignStarts)
{
    DrupParametersPage& page = openSubwoofers(1, nullptr, false);
    // Entering the page only starts the timer.
    EXPECT_TRUE(page.updatePending());
    EXPECT_TRUE(script.recordedJobs().empty());
    ASSERT_TRUE(waitForResults(1));

    page.setSPLRequirementSlider(2);
    page.setRejection(3);
    page.widgets().coverageGoalSlider->setValue(9);
    // Read without running the event loop, so the three changes can only have restarted the timer.
    EXPECT_TRUE(script.recordedJobs().size() == 1);
    ASSERT_TRUE(waitForResults(2));
    // Leaves time for a surplus design to appear before the count is checked again.
    settle();
    EXPECT_EQ(script.recordedJobs().size(), size_t(2));
    const ArrayDesignRequest request = script.lastRequest();
    EXPECT_EQ(request.splRequirement, 2);
    // The rejection slider has four steps above zero, so position 3 gives 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ(request.rejection, 0.75f);
    EXPECT_EQ(request.coverageGoal, 9);
}

TEST_F(SubwooferPageTest, WithoutModifyTheCoverageIsTheVenuesAndAQuarterTurnEitherSide)
{
    DrupParametersPage& page = openSubwoofers(1);
    const auto& w = page.widgets();
    float start = 0.0f, end = 0.0f;
    // The expected range is computed by the page's own function for an array at the origin, so the
    // test does not depend on the venue's measurements.
    ASSERT_TRUE(page.computeDefaultCoverage(Point3D(), start, end));
    for (QWidget* box : std::initializer_list<QWidget*>{w.coverageStartSpinBox, w.coverageEndSpinBox,
                                                       w.horizontalCoverageNegSpinBox, w.horizontalCoveragePosSpinBox})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_NEAR(w.horizontalCoveragePosSpinBox->value(), 90.0, 1e-3);
    EXPECT_NEAR(w.horizontalCoverageNegSpinBox->value(), -90.0, 1e-3);
    EXPECT_NEAR(w.coverageStartSpinBox->value(), toDisplayLength(start), 1e-2);
    EXPECT_NEAR(w.coverageEndSpinBox->value(), toDisplayLength(end), 1e-2);

    QTest::mouseClick(w.modifyCoverageCheckBox, Qt::LeftButton, {}, QPoint(5, w.modifyCoverageCheckBox->height() / 2));
    EXPECT_TRUE(w.coverageEndSpinBox->isEnabled());
    w.horizontalCoveragePosSpinBox->setValue(30.0);
    w.coverageEndSpinBox->setValue(55.0);
    // The click and both edits fall within one settling period, so they make a single second
    // design.
    ASSERT_TRUE(waitForResults(2));
    EXPECT_TRUE(script.lastRequest().modifyCoverage);
    // The box shows degrees and the request holds radians: 30 degrees are pi / 6. Lengths change
    // from metres to millimetres in the same way.
    EXPECT_NEAR(script.lastRequest().horizontalCoveragePositive, M_PI / 6.0, 1e-4);
    EXPECT_NEAR(script.lastRequest().coverageEnd, 55000.0f, 0.5f);

    QTest::mouseClick(w.modifyCoverageCheckBox, Qt::LeftButton, {}, QPoint(5, w.modifyCoverageCheckBox->height() / 2));
    // The defaults are back as soon as the box is cleared, before any further design has run, and
    // replace the 30 degrees and 55 m typed in above.
    EXPECT_NEAR(w.horizontalCoveragePosSpinBox->value(), 90.0, 1e-3);
    EXPECT_NEAR(w.coverageEndSpinBox->value(), toDisplayLength(end), 1e-2);
    EXPECT_FALSE(w.horizontalCoveragePosLabel->isEnabled());
}

TEST_F(SubwooferPageTest, LayoutsFillTheConfigurationBoxAndTheChosenOneIsPreviewed)
{
    DrupParametersPage& page = openSubwoofers(4);
    saveShot(wizard.get(), QStringLiteral("subwoofer-page"));
    QComboBox* box = page.widgets().configurationComboBox;
    ASSERT_EQ(box->count(), 4);
    // The text is the layout's counts followed by its name. With counts of "n x 2 x n+2", the
    // first layout reads 1 x 2 x 3 and the fourth 4 x 2 x 6.
    EXPECT_EQ(box->itemText(0), QStringLiteral("1 x 2 x 3 (L1)"));
    EXPECT_EQ(box->itemText(3), QStringLiteral("4 x 2 x 6 (L4)"));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(upper.group, page.layouts()[0].group);

    box->setFocus();
    // Chosen by key, as a user would. The preview, the page's selection and the layout list must
    // then all point to the same group object.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(upper.group, page.layouts()[1].group);
    EXPECT_EQ(page.selectedLayoutGroup(), page.layouts()[1].group);
    EXPECT_TRUE(page.validatePage());
}

TEST_F(SubwooferPageTest, NoLayoutsOrALayoutWithoutAGroupFinishWithoutAResult)
{
    DrupParametersPage& page = openSubwoofers(0);
    EXPECT_EQ(page.widgets().configurationComboBox->count(), 0);
    // An empty result still completes the page, so the user can finish without a group. The wait
    // in openSubwoofers relies on this as well.
    EXPECT_TRUE(page.isComplete());
    EXPECT_TRUE(page.validatePage());
    EXPECT_EQ(page.selectedLayoutGroup(), nullptr);

    script.layoutCandidates = 2;
    // The first layout is the one selected when results arrive, so leaving out its group leaves
    // the preview empty, although both layouts are listed.
    script.grouplessLayout = QStringLiteral("L1");
    page.triggerUpdate();
    ASSERT_TRUE(waitForResults(2));
    EXPECT_EQ(page.widgets().configurationComboBox->count(), 2);
    EXPECT_EQ(upper.group, nullptr);
    EXPECT_EQ(page.selectedLayoutGroup(), nullptr);
    EXPECT_TRUE(page.validatePage());
}

TEST_F(SubwooferPageTest, TheGoalsRoundTripThroughTheLayoutGroups)
{
    DrupParametersPage& page = openSubwoofers(3);
    page.setRejection(4);
    page.setSPLRequirementSlider(7);
    page.widgets().coverageGoalSlider->setValue(10);
    ASSERT_TRUE(waitForResults(2));
    // Minimum trim 3 m, maximum hang 10 m; the scale keeps 12 steps.
    EXPECT_FLOAT_EQ(script.lastRequest().targetTrim, 3000.0f + 2.0f / 12.0f * 7000.0f);
    for (const DrupLayout& layout : page.layouts()) {
        // The groups store fractions on other scales: rejection 4 / 4 = 1.0, SPL 7 / 10 = 0.7 and
        // consistency 10 / 10 = 1.0, although the trim above divides the same goal by 12.
        EXPECT_FLOAT_EQ(layout.group->settings().coverageRejectionGoal, 1.0f);
        EXPECT_FLOAT_EQ(layout.group->settings().coverageSplRequirement, 0.7f);
        EXPECT_FLOAT_EQ(layout.group->settings().coverageConsistencyGoal, 1.0f);
    }
    page.setRejection(0);
    ASSERT_TRUE(waitForResults(3));
    for (const DrupLayout& layout : page.layouts())
        EXPECT_FLOAT_EQ(layout.group->settings().coverageRejectionGoal, 0.0f);

    struct Case
    {
        float spl, consistency, rejection;
        int splPosition, goalPosition, rejectionPosition;
    };
    // Stored fractions go back to the nearest slider step: 0.34 * 10 gives 3, 0.36 * 10 gives 4
    // and 0.6 * 4 = 2.4 gives 2. Values outside 0 to 1 stop at the ends, and a NaN puts the SPL
    // slider at 5.
    for (const Case& c : {Case{0.34f, 0.36f, 0.6f, 3, 4, 2}, Case{1.7f, -0.5f, 0.9f, 10, 0, 4},
                          Case{NAN, 0.5f, -2.0f, 5, 5, 0}}) {
        LineArrayGroup edited(nullptr);
        edited.settings().coverageSplRequirement = c.spl;
        edited.settings().coverageConsistencyGoal = c.consistency;
        edited.settings().coverageRejectionGoal = c.rejection;
        // Declared after the edited group it points to, so it is destroyed first. It has neither a
        // preview nor a design engine.
        DrupParametersPage restored(&model, settingsPage.get(), &edited, nullptr);
        EXPECT_EQ(restored.widgets().splRequirementSlider->value(), c.splPosition) << c.spl;
        EXPECT_EQ(restored.widgets().coverageGoalSlider->value(), c.goalPosition) << c.consistency;
        EXPECT_EQ(restored.widgets().rejectionSlider->value(), c.rejectionPosition) << c.rejection;
        // Restoring the sliders must not count as a user's change, or building the page would
        // already schedule a design.
        EXPECT_FALSE(restored.updatePending());
    }
}

TEST_F(SubwooferPageTest, FinishRefusesALayoutTallerThanTheTrimRoom)
{
    DrupParametersPage& page = openSubwoofers(1);
    settingsPage->widgets().minTrimSpinBox->setValue(3.0);
    // Leaves only 100 mm between the limits, less than the height of the flown columns.
    settingsPage->widgets().maxHangSpinBox->setValue(3.1);
    ASSERT_TRUE(page.selectedLayoutGroup()->isFlown());
    QString title, text;
    answerMessageBox(title, text);
    EXPECT_FALSE(page.validatePage());
    EXPECT_EQ(title, QStringLiteral("Array Height Exceeds Limits"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("The array that will not fit within"))) << text.toStdString();
}

TEST_F(SubwooferPageTest, ReplacedStaleAndLeftOverLayoutsAreDeleted)
{
    DrupParametersPage& page = openSubwoofers(2);
    script.hold = true;
    // Clears the mark left by the first design, so that the wait below is for the held job itself.
    script.running = false;
    page.updateAll();
    // The held job must really have begun. Otherwise the next update could replace it before it
    // ran, and neither the job count nor the deletions would add up.
    ASSERT_TRUE(script.waitUntilRunning());
    // The held job is stopped and its layouts arrive for no one.
    page.updateAll();
    script.hold = false;
    ASSERT_TRUE(waitForResults(3));
    settle();
    // Two layouts of the first design were replaced and two of the stopped one were dropped, while
    // the third design's two are still in use.
    EXPECT_EQ(script.deletions.load(), 4);
    EXPECT_EQ(upper.group, page.layouts()[0].group);

    wizard.reset();
    // Closing the wizard deletes the two layouts still shown, which makes six, and the preview
    // must no longer point to one of them.
    EXPECT_EQ(script.deletions.load(), 6);
    EXPECT_EQ(upper.group, nullptr);
}

} // namespace
} // namespace zok::testing
