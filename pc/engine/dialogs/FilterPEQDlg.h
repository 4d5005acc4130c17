#pragma once

#include "engine/dialogs/FilterDlg.h"

class CFilterPEQCtrl;

// A parametric EQ band: type, frequency, gain and Q, each on its grid. For the
// variable-Q passes the gain field shows the Q in decibels and the two move
// together.
class CFilterPEQDlg : public CFilterDlg
{
public:
    static constexpr int idType = 6013;
    static constexpr int idFrequency = 6014;
    static constexpr int idGain = 6015;
    static constexpr int idQ = 6016;
    static constexpr int idFrequencySpin = 6017;
    static constexpr int idGainSpin = 6018;
    static constexpr int idQSpin = 6019;
    static constexpr int idLabel = 6026;

    explicit CFilterPEQDlg(QWidget* parent);

    void OnInitDialog() override;
    void OnPaste() override;

protected:
    void DoDataExchange(DataExchange& dx) override;
    void showEvent(QShowEvent* event) override;

private:
    // Whether the band's type has a Q of its own, and whether it is a variable-Q pass.
    static bool HasQ(int type);
    static bool IsVarQ(int type);
    void OnTypeChange();
    // The list of band types, filled afresh.
    void FillTypes();
    // For a variable-Q pass, the gain from the Q or the Q from the gain.
    static void GainFromQ(CFilterPEQCtrl& control);
    static void QFromGain(CFilterPEQCtrl& control);
};
