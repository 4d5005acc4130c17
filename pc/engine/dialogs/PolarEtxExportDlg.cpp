#include "engine/dialogs/PolarEtxExportDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

CPolarEtxExportDlg::CPolarEtxExportDlg(QWidget* parent)
    : QDialog(parent)
    , m_Request{QString(), false, false, false}
    , m_pFolder(new QLineEdit(this))
    , m_pScaleToOneMetre(new QCheckBox(tr("Scale to 1 m"), this))
    , m_pRemoveAirAbsorption(new QCheckBox(tr("Remove air absorption"), this))
    , m_pUsableBand(new QCheckBox(tr("Limit to the usable band"), this))
{
    setWindowTitle(tr("Export Polar Files"));
    auto* form = new QFormLayout(this);
    form->addRow(tr("Folder"), m_pFolder);
    for (QCheckBox* box : {m_pScaleToOneMetre, m_pRemoveAirAbsorption, m_pUsableBand})
        form->addRow(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void CPolarEtxExportDlg::SetFolder(const QString& folder)
{
    m_pFolder->setText(folder);
}

QString CPolarEtxExportDlg::Folder() const
{
    return m_pFolder->text();
}

int CPolarEtxExportDlg::DoModal()
{
    if (exec() != QDialog::Accepted)
        return EngineDialogs::Cancel;
    m_Request = EngineDialogs::PolarExport{Folder(), m_pScaleToOneMetre->isChecked(),
        m_pRemoveAirAbsorption->isChecked(), m_pUsableBand->isChecked()};
    return EngineDialogs::Ok;
}
