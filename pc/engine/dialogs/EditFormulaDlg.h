#pragma once

#include "engine/EngineDialogs.h"
#include "engine/dialogs/EngineDialog.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;

// Edits a formula curve: its formula, its description, the edit flag and the
// sweep it is shown on. Apply puts them into the curve at once; Cancel after an
// Apply puts the formula back that the dialog opened with.
class CEditFormulaDlg : public EngineDialog
{
public:
    static constexpr int templateId = 141;
    static constexpr int idFormula = 1000;
    static constexpr int idDescription = 1001;
    static constexpr int idOption = 1013;
    static constexpr int idApply = 6011;
    static constexpr int idRead = 1122;
    static constexpr int longestFormula = 256;

    CEditFormulaDlg(const QString& title, const EngineDialogs::FormulaEdit& edit, QWidget* parent = nullptr);

    // EngineDialogs::Ok leaves the entered values in m_Edit.
    int DoModal();
    // What the fields hold now.
    EngineDialogs::FormulaEdit Entered() const;
    void OnApply();
    void OnCancel() override;

    EngineDialogs::FormulaEdit m_Edit;
    QString m_sFormulaAtOpen;

    QLineEdit* m_pFormula;
    QLineEdit* m_pDescription;
    QCheckBox* m_pEditFlag;
    QDoubleSpinBox* m_pStart;
    QDoubleSpinBox* m_pStop;
    QDoubleSpinBox* m_pPointsPerOctave;

protected:
    void DoDataExchange(DataExchange& dx) override;

private:
    // The members into the curve, which recomputes with its document.
    void Apply();
};
