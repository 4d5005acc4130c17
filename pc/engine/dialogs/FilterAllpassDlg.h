#pragma once

#include "engine/dialogs/FilterDlg.h"

// An all-pass control: frequency and phase angle, each on the control's grid;
// Enter only shows the control again.
class CFilterAllpassDlg : public CFilterDlg
{
public:
    static constexpr int idFrequency = 6125;
    static constexpr int idFrequencySpin = 6126;
    static constexpr int idPhase = 1092;
    static constexpr int idPhaseSpin = 1099;

    explicit CFilterAllpassDlg(QWidget* parent);

    void OnOK() override;

protected:
    void DoDataExchange(DataExchange& dx) override;
};
