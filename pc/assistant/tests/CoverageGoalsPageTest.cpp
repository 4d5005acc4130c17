/*
 * Runs the coverage goals page in a real wizard whose designs come from the scripted engine
 * instead of the real algorithm. A test sets the script's fields and the settings page first, then
 * enters the page. It next works the controls or calls the page directly, and compares the request
 * the engine recorded, or the array the page kept, with what was entered. Designs run on another
 * thread and are told apart by the name "Job N", so a test waits for a given job before reading
 * its result. The hold flag keeps a job running, which lets a test look at the page between the
 * start of a design and its arrival.
 */
#include "assistant/tests/CoverageGoalsFixture.h"

#include "model/Equalizer.h"
#include "model/LineArrayItem.h"
#include "model/NetworkDanteDevice.h"
#include "model/Speaker.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace zok::testing {
namespace {

// Adds an entry for tests that need height limits, which have to be on the settings page before
// the coverage page is entered and its first design starts.
class CoverageGoalsPageTest : public CoverageGoalsFixture
{
protected:
    // Onto the page with "Top 10" chosen between the trim limits (display lengths).
    void openWithTrimRoom(double minTrim, double maxHang)
    {
        build();
        const auto& settings = settingsPage->widgets();
        choose(settings.topSpeakerComboBox, "Top 10");
        settings.maxHangSpinBox->setValue(maxHang);
        settings.minTrimSpinBox->setValue(minTrim);
        settle();
        enter();
    }
};

// Clicks five pixels from the left edge at half height, where the check indicator sits. A check
// box reacts only over its indicator and text, so a click in the centre, the default, could miss
// when the layout stretches the box beyond its label.
void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
}

TEST_F(CoverageGoalsPageTest, ShowsItsControlsAndDesignsTheChosenArrayOnEntering)
{
    CoverageGoalsPage& page = openCoverage();
    const auto& w = page.widgets();
    EXPECT_EQ(page.title(), QStringLiteral("Coverage Goals"));
    EXPECT_EQ(w.nonIncrementalSplaysCheckBox->text(), QStringLiteral("Allow Non-Incremental Splays"));
    EXPECT_TRUE(w.nonIncrementalSplaysCheckBox->isChecked());
    EXPECT_EQ(w.frontSplaysCheckBox->text(), QStringLiteral("Allow Front Splays"));
    EXPECT_EQ(w.hingeExtensionCheckBox->text(), QStringLiteral("Allow Hinge Extension"));
    EXPECT_FALSE(w.frontSplaysCheckBox->isVisible());
    EXPECT_FALSE(w.hingeExtensionCheckBox->isVisible());
    EXPECT_EQ(w.modifyCoverageCheckBox->text(), QStringLiteral("Modify"));
    EXPECT_FALSE(w.modifyCoverageCheckBox->isChecked());
    EXPECT_EQ(w.coverageStartLabel->text(), QStringLiteral("Coverage Start"));
    EXPECT_EQ(w.coverageEndLabel->text(), QStringLiteral("Coverage End"));
    // The labels are checked with their boxes, since both follow the Modify check box.
    for (QWidget* disabled : std::initializer_list<QWidget*>{w.coverageStartLabel, w.coverageStartSpinBox,
                                                             w.coverageEndLabel, w.coverageEndSpinBox})
        EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
    EXPECT_EQ(w.coverageStartSpinBox->maximum(), 10000000.0);
    EXPECT_EQ(w.coverageEndSpinBox->maximum(), 1000000.0);
    for (QDoubleSpinBox* box : {w.coverageStartSpinBox, w.coverageEndSpinBox}) {
        EXPECT_EQ(box->minimum(), 0.0);
        EXPECT_EQ(box->suffix(), QStringLiteral("m"));
        // Without keyboard tracking a box reports a typed number once editing ends, so the digits
        // on the way to it do not count as changes.
        EXPECT_FALSE(box->keyboardTracking());
    }
    EXPECT_EQ(w.upperOvershootCheckBox->text(), QStringLiteral("Allow Upper Overshoot"));
    EXPECT_FALSE(w.upperOvershootCheckBox->isChecked());
    EXPECT_EQ(w.coverageGoalSlider->maximum(), 12);
    EXPECT_EQ(w.coverageGoalSlider->value(), 6);
    EXPECT_EQ(w.splRequirementSlider->maximum(), 6);
    EXPECT_EQ(w.splRequirementSlider->pageStep(), 2);
    EXPECT_EQ(w.splRequirementSlider->value(), 3);
    QStringList labels;
    for (const QLabel* label : page.findChildren<QLabel*>())
        labels << label->text();
    for (const char* text : {"Consistent", "Max", "Fly High", "Fly Low", "Spoken Word", "Rock", "Maximum"})
        EXPECT_TRUE(labels.contains(QLatin1String(text))) << text;

    // The first design: the settings page's choices, with the page's own.
    const ArrayDesignRequest request = script.lastRequest();
    // Comparing the whole list also proves that entering the page started a single job.
    EXPECT_EQ(script.recordedJobs(), std::vector<DesignJobScript::Job>{DesignJobScript::GeneralArray});
    EXPECT_EQ(request.productA, QStringLiteral("T10"));
    EXPECT_EQ(request.quantityA, 4);
    EXPECT_EQ(request.speakerTypeA, QStringLiteral("T10"));
    EXPECT_EQ(request.speakerOpModeTypeA, QStringLiteral("Standard"));
    EXPECT_EQ(request.topSpeakerCount, 4);
    EXPECT_EQ(request.flybarA, QStringLiteral("FLY"));
    EXPECT_TRUE(request.allowNonIncrementalSplay);
    // The front splay box is hidden for this product, yet the request allows front splays: a
    // hidden box does not restrict the design.
    EXPECT_TRUE(request.allowFrontSplay);
    EXPECT_EQ(request.coverageGoal, 6);
    EXPECT_EQ(request.splRequirement, 3);
    EXPECT_EQ(view.array, page.designedArray());
    EXPECT_TRUE(finishButton()->isEnabled());
    saveShot(wizard.get(), QStringLiteral("coverage-goals-page"));
}

