/*
 * Checks what the QK5 page asks of the design engine and what it does with the design that comes
 * back, using the scripted engine in place of a real one. Widget values flow into the request in
 * millimetres, and the scripted design then flows back into the spin boxes, the designed array and
 * its air-loss fractions. The edited-array tests follow the other path, in which equalization,
 * network bindings and view metadata pass from the old array to the new one. A design arrives
 * through the event loop, so the tests that read one wait for the page to be complete first.
 */
#include "assistant/tests/Qk5PageFixture.h"

#include "model/Equalizer.h"
#include "model/NetworkDanteDevice.h"
#include "model/ZoneEqualizer.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QTest>

#include <cmath>

namespace zok::testing {
namespace {

class Qk5PageResultTest : public Qk5PageFixture
{
protected:
    // A parentless QK5 column over the coverage range (mm) with the air-loss
    // fractions, as the document would hold the array the assistant edits.
    static std::unique_ptr<LineArray> editedColumn(float start, float end, float front, float back)
    {
        auto array = arrayOf({"QK5", "QK5", "QK5"});
        array->setCoverageFollowsFloors(false);
        array->setCoverageStart(start, false);
        array->setCoverageEnd(end, false);
        array->setAirlossBackFraction(back);
        // The back fraction is set before the front one. With a new array's back fraction of 2/3,
        // a front of 0.8 set first would lie behind the back.
        array->setAirlossFrontFraction(front);
        return array;
    }

