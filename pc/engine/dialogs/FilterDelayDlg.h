#pragma once

#include "engine/dialogs/FilterDlg.h"

// A delay control: the delay shown in milliseconds, kept on the control's grid.
class CFilterDelayDlg : public CFilterDlg
{
public:
    static constexpr int idDelay = 1065;
    static constexpr int idSpin = 1099;
    // Seconds per shown unit.
    static constexpr double displayFactor = 0.001;

    explicit CFilterDelayDlg(QWidget* parent);

protected:
    void DoDataExchange(DataExchange& dx) override;
};