TEST_F(CoverageGoalsPageTest, LengthsReachTheRequestInMillimetresFromMetres)
{
    build();
    const auto& settings = settingsPage->widgets();
    choose(settings.topSpeakerComboBox, "Top 10");
    settings.hangPointXSpinBox->setValue(1.5);
    settings.hangPointYSpinBox->setValue(2.0);
    settle();
    enter();
    const ArrayDesignRequest* request = coverage->designRequest();
    // The spin boxes hold display lengths and the request holds millimetres, so 1.5 m becomes 1500
    // and 2.0 m becomes 2000.
    EXPECT_EQ(request->hangPoint[0], 1500.0f);
    EXPECT_EQ(request->hangPoint[1], 2000.0f);
}

TEST_F(CoverageGoalsPageTest, LengthsReachTheRequestInMillimetresFromFeet)
{
    // The unit is switched before the pages are built, so that they come up in feet. This is the
    // fixture's settings store; the reference declared below hides it under the same name for the
    // rest of the test.
    settings->setValue("metric", false);
    build();
    const auto& settings = settingsPage->widgets();
    choose(settings.topSpeakerComboBox, "Top 10");
    settings.hangPointXSpinBox->setValue(10.0);
    settle();
    enter();
    EXPECT_EQ(coverageWidgets().coverageEndSpinBox->suffix(), QStringLiteral("ft"));
    // With Modify off the page uses the coverage the venue gives, so a typed start would not reach
    // the request.
    coverage->toggleModifyCoverageCheckBox(true);
    coverageWidgets().coverageStartSpinBox->setValue(10.0);
    // Brings the request up to date at once, so the test need not sit out the settle time.
    coverage->updateAll();
    const ArrayDesignRequest* request = coverage->designRequest();
    // One foot is 304.8 mm, so 10 ft gives 3048.
    EXPECT_EQ(request->hangPoint[0], 3048.0f);
    EXPECT_EQ(request->coverageStart, 3048.0f);
    // The setter takes millimetres and converts the other way: 30480 / 304.8 = 100 ft.
    coverage->setCoverageEndSpinBox(30480.0);
    EXPECT_NEAR(coverageWidgets().coverageEndSpinBox->value(), 100.0, 1e-9);
}

