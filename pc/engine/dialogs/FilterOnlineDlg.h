#pragma once

#include "engine/dialogs/FilterDlg.h"

// The online switch of a chain: one check box, and none of the filter menu's
// commands: no menu, no copy, no paste.
class CFilterOnlineDlg : public CFilterDlg
{
public:
    static constexpr int idOnline = 1110;

    explicit CFilterOnlineDlg(QWidget* parent);

    // Reads the dialog into the control and stays open.
    void OnOK() override { UpdateData(true); }

    QMenu* FilterMenu() override { return nullptr; }
    void OnCommand(int) override {}
    void OnPaste() override {}

protected:
    void DoDataExchange(DataExchange& dx) override;
};
