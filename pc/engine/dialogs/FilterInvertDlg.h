#pragma once

#include "engine/dialogs/FilterDlg.h"

// A polarity control: one check box; Enter toggles the inversion.
class CFilterInvertDlg : public CFilterDlg
{
public:
    static constexpr int idInvert = 1108;

    explicit CFilterInvertDlg(QWidget* parent);

    void OnOK() override;

protected:
    void DoDataExchange(DataExchange& dx) override;
};