TEST_F(CoverageGoalsPageTest, ChangesSettleBeforeOneDesignStartsAndFinishWaitsForThem)
{
    CoverageGoalsPage& page = openCoverage();
    const auto& w = page.widgets();
    ASSERT_EQ(jobCount(), 1u);
    QElapsedTimer sinceLast;
    click(w.upperOvershootCheckBox);
    // A change that has not settled makes the page incomplete, which is what closes Finish.
    EXPECT_FALSE(page.isComplete());
    EXPECT_FALSE(finishButton()->isEnabled());
    // Both pauses have to stay shorter than the settle time. Otherwise an earlier change would
    // start a design of its own and the job counts below would be wrong.
    QTest::qWait(200);
    w.coverageGoalSlider->setValue(8);
    QTest::qWait(200);
    // Set before the design can start, so that the job stays in the engine's wait loop while the
    // page is examined.
    script.hold = true;
    // Started before the change that restarts the settle timer, so that it spans
    // the whole wait.
    sinceLast.start();
    w.splRequirementSlider->setValue(5);
    EXPECT_FALSE(finishButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return jobCount() > 1; }));
    const qint64 waited = sinceLast.elapsed();
    // The lower bound shows that the last change restarted the timer. Had the wait still run from
    // the first change, about 400 ms of it would already have passed. The 10 ms allow for a timer
    // that fires slightly early.
    EXPECT_GE(waited, CoverageGoalsPage::settleTime - 10);
    EXPECT_LT(waited, CoverageGoalsPage::settleTime + 500);

    // While the design runs, Finish is open on the one received before.
    ASSERT_TRUE(script.waitUntilRunning());
    EXPECT_TRUE(page.isComplete());
    EXPECT_TRUE(finishButton()->isEnabled());
    // The one request carries all three changes, including the two whose own waits were cut short.
    const ArrayDesignRequest request = script.lastRequest();
    EXPECT_TRUE(request.allowUpperOvershoot);
    EXPECT_EQ(request.coverageGoal, 8);
    EXPECT_EQ(request.splRequirement, 5);
    script.hold = false;
    ASSERT_TRUE(waitForDesign(2));
    // Waits out one more settle time, so that a design still pending from the earlier changes
    // would show up in the count.
    QTest::qWait(CoverageGoalsPage::settleTime + 100);
    EXPECT_EQ(jobCount(), 2u);
}

TEST_F(CoverageGoalsPageTest, AHiddenPageDesignsNothing)
{
    build();
    choose(settingsPage->widgets().topSpeakerComboBox, "Top 10");
    settle();
    const ArrayDesignRequest* first = coverage->designRequest();
    ASSERT_NE(first, nullptr);
    // On a page that is not shown, updateAll fills in the request without starting a job.
    coverage->updateAll();
    EXPECT_EQ(coverage->designRequest()->productA, QStringLiteral("T10"));
    click(coverage->widgets().upperOvershootCheckBox);
    QTest::qWait(CoverageGoalsPage::settleTime + 100);
    EXPECT_TRUE(coverage->designRequest()->allowUpperOvershoot);
    // A page with nothing pending and no design running counts as complete, even before its first
    // design.
    EXPECT_TRUE(coverage->isComplete());
    EXPECT_EQ(jobCount(), 0u);

    // Going back stops the running design: its array reaches no preview.
    enter();
    script.hold = true;
    coverage->updateAll();
    ASSERT_TRUE(script.waitUntilRunning());
    // Leaving the page cancels the held job. The hold is released afterwards, and settling then
    // gives anything the job still sent the chance to arrive.
    wizard->back();
    script.hold = false;
    settle();
    EXPECT_EQ(coverage->designedArray()->name(), "Job 1");
    // The preview no longer shows the page's design after going back, although the page keeps that
    // design.
    EXPECT_NE(view.array, coverage->designedArray());
    EXPECT_EQ(std::count(view.shownNames.begin(), view.shownNames.end(), "Job 2"), 0);
}

