/*
 * Edits a copy of a formula curve's settings and writes it into the curve on Apply. The texts and
 * the check box reach m_Edit through DoDataExchange, while the three sweep numbers are collected
 * by Entered. OnApply reads the fields and hands over to Apply, which updates the curve and then
 * its model. After OK, DoModal leaves the entered values in m_Edit for the caller.
 */
#include "engine/dialogs/EditFormulaDlg.h"

#include "engine/Formula.h"
#include "engine/Model.h"
#include "spinbox/ClampingSpinBox.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr double lowestFrequency = 0.0;
constexpr double highestFrequency = 1e6;
constexpr double mostPointsPerOctave = 1000.0;
constexpr int frequencyDecimals = 3;

QDoubleSpinBox* NumberBox(double value, double top, QWidget* parent)
{
    // A QDoubleSpinBox starts with two decimals and a top of 99.99, so decimals and range must be
    // set before the value; 1000 would otherwise be cut to 99.99.
    auto* box = new ClampingDoubleSpinBox(parent);
    box->setDecimals(frequencyDecimals);
    box->setRange(lowestFrequency, top);
    box->setValue(value);
    return box;
}

}

CEditFormulaDlg::CEditFormulaDlg(const QString& title, const EngineDialogs::FormulaEdit& edit, QWidget* parent)
    : EngineDialog(templateId, parent)
    , m_Edit(edit)
    , m_sFormulaAtOpen(edit.formula)
    , m_pFormula(Make<QLineEdit>(idFormula, 0, 1, 1, 2))
    , m_pDescription(Make<QLineEdit>(idDescription, 1, 1, 1, 2))
    , m_pEditFlag(Make<QCheckBox>(idOption, 2, 1))
    , m_pStart(NumberBox(edit.sweep.m_StartF, highestFrequency, this))
    , m_pStop(NumberBox(edit.sweep.m_StopF, highestFrequency, this))
    , m_pPointsPerOctave(NumberBox(edit.sweep.m_PointsPerOctave, mostPointsPerOctave, this))
{
    setWindowTitle(title);
    Label(tr("Formula"), 0, 0);
    Label(tr("Description"), 1, 0);
    m_pEditFlag->setText(tr("Edit flag"));
    Label(tr("Start (Hz)"), 3, 0);
    Grid()->addWidget(m_pStart, 3, 1);
    Label(tr("Stop (Hz)"), 4, 0);
    Grid()->addWidget(m_pStop, 4, 1);
    Label(tr("Points per octave"), 5, 0);
    Grid()->addWidget(m_pPointsPerOctave, 5, 1);
    OkCancel(6);
    Button(idApply, tr("Apply"), 6, 2);
    Button(idRead, tr("Read"), 2, 2);
    // Takes the texts and the flag into m_Edit without touching the curve.
    OnClicked(idRead, [this] { UpdateData(true); });
    UpdateData(false);
    // The fields are filled before textChanged is connected, so the initial texts do not enable
    // Apply.
    Enable(idApply, false);
    for (QLineEdit* text : {m_pFormula, m_pDescription})
        connect(text, &QLineEdit::textChanged, this, [this] { Enable(idApply, true); });
    OnClicked(idApply, [this] { OnApply(); });
}

void CEditFormulaDlg::DoDataExchange(DataExchange& dx)
{
    dx.Text(idFormula, m_Edit.formula, longestFormula);
    dx.Check(idOption, m_Edit.editFlag);
    dx.Text(idDescription, m_Edit.description);
}

EngineDialogs::FormulaEdit CEditFormulaDlg::Entered() const
{
    // Starting from m_Edit carries along what has no field here, such as the curve pointer.
    EngineDialogs::FormulaEdit edit = m_Edit;
    edit.formula = m_pFormula->text();
    edit.description = m_pDescription->text();
    edit.editFlag = m_pEditFlag->isChecked();
    const SweepDef& s = m_Edit.sweep;
    // The sweep is rebuilt only when the user changed it, so that its type and
    // spacing stay as they were otherwise.
    if (m_pStart->value() != s.m_StartF || m_pStop->value() != s.m_StopF
        || m_pPointsPerOctave->value() != s.m_PointsPerOctave)
        edit.sweep = SweepDef(m_pStart->value(), m_pStop->value(), m_pPointsPerOctave->value(), s.m_SweepType,
            s.m_LinSpc);
    return edit;
}

void CEditFormulaDlg::OnApply()
{
    if (UpdateData(true))
        Apply();
}

void CEditFormulaDlg::Apply()
{
    if (XF_Formula* curve = m_Edit.curve) {
        // DoDataExchange does not cover the sweep, so it is fetched here; the other values are
        // already in m_Edit when Apply is called.
        m_Edit.sweep = Entered().sweep;
        if (curve->SetFormula(m_Edit.formula.toStdString()) != 0)
            Message(tr("Invalid Reference"));
        curve->SetDescription(m_Edit.description.toStdString());
        curve->m_bEditFlag = m_Edit.editFlag;
        curve->m_EditSweep = m_Edit.sweep;
        curve->Update(true);
        if (XF_Model* model = curve->m_pModel) {
            // The model recalculates before its views are told to update, so they draw the new
            // results. A curve without a model is only updated itself.
            model->RecalcAll(false);
            model->UpdateAllViews(XF_Model::hintCurveAdded);
        }
    }
    m_pFormula->setFocus();
    Enable(idApply, false);
}

void CEditFormulaDlg::OnCancel()
{
    // The fields now show the members; reading them back would refuse a formula
    // that was longer than the field takes when the dialog opened.
    if (m_Edit.formula != m_sFormulaAtOpen) {
        // The formulas differ once Apply or Read has taken a changed one. Only the formula goes
        // back to its opening state; description and flag return to what m_Edit last took.
        m_Edit.formula = m_sFormulaAtOpen;
        UpdateData(false);
        Apply();
    }
    reject();
}

int CEditFormulaDlg::DoModal()
{
    if (exec() != QDialog::Accepted)
        return EngineDialogs::Cancel;
    // Reads the widgets directly, which brings in the sweep as well as the texts and the flag.
    m_Edit = Entered();
    return EngineDialogs::Ok;
}
