/*
 * Drives the sweep settings dialog and the temperature and humidity dialog with clicks and
 * keystrokes, and checks what they show and what they hand back. The sweep tests load plain
 * settings structs, work the form and read the structs out again. The air tests open their dialog
 * on the venue of a Model and compare the venue after Ok or Cancel, while a listener counts the
 * undoable notices. The display unit comes from the process-wide WorkspaceSettings, so it has to
 * be set before the dialog is shown.
 */
#include "shell/SweepSettingsDialog.h"
#include "shell/TempAndHumidityDialog.h"

#include "core/WorkspaceSettings.h"
#include "gui/LoadedFormDialog.h"
#include "model/Model.h"
#include "model/Venue.h"
#include "resources/Resources.h"
#include "testing/QtTextPrinters.h"
#include "testing/ShotFolder.h"
#include "testing/TypedNumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zok {
namespace {

using zok::testing::shownNumber;
using zok::testing::typedNumber;
using zok::testing::typeInto;

// A click on the box's indicator, where a user ticks it.
void tick(QCheckBox* box)
{
    // The style places the indicator from the box's own state and size. The middle of the widget
    // would not do, since a box wider than its text has an area there that takes no click.
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                      box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

// Counts from its construction on, so values set earlier do not show up in the count. The venue
// must outlive it, because the destructor still calls the venue.
struct UndoableNotices : node::BaseNode::Listener
{
    explicit UndoableNotices(Venue* venue) : venue(venue) { venue->addListener(this); }
    ~UndoableNotices() override { venue->removeListener(this); }
    void nodeChanged(const node::BaseNode::Notice& notice) override
    {
        // The flags are a bit set: a notice that carries others beside Undoable counts too.
        if (notice.flags & node::BaseNode::Notice::Undoable)
            ++count;
    }
    Venue* venue;
    int count = 0;
};

class SweepDialog : public ::testing::Test
{
protected:
    // Runs before the first fixture object exists, and so before the dialog member is constructed;
    // SetUp would come after it.
    static void SetUpTestSuite() { initSonoplexisResources(); }

    template <class Widget>
    Widget* child(const char* name) const
    {
        // The name must be the object name in the form and the type must fit: findChild gives null
        // otherwise, and the callers use the result at once.
        return dialog.form()->findChild<Widget*>(QLatin1String(name));
    }
    // Which of the controls under the switch are open, in the form's order.
    std::vector<bool> openControls() const
    {
        // Nine entries: 0 type, 1 start, 2 stop, 3 points per octave, 4 line spacing, 5 and 6
        // before and after, 7 the smoothing switch, 8 its width. isEnabled is also false under a
        // disabled parent, so it does not matter whether a control or its group is closed.
        std::vector<bool> open;
        for (const char* name : {"comboBoxSweepType", "doubleSpinBoxStartFreq", "doubleSpinBoxStopFreq",
                                 "spinBoxPointsPerOctave", "doubleSpinBoxLineSpacing", "radioButtonApplyBefore",
                                 "radioButtonApplyAfter", "checkBoxSmoothingEnabled", "doubleSpinBoxSmoothing"})
            open.push_back(child<QWidget>(name)->isEnabled());
        return open;
    }
    void choose(int type) const
    {
        // Home goes to the first entry and End to the last, so type 0 and the last type can be
        // reached. A disabled box ignores the keys, so the sweep must be applied first. The ASSERT
        // leaves this helper, not the test that called it.
        auto* box = child<QComboBox>("comboBoxSweepType");
        box->setFocus();
        QTest::keyClick(box, type == 0 ? Qt::Key_Home : Qt::Key_End);
        ASSERT_EQ(box->currentIndex(), type);
    }
    void click(const char* name) const { tick(child<QCheckBox>(name)); }

    SweepSettingsDialog dialog;
};

TEST_F(SweepDialog, TheControlsOpenByTheSwitchTheTypeAndTheSmoothing)
{
    ASSERT_TRUE(dialog.form());
    dialog.form()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.form()));
    EXPECT_EQ(dialog.form()->windowTitle(), "Sweep Settings");
    EXPECT_TRUE(child<QRadioButton>("radioButtonApplyAfter")->isChecked());
    // As long as the list in openControls; a control added there needs an entry here and in the
    // lists below.
    const std::vector<bool> none(9, false);
    EXPECT_EQ(openControls(), none) << "not applied";