TEST_F(CoverageGoalsPageTest, FrontSplaysAreOfferedForArraysOfRq5Products)
{
    struct Case
    {
        int count;
        const char* ident;
        bool offered;
    };
    // The ident has to begin with "RQ5": the bare "RQ5" passes, while "XRQ5", which has it further
    // in, does not. A count of 0 refuses even "RQ5A".
    for (const Case& c : {Case{1, "RQ5A", true}, Case{0, "RQ5A", false}, Case{2, "rq5a", false},
                          Case{1, "XRQ5", false}, Case{1, "RQ5", true}, Case{1, "", false}})
        EXPECT_EQ(CoverageGoalsPage::isFrontSplayProduct(c.count, QLatin1String(c.ident)), c.offered) << c.ident;

    CoverageGoalsPage& page = openCoverage("RQ5 Array");
    QCheckBox* box = page.widgets().frontSplaysCheckBox;
    EXPECT_TRUE(box->isVisible());
    // Once the box is offered, its state decides, and it starts unticked.
    EXPECT_FALSE(page.designRequest()->allowFrontSplay);
    saveShot(wizard.get(), QStringLiteral("coverage-goals-page-front-splays"));
    click(box);
    page.updateAll();
    EXPECT_TRUE(page.designRequest()->allowFrontSplay);
    click(box);
    page.updateAll();
    EXPECT_FALSE(page.designRequest()->allowFrontSplay);

    // Another product: hidden, and the request keeps the design free to use them.
    wizard->back();
    choose(settingsPage->widgets().topSpeakerComboBox, "Top 10");
    settle();
    // Plain next() is enough here, because the box and the request are already up to date on
    // entering; no design has to be awaited.
    wizard->next();
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(page.designRequest()->allowFrontSplay);
}

