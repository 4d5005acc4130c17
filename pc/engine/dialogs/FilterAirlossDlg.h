#pragma once

#include "engine/dialogs/FilterGainDlg.h"

// An air-loss control: the listening distance, edited as the gain dialog edits
// a gain.
class CFilterAirlossDlg : public CFilterGainDlg
{
public:
    explicit CFilterAirlossDlg(QWidget* parent);

protected:
    double* Value() const override;
    const SweepDef* Grid() const override;
};
