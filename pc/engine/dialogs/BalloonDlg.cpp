#include "engine/dialogs/BalloonDlg.h"

#include "engine/Balloon.h"

#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

CBalloonDlg::CBalloonDlg(const EngineDialogs::BalloonEdit& edit, QWidget* parent)
    : CDirSourceDlg(edit.source, parent)
    , m_Balloon(edit)
    , m_pInterpMethod(new QSpinBox(this))
{
    setWindowTitle(tr("Balloon"));
    // A stored method other than the two known ones is shown and kept as it is.
    m_pInterpMethod->setRange(std::min<int>(XF_Balloon::interpolateLinear, edit.interpolation),
        std::max<int>(XF_Balloon::interpolateSineSquared, edit.interpolation));
    m_pInterpMethod->setValue(edit.interpolation);
    m_pInterpMethod->setToolTip(tr("0: linear weights, planes a quarter turn apart multiplied; 1: sine-squared "
                                   "weights"));
    auto* form = static_cast<QFormLayout*>(layout());
    // Above the buttons.
    form->insertRow(form->rowCount() - 1, tr("Interpolation"), m_pInterpMethod);
}

int CBalloonDlg::DoModal()
{
    if (exec() != QDialog::Accepted)
        return EngineDialogs::Cancel;
    m_Balloon.source = Entered();
    m_Balloon.interpolation = m_pInterpMethod->value();
    return EngineDialogs::Ok;
}