    // The order matters: the smoothing switch is itself closed until the sweep is applied, and a
    // click on it before that would do nothing.
    click("checkBoxSweepApplied");
    click("checkBoxSmoothingEnabled");
    choose(1);
    // Linear: the spacing, not the points per octave.
    EXPECT_EQ(openControls(), (std::vector<bool>{true, true, true, false, true, true, true, true, true}));
    // The smoothing tick is kept while everything is closed: after the next click the last entry
    // is open again with no second click on the smoothing.
    click("checkBoxSweepApplied");
    EXPECT_EQ(openControls(), none) << "not applied, whatever the type";
    click("checkBoxSweepApplied");
    // Type 0 swaps entries 3 and 4 against the linear case: points per octave opens and line
    // spacing closes.
    choose(0);
    EXPECT_EQ(openControls(), (std::vector<bool>{true, true, true, true, false, true, true, true, true}));
    // Closes the width alone; the switch stays open, or the smoothing could not be turned on
    // again.
    click("checkBoxSmoothingEnabled");
    EXPECT_EQ(openControls(), (std::vector<bool>{true, true, true, true, false, true, true, true, false}));
    saveShot(dialog.form(), QStringLiteral("SweepSettingsDialog"));
}

TEST_F(SweepDialog, StoredSettingsLoadAndComeBack)
{
    SweepSettings sweep;
    sweep.sweepApplied = true;
    // Neither of the two types the form offers. It loads as "Log" and reads back as 0, so the
    // stored 2 does not survive the round trip.
    sweep.sweepType = 2;
    sweep.startFrequency = 40.0;
    sweep.stopFrequency = 16000.0;
    sweep.pointsPerOctave = 24;
    sweep.frequencySpacing = 5.0;
    sweep.applyBefore = true;
    SmoothingSettings smoothing;
    smoothing.smoothingEnabled = false;
    smoothing.smoothingOctaves = 0.5;
    dialog.load(sweep, smoothing);
    EXPECT_EQ(child<QComboBox>("comboBoxSweepType")->currentText(), "Log") << "a type other than 1";
    EXPECT_FALSE(child<QDoubleSpinBox>("doubleSpinBoxSmoothing")->isEnabled());
    EXPECT_TRUE(child<QRadioButton>("radioButtonApplyBefore")->isChecked());

    const SweepSettings read = dialog.sweepSettings();
    EXPECT_TRUE(read.sweepApplied);
    EXPECT_EQ(read.sweepType, 0);
    EXPECT_EQ(read.startFrequency, 40.0);
    EXPECT_EQ(read.stopFrequency, 16000.0);
    EXPECT_EQ(read.pointsPerOctave, 24);
    EXPECT_EQ(read.frequencySpacing, 5.0);
    EXPECT_TRUE(read.applyBefore);
    // The width comes back as 0.5 although its box is disabled: turning smoothing off does not
    // lose the value.
    EXPECT_FALSE(dialog.smoothingSettings().smoothingEnabled);
    EXPECT_EQ(dialog.smoothingSettings().smoothingOctaves, 0.5);

    // A second load on the same dialog. The checked button of an exclusive group cannot simply be
    // unchecked, so this shows that loading moves the choice to the other one.
    sweep.sweepType = 1;
    sweep.applyBefore = false;
    dialog.load(sweep, smoothing);
    EXPECT_EQ(child<QComboBox>("comboBoxSweepType")->currentText(), "Linear");
    EXPECT_FALSE(dialog.sweepSettings().applyBefore);
}

