/*
 * Runs option commands of the document window as a user would and checks the dialogs they open.
 * The sweep settings dialog is modal and blocks the command, so its answer is queued with
 * answerDialog() before the command is triggered. The shortcuts and SPL range dialogs leave the
 * caller running, so they are looked up by object name afterwards and closed with Cancel.
 */
#include "shell/tests/DocumentWindowFixture.h"

#include "acoustics/calc/tests/CalcFixtures.h"
#include "designview/DesignView.h"
#include "model/LineArray.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace zok::testing;

// A click on the box's indicator, where a user ticks it.
void tick(QCheckBox* box)
{
    // The style is asked where the indicator lies, because a click in the middle of a wide box can
    // fall beside both indicator and label and change nothing.
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                      box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

// Answers the next modal dialog of the class with the edit, then the button.
template <class Edit>
void answerDialog(Edit edit, QDialogButtonBox::StandardButton button)
{
    // The timer fires in the event loop that the modal dialog runs, so this must be queued before
    // the command that opens it. The edit is copied into the timer, but whatever it captures by
    // reference must live until the dialog has closed.
    QTimer::singleShot(0, [edit, button] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        edit(*dialog);
        // Pressing the button ends the dialog's loop, which lets the blocked trigger() return to
        // the test.
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(button), Qt::LeftButton);
    });
}

TEST_F(DocumentWindow, TheSweepSettingsReachEverySplModelOnOkOnly)
{
    WorkspaceSettings::instance()->settings->setValue(QStringLiteral("internal"), true);
    window->fileNew();
    zok::Model* document = window->currentModel();
    zok::LineArray* left = addArrayOf(*document, "Left", "SYNTH");
    zok::SplCalcThreadManager& manager = *window->splCalcManager();
    // Adds a second SPL model beside the one the new document has. With only one, the loops below
    // could not tell "every model" from "the current model".
    manager.addCalcThread({left}, QString());
    ASSERT_EQ(manager.calcThreads().size(), 2u);
    QAction* command = window->findChild<QAction*>(QStringLiteral("actionSweepSettings"));
    ASSERT_TRUE(command);

    // The window starts with the sweep of its interpolation setting.
    const SweepSettings before = manager.currentCalcThread()->sweepSettings;
    const bool smoothingBefore = manager.currentCalcThread()->smoothingSettings.smoothingEnabled;
    const auto applyLinear = [](QDialog& dialog) {
        auto* applied = dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxSweepApplied"));
        // A tick toggles, so a box that is already checked is left alone. Smoothing below is
        // toggled whatever its state, and the test therefore expects the opposite of
        // smoothingBefore.
        if (!applied->isChecked())
            tick(applied);
        auto* type = dialog.findChild<QComboBox*>(QStringLiteral("comboBoxSweepType"));
        type->setFocus();
        // The End key picks the last entry of the list, which shows up as sweep type 1 after OK.
        QTest::keyClick(type, Qt::Key_End);
        tick(dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxSmoothingEnabled")));
    };
    // Starts as the opposite of the expected value, so the check fails if the dialog never opened
    // and the edit never ran.
    bool shownApplied = !before.sweepApplied;
    answerDialog(
        [&](QDialog& dialog) {
            shownApplied = dialog.findChild<QCheckBox*>(QStringLiteral("checkBoxSweepApplied"))->isChecked();
            applyLinear(dialog);
        },
        QDialogButtonBox::Cancel);
    command->trigger();
    EXPECT_EQ(shownApplied, before.sweepApplied) << "opened with the current model's settings";
    for (const zok::SplCalcThread* thread : manager.calcThreads()) {
        EXPECT_EQ(thread->sweepSettings.sweepType, before.sweepType) << "Cancel hands nothing over";
        EXPECT_EQ(thread->smoothingSettings.smoothingEnabled, smoothingBefore);
    }

    // Cancel left the settings untouched, so the same edit starts from the same state and only the
    // button differs.
    answerDialog(applyLinear, QDialogButtonBox::Ok);
    command->trigger();
    for (const zok::SplCalcThread* thread : manager.calcThreads()) {
        EXPECT_TRUE(thread->sweepSettings.sweepApplied);
        EXPECT_EQ(thread->sweepSettings.sweepType, 1);
        EXPECT_EQ(thread->smoothingSettings.smoothingEnabled, !smoothingBefore);
    }
    // The manager's own settings have to change too, not just those of the threads it already has.
    EXPECT_TRUE(manager.calculationSettings().sweepApplied);
}

TEST_F(DocumentWindow, TheShortcutsCommandListsTheWindowsMenus)
{
    window->findChild<QAction*>(QStringLiteral("actionKeyboard_Shortcuts"))->trigger();
    auto* form = window->findChild<QDialog*>(QStringLiteral("KeyboardShortcutsDialog"));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    auto* tree = form->findChild<QTreeWidget*>();
    // Also makes sure that item 0 exists before it is read.
    ASSERT_GT(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "File");
    // The commands sit below their menus, hence the recursive search; the exact match keeps out
    // longer texts that merely contain "Save". Column 0 is searched, and column 1 holds the
    // shortcut.
    const auto found = tree->findItems(QStringLiteral("Save"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.front()->text(1), "Ctrl+S");
    QTest::mouseClick(form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

TEST_F(DocumentWindow, TheSplLegendOpensTheRangeDialogForTheVenue)
{
    zok::Venue* venue = window->currentModel()->venue();
    // The range is set before the dialog opens, and the two spin boxes must show these values as
    // whole numbers.
    venue->setMinSpl(70.0f);
    venue->setMaxSpl(115.0f);
    window->designView()->showSplRangeDialog();
    auto* form = window->findChild<QDialog*>(QStringLiteral("SplRangeDialog"));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->findChild<QSpinBox*>(QStringLiteral("spinBoxSplRangeMin"))->value(), 70);
    EXPECT_EQ(form->findChild<QSpinBox*>(QStringLiteral("spinBoxSplRangeMax"))->value(), 115);
    auto* buttons = form->findChild<QDialogButtonBox*>();
    // isHidden() asks whether the button itself was hidden, regardless of whether its parents are
    // on screen.
    EXPECT_FALSE(buttons->button(QDialogButtonBox::RestoreDefaults)->isHidden()) << "the view has a thread";
    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
}

} // namespace
