#include "engine/dialogs/EditFormulaDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

constexpr double lowestFrequency = 0.0;
constexpr double highestFrequency = 1e6;
constexpr double mostPointsPerOctave = 1000.0;
constexpr int frequencyDecimals = 3;

QDoubleSpinBox* NumberBox(double value, double top, QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(frequencyDecimals);
    box->setRange(lowestFrequency, top);
    box->setValue(value);
    return box;
}

}

CEditFormulaDlg::CEditFormulaDlg(const QString& title, const EngineDialogs::FormulaEdit& edit, QWidget* parent)
    : QDialog(parent)
    , m_Edit(edit)
    , m_pFormula(new QLineEdit(edit.formula, this))
    , m_pDescription(new QLineEdit(edit.description, this))
    , m_pEditFlag(new QCheckBox(tr("Edit flag"), this))
    , m_pStart(NumberBox(edit.sweep.m_StartF, highestFrequency, this))
    , m_pStop(NumberBox(edit.sweep.m_StopF, highestFrequency, this))
    , m_pPointsPerOctave(NumberBox(edit.sweep.m_PointsPerOctave, mostPointsPerOctave, this))
{
    setWindowTitle(title);
    m_pEditFlag->setChecked(edit.editFlag);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Formula"), m_pFormula);
    form->addRow(tr("Description"), m_pDescription);
    form->addRow(QString(), m_pEditFlag);
    form->addRow(tr("Start (Hz)"), m_pStart);
    form->addRow(tr("Stop (Hz)"), m_pStop);
    form->addRow(tr("Points per octave"), m_pPointsPerOctave);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

EngineDialogs::FormulaEdit CEditFormulaDlg::Entered() const
{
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

int CEditFormulaDlg::DoModal()
{
    if (exec() != QDialog::Accepted)
        return EngineDialogs::Cancel;
    m_Edit = Entered();
    return EngineDialogs::Ok;
}
