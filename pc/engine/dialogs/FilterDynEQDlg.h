#pragma once

#include "engine/dialogs/FilterDlg.h"

// A dynamic EQ band: its type, frequency, gain and Q, the dynamics (threshold,
// attack, release, ratio), the detector's switches and the activation slider.
class CFilterDynEQDlg : public CFilterDlg
{
public:
    static constexpr int idType = 6013;
    static constexpr int idFrequency = 6014;
    static constexpr int idGain = 6015;
    static constexpr int idQ = 6016;
    static constexpr int idThreshold = 6023;
    static constexpr int idRatio = 6030;
    static constexpr int idAttack = 6031;
    static constexpr int idRelease = 6032;
    static constexpr int idAverageMode = 6108;
    static constexpr int idPeakMode = 6109;
    static constexpr int idActiveAbove = 1110;
    static constexpr int idFreqSelective = 1109;
    static constexpr int idEnable = 1111;
    static constexpr int idActivate = 6110;
    static constexpr int idLabel = 6026;
    static constexpr int idGainSpin = 6111;
    static constexpr int idFrequencySpin = 6112;
    static constexpr int idQSpin = 6113;
    static constexpr int idThresholdSpin = 6024;
    static constexpr int idRatioSpin = 6033;
    static constexpr int idAttackSpin = 6034;
    static constexpr int idReleaseSpin = 6035;

    explicit CFilterDynEQDlg(QWidget* parent);

    void OnInitDialog() override;
    // Reads the dialog into the control and stays open.
    void OnOK() override { UpdateData(true); }

protected:
    void DoDataExchange(DataExchange& dx) override;

private:
    // The list of band types, filled afresh.
    void FillTypes();
};
