#include "engine/dialogs/CurveEtxExportDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

QCheckBox* Option(const QString& text, bool ticked, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked(ticked);
    return box;
}

}

CCurveEtxExportDlg::CCurveEtxExportDlg(const EngineDialogs::CurveExport& request, QWidget* parent)
    : QDialog(parent)
    , m_Request(request)
    , m_pDistanceGain(Option(tr("Distance gain"), request.distanceGain, this))
    , m_pAirCorrection(Option(tr("Air correction"), request.airCorrection, this))
    , m_pBandLimit(Option(tr("Limit to the usable band"), request.bandLimit, this))
    , m_pLinearGrid(Option(tr("Linear frequency grid"), request.linearGrid, this))
    , m_pDelayFreePhase(Option(tr("Phase without delay"), request.delayFreePhase, this))
    , m_pFileName(new QLineEdit(request.fileName, this))
{
    setWindowTitle(tr("Export LMS Text"));
    auto* form = new QFormLayout(this);
    for (QCheckBox* box : {m_pDistanceGain, m_pAirCorrection, m_pBandLimit, m_pLinearGrid, m_pDelayFreePhase})
        form->addRow(box);
    form->addRow(tr("File name"), m_pFileName);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

EngineDialogs::CurveExport CCurveEtxExportDlg::Entered() const
{
    return EngineDialogs::CurveExport{m_pDistanceGain->isChecked(), m_pAirCorrection->isChecked(),
        m_pBandLimit->isChecked(), m_pLinearGrid->isChecked(), m_pDelayFreePhase->isChecked(), m_pFileName->text()};
}

int CCurveEtxExportDlg::DoModal()
{
    if (exec() != QDialog::Accepted)
        return EngineDialogs::Cancel;
    m_Request = Entered();
    return EngineDialogs::Ok;
}
