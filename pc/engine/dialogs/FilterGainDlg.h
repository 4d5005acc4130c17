#pragma once

#include "engine/dialogs/FilterDlg.h"

// A gain control: the gain as typed, the spin moving it on the control's grid.
class CFilterGainDlg : public CFilterDlg
{
public:
    static constexpr int idValue = 1091;
    static constexpr int idSpin = 1098;

    explicit CFilterGainDlg(QWidget* parent);

protected:
    CFilterGainDlg(int templateId, const QString& unit, QWidget* parent);
    void DoDataExchange(DataExchange& dx) override;
    // The value the dialog edits and its grid; null without a control of its kind.
    virtual double* Value() const;
    virtual const SweepDef* Grid() const;
};
