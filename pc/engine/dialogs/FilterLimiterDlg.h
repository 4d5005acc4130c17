#pragma once

#include "engine/SweepDef.h"
#include "engine/dialogs/FilterDlg.h"

// A limiter control: threshold, ratio, attack and release. A typed threshold
// reaches the control with the next change in the dialog.
class CFilterLimiterDlg : public CFilterDlg
{
public:
    static constexpr int idThreshold = 6023;
    static constexpr int idThresholdSpin = 6024;
    static constexpr int idRatio = 6036;
    static constexpr int idAttack = 6037;
    static constexpr int idRelease = 6038;

    explicit CFilterLimiterDlg(QWidget* parent);

    // Reads the dialog into the control and stays open.
    void OnOK() override { UpdateData(true); }

    void OnInitDialog() override;

    // -20 dB to +20 dB in steps of 1 dB.
    SweepDef m_sdThreshold;

protected:
    void DoDataExchange(DataExchange& dx) override;
};
