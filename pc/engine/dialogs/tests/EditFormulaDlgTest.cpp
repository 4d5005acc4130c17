/*
 * Drives the formula dialog, the file prompt and the save path of the modal engine dialogs through
 * their real windows. A call such as Edit or Save blocks in a modal loop, so each of those tests
 * first queues a zero timer, whose lambda runs inside that loop, finds the active modal widget,
 * works it and closes it. Results are compared after the blocking call returns. The sweep test
 * needs no loop, because it builds the dialog directly and reads back what Entered gives.
 */
#include "RecordingDialogs.h"

#include "engine/dialogs/EditFormulaDlg.h"
#include "engine/dialogs/ModalEngineDialogs.h"

#include "engine/EngineFiles.h"
#include "engine/Formula.h"
#include "engine/GLObject.h"
#include "engine/Group.h"
#include "engine/Model.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

TEST(EditFormulaDlg, EditsAFormulaCurveOfItsModel)
{
    ModalEngineDialogs::Install();
    auto model = std::make_unique<XF_Model>(20.0, 50.0, 101325.0, SweepDef());
    model->AddCurve(new XferFxnDisplay(XferFxn(XferFxn(3.0, 0.0), SweepDef())));
    auto* formula = new XF_Formula;
    model->AddCurve(formula);
    formula->SetFormula("#1");
    formula->description = "level";

    QString title;
    QString shown;
    // Queued before Edit because Edit does not return until the dialog closes. Capturing by
    // reference is fine since the locals outlive that call.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<CEditFormulaDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        Shoot(*dialog, QStringLiteral("edit-formula"));
        title = dialog->windowTitle();
        shown = dialog->m_pFormula->text();
        EXPECT_TRUE(dialog->m_pEditFlag->isChecked());
        dialog->m_pFormula->setText("#1 * 2");
        dialog->m_pDescription->setText("doubled");
        dialog->m_pEditFlag->setChecked(false);
        dialog->accept();
    });
    // The argument shows up as the number in the title: Edit(2) gives "Formula #2".
    EXPECT_EQ(formula->Edit(2), 0);
    EXPECT_EQ(title, "Formula #2: level");
    EXPECT_EQ(shown, "#1");
    EXPECT_EQ(formula->Formula, "#1 * 2");
    EXPECT_EQ(formula->description, "doubled");
    EXPECT_FALSE(formula->m_bEditFlag);
    // Accepting also recalculates the curve: #1 is a constant 3, so "#1 * 2" gives 6 at 1000 Hz.
    EXPECT_EQ(formula->m_XferFxn.ValueAt(1000, true), ecomplex(6, 0));
    EXPECT_EQ(formula->m_EditSweep, SweepDef());

    // Closing the window counts as a cancel: Edit returns -1 and the formula entered before stays.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(formula->Edit(0), -1);
    EXPECT_EQ(formula->Formula, "#1 * 2");
}

TEST(EditFormulaDlg, AChangedSweepKeepsItsType)
{
    const SweepDef start(100, 10000, 12.0);
    CEditFormulaDlg dialog("Enter new formula", EngineDialogs::FormulaEdit{"1", "", true, start});
    // An untouched dialog must hand back exactly the sweep it was given, without rounding from its
    // spin boxes.
    EXPECT_EQ(dialog.Entered().sweep, start);
    dialog.m_pPointsPerOctave->setValue(24.0);
    // Only the points per octave move, from 12 to 24; the type and start frequency must come
    // through from the original sweep.
    const SweepDef changed = dialog.Entered().sweep;
    EXPECT_EQ(changed.m_SweepType, SweepDef::Logarithmic);
    EXPECT_EQ(changed.m_PointsPerOctave, 24.0);
    EXPECT_EQ(changed.m_StartF, start.m_StartF);
}

TEST(ModalEngineDialogs, PromptForFileAsksTheFileDialog)
{
    ModalEngineDialogs::Install();
    QTemporaryDir folder;
    QString filters;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT here leaves only the lambda, not the test body around it.
        ASSERT_TRUE(dialog);
        filters = dialog->nameFilters().join(";;");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->reject();
    });
    // A rejected prompt yields an empty name, which callers can take as the cancel.
    EXPECT_EQ(PromptForFile(false, "LMS", "etx", "curve.etx", folder.path().toStdString(), nullptr), "");
    EXPECT_EQ(filters, "LMS Files (*.etx);;All Files (*.*)");
}

TEST(ModalEngineDialogs, SavingAModelWithoutAPathAsksForAModelFile)
{
    ModalEngineDialogs::Install();
    CGLObject object;
    object.m_pRoot = std::make_unique<XF_Group>();
    // Starts with a marker so that a dialog that never opened can't pass for one with an empty
    // filter list.
    QStringList filters{"unset"};
    QString suffix;
    bool confirms = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->reject();
    });
    // The empty path is what makes Save ask; the rejected prompt then makes it report failure.
    EXPECT_FALSE(object.Save(""));
    // The suffix carries the extension alone; no filter names it.
    EXPECT_FALSE(filters.join("").contains("glo"));
    EXPECT_EQ(suffix, "glo");
    EXPECT_TRUE(confirms);
}