TEST_F(SweepDialog, TypedFrequenciesStayInTheirRangeAndOkWantsTheStartBelowTheStop)
{
    SweepSettings sweep;
    sweep.sweepApplied = true;
    sweep.startFrequency = 100.0;
    sweep.stopFrequency = 20000.0;
    dialog.load(sweep, SmoothingSettings());
    dialog.form()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.form()));
    auto* start = child<QDoubleSpinBox>("doubleSpinBoxStartFreq");
    auto* stop = child<QDoubleSpinBox>("doubleSpinBoxStopFreq");
    struct Case
    {
        QDoubleSpinBox* box;
        const char* keys;
        bool otherSign;
        double value;
    };
    // The rows run in order on one dialog and build on each other. The start is held to 10 at the
    // bottom and 30000 at the top, the stop to 0 at the bottom. Text without a number leaves the
    // box as it was, so the last two rows expect the 62.5 of the row before them. With the stop at
    // 0 the start still keeps its value: the boxes do not limit one another.
    const Case cases[] = {{start, "50000", false, 30000.0}, {start, "5", false, 10.0},  {stop, "-5", false, 0.0},
                          {start, "62.5", true, 62.5},      {start, "", false, 62.5}, {start, "Hz", false, 62.5}};
    for (const Case& c : cases) {
        typeInto(c.box, typedNumber(c.keys, c.otherSign), Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(c.box->value(), c.value) << c.keys;
        EXPECT_EQ(c.box->text(), shownNumber(c.value, c.box->decimals(), QStringLiteral(" Hz"))) << c.keys;
    }

    // Both values lie in their own range, so just their order can make Ok refuse.
    typeInto(start, QStringLiteral("5000"), Qt::Key_Tab);
    typeInto(stop, QStringLiteral("100"), Qt::Key_Tab);
    QString told;
    // Queued before the click, because the message box runs its own event loop inside it and the
    // click returns when the box is closed. If no box appears, told stays empty and the text check
    // fails.
    QTimer::singleShot(0, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            saveShot(box, QStringLiteral("SweepSettingsStartAboveStop"));
            box->done(QMessageBox::Ok);
        }
    });
    QTest::mouseClick(child<QDialogButtonBox>("buttonBoxSweepSettings")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(dialog.form()->isVisible()) << "a sweep from 5000 Hz to 100 Hz has nothing to calculate";
    EXPECT_EQ(told, QStringLiteral("The start frequency (%1) must lie below the stop frequency (%2).")
                        .arg(shownNumber(5000.0, 2, " Hz"), shownNumber(100.0, 2, " Hz")));

    // With 5000 below 16000 the same button now accepts; the start typed before the refusal is
    // still there.
    typeInto(stop, QStringLiteral("16000"));
    QTest::mouseClick(child<QDialogButtonBox>("buttonBoxSweepSettings")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(dialog.form()->result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.sweepSettings().startFrequency, 5000.0);
    EXPECT_EQ(dialog.sweepSettings().stopFrequency, 16000.0);
}

class AirDialog : public ::testing::Test
{
protected:
    // The form member is loaded from a resource path while the fixture is being constructed, so
    // the resources have to be registered before that.
    static void SetUpTestSuite() { initSonoplexisResources(); }
    // The settings outlive a test. Clearing them keeps a "metric" value written by one test from
    // choosing the unit in the next.
    void SetUp() override { WorkspaceSettings::instance()->settings->clear(); }

    void setMetric(bool metric)
    {
        WorkspaceSettings::instance()->settings->setValue(QStringLiteral("metric"), metric);
    }
    void open()
    {
        // May be called again on the same dialog after Ok or Cancel, which is how the tests change
        // the unit between two showings.
        dialog.showForVenue(model.venue());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    QDoubleSpinBox* temperature() const { return form->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxTemp")); }
    QDoubleSpinBox* humidity() const
    {
        return form->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBoxHumidity"));
    }
    static void type(QDoubleSpinBox* box, const QString& text)
    {
        // Selecting first makes the keys replace the old number instead of being inserted into it.
        // No key ends the entry, so the press of Ok that follows has to take it.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void press(QDialogButtonBox::StandardButton which) const
    {
        QTest::mouseClick(form->findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
    }

    // The declaration order counts: the form needs the window and the dialog needs the form.
    // Destruction runs backwards, so the dialog goes first and the model last.
    Model model;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* form = loadForm(QStringLiteral(":/sonoplexisUiFiles/dialogs/tempAndHumidityDialog/tempAndHumidityDialog.ui"),
                             window.get());
    TempAndHumidityDialog dialog{form, nullptr};
};

TEST_F(AirDialog, TheBoxesShowTheVenueInTheDisplayUnit)
{
    setMetric(false);
    model.venue()->setHumidity(100.0f);
    open();
    // The venue's limits and its 25 degrees Celsius converted: 0 * 9 / 5 + 32 = 32, 50 * 9 / 5 +
    // 32 = 122 and 25 * 9 / 5 + 32 = 77.
    EXPECT_EQ(temperature()->minimum(), 32.0);
    EXPECT_EQ(temperature()->maximum(), 122.0);
    EXPECT_EQ(temperature()->value(), 77.0);
    EXPECT_EQ(temperature()->suffix(), "\u00b0F");
    EXPECT_EQ(humidity()->text(), "100.0%");
    EXPECT_EQ(humidity()->minimum(), 2.0);
    saveShot(form, QStringLiteral("TempAndHumidityDialogFahrenheit"));
    press(QDialogButtonBox::Cancel);

    setMetric(true);
    open();
    EXPECT_EQ(temperature()->minimum(), 0.0);
    EXPECT_EQ(temperature()->maximum(), 50.0);
    EXPECT_EQ(temperature()->text(), "25.0\u00b0C");
    saveShot(form, QStringLiteral("TempAndHumidityDialog"));
}

TEST_F(AirDialog, OkStoresEachChangedValueAsOneUndoableChangeWithinTheLimits)
{
    UndoableNotices notices(model.venue());
    open();
    type(temperature(), QStringLiteral("18.5"));
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(model.venue()->temperature(), 18.5f);
    EXPECT_EQ(model.venue()->humidity(), 50.0f);
    // Ok covers both boxes, but the untouched humidity gives no notice.
    EXPECT_EQ(notices.count, 1);

    // Typed past the limits: the boxes and the store keep them inside.
    open();
    type(temperature(), QStringLiteral("-5"));
    type(humidity(), QStringLiteral("1"));
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(model.venue()->temperature(), 0.0f);
    EXPECT_EQ(model.venue()->humidity(), 2.0f);

    // The top of the Fahrenheit box is the top of the document's range.
    setMetric(false);
    open();
    type(temperature(), QStringLiteral("122"));
    type(humidity(), QStringLiteral("30"));
    // Taken right before Ok, so the notices of the earlier rounds do not matter; two changed
    // values then add two.
    const int before = notices.count;
    press(QDialogButtonBox::Ok);
    // (122 - 32) * 5 / 9 is 50, and the comparison is exact: the conversion may not leave the
    // store a fraction off its upper limit.
    EXPECT_EQ(model.venue()->temperature(), 50.0f);
    EXPECT_EQ(model.venue()->humidity(), 30.0f);
    EXPECT_EQ(notices.count, before + 2);

    // Cancel stores nothing.
    open();
    type(temperature(), QStringLiteral("40"));
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(model.venue()->temperature(), 50.0f);
    EXPECT_EQ(notices.count, before + 2);
}

TEST_F(AirDialog, TypedValuesBeyondTheLimitsAreTheLimitsAndShownSo)
{
    struct Case
    {
        const char* temperature;
        const char* humidity;
        bool otherSign;
        float celsius;
        float percent;
    };
    // Qt's own boxes read "200" as 20 and "-5" as 5.
    const Case cases[] = {{"200", "-5", false, 50.0f, 2.0f},
                          {"-3", "150", false, 0.0f, 100.0f},
                          {"21.5", "45.5", true, 21.5f, 45.5f},
                          {"", "%", false, 21.5f, 45.5f}};
    for (const Case& c : cases) {
        open();
        // Tab moves the focus on, which takes the entry, in the active window.
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        typeInto(temperature(), typedNumber(c.temperature, c.otherSign), Qt::Key_Tab);
        typeInto(humidity(), typedNumber(c.humidity, c.otherSign), Qt::Key_Tab);
        // Read before Ok, so the limit has to show as soon as the box is left.
        EXPECT_EQ(temperature()->text(), shownNumber(c.celsius, 1, QStringLiteral("\u00b0C"))) << c.temperature;
        EXPECT_EQ(humidity()->text(), shownNumber(c.percent, 1, QStringLiteral("%"))) << c.humidity;
        press(QDialogButtonBox::Ok);
        EXPECT_EQ(model.venue()->temperature(), c.celsius) << c.temperature;
        EXPECT_EQ(model.venue()->humidity(), c.percent) << c.humidity;
    }
}

TEST_F(AirDialog, OkWithoutAnEditRewritesNothingInEitherUnit)
{
    // Values finer than the one decimal shown. 20.03 shows as 20.0, and in Fahrenheit 20.03 * 1.8
    // + 32 = 68.054 shows as 68.1, which would convert back to about 20.06. Storing the shown text
    // would change the venue in both units.
    model.venue()->setTemperature(20.03f);
    model.venue()->setHumidity(47.25f);
    UndoableNotices notices(model.venue());
    for (bool metric : {true, false}) {
        setMetric(metric);
        open();
        EXPECT_EQ(temperature()->text(), metric ? "20.0\u00b0C" : "68.1\u00b0F");
        press(QDialogButtonBox::Ok);
        EXPECT_EQ(model.venue()->temperature(), 20.03f) << (metric ? "Celsius" : "Fahrenheit");
        EXPECT_EQ(model.venue()->humidity(), 47.25f);
        EXPECT_EQ(notices.count, 0);
    }
}

TEST_F(AirDialog, AVenueThatGoesAwayIsLetGo)
{
    auto other = std::make_unique<Model>();
    dialog.showForVenue(other.get()->venue());
    // The venue dies while the dialog still shows it. Ok must then neither touch the dead venue
    // nor write the 30 to the fixture's own, which keeps its 25.
    other.reset();
    type(temperature(), QStringLiteral("30"));
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(model.venue()->temperature(), 25.0f);
}

} // namespace
} // namespace zok
