/*
 * Lets the user choose the options of a curve's text export, then asks for the file to write. The
 * options travel between m_Request and the check boxes through DoDataExchange, and the caller
 * reads m_Request once the dialog is accepted; the export itself is not done here.
 */
#include "engine/dialogs/CurveEtxExportDlg.h"

#include "engine/EngineFiles.h"

#include <QCheckBox>

CCurveEtxExportDlg::CCurveEtxExportDlg(const EngineDialogs::CurveExport& request, QWidget* parent)
    : EngineDialog(templateId, parent)
    , m_Request(request)
    , m_pDistanceGain(Make<QCheckBox>(idDistanceGain, 0, 0, 1, 2))
    , m_pAirCorrection(Make<QCheckBox>(idAirCorrection, 1, 0, 1, 2))
    , m_pBandLimit(Make<QCheckBox>(idBandLimit, 2, 0, 1, 2))
    , m_pLinearGrid(Make<QCheckBox>(idLinearGrid, 3, 0, 1, 2))
    , m_pDelayFreePhase(Make<QCheckBox>(idDelayFreePhase, 4, 0, 1, 2))
{
    setWindowTitle(tr("Export LMS Text"));
    m_pDistanceGain->setText(tr("Distance gain"));
    m_pAirCorrection->setText(tr("Air correction"));
    m_pBandLimit->setText(tr("Limit to the usable band"));
    m_pLinearGrid->setText(tr("Linear frequency grid"));
    m_pDelayFreePhase->setText(tr("Phase without delay"));
    OkCancel(5);
    // Shows the request's options, so it has to follow the making of the boxes.
    UpdateData(false);
}

void CCurveEtxExportDlg::DoDataExchange(DataExchange& dx)
{
    dx.Check(idDistanceGain, m_Request.distanceGain);
    dx.Check(idAirCorrection, m_Request.airCorrection);
    dx.Check(idBandLimit, m_Request.bandLimit);
    dx.Check(idLinearGrid, m_Request.linearGrid);
    dx.Check(idDelayFreePhase, m_Request.delayFreePhase);
}

void CCurveEtxExportDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // By now the options are in m_Request. An empty path leaves the dialog open with them, and a
    // later OK reads the boxes again.
    const std::string path = PromptForFile(false, "etx files", "etx", "Curve", std::string(), this);
    if (path.empty())
        return;
    m_Request.fileName = QString::fromStdString(path);
    accept();
}
