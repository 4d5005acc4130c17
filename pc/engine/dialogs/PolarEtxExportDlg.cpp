/*
 * Collects the target folder and three options for a polar export into m_Request. UpdateData(true)
 * carries the controls into the request and UpdateData(false) carries it back, so both the browser
 * and OK read the controls before acting on the request.
 */
#include "engine/dialogs/PolarEtxExportDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>

CPolarEtxExportDlg::CPolarEtxExportDlg(QWidget* parent)
    : EngineDialog(templateId, parent)
    , m_Request{QString(), false, false, false}
    , m_pScaleToOneMetre(nullptr)
    , m_pRemoveAirAbsorption(nullptr)
    , m_pUsableBand(nullptr)
{
    setWindowTitle(tr("Export Polar Files"));
    Label(tr("Folder"), 0, 0);
    Make<QLineEdit>(idFolder, 0, 1);
    Button(idBrowse, tr("..."), 0, 2);
    m_pScaleToOneMetre = Make<QCheckBox>(idScaleToOneMetre, 1, 0, 1, 3);
    m_pScaleToOneMetre->setText(tr("Scale to 1 m"));
    m_pRemoveAirAbsorption = Make<QCheckBox>(idRemoveAirAbsorption, 2, 0, 1, 3);
    m_pRemoveAirAbsorption->setText(tr("Remove air absorption"));
    m_pUsableBand = Make<QCheckBox>(idUsableBand, 3, 0, 1, 3);
    m_pUsableBand->setText(tr("Limit to the usable band"));
    OkCancel(4);
    OnClicked(idBrowse, [this] { OnBrowse(); });
    UpdateData(false);
}

void CPolarEtxExportDlg::DoDataExchange(DataExchange& dx)
{
    dx.Text(idFolder, m_Request.folder);
    dx.Check(idScaleToOneMetre, m_Request.scaleToOneMetre);
    dx.Check(idRemoveAirAbsorption, m_Request.removeAirAbsorption);
    dx.Check(idUsableBand, m_Request.usableBand);
}

void CPolarEtxExportDlg::SetFolder(const QString& folder)
{
    m_Request.folder = folder;
    // Writes this one control, so ticks not yet read into the request are not overwritten.
    SetText(idFolder, folder);
}

QString CPolarEtxExportDlg::GetFolder() const
{
    // Taken from the control and not from m_Request, so it includes text typed since the last
    // transfer.
    return Text(idFolder);
}

void CPolarEtxExportDlg::OnBrowse()
{
    // The closing UpdateData(false) rewrites all four controls; without this read it would undo
    // ticks and a typed folder.
    if (!UpdateData(true))
        return;
    QFileDialog browser(this, tr("Pick a Directory"), m_Request.folder);
    browser.setFileMode(QFileDialog::Directory);
    browser.setOption(QFileDialog::ShowDirsOnly, true);
    if (browser.exec() == QDialog::Accepted && !browser.selectedFiles().isEmpty()
        && !browser.selectedFiles().constFirst().isEmpty())
        m_Request.folder = browser.selectedFiles().constFirst();
    // After a cancelled browse this puts back the folder that was just read.
    UpdateData(false);
}

void CPolarEtxExportDlg::OnOK()
{
    if (UpdateData(true))
        accept();
}