    static void click(QAbstractButton* button)
    {
        // The click lands near the left edge, on the indicator. A layout can stretch a button far
        // beyond its text, and a click in the middle of that empty width would not toggle it.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));
    }
};

TEST_F(Qk5PageResultTest, TheRequestAimsTheTrimByTheCoverageGoalAndCentresTheColumn)
{
    QkParametersPage& page = openQk5();
    const ArrayDesignRequest* request = page.designSettings();
    EXPECT_EQ(request->arrayName, QStringLiteral("Array"));
    EXPECT_FALSE(request->groundStack);
    EXPECT_EQ(request->minTrim, 3000.0f);
    EXPECT_EQ(request->maxHang, 10000.0f);
    EXPECT_EQ(request->overshoot, 1);
    EXPECT_EQ(request->spaceRestriction, settingsPage->spacing());
    struct Case
    {
        int goal;
        float targetTrim;
    };
    // The target trim falls in a straight line from the maximum hang at goal 0 to the minimum trim
    // at goal 12. Goal 3 gives 10000 - 3/12 * 7000 = 8250 mm.
    for (const Case& c : {Case{6, 6500.0f}, Case{0, 10000.0f}, Case{12, 3000.0f}, Case{3, 8250.0f}}) {
        page.setCoverageGoalSlider(c.goal);
        EXPECT_EQ(page.designSettings()->coverageGoal, c.goal);
        EXPECT_FLOAT_EQ(page.designSettings()->targetTrim, c.targetTrim) << c.goal;
    }
    ASSERT_TRUE(waitFor([&] { return page.isComplete(); }));
}

TEST_F(Qk5PageResultTest, LengthsShownInFeetReachTheRequestInMillimetres)
{
    // The unit has to be chosen before the pages are built, because the suffix is checked right
    // after opening.
    settings->setValue("metric", false);
    QkParametersPage& page = openQk5();
    EXPECT_EQ(page.widgets().startSpinBox1->suffix(), QStringLiteral("ft"));
    const auto& settingsWidgets = settingsPage->widgets();
    settingsWidgets.hangPointXSpinBox->setValue(2.0);
    settingsWidgets.maxHangSpinBox->setValue(40.0);
    settingsWidgets.minTrimSpinBox->setValue(12.0);
    // The setter takes millimetres while the box shows feet: 30480 / 304.8 = 100 ft.
    page.setCoverageStartSpinBox(30480.0);
    EXPECT_NEAR(page.widgets().startSpinBox1->value(), 100.0, 1e-9);
    const ArrayDesignRequest* request = page.designSettings();
    EXPECT_NEAR(request->coverageStart, 30480.0f, 0.01f);
    // The other way round, the boxes hold feet: 12 ft become 3657.6 mm, 40 ft become 12192 mm and
    // 2 ft become 609.6 mm.
    EXPECT_NEAR(request->minTrim, 12.0f * 304.8f, 0.01f);
    EXPECT_NEAR(request->maxHang, 40.0f * 304.8f, 0.01f);
    EXPECT_NEAR(request->hangPoint[0], 609.6f, 0.01f);
    ASSERT_TRUE(waitFor([&] { return page.isComplete(); }));
}

TEST_F(Qk5PageResultTest, TheAirLossButtonsSetTheReferencesOverTheCoverageRange)
{
    QkParametersPage& page = openQk5();
    const auto& w = page.widgets();
    struct Case
    {
        QRadioButton* button;
        double front;
        double rear;
    };
    // Distances in metres within the scripted coverage of 10 m to 40 m. The second row lies a
    // third and two thirds along that range, the last one at its two ends.
    const Case cases[] = {
        {w.airlossMode1RadioButton, 10.0, 10.0},
        {w.airlossMode2RadioButton, 20.0, 30.0},
        {w.airlossMode3RadioButton, 25.0, 40.0},
        {w.airlossMode4RadioButton, 10.0, 40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        click(c.button);
        ASSERT_TRUE(c.button->isChecked());
        ASSERT_TRUE(waitFor([&] { return page.isComplete(); }));
        EXPECT_NEAR(w.alFrontRefSpinBox->value(), c.front, 1e-4);
        EXPECT_NEAR(w.alRearRefSpinBox->value(), c.rear, 1e-4);
        const LineArray& designed = *page.designedArray();
        // A fraction is the distance past the coverage start divided by the coverage length of 30
        // m, so a front of 25 m gives (25 - 10) / 30 = 0.5.
        EXPECT_NEAR(designed.airlossFrontFraction(), (c.front - 10.0) / 30.0, 1e-6);
        EXPECT_NEAR(designed.airlossBackFraction(), (c.rear - 10.0) / 30.0, 1e-6);
        EXPECT_LE(designed.airlossFrontFraction(), designed.airlossBackFraction());
    }
}

TEST_F(Qk5PageResultTest, ACoverageRangeWithoutLengthLeavesTheFractionsAlone)
{
    // With start equal to end, a distance cannot be turned into a fraction, since the length to
    // divide by is zero. The range is set before opening so that the first design already has it.
    script.coverageStart = script.coverageEnd = 20000.0f;
    QkParametersPage& page = openQk5();
    const LineArray& designed = *page.designedArray();
    EXPECT_FLOAT_EQ(designed.airlossFrontFraction(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(designed.airlossBackFraction(), 2.0f / 3.0f);
    // Any fraction of a zero length lands on the start itself, 20 m.
    EXPECT_NEAR(page.widgets().alFrontRefSpinBox->value(), 20.0, 1e-4);
}

TEST_F(Qk5PageResultTest, AnEditedArrayKeepsItsAirLossDistancesAndEqualizationUnderUnchanged)
{
    edited = editedColumn(10000.0f, 40000.0f, 0.8f, 0.9f);
    edited->equalizer()->setGain(-6.0f);
    edited->changeAirlossIntensity(2.5f);
    QkParametersPage& page = openQk5(edited.get());
    const auto& w = page.widgets();
    EXPECT_TRUE(w.airlossModeUnchangedRadioButton->isVisible());
    EXPECT_TRUE(w.airlossModeUnchangedRadioButton->isChecked());
    // The distances come from the edited array's own range: 10 + 0.8 * 30 = 34 m and 10 + 0.9 * 30
    // = 37 m.
    EXPECT_NEAR(w.alFrontRefSpinBox->value(), 34.0, 1e-3);
    EXPECT_NEAR(w.alRearRefSpinBox->value(), 37.0, 1e-3);
    const LineArray& designed = *page.designedArray();
    // The front fraction passes the new array's back one of 2/3 on its way.
    EXPECT_NEAR(designed.airlossFrontFraction(), 0.8, 1e-5);
    EXPECT_NEAR(designed.airlossBackFraction(), 0.9, 1e-5);
    EXPECT_FLOAT_EQ(designed.equalizer()->gain(), -6.0f);
    EXPECT_FLOAT_EQ(designed.airlossIntensity(), 2.5f);
}

TEST_F(Qk5PageResultTest, MatchingItemsFromTheTopKeepTheirBindingsAndEqualizers)
{
    edited = boundNetworkedArray();
    edited->setViewMetadata(QStringLiteral("expanded"), true);

    // The connector differs from the pole: the walk ends there, although the
    // subwoofers below match again.
    auto designed = arrayOf({"NET", "NET", "NPOLE", "NSUB"});
    QkParametersPage::copyDesignContext(*edited, *designed);
    const auto& items = designed->items();
    EXPECT_EQ(items[0]->networkDevice()->id(), "dante-1");
    EXPECT_EQ(items[1]->networkDevice()->id(), "dante-2");
    // The lower subwoofer was bound to "dante-4" with a gain of -4 dB in the edited array. Neither
    // may show up here, since its position lies below the first mismatch.
    EXPECT_FALSE(items[3]->networkDevice()->hasDevice());
    EXPECT_FLOAT_EQ(items[0]->speaker()->equalizer()->gain(), -1.0f);
    EXPECT_FLOAT_EQ(items[1]->speaker()->equalizer()->gain(), -2.0f);
    EXPECT_FLOAT_EQ(items[3]->speaker()->equalizer()->gain(), 0.0f);
    // The array's own equalizer and view metadata do not depend on the walk over the items and
    // come over in spite of the mismatch.
    EXPECT_FLOAT_EQ(designed->equalizer()->delay(), 2.5f);
    EXPECT_TRUE(designed->viewMetadata(QStringLiteral("expanded")).toBool());
}

TEST_F(Qk5PageResultTest, TheZoneEqualizerComesOverOrStartsFromTheDefaults)
{
    const ZoneEqualizer defaults(nullptr);
    auto designed = arrayOf({"SQK", "SQK"});
    ASSERT_NE(designed->zoneEqualizer(), nullptr);

    auto steered = arrayOf({"SQK"});
    ASSERT_NE(steered->zoneEqualizer(), nullptr);
    // A gain unlike the default makes both the copy and the later reset visible. The arrays differ
    // in length, which must not matter to the zone equalizer.
    steered->zoneEqualizer()->setPEQGain(1, -3.0f);
    QkParametersPage::copyDesignContext(*steered, *designed);
    EXPECT_FLOAT_EQ(designed->zoneEqualizer()->peqGain(1), -3.0f);

    auto plain = arrayOf({"QK5"});
    ASSERT_EQ(plain->zoneEqualizer(), nullptr);
    // The target still holds -3 from the copy before, so this shows that a source without a zone
    // equalizer resets the target rather than leaving it as it was.
    QkParametersPage::copyDesignContext(*plain, *designed);
    EXPECT_FLOAT_EQ(designed->zoneEqualizer()->peqGain(1), defaults.peqGain(1));
    EXPECT_EQ(designed->zoneEqualizer()->writeSettingsText(QStringLiteral("Z")),
              defaults.writeSettingsText(QStringLiteral("Z")));
}

} // namespace
} // namespace zok::testing
