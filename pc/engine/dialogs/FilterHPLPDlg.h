#pragma once

#include "engine/dialogs/FilterDlg.h"

// A high- or low-pass control: its type and corner frequency, the corner kept on
// the control's grid.
class CFilterHPLPDlg : public CFilterDlg
{
public:
    static constexpr int idType = 6024;
    static constexpr int idCorner = 6025;
    static constexpr int idLabel = 6026;
    static constexpr int idSpin = 6027;
    // The types offered: "thru" to "36dB Btrwth".
    static constexpr int offeredTypes = 13;

    explicit CFilterHPLPDlg(QWidget* parent);

    void OnInitDialog() override;

protected:
    void DoDataExchange(DataExchange& dx) override;
};