TEST_F(CoverageGoalsPageTest, HingeExtensionIsOfferedByTheListTheHangModeChooses)
{
    CoverageGoalsPage& page = openCoverage("Hinge");
    const auto& settings = settingsPage->widgets();
    // The cases below choose hang modes of this frame, so the test stops here if the settings page
    // picked another one for the module.
    ASSERT_EQ(settings.flyBarComboBox->currentText(), QStringLiteral("Hinge Flybar"));
    QCheckBox* box = page.widgets().hingeExtensionCheckBox;
    struct Case
    {
        const char* hangStyle;
        bool offered;
    };
    // "Inverted" comes first, so the second case has to hide a box that was showing. "Ext Hinge"
    // is in the inverted list alone, while "Plain" is in both lists and must not bring the box up.
    for (const Case& c : {Case{"Inverted", true}, Case{"Upright", false}}) {
        wizard->back();
        choose(settings.hangStyleComboBox, c.hangStyle);
        settle();
        wizard->next();
        EXPECT_EQ(page.topFlybarHangMode().name, QLatin1String(c.hangStyle));
        EXPECT_EQ(page.hingeExtensionAvailable(), c.offered) << c.hangStyle;
        EXPECT_EQ(box->isVisible(), c.offered) << c.hangStyle;
        if (c.offered)
            saveShot(wizard.get(), QStringLiteral("coverage-goals-page-hinge-extension"));
    }
    // The hidden box still counts.
    page.toggleHingeExtensionCheckBox(true);
    page.updateAll();
    EXPECT_TRUE(page.designRequest()->allowHingeExt);

    // A product without connections, and a page without a settings page, offer none.
    wizard->back();
    choose(settings.topSpeakerComboBox, "Lone");
    settle();
    // No return to the coverage page is needed, since these queries follow the settings page's
    // current choice.
    EXPECT_FALSE(page.hingeExtensionAvailable());
    EXPECT_TRUE(page.topFlybarHangMode().name.isEmpty());
    CoverageGoalsPage alone(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(alone.hingeExtensionAvailable());
    EXPECT_EQ(alone.venueCopy(), nullptr);
    // The outputs start at values a computation would hardly give, to show that a failed call
    // leaves the start as it was.
    float start = 1.0f, end = 2.0f;
    EXPECT_FALSE(alone.computeDefaultCoverage(Point3D(), start, end));
    EXPECT_EQ(start, 1.0f);
}

TEST_F(CoverageGoalsPageTest, ModifyOffPutsBackTheCoverageTheVenueGivesAndDesignsReadTheCopy)
{
    CoverageGoalsPage& page = openCoverage();
    const auto& w = page.widgets();
    // The engine was handed the page's own copy of the venue, with the floor in it, and not the
    // document's venue.
    EXPECT_EQ(script.lastVenue.load(), page.venueCopy());
    EXPECT_NE(page.venueCopy(), model.venue());
    EXPECT_EQ(page.venueCopy()->surfaces().size(), 1u);

    float start = 0.0f, end = 0.0f;
    // Computed from the hang point of the design received, in millimetres; the boxes below show
    // the same range in metres.
    ASSERT_TRUE(page.computeDefaultCoverage(page.designedArray()->hangPoint(true), start, end));
    EXPECT_GT(end, start);
    EXPECT_GT(start, 0.0f);
    click(w.modifyCoverageCheckBox);
    EXPECT_TRUE(w.coverageStartSpinBox->isEnabled());
    EXPECT_TRUE(w.coverageEndLabel->isEnabled());
    // A range of 1 m to 2 m lies in front of the floor, which begins at 5 m, so the values put
    // back cannot be mistaken for the typed ones.
    w.coverageStartSpinBox->setValue(1.0);
    w.coverageEndSpinBox->setValue(2.0);
    click(w.modifyCoverageCheckBox);
    EXPECT_FALSE(w.coverageStartSpinBox->isEnabled());
    // The tolerance is 5 mm in both units: 0.005 for the boxes in metres and 5.0 for the request
    // in millimetres.
    EXPECT_NEAR(w.coverageStartSpinBox->value(), start / 1000.0, 0.005);
    EXPECT_NEAR(w.coverageEndSpinBox->value(), end / 1000.0, 0.005);
    // Both clicks and both typed values settle into one design, hence job 2.
    ASSERT_TRUE(waitForDesign(2));
    EXPECT_FALSE(script.lastRequest().modifyCoverage);
    EXPECT_NEAR(script.lastRequest().coverageEnd, end, 5.0f);
    // The user's document was never placed into.
    EXPECT_TRUE(model.arrays().empty());
}

TEST_F(CoverageGoalsPageTest, FinishWithoutADesignSaysTheConfigurationIsInvalid)
{
    script.nullResult = true;
    build();
    choose(settingsPage->widgets().topSpeakerComboBox, "Top 10");
    settle();
    wizard->show();
    // The fixture's enter() cannot be used, as it waits for a named array and this engine returns
    // null.
    wizard->next();
    // The page becomes complete without an array, so Finish can be pressed and has to explain the
    // refusal itself.
    ASSERT_TRUE(waitFor([&] { return script.started.load() == 1 && coverage->isComplete(); }));
    settle();
    const Outcome outcome = pressFinish();
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.icon, QMessageBox::Critical);
    EXPECT_EQ(outcome.title, QStringLiteral("Invalid configuration"));
    EXPECT_EQ(outcome.text, QStringLiteral("The array assistant could not create a valid array. Please modify the "
                                           "array settings or press cancel to abort."));
}

TEST_F(CoverageGoalsPageTest, AFlownDesignTallerThanTheTrimRoomIsRefused)
{
    // The script decides the size of the designed array, whatever quantity the settings page
    // holds.
    script.modules = 5;
    // A minimum trim of 3 m under a maximum hang of 4 m leaves 1 m for the five modules.
    openWithTrimRoom(3.0, 4.0);
    ASSERT_TRUE(coverage->designedArray()->isFlown());
    ASSERT_EQ(coverage->designedArray()->itemCount(), 5);
    const Outcome outcome = pressFinish();
    EXPECT_FALSE(outcome.finished);
    EXPECT_EQ(outcome.title, QStringLiteral("Array Height Exceeds Limits"));
    EXPECT_EQ(outcome.text, QStringLiteral("The array will not fit within the Minimum Trim and Maximum Hang limits. "
                                           "Please correct this by adjusting these settings or reducing the size of "
                                           "the array."));
}

