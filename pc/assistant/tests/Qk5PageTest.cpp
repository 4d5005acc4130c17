/*
 * Drives the QK5 page inside a real wizard by keys and clicks, and checks when designs start,
 * which result is shown and when Finish opens. A change on the page starts a job in the scripted
 * engine, whose result or error comes back through the event loop to the page, the preview and the
 * Finish button. The script's switches (hold, errors, nullResult) have to be set before the key
 * press that starts the job they are meant for. Jobs are numbered from 1 in the order they run,
 * and a design carries its job's number in its name, which is how the tests tell a fresh result
 * from a stale one.
 */
#include "assistant/tests/Qk5PageFixture.h"

#include "core/Units.h"
#include "model/Venue.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace zok::testing {
namespace {

class Qk5PageTest : public Qk5PageFixture
{
protected:
    // The height of the fixture's QK5 module (mm).
    static constexpr double moduleOfQk5 = 200.0;
};

TEST_F(Qk5PageTest, ShowsTheCoverageGoalsOfAColumnAndDesignsOnEntering)
{
    // Opening already waits for the first design, so everything below sees the page after its
    // result has been taken in.
    QkParametersPage& page = openQk5();
    const auto& w = page.widgets();
    EXPECT_TRUE(w.allowTiltCheckBox->isVisible());
    EXPECT_TRUE(w.modifyCoverageCheckBox->isVisible());
    EXPECT_FALSE(w.modifyCoverageCheckBox->isChecked());
    EXPECT_EQ(w.modifyCoverageCheckBox->text(), QStringLiteral("Modify Coverage"));
    EXPECT_TRUE(w.startSpinBox1->isVisible());
    EXPECT_FALSE(w.startSpinBox1->isEnabled());
    EXPECT_FALSE(w.endBoundLabel->isEnabled());
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             w.splitBeamsCheckBox, w.matchSPLRadioButton, w.horizontalCoverageSpinBox, w.alFrontRefSpinBox,
             w.airlossModeUnchangedRadioButton, w.overshootWidget, w.airAbsorptionCompensationGroupBox,
             w.columnQuantityLabel})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_TRUE(w.airlossMode2RadioButton->isChecked());
    EXPECT_EQ(w.startSpinBox1->suffix(), QStringLiteral("m"));

    // The first design: six QK5 modules asked for, its column shown and Finish open.
    EXPECT_EQ(script.lastRequest().productA, QStringLiteral("QK5"));
    EXPECT_EQ(script.lastRequest().quantityA, 6);
    EXPECT_EQ(script.recordedJobs().front(), DesignJobScript::Qk5Column);
    EXPECT_EQ(view.array, page.designedArray());
    // The count follows the design, not the request: six modules were asked for and the scripted
    // column has four.
    EXPECT_EQ(page.columnQuantity(), 4);
    EXPECT_DOUBLE_EQ(w.startSpinBox1->value(), 10.0);
    EXPECT_DOUBLE_EQ(w.endSpinBox1->value(), 40.0);
    EXPECT_TRUE(finishButton()->isEnabled());
    saveShot(wizard.get(), QStringLiteral("qk5-parameters-page"));
}

TEST_F(Qk5PageTest, TheProgressBarShowsExceptAtOneHundred)
{
    QkParametersPage& page = openQk5();
    QProgressBar* bar = page.widgets().progressBar;
    // The value 100 comes first and again in the middle, so that both hiding the bar and bringing
    // it back are covered. The value is stored even while the bar is hidden.
    for (int value : {100, 0, 99, 100, 50}) {
        page.setProgress(value);
        EXPECT_EQ(bar->isVisible(), value != 100) << value;
        EXPECT_EQ(bar->value(), value);
    }
}

