/*
 * Tests the column design page with a scripted engine in place of the real one. A change on the
 * page sends a request, the engine answers with a group named after the job's number, and the page
 * shows that group in its rows and in the upper view. Jobs count from 1 for the first showing, so
 * a test that waits for "Job 3" also checks how many requests its actions caused. Stopped jobs
 * take a number too. The settings page supplies product and trim limits and has to outlive the
 * column page.
 */
#include "assistant/YubParametersPage.h"

#include "assistant/CopyEqDialog.h"
#include "assistant/tests/ArraySettingsFixture.h"
#include "assistant/tests/DesignJobScript.h"
#include "model/Equalizer.h"
#include "model/Model.h"
#include "testing/ShotFolder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWizard>

#include <memory>
#include <string>

namespace zok::testing {
namespace {

// The column page alone in a wizard, beside an array-settings page that gives the
// rest of the request, its designs coming from a scripted engine that makes groups
// of QK5 columns covering 10 m to 40 m.
class ColumnPageTest : public ArraySettingsFixture
{
protected:
    void TearDown() override
    {
        // The wizard takes the column page with it; that page points to the settings page, which
        // therefore goes second.
        wizard.reset();
        settingsPage.reset();
        ArraySettingsFixture::TearDown();
    }

    // Brings the page up and waits for its first design. The product is chosen before the column
    // page exists, and the engine is set before show(), because showing the page starts job 1. The
    // wait is an EXPECT since a gtest ASSERT cannot be used in a function that returns a value.
    YubParametersPage& openColumns(int columns, LineArrayGroup* edited = nullptr)
    {
        script.groupColumns = columns;
        settingsPage = std::make_unique<ArraySettingsPage>(&upper, &lower, nullptr);
        settle();
        choose(settingsPage->widgets().topSpeakerComboBox, "QK5 Module");
        settle();
        wizard = std::make_unique<QWizard>();
        columnPage = new YubParametersPage(&model, settingsPage.get(), edited, &upper);
        columnPage->setDesignEngine(&script);
        wizard->setPage(ArraySettingsPage::ColumnsPage, columnPage);
        wizard->resize(640, 900);
        wizard->show();
        EXPECT_TRUE(waitForDesign(1));
        return *columnPage;
    }

    bool waitForDesign(int job)
    {
        // A page can be complete while it still holds the group of an earlier job, so the name has
        // to match as well. The null check comes first because there may be no group yet.
        return waitFor([&] {
            const LineArrayGroup* designed = columnPage->designedGroup();
            return columnPage->isComplete() && designed && designed->name() == "Job " + std::to_string(job);
        });
    }

    // The rows whose start box shows.
    int shownRows() const
    {
        int shown = 0;
        // isHidden() reads the row's own state, whereas isVisible() would also depend on the
        // windows around it.
        for (const YubParametersPage::ColumnRow& row : columnPage->widgets().rows)
            shown += row.start->isHidden() ? 0 : 1;
        return shown;
    }