TEST_F(CoverageGoalsPageTest, AGroundStackIsNeverRefusedForItsHeight)
{
    // Five of these modules stand 5 x 500 = 2500 mm high, well over the same 1 m of room, so the
    // array passes because it stands and not because it fits.
    script.product = QStringLiteral("STK");
    script.modules = 5;
    openWithTrimRoom(3.0, 4.0);
    ASSERT_TRUE(coverage->designedArray()->isGroundStacked());
    EXPECT_TRUE(pressFinish().finished);
}

TEST_F(CoverageGoalsPageTest, FinishWhileANewerDesignRunsTakesTheLastOneReceived)
{
    CoverageGoalsPage& page = openCoverage();
    // Holds job 2 in the engine, so that Finish is pressed while job 1 is still the last array
    // received.
    script.hold = true;
    page.setCoverageGoalSlider(2);
    page.updateAll();
    ASSERT_TRUE(script.waitUntilRunning());
    EXPECT_TRUE(pressFinish().finished);
    EXPECT_EQ(page.designedArray()->name(), "Job 1");
    // The engine's wait loop ends on a release or a cancel, so clearing the flag lets the job's
    // thread finish in either case.
    script.hold = false;
}

TEST_F(CoverageGoalsPageTest, AnEditedArrayShowsItsSettingsAndGivesTheDesignItsBindings)
{
    edited = boundNetworkedArray();
    LineArray::DesignerSettings stored = edited->designerSettings();
    stored.allowNonIncrementalSplay = false;
    stored.allowFrontSplay = true;
    stored.allowHingeExt = true;
    stored.allowUpperOvershoot = true;
    // The fractions show that stored positions are cut and not rounded: 9.7 appears as 9 and 1.2
    // as 1.
    stored.coverageGoal = 9.7;
    stored.splReq = 1.2;
    edited->setDesignerSettings(stored);
    // Coverage that does not follow the floors is what the page shows as a ticked Modify, with the
    // stored range of 12000 to 30000 mm as 12 and 30 m.
    edited->setCoverageFollowsFloors(false);
    edited->setCoverageStart(12000.0f, false);
    edited->setCoverageEnd(30000.0f, false);
    script.products = QStringList{"NET", "NET", "NPOLE", "NSUB"};

    build(edited.get());
    const auto& w = coverage->widgets();
    EXPECT_FALSE(w.nonIncrementalSplaysCheckBox->isChecked());
    EXPECT_TRUE(w.frontSplaysCheckBox->isChecked());
    EXPECT_TRUE(w.hingeExtensionCheckBox->isChecked());
    EXPECT_TRUE(w.upperOvershootCheckBox->isChecked());
    EXPECT_TRUE(w.modifyCoverageCheckBox->isChecked());
    EXPECT_TRUE(w.coverageStartSpinBox->isEnabled());
    EXPECT_DOUBLE_EQ(w.coverageStartSpinBox->value(), 12.0);
    EXPECT_DOUBLE_EQ(w.coverageEndSpinBox->value(), 30.0);
    EXPECT_EQ(w.coverageGoalSlider->value(), 9);
    EXPECT_EQ(w.splRequirementSlider->value(), 1);

    // Makes the wizard open directly on the coverage page, so the first design starts on show()
    // without passing the settings page.
    wizard->setStartId(ArraySettingsPage::CoverageGoalsPage);
    wizard->show();
    ASSERT_TRUE(waitForDesign(1));
    const LineArray& designed = *coverage->designedArray();
    const auto& items = designed.items();
    ASSERT_EQ(items.size(), 4u);
    // The script adds bare items and a coverage range to its arrays. The devices, gains and delay
    // checked here can therefore only have been carried over from the edited array by the page.
    EXPECT_EQ(items[0]->networkDevice()->id(), "dante-1");
    EXPECT_EQ(items[1]->networkDevice()->id(), "dante-2");
    EXPECT_FALSE(items[3]->networkDevice()->hasDevice());
    EXPECT_FLOAT_EQ(items[1]->speaker()->equalizer()->gain(), -2.0f);
    EXPECT_FLOAT_EQ(items[3]->speaker()->equalizer()->gain(), 0.0f);
    EXPECT_FLOAT_EQ(designed.equalizer()->delay(), 2.5f);
    // The edited array keeps its own.
    EXPECT_EQ(edited->items()[0]->networkDevice()->id(), "dante-1");
}

