#pragma once

#include "engine/EngineDialogs.h"
#include "engine/dialogs/EngineDialog.h"

class QCheckBox;

// The options of a curve's LMS text export; OK asks for the file and closes
// only once one is chosen.
class CCurveEtxExportDlg : public EngineDialog
{
public:
    static constexpr int templateId = 16011;
    static constexpr int idDistanceGain = 6114;
    static constexpr int idAirCorrection = 6115;
    static constexpr int idBandLimit = 6116;
    static constexpr int idLinearGrid = 6117;
    static constexpr int idDelayFreePhase = 6118;

    explicit CCurveEtxExportDlg(const EngineDialogs::CurveExport& request, QWidget* parent = nullptr);

    void OnOK() override;

    // EngineDialogs::Ok from DoModal leaves the options and the chosen file here.
    EngineDialogs::CurveExport m_Request;

    QCheckBox* m_pDistanceGain;
    QCheckBox* m_pAirCorrection;
    QCheckBox* m_pBandLimit;
    QCheckBox* m_pLinearGrid;
    QCheckBox* m_pDelayFreePhase;

protected:
    void DoDataExchange(DataExchange& dx) override;
};
