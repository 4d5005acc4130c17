#pragma once

#include "engine/EngineDialogs.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;

// Edits a formula curve: its formula, its description, the edit flag and the
// sweep it is shown on.
class CEditFormulaDlg : public QDialog
{
public:
    CEditFormulaDlg(const QString& title, const EngineDialogs::FormulaEdit& edit, QWidget* parent = nullptr);

    // EngineDialogs::Ok leaves the entered values in m_Edit.
    int DoModal();
    // What the fields hold now.
    EngineDialogs::FormulaEdit Entered() const;

    EngineDialogs::FormulaEdit m_Edit;

    QLineEdit* m_pFormula;
    QLineEdit* m_pDescription;
    QCheckBox* m_pEditFlag;
    QDoubleSpinBox* m_pStart;
    QDoubleSpinBox* m_pStop;
    QDoubleSpinBox* m_pPointsPerOctave;
};