TEST_F(Qk5PageTest, ASecondErrorWhileTheBoxIsOpenOnlyChangesItsText)
{
    QkParametersPage& page = openQk5();
    const QString first = QStringLiteral("<b>First</b> problem");
    const QString second = QStringLiteral("Second <i>problem</i>");
    // Both messages carry markup, so that the format check below shows whether they would be
    // rendered or shown literally.
    script.errors = QStringList{first, second};
    script.nullResult = true;

    QString shownText;
    int openBoxes = 0;
    Qt::TextFormat format = Qt::AutoText;
    QTimer watcher;
    // The checks run from a timer because a modal box can hold the event loop, and code after the
    // key press might then not run until the box is closed.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box that still shows the first message is left open. Closing it here would let the
        // second error open a box of its own, and the test would no longer cover a change of text.
        if (!box || box->text() != second)
            return;
        // Stopped before the box is clicked, since the wait below takes a stopped watcher together
        // with no open modal window as the end of the sequence.
        watcher.stop();
        shownText = box->text();
        format = box->textFormat();
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Error"));
        EXPECT_EQ(box->icon(), QMessageBox::Warning);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(top) && top->isVisible())
                ++openBoxes;
        saveShot(box, QStringLiteral("qk5-engine-error"));
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start(5);
    QTest::keyClick(page.widgets().coverageGoalSlider, Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return !watcher.isActive() && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(shownText, second);
    EXPECT_EQ(openBoxes, 1);
    EXPECT_EQ(format, Qt::PlainText);
    // The job ended without a design: there is none to finish with.
    ASSERT_TRUE(waitFor([&] { return page.designedArray() == nullptr; }));
    EXPECT_FALSE(page.isComplete());
    EXPECT_FALSE(finishButton()->isEnabled());
    // The preview must let go of the former design along with the page, or it would go on drawing
    // an array that is no longer offered.
    EXPECT_EQ(view.array, nullptr);
}

TEST_F(Qk5PageTest, FinishWaitsFromARestartUntilADesignArrives)
{
    QkParametersPage& page = openQk5();
    ASSERT_TRUE(finishButton()->isEnabled());
    // Held before the key press, so the new job cannot finish between the restart and the checks
    // that Finish is closed.
    script.hold = true;
    QTest::keyClick(page.widgets().splRequirementSlider, Qt::Key_Left);
    EXPECT_FALSE(page.isComplete());
    EXPECT_FALSE(finishButton()->isEnabled());
    // Gives the event loop time to deliver anything that could open Finish too early.
    runEventLoopFor(30);
    EXPECT_FALSE(finishButton()->isEnabled());
    // The former design is still shown while the new one is worked out.
    EXPECT_NE(page.designedArray(), nullptr);
    script.hold = false;
    ASSERT_TRUE(waitForDesign(2));
    EXPECT_TRUE(finishButton()->isEnabled());
    EXPECT_EQ(script.lastRequest().splRequirement, 2);

    // A job that ends without a design must leave Finish closed, although an earlier design had
    // opened it.
    script.nullResult = true;
    QTest::keyClick(page.widgets().splRequirementSlider, Qt::Key_Left);
    ASSERT_TRUE(waitFor([&] { return page.designedArray() == nullptr; }));
    runEventLoopFor(10);
    EXPECT_FALSE(page.isComplete());
    EXPECT_FALSE(finishButton()->isEnabled());
}

TEST_F(Qk5PageTest, SwitchingModifyCoverageEnablesTheRangeAndRestarts)
{
    QkParametersPage& page = openQk5();
    const auto& w = page.widgets();
    // Counting from here keeps the test independent of how many jobs the opening took.
    const size_t before = jobCount();
    QTest::mouseClick(w.modifyCoverageCheckBox, Qt::LeftButton, {}, QPoint(5, w.modifyCoverageCheckBox->height() / 2));
    ASSERT_TRUE(w.modifyCoverageCheckBox->isChecked());
    ASSERT_TRUE(waitForJobs(before + 1));
    for (QWidget* widget : std::initializer_list<QWidget*>{w.startSpinBox1, w.endSpinBox1, w.startBoundLabel,
                                                           w.endBoundLabel})
        EXPECT_TRUE(widget->isEnabled());
    EXPECT_TRUE(script.lastRequest().modifyCoverage);

    QTest::mouseClick(w.modifyCoverageCheckBox, Qt::LeftButton, {}, QPoint(5, w.modifyCoverageCheckBox->height() / 2));
    ASSERT_FALSE(w.modifyCoverageCheckBox->isChecked());
    ASSERT_TRUE(waitForJobs(before + 2));
    for (QWidget* widget : std::initializer_list<QWidget*>{w.startSpinBox1, w.endSpinBox1, w.startBoundLabel,
                                                           w.endBoundLabel})
        EXPECT_FALSE(widget->isEnabled());
    EXPECT_FALSE(script.lastRequest().modifyCoverage);
    // Job numbers equal the count of jobs run, so this waits for the second restart's design. No
    // job is then under way when the count is compared at the end.
    ASSERT_TRUE(waitForDesign(int(before) + 2));

    // Called from code, the switch only changes what is enabled.
    page.enableModifyCoverage(true);
    EXPECT_TRUE(w.startSpinBox1->isEnabled());
    EXPECT_TRUE(w.endBoundLabel->isEnabled());
    // A restart caused by the call would show up as one more job within this time.
    runEventLoopFor(20);
    EXPECT_EQ(jobCount(), before + 2);
}