TEST_F(CoverageGoalsPageTest, StoredSliderPositionsOutsideTheSlidersAreHeldToThem)
{
    struct Case
    {
        double goal;
        double spl;
        int shownGoal;
        int shownSpl;
    };
    const double huge = 1e300;
    // Values beyond a slider end at its nearest limit, 0 to 12 and 0 to 6, and not-a-number gives
    // the goal's default of 6. They have to be limited before the conversion to int, which is
    // undefined in C++ for 1e300 or NaN. The 2.9 shows the cut to 2 within the range.
    for (const Case& c : {Case{huge, -huge, 12, 0}, Case{-3.5, 99.0, 0, 6}, Case{std::nan(""), 2.9, 6, 2}}) {
        auto array = arrayOf({"T2", "T2"});
        LineArray::DesignerSettings stored = array->designerSettings();
        stored.coverageGoal = c.goal;
        stored.splReq = c.spl;
        array->setDesignerSettings(stored);
        CoverageGoalsPage page(nullptr, &model, nullptr, array.get());
        EXPECT_EQ(page.widgets().coverageGoalSlider->value(), c.shownGoal) << c.goal;
        EXPECT_EQ(page.widgets().splRequirementSlider->value(), c.shownSpl) << c.spl;
    }
}

TEST_F(CoverageGoalsPageTest, AnEngineErrorShowsItsTextAsItStands)
{
    script.errors = QStringList{QStringLiteral("<b>No surface</b> in reach")};
    // In place before the page opens, because the engine reports its errors before it returns the
    // array and the box comes up while openCoverage is still waiting for that design.
    MessageBoxAnswer answer;
    openCoverage();
    ASSERT_TRUE(waitFor([&] { return !answer.title.isEmpty(); }));
    EXPECT_EQ(answer.title, QStringLiteral("Error"));
    EXPECT_EQ(answer.text, QStringLiteral("<b>No surface</b> in reach"));
    // Plain text keeps the tags visible as typed; automatic detection would render them as bold.
    EXPECT_EQ(answer.format, Qt::PlainText);
    EXPECT_EQ(answer.icon, QMessageBox::Warning);
}

TEST_F(CoverageGoalsPageTest, AResultQueuedBeforeItsJobWasStoppedIsDropped)
{
    CoverageGoalsPage& page = openCoverage();
    script.hold = true;
    page.updateAll();
    ASSERT_TRUE(script.waitUntilRunning());
    // The slow job ends and sends its array while the page is busy elsewhere.
    script.hold = false;
    // Sleeping blocks this thread's event loop, so the array of job 2 stays queued. A qWait would
    // deliver it and the case would not arise.
    QThread::msleep(300);
    // The engine sets this flag but does not clear it, so it is reset here to make the next wait
    // mean job 3.
    script.running = false;
    script.hold = true;
    // Stops job 2, whose result is already in the queue, and starts job 3, which the hold keeps
    // running.
    page.updateAll();
    ASSERT_TRUE(script.waitUntilRunning());
    const int deletedBefore = script.deletions.load();
    settle();
    // Settling delivers the queued array. Exactly one more deletion shows that the page freed job
    // 2's array without leaking it or replacing job 1's.
    EXPECT_EQ(script.deletions.load(), deletedBefore + 1);
    EXPECT_EQ(page.designedArray()->name(), "Job 1");
    EXPECT_EQ(std::count(view.shownNames.begin(), view.shownNames.end(), "Job 2"), 0);
    script.hold = false;
    ASSERT_TRUE(waitForDesign(3));
    EXPECT_EQ(view.shownNames.back(), "Job 3");
}

TEST_F(CoverageGoalsPageTest, TheProgressBarShowsExceptAtOneHundred)
{
    CoverageGoalsPage& page = openCoverage();
    QProgressBar* bar = page.widgets().progressBar;
    // The order takes the bar from hidden to shown twice, and has 99 next to 100 to show that only
    // the exact end value hides it.
    for (int value : {100, 0, 99, 100, 50}) {
        page.setProgress(value);
        EXPECT_EQ(bar->value(), value);
        EXPECT_EQ(bar->isVisible(), value != 100) << value;
    }
}

} // namespace
} // namespace zok::testing
