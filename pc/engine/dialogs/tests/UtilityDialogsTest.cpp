/*
 * Tests three small dialogs: a text entry, the formula editor and the folder choice of an export.
 * The formula tests work on a live model, so they can check the curve's computed value after
 * applying and cancelling, not just the text in the fields. Where a call blocks in a modal loop, a
 * zero timer is queued beforehand and acts on the dialog from inside that loop.
 */
#include "RecordingDialogs.h"

#include "engine/Formula.h"
#include "engine/Model.h"
#include "engine/dialogs/EditFormulaDlg.h"
#include "engine/dialogs/GetStringDlg.h"
#include "engine/dialogs/PolarEtxExportDlg.h"

#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A document with the constant 3 under key 1 and a formula "#1" under key 2.
struct FormulaFixture {
    FormulaFixture()
        : model(20.0, 50.0, 101325.0, SweepDef())
        , formula(new XF_Formula)
    {
        model.AddCurve(new XferFxnDisplay(XferFxn(XferFxn(3.0, 0.0), SweepDef())), nullptr, 1);
        model.AddCurve(formula, nullptr, 2);
        // Following curve 1 gives this formula the value 3, the baseline for the values checked
        // after applying and cancelling.
        formula->SetFormula("#1");
        formula->description = "level";
        model.RecalcAll(true);
    }
    // Takes a snapshot of the formula's present state plus the pointer to it, so a dialog made
    // later starts from whatever the curve holds by then.
    EngineDialogs::FormulaEdit Edit()
    {
        return EngineDialogs::FormulaEdit{QString::fromStdString(formula->Formula),
            QString::fromStdString(formula->description), formula->m_bEditFlag, formula->m_EditSweep, formula};
    }

    RecordingDialogs dialogs;
    XF_Model model;
    XF_Formula* formula;
};

}

TEST(GetStringDlg, IsTitledEditTextAndTakesAtMost256Characters)
{
    RecordingDialogs dialogs;
    CGetStringDlg dialog;
    dialog.m_strText = "old";
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Edit Text");
    Shoot(dialog, QStringLiteral("edit-text"));
    auto* edit = dialog.Item<QLineEdit>(CGetStringDlg::idText);
    // The field itself cuts typed text, so 300 characters become 256 before OK is pressed.
    edit->setText(QString(300, 'x'));
    EXPECT_EQ(edit->text().size(), 256);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_strText, QString(256, 'x'));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // A longer text that the dialog is given is shown whole and refused, not cut.
    CGetStringDlg longer;
    longer.m_strText = QString(300, 'y');
    longer.show();
    EXPECT_EQ(longer.Text(CGetStringDlg::idText), longer.m_strText);
    // Refusal leaves both the text and the dialog's result untouched, so the caller loses nothing
    // of a text that was already too long.
    longer.OnOK();
    EXPECT_EQ(longer.m_strText, QString(300, 'y'));
    EXPECT_NE(longer.result(), QDialog::Accepted);
    EXPECT_EQ(dialogs.messages, QStringList{"Please enter no more than 256 characters."});
}

TEST(EditFormulaDlg, ApplyPutsTheFormulaInAndCancelTakesItBack)
{
    FormulaFixture f;
    CEditFormulaDlg dialog("Formula #2: level", f.Edit());
    auto* apply = dialog.Item<QPushButton>(CEditFormulaDlg::idApply);
    EXPECT_FALSE(apply->isEnabled());
    dialog.m_pFormula->setText("#1 * 2");
    EXPECT_TRUE(apply->isEnabled());
    apply->click();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(f.formula->Formula, "#1 * 2");
    // Curve 1 is the constant 3, so the applied formula gives 3 * 2 = 6 at 1000 Hz, and cancelling
    // brings back 3.
    EXPECT_EQ(f.formula->m_XferFxn.ValueAt(1000, true), ecomplex(6, 0));

    // Cancel reaches back past an Apply: it restores the formula the dialog was opened with, not
    // the last one applied.
    dialog.OnCancel();
    EXPECT_EQ(f.formula->Formula, "#1");
    EXPECT_EQ(f.formula->m_XferFxn.ValueAt(1000, true), ecomplex(3, 0));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(f.dialogs.messages.isEmpty());

    // A formula longer than the field takes comes back whole too.
    const std::string longer = "#1" + QString(" + 0").repeated(75).toStdString();
    ASSERT_EQ(f.formula->SetFormula(longer), 0);
    CEditFormulaDlg second("Formula #2: level", f.Edit());
    second.m_pFormula->setText("#1 * 2");
    second.OnApply();
    EXPECT_EQ(f.formula->Formula, "#1 * 2");
    second.OnCancel();
    EXPECT_EQ(f.formula->Formula, longer);
    EXPECT_TRUE(f.dialogs.messages.isEmpty());
}

TEST(EditFormulaDlg, AnUnresolvedFormulaIsReportedAndTheRestApplied)
{
    FormulaFixture f;
    CEditFormulaDlg dialog("Formula #2: level", f.Edit());
    dialog.m_pFormula->setText("#7");
    dialog.m_pDescription->setText("seven");
    dialog.m_pEditFlag->setChecked(false);
    dialog.OnApply();
    // The bad reference is reported but does not stop the other fields, so the description and the
    // edit flag still reach the curve.
    EXPECT_EQ(f.dialogs.messages, QStringList{"Invalid Reference"});
    EXPECT_EQ(f.formula->description, "seven");
    EXPECT_FALSE(f.formula->m_bEditFlag);

    // Cancelled through the formula's own edit: the curve keeps the formula it had.
    QTimer::singleShot(0, [] {
        auto* shown = dynamic_cast<CEditFormulaDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(shown);
        shown->m_pFormula->setText("#1 + #1");
        shown->OnApply();
        shown->close();
    });
    EXPECT_EQ(f.formula->Edit(2), -1);
    // "#7" was stored by the earlier apply although it did not resolve, so it is the formula that
    // closing the dialog returns to.
    EXPECT_EQ(f.formula->Formula, "#7");
}

TEST(PolarEtxExportDlg, TheFolderBrowserIsTitledAndFillsTheFolder)
{
    RecordingDialogs dialogs;
    CPolarEtxExportDlg dialog;
    dialog.SetFolder("/nowhere");
    QString title;
    // Capturing by reference works because the browse call blocks until the timer has run, while
    // the locals are still alive.
    QTimer::singleShot(0, [&] {
        auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(browser);
        title = browser->windowTitle();
        browser->reject();
    });
    dialog.OnBrowse();
    EXPECT_EQ(title, "Pick a Directory");
    // Rejecting the browser must leave the folder as it was set, even though that path need not
    // exist.
    EXPECT_EQ(dialog.GetFolder(), "/nowhere");
}