TEST_F(Qk5PageTest, SettingTheColumnQuantityRestartsAlsoWithTheSameValue)
{
    QkParametersPage& page = openQk5();
    const size_t before = jobCount();
    page.setColumnQuantity(7);
    // The repeated value must count as a request of its own, so two further jobs are expected and
    // not one.
    page.setColumnQuantity(7);
    ASSERT_TRUE(waitForJobs(before + 2));
    EXPECT_EQ(script.lastRequest().columnQuantities[0], 7);
    EXPECT_EQ(page.designSettings()->columnQuantities[0], 7);
}

TEST_F(Qk5PageTest, MovingASliderWhileADesignRunsShowsOnlyTheNewJobsResult)
{
    QkParametersPage& page = openQk5();
    // Forgets the first design's name, so that the list holds only what reaches the preview from
    // here on.
    view.shownNames.clear();
    const int deletedBefore = script.deletions.load();
    // The second job is stopped by the third; the result it handed over before the
    // stop is still on its way and must not reach the page.
    QTest::keyClick(page.widgets().coverageGoalSlider, Qt::Key_Right);
    // Pressed without returning to the event loop wait in between, so the second job's result
    // cannot have been taken in yet.
    QTest::keyClick(page.widgets().coverageGoalSlider, Qt::Key_Right);
    ASSERT_TRUE(waitForDesign(3));
    runEventLoopFor(20);
    // An exact comparison: a "Job 2" shown even for a moment, or "Job 3" given twice, would fail
    // it. Clearing the preview leaves no entry, because only arrays that are not null are
    // recorded.
    EXPECT_EQ(view.shownNames, std::vector<std::string>{"Job 3"});
    EXPECT_EQ(page.designedArray()->name(), "Job 3");
    // The first design went when the third replaced it, the second was dropped.
    EXPECT_EQ(script.deletions.load(), deletedBefore + 2);
    EXPECT_EQ(script.lastRequest().coverageGoal, 8);
}

TEST_F(Qk5PageTest, AResultStillOnItsWayWhenTheAssistantClosesIsDeleted)
{
    QkParametersPage& page = openQk5();
    const int deletedBefore = script.deletions.load();
    QTest::keyClick(page.widgets().coverageGoalSlider, Qt::Key_Right);
    // The wizard owns the page, so this destroys both. The page reference is dead from here on,
    // and only the script, which outlives them, is asked.
    wizard.reset();
    // The shown design and the one that had not arrived yet.
    EXPECT_EQ(script.deletions.load(), deletedBefore + 2);
    EXPECT_EQ(jobCount(), 2u);
}

TEST_F(Qk5PageTest, AFlownDesignTallerThanTheTrimLimitsIsRefusedAtFinish)
{
    QkParametersPage& page = openQk5();
    const LineArray* designed = page.designedArray();
    ASSERT_TRUE(designed->isFlown());
    const double height = designed->viewBounds(ViewProjection{1, 0.0f, 0.0f, 0.0f}, true).height();
    ASSERT_EQ(height, 4 * moduleOfQk5);
    const auto& settings = settingsPage->widgets();
    // A spin box rounds to its decimals, so they are raised to keep the limits as exact as the
    // comparison at the boundary needs.
    settings.minTrimSpinBox->setDecimals(6);
    settings.maxHangSpinBox->setDecimals(6);
    settings.minTrimSpinBox->setValue(3.0);
    // The room is 10 mm short: four modules of 200 mm make 800 mm, and the limits of 3.00 m and
    // 3.79 m leave 790 mm.
    settings.maxHangSpinBox->setValue(3.0 + height / 1000.0 - 0.01);

    QString title, text;
    // The answer has to be arranged before the click, as the box opens during the click and waits
    // for it.
    answerMessageBox(title, text);
    finishButton()->click();
    EXPECT_EQ(title, QStringLiteral("Array Height Exceeds Limits"));
    EXPECT_EQ(text, QStringLiteral("The array will not fit within the Minimum Trim and Maximum Hang limits. Please "
                                   "correct this by adjusting those settings or reducing the size of the array."));
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->currentId(), int(ArraySettingsPage::Qk5Page));

    // Exactly the room between the limits is enough.
    settings.maxHangSpinBox->setValue(3.0 + height / 1000.0);
    // Makes sure the limits still differ by exactly 800 mm after the conversion to float.
    // Otherwise a rounding error could decide whether the array fits.
    ASSERT_EQ(fromDisplayLength(float(settings.maxHangSpinBox->value()))
                  - fromDisplayLength(float(settings.minTrimSpinBox->value())),
              float(height));
    finishButton()->click();
    EXPECT_EQ(wizard->result(), int(QDialog::Accepted));
}

} // namespace
} // namespace zok::testing
