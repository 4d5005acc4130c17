#pragma once

#include "engine/dialogs/DirSourceDlg.h"

class QSpinBox;

// Edits a balloon: the source dialog's fields and the interpolation between the
// balloon's planes.
class CBalloonDlg : public CDirSourceDlg
{
public:
    explicit CBalloonDlg(const EngineDialogs::BalloonEdit& edit, QWidget* parent = nullptr);

    // EngineDialogs::Ok leaves the entered values in m_Balloon.
    int DoModal();

    EngineDialogs::BalloonEdit m_Balloon;

    QSpinBox* m_pInterpMethod;
};