    static void click(QAbstractButton* button)
    {
        // Check boxes and radio buttons react to clicks on their indicator and label, not on the
        // empty space beside them. In a wide layout the centre may be empty, so the click goes
        // near the left edge.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    }

    // A parentless group of one QK5 column over 20 m to 30 m, its air-loss
    // references at a quarter and three quarters of that range.
    static std::unique_ptr<LineArrayGroup> editedGroupOf(const QString& product)
    {
        auto group = std::make_unique<LineArrayGroup>(nullptr);
        auto* column = new LineArray(group.get());
        column->addItemForProduct(product, -1, false, false);
        column->setCoverageFollowsFloors(false);
        column->setCoverageStart(20000.0f, false);
        column->setCoverageEnd(30000.0f, false);
        group->addColumn(column);
        group->setAirlossBackFraction(0.75f);
        group->setAirlossFrontFraction(0.25f);
        return group;
    }

    Model model;
    DesignJobScript script;
    std::unique_ptr<ArraySettingsPage> settingsPage;
    std::unique_ptr<QWizard> wizard;
    // Owned by the wizard after setPage(), so it must not be used once the wizard is reset.
    YubParametersPage* columnPage = nullptr;
};

TEST_F(ColumnPageTest, RowsFollowTheDesignedColumnsAndTheRequestAlwaysCarriesSix)
{
    YubParametersPage& page = openColumns(3);
    saveShot(wizard.get(), QStringLiteral("column-page"));
    EXPECT_EQ(shownRows(), 3);
    const auto& rows = page.widgets().rows;
    EXPECT_FALSE(rows[2].number->isHidden());
    // Index 3 is the fourth row, the first one without a column.
    EXPECT_TRUE(rows[3].number->isHidden());
    EXPECT_NEAR(rows[0].start->value(), 10.0, 1e-6);
    EXPECT_NEAR(rows[0].end->value(), 40.0, 1e-6);

    // One more column than there are rows: all six show and the seventh has none.
    script.groupColumns = 7;
    // The setter takes millimetres, while the boxes show metres. It also starts job 2.
    page.setColumnStartSpinBox(5, 5000.0);
    ASSERT_TRUE(waitForDesign(2));
    EXPECT_EQ(shownRows(), 6);
    // The hidden sixth row counted before it showed.
    EXPECT_EQ(script.lastRequest().columnStart[5], 5000.0f);
    EXPECT_EQ(script.lastRequest().columnQuantities.size(), size_t(ArrayDesignRequest::columnSlots));
    EXPECT_EQ(rows[5].quantity->value(), 4);
}

TEST_F(ColumnPageTest, SwitchingManualCoverageOffCentresAndDisablesTheRowsAndDesignsAnew)
{
    YubParametersPage& page = openColumns(2);
    const auto& w = page.widgets();
    EXPECT_FALSE(w.overshootLeftRadioButton->isEnabled());
    click(w.modifyCoverageCheckBox);
    ASSERT_TRUE(waitForDesign(2));
    EXPECT_TRUE(w.rows[0].start->isEnabled());
    // Choosing the button and calling updateAll() count as one job together, number 3.
    page.setOvershootButtonGroup(w.overshootRightRadioButton);
    page.updateAll();
    ASSERT_TRUE(waitForDesign(3));
    EXPECT_EQ(script.lastRequest().overshoot, 2);
    EXPECT_TRUE(script.lastRequest().modifyCoverage);

    click(w.modifyCoverageCheckBox);
    ASSERT_TRUE(waitForDesign(4));
    // Switching off falls back to overshoot on both sides, value 1 in the request, in place of the
    // 2 that stood for right.
    EXPECT_TRUE(w.overshootBothRadioButton->isChecked());
    EXPECT_FALSE(w.overshootRightRadioButton->isEnabled());
    EXPECT_FALSE(w.rows[0].start->isEnabled());
    EXPECT_FALSE(w.startBoundLabel->isEnabled());
    EXPECT_EQ(script.lastRequest().overshoot, 1);

    // Unlike a click on the check box, enableModifyCoverage() changes the widgets without asking
    // for a design, so the number of recorded jobs stays the same.
    const size_t jobs = script.recordedJobs().size();
    page.enableModifyCoverage(true);
    settle();
    EXPECT_EQ(script.recordedJobs().size(), jobs);
    EXPECT_TRUE(w.rows[0].end->isEnabled());
}

TEST_F(ColumnPageTest, CarriedValuesPassFromRequestToRequestAndTheGoalAimsTheTrim)
{
    // Set before the page opens, so that job 1 already writes the values. The first request still
    // carries zeros, and those after it carry what the engine wrote.
    script.writeCarried = true;
    script.carried = {1.5, 2.5, 3.5, 4.5, 5.5, 6.5};
    YubParametersPage& page = openColumns(1);
    EXPECT_EQ(script.lastRequest().carriedValues, (std::array<double, 6>{}));
    struct Case
    {
        int goal;
        float targetTrim;
    };
    // Minimum trim 3 m, maximum hang 10 m.
    int job = 1;
    // The goal runs from 0 at the maximum hang to 12 at the minimum trim, linearly in between:
    // goal 6 gives 10000 - 6/12 * 7000 = 6500 mm.
    for (const Case& c : {Case{0, 10000.0f}, Case{12, 3000.0f}, Case{6, 6500.0f}}) {
        page.setCoverageGoalSlider(c.goal);
        ASSERT_TRUE(waitForDesign(++job));
        EXPECT_FLOAT_EQ(script.lastRequest().targetTrim, c.targetTrim) << c.goal;
        EXPECT_EQ(script.lastRequest().carriedValues, script.carried);
    }
}

TEST_F(ColumnPageTest, EachAirLossButtonPlacesItsOwnReferences)
{
    const std::unique_ptr<LineArrayGroup> edited = editedGroupOf(QStringLiteral("QK5"));
    YubParametersPage& page = openColumns(2, edited.get());
    const auto& w = page.widgets();
    struct Case
    {
        QRadioButton* button;
        double front;
        double rear;
    };
    // The designed range is 10 m to 40 m: both references at the start, at its thirds (20 m and 30
    // m), at middle and end, or at both ends. The last button keeps the edited group's distances,
    // 20 + 0.25 * 10 = 22.5 m and 20 + 0.75 * 10 = 27.5 m. Applying its fractions to the new range
    // would give 17.5 m and 32.5 m instead.
    const Case cases[] = {
        {w.airlossMode1RadioButton, 10.0, 10.0},
        {w.airlossMode2RadioButton, 10.0 + 0.33333334 * 30.0, 10.0 + 0.6666667 * 30.0},
        {w.airlossMode3RadioButton, 25.0, 40.0},
        {w.airlossMode4RadioButton, 10.0, 40.0},
        {w.airlossModeUnchangedRadioButton, 22.5, 27.5},
    };
    int job = 1;
    for (const Case& c : cases) {
        click(c.button);
        // The air-loss buttons ask for a design twice; the first is stopped at once.
        job += 2;
        ASSERT_TRUE(waitForDesign(job)) << c.button->text().toStdString();
        EXPECT_NEAR(w.alFrontRefSpinBox->value(), c.front, 1e-3) << c.button->text().toStdString();
        EXPECT_NEAR(w.alRearRefSpinBox->value(), c.rear, 1e-3) << c.button->text().toStdString();
        const LineArrayGroup* designed = page.designedGroup();
        // The group stores millimetres and the boxes show metres, hence the factor of 1000.
        EXPECT_NEAR(designed->airlossFrontDistance(), c.front * 1000.0, 1.0);
        EXPECT_NEAR(designed->airlossBackDistance(), c.rear * 1000.0, 1.0);
        EXPECT_LE(designed->airlossFrontFraction(), designed->airlossBackFraction());
    }

    // The -1 values are markers: a group without columns has no range to place references in, so
    // both outputs must come back untouched.
    double front = -1.0, rear = -1.0;
    LineArrayGroup empty(nullptr);
    YubParametersPage::calcAlFrontAndRear(front, rear, &empty, AbstractLineArray::AirlossWholeRange);
    EXPECT_EQ(front, -1.0);
    EXPECT_EQ(rear, -1.0);
}

TEST_F(ColumnPageTest, ACoverageWithoutLengthLeavesTheFractionsAsTheyAre)
{
    // Start and end are equal, so a distance cannot be turned into a fraction of the length. The
    // whole-range button would otherwise give 0 and 1; the group keeps one third and two thirds.
    // Job 3 is the first design plus the two requests of one click.
    script.coverageStart = script.coverageEnd = 20000.0f;
    YubParametersPage& page = openColumns(1);
    click(page.widgets().airlossMode4RadioButton);
    ASSERT_TRUE(waitForDesign(3));
    EXPECT_FLOAT_EQ(page.designedGroup()->airlossFrontFraction(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(page.designedGroup()->airlossBackFraction(), 2.0f / 3.0f);
}

TEST_F(ColumnPageTest, FinishRefusesAGroupTallerThanTheTrimRoom)
{
    YubParametersPage& page = openColumns(2);
    settingsPage->widgets().minTrimSpinBox->setValue(3.0);
    // Leaves 0.1 m of room, less than the height of the designed columns. The limits are read when
    // the page is left, so no new design is awaited.
    settingsPage->widgets().maxHangSpinBox->setValue(3.1);
    ASSERT_TRUE(page.designedGroup()->isFlown());
    QString title, text;
    // Arranged before validatePage(), which does not return until the box is closed.
    answerMessageBox(title, text);
    EXPECT_FALSE(page.validatePage());
    EXPECT_EQ(title, QStringLiteral("Array Height Exceeds Limits"));
    EXPECT_TRUE(text.contains(QStringLiteral("adjusting those settings"))) << text.toStdString();

    settingsPage->widgets().maxHangSpinBox->setValue(40.0);
    EXPECT_TRUE(page.validatePage());
}

TEST_F(ColumnPageTest, AGroupThatStopsBeingSubwoofersAsksWhetherToKeepTheEqualization)
{
    // The edited group holds S18 and the designed one QK5; this change of kind brings up the
    // question.
    const std::unique_ptr<LineArrayGroup> edited = editedGroupOf(QStringLiteral("S18"));
    edited->equalizer()->setDelay(3.5f);
    YubParametersPage& page = openColumns(1, edited.get());
    QStringList buttons;
    // Queued before validatePage() and run by the dialog's own event loop. The button texts are
    // collected first, because the click closes the dialog.
    QTimer::singleShot(0, [&buttons] {
        auto* dialog = qobject_cast<CopyEqDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            buttons << button->text();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Keep EQ"))
                button->click();
    });
    EXPECT_TRUE(page.validatePage());
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Keep EQ"), QStringLiteral("Default EQ")}));
    EXPECT_FLOAT_EQ(page.designedGroup()->equalizer()->delay(), 3.5f);
}

TEST_F(ColumnPageTest, StaleAndLeftOverGroupsAreDeletedAndErrorsShareOneBox)
{
    YubParametersPage& page = openColumns(1);
    script.hold = true;
    // Cleared so that waitUntilRunning() reports job 2 and not the earlier run of job 1.
    script.running = false;
    page.updateAll();
    ASSERT_TRUE(script.waitUntilRunning());
    // Stopping the held job lets it finish into a result that no one wants.
    page.updateAll();
    // Lets the held job 2 end; its group arrives after job 3 was requested and is thrown away.
    script.hold = false;
    ASSERT_TRUE(waitForDesign(3));
    settle();
    // Job 1's group was replaced, job 2's came too late.
    EXPECT_EQ(script.deletions.load(), 2);
    EXPECT_EQ(upper.group, page.designedGroup());

    script.errors = QStringList{QStringLiteral("first"), QStringLiteral("second")};
    QString shown;
    int boxes = 0;
    // Fires after a delay that gives both errors time to arrive, so a second box would be counted
    // too. The one box shows the latest message.
    QTimer::singleShot(200, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                ++boxes;
                shown = box->text();
                saveShot(box, QStringLiteral("column-engine-error"));
                box->accept();
            }
        }
    });
    page.updateAll();
    // The errors do not stop the job: its group still arrives and replaces that of job 3.
    ASSERT_TRUE(waitForDesign(4));
    settle();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(shown, QStringLiteral("second"));

    wizard.reset();
    // Job 3's group went when job 4 replaced it, and job 4's goes with the page, which also clears
    // the upper view.
    EXPECT_EQ(script.deletions.load(), 4);
    EXPECT_EQ(upper.group, nullptr);
}

} // namespace
} // namespace zok::testing
