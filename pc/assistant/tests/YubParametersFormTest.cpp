/*
 * Loads the parameter form from its resource path and holds it to a fixed list of object names,
 * texts, ranges and starting values. The fixture builds a new form for each test, and the tests
 * reach the controls through one lookup helper that reports a missing name. Most checks run over
 * small tables, so a changed control in the .ui file means a changed row here. No page class is
 * involved: what is tested is the form as loaded, before any code has set it up.
 */
#include "gui/LoadedFormDialog.h"
#include "resources/Resources.h"
#include "testing/ShotFolder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <memory>

namespace zok::testing {
namespace {

// The form the column page and the QK5 page share, as the program's resources hold it.
class YubParametersFormTest : public ::testing::Test
{
protected:
    // The resources are registered before the load because a ":/" path is looked up in them. A
    // failed assertion here keeps the test body from running, so the tests may use the form
    // without checking it again.
    void SetUp() override
    {
        initSonoplexisResources();
        form.reset(loadForm(QStringLiteral(":/sonoplexisUiFiles/arrayWizard/arrayWizardYubParameters.ui"), nullptr));
        ASSERT_NE(form, nullptr);
    }

    // Searches the whole widget tree for a child with both this name and this type, so a control
    // of another class counts as missing. The expectation is not fatal: the test goes on and the
    // caller receives null.
    template <class Widget>
    Widget* find(const QString& name) const
    {
        auto* widget = form->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // Loaded without a parent, so this pointer is the sole owner. The widgets that find returns
    // are children of the form and go with it.
    std::unique_ptr<QWidget> form;
};

TEST_F(YubParametersFormTest, HoldsTheGroupsAndTheirTexts)
{
    const std::pair<const char*, const char*> groups[] = {
        {"columnsGroupBox", "Coverage"},
        {"optionsGroupBox", "Options"},
        {"alGroupBox", "Air Loss Compensation"},
        {"coverageGoalGroupBox", "Coverage Goal"},
        {"splRequirementGroupBox", "SPL Requirement"},
        {"airAbsorptionCompensationGroupBox", "Air Absorption Compensation"},
    };
    for (const auto& [name, title] : groups)
        if (auto* group = find<QGroupBox>(QLatin1String(name)))
            EXPECT_EQ(group->title(), QLatin1String(title));

    // Labels are looked up by their text, not by object name, so this shows that a text is present
    // but not where it stands or how often.
    QStringList labels;
    for (const QLabel* label : form->findChildren<QLabel*>())
        labels << label->text();
    for (const char* text : {"Coverage Width", "Coverage Aim", "Column", "Quantity", "Start", "End", "Consistent",
                             "Max", "Fly High", "Fly Low", "Spoken Word", "Rock", "Maximum", "Max Headroom",
                             "Max Extension", "1", "6"})
        EXPECT_TRUE(labels.contains(QLatin1String(text))) << text;

    const std::pair<const char*, const char*> checks[] = {
        {"modifyCoverageCheckBox", "Modify Column Coverage"},
        {"splitBeamsCheckBox", "Split Beams"},
        {"allowTiltCheckBox", "Allow Tilt"},
    };
    // The null check lets the remaining rows run after a missing box, which find has already
    // reported.
    for (const auto& [name, text] : checks)
        if (auto* box = find<QCheckBox>(QLatin1String(name))) {
            EXPECT_EQ(box->text(), QLatin1String(text));
            EXPECT_FALSE(box->isChecked());
        }
}

TEST_F(YubParametersFormTest, TheRadioButtonsStartOnCentreDrivenAndBalanced)
{
    struct Radio
    {
        const char* name;
        const char* text;
        bool checked;
    };
    // Texts and names need not agree: overshootBothRadioButton reads "Center". One button each
    // among the overshoot, SPL and airloss rows starts checked.
    const Radio radios[] = {
        {"overshootLeftRadioButton", "Overshoot Left", false},
        {"overshootBothRadioButton", "Center", true},
        {"overshootRightRadioButton", "Overshoot Right", false},
        {"matchSPLRadioButton", "Columns Driven Velmaricly (Most consistent SPL at surfaces)", true},
        {"dontMatchSPLRadioButton", "Columns Driven Uniformly (Maximum output from all columns)", false},
        {"airlossModeUnchangedRadioButton", "Unchanged", false},
        {"airlossMode1RadioButton", "Max Headroom", false},
        {"airlossMode2RadioButton", "Balanced", true},
        {"airlossMode3RadioButton", "Max Consistency", false},
        {"airlossMode4RadioButton", "Max Extension", false},
    };
    for (const Radio& r : radios)
        if (auto* button = find<QRadioButton>(QLatin1String(r.name))) {
            EXPECT_EQ(button->text(), QLatin1String(r.text));
            EXPECT_EQ(button->isChecked(), r.checked) << r.name;
        }
    auto* match = find<QRadioButton>(QStringLiteral("matchSPLRadioButton"));
    auto* dontMatch = find<QRadioButton>(QStringLiteral("dontMatchSPLRadioButton"));
    // Without this check the comparison below would also pass if neither button had a group, since
    // null equals null.
    ASSERT_NE(match->group(), nullptr);
    EXPECT_EQ(match->group(), dontMatch->group());
    EXPECT_EQ(match->toolTip(), QStringLiteral("most consistent SPL at surfaces"));
    EXPECT_EQ(dontMatch->toolTip(), QStringLiteral("maximum output from all columns"));
}

TEST_F(YubParametersFormTest, TheControlsCarryTheirRangesAndStartingValues)
{
    // Serves the double spin boxes and the integer sliders alike; the sliders' whole numbers
    // convert to double exactly, so plain equality holds.
    struct Range
    {
        const char* name;
        double minimum;
        double maximum;
        double value;
    };
    const Range spins[] = {
        {"horizontalCoverageSpinBox", 1, 360, 90}, {"horizontalCoverageAimSpinBox", -180, 180, 0},
        {"alFrontRefSpinBox", 0, 1000000, 0},      {"alRearRefSpinBox", 0, 1000000, 0},
    };
    for (const Range& r : spins)
        if (auto* box = find<QDoubleSpinBox>(QLatin1String(r.name))) {
            EXPECT_EQ(box->minimum(), r.minimum) << r.name;
            EXPECT_EQ(box->maximum(), r.maximum) << r.name;
            EXPECT_EQ(box->value(), r.value) << r.name;
        }
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(find<QLabel>(QStringLiteral("columnNumberLabel%1").arg(row))->text(), QString::number(row));
        // The result is dropped because the expectation inside find is the whole check: the box
        // must exist as a QSpinBox.
        find<QSpinBox>(QStringLiteral("quantitySpinBox%1").arg(row));
        auto* start = find<QDoubleSpinBox>(QStringLiteral("startSpinBox%1").arg(row));
        auto* end = find<QDoubleSpinBox>(QStringLiteral("endSpinBox%1").arg(row));
        EXPECT_EQ(start->maximum(), 250.0);
        EXPECT_EQ(end->maximum(), 1000000.0);
        // With keyboard tracking off, typing 120 reports one change when the entry is committed,
        // instead of 1, 12 and 120 in turn.
        EXPECT_FALSE(start->keyboardTracking());
        EXPECT_FALSE(end->keyboardTracking());
    }
    const Range sliders[] = {
        {"coverageGoalSlider", 0, 12, 6},
        {"splRequirementSlider", 0, 6, 3},
        {"airAbsorptionCompensationSlider", 0, 2, 0},
    };
    for (const Range& r : sliders)
        if (auto* slider = find<QSlider>(QLatin1String(r.name))) {
            EXPECT_EQ(slider->minimum(), r.minimum) << r.name;
            EXPECT_EQ(slider->maximum(), r.maximum) << r.name;
            EXPECT_EQ(slider->value(), r.value) << r.name;
        }
    // The slider runs from 0 to 2, so Qt's default page step of 10 would jump from one end to the
    // other and skip the middle position.
    EXPECT_EQ(find<QSlider>(QStringLiteral("airAbsorptionCompensationSlider"))->pageStep(), 1);
    EXPECT_EQ(find<QProgressBar>(QStringLiteral("progressBar"))->value(), 0);
    find<QWidget>(QStringLiteral("overshootWidget"));
    find<QWidget>(QStringLiteral("airlossWidget"));

    form->resize(620, 900);
    form->show();
    saveShot(form.get(), QStringLiteral("column-parameters-form"));
}

} // namespace
} // namespace zok::testing
