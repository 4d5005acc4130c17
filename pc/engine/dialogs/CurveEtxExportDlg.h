#pragma once

#include "engine/EngineDialogs.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Asks for the options of a curve's LMS text export and the file to write.
class CCurveEtxExportDlg : public QDialog
{
public:
    explicit CCurveEtxExportDlg(const EngineDialogs::CurveExport& request, QWidget* parent = nullptr);

    // EngineDialogs::Ok leaves the entered values in m_Request.
    int DoModal();
    EngineDialogs::CurveExport Entered() const;

    EngineDialogs::CurveExport m_Request;

    QCheckBox* m_pDistanceGain;
    QCheckBox* m_pAirCorrection;
    QCheckBox* m_pBandLimit;
    QCheckBox* m_pLinearGrid;
    QCheckBox* m_pDelayFreePhase;
    QLineEdit* m_pFileName;
};
