#pragma once

#include "engine/dialogs/FilterDlg.h"

// A mute control: one check box; Enter toggles the mute.
class CFilterMuteDlg : public CFilterDlg
{
public:
    static constexpr int idMute = 1109;

    explicit CFilterMuteDlg(QWidget* parent);

    void OnOK() override;

protected:
    void DoDataExchange(DataExchange& dx) override;
};
